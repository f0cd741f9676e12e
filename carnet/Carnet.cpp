/*
 * Shows a parent one child's progress over a chosen period, and lets the children, their own words
 * and their word lists be edited from there. Everything is read from and written to one
 * SourceCarnet, which the window and its dialogs hold by reference, so it must outlive them. A
 * change of child or period leads to montre, which asks the source for a sheet, keeps it in
 * m_fiche and fills the page from it; printing starts from that same sheet. The dialogs write to
 * the source themselves and only remember that something changed; after exec the window reads that
 * flag, refreshes and emits a signal. In the children's dialog the demande… methods ask the
 * questions, while ajoute, renomme, changeImage and retire check, write and report.
 */
#include "carnet/Carnet.h"

#include "journal/ExportCsv.h"
#include "carnet/Graphiques.h"
#include "carnet/Impression.h"
#include "carnet/ListeEnfant.h"
#include "carnet/MotsPropres.h"
#include "carnet/Rapport.h"
#include "carnet/Recherche.h"
#include "carnet/TexteFiche.h"
#include "dialogs/Accueil.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QSaveFile>
#include <QScreen>
#include <QScrollArea>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

QLabel *texteLong(QWidget *parent)
{
    auto *l = new QLabel(parent);
    l->setWordWrap(true);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    return l;
}

// A null image gives an empty icon, so a word or child without a picture still gets its line.
QIcon icone(SourceCarnet &source, int numMot)
{
    const QImage im = source.image(numMot);
    return im.isNull() ? QIcon() : QIcon(QPixmap::fromImage(im));
}

} // namespace

// The widgets must all exist before montre runs, since it writes to the ones made by
// construitHaut, construitPage and construitBas alike. The explicit call is needed because
// rechargeEnfants blocks the signal that would otherwise trigger it.
TCarnet::TCarnet(SourceCarnet &source, QWidget *parent, std::function<QDate()> aujourdhui)
    : QWidget(parent, Qt::Window), m_source(source), m_aujourdhui(std::move(aujourdhui))
{
    setObjectName(QStringLiteral("Carnet"));
    setWindowTitle(QStringLiteral("Carnet des parents — Vistalou ?"));
    auto *racine = new QVBoxLayout(this);
    racine->addLayout(construitHaut());
    m_souci = texteLong(this);
    m_souci->setObjectName(QStringLiteral("Souci"));
    m_souci->setStyleSheet(QStringLiteral("color: #9a1c1c;"));
    racine->addWidget(m_souci);
    racine->addWidget(construitPage(), 1);
    racine->addLayout(construitBas());
    resize(960, 640);
    // No child to keep yet: when no id matches, the combo box stays on its first entry.
    rechargeEnfants(0);
    montre();
}

QHBoxLayout *TCarnet::construitHaut()
{
    auto *haut = new QHBoxLayout;
    m_enfants = new QComboBox(this);
    m_enfants->setObjectName(QStringLiteral("ChoixEnfant"));
    m_enfants->setIconSize(QSize(32, 32));
    m_periode = new QComboBox(this);
    m_periode->setObjectName(QStringLiteral("ChoixPeriode"));
    // The index of an entry is cast to Periode and back in debutPeriode and choisisPeriode, so
    // these entries must stay in the order of the enumerators.
    m_periode->addItems({QStringLiteral("Les 7 derniers jours"), QStringLiteral("Les 30 derniers jours"),
                         QStringLiteral("Depuis le début")});
    auto *labelEnfant = new QLabel(QStringLiteral("&Enfant :"), this);
    labelEnfant->setBuddy(m_enfants);
    auto *labelPeriode = new QLabel(QStringLiteral("&Période :"), this);
    labelPeriode->setBuddy(m_periode);
    haut->addWidget(labelEnfant);
    haut->addWidget(m_enfants, 1);
    m_liste = new QPushButton(this);
    m_liste->setObjectName(QStringLiteral("BoutonListe"));
    m_liste->setToolTip(QStringLiteral("Les mots que le jeu tire pour cet enfant : tous, des "
                                       "thèmes, ses mots à soi ou des mots choisis"));
    haut->addWidget(m_liste);
    // Tab follows the order of creation, which would reach the period before this button; this
    // puts the button right after the child, as on screen.
    setTabOrder(m_enfants, m_liste);
    haut->addSpacing(12);
    haut->addWidget(labelPeriode);
    haut->addWidget(m_periode, 1);
    connect(m_liste, &QPushButton::clicked, this, &TCarnet::gereListe);
    // Connected only after the period's entries are added: adding them sets the current index,
    // which would call montre before the rest of the page is built.
    connect(m_enfants, &QComboBox::currentIndexChanged, this, [this] { montre(); });
    connect(m_periode, &QComboBox::currentIndexChanged, this, [this] { montre(); });
    return haut;
}

