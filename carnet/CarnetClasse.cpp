/*
 * Shows a whole class in one window: a sortable table of pupils, the words often missed, the
 * letters confused, some advice, and the buttons that act on a pupil or on the class. The
 * constructor builds the widgets first and then calls recharge, which passes a call on the source
 * to m_appels and gives the answer to montre. Changing the period or the class goes through that
 * same path, so montre is where a new view reaches the widgets. Pupils are followed by id and not
 * by row, because the table is sorted through a proxy and refilled at each load. While a call is
 * running, occupeChange disables the buttons held in m_actions along with the period and class
 * boxes.
 */
#include "carnet/CarnetClasse.h"

#include "carnet/AppelsServeur.h"
#include "carnet/Carnet.h"
#include "carnet/ModeleClasse.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// The text wraps and can be selected, so that the adult can copy a message or a piece of advice.
// The object name lets the label be found by name.
QLabel *texteLong(QWidget *parent, const char *nom)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(nom));
    l->setWordWrap(true);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    return l;
}

// A click is useful only because montreListes stores the ids of the pupils concerned in each item,
// where choisisConcernes reads them back.
QListWidget *listeCliquable(QWidget *parent, const char *nom)
{
    auto *l = new QListWidget(parent);
    l->setObjectName(QString::fromLatin1(nom));
    l->setToolTip(QStringLiteral("Un clic choisit les élèves concernés dans le tableau"));
    l->setMinimumHeight(110);
    return l;
}

} // namespace

// The order matters: recharge comes last because its answer is written by montre into the widgets
// built above it, and occupeChange is connected before it so that the first load already shows as
// busy.
TCarnetClasse::TCarnetClasse(SourceClasse &source, QWidget *parent)
    : QWidget(parent, Qt::Window), m_source(source), m_appels(new AppelsServeur(this))
{
    setObjectName(QStringLiteral("CarnetClasse"));
    setWindowTitle(QStringLiteral("Carnet de la classe — Vistalou ?"));
    auto *racine = new QVBoxLayout(this);
    racine->addLayout(construitHaut());
    m_message = texteLong(this, "Message");
    m_message->hide();
    racine->addWidget(m_message);
    racine->addWidget(construitPage(), 1);
    racine->addLayout(construitBoutonsEleves());
    racine->addLayout(construitBoutonsClasse());
    connect(m_appels, &AppelsServeur::occupeChange, this, &TCarnetClasse::occupeChange);
    // Questions and notices go through these two function members, so another answer can be put in
    // place of the message boxes. Only Yes confirms: closing the box counts as a refusal.
    confirme = [this](const QString &question) {
        return QMessageBox::question(this, windowTitle(), question) == QMessageBox::Yes;
    };
    informe = [this](const QString &titre, const QString &texte) {
        QMessageBox::information(this, titre, texte);
    };
    resize(1000, 680);
    recharge();
}

// Members and Qt children are destroyed after this body has run, so only an explicit delete here
// puts the page ahead of them. With no page open, the delete does nothing.
TCarnetClasse::~TCarnetClasse()
{
    // The page's source lives on its copy: the page goes first.
    delete m_page;
}

QLayout *TCarnetClasse::construitHaut()
{
    auto *haut = new QHBoxLayout;
    m_nomClasse = new QLabel(this);
    m_nomClasse->setObjectName(QStringLiteral("NomClasse"));
    QFont gras = m_nomClasse->font();
    gras.setBold(true);
    m_nomClasse->setFont(gras);
    m_periode = new QComboBox(this);
    m_periode->setObjectName(QStringLiteral("ChoixPeriode"));
    // The order of these texts is a rule: periode and choisisPeriode convert directly between the
    // index and PeriodeClasse, so index 1, the last 30 days, is PeriodeClasse(1). A text inserted
    // or moved here needs the same change in the enum.
    m_periode->addItems({QStringLiteral("Cette semaine"), QStringLiteral("30 derniers jours"),
                         QStringLiteral("Année scolaire")});
    m_classes = new QComboBox(this);
    m_classes->setObjectName(QStringLiteral("ChoixClasse"));
    m_classes->hide();
    // The activated signal comes from the user's choice and not from a change made by code, so
    // refilling the box in montre doesn't ask for the class again.
    connect(m_classes, &QComboBox::activated, this,
            [this](int i) { choisisClasse(m_classes->itemData(i).toInt()); });
    auto *label = new QLabel(QStringLiteral("&Période :"), this);
    label->setBuddy(m_periode);
    m_occupe = new QProgressBar(this);
    m_occupe->setObjectName(QStringLiteral("Occupe"));
    // A range from 0 to 0 makes the bar show activity without a percentage, as the length of a
    // call isn't known.
    m_occupe->setRange(0, 0);
    m_occupe->setFormat(QStringLiteral("Le serveur de l'école répond…"));
    m_occupe->setMaximumWidth(220);
    m_occupe->hide();
    haut->addWidget(m_nomClasse);
    haut->addWidget(m_classes);
    haut->addStretch(1);
    haut->addWidget(m_occupe);
    haut->addWidget(label);
    haut->addWidget(m_periode);
    // Connected after addItems, because filling the empty box moves its index from -1 to 0 and
    // would start a load before construitPage has made the table.
    connect(m_periode, &QComboBox::currentIndexChanged, this, &TCarnetClasse::recharge);
    return haut;
}

