#pragma once

#include "carnet/SourceCarnet.h"
#include "game/ImportImage.h"

#include <QByteArray>
#include <QDialog>
#include <QImage>
#include <QList>

class CadrageImage;
class QDialogButtonBox;
class QFormLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The longer side a chosen photo is brought down to, smoothly, as it is read: it is framed to
// 64 x 64 in the end, and a frame moves at once on it.
inline constexpr int kCotePhotoMax = 2048;
// A picture that takes longer than this to read is refused; the adult may stop it sooner.
inline constexpr int kDelaiLectureMs = 20000;

// The picture of an own word on the game's aqua, with some aqua around it, every pixel
// facteur x facteur; aqua alone for a null picture.
QImage apercuSurAqua(const QImage &image, int facteur);

// One own word, added or changed: the word, checked as it is typed against the game's words
// and the other own words; its picture, read from a file and framed to a square with a preview
// at the size the child sees it; and how the voice says it.
class EditeurMot : public QDialog {
    Q_OBJECT

public:
    // mot.numMot 0 adds a word; otherwise mot is changed, and keeps its picture unless another
    // is chosen.
    explicit EditeurMot(SourceCarnet &source, const MotPropreCarnet &mot = {},
                        QWidget *parent = nullptr);

    // The word as the game keeps it (capitals made small), its 64 x 64 picture and how it is
    // said; meaningful once accepted.
    MotPropreCarnet mot() const;
    // The picture the word gets with the frame as it is now; null before any picture.
    const QImage &apercu() const { return m_apercu; }

    // Reads the picture file at chemin for the word, or says why it cannot in the dialog. The
    // dialog answers meanwhile, and its "Annuler" beside the message stops the reading.
    bool choisisFichier(const QString &chemin);
    // "Choisir une image…": the file chosen in a file dialog.
    void choisisImage();
    // "Écouter": the voice says the pronunciation, or the word when there is none.
    void ecoute();

    CadrageImage *cadrage() const { return m_cadrage; }

private:
    QFormLayout *construitChamps(const MotPropreCarnet &mot);
    QGroupBox *construitImage();
    QDialogButtonBox *construitBoutons();
    void verifie();
    void metAJourApercu();
    void messageImage(const QString &texte, bool erreur);
    // The picture read on a worker, brought down to kCotePhotoMax, with the dialog's loop
    // running until it is read, cancelled or the dialog closes.
    ImageImportee litImage(const QString &chemin);

    SourceCarnet &m_source;
    int m_numMot = 0;
    QList<QByteArray> m_dejaLa;  // the game's words and the other own words, as the check wants
    QByteArray m_verifie;        // the word accepted, empty while refused
    bool m_touche = false;       // nothing is refused before the adult types
    QImage m_apercu;

    QLineEdit *m_mot = nullptr;
    QLabel *m_refus = nullptr;
    QLineEdit *m_prononciation = nullptr;
    QPushButton *m_ecouter = nullptr;
    QLabel *m_messageImage = nullptr;
    QPushButton *m_annulerLecture = nullptr;
    CadrageImage *m_cadrage = nullptr;
    QLabel *m_apercu1 = nullptr;
    QLabel *m_apercu2 = nullptr;
    QPushButton *m_ok = nullptr;
};
