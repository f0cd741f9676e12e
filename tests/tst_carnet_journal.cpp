#include "app/General.h"
#include "app/SourceJournal.h"
#include "settings/Outils.h"
#include "carnet/Carnet.h"
#include "dialogs/Accueil.h"
#include "game/FichierParametres.h"
#include "journal/Journal.h"
#include "Fixtures.h"
#include "FixturesJournal.h"

#include <QInputDialog>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QTableWidget>
#include <QTest>

using namespace journal;

namespace {

QDateTime a(int jour, int heure, int minute, int seconde = 0)
{
    return QDateTime(QDate(2026, 12, jour), QTime(heure, minute, seconde));
}

// One word played from start to end: its letters typed in order, each wrong key before the
// letter it stood for, then its ending.
void joue(Journal &j, IdEnfant enfant, int numMot, const QString &nom, int exercice,
          const QDateTime &debut, Issue issue, const QHash<int, QString> &fautes = {})
{
    const IdMot id = j.poseMot(motPose(enfant, numMot, nom, exercice, debut));
    const QDateTime fini = tapeMot(j, id, nom, debut, fautes);
    int erreurs = 0;
    for (int i = 0; i < nom.size(); ++i)
        erreurs += fautes.value(i).size();
    j.termine(id, {fini.addSecs(1), issue, 0, exercice >= 5 ? erreurs : 0, -1});
}

} // namespace

// The notebook on a real journal in a temporary folder: Léa's three days, counted by hand.
class TestCarnetJournal : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void figuresOfThePage();
    void exportHasARowForEachKey();
    void childAddedIsAskedTheirAge();
    void childrenThroughTheJournal();
    void ownWordShownAsTyped();
    void brokenJournalIsSaid();
    void parametersDialogOpensTheNotebook();

private:
    std::unique_ptr<DossierJeu> m_dossier;
    std::unique_ptr<Journal> m_journal;
    IdEnfant m_lea = 0;
};

void TestCarnetJournal::init()
{
    m_dossier = std::make_unique<DossierJeu>();
    m_journal = std::make_unique<Journal>();
    m_journal->ouvre();
    QVERIFY(m_journal->attendsOuverture());
    m_lea = m_journal->ajouteEnfant(QStringLiteral("Léa"), 100)->id;
    Journal &j = *m_journal;
    // 7 December: canard in the warm-up. 8: bol with a d for its o, then bol perfect.
    // 9: bol perfect twice, canard perfect.
    joue(j, m_lea, 100, QStringLiteral("canard"), 3, a(7, 10, 0), Issue::Complet);
    joue(j, m_lea, 50, QStringLiteral("bol"), 5, a(8, 10, 0), Issue::AvecErreurs, {{1, "d"}});
    joue(j, m_lea, 50, QStringLiteral("bol"), 5, a(8, 10, 1), Issue::Rosette);
    joue(j, m_lea, 50, QStringLiteral("bol"), 5, a(9, 17, 0), Issue::Rosette);
    joue(j, m_lea, 50, QStringLiteral("bol"), 5, a(9, 17, 1), Issue::Rosette);
    joue(j, m_lea, 100, QStringLiteral("canard"), 5, a(9, 17, 2), Issue::Rosette);
    j.attends();
}

void TestCarnetJournal::cleanup()
{
    m_journal.reset();
    m_dossier.reset();
}

void TestCarnetJournal::figuresOfThePage()
{
    SourceJournal source(*m_journal);
    const FicheCarnet f = source.fiche(m_lea, QDate(2026, 12, 3), QDate(2026, 12, 9));
    QCOMPARE(f.prenom, QStringLiteral("Léa"));
    QCOMPARE(f.jours.size(), 7);
    QList<int> finis;
    for (const JourCarnet &jour : f.jours)
        finis << jour.motsFinis;
    QCOMPARE(finis, (QList<int>{0, 0, 0, 0, 1, 2, 3}));
    QCOMPARE(f.joursJoues(), 3);
    QCOMPARE(f.motsFinis(), 6);
    // Under a minute each day, shown as one.
    QCOMPARE(f.minutes(), 3);
    QCOMPARE(f.motsEnTout, 6);
    QCOMPARE(f.motsParfaits, 4);
    QCOMPARE(f.exercice, 5);
    QCOMPARE(f.lettrage, 2);
    QCOMPARE(f.exerciceAtteint, 5);
    QCOMPARE(f.confusions, (QList<::Confusion>{{u'o', u'd', 1}}));
    QCOMPARE(f.difficiles.size(), 1);
    QCOMPARE(f.difficiles[0].nom, QStringLiteral("bol"));
    QCOMPARE(f.difficiles[0].fois, 1);
    QCOMPARE(f.difficiles[0].tapes, QStringList{QStringLiteral("d pour o")});
    // bol's last three plays were clean; canard has two.
    QCOMPARE(f.maitrises, QStringList{QStringLiteral("bol")});
    QCOMPARE(source.premierJour(m_lea), QDate(2026, 12, 7));

    TCarnet carnet(source, nullptr, [] { return QDate(2026, 12, 9); });
    carnet.choisisPeriode(TCarnet::Periode::SeptJours);
    QVERIFY(carnet.findChild<QLabel *>(QStringLiteral("Chiffres"))
                ->text()
                .startsWith(QStringLiteral("Jours joués : 3 sur 7. Mots finis : 6. Temps de jeu : 3 min.")));
    QCOMPARE(carnet.findChild<QListWidget *>(QStringLiteral("Difficiles"))->item(0)->text(),
             QStringLiteral("bol : d pour o (1 fois)"));
    carnet.choisisPeriode(TCarnet::Periode::Tout);
    QCOMPARE(carnet.fiche().debut, QDate(2026, 12, 7));
}

