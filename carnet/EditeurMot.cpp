/*
 * Lets an adult add a word or change one: its text, its picture and how the voice says it. The
 * constructor builds the widgets and then fills them; from there verifie follows the text fields
 * and metAJourApercu follows the picture and its frame. Each leaves a result the other reads,
 * m_verifie for the word and m_apercu for the framed picture, and OK needs both. A chosen file
 * goes through choisisFichier to litImage, which reads it on a worker thread while a local event
 * loop runs, then to the framing widget. mot() gathers the outcome.
 */
#include "carnet/EditeurMot.h"

#include "carnet/CadrageImage.h"
#include "game/Catalogue.h"
#include "game/Cp1252.h"
#include "game/ImportImage.h"
#include "game/MotPropre.h"

#include <QDialogButtonBox>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QStandardPaths>
#include <QThread>
#include <QVBoxLayout>

#include <memory>

namespace {

const QColor kAqua(0, 255, 255);
constexpr int kMargeApercu = 8;
const QString kRouge = QStringLiteral("color: #9a1c1c;");

QString aide()
{
    return QStringLiteral("Une photo ou un dessin (PNG, JPEG, BMP, WebP ou GIF) : l'enfant le voit "
                          "en petit carré.");
}

// Shown while a picture is read: the adult may stop a reading that takes long.
QPushButton *boutonAnnulerLecture(QWidget *parent)
{
    auto *bouton = new QPushButton(QStringLiteral("Annuler"), parent);
    bouton->setObjectName(QStringLiteral("BoutonAnnulerLecture"));
    bouton->setToolTip(QStringLiteral("Arrêter la lecture de l'image"));
    bouton->hide();
    return bouton;
}

} // namespace

QImage apercuSurAqua(const QImage &image, int facteur)
{
    // The margin counts on both sides and grows with facteur: for a picture 64 pixels wide, the
    // side is 64 + 2 * 8 = 80 at facteur 1 and 160 at facteur 2.
    const int cote = (kCoteImageMot + 2 * kMargeApercu) * facteur;
    QImage fond(cote, cote, QImage::Format_RGB32);
    fond.fill(kAqua);
    if (!image.isNull()) {
        // Every pixel a block, as the game's zoom shows it.
        QPainter p(&fond);
        p.drawImage(QRect(kMargeApercu * facteur, kMargeApercu * facteur,
                          kCoteImageMot * facteur, kCoteImageMot * facteur),
                    image);
    }
    return fond;
}

// The order matters: verifie uses m_refus, m_ecouter and m_ok, so the stored word goes into its
// field only once the fields and the buttons exist, because setText emits textChanged and runs
// verifie at once.
EditeurMot::EditeurMot(SourceCarnet &source, const MotPropreCarnet &mot, QWidget *parent)
    : QDialog(parent), m_source(source), m_numMot(mot.numMot)
{
    setObjectName(QStringLiteral("EditeurMot"));
    setWindowTitle(m_numMot ? QStringLiteral("Modifier le mot « %1 »").arg(mot.mot)
                            : QStringLiteral("Ajouter un mot"));

    // The words a new one is checked against, as code page 1252 bytes closed by a '/': an own word
    // « Léa » goes in as Léa/. The word being changed is left out, or it would clash with itself.
    m_dejaLa = catalogueEmbarque();
    for (const MotPropreCarnet &autre : m_source.motsPropres()) {
        if (autre.numMot != m_numMot)
            m_dejaLa.append(versCp1252(autre.mot) + '/');
    }

    auto *racine = new QVBoxLayout(this);
    racine->addLayout(construitChamps(mot));
    racine->addWidget(construitImage(), 1);
    racine->addWidget(construitBoutons());

    if (m_numMot) {
        m_mot->setText(mot.mot);
        // The stored picture is the photo: framed whole, it stays as it was.
        m_cadrage->setPhoto(mot.image);
        messageImage(QStringLiteral("L'image du mot ; choisissez-en une autre pour la changer."),
                     false);
    } else {
        messageImage(aide(), false);
    }
    // The picture first, as verifie reads m_apercu to set OK. Without a photo the previews are
    // plain aqua and OK starts disabled.
    metAJourApercu();
    verifie();
    resize(720, 480);
}

