#pragma once

#include <QByteArrayView>
#include <QDialog>
#include <QList>
#include <QString>

class QLabel;
class QPushButton;

// A collection the pictures come from, as the picture set's credits name it.
struct CollectionImages {
    QString nom;
    QString auteurs;
    QString adresse;
    QString licence;
};

// The picture set's credits (pictures/CREDITS.md, as its generator writes it): the
// collections, and how many pictures were drawn for the game (0 when it does not say).
struct CreditsImages {
    QList<CollectionImages> collections;
    int dessinees = 0;
};
CreditsImages lisCreditsImages(QByteArrayView texte);
// The credits embedded in the program.
CreditsImages creditsImagesEmbarques();

// What the window tells of this copy of the game.
struct FicheAPropos {
    QString version;
    // Where this child's saved game is kept, as an absolute path.
    QString partie;
    // The publishing address the build was given, or nothing.
    QString site;
};
// The build's version and address, with the saved game given.
FicheAPropos ficheDeCeJeu(const QString &partie);

// "À propos", opened by the publisher's button when the publisher's program is not there: the
// game's name and version, where the saved game is kept, the credits and licences of the
// pictures and of the voice, and where the game is published. A plain dialog of the desktop,
// for the parents: its text in the desktop's font and scale, to be read and copied.
class TDlgAPropos : public QDialog {
    Q_OBJECT

public:
    explicit TDlgAPropos(const FicheAPropos &fiche, QWidget *proprietaire = nullptr);

    QLabel *Texte = nullptr;
    QPushButton *Fermer = nullptr;
};