QWidget *TCarnetClasse::construitPage()
{
    auto *page = new QWidget(this);
    auto *colonnes = new QHBoxLayout(page);
    colonnes->setContentsMargins(0, 0, 0, 0);
    auto *gauche = new QVBoxLayout;
    m_modele = new ModeleClasse(this);
    m_modele->image = [this](int n) { return m_source.image(n); };
    m_tri = new QSortFilterProxyModel(this);
    m_tri->setSourceModel(m_modele);
    // Rows are ordered by what the model returns for UserRole, not by the text displayed, so a
    // sortable column must give a comparable value under that role.
    m_tri->setSortRole(Qt::UserRole);
    m_table = new QTableView(page);
    m_table->setObjectName(QStringLiteral("TableEleves"));
    m_table->setModel(m_tri);
    m_table->setSortingEnabled(true);
    // Enabling the sort orders the table at once by the header's current column, so the first
    // names are asked for afterwards.
    m_table->sortByColumn(ModeleClasse::Prenom, Qt::AscendingOrder);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->verticalHeader()->hide();
    m_table->setIconSize(QSize(32, 32));
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_table->setToolTip(QStringLiteral("Un double-clic ouvre le carnet de l'élève"));
    // A double-click or Return.
    connect(m_table, &QTableView::activated, this, [this](const QModelIndex &i) {
        // The index belongs to the proxy, so its row is a place in the sorted table and not in the
        // list of pupils. The id read through it is right whatever the sort.
        ouvreEleve(i.data(ModeleClasse::kRoleId).toLongLong());
    });
    m_pasJoue = texteLong(page, "PasJoue");
    gauche->addWidget(m_table, 1);
    gauche->addWidget(m_pasJoue);
    colonnes->addLayout(gauche, 3);

    auto *droite = new QVBoxLayout;
    // Place is the stretch of the box in the column: with 3, 3 and 1, the two lists each get about
    // three sevenths of the spare height and the advice one seventh.
    const auto boite = [&](const QString &titre, QWidget *dedans, int place) {
        auto *b = new QGroupBox(titre, page);
        (new QVBoxLayout(b))->addWidget(dedans);
        droite->addWidget(b, place);
    };
    m_mots = listeCliquable(page, "MotsManques");
    m_lettres = listeCliquable(page, "LettresConfondues");
    m_conseil = texteLong(page, "Conseil");
    m_conseil->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    boite(QStringLiteral("Les mots souvent manqués"), m_mots, 3);
    boite(QStringLiteral("Les lettres confondues"), m_lettres, 3);
    boite(QStringLiteral("Conseil"), m_conseil, 1);
    colonnes->addLayout(droite, 2);
    connect(m_mots, &QListWidget::itemClicked, this, &TCarnetClasse::choisisConcernes);
    connect(m_lettres, &QListWidget::itemClicked, this, &TCarnetClasse::choisisConcernes);
    return page;
}