// The page scrolls on a small screen; every part keeps its natural height, and every list
// holds all that the period gave.
QScrollArea *TCarnet::construitPage()
{
    auto *defile = new QScrollArea(this);
    // The page takes the width of the view, so the wrapped labels fold to it instead of scrolling
    // sideways.
    defile->setWidgetResizable(true);
    defile->setFrameShape(QFrame::NoFrame);
    auto *page = new QWidget(defile);
    auto *colonnes = new QHBoxLayout(page);
    auto *gauche = new QVBoxLayout;
    auto *droite = new QVBoxLayout;
    colonnes->addLayout(gauche, 3);
    colonnes->addLayout(droite, 2);

    auto *boiteJours = new QGroupBox(QStringLiteral("Jours joués et mots finis"), page);
    auto *dispoJours = new QVBoxLayout(boiteJours);
    m_chiffres = texteLong(boiteJours);
    m_chiffres->setObjectName(QStringLiteral("Chiffres"));
    m_graphique = new GraphiqueJours(boiteJours);
    m_graphique->setObjectName(QStringLiteral("Graphique"));
    dispoJours->addWidget(m_chiffres);
    dispoJours->addWidget(m_graphique, 1);
    gauche->addWidget(boiteJours, 1);

    auto *boiteConseils = new QGroupBox(QStringLiteral("Conseils"), page);
    auto *dispoConseils = new QVBoxLayout(boiteConseils);
    m_conseils = texteLong(boiteConseils);
    m_conseils->setObjectName(QStringLiteral("Conseils"));
    dispoConseils->addWidget(m_conseils);
    gauche->addWidget(boiteConseils);

    droite->addWidget(construitMots(page), 2);
    droite->addWidget(construitLettres(page), 1);
    defile->setWidget(page);
    return defile;
}

QGroupBox *TCarnet::construitMots(QWidget *page)
{
    auto *boiteMots = new QGroupBox(QStringLiteral("Les mots souvent manqués"), page);
    auto *dispoMots = new QVBoxLayout(boiteMots);
    m_difficiles = new QListWidget(boiteMots);
    m_difficiles->setObjectName(QStringLiteral("Difficiles"));
    m_difficiles->setIconSize(QSize(64, 64));
    m_difficiles->setMinimumHeight(150);
    m_difficiles->setWordWrap(true);
    dispoMots->addWidget(m_difficiles);
    auto *titreMaitrises = new QLabel(QStringLiteral("Les mots maîtrisés :"), boiteMots);
    m_maitrises = texteLong(boiteMots);
    m_maitrises->setObjectName(QStringLiteral("Maitrises"));
    dispoMots->addWidget(titreMaitrises);
    dispoMots->addWidget(m_maitrises);
    return boiteMots;
}

QGroupBox *TCarnet::construitLettres(QWidget *page)
{
    auto *boiteLettres = new QGroupBox(QStringLiteral("Les lettres confondues"), page);
    auto *dispoLettres = new QVBoxLayout(boiteLettres);
    // No rows yet: montreListes sets their number from the sheet. Its inner loop counts on these
    // three columns.
    m_confusions = new QTableWidget(0, 3, boiteLettres);
    m_confusions->setObjectName(QStringLiteral("Confusions"));
    m_confusions->setHorizontalHeaderLabels(
        {QStringLiteral("Attendue"), QStringLiteral("Tapée à la place"), QStringLiteral("Fois")});
    m_confusions->verticalHeader()->hide();
    m_confusions->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_confusions->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_confusions->setMinimumHeight(120);
    dispoLettres->addWidget(m_confusions);
    return boiteLettres;
}

