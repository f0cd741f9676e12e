// The class's notebook on a real PostgreSQL server: the teacher's login, the class page filled
// with the server's figures, sorting, the pupils of a confused pair, a pupil's page, the
// removal's confirmation and the import's report.

#include "FixturesEcole.h"

#include "app/Carnets.h"
#include "app/SourceEcole.h"
#include "carnet/CarnetClasse.h"
#include "carnet/ConnexionMaitre.h"
#include "carnet/ListeEnfant.h"
#include "carnet/ModeleClasse.h"
#include "carnet/MotsPropres.h"
#include "carnet/SourceDistante.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QTest>
#include <QTimer>

namespace {

// The same text serves as a bare role name and as a quoted string in initTestCase. PostgreSQL
// folds an unquoted name to lower case but keeps a string as written, so a capital letter here
// would leave the table vistalou.maitres with a name that no role has.
constexpr const char *kMaitre = "maitre_cp_a";
constexpr const char *kPasse = "mot-de-passe-du-maitre";
// A Wednesday: the week began on Monday 16.
const QDate kAujourdhui(2026, 11, 18);

// The code cp_a has to be one of the classes that initTestCase gives the teacher, and it is the
// one its three pupils are added to. The service comes from the fixture, so the program under test
// and m_ecole reach the same server.
ConfigEcole configuration()
{
    ConfigEcole c;
    c.service = QString::fromLatin1(Ecole::kService);
    c.classe = QStringLiteral("cp_a");
    c.poste = QStringLiteral("bureau");
    return c;
}

} // namespace

