#!/usr/bin/env python3
"""Prints the include graph between the product folders and between their files, and fails
on a cycle at either level.

    scripts/graphe-inclusions.py [SOURCE_FOLDER] [--fichiers]

Each line is a folder and the folders its files include ("app -> controls, game"); with
--fichiers, every include that crosses folders is listed under it. A file and its header
count as one module ("game/Jeu" for Jeu.h and Jeu.cpp): two modules whose files include each
other are a cycle even when no header includes itself. The exit status is 1 when the folders
or the modules include each other in a cycle, with the cycle printed; 0 otherwise.
"""

import os
import re
import sys

DOSSIERS = ("app", "carnet", "controls", "dialogs", "game", "journal", "settings", "voix", "assets",
            "tools")
SOURCES = (".h", ".hpp", ".c", ".cpp", ".xpm")
INCLUSION = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.MULTILINE)


def module(chemin):
    """The module a file (relative to the source folder) belongs to: its path less the suffix."""
    return os.path.splitext(chemin)[0]


def noeud(chemin):
    """The folder a file (relative to the source folder) counts in, or None."""
    premier = chemin.split(os.sep, 1)[0]
    return premier if premier in DOSSIERS else None


def inclusions(racine):
    """{(from, to): [(file, included path)]} for every include between two folders, and the
    same between two modules."""
    aretes = {}
    modules = {}
    for dossier in DOSSIERS:
        for base, _, fichiers in os.walk(os.path.join(racine, dossier)):
            for nom in sorted(fichiers):
                if not nom.endswith(SOURCES):
                    continue
                chemin = os.path.join(base, nom)
                relatif = os.path.relpath(chemin, racine)
                de = noeud(relatif)
                with open(chemin, encoding="utf-8", errors="replace") as f:
                    texte = f.read()
                for inclus in INCLUSION.findall(texte):
                    # As the compiler looks: beside the file first, then from the source folder.
                    voisin = os.path.normpath(os.path.join(base, inclus))
                    cible = voisin if os.path.exists(voisin) else os.path.join(racine, inclus)
                    cible = os.path.relpath(os.path.normpath(cible), racine)
                    vers = noeud(cible)
                    if vers and vers != de:
                        aretes.setdefault((de, vers), []).append((relatif, inclus))
                    if vers and module(cible) != module(relatif):
                        modules.setdefault((module(relatif), module(cible)), []).append(
                            (relatif, inclus))
    return aretes, modules


def cycle(graphe):
    """A list of folders that include each other in a ring, or None."""
    etat = {}
    pile = []

    def visite(n):
        etat[n] = "en cours"
        pile.append(n)
        for m in sorted(graphe.get(n, ())):
            if etat.get(m) == "en cours":
                return pile[pile.index(m):] + [m]
            if m not in etat:
                trouve = visite(m)
                if trouve:
                    return trouve
        pile.pop()
        etat[n] = "fini"
        return None

    for n in sorted(graphe):
        if n not in etat:
            trouve = visite(n)
            if trouve:
                return trouve
    return None


def main(args):
    detail = "--fichiers" in args
    args = [a for a in args if a != "--fichiers"]
    racine = args[0] if args else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    aretes, modules = inclusions(racine)
    graphe = {}
    for de, vers in aretes:
        graphe.setdefault(de, set()).add(vers)
    for n in DOSSIERS:
        print("%s -> %s" % (n, ", ".join(sorted(graphe.get(n, ()))) or "(nothing)"))
        if detail:
            for vers in sorted(graphe.get(n, ())):
                for fichier, inclus in aretes[(n, vers)]:
                    print("    %s: %s" % (fichier, inclus))
    graphe_modules = {}
    for de, vers in modules:
        graphe_modules.setdefault(de, set()).add(vers)
    if detail:
        for n in sorted(graphe_modules):
            print("%s -> %s" % (n, ", ".join(sorted(graphe_modules[n]))))
    echec = 0
    for nom, g, a in (("folders", graphe, aretes), ("files", graphe_modules, modules)):
        anneau = cycle(g)
        if anneau:
            print("cycle between %s: %s" % (nom, " -> ".join(anneau)))
            for de, vers in zip(anneau, anneau[1:]):
                for fichier, inclus in a[(de, vers)]:
                    print("    %s: %s" % (fichier, inclus))
            echec = 1
        else:
            print("no cycle between %s" % nom)
    return echec


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