QHBoxLayout *TCarnet::construitBas()
{
    auto *bas = new QHBoxLayout;
    auto *enfants = new QPushButton(QStringLiteral("Les e&nfants…"), this);
    enfants->setObjectName(QStringLiteral("BoutonEnfants"));
    auto *motsPropres = new QPushButton(QStringLiteral("Les &mots à soi…"), this);
    motsPropres->setObjectName(QStringLiteral("BoutonMotsPropres"));
    motsPropres->setToolTip(QStringLiteral("Le prénom de l'enfant, « maman », le nom du chien… "
                                           "avec leurs images"));
    m_imprimer = new QPushButton(QStringLiteral("&Imprimer…"), this);
    m_imprimer->setObjectName(QStringLiteral("BoutonImprimer"));
    m_imprimer->setToolTip(QStringLiteral("Le carnet de chaque enfant, sur une imprimante ou en PDF"));
    m_exporter = new QPushButton(QStringLiteral("E&xporter…"), this);
    m_exporter->setObjectName(QStringLiteral("BoutonExporter"));
    m_exporter->setToolTip(QStringLiteral("Le journal de l'enfant, une ligne par mot, en CSV"));
    auto *fermer = new QPushButton(QStringLiteral("&Fermer"), this);
    fermer->setObjectName(QStringLiteral("BoutonFermer"));
    bas->addWidget(enfants);
    bas->addWidget(motsPropres);
    bas->addStretch(1);
    bas->addWidget(m_imprimer);
    bas->addWidget(m_exporter);
    bas->addWidget(fermer);
    connect(enfants, &QPushButton::clicked, this, &TCarnet::gereEnfants);
    connect(motsPropres, &QPushButton::clicked, this, &TCarnet::gereMotsPropres);
    // Called without a path, imprime and exporte ask the user where to go and report failures in a
    // box; with a path they do neither.
    connect(m_imprimer, &QPushButton::clicked, this, [this] { imprime(); });
    connect(m_exporter, &QPushButton::clicked, this, [this] { exporte(); });
    connect(fermer, &QPushButton::clicked, this, &QWidget::close);
    return bas;
}

// Fills the choice of children again and selects the one whose id is garde. With ids 3, 7, 9 and
// garde 7, adding 3 makes it current, then 7 takes over at index 1 and stays. If garde is gone,
// the first child remains selected. The page itself is not refreshed: the caller must call montre.
void TCarnet::rechargeEnfants(int64_t garde)
{
    // Clearing and adding both move the current index; unblocked, each move would run montre on a
    // half-filled list.
    const QSignalBlocker bloque(m_enfants);
    m_enfants->clear();
    for (const EnfantCarnet &e : m_source.enfants()) {
        m_enfants->addItem(icone(m_source, e.image), e.prenom, QVariant::fromValue<qint64>(e.id));
        if (e.id == garde)
            m_enfants->setCurrentIndex(m_enfants->count() - 1);
    }
}

// Gives 0 when the list is empty, since the missing data converts to 0; callers test the count
// where that matters.
int64_t TCarnet::enfantChoisi() const
{
    return m_enfants->currentData().toLongLong();
}

// An unknown id leaves the choice as it is. The id is wrapped as qint64, the type it was stored
// with, so that findData can match it. A real change of index refreshes the page through the combo
// box's signal.
void TCarnet::choisisEnfant(int64_t id)
{
    const int i = m_enfants->findData(QVariant::fromValue<qint64>(id));
    if (i >= 0)
        m_enfants->setCurrentIndex(i);
}

// Leaves a page to read, print or export, without the ways to edit. The buttons are found by
// object name, so a name changed where they are built must be changed here too, or the button
// silently stays visible.
void TCarnet::pageSeule()
{
    for (const char *nom : {"BoutonEnfants", "BoutonMotsPropres", "BoutonListe"})
        if (auto *b = findChild<QPushButton *>(QString::fromLatin1(nom)))
            b->hide();
    // The copy holds the child and the period it was made for.
    m_enfants->setEnabled(false);
    m_periode->setEnabled(false);
}

void TCarnet::choisisPeriode(Periode periode)
{
    m_periode->setCurrentIndex(int(periode));
}

// The first day to show, with fin itself counted: for 10 March, seven days go back 6 to 4 March;
// for 30 March, thirty days go back 29 to 1 March. For the whole journal it is the first day the
// source knows, or fin when there is none or when that day is later than fin. So the result is
// never after fin, and montre has at least one day to draw.
QDate TCarnet::debutPeriode(QDate fin) const
{
    switch (Periode(m_periode->currentIndex())) {
    case Periode::SeptJours: return fin.addDays(-6);
    case Periode::TrenteJours: return fin.addDays(-29);
    case Periode::Tout: break;
    }
    const QDate premier = m_enfants->count() ? m_source.premierJour(enfantChoisi()) : QDate();
    return premier.isValid() && premier < fin ? premier : fin;
}