void TestCarnetJournal::exportHasARowForEachKey()
{
    SourceJournal source(*m_journal);
    QList<QStringList> lignes;
    QVERIFY(source.parcoursExport(m_lea, [&lignes](const QStringList &l) {
        lignes << l;
        return true;
    }));
    // 6 + 4 + 3 + 3 + 3 + 6 keys.
    QCOMPARE(lignes.size(), 25);
    const int colonnes = int(source.enteteExport().size());
    for (const QStringList &l : lignes)
        QCOMPARE(l.size(), colonnes);
    const QStringList faute = lignes[7];
    QCOMPARE(faute[2], QStringLiteral("bol"));
    QCOMPARE(faute.mid(10, 3), (QStringList{"d", "o", "non"}));
    QCOMPARE(faute[15], QStringLiteral("avec erreurs"));
    // A row that cannot be written (a full disk) stops the reading there, and says so.
    int lues = 0;
    QVERIFY(!source.parcoursExport(m_lea, [&lues](const QStringList &) { return ++lues < 8; }));
    QCOMPARE(lues, 8);
}

// Children added, renamed, given another picture and removed through the notebook land in
// the journal; a name with accents and a hyphen is kept as typed.
// A child added in the notebook is asked their age as the first start's welcome asks it: their
// first game has the settings of that age.
void TestCarnetJournal::childAddedIsAskedTheirAge()
{
    SourceJournal source(*m_journal);
    DialogueEnfants d(source);
    d.show();
    QStringList vus;
    QTimer main;
    connect(&main, &QTimer::timeout, [&] {
        QWidget *w = QApplication::activeModalWidget();
        if (auto *q = qobject_cast<QInputDialog *>(w)) {
            vus << QStringLiteral("prénom");
            q->setTextValue(QStringLiteral("Tom"));
            q->accept();
        } else if (auto *c = qobject_cast<ChoixImage *>(w)) {
            vus << QStringLiteral("image");
            c->accept();
        } else if (auto *a = qobject_cast<DialogueAge *>(w)) {
            vus << QStringLiteral("âge");
            a->boutonsAges.value(2)->click();
        }
    });
    main.start(10);
    QTest::mouseClick(d.findChild<QPushButton *>(QStringLiteral("AjouterEnfant")), Qt::LeftButton);
    main.stop();
    QCOMPARE(vus, (QStringList{QStringLiteral("prénom"), QStringLiteral("image"),
                              QStringLiteral("âge")}));
    const QList<Enfant> enfants = m_journal->enfants();
    QCOMPARE(enfants.size(), 2);
    QCOMPARE(enfants[1].prenom, QStringLiteral("Tom"));
    const std::optional<QByteArray> partie = m_journal->partie(enfants[1].id);
    QVERIFY(partie);
    EtatJeu e;
    e.Init();
    litParametres(*partie, e);
    const ReglagesAge &cinqAns = reglagesParAge()[2];
    QCOMPARE(e.TypeExercice, cinqAns.exercice);
    QCOMPARE(e.Caracteres, cinqAns.lettrage);
    QCOMPARE(e.TailleMini, cinqAns.tailleMini);
    QCOMPARE(e.TailleMaxi, cinqAns.tailleMaxi);
    QCOMPARE(e.Accents, cinqAns.accents);
}

void TestCarnetJournal::childrenThroughTheJournal()
{
    SourceJournal source(*m_journal);
    DialogueEnfants d(source);
    QVERIFY(d.ajoute(QStringLiteral("Jean-Édouard"), 208));
    // Said without a gender the notebook cannot know.
    QCOMPARE(d.message()->text(),
             QStringLiteral("Jean-Édouard est maintenant dans la liste des enfants."));
    QVERIFY(!d.ajoute(QStringLiteral(""), 208));
    const QList<Enfant> enfants = m_journal->enfants();
    QCOMPARE(enfants.size(), 2);
    QCOMPARE(enfants[1].prenom, QStringLiteral("Jean-Édouard"));
    QCOMPARE(enfants[1].image, 208);
    QVERIFY(d.renomme(enfants[1].id, QStringLiteral("Édouard")));
    QVERIFY(d.changeImage(enfants[1].id, 12));
    QCOMPARE(m_journal->enfants()[1].prenom, QStringLiteral("Édouard"));
    QCOMPARE(m_journal->enfants()[1].image, 12);
    QVERIFY(d.retire(enfants[1].id, true));
    QCOMPARE(m_journal->enfants().size(), 1);
    // Léa's words stay hers.
    QCOMPARE(source.fiche(m_lea, QDate(2026, 12, 7), QDate(2026, 12, 9)).motsEnTout, 6);
}