// Each button made here joins m_actions, so that none can start a second action while a call is
// running. A new button that acts on the source should join it too.
QLayout *TCarnetClasse::construitBoutonsEleves()
{
    auto *bas = new QHBoxLayout;
    const auto bouton = [&](const QString &texte, const char *nom, void (TCarnetClasse::*action)()) {
        auto *b = new QPushButton(texte, this);
        b->setObjectName(QString::fromLatin1(nom));
        connect(b, &QPushButton::clicked, this, action);
        bas->addWidget(b);
        m_actions << b;
        return b;
    };
    bouton(QStringLiteral("&Ajouter un élève…"), "AjouterEleve", &TCarnetClasse::demandeAjout);
    bouton(QStringLiteral("&Renommer…"), "Renommer", &TCarnetClasse::demandeRenommage);
    bouton(QStringLiteral("Changer l'ima&ge…"), "ChangerImage", &TCarnetClasse::demandeImage);
    bouton(QStringLiteral("Changer de &classe…"), "Deplacer", &TCarnetClasse::demandeDeplacement);
    bouton(QStringLiteral("Re&tirer l'élève…"), "RetirerEleve", &TCarnetClasse::demandeRetrait);
    bouton(QStringLiteral("&Données de l'élève…"), "DonneesEleve", &TCarnetClasse::demandeDonnees);
    bas->addStretch(1);
    auto *importer = new QPushButton(QStringLiteral("I&mporter des élèves…"), this);
    importer->setObjectName(QStringLiteral("Importer"));
    importer->setToolTip(QStringLiteral("Un fichier CSV : une ligne par élève, « prénom;image »"));
    // The lambda drops the checked state that clicked sends and calls importe without an argument.
    connect(importer, &QPushButton::clicked, this, [this] { importe(); });
    bas->addWidget(importer);
    m_actions << importer;
    return bas;
}

QLayout *TCarnetClasse::construitBoutonsClasse()
{
    auto *bas = new QHBoxLayout;
    auto *exporter = new QPushButton(QStringLiteral("E&xporter…"), this);
    exporter->setObjectName(QStringLiteral("Exporter"));
    exporter->setToolTip(QStringLiteral("Les mots joués par la classe sur la période, en CSV"));
    m_parTouche = new QCheckBox(QStringLiteral("Une ligne par to&uche"), this);
    m_parTouche->setObjectName(QStringLiteral("UneLigneParTouche"));
    auto *imprimer = new QPushButton(QStringLiteral("&Imprimer…"), this);
    imprimer->setObjectName(QStringLiteral("Imprimer"));
    imprimer->setToolTip(QStringLiteral("Une page pour la classe, puis une page par élève, en PDF"));
    auto *motsClasse = new QPushButton(QStringLiteral("Les mots de la c&lasse…"), this);
    motsClasse->setObjectName(QStringLiteral("MotsClasse"));
    motsClasse->setToolTip(QStringLiteral("Les mots que le jeu tire pour toute la classe : tous, "
                                          "des thèmes, ses mots à soi ou des mots choisis"));
    auto *motsEleve = new QPushButton(QStringLiteral("Les mots de l'élè&ve…"), this);
    motsEleve->setObjectName(QStringLiteral("MotsEleve"));
    auto *propres = new QPushButton(QStringLiteral("Les mots à s&oi…"), this);
    propres->setObjectName(QStringLiteral("MotsPropres"));
    propres->setToolTip(QStringLiteral("Les mots de la classe avec leurs images : le nom de "
                                       "l'école, de la maîtresse…"));
    // Read once, when the window is built: a source that gives no words object hides the three
    // word buttons for the life of the window.
    const bool mots = m_source.motsDeLaClasse() != nullptr;
    for (QPushButton *b : {motsClasse, motsEleve, propres}) {
        b->setVisible(mots);
        bas->addWidget(b);
        m_actions << b;
    }
    // The id 0 stands for the whole class.
    connect(motsClasse, &QPushButton::clicked, this, [this] { gereListe(0); });
    // Without this test, having no pupil selected would give 0, and gereListe would open the list
    // of the whole class instead of doing nothing.
    connect(motsEleve, &QPushButton::clicked, this, [this] {
        if (const int64_t e = eleveCourant())
            gereListe(e);
    });
    connect(propres, &QPushButton::clicked, this, &TCarnetClasse::gereMotsPropres);
    auto *fin = new QPushButton(QStringLiteral("Fin de l'a&nnée…"), this);
    fin->setObjectName(QStringLiteral("FinAnnee"));
    auto *fermer = new QPushButton(QStringLiteral("&Fermer"), this);
    fermer->setObjectName(QStringLiteral("Fermer"));
    bas->addWidget(exporter);
    bas->addWidget(m_parTouche);
    bas->addWidget(imprimer);
    bas->addStretch(1);
    bas->addWidget(fin);
    bas->addWidget(fermer);
    connect(exporter, &QPushButton::clicked, this, [this] { exporte(); });
    connect(imprimer, &QPushButton::clicked, this, [this] { imprime(); });
    connect(fin, &QPushButton::clicked, this, &TCarnetClasse::finAnnee);
    connect(fermer, &QPushButton::clicked, this, &QWidget::close);
    // The close button is left out, so the window can still be closed during a call.
    m_actions << exporter << imprimer << fin;
    return bas;
}