// Reads the source again and redraws the whole page; the other methods call it after a change
// rather than touching single widgets. It also replaces m_fiche, which the printing and the name
// offered for an export use.
void TCarnet::montre()
{
    const QString souci = m_source.souci();
    m_souci->setText(souci);
    m_souci->setVisible(!souci.isEmpty());

    const QDate fin = m_aujourdhui();
    const QDate debut = debutPeriode(fin);
    m_fiche = m_enfants->count() ? m_source.fiche(enfantChoisi(), debut, fin) : FicheCarnet{};
    // A sheet without days gets one entry with zeros for each day of the period, both ends
    // included, so the chart keeps its dates: 4 to 10 March gives seven entries. The bounds are
    // set too, because fichesDuRapport reads them from the sheet.
    if (m_fiche.jours.isEmpty()) {
        for (QDate d = debut; d <= fin; d = d.addDays(1))
            m_fiche.jours.append({d, 0, 0});
        m_fiche.debut = debut;
        m_fiche.fin = fin;
    }
    const bool rien = m_enfants->count() == 0;
    m_imprimer->setEnabled(!rien);
    m_exporter->setEnabled(!rien);
    m_liste->setEnabled(!rien);
    // On a button a single & marks the shortcut letter, so one in the name is doubled to be shown:
    // "Tom & Léa" becomes "Tom && Léa". The & in the button's own text stays single and gives its
    // shortcut.
    QString prenom = dansUnePhrase(m_enfants->currentText());
    m_liste->setText(QStringLiteral("Les mo&ts de %1…").arg(prenom.replace(u'&', QStringLiteral("&&"))));
    m_chiffres->setText(rien ? QStringLiteral("Aucun enfant n'est encore inscrit : ajoutez-en un "
                                              "avec le bouton « Les enfants ».")
                             : texteChiffres(m_fiche));
    m_graphique->setJours(m_fiche.jours);
    montreListes(m_fiche);
}

void TCarnet::montreListes(const FicheCarnet &f)
{
    m_difficiles->clear();
    // An item made with the list as its parent adds itself to it and belongs to it; clear deletes
    // it at the next refresh.
    for (const MotDifficile &m : f.difficiles)
        new QListWidgetItem(icone(m_source, m.numMot), ligneDifficile(m), m_difficiles);
    // The replacement line is only for a sheet that holds something; an empty one leaves the list
    // blank.
    if (f.difficiles.isEmpty() && !f.vide())
        new QListWidgetItem(texteSansDifficile(), m_difficiles);
    m_maitrises->setText(texteMaitrises(f));

    // Rows beyond the new number are dropped here; in those kept, setItem deletes the item it
    // replaces, as the table owns its items.
    m_confusions->setRowCount(int(f.confusions.size()));
    for (int i = 0; i < f.confusions.size(); ++i) {
        const Confusion &c = f.confusions[i];
        const QString cellules[] = {nomLettre(c.attendue), nomLettre(c.tapee),
                                    QString::number(c.fois)};
        for (int j = 0; j < 3; ++j) {
            auto *item = new QTableWidgetItem(cellules[j]);
            item->setTextAlignment(Qt::AlignCenter);
            m_confusions->setItem(i, j, item);
        }
    }
    m_conseils->setText(lignesConseils(f).join(u'\n'));
}

// The sheet on screen comes first, as it was shown and without a second reading; the other
// children follow in the source's order, over the same dates. The chosen child is skipped in the
// loop so as not to appear twice.
QList<FicheCarnet> TCarnet::fichesDuRapport()
{
    QList<FicheCarnet> fiches{m_fiche};
    for (const EnfantCarnet &e : m_source.enfants()) {
        if (e.id != enfantChoisi())
            fiches.append(m_source.fiche(e.id, m_fiche.debut, m_fiche.fin));
    }
    return fiches;
}