// An own word typed "Léa" keeps its capital wherever an adult reads it, though the game plays
// it, and the journal's turns name it, in its small letters.
void TestCarnetJournal::ownWordShownAsTyped()
{
    SourceJournal source(*m_journal);
    QImage image(64, 64, QImage::Format_RGB32);
    image.fill(Qt::red);
    const std::optional<int> num = source.ajouteMotPropre({0, QStringLiteral("Léa"), image, {}});
    QVERIFY(num);
    joue(*m_journal, m_lea, *num, QStringLiteral("léa"), 5, a(9, 18, 0), Issue::AvecErreurs,
         {{0, "k"}});
    joue(*m_journal, m_lea, *num, QStringLiteral("léa"), 5, a(9, 18, 1), Issue::AvecErreurs,
         {{1, "e"}});
    m_journal->attends();
    QCOMPARE(source.motsPropres().value(0).mot, QStringLiteral("Léa"));
    const FicheCarnet f = source.fiche(m_lea, QDate(2026, 12, 9), QDate(2026, 12, 9));
    QStringList noms;
    for (const ::MotDifficile &m : f.difficiles)
        noms << m.nom;
    QVERIFY2(noms.contains(QStringLiteral("Léa")), qPrintable(noms.join(u',')));
    int lignesLea = 0;
    QVERIFY(source.parcoursExport(m_lea, [&](const QStringList &l) {
        lignesLea += l.value(2) == QStringLiteral("Léa");
        return l.value(2) != QStringLiteral("léa");
    }));
    // Three letters and a wrong key, twice.
    QCOMPARE(lignesLea, 8);
}

// A file that is not a journal: the notebook says what happened and where it was set aside.
void TestCarnetJournal::brokenJournalIsSaid()
{
    m_journal.reset();
    QFile::remove(Journal::kNomFichier);
    ecritBrut(Journal::kNomFichier, QByteArray(4096, 'x'));
    Journal j;
    j.ouvre();
    j.attendsOuverture();
    SourceJournal source(j);
    const QString souci = source.souci();
    QVERIFY2(!souci.isEmpty(), "nothing said");
    QVERIFY2(souci.contains(QStringLiteral("vistalou")), qPrintable(souci));
    TCarnet carnet(source, nullptr, [] { return QDate(2026, 12, 9); });
    auto *label = carnet.findChild<QLabel *>(QStringLiteral("Souci"));
    QCOMPARE(label->text(), souci);
    QVERIFY(!label->isHidden());
}

// "Carnet des parents" in the parameters dialog closes it as Cancel does, then the window
// opens the notebook; a window that has no notebook to open offers no button.
void TestCarnetJournal::parametersDialogOpensTheNotebook()
{
    m_dossier->ajouteImage(QStringLiteral("CANARD"));
    TCadreGeneral w;
    int ouvertures = 0;
    bool bouton = false;
    auto cliqueCarnet = [&bouton] {
        auto *d = qobject_cast<TOKBottomDlgParam *>(QApplication::activeModalWidget());
        if (!d)
            return false;
        bouton = d->BoutonCarnet && d->BoutonCarnet->isVisible();
        if (bouton && qEnvironmentVariableIsSet("VISTALOU_GARDE_RAPPORT"))
            d->grab().save(QStringLiteral(VISTALOU_TEST_SORTIE "/parametres-carnet.png"));
        if (bouton)
            QTest::mouseClick(d->BoutonCarnet, Qt::LeftButton);
        else
            d->AnnuleParam();
        return true;
    };
    QTimer minuterie;
    QObject::connect(&minuterie, &QTimer::timeout, [&] {
        if (cliqueCarnet())
            minuterie.stop();
    });
    minuterie.start(10);
    w.param();
    QVERIFY(!bouton);
    QCOMPARE(ouvertures, 0);

    w.ouvreCarnet = [&ouvertures, &w] {
        QVERIFY(!QApplication::activeModalWidget());
        // The dialog's choices were kept, as OK keeps them, before the notebook opens.
        QVERIFY(w.etat().ParamValides);
        ++ouvertures;
    };
    minuterie.start(10);
    w.param();
    QVERIFY(bouton);
    QCOMPARE(ouvertures, 1);
}

QTEST_MAIN(TestCarnetJournal)
#include "tst_carnet_journal.moc"