// QTest runs the slots in the order they are declared, and they share one database that
// initTestCase fills. The counts near the end (3 pupils, 5 words) hold because the earlier tests
// put back what they change: Max is removed, Inès deleted, Tom moved back to cp_a. motsDeLaClasse
// leaves lists and a word behind, and it comes last. A new test placed before fichiers must leave
// the same pupils and words.
class TestCarnetClasse : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<Ecole> m_ecole;
    // The ids come from the server when the pupils are added. They stay 0 until then, which is
    // what initTestCase takes for a failure.
    int64_t m_lea = 0, m_tom = 0, m_zoe = 0;
    // Counts the words played so far in the whole run, so that joue can give each one its own
    // start.
    int m_mots = 0;

    // A word played on the server as a computer sends it: seconds long, ended with the last
    // letter shown or not, each wrong key (typed, expected) kept.
    void joue(int64_t eleve, QDate jour, int numMot, const QString &nom, int secondes, bool fini,
              int exercice, const QList<std::pair<char, char>> &fausses = {})
    {
        // Each word starts one second after the one inserted before it, counted from ten o'clock
        // of its day: the first word of the run starts at 10:00:01, the second at 10:00:02. Two
        // words of one pupil on one day therefore never share a start, even when their durations
        // overlap.
        const int64_t debut = QDateTime(jour, QTime(10, 0)).toMSecsSinceEpoch() + 1000 * ++m_mots;
        const int64_t fin = debut + 1000 * secondes;
        QString touches;
        // Each wrong key becomes one SELECT, numbered from 1 and placed 100 ms after the one
        // before. The letters are stored as character codes: {'d', 'b'} gives 100 typed where 98
        // was expected.
        for (qsizetype i = 0; i < fausses.size(); ++i)
            touches += QStringLiteral(" UNION ALL SELECT id, %1, %2, %3, %4, 0 FROM m")
                           .arg(i + 1).arg(debut + 100 * (i + 1))
                           .arg(int(fausses[i].first)).arg(int(fausses[i].second));
        // The server makes the word's id, and the WITH clause hands it on as m, so the word and
        // its keys go in with a single statement and the id never has to come back to the test.
        // The number of wrong keys fills both erreurs and fausses. An unfinished word has NULL in
        // complet but still has an end, so its seconds count.
        const QString mot = QStringLiteral(
            "WITH m AS (INSERT INTO vistalou.mots (id, eleve, poste, change, debut, jour, dernier,"
            " fin, num_mot, nom, image, exercice, lettrage, taille_mini, taille_maxi, accents,"
            " traits, repris, aides, erreurs, fausses, complet, issue, serie) VALUES"
            " (gen_random_uuid(), %1, 'p1', 1, %2, %3, %4, %4, %5, '%6', 'IMG', %7, 1, 3, 8, 0, 0,"
            " 0, 0, %8, %8, %9, 4, NULL) RETURNING id)")
                                .arg(eleve).arg(debut).arg(jour.toString(QStringLiteral("yyyyMMdd")))
                                .arg(fin).arg(numMot).arg(nom).arg(exercice).arg(fausses.size())
                                .arg(fini ? QString::number(fin) : QStringLiteral("NULL"));
        // A WITH clause needs a statement after it, hence the plain count when there is no wrong
        // key. Otherwise mid(11) cuts the first " UNION ALL ", which is 11 characters long with
        // its spaces, and the SELECTs that remain are inserted together.
        m_ecole->sql(touches.isEmpty()
                         ? mot + QStringLiteral(" SELECT count(*) FROM m")
                         : mot + QStringLiteral(" INSERT INTO vistalou.touches SELECT * FROM (")
                               + touches.mid(11) + QStringLiteral(") t"));
    }

    // The source is given the address of the limiter, so a test declares limite before the source;
    // locals are destroyed in reverse order and the limiter goes last. The fixed date keeps the
    // words of November 2026 in the current week whatever day the test runs.
    std::unique_ptr<SourceEcole> source(classe::Connexions &limite)
    {
        return std::make_unique<SourceEcole>(configuration(), [] { return kAujourdhui; }, &limite);
    }

    // The notebook logged in, the class page read.
    std::unique_ptr<TCarnetClasse> carnet(SourceEcole &s)
    {
        // The login comes first because the window starts reading the class by itself: nothing
        // here asks for the page, the helper just waits for it. QVERIFY returns without a value
        // and cannot be used in a function that returns a pointer, so a failure is written as a
        // warning and the caller's own checks then fail.
        const ReponseClasse r = s.connecte(QString::fromLatin1(kMaitre), QString::fromLatin1(kPasse));
        if (!r.fait)
            qWarning("%s", qPrintable(r.message));
        auto c = std::make_unique<TCarnetClasse>(s);
        c->show();
        if (!QTest::qWaitFor([&c] { return !c->occupe(); }, 20000))
            qWarning("The class page did not come.");
        return c;
    }

    // Reads through the view's own model, so the row is the one on the screen after sorting and
    // not the order in which the server sent the pupils.
    QString cellule(const TCarnetClasse &c, int ligne, int colonne)
    {
        return c.table()->model()->index(ligne, colonne).data().toString();
    }

    // Gives -1 when the pupil is not shown, which the tests of moving and importing use as their
    // sign of absence. A row found here is good until the table is sorted or read again.
    int ligneDe(const TCarnetClasse &c, const QString &prenom)
    {
        for (int r = 0; r < c.table()->model()->rowCount(); ++r)
            if (cellule(c, r, ModeleClasse::Prenom) == prenom)
                return r;
        return -1;
    }