// True only when the notebook was really written or printed. With a path the report goes straight
// to that file and the caller alone learns of a failure. Without one, the printing function runs
// its dialog, and a result that is neither a success nor a failure returns false without a
// message.
bool TCarnet::imprime(const QString &chemin)
{
    const auto image = [this](int n) { return m_source.image(n); };
    if (!chemin.isEmpty())
        return ecritRapport(chemin, fichesDuRapport(), image);
    const FonctionImpression imprimeAvecDialogue = fonctionImpression();
    // Starts as a failure, so that having no printing function at all ends in the warning below.
    ResultatImpression resultat = ResultatImpression::Echec;
    QString fichier;
    if (imprimeAvecDialogue) {
        DemandeImpression demande;
        demande.parent = this;
        // The name a PDF is offered under.
        demande.document = QStringLiteral("Carnet des parents");
        demande.titre = QStringLiteral("Imprimer le carnet");
        // The sheets are gathered when the printing function calls this, not when the request is
        // prepared. It works on this window, which must still exist then.
        demande.ecrit = [this, image](QPagedPaintDevice &imprimante) {
            return ecritRapport(imprimante, fichesDuRapport(), image);
        };
        resultat = imprimeAvecDialogue(demande, &fichier);
    }
    if (resultat != ResultatImpression::Echec)
        return resultat == ResultatImpression::Faite;
    QMessageBox::warning(this, windowTitle(),
                         fichier.isEmpty()
                             ? QStringLiteral("Le carnet n'a pas pu être imprimé.")
                             : QStringLiteral("Le fichier %1 ne peut pas être écrit.").arg(fichier));
    return false;
}

// Writes the chosen child's journal; the source is given the child but not the period, so the
// period on screen does not limit the export. False means a failure or a cancelled choice of file;
// only a failure without a given path shows a message.
bool TCarnet::exporte(const QString &chemin)
{
    QString fichier = chemin;
    if (fichier.isEmpty()) {
        fichier = QFileDialog::getSaveFileName(
            this, QStringLiteral("Exporter le journal"),
            QDir::home().filePath(QStringLiteral("Journal de %1.csv").arg(m_fiche.prenom)),
            QStringLiteral("Tableau CSV (*.csv)"));
        if (fichier.isEmpty())
            return false;
    }
    // Written as the journal is read, whole or not at all.
    QSaveFile f(fichier);
    bool fait = f.open(QIODevice::WriteOnly);
    if (fait) {
        EcritureCsv csv(f);
        // The order matters: header, lines, then commit, each only if the one before succeeded.
        // QSaveFile writes to a temporary file and replaces the target at commit; if a line fails,
        // commit is not reached and a file already there keeps its old content.
        fait = csv.ligne(m_source.enteteExport())
               && m_source.parcoursExport(enfantChoisi(),
                                          [&csv](const QStringList &l) { return csv.ligne(l); })
               && f.commit();
    }
    if (!fait && chemin.isEmpty())
        QMessageBox::warning(this, windowTitle(),
                             QStringLiteral("Le fichier %1 ne peut pas être écrit.").arg(fichier));
    return fait;
}

// The Fermer button, Escape and the window's own close control all pass through here, so ferme is
// emitted for each of them.
void TCarnet::closeEvent(QCloseEvent *e)
{
    QWidget::closeEvent(e);
    emit ferme();
}

// A plain QWidget does not close on Escape as a QDialog does. With a modifier held, the key goes
// to the base class like the others.
void TCarnet::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(e);
}

// On the first showing, centres the window on its parent's window and keeps it within the screen's
// available area. Without a parent the placing is left to the system.
void TCarnet::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    if (m_place || !parentWidget())
        return;
    // Once: afterwards the adult places it.
    m_place = true;
    const QWidget *jeu = parentWidget()->window();
    QScreen *ecran = jeu->screen();
    if (!ecran)
        return;
    const QRect dispo = ecran->availableGeometry();
    // What the frame adds around the content, since resize counts only the content. With 1024 x
    // 600 available and a frame adding 2 x 30, the limit is 1022 x 570, and the window of 960 x
    // 640 becomes 960 x 570.
    const QSize cadre = frameGeometry().size() - size();
    resize(size().boundedTo(dispo.size() - cadre));
    QRect place(QPoint(), frameGeometry().size());
    place.moveCenter(jeu->frameGeometry().center());
    // Right and bottom first, left and top last: if the window is still larger than the area, its
    // top left corner stays in view. Example across, for an area from 0 to 1023 and a framed width
    // of 962: centred on 900 it spans 420 to 1381, is moved back to end at 1023, and starts at 62,
    // which the left edge allows.
    place.moveRight(std::min(place.right(), dispo.right()));
    place.moveBottom(std::min(place.bottom(), dispo.bottom()));
    place.moveLeft(std::max(place.left(), dispo.left()));
    place.moveTop(std::max(place.top(), dispo.top()));
    move(place.topLeft());
}