QFormLayout *EditeurMot::construitChamps(const MotPropreCarnet &mot)
{
    auto *champs = new QFormLayout;
    m_mot = new QLineEdit(this);
    m_mot->setObjectName(QStringLiteral("ChampMot"));
    m_mot->setPlaceholderText(QStringLiteral("Un prénom, « maman », le nom du chien…"));
    auto *labelMot = new QLabel(QStringLiteral("&Mot :"), this);
    labelMot->setBuddy(m_mot);
    m_refus = new QLabel(this);
    m_refus->setObjectName(QStringLiteral("RefusMot"));
    m_refus->setWordWrap(true);
    m_refus->setStyleSheet(kRouge);
    // A line kept for it, so that the dialog does not jump at the first refusal.
    m_refus->setMinimumHeight(m_refus->fontMetrics().height());
    auto *colonneMot = new QVBoxLayout;
    colonneMot->setSpacing(2);
    colonneMot->addWidget(m_mot);
    colonneMot->addWidget(m_refus);
    champs->addRow(labelMot, colonneMot);

    // Given its text before textChanged is connected, so that filling the field runs no check.
    m_prononciation = new QLineEdit(mot.prononciation, this);
    m_prononciation->setObjectName(QStringLiteral("ChampPrononciation"));
    m_prononciation->setMaxLength(120);
    m_prononciation->setPlaceholderText(QStringLiteral("Comme il s'écrit"));
    m_prononciation->setToolTip(
        QStringLiteral("Laissez vide pour que le mot soit dit comme il s'écrit.\n"
                       "Sinon, écrivez-le comme il se prononce (« Jule » pour « Jules »),\n"
                       "ou en phonèmes d'espeak-ng entre [[ et ]], par exemple [[Z'yl]]."));
    m_ecouter = new QPushButton(QStringLiteral("É&couter"), this);
    m_ecouter->setObjectName(QStringLiteral("BoutonEcouter"));
    m_ecouter->setToolTip(QStringLiteral("La voix du jeu dit le mot"));
    auto *labelDire = new QLabel(QStringLiteral("Comment le &dire :"), this);
    labelDire->setBuddy(m_prononciation);
    auto *ligneDire = new QHBoxLayout;
    ligneDire->addWidget(m_prononciation, 1);
    ligneDire->addWidget(m_ecouter);
    champs->addRow(labelDire, ligneDire);

    connect(m_mot, &QLineEdit::textChanged, this, [this] {
        m_touche = true;
        verifie();
    });
    connect(m_prononciation, &QLineEdit::textChanged, this, [this] { verifie(); });
    connect(m_ecouter, &QPushButton::clicked, this, &EditeurMot::ecoute);
    return champs;
}

QGroupBox *EditeurMot::construitImage()
{
    auto *boite = new QGroupBox(QStringLiteral("Image"), this);
    auto *dispoImage = new QHBoxLayout(boite);
    auto *gauche = new QVBoxLayout;
    auto *ligneChoix = new QHBoxLayout;
    auto *choisir = new QPushButton(QStringLiteral("Choisir une &image…"), boite);
    // litImage finds the button again by this name, as no member holds it: the two must change
    // together.
    choisir->setObjectName(QStringLiteral("BoutonImage"));
    m_messageImage = new QLabel(boite);
    m_messageImage->setObjectName(QStringLiteral("MessageImage"));
    m_messageImage->setWordWrap(true);
    ligneChoix->addWidget(choisir);
    ligneChoix->addWidget(m_messageImage, 1);
    ligneChoix->addWidget(m_annulerLecture = boutonAnnulerLecture(boite));
    gauche->addLayout(ligneChoix);
    m_cadrage = new CadrageImage(boite);
    m_cadrage->setObjectName(QStringLiteral("Cadrage"));
    gauche->addWidget(m_cadrage, 1);
    dispoImage->addLayout(gauche, 1);

    auto *droite = new QVBoxLayout;
    auto *titreApercu = new QLabel(QStringLiteral("Dans le jeu :"), boite);
    m_apercu1 = new QLabel(boite);
    m_apercu1->setObjectName(QStringLiteral("Apercu1"));
    m_apercu1->setToolTip(QStringLiteral("À la taille où l'enfant le voit"));
    m_apercu2 = new QLabel(boite);
    m_apercu2->setObjectName(QStringLiteral("Apercu2"));
    m_apercu2->setToolTip(QStringLiteral("Sur un grand écran, le jeu le montre agrandi"));
    auto *titreAgrandi = new QLabel(QStringLiteral("Agrandi :"), boite);
    droite->addWidget(titreApercu);
    droite->addWidget(m_apercu1, 0, Qt::AlignLeft);
    droite->addSpacing(8);
    droite->addWidget(titreAgrandi);
    droite->addWidget(m_apercu2, 0, Qt::AlignLeft);
    droite->addStretch(1);
    dispoImage->addLayout(droite);

    connect(choisir, &QPushButton::clicked, this, &EditeurMot::choisisImage);
    connect(m_cadrage, &CadrageImage::cadreChange, this, &EditeurMot::metAJourApercu);
    return boite;
}