// The view is loaded again even after a refusal: montre then sets the box back to the class the
// source reports as current. The refusal stays readable, since montre touches the message only
// when the view brings an error of its own.
void TCarnetClasse::choisisClasse(int classe)
{
    SourceClasse *s = &m_source;
    m_appels->lance<ReponseClasse>([s, classe] { return s->choisisClasse(classe); },
                                   [this](const ReponseClasse &r) {
        if (!r.fait)
            dis(r.message, true);
        else
            dis(QString());
        recharge();
    });
}

// The load comes from the box's change signal, so choosing the period already shown loads nothing.
void TCarnetClasse::choisisPeriode(PeriodeClasse periode)
{
    m_periode->setCurrentIndex(int(periode));
}

// A box with no current item has index -1, which is brought to 0, the first period.
PeriodeClasse TCarnetClasse::periode() const
{
    return PeriodeClasse(std::max(0, m_periode->currentIndex()));
}

bool TCarnetClasse::occupe() const
{
    return m_appels->occupe();
}

// The period and class boxes are named here because they aren't in m_actions. Leaving them enabled
// would let a second load start during the first.
void TCarnetClasse::occupeChange(bool occupe)
{
    m_occupe->setVisible(occupe);
    m_occupe->setTextVisible(occupe);
    for (QWidget *w : m_actions)
        w->setEnabled(!occupe);
    m_periode->setEnabled(!occupe);
    m_classes->setEnabled(!occupe);
    if (occupe)
        setCursor(Qt::BusyCursor);
    else
        unsetCursor();
}

// The period is read before the call is launched, and the call receives only that copy and the
// source's pointer, so it doesn't touch the widgets.
void TCarnetClasse::recharge()
{
    SourceClasse *source = &m_source;
    const PeriodeClasse p = periode();
    m_appels->lance<VueClasse>([source, p] { return source->vue(p); },
                               [this](const VueClasse &v) { montre(v); });
}

// The selection is read before the model is refilled and restored at the end by id, so it survives
// a reload or a change of order. A pupil who is no longer in the view simply drops out of it.
void TCarnetClasse::montre(const VueClasse &vue)
{
    const QList<int64_t> choisis = elevesChoisis();
    m_vue = vue;
    // An error doesn't stop the display: the rest of the view still replaces what was shown. A
    // view without an error leaves the present message alone, so the result of an action stays
    // visible after its reload.
    if (!vue.erreur.isEmpty())
        dis(vue.erreur, true);
    m_nomClasse->setText(vue.classe.isEmpty() ? QString() : QStringLiteral("Classe :"));
    {
        // A teacher of one class reads its name; of several, chooses among them.
        const QSignalBlocker bloque(m_classes);
        m_classes->clear();
        for (const auto &[id, nom] : vue.classes)
            m_classes->addItem(nom, id);
        // When the current class isn't among those listed, findData gives -1 and the box shows no
        // choice.
        m_classes->setCurrentIndex(m_classes->findData(vue.classeId));
        m_classes->setVisible(vue.classes.size() > 1);
        // With the single class CP the label reads "Classe : CP" and the box is hidden. With
        // several it stays "Classe :" beside the box, and with no class name it is empty.
        if (vue.classes.size() <= 1 && !vue.classe.isEmpty())
            m_nomClasse->setText(QStringLiteral("Classe : %1").arg(vue.classe));
    }
    m_modele->setEleves(vue.eleves);
    m_pasJoue->setText(textePasJoue(vue));
    montreListes(vue);
    m_conseil->setText(vue.conseil);
    choisisEleves(choisis);
}