void TCarnet::gereEnfants()
{
    DialogueEnfants dialogue(m_source, this);
    dialogue.exec();
    if (dialogue.change()) {
        // The chosen id is read before the list is cleared, as it is the argument. If that child
        // was removed, the first one takes its place, and montre must follow because the reload is
        // silent.
        rechargeEnfants(enfantChoisi());
        montre();
        emit enfantsChanges();
    }
}

void TCarnet::gereMotsPropres()
{
    DialogueMotsPropres dialogue(m_source, this);
    dialogue.exec();
    if (dialogue.change()) {
        // The words missed may be own words, with their new pictures.
        montre();
        emit motsChanges();
    }
}

void TCarnet::gereListe()
{
    if (!m_enfants->count())
        return;
    DialogueListe dialogue(m_source, enfantChoisi(), dansUnePhrase(m_enfants->currentText()),
                           this);
    dialogue.exec();
    if (dialogue.change()) {
        montre();
        emit listesChangees();
    }
}

// ---- The children's list

DialogueEnfants::DialogueEnfants(SourceCarnet &source, QWidget *parent)
    : QDialog(parent), m_source(source)
{
    setObjectName(QStringLiteral("Enfants"));
    setWindowTitle(QStringLiteral("Les enfants"));
    auto *racine = new QHBoxLayout(this);
    auto *gauche = new QVBoxLayout;
    m_liste = new QListWidget(this);
    m_liste->setIconSize(QSize(64, 64));
    m_liste->setObjectName(QStringLiteral("ListeEnfants"));
    gauche->addWidget(m_liste, 1);
    m_message = texteLong(this);
    m_message->setObjectName(QStringLiteral("Message"));
    gauche->addWidget(m_message);
    racine->addLayout(gauche, 1);
    auto *boutons = new QVBoxLayout;
    auto *ajouter = new QPushButton(QStringLiteral("&Ajouter…"), this);
    ajouter->setObjectName(QStringLiteral("AjouterEnfant"));
    auto *renommer = new QPushButton(QStringLiteral("&Renommer…"), this);
    auto *image = new QPushButton(QStringLiteral("Changer l'&image…"), this);
    auto *retirer = new QPushButton(QStringLiteral("Re&tirer…"), this);
    auto *fermer = new QPushButton(QStringLiteral("&Fermer"), this);
    for (QPushButton *b : {ajouter, renommer, image, retirer})
        boutons->addWidget(b);
    boutons->addStretch(1);
    boutons->addWidget(fermer);
    racine->addLayout(boutons);

    connect(ajouter, &QPushButton::clicked, this, &DialogueEnfants::demandeAjout);
    connect(renommer, &QPushButton::clicked, this, &DialogueEnfants::demandeRenommage);
    connect(image, &QPushButton::clicked, this, &DialogueEnfants::demandeImage);
    connect(retirer, &QPushButton::clicked, this, &DialogueEnfants::demandeRetrait);
    connect(fermer, &QPushButton::clicked, this, &QDialog::accept);
    recharge();
    resize(480, 360);
}

// Asks for the name, the picture and the age in turn, and writes nothing before the end:
// cancelling the name or the picture leaves the source untouched. The name is checked at once, so
// that a refused one does not lead through the other dialogs; ajoute checks it again for callers
// that come to it directly.
void DialogueEnfants::demandeAjout()
{
    bool ok = false;
    const QString prenom = QInputDialog::getText(this, QStringLiteral("Ajouter un enfant"),
                                                 QStringLiteral("Prénom :"), QLineEdit::Normal,
                                                 QString(), &ok);
    if (!ok)
        return;
    if (const QString refus = refusPrenom(prenom); !refus.isEmpty()) {
        dis(refus);
        return;
    }
    ChoixImage choix(m_source, 0, this);
    if (choix.exec() != QDialog::Accepted)
        return;
    // Asked as the first start's welcome asks it: the child's first game fits their age.
    DialogueAge age(QStringLiteral("Ajouter un enfant"),
                    {QStringLiteral("Le jeu de %1 commencera avec les réglages de son âge ; ils "
                                    "se changent ensuite dans « Les paramètres ».")
                         .arg(prenom.trimmed())},
                    this);
    age.setObjectName(QStringLiteral("AgeNouvelEnfant"));
    // The result is not tested: however this dialog is closed the child is added, with whatever
    // choix gives.
    age.exec();
    ajoute(prenom, choix.image(), age.choix());
}