private slots:
    void initTestCase()
    {
        m_ecole = std::make_unique<Ecole>();
        QVERIFY2(m_ecole->erreur().isEmpty(), qPrintable(m_ecole->erreur()));
        // One row goes into vistalou.maitres for each class found, so both codes must already
        // exist on the fixture's server: a missing ce1 would raise no error here, but autreClasse
        // would then find one class instead of two.
        m_ecole->sql(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD '%2' IN ROLE vistalou_maitres;"
                                    " INSERT INTO vistalou.maitres (role, classe) SELECT '%1', id"
                                    " FROM vistalou.classes WHERE code IN ('cp_a', 'ce1')")
                         .arg(QString::fromLatin1(kMaitre), QString::fromLatin1(kPasse)));
        m_lea = m_ecole->ajouteEleve(QStringLiteral("cp_a"), QStringLiteral("Léa"), 12, 0);
        m_tom = m_ecole->ajouteEleve(QStringLiteral("cp_a"), QStringLiteral("Tom"), 30, 1);
        m_zoe = m_ecole->ajouteEleve(QStringLiteral("cp_a"), QStringLiteral("Zoé"), 40, 2);
        QVERIFY(m_lea && m_tom && m_zoe);
        // Léa: two days this week, three words (one missed, b typed d twice); Tom: one day, one
        // missed word (b typed d); Zoé: only a fortnight ago.
        joue(m_lea, QDate(2026, 11, 16), 25, QStringLiteral("bateau"), 90, true, 3, {{'d', 'b'}, {'d', 'b'}});
        joue(m_lea, QDate(2026, 11, 18), 26, QStringLiteral("lune"), 60, true, 4);
        joue(m_lea, QDate(2026, 11, 18), 27, QStringLiteral("sel"), 30, false, 4);
        joue(m_tom, QDate(2026, 11, 17), 25, QStringLiteral("bateau"), 120, true, 2, {{'d', 'b'}});
        joue(m_zoe, QDate(2026, 11, 4), 26, QStringLiteral("lune"), 300, true, 5);
    }

    // The login: the right password opens, a wrong one says so and closes, and after five
    // wrong ones even the right one waits (the limiter's message shown).
    void connexion_data()
    {
        // A row gives the number of failed logins made beforehand, the password typed, whether the
        // dialog must accept, and a piece of the message expected. An empty message means that
        // nothing may be said at all.
        QTest::addColumn<int>("manques");
        QTest::addColumn<QString>("passe");
        QTest::addColumn<bool>("ouvre");
        QTest::addColumn<QString>("message");
        QTest::newRow("juste") << 0 << QString::fromLatin1(kPasse) << true << QString();
        QTest::newRow("faux") << 0 << QStringLiteral("faux") << false << QStringLiteral("refusé");
        QTest::newRow("cinq faux") << 5 << QString::fromLatin1(kPasse) << false
                                   << QStringLiteral("attendez une minute");
    }
    void connexion()
    {
        QFETCH(int, manques);
        QFETCH(QString, passe);
        QFETCH(bool, ouvre);
        QFETCH(QString, message);
        // The limiter's clock stands still, so the failed logins never grow old and the wait
        // cannot run out during the test, however slow the server is. Each row has its own limiter
        // and starts with no failure counted.
        classe::Connexions limite([] { return int64_t(1000); });
        auto s = source(limite);
        // These attempts go straight to the source, which the dialog then shares. With five of
        // them the dialog's login is the sixth, and it is refused although its password is right.
        for (int i = 0; i < manques; ++i)
            QVERIFY(!s->connecte(QString::fromLatin1(kMaitre), QStringLiteral("faux")).fait);
        ConnexionMaitre dialogue(*s);
        QString dit;
        dialogue.avertis = [&dit](const QString &texte) { dit = texte; };
        dialogue.show();
        QCOMPARE(dialogue.motDePasse()->echoMode(), QLineEdit::Password);
        dialogue.role()->setText(QString::fromLatin1(kMaitre));
        dialogue.motDePasse()->setText(passe);
        QTest::mouseClick(dialogue.seConnecter(), Qt::LeftButton);
        // The password leaves the field as soon as it is sent.
        QVERIFY(dialogue.motDePasse()->text().isEmpty());
        // The dialog closes in both cases, so closing only tells that the answer has come;
        // result() tells which one it was.
        QTRY_VERIFY_WITH_TIMEOUT(!dialogue.isVisible(), 20000);
        QCOMPARE(dialogue.result() == QDialog::Accepted, ouvre);
        QVERIFY2(message.isEmpty() ? dit.isEmpty() : dit.contains(message), qPrintable(dit));
    }

    // The program's way in: the login first, then the class's notebook, until it is closed.
    void ouvertureAlEcole()
    {
        bool connecte = false, ferme = false;
        QTimer minuterie;
        minuterie.setInterval(20);
        // ouvreClasse returns only once the notebook is closed, so the test cannot act after the
        // call. The timer acts for it from inside the event loops that run meanwhile: it fills in
        // the login when that is the modal window, then closes the notebook once its page is read.
        connect(&minuterie, &QTimer::timeout, this, [&] {
            auto *login = qobject_cast<ConnexionMaitre *>(QApplication::activeModalWidget());
            // The timer fires every 20 ms and would find the dialog again while the server
            // answers; connecte keeps it from logging in twice.
            if (login && !connecte && login->seConnecter()->isEnabled()) {
                login->role()->setText(QString::fromLatin1(kMaitre));
                login->motDePasse()->setText(QString::fromLatin1(kPasse));
                QTest::mouseClick(login->seConnecter(), Qt::LeftButton);
                connecte = true;
            }
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *c = qobject_cast<TCarnetClasse *>(w); c && c->isVisible() && !c->occupe()) {
                    QCOMPARE(c->windowTitle(), QStringLiteral("Carnet de la classe — Vistalou ?"));
                    QVERIFY(c->table()->model()->rowCount() > 0);
                    ferme = c->close();
                }
        });
        minuterie.start();
        QVERIFY(Carnets::ouvreClasse(configuration(), nullptr));
        // Both flags are needed: ouvreClasse must have passed through the login and ended by the
        // closing of a notebook that showed pupils.
        QVERIFY(connecte && ferme);
    }

    // The table shows the server's figures for the period; a header sorts; the pupils who did
    // not play this week are named; the confused pair selects its pupils.
    void pageDeLaClasse()
    {
        classe::Connexions limite;
        auto s = source(limite);
        auto c = carnet(*s);
        QCOMPARE(c->table()->model()->rowCount(), 3);
        const int lea = ligneDe(*c, QStringLiteral("Léa"));
        const int tom = ligneDe(*c, QStringLiteral("Tom"));
        const int zoe = ligneDe(*c, QStringLiteral("Zoé"));
        QVERIFY(lea >= 0 && tom >= 0 && zoe >= 0);
        // Léa has 90 + 60 + 30 = 180 seconds, shown as 3 minutes, and 2 words finished out of 3;
        // her last exercise is 4. Tom's 120 seconds make 2 minutes. Zoé's word is from 4 November,
        // outside the week, so she has zeros and a dash instead of an exercise. The loop runs up
        // to NbColonnes, so a column added to the model needs a value in each of these lists.
        const QStringList attendu[] = {{"Léa", "2", "3", "2", "4"}, {"Tom", "1", "2", "1", "2"},
                                       {"Zoé", "0", "0", "0", "—"}};
        for (int col = 0; col < ModeleClasse::NbColonnes; ++col) {
            QCOMPARE(cellule(*c, lea, col), attendu[0][col]);
            QCOMPARE(cellule(*c, tom, col), attendu[1][col]);
            QCOMPARE(cellule(*c, zoe, col), attendu[2][col]);
        }
        QVERIFY2(c->pasJoue()->text().contains(QStringLiteral("Zoé")), qPrintable(c->pasJoue()->text()));
        QVERIFY(!c->pasJoue()->text().contains(QStringLiteral("Tom")));

        // Sorted by words finished, most first, as numbers.
        c->table()->sortByColumn(ModeleClasse::MotsFinis, Qt::DescendingOrder);
        QCOMPARE(cellule(*c, 0, ModeleClasse::Prenom), QStringLiteral("Léa"));
        QCOMPARE(cellule(*c, 2, ModeleClasse::Prenom), QStringLiteral("Zoé"));

        // Three wrong keys were stored, but they are all d for b, which makes one pair. Léa typed
        // it twice and still counts as one pupil, hence 2 pupils and not 3.
        QCOMPARE(c->lettres()->count(), 1);
        QVERIFY(c->lettres()->item(0)->text().contains(QStringLiteral("2 élèves")));
        QListWidget *l = c->lettres();
        // The viewport receives the mouse in an item view, and visualItemRect gives its
        // coordinates; a click sent to the list itself would not reach the item.
        QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(l->item(0)).center());
        QList<int64_t> choisis = c->elevesChoisis();
        // The order of the selection is not part of what is tested, so the ids are sorted before
        // they are compared. Léa was added before Tom and is expected to have the smaller id.
        std::sort(choisis.begin(), choisis.end());
        QCOMPARE(choisis, (QList<int64_t>{m_lea, m_tom}));
        QVERIFY(!c->conseil()->text().isEmpty());

        // The month holds Zoé's word; the window says that it waits meanwhile.
        c->choisisPeriode(PeriodeClasse::TrenteJours);
        // This is checked before the event loop runs again, so the window must show that it is
        // busy within choisisPeriode itself and not when the answer comes. Both widgets are found
        // by their object names, which have to stay the same in the window.
        QVERIFY(c->findChild<QProgressBar *>(QStringLiteral("Occupe"))->isVisible());
        QVERIFY(!c->findChild<QPushButton *>(QStringLiteral("RetirerEleve"))->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(!c->occupe(), 20000);
        QVERIFY(!c->findChild<QProgressBar *>(QStringLiteral("Occupe"))->isVisible());
        // Thirty days back from 18 November take in the 4th, and Zoé's 300 seconds make 5 minutes.
        QCOMPARE(cellule(*c, ligneDe(*c, QStringLiteral("Zoé")), ModeleClasse::Minutes), QStringLiteral("5"));

        c->resize(1100, 640);
        // Back to the week before the picture is taken, so that the saved image shows the week's
        // figures at a fixed size.
        c->choisisPeriode(PeriodeClasse::Semaine);
        QTRY_VERIFY_WITH_TIMEOUT(!c->occupe(), 20000);
        const QString image = QStringLiteral(VISTALOU_TEST_SORTIE "/carnet_classe.png");
        QVERIFY(c->grab().save(image));
    }

    // A double-click opens the family's page on the pupil's rows, read only.
    void pageEleve()
    {
        classe::Connexions limite;
        auto s = source(limite);
        auto c = carnet(*s);
        const int lea = ligneDe(*c, QStringLiteral("Léa"));
        QTableView *t = c->table();
        const QPoint ici = t->visualRect(t->model()->index(lea, 0)).center();
        QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, ici);
        QTest::mouseDClick(t->viewport(), Qt::LeftButton, {}, ici);
        // pageEleve() stays null until the pupil's page is there, so the wait is on the page
        // itself before it is used.
        QTRY_VERIFY_WITH_TIMEOUT(c->pageEleve() != nullptr, 20000);
        TCarnet *page = c->pageEleve();
        QCOMPARE(page->fiche().prenom, QStringLiteral("Léa"));
        // Léa's third word, "sel", was ended without its last letter and is not counted.
        QCOMPARE(page->fiche().motsFinis(), 2);
        QVERIFY(page->windowTitle().contains(QStringLiteral("Léa")));
        QVERIFY(!page->findChild<QPushButton *>(QStringLiteral("BoutonEnfants"))->isVisible());
        const QImage vue = page->grab().toImage();
        QVERIFY(vue.save(QStringLiteral(VISTALOU_TEST_SORTIE "/carnet_classe_eleve.png")));
    }

    // Removing asks first, saying that everything goes from the server and every computer;
    // a no keeps the pupil, a yes erases them on the server.
    void retraitConfirme()
    {
        const int64_t max = m_ecole->ajouteEleve(QStringLiteral("cp_a"), QStringLiteral("Max"), 50, 3);
        // Max gets a word so that the removal has something to erase beyond the pupil's own row;
        // the last check of this test looks for it.
        joue(max, QDate(2026, 11, 18), 26, QStringLiteral("lune"), 20, true, 1);
        classe::Connexions limite;
        auto s = source(limite);
        auto c = carnet(*s);
        QString question;
        bool oui = false;
        // The answer is read from oui at the moment of the question, so one function says no the
        // first time and yes once oui is changed.
        c->confirme = [&](const QString &q) { question = q; return oui; };
        c->retireEleve(max);
        QVERIFY(question.contains(QStringLiteral("Max")));
        QVERIFY(question.contains(QStringLiteral("serveur")) && question.contains(QStringLiteral("chaque ordinateur")));
        QTRY_VERIFY(!c->occupe());
        const QString compte = QStringLiteral("SELECT count(*) FROM vistalou.eleves WHERE id = %1").arg(max);
        // The server is asked directly, since a table that still shows Max would not prove that he
        // is still stored.
        QCOMPARE(m_ecole->sql(compte).trimmed(), QStringLiteral("1"));
        oui = true;
        c->retireEleve(max);
        // Max was the fourth row, so 3 rows mean that the class has been read again after the
        // removal. This also gives the later tests back their three pupils.
        QTRY_VERIFY_WITH_TIMEOUT(!c->occupe() && c->table()->model()->rowCount() == 3, 20000);
        QCOMPARE(m_ecole->sql(compte).trimmed(), QStringLiteral("0"));
        QCOMPARE(m_ecole->sql(QStringLiteral("SELECT count(*) FROM vistalou.mots WHERE eleve = %1").arg(max)).trimmed(),
                 QStringLiteral("0"));
    }

    // A file of pupils: the good lines added, the report naming each refused line and why; a
    // file too big or missing refused whole, with the reason.
    void importCsv_data()
    {
        QTest::addColumn<QByteArray>("contenu");
        QTest::addColumn<QStringList>("dit");
        // Texts that the report must not contain, whatever the name suggests: a good line must not
        // be named among the refused ones, and a file refused whole must not speak of pupils
        // added.
        QTest::addColumn<QStringList>("taitPas");
        QTest::addColumn<bool>("ajoute");
        QTest::newRow("lignes refusées")
            << QByteArray("prénom;image\nInès;12\n;5\nNoé;pas-une-image\n")
            << QStringList{"1 élève ajouté", "ligne 3", "ligne 4"} << QStringList{"ligne 2"} << true;
        // One byte over the limit, the smallest file that must be refused for its size.
        QTest::newRow("trop gros") << QByteArray(classe::Classe::kOctetsCsvMax + 1, 'a')
                                   << QStringList{"1 Mo"} << QStringList{"ajouté"} << false;
        QTest::newRow("absent") << QByteArray() << QStringList{"ne peut pas être lu"}
                                << QStringList{"ajouté"} << false;
    }
    void importCsv()
    {
        QFETCH(QByteArray, contenu);
        QFETCH(QStringList, dit);
        QFETCH(QStringList, taitPas);
        QFETCH(bool, ajoute);
        QTemporaryDir d;
        const QString fichier = d.filePath(QStringLiteral("eleves.csv"));
        // Empty content stands for the missing file: nothing is written and the path leads
        // nowhere.
        if (!contenu.isEmpty()) {
            QFile f(fichier);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(contenu);
        }
        classe::Connexions limite;
        auto s = source(limite);
        auto c = carnet(*s);
        QString rapport;
        c->informe = [&](const QString &, const QString &texte) { rapport = texte; };
        c->importe(fichier);
        QTRY_VERIFY_WITH_TIMEOUT(!rapport.isEmpty(), 20000);
        for (const QString &texte : dit)
            QVERIFY2(rapport.contains(texte), qPrintable(rapport));
        for (const QString &texte : taitPas)
            QVERIFY2(!rapport.contains(texte), qPrintable(rapport));
        // The report can come before the class has been read again, so the table is looked at only
        // when the window is no longer busy.
        QTRY_VERIFY_WITH_TIMEOUT(!c->occupe(), 20000);
        QCOMPARE(ligneDe(*c, QStringLiteral("Inès")) >= 0, ajoute);
        // Keeps Inès out of the later tests, which count the pupils. For the two files refused
        // whole there is nothing to delete.
        m_ecole->sql(QStringLiteral("DELETE FROM vistalou.eleves WHERE prenom = 'Inès'"));
    }

    // A teacher of two classes chooses between them; a pupil moved goes with their words.
    void autreClasse()
    {
        classe::Connexions limite;
        auto s = source(limite);
        auto c = carnet(*s);
        QComboBox *classes = c->classes();
        QVERIFY(classes->isVisible());
        QCOMPARE(classes->count(), 2);
        QCOMPARE(classes->currentText(), QStringLiteral("cp_a"));
        // The list keeps each class's id beside its code, and the id is what moving a pupil and
        // changing class both take.
        const int ce1 = classes->itemData(classes->findText(QStringLiteral("ce1"))).toInt();
        const int cpa = classes->currentData().toInt();
        c->deplaceEleve(m_tom, ce1);
        // Waiting for the end of the work alone would not show that the move succeeded; Tom must
        // also be gone from the table.
        QTRY_VERIFY_WITH_TIMEOUT(!c->occupe() && ligneDe(*c, QStringLiteral("Tom")) < 0, 20000);
        c->choisisClasse(ce1);
        QTRY_VERIFY_WITH_TIMEOUT(!c->occupe() && classes->currentText() == QStringLiteral("ce1"), 20000);
        // No pupil was added to ce1, so Tom is alone there. His one finished word, counted in the
        // new class, shows that his words came with him.
        QCOMPARE(c->table()->model()->rowCount(), 1);
        QCOMPARE(cellule(*c, 0, ModeleClasse::MotsFinis), QStringLiteral("1"));
        // Tom goes back to cp_a, where fichiers expects him among its 3 pupils; ce1 is then empty
        // again.
        c->deplaceEleve(m_tom, cpa);
        QTRY_VERIFY_WITH_TIMEOUT(!c->occupe() && c->table()->model()->rowCount() == 0, 20000);
    }

    // The files: the class's CSV (a row a key when asked), the PDF (the class's page, then a
    // page a pupil at least), a pupil's data, and the end of the year's question with the
    // server's counts (answered no: nothing goes).
    void fichiers()
    {
        classe::Connexions limite;
        auto s = source(limite);
        auto c = carnet(*s);
        QTemporaryDir d;
        // A file that cannot be opened reads as empty text, so the check that follows fails on its
        // content and, for the words and the PDF, prints the window's message. Decoding a PDF as
        // UTF-8 spoils its binary parts but not the plain "%PDF" at its head, which is all that is
        // read this way.
        const auto lis = [](const QString &chemin) {
            QFile f(chemin);
            return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
        };
        // The first export is made with the box unticked and the second with it ticked. Each must
        // end before the next call, since the box changes what is written.
        c->exporte(d.filePath(QStringLiteral("mots.csv")));
        QTRY_VERIFY_WITH_TIMEOUT(!c->occupe(), 20000);
        c->uneLigneParTouche()->setChecked(true);
        c->exporte(d.filePath(QStringLiteral("touches.csv")));
        QTRY_VERIFY_WITH_TIMEOUT(!c->occupe(), 20000);
        const QString mots = lis(d.filePath(QStringLiteral("mots.csv")));
        const QString touches = lis(d.filePath(QStringLiteral("touches.csv")));
        QVERIFY2(mots.contains(QStringLiteral("bateau")), qPrintable(c->message()->text()));
        QVERIFY(touches.count(u'\n') > mots.count(u'\n'));

        // Kept beside the screenshots, for a person to look at.
        const QString pdf = QStringLiteral(VISTALOU_TEST_SORTIE "/carnet_classe.pdf");
        c->imprime(pdf);
        QTRY_VERIFY_WITH_TIMEOUT(!c->occupe(), 20000);
        QVERIFY2(lis(pdf).startsWith(QStringLiteral("%PDF")), qPrintable(c->message()->text()));
        QProcess info;
        // The program pdftotext must be installed on the machine; the dash makes it write the text
        // to its output. If it cannot start, waitForFinished returns false and the test fails.
        info.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
        QVERIFY(info.waitForFinished(20000));
        const QString texte = QString::fromUtf8(info.readAllStandardOutput());
        QVERIFY2(texte.contains(QStringLiteral("Carnet de la classe")), qPrintable(texte));
        // Zoé has a page too, although she played nothing this week.
        for (const char *qui : {"Carnet de Léa", "Carnet de Tom", "Carnet de Zoé"})
            QVERIFY2(texte.contains(QString::fromUtf8(qui)), qui);

        const QString json = d.filePath(QStringLiteral("lea.json"));
        c->donneesEleve(m_lea, json);
        QTRY_VERIFY_WITH_TIMEOUT(!c->occupe(), 20000);
        QVERIFY(lis(json).contains(QStringLiteral("Léa")));

        QString question;
        c->confirme = [&question](const QString &q) { question = q; return false; };
        c->finAnnee();
        QTRY_VERIFY_WITH_TIMEOUT(!c->occupe(), 20000);
        // Five words are Léa's 3, Tom's 1 and Zoé's 1; Max's word went with him in
        // retraitConfirme. The same 5 must remain on the server after the refusal.
        QVERIFY2(question.contains(QStringLiteral("3 élèves")) && question.contains(QStringLiteral("5 mots joués")),
                 qPrintable(question));
        QCOMPARE(m_ecole->sql(QStringLiteral("SELECT count(*) FROM vistalou.mots")).trimmed(), QStringLiteral("5"));
    }

    // The family's dialogs on the class: a list chosen for the class is every pupil's on the
    // server, one chosen for a pupil theirs alone, and an own word goes to the class's words.
    void motsDeLaClasse()
    {
        classe::Connexions limite;
        auto s = source(limite);
        // This test needs no window, so it logs in itself instead of going through carnet.
        QVERIFY(s->connecte(QString::fromLatin1(kMaitre), QString::fromLatin1(kPasse)).fait);
        AppelsServeur appels;
        SourceDistante distante(*s->motsDeLaClasse(), appels);
        const ChoixMots themes{false, {QStringLiteral("animaux")}, false, {}};
        // The id 0 stands for the whole class, where the dialog below is given Tom's id.
        DialogueListe classe(distante, 0, QStringLiteral("la classe"));
        classe.confirme = [](const QString &) { return true; };
        classe.montreChoix(themes);
        QVERIFY(classe.enregistre());
        // The class's choice names a theme, Tom's names words by number: 25 and 26 are the numbers
        // that joue was given for "bateau" and "lune".
        const ChoixMots deux{false, {}, false, {25, 26}};
        DialogueListe tom(distante, m_tom, QStringLiteral("Tom"));
        tom.confirme = [](const QString &) { return true; };
        tom.montreChoix(deux);
        // Tom's list is saved after the class's, so the checks below show two things: it takes the
        // place of the class's list for him, and it leaves Léa's and Zoé's as they were.
        QVERIFY(tom.enregistre());
        QCOMPARE(distante.liste(m_lea), themes);
        QCOMPARE(distante.liste(m_zoe), themes);
        QCOMPARE(distante.liste(m_tom), deux);

        DialogueMotsPropres propres(distante);
        // A new QImage has undefined pixels until it is filled.
        QImage image(64, 64, QImage::Format_RGB32);
        image.fill(Qt::red);
        QVERIFY(propres.ajoute({0, QStringLiteral("Maîtresse"), image, {}}));
        // The words are looked up by the class's code, and the answer must be this single word, so
        // the dialog has to store it under cp_a and store it once.
        QCOMPARE(m_ecole->sql(QStringLiteral("SELECT mot FROM vistalou.mots_ajoutes m JOIN vistalou.classes c"
                                             " ON c.id = m.classe WHERE c.code = 'cp_a'")).trimmed(),
                 QStringLiteral("Maîtresse"));
    }
};

// Makes the main function with a QApplication, which the windows need. The .moc file is included
// below because the class with Q_OBJECT is declared in a source file and not in a header.
QTEST_MAIN(TestCarnetClasse)
#include "tst_carnet_classe.moc"