// Each item adds itself to the list passed to its constructor. The pupils' ids travel with it
// under UserRole, and a word whose image is null keeps its text without an icon.
void TCarnetClasse::montreListes(const VueClasse &vue)
{
    m_mots->clear();
    for (const MotClasse &m : vue.mots) {
        auto *item = new QListWidgetItem(ligneMotClasse(m), m_mots);
        const QImage im = m_source.image(m.numMot);
        if (!im.isNull())
            item->setIcon(QIcon(QPixmap::fromImage(im)));
        item->setData(Qt::UserRole, QVariant::fromValue(m.eleves));
    }
    m_lettres->clear();
    for (const ConfusionClasse &c : vue.confusions) {
        auto *item = new QListWidgetItem(ligneConfusionClasse(c), m_lettres);
        item->setData(Qt::UserRole, QVariant::fromValue(c.eleves));
    }
}

void TCarnetClasse::choisisConcernes(QListWidgetItem *item)
{
    if (item)
        choisisEleves(item->data(Qt::UserRole).value<QList<int64_t>>());
}

// Only rows selected across all their columns count, and each is given by its first column, which
// must therefore answer kRoleId. The ids don't necessarily come in the table's order.
QList<int64_t> TCarnetClasse::elevesChoisis() const
{
    QList<int64_t> ids;
    for (const QModelIndex &i : m_table->selectionModel()->selectedRows())
        ids << i.data(ModeleClasse::kRoleId).toLongLong();
    return ids;
}

// Replaces the selection: unknown ids are ignored and an empty list clears it. If the table shows
// ids 7, 3, 9 and the list is 9, 3, rows 1 and 2 are selected and the first is row 1, so
// eleveCourant then gives 3.
void TCarnetClasse::choisisEleves(const QList<int64_t> &eleves)
{
    QItemSelection selection;
    QModelIndex premier;
    for (int r = 0; r < m_tri->rowCount(); ++r) {
        const QModelIndex i = m_tri->index(r, 0);
        if (!eleves.contains(i.data(ModeleClasse::kRoleId).toLongLong()))
            continue;
        // The range covers every column, since selectedRows would leave out a row selected only in
        // part.
        selection.select(i, m_tri->index(r, ModeleClasse::NbColonnes - 1));
        if (!premier.isValid())
            premier = i;
    }
    m_table->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    if (premier.isValid()) {
        // NoUpdate moves the current row without changing the selection just made, which may hold
        // several pupils.
        m_table->selectionModel()->setCurrentIndex(premier, QItemSelectionModel::NoUpdate);
        m_table->scrollTo(premier);
    }
}

// The current row can stay on a pupil just deselected, so it counts only if its row is still
// selected. Otherwise the first selected pupil is taken, and 0 means none: callers must test for
// it.
int64_t TCarnetClasse::eleveCourant() const
{
    const QModelIndex i = m_table->selectionModel()->currentIndex();
    if (i.isValid() && m_table->selectionModel()->isRowSelected(i.row(), i.parent()))
        return i.data(ModeleClasse::kRoleId).toLongLong();
    const QList<int64_t> choisis = elevesChoisis();
    return choisis.isEmpty() ? 0 : choisis.front();
}

// Searches the last view received, so a pupil absent from it gives an empty string.
QString TCarnetClasse::prenom(int64_t eleve) const
{
    for (const EleveClasse &e : m_vue.eleves)
        if (e.id == eleve)
            return e.prenom;
    return QString();
}

// An empty text hides the label and frees its space. The style is set each time, so a plain
// message after an error loses the red.
void TCarnetClasse::dis(const QString &texte, bool erreur)
{
    m_message->setStyleSheet(erreur ? QStringLiteral("color: #9a1c1c;") : QString());
    m_message->setText(texte);
    m_message->setVisible(!texte.isEmpty());
}

// The pupil's page is closed first, so it doesn't stay open without the class window. The signal
// ferme goes out last, once both have been dealt with.
void TCarnetClasse::closeEvent(QCloseEvent *e)
{
    if (m_page)
        m_page->close();
    QWidget::closeEvent(e);
    emit ferme();
}

// Going through close gives Escape the same path as the close button, closeEvent and its signal
// included. Escape with a modifier is left to the base class.
void TCarnetClasse::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(e);
}