// The flag tells a cancel from an accepted text; whether the text will do as a name is left to
// renomme.
void DialogueEnfants::demandeRenommage()
{
    if (!m_liste->currentItem())
        return;
    bool ok = false;
    const QString prenom = QInputDialog::getText(
        this, QStringLiteral("Renommer"), QStringLiteral("Prénom :"), QLineEdit::Normal,
        m_liste->currentItem()->text(), &ok);
    if (ok)
        renomme(choisi(), prenom);
}

void DialogueEnfants::demandeImage()
{
    if (!m_liste->currentItem())
        return;
    // The second role holds the child's present picture, set in recharge, so the chooser opens on
    // it.
    ChoixImage choix(m_source, m_liste->currentItem()->data(Qt::UserRole + 1).toInt(), this);
    if (choix.exec() == QDialog::Accepted)
        changeImage(choisi(), choix.image());
}

void DialogueEnfants::demandeRetrait()
{
    if (!m_liste->currentItem())
        return;
    const auto reponse = QMessageBox::question(
        this, QStringLiteral("Retirer un enfant"),
        QStringLiteral("Retirer %1 ? Sa partie en cours et son journal seront effacés de cet "
                       "ordinateur ; un export CSV les garde.")
            .arg(m_liste->currentItem()->text()));
    retire(choisi(), reponse == QMessageBox::Yes);
}

void DialogueEnfants::recharge()
{
    // Read before the clear, which removes the current item. On the first call the list is empty
    // and this is 0. If the child is no longer there, the first row is selected below, so the
    // buttons have someone to act on as long as the list is not empty.
    const int64_t garde = choisi();
    m_liste->clear();
    for (const EnfantCarnet &e : m_source.enfants()) {
        auto *item = new QListWidgetItem(icone(m_source, e.image), e.prenom, m_liste);
        item->setData(Qt::UserRole, QVariant::fromValue<qint64>(e.id));
        item->setData(Qt::UserRole + 1, e.image);
        if (e.id == garde)
            m_liste->setCurrentItem(item);
    }
    if (!m_liste->currentItem() && m_liste->count())
        m_liste->setCurrentRow(0);
}

// The selected child's id, or 0 when nothing is selected.
int64_t DialogueEnfants::choisi() const
{
    return m_liste->currentItem() ? m_liste->currentItem()->data(Qt::UserRole).toLongLong() : 0;
}

void DialogueEnfants::dis(const QString &texte)
{
    m_message->setText(texte);
}

// Checks, writes, then refreshes the list; returns false with the reason in the message label if
// the name is refused or the source fails. The name is stored without the spaces around it.
bool DialogueEnfants::ajoute(const QString &prenom, int image,
                             const std::optional<ReglagesAge> &age)
{
    if (const QString refus = refusPrenom(prenom); !refus.isEmpty()) {
        dis(refus);
        return false;
    }
    // Without settings for an age the source is called without them, rather than with made-up
    // ones.
    if (!(age ? m_source.ajouteEnfant(prenom.trimmed(), image, *age)
              : m_source.ajouteEnfant(prenom.trimmed(), image))) {
        dis(QStringLiteral("L'enfant n'a pas pu être ajouté : le journal ne peut pas être écrit."));
        return false;
    }
    // Set only after a successful write and not reset by a later failure, so the window refreshes
    // if at least one change went through.
    m_change = true;
    recharge();
    // Selects the new child by taking the last row, which relies on the source listing the newest
    // child last. It comes after recharge, which selects the former choice again.
    m_liste->setCurrentRow(m_liste->count() - 1);
    // A sentence that needs no gender: the notebook does not know the child's.
    dis(QStringLiteral("%1 est maintenant dans la liste des enfants.").arg(prenom.trimmed()));
    return true;
}

bool DialogueEnfants::renomme(int64_t id, const QString &prenom)
{
    if (const QString refus = refusPrenom(prenom); !refus.isEmpty()) {
        dis(refus);
        return false;
    }
    if (!m_source.renommeEnfant(id, prenom.trimmed())) {
        dis(QStringLiteral("Le prénom n'a pas pu être changé : le journal ne peut pas être écrit."));
        return false;
    }
    m_change = true;
    recharge();
    // An empty text wipes a refusal left by an earlier attempt.
    dis(QString());
    return true;
}

bool DialogueEnfants::changeImage(int64_t id, int image)
{
    if (!m_source.changeImage(id, image)) {
        dis(QStringLiteral("L'image n'a pas pu être changée : le journal ne peut pas être écrit."));
        return false;
    }
    m_change = true;
    recharge();
    dis(QString());
    return true;
}

