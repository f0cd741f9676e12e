/*
 * Deals with a saved game that may not be writable: avertitSiNonGardee warns on the error output
 * and in a box, then lets the game go on, while ecritureDuFichier makes a function that stores a
 * game's bytes and returns whether that worked.
 */
#include "app/PartieGardee.h"

#include "controls/BoiteMessage.h"
#include "controls/Zoom.h"
#include "game/FichierParametres.h"

#include <QDir>
#include <QMessageBox>
#include <QWidget>

#include <cstdio>

namespace PartieGardee {

QString texteAvis()
{
    return QStringLiteral(
        "Cette partie ne pourra pas être enregistrée : le dossier du jeu ne peut pas être "
        "écrit sur ce compte.\n\n"
        "Vous pouvez jouer, mais les réglages et le mot en cours ne seront pas gardés pour "
        "la prochaine fois.");
}

bool avertitSiNonGardee(QWidget *fenetre)
{
    // False means that nothing was shown.
    if (peutEcrireFichierParametres())
        return false;
    // Said before the box, because exec returns only once the box is closed.
    std::fprintf(stderr,
                 "vistalou : la partie ne pourra pas être enregistrée, le dossier « %s » ne "
                 "peut pas être écrit.\n",
                 QDir::toNativeSeparators(QDir::currentPath()).toLocal8Bit().constData());
    QMessageBox boite(QMessageBox::Information, QStringLiteral("Vistalou ?"), texteAvis(),
                      QMessageBox::Ok, fenetre);
    boite.setObjectName(QStringLiteral("AvisPartieNonGardee"));
    zoomeBoite(boite, Zoom::de(fenetre));
    boite.exec();
    return true;
}

std::function<bool(const QByteArray &)> ecritureDuFichier(MotExiste motExiste)
{
    // Owns motExiste, so the function can be called long after ecritureDuFichier has returned.
    return [motExiste = std::move(motExiste)](const QByteArray &partie) {
        // The bytes are not copied straight to the file: they are read into a fresh state, with
        // motExiste to judge word indexes, and that state is written.
        EtatJeu etat;
        etat.Init();
        litParametres(partie, etat, motExiste);
        return ecritFichierParametres(etat);
    };
}

QString messageFichierNonEcrit()
{
    return QStringLiteral("L'enfant n'a pas été retiré : la partie de l'enfant qui prend sa "
                          "place ne peut pas être écrite dans « vslecrit.dat » (fichier protégé "
                          "ou disque plein). Rien n'a changé.");
}

} // namespace PartieGardee
