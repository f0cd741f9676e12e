#!/usr/bin/env python3
"""Prints the include graph between the product folders and fails on a cycle.

    scripts/graphe-inclusions.py [SOURCE_FOLDER] [--fichiers]

Each line is a folder and the folders its files include ("app -> controls, game"); with
--fichiers, every include that crosses folders is listed under it. The exit status is 1 when
the folders include each other in a cycle, with the cycle printed; 0 otherwise.
"""

import os
import re
import sys

DOSSIERS = ("app", "controls", "dialogs", "game", "settings", "voix", "assets")
# A program built from the assets for their authors, above every folder: not a product folder.
OUTILS = os.path.join("assets", "tools")
SOURCES = (".h", ".hpp", ".c", ".cpp", ".xpm")
INCLUSION = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.MULTILINE)


def noeud(chemin):
    """The folder a file (relative to the source folder) counts in, or None."""
    if chemin.startswith(OUTILS + os.sep):
        return OUTILS
    premier = chemin.split(os.sep, 1)[0]
    return premier if premier in DOSSIERS else None


def inclusions(racine):
    """{(from, to): [(file, included path)]} for every include between two folders."""
    aretes = {}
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
                    vers = noeud(os.path.relpath(os.path.normpath(cible), racine))
                    if vers and vers != de:
                        aretes.setdefault((de, vers), []).append((relatif, inclus))
    return aretes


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
    aretes = inclusions(racine)
    graphe = {}
    for de, vers in aretes:
        graphe.setdefault(de, set()).add(vers)
    for n in DOSSIERS + (OUTILS,):
        print("%s -> %s" % (n, ", ".join(sorted(graphe.get(n, ()))) or "(nothing)"))
        if detail:
            for vers in sorted(graphe.get(n, ())):
                for fichier, inclus in aretes[(n, vers)]:
                    print("    %s: %s" % (fichier, inclus))
    anneau = cycle(graphe)
    if anneau:
        print("cycle: " + " -> ".join(anneau))
        for de, vers in zip(anneau, anneau[1:]):
            for fichier, inclus in aretes[(de, vers)]:
                print("    %s: %s" % (fichier, inclus))
        return 1
    print("no cycle")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