QDialogButtonBox *EditeurMot::construitBoutons()
{
    auto *boutons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_ok = boutons->button(QDialogButtonBox::Ok);
    m_ok->setObjectName(QStringLiteral("BoutonOk"));
    m_ok->setText(m_numMot ? QStringLiteral("Enregistrer") : QStringLiteral("Ajouter"));
    boutons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Annuler"));

    connect(boutons, &QDialogButtonBox::accepted, this, [this] {
        if (m_ok->isEnabled())
            accept();
    });
    connect(boutons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    return boutons;
}

// Checks the trimmed word and spreads the verdict: m_verifie for metAJourApercu, the reason under
// the field, the state of OK and of « Écouter ». The reason stays hidden until m_touche is set,
// while OK is held back from the start.
void EditeurMot::verifie()
{
    const QString saisi = m_mot->text().trimmed();
    const VerificationMot v = verifieMotPropre(saisi, m_dejaLa);
    m_verifie = v.mot;
    m_refus->setText(m_touche ? v.erreur : QString());
    m_ok->setEnabled(v.accepte() && !m_apercu.isNull());
    // Anything typed in either field can be heard, even a word that is refused.
    m_ecouter->setEnabled(!saisi.isEmpty() || !m_prononciation->text().trimmed().isEmpty());
}

// Cuts the frame out of the photo into m_apercu, null without a photo, and redraws both previews.
// It sets OK from the last verdict in m_verifie, without checking the word again. litImage
// disables OK, so choisisFichier calls this on success and on failure alike to bring it back.
void EditeurMot::metAJourApercu()
{
    const QImage &photo = m_cadrage->photo();
    m_apercu = photo.isNull() ? QImage() : cadreImage(photo, m_cadrage->cadre());
    m_apercu1->setPixmap(QPixmap::fromImage(apercuSurAqua(m_apercu, 1)));
    m_apercu2->setPixmap(QPixmap::fromImage(apercuSurAqua(m_apercu, 2)));
    m_ok->setEnabled(!m_verifie.isEmpty() && !m_apercu.isNull());
}

void EditeurMot::messageImage(const QString &texte, bool erreur)
{
    m_messageImage->setText(texte);
    m_messageImage->setStyleSheet(erreur ? kRouge : QString());
}

// When the reading is stopped, the result is a null image with a message, which choisisFichier
// then handles like any other failure.
ImageImportee EditeurMot::litImage(const QString &chemin)
{
    // Shared with the worker, which may outlive a cancelled reading by a moment.
    struct Lecture {
        ArretImport arret;
        ImageImportee lue;
    };
    auto lecture = std::make_shared<Lecture>();
    lecture->arret.delai = QDeadlineTimer(kDelaiLectureMs);
    QThread *fil = QThread::create([lecture, chemin] {
        ImageImportee lue = importeImage(chemin, &lecture->arret);
        // Scaled on the worker too, so that a big photo does not hold up the dialog. The ratio is
        // kept: 4000 x 3000 becomes 2048 x 1536, and a picture whose longer side is 2048 or less
        // is left as it is.
        if (!lue.image.isNull()
            && std::max(lue.image.width(), lue.image.height()) > kCotePhotoMax)
            lue.image = lue.image.scaled(kCotePhotoMax, kCotePhotoMax, Qt::KeepAspectRatio,
                                         Qt::SmoothTransformation);
        lecture->lue = std::move(lue);
    });
    fil->setObjectName(QStringLiteral("LectureImage"));
    QEventLoop boucle;
    bool annulee = false;
    // Tells both sides: annulee for this method, arret.annulee for the worker. The worker is not
    // waited for.
    const auto annule = [&] {
        annulee = true;
        lecture->arret.annulee = true;
        boucle.quit();
    };
    // finished comes from the worker, while boucle and fil belong to this thread, so both slots
    // are queued: a reading that ends before exec() still stops the loop. fil has no parent, and
    // deleteLater frees it even when it ends after a cancel.
    connect(fil, &QThread::finished, &boucle, &QEventLoop::quit);
    connect(fil, &QThread::finished, fil, &QObject::deleteLater);
    const auto parBouton = connect(m_annulerLecture, &QPushButton::clicked, &boucle, annule);
    // The dialog closed meanwhile: nothing more is waited for.
    const auto parFin = connect(this, &QDialog::finished, &boucle, annule);

    QPushButton *choisir = findChild<QPushButton *>(QStringLiteral("BoutonImage"));
    choisir->setEnabled(false);
    m_ok->setEnabled(false);
    messageImage(QStringLiteral("Lecture de « %1 »…").arg(QFileInfo(chemin).fileName()), false);
    m_annulerLecture->show();
    fil->start();
    boucle.exec();
    disconnect(parBouton);
    disconnect(parFin);
    m_annulerLecture->hide();
    choisir->setEnabled(true);
    // After a cancel the worker may still be writing lue, so it is not touched. Otherwise the loop
    // was stopped by finished, and lue is complete.
    if (annulee)
        return {QImage(), QStringLiteral("La lecture de « %1 » est annulée.")
                              .arg(QFileInfo(chemin).fileName())};
    return std::move(lecture->lue);
}

bool EditeurMot::choisisFichier(const QString &chemin)
{
    const ImageImportee lue = litImage(chemin);
    if (lue.image.isNull()) {
        // The picture there was, if any, stays.
        messageImage(lue.erreur, true);
        metAJourApercu();
        return false;
    }
    m_cadrage->setPhoto(lue.image);
    messageImage(QStringLiteral("« %1 » : placez le cadre sur ce que l'enfant doit voir.")
                     .arg(QFileInfo(chemin).fileName()),
                 false);
    metAJourApercu();
    return true;
}

void EditeurMot::choisisImage()
{
    // The folder of the last picture chosen, for the next word's.
    static QString dossier = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    const QString chemin = QFileDialog::getOpenFileName(
        this, QStringLiteral("Choisir une image"), dossier,
        QStringLiteral("Images (*.png *.jpg *.jpeg *.bmp *.webp *.gif *.PNG *.JPG *.JPEG *.BMP "
                       "*.WEBP *.GIF);;PNG (*.png *.PNG);;JPEG (*.jpg *.jpeg *.JPG *.JPEG);;"
                       "BMP (*.bmp *.BMP);;WebP (*.webp *.WEBP);;GIF (*.gif *.GIF);;"
                       "Tous les fichiers (*)"));
    if (chemin.isEmpty())
        return;
    // Kept before the reading, so the folder is remembered even if the file cannot be read. Being
    // static, it also serves the dialogs opened later in the same run.
    dossier = QFileInfo(chemin).absolutePath();
    choisisFichier(chemin);
}

// A blank pronunciation gives way to the word. The last test serves direct callers, as the button
// is disabled when both fields are blank.
void EditeurMot::ecoute()
{
    const QString prononciation = m_prononciation->text().trimmed();
    const QString texte = prononciation.isEmpty() ? m_mot->text().trimmed() : prononciation;
    if (!texte.isEmpty())
        m_source.dis(texte);
}

// Normalizing joins an e and a combining accent into a single é, so that a word has one form
// however it was typed. The number is still 0 for a new word, and the picture is the one
// metAJourApercu last framed.
MotPropreCarnet EditeurMot::mot() const
{
    // As the adult typed it, capitals included ("Léa"): the game folds it to its own letters
    // wherever it draws it.
    return {m_numMot, m_mot->text().trimmed().normalized(QString::NormalizationForm_C), m_apercu,
            m_prononciation->text().trimmed()};
}