// The count is tested before the answer, so with a single child the explanation appears even if
// the parent answered no. Otherwise a no returns false without a message or a change.
bool DialogueEnfants::retire(int64_t id, bool confirme)
{
    // The game always plays for someone: its saved game is theirs.
    if (m_source.enfants().size() <= 1) {
        dis(QStringLiteral("Le jeu garde toujours au moins un enfant : ajoutez-en un autre "
                           "avant de retirer celui-ci."));
        return false;
    }
    if (!confirme)
        return false;
    if (!m_source.retireEnfant(id)) {
        // Asked right after the failure: the source may have its own reason for refusing. An empty
        // reason is reported as a journal that cannot be written.
        const QString refus = m_source.refusRetrait();
        dis(refus.isEmpty() ? QStringLiteral("L'enfant n'a pas pu être retiré : le journal ne "
                                             "peut pas être écrit.")
                            : refus);
        return false;
    }
    m_change = true;
    recharge();
    dis(QString());
    return true;
}

// ---- The picture chooser

ChoixImage::ChoixImage(SourceCarnet &source, int choisie, QWidget *parent)
    : ChoixImage(source.mots(), [&source](int n) { return source.image(n); }, choisie, parent)
{
}

// Takes the words and a function for their pictures, so it can serve without a SourceCarnet. The
// function is called once for each word here and not kept, so what it refers to need only live
// until the constructor returns. If choisie matches no word, such as the 0 given for a new child,
// no item is selected at first.
ChoixImage::ChoixImage(const QList<MotCarnet> &mots, const std::function<QImage(int numMot)> &image,
                       int choisie, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("ChoixImage"));
    setWindowTitle(QStringLiteral("Choisir une image"));
    auto *racine = new QVBoxLayout(this);
    auto *recherche = new QLineEdit(this);
    recherche->setObjectName(QStringLiteral("Recherche"));
    recherche->setPlaceholderText(QStringLiteral("Chercher un mot : chat, ballon…"));
    recherche->setClearButtonEnabled(true);
    m_grille = new QListWidget(this);
    m_grille->setObjectName(QStringLiteral("Grille"));
    m_grille->setViewMode(QListView::IconMode);
    m_grille->setIconSize(QSize(64, 64));
    m_grille->setGridSize(QSize(104, 96));
    m_grille->setResizeMode(QListView::Adjust);
    // In icon mode the items could otherwise be dragged out of place.
    m_grille->setMovement(QListView::Static);
    m_grille->setUniformItemSizes(true);
    for (const MotCarnet &m : mots) {
        const QImage im = image(m.numMot);
        auto *item = new QListWidgetItem(im.isNull() ? QIcon() : QIcon(QPixmap::fromImage(im)),
                                         m.nom, m_grille);
        item->setData(Qt::UserRole, m.numMot);
        if (m.numMot == choisie)
            m_grille->setCurrentItem(item);
    }
    auto *boutons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    boutons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Choisir"));
    boutons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Annuler"));
    racine->addWidget(recherche);
    racine->addWidget(m_grille, 1);
    racine->addWidget(boutons);
    connect(recherche, &QLineEdit::textChanged, this, &ChoixImage::cherche);
    connect(m_grille, &QListWidget::itemActivated, this, &QDialog::accept);
    // A search can hide the selected item without deselecting it. If nothing matches, the button
    // then does nothing, rather than accept a picture that is out of sight.
    connect(boutons, &QDialogButtonBox::accepted, this, [this] {
        if (m_grille->currentItem() && !m_grille->currentItem()->isHidden())
            accept();
    });
    connect(boutons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    resize(640, 480);
}

// Keeps the selection while it is still visible; once the filter hides it, or if there was none,
// the item returned by filtreGrille is selected. When that is null the old selection stays,
// hidden, and the Choisir button refuses it.
void ChoixImage::cherche(const QString &texte)
{
    QListWidgetItem *premier = filtreGrille(m_grille, texte);
    if (premier && (!m_grille->currentItem() || m_grille->currentItem()->isHidden()))
        m_grille->setCurrentItem(premier);
}

// The number of the selected word, or 0 without a selection. It also answers after a cancel, so
// callers check that the dialog was accepted first.
int ChoixImage::image() const
{
    return m_grille->currentItem() ? m_grille->currentItem()->data(Qt::UserRole).toInt() : 0;
}
