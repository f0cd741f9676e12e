// The children and the journal in the game: the records of each exercise and ending, a journal
// that cannot be used, the chooser, and one game per folder. Real SQLite files in temporary
// folders, the real window.

#include "app/ChoixEnfant.h"
#include "app/EnregistreurTours.h"
#include "app/Famille.h"
#include "journal/Questions.h"
#include "app/SourceJournal.h"
#include "settings/ReglageLettres.h"
#include "controls/Glimaud.h"
#include "app/ClavierEcran.h"
#include "app/Garde.h"
#include "app/General.h"
#include "app/MotsAjoutes.h"
#include "game/FichierParametres.h"
#include "journal/Journal.h"
#include "Fixtures.h"
#include "FixturesFenetre.h"
#include "FixturesJournal.h"
#include "PicMemoire.h"
#include "SansPrivileges.h"

#include <QDirIterator>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include <csignal>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace journal;

namespace {

// A saved game of exercise 4 on "canard" (entry 100), no letter found.
const QByteArray kPartieCanard = "14012111100" + QByteArray(21, '0') + "0" + "000000" + "0";

// A window in the current folder with its journal and its children, as the program makes them.
struct Partie {
    int bips = 0;
    int fins = 0;
    std::unique_ptr<Journal> journal;
    std::unique_ptr<GardeFamille> garde;
    std::unique_ptr<TCadreGeneral> cadre;
    std::unique_ptr<Famille> famille;
    std::unique_ptr<QSignalSpy> pannes;
    QStringList prenomsDits;

    explicit Partie(Reglages reglages = {}, int zoom = 1)
    {
        journal = std::make_unique<Journal>(QStringLiteral("."), reglages);
        pannes = std::make_unique<QSignalSpy>(journal.get(), &Journal::enPanne);
        garde = std::make_unique<GardeFamille>(*journal, [this] { ++bips; }, [this] { ++fins; });
        cadre = std::make_unique<TCadreGeneral>(*garde, zoom);
        Famille::reprendsMotAjoute(*cadre);
        famille = std::make_unique<Famille>(*cadre, *journal, *garde);
        famille->direPrenom = [this](const QString &p) { prenomsDits << p; };
        cadre->show();
        QSignalSpy joue(famille.get(), &Famille::joue);
        famille->demarre();
        // Either a child plays, or the chooser waits for one.
        QTRY_VERIFY_WITH_TIMEOUT(joue.count() > 0 || (famille->choix() && famille->choix()->isVisible()),
                                 10000);
    }
    ~Partie()
    {
        pannes.reset();
        famille.reset();
        cadre.reset();
        garde.reset();
        journal.reset();
    }

    void tape(const QByteArray &touches)
    {
        for (char c : touches) {
            if (c == '!')
                cadre->Reponse();
            else if (c == '\r')
                cadre->Jeu_Suivant();
            else if (c == 'Q')
                cadre->QuitterMorbalin();
            else
                cadre->Play(c);
        }
    }
};

QString trouvees(const EtatJeu &e)
{
    QString s;
    for (int i = 1; i <= e.Nom.size(); ++i)
        s += e.Trouvees[i] ? u'1' : u'0';
    return s;
}

// Every file under the folder with its bytes.
QMap<QString, QByteArray> fichiers(const QString &dossier)
{
    QMap<QString, QByteArray> liste;
    QDirIterator it(dossier, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString f = it.next();
        if (!f.contains(QLatin1String("/images/")))
            liste.insert(QDir(dossier).relativeFilePath(f), contenu(f));
    }
    return liste;
}

// A journal with words in it, closed (everything in the main file).
void journalAvecDesMots()
{
    Journal j;
    j.ouvre();
    if (!j.attendsOuverture())
        qFatal("cannot make a journal");
    const IdEnfant e = j.enfants().at(0).id;
    QDateTime t(QDate(2026, 1, 5), QTime(9, 0));
    for (int k = 0; k < 300; ++k) {
        MotPose m;
        m.enfant = e;
        m.debut = t;
        m.numMot = 1 + k % 600;
        m.nom = QStringLiteral("mot%1").arg(k);
        m.exercice = 4;
        const IdMot id = j.poseMot(m);
        for (int l = 0; l < 5; ++l)
            j.tape(id, {t, U'a', U'b', l != 2});
        j.termine(id, {t.addSecs(20), Issue::Complet, 0, 0, -1});
        t = t.addSecs(30);
    }
}

// Counts the journal's lines in the log while it lives (from any thread).
class CompteurJournal {
public:
    CompteurJournal() { s_ancien = qInstallMessageHandler(&CompteurJournal::compte); }
    ~CompteurJournal() { qInstallMessageHandler(s_ancien); }
    int lignes() const { return s_lignes; }

private:
    static void compte(QtMsgType type, const QMessageLogContext &contexte, const QString &message)
    {
        if (message.startsWith(QLatin1String("vistalou : journal")))
            ++s_lignes;
        if (s_ancien)
            s_ancien(type, contexte, message);
    }
    static inline std::atomic<int> s_lignes{0};
    static inline QtMessageHandler s_ancien = nullptr;

public:
    void remetAZero() { s_lignes = 0; }
};

QImage motif(int graine)
{
    QImage i(64, 64, QImage::Format_RGB32);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            i.setPixel(x, y, qRgb((x * 4 + graine) % 256, (y * 4) % 256, (x ^ y) * 3 % 256));
    return i;
}

QString codeDe(int index)
{
    return depuisCp1252(decoupeEntree(catalogueEmbarque()[index]).CodeImage);
}

} // namespace

class TestEnfants : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void tours_data();
    void tours();
    void journalInutilisable_data();
    void journalInutilisable();
    void unSeulEnfantLaFenetreNeChangePas();
    void choixDesEnfants();
    void choixSurPlusieursPages();
    void choixLitLesImagesDeLaPage();
    void choixDeCentMilleEnfants();
    void chacunReprendSonMot();
    void motsAjoutesEnJeu();
    void motAjouteRetireEnJeu();
    void retraitEnLigneSansFichierEcrit();
    void rienNeJoueSousLeChoix();
    void motsFinisUneFois();
    void chacunSesReglages_data();
    void chacunSesReglages();

private:
    std::unique_ptr<DossierJeu> m_dossier;
};

void TestEnfants::init()
{
    m_dossier = std::make_unique<DossierJeu>();
    m_dossier->ajouteToutesLesImages();
}

void TestEnfants::cleanup()
{
    m_dossier.reset();
}

void TestEnfants::tours_data()
{
    QTest::addColumn<int>("exercice");
    QTest::addColumn<int>("serie");
    QTest::addColumn<QByteArray>("touches");
    // issue|fausses|aides|erreurs|serie|complet, "-" for none
    QTest::addColumn<QString>("mot");
    QTest::addColumn<QString>("justes");  // the keys recorded, 1 for those that showed a letter
    // What each key was recorded against: the letter it showed, else the leftmost hidden one.
    QTest::addColumn<QString>("attendues");
    QTest::addColumn<int>("mots");        // rows of words in the end

    // Seen whole, not finished by the child.
    QTest::newRow("découverte") << 1 << 0 << QByteArray("xy\r") << "1|0|0|0|-|-" << "" << ""
                                << 3;
    QTest::newRow("premiers pas") << 2 << 0 << QByteArray("anard\r") << "1|0|0|0|-|1"
                                  << "11111" << "anard" << 3;
    QTest::newRow("premiers pas, une lettre d'avance")
        << 2 << 0 << QByteArray("nard\x1b\r") << "1|0|1|0|-|1" << "1111" << "nard" << 3;
    QTest::newRow("échauffement, dans le désordre")
        << 3 << 0 << QByteArray("dxranac\r") << "1|1|0|0|-|1" << "1011111" << "dcranac" << 3;
    QTest::newRow("entraînement, une faute") << 4 << 0 << QByteArray("cxanard\r")
                                             << "1|1|0|0|-|1" << "1011111" << "caanard" << 3;
    QTest::newRow("entraînement, laissé inachevé")
        << 4 << 0 << QByteArray("can\r") << "5|0|0|0|-|-" << "111" << "can" << 3;
    QTest::newRow("entraînement, deux aides")
        << 4 << 0 << QByteArray("c!\x1b" "ard\r") << "1|0|2|0|-|1" << "1111" << "card" << 3;
    QTest::newRow("évaluation, la rosette") << 5 << 0 << QByteArray("canard\r")
                                            << "2|0|0|0|1|1" << "111111" << "canard" << 2;
    QTest::newRow("évaluation, une erreur") << 5 << 0 << QByteArray("cbanard\r")
                                            << "4|1|0|1|0|1" << "1011111" << "caanard" << 2;
    QTest::newRow("évaluation, des oublis") << 5 << 0 << QByteArray("can\r") << "4|0|0|0|0|-"
                                            << "111" << "can" << 2;
    QTest::newRow("évaluation, puis le mot suivant")
        << 5 << 0 << QByteArray("canard\rx\r") << "2|0|0|0|1|1" << "111111" << "canard" << 3;
    QTest::newRow("défi, la deuxième") << 6 << 1 << QByteArray("canard\r") << "2|0|0|0|2|1"
                                       << "111111" << "canard" << 2;
    QTest::newRow("défi, le trophée") << 6 << 4 << QByteArray("canard\r") << "3|0|0|0|5|1"
                                      << "111111" << "canard" << 2;
    QTest::newRow("coupé par Quitter") << 4 << 0 << QByteArray("caQ") << "6|0|0|0|-|-" << "11"
                                       << "ca" << 2;
}

// The word in play, laid out for the exercise, then played: its row and its keys.
void TestEnfants::tours()
{
    QFETCH(int, exercice);
    QFETCH(int, serie);
    QFETCH(QByteArray, touches);
    QFETCH(QString, mot);
    QFETCH(QString, justes);
    QFETCH(QString, attendues);
    QFETCH(int, mots);
    {
        Partie p;
        QVERIFY(p.journal->disponible());
        reprendsAvec(*p.cadre, [&](EtatJeu &e) {
            e.TypeExercice = uint8_t(exercice);
            e.Serie = serie;
            e.NumMot = 100;
            e.Trouvees.fill(exercice == 1);
        });
        // Taken up as the saved game's word: the start's word is cut.
        p.famille->enregistreur().commence(p.famille->enfant());
        p.tape(touches);
        p.journal->attends();
    }
    LectureJournal l(Journal::kNomFichier);
    QCOMPARE(l.valeur("SELECT coalesce(issue, '-') || '|' || fausses || '|' || aides || '|' ||"
                      " erreurs || '|' || coalesce(serie, '-') || '|' ||"
                      " CASE WHEN complet IS NULL THEN '-' ELSE 1 END FROM mots WHERE id = 2"),
             mot);
    QCOMPARE(l.valeur("SELECT num_mot || '|' || exercice || '|' || repris FROM mots WHERE id = 2"),
             QStringLiteral("100|%1|1").arg(exercice));
    QCOMPARE(l.valeur("SELECT coalesce(group_concat(juste, ''), '') FROM (SELECT juste FROM"
                      " touches WHERE mot = 2 ORDER BY ordre)"),
             justes);
    QCOMPARE(l.valeur("SELECT coalesce(group_concat(char(attendue), ''), '') FROM (SELECT"
                      " attendue FROM touches WHERE mot = 2 ORDER BY ordre)"),
             attendues);
    QCOMPARE(l.valeur("SELECT count(*) FROM mots").toInt(), mots);
    // The start's word was cut when the test took over; a new word is laid out, never ended.
    QCOMPARE(l.valeur("SELECT issue FROM mots WHERE id = 1"), QStringLiteral("6"));
    if (mots == 3)
        QCOMPARE(l.valeur("SELECT coalesce(issue, '-') || repris FROM mots WHERE id = 3"),
                 QStringLiteral("-0"));
}

void TestEnfants::journalInutilisable_data()
{
    QTest::addColumn<QString>("cas");
    QTest::addColumn<int>("nature");
    QTest::addColumn<bool>("misDeCote");
    QTest::addColumn<bool>("nouveauJournal");  // a new journal writes in its place
    QTest::addColumn<bool>("ecrit");           // the journal still tries to write
    using N = Probleme::Nature;
    QTest::newRow("dossier en lecture seule") << "lecture seule" << int(N::Ecriture) << false
                                              << false << false;
    QTest::newRow("disque plein") << "plein" << int(N::Plein) << false << false << true;
    QTest::newRow("pas une base") << "pas une base" << int(N::Abime) << true << true << true;
    QTest::newRow("base tronquée") << "tronquee" << int(N::Abime) << true << true << true;
    QTest::newRow("base d'un autre programme") << "etrangere" << int(N::Abime) << true << true << true;
    QTest::newRow("un dossier à sa place") << "dossier" << int(N::PasUnFichier) << false
                                           << false << false;
    QTest::newRow("tenue par un autre programme") << "verrou" << int(N::Verrouille) << false
                                                  << false << false;
    QTest::newRow("d'une version plus récente") << "future" << int(N::VersionFuture) << false
                                                << false << false;
}

namespace {

// Puts in the journal's place what the case names. autre is left open when another program
// must keep the file.
void metALaPlace(const QString &cas, Reglages &reglages, sqlite::Base &autre)
{
    const QString nom = Journal::kNomFichier;
    if (cas == QLatin1String("lecture seule")) {
        QVERIFY(::chmod(".", 0555) == 0);
    } else if (cas == QLatin1String("plein")) {
        // Room for the tables and a page more.
        {
            Journal j;
            j.ouvre();
            QVERIFY(j.attendsOuverture());
        }
        reglages.pagesMax = int(LectureJournal(nom).valeur("PRAGMA page_count").toInt()) + 1;
    } else if (cas == QLatin1String("pas une base")) {
        ecritBrut(nom, QByteArray(5000, 'x'));
    } else if (cas == QLatin1String("tronquee")) {
        journalAvecDesMots();
        const QByteArray tout = contenu(nom);
        QVERIFY(tout.size() > 8192);
        ecritBrut(nom, tout.left(tout.size() / 2));
    } else if (cas == QLatin1String("etrangere")) {
        QCOMPARE(autre.ouvre(nom, false), 0);
        QCOMPARE(autre.execute("CREATE TABLE agenda (jour TEXT); INSERT INTO agenda"
                               " VALUES ('lundi')"),
                 0);
        autre.ferme();
    } else if (cas == QLatin1String("dossier")) {
        QVERIFY(QDir().mkdir(nom));
        ecritBrut(nom + QStringLiteral("/dedans"), "à garder");
    } else if (cas == QLatin1String("verrou")) {
        journalAvecDesMots();
        QCOMPARE(autre.ouvre(nom, false), 0);
        QCOMPARE(autre.execute("PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE;"
                               " DELETE FROM noms"),
                 0);
    } else if (cas == QLatin1String("future")) {
        journalAvecDesMots();
        sqlite::Base b;
        QCOMPARE(b.ouvre(nom, false), 0);
        QCOMPARE(b.execute("PRAGMA user_version = 99"), 0);
    }
}

// The game plays on with the journal in trouble: letters, hints, new words, a long while; the
// trouble is the one expected. saved: the game as it was left.
void joueMalgreLeJournal(const Reglages &reglages, int nature, bool misDeCote, bool ecrit,
                         const QByteArray &journalAvant, QString &saved)
{
    Partie p(reglages);
    QCOMPARE(p.cadre->etat().NumMot, 100);
    p.tape("ca");
    QCOMPARE(trouvees(p.cadre->etat()), QStringLiteral("110000"));
    for (int k = 0; k < 150; ++k)
        p.tape("abcdefghij!\r");
    p.journal->attends();
    QTRY_COMPARE(p.pannes->count(), 1);
    const auto probleme = p.journal->probleme();
    QVERIFY(probleme);
    QCOMPARE(int(probleme->nature), nature);
    QVERIFY(!probleme->message.isEmpty());
    QCOMPARE(!probleme->misDeCote.isEmpty(), misDeCote);
    QCOMPARE(p.journal->disponible(), ecrit);
    p.tape("abc");
    p.tape("Q");
    QCOMPARE(p.fins, 1);
    QCOMPARE(p.bips, 0);
    EtatJeu etat = p.cadre->etat();
    saved = QString::fromLatin1(ecritParametres(etat));
    if (probleme->misDeCote.size()) {
        // What was set aside is what was there, byte for byte.
        QCOMPARE(contenu(probleme->misDeCote), journalAvant);
    }
}

// Every file that was there still is, unchanged or set aside.
void rienNEstPerdu(const QString &cas, bool misDeCote, const QMap<QString, QByteArray> &avant)
{
    const QMap<QString, QByteArray> apres = fichiers(QStringLiteral("."));
    for (auto it = avant.begin(); it != avant.end(); ++it) {
        if (it.key() == QLatin1String("vslecrit.dat") || it.key().endsWith(QLatin1String("-shm")))
            continue;
        if (misDeCote) {
            bool trouve = false;
            for (auto a = apres.begin(); a != apres.end(); ++a)
                trouve = trouve || (a.key().startsWith(it.key() + QStringLiteral(".abime-"))
                                    && a.value() == it.value());
            QVERIFY2(trouve, qPrintable(it.key()));
        } else if (cas != QLatin1String("plein") && cas != QLatin1String("verrou")) {
            QCOMPARE(apres.value(it.key()), it.value());
        }
    }
}

// The journal left in place is sound, with what could be written in it.
void journalApres(const QString &cas, bool nouveauJournal)
{
    if (nouveauJournal || cas == QLatin1String("plein") || cas == QLatin1String("verrou")) {
        LectureJournal l(Journal::kNomFichier);
        QCOMPARE(l.valeur("PRAGMA integrity_check"), QStringLiteral("ok"));
        if (nouveauJournal)
            QVERIFY(l.valeur("SELECT count(*) FROM mots").toInt() > 100);
        if (cas == QLatin1String("plein"))
            QVERIFY(l.valeur("SELECT count(*) FROM mots").toInt() > 0);
        if (cas == QLatin1String("verrou"))
            QCOMPARE(l.valeur("SELECT count(*) FROM mots"), QStringLiteral("300"));
    }
}

} // namespace

// Whatever stands in the journal's place, the game plays, its saved game is written, the
// trouble is told once, and no file is lost.
void TestEnfants::journalInutilisable()
{
    QFETCH(QString, cas);
    QFETCH(int, nature);
    QFETCH(bool, misDeCote);
    QFETCH(bool, nouveauJournal);
    QFETCH(bool, ecrit);

    const auto verifie = [&] {
        // In the unprivileged child the folder is its own.
        DossierJeu dossier;
        dossier.ajouteToutesLesImages();
        ecritBrut(QStringLiteral("vslecrit.dat"), kPartieCanard);
        Reglages reglages;
        reglages.attenteVerrouMs = 100;
        sqlite::Base autre;
        metALaPlace(cas, reglages, autre);
        if (QTest::currentTestFailed())
            return;
        const QMap<QString, QByteArray> avant = fichiers(QStringLiteral("."));

        CompteurJournal log;
        log.remetAZero();
        QString saved;
        joueMalgreLeJournal(reglages, nature, misDeCote, ecrit, avant.value(Journal::kNomFichier),
                            saved);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(log.lignes(), 1);
        autre.ferme();
        // The saved game is the game as it was left.
        QCOMPARE(QString::fromLatin1(contenu(QStringLiteral("vslecrit.dat"))), saved);
        rienNEstPerdu(cas, misDeCote, avant);
        if (QTest::currentTestFailed())
            return;
        journalApres(cas, nouveauJournal);
        if (QTest::currentTestFailed())
            return;
        if (cas == QLatin1String("dossier"))
            QVERIFY(QFileInfo(Journal::kNomFichier).isDir());
    };
    if (cas == QLatin1String("lecture seule"))
        sansPrivileges(verifie);
    else
        verifie();
}

// With one child the window is the one it always was, pixel for pixel.
void TestEnfants::unSeulEnfantLaFenetreNeChangePas()
{
    ecritBrut(QStringLiteral("vslecrit.dat"), kPartieCanard);
    QImage seul;
    {
        TCadreGeneral w(nullptr, [] {}, [] {});
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        seul = w.grab().toImage();
    }
    for (const QString &prenom : {QString(), QStringLiteral("Léa")}) {
        if (!prenom.isEmpty()) {
            Journal j;
            j.ouvre();
            QVERIFY(j.attendsOuverture());
            QVERIFY(j.ajouteEnfant(prenom, 12));
        }
        Partie p;
        QCOMPARE(p.famille->enfants().size(), 1);
        QVERIFY(!p.famille->choix());
        QVERIFY(!p.cadre->findChild<BoutonEnfant *>());
        QCOMPARE(p.cadre->grab().toImage(), seul);
    }
}

namespace {

// Léa's and Tom's tiles: each picture pixel for pixel at zoom 2, and the name under it.
void tuilesDeLeaEtTom(const QImage &vu, const QList<QRect> &tuiles)
{
    for (int i = 0; i < 2; ++i) {
        const QImage source = motif(i == 0 ? 0 : 100);
        const QRect t = tuiles[i];
        const QPoint origine(t.center().x() - 64 + 1, t.top() + 6);
        // Each pixel of the picture is a block of 2 x 2 game pixels, each 2 x 2 on the screen.
        int faux = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                for (int dy = 0; dy < 4; ++dy)
                    for (int dx = 0; dx < 4; ++dx)
                        faux += vu.pixel(origine.x() * 2 + x * 4 + dx, origine.y() * 2 + y * 4 + dy)
                            != source.pixel(x, y);
        QCOMPARE(faux, 0);
        // The name under it, in blue on the tile.
        int bleus = 0;
        for (int y = (origine.y() + 128) * 2; y < t.bottom() * 2; ++y)
            for (int x = t.left() * 2; x < t.right() * 2; ++x)
                bleus += QColor(vu.pixel(x, y)).blue() > 200 && QColor(vu.pixel(x, y)).green() < 80;
        QVERIFY(bleus > 40);
    }
}

} // namespace

// Two children: both tiles, each picture pixel for pixel at the zoom, the names said when
// pointed at or reached, a click or Enter to choose; the small picture brings it back.
void TestEnfants::choixDesEnfants()
{
    m_dossier->ajouteImage(codeDe(12), motif(0));
    m_dossier->ajouteImage(codeDe(40), motif(100));
    IdEnfant lea = 0, tom = 0;
    {
        Journal j;
        j.ouvre();
        QVERIFY(j.attendsOuverture());
        lea = j.ajouteEnfant(QStringLiteral("Léa"), 12)->id;
        tom = j.ajouteEnfant(QStringLiteral("Tom"), 40)->id;
    }
    Partie p({}, 2);
    ChoixEnfant *choix = p.famille->choix();
    QVERIFY(choix && choix->isVisible());
    QCOMPARE(choix->geometry(), QRect(0, 0, 662, 582));
    QVERIFY(choix->hasFocus());
    // No key reaches the game meanwhile.
    const EtatJeu avant = p.cadre->etat();
    QTest::keyClicks(choix, "ca");
    QCOMPARE(p.cadre->etat(), avant);

    const QImage vu = choix->grab().toImage();
    const QList<QRect> tuiles = ChoixEnfant::places(2);
    QCOMPARE(tuiles.size(), 2);
    tuilesDeLeaEtTom(vu, tuiles);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(choix->selection(), 0);
    QTest::keyClick(choix, Qt::Key_Right);
    QCOMPARE(p.prenomsDits, QStringList{QStringLiteral("Tom")});
    QTest::mouseMove(choix, tuiles[0].center() * 2);
    QCOMPARE(p.prenomsDits, (QStringList{QStringLiteral("Tom"), QStringLiteral("Léa")}));
    QTest::keyClick(choix, Qt::Key_Right);
    QSignalSpy joue(p.famille.get(), &Famille::joue);
    QTest::keyClick(choix, Qt::Key_Return);
    QCOMPARE(joue.count(), 1);
    QCOMPARE(p.famille->enfant(), tom);
    QVERIFY(!choix->isVisible());

    // The small picture at the corner brings the chooser back; Escape goes back to the game.
    BoutonEnfant *bouton = p.cadre->findChild<BoutonEnfant *>();
    QVERIFY(bouton && bouton->isVisible());
    QCOMPARE(bouton->geometry(), QRect(4, 4, 72, 72));
    QTest::mouseClick(bouton, Qt::LeftButton);
    QVERIFY(choix->isVisible());
    QCOMPARE(choix->selection(), 1);
    QTest::keyClick(choix, Qt::Key_Escape);
    QVERIFY(!choix->isVisible());
    QCOMPARE(p.famille->enfant(), tom);
    // A click chooses.
    QTest::mouseClick(bouton, Qt::LeftButton);
    QTest::mouseClick(choix, Qt::LeftButton, {}, tuiles[0].center() * 2);
    QCOMPARE(p.famille->enfant(), lea);
}

namespace {

int blancsDans(const QImage &image, const QRect &zone)
{
    int blancs = 0;
    for (int y = zone.top(); y <= zone.bottom(); ++y)
        for (int x = zone.left(); x <= zone.right(); ++x)
            blancs += image.pixel(x, y) == qRgb(255, 255, 255);
    return blancs;
}

} // namespace

// Thirteen children: twelve tiles on the first page, one on the second; the page number
// stands in the title's band, and none of its white falls on a tile (the last tile's name
// lies at the bottom right, where a number under the tiles would cover it).
void TestEnfants::choixSurPlusieursPages()
{
    {
        Journal j;
        j.ouvre();
        QVERIFY(j.attendsOuverture());
        for (int i = 0; i < 13; ++i)
            QVERIFY(j.ajouteEnfant(QStringLiteral("Enfant%1").arg(i), 12));
    }
    Partie p;
    ChoixEnfant *choix = p.famille->choix();
    QVERIFY(choix && choix->isVisible());
    const QList<QRect> tuiles = ChoixEnfant::places(13);
    QCOMPARE(tuiles.size(), ChoixEnfant::kParPage);
    const QRect numero(240, 0, 91, 30);
    QImage bandes[2];
    for (int page = 0; page < 2; ++page) {
        const QImage vu = choix->grab().toImage();
        for (const QRect &t : tuiles)
            QCOMPARE(blancsDans(vu, t.adjusted(-3, -3, 3, 3)), 0);
        QVERIFY(blancsDans(vu, numero) > 10);
        bandes[page] = vu.copy(numero);
        // Down the columns to the thirteenth child, on the next page.
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(choix, Qt::Key_Down);
        QCOMPARE(choix->selection(), 12);
    }
    QVERIFY(bandes[0] != bandes[1]);
}

// However many children, the chooser reads the pictures of the page it shows and keeps no
// others: going to another page reads that page's.
void TestEnfants::choixLitLesImagesDeLaPage()
{
    QWidget fenetre;
    ChoixEnfant choix(&fenetre);
    QList<Enfant> enfants;
    for (int i = 0; i < 100000; ++i)
        enfants.append({i + 1, QStringLiteral("E%1").arg(i), i % 608, i, i == 0});
    QList<int> lues;
    const auto images = [&lues](int image) {
        lues << image;
        return QImage();
    };
    const auto page = [](int premier) {
        QList<int> liste;
        for (int i = premier; i < premier + ChoixEnfant::kParPage; ++i)
            liste << i % 608;
        return liste;
    };
    // The child of index 50000 stands on the page that begins at 49992.
    choix.montre(enfants, images, 50001, false);
    QCOMPARE(choix.selection(), 50000);
    QCOMPARE(lues, page(49992));
    lues.clear();
    QTest::keyClick(&choix, Qt::Key_Right);
    QCOMPARE(lues, QList<int>());
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(&choix, Qt::Key_Right);
    QCOMPARE(choix.selection(), 50004);
    QCOMPARE(lues, page(50004));
    lues.clear();
    QTest::keyClick(&choix, Qt::Key_Left);
    QCOMPARE(lues, page(49992));
}

// A folder of 100 000 children, each with a picture: the chooser opens with little more memory
// than the list of names takes.
void TestEnfants::choixDeCentMilleEnfants()
{
    {
        Journal j;
        j.ouvre();
        QVERIFY(j.attendsOuverture());
        QVERIFY(j.ajouteEnfant(QStringLiteral("Léa"), 12));
    }
    {
        sqlite::Base b;
        QCOMPARE(b.ouvre(Journal::kNomFichier, false), 0);
        QCOMPARE(b.execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n"
                           " WHERE i < 99999) INSERT INTO enfants (prenom, image, ordre, fichier,"
                           " cree) SELECT 'Enfant' || i, i % 608, i, 0, 0 FROM n"),
                 0);
    }
    PicMemoire pic;
    Partie p;
    QVERIFY(p.famille->choix() && p.famille->choix()->isVisible());
    QCOMPARE(p.famille->enfants().size(), 100000);
    const long croissance = pic.croissanceKo();
    qInfo("%ld kB more to show the chooser", croissance);
    QVERIFY2(croissance < 150 * 1024, qPrintable(QStringLiteral("%1 kB").arg(croissance)));
}

// Each child finds their own word and letters again, after a change and after a new start.
void TestEnfants::chacunReprendSonMot()
{
    ecritBrut(QStringLiteral("vslecrit.dat"), kPartieCanard);
    IdEnfant lea = 0, tom = 0;
    {
        Journal j;
        j.ouvre();
        QVERIFY(j.attendsOuverture());
        lea = j.ajouteEnfant(QStringLiteral("Léa"), 12)->id;
        tom = j.ajouteEnfant(QStringLiteral("Tom"), 40)->id;
    }
    int motDeTom = 0;
    {
        Partie p;
        p.famille->choisis(lea);
        p.tape("ca");
        QCOMPARE(trouvees(p.cadre->etat()), QStringLiteral("110000"));
        p.famille->choisis(tom);
        // Tom has not played yet: a first start's game, without the beep.
        QCOMPARE(p.cadre->etat().NumMot, EtatJeu::kMotDeDepart);
        QCOMPARE(p.cadre->etat().TypeExercice, 1);
        QCOMPARE(p.bips, 0);
        changeParametres(*p.cadre, [](ReglagesEnfant &r) { r.TypeExercice = 4; });
        p.tape("\r");
        motDeTom = p.cadre->etat().NumMot;
        p.tape(p.cadre->etat().Nom.left(1));
        const QString tomTrouvees = trouvees(p.cadre->etat());
        p.famille->choisis(lea);
        QCOMPARE(p.cadre->etat().NumMot, 100);
        QCOMPARE(trouvees(p.cadre->etat()), QStringLiteral("110000"));
        p.famille->choisis(tom);
        QCOMPARE(p.cadre->etat().NumMot, motDeTom);
        QCOMPARE(trouvees(p.cadre->etat()), tomTrouvees);
        p.tape("Q");
    }
    // Léa's game is the file itself; Tom's is in the journal.
    EtatJeu e;
    e.Init();
    QVERIFY(litFichierParametres(e));
    QCOMPARE(e.NumMot, 100);
    QVERIFY(e.Trouvees[1] && e.Trouvees[2] && !e.Trouvees[3]);
    Partie p;
    p.famille->choisis(tom);
    QCOMPARE(p.cadre->etat().NumMot, motDeTom);
    LectureJournal l(Journal::kNomFichier);
    // Each change cut the word of the child who left it.
    QVERIFY(l.valeur("SELECT count(*) FROM mots WHERE issue = 6 AND enfant = 1").toInt() >= 2);
}

namespace {

QImage uni(QColor couleur)
{
    QImage image(64, 64, QImage::Format_RGB32);
    image.fill(couleur);
    return image;
}

const QColor kRougeLea(210, 30, 40);

void partieSur(const QByteArray &mot)
{
    ecritBrut(QStringLiteral("vslecrit.dat"),
              "13012111" + mot + QByteArray(21, '0') + "0" + "000000" + "0");
}

// Léa (608, said "Léa-a") and papa (609) added, the one child's list set to their own
// words, and a saved game of exercise 3 on word.
void familleAvecSesMots(const QByteArray &mot)
{
    {
        Journal j;
        j.ouvre();
        if (!j.attendsOuverture())
            qFatal("cannot make a journal");
        QCOMPARE(j.ajouteMot({0, u"léa"_qs, octetsDuMotAjoute(uni(kRougeLea)), u"Léa-a"_qs}), 608);
        QCOMPARE(j.ajouteMot({0, u"papa"_qs, octetsDuMotAjoute(uni(Qt::darkGreen)), {}}), 609);
        QVERIFY(j.changeListe(j.enfants().at(0).id, {false, {}, true, {}}));
    }
    partieSur(mot);
}

} // namespace

// A game saved on an added word starts on it, picture and name, before the journal opens;
// then the child's list draws their own words only, each said as the adult wrote.
void TestEnfants::motsAjoutesEnJeu()
{
    familleAvecSesMots("608");
    Partie p;
    const EtatJeu &e = p.cadre->etat();
    QCOMPARE(e.NumMot, 608);
    QCOMPARE(e.Nom, QByteArray("l\xe9" "a"));
    QCOMPARE(p.cadre->canevas().image.pixelColor(140, 60), kRougeLea);
    QCOMPARE(p.famille->prononciation(e.Nom), u"Léa-a"_qs);
    QVERIFY(p.famille->prononciation("papa").isEmpty());
    for (const int attendu : {609, 608, 609}) {
        p.tape("\r");
        QCOMPARE(e.NumMot, attendu);
    }
    QCOMPARE(e.Nom, QByteArray("papa"));
}

// The word in play removed by an adult (the notebook, then the game takes the change up):
// the child goes on with another; a saved game on it starts on the first start's word.
void TestEnfants::motAjouteRetireEnJeu()
{
    familleAvecSesMots("609");
    {
        Partie p;
        QCOMPARE(p.cadre->etat().NumMot, 609);
        QVERIFY(p.journal->retireMot(609));
        p.famille->recharge();
        QVERIFY(p.cadre->etat().NumMot != 609);
    }
    partieSur("609");
    Partie p;
    QCOMPARE(p.cadre->etat().NumMot, EtatJeu::kMotDeDepart);
}

// `vistalou --enfant-retire` of the child whose game is the file, where the file cannot take the
// next child's game (a folder in its place stops root too): it says so, fails, and nothing
// changes; once the file can be written, the next child's game is there and the child is gone.
void TestEnfants::retraitEnLigneSansFichierEcrit()
{
    const auto lance = [](const QStringList &arguments) {
        QProcess p;
        p.start(QStringLiteral(VISTALOU_PROGRAMME), arguments);
        if (!p.waitForFinished(60000))
            p.kill();
        p.waitForFinished();
        return std::pair{p.exitCode(), QString::fromUtf8(p.readAllStandardError())};
    };
    QCOMPARE(lance({QStringLiteral("--enfant-ajoute"), QStringLiteral("Léa,12"),
                    QStringLiteral("--enfant-ajoute"), QStringLiteral("Tom,40")})
                 .first,
             0);
    const QByteArray partieTom = kPartieCanard;
    {
        Journal j(QStringLiteral("."));
        j.ouvre();
        QVERIFY(j.attendsOuverture());
        const QList<journal::Enfant> enfants = j.enfants();
        QCOMPARE(enfants.size(), 2);
        QVERIFY(enfants[0].partieDansFichier);
        j.sauvePartie(enfants[1].id, partieTom);
        j.attends();
    }
    QFile::remove(QStringLiteral("vslecrit.dat"));
    QVERIFY(QDir::current().mkdir(QStringLiteral("vslecrit.dat")));
    const auto [refus, dit] = lance({QStringLiteral("--enfant-retire"), QStringLiteral("Léa")});
    QCOMPARE(refus, 1);
    QVERIFY2(dit.contains(QStringLiteral("n'a pas été retiré")), qPrintable(dit));
    {
        Journal j(QStringLiteral("."));
        j.ouvre();
        QVERIFY(j.attendsOuverture());
        const QList<journal::Enfant> enfants = j.enfants();
        QCOMPARE(enfants.size(), 2);
        QVERIFY(enfants[0].partieDansFichier);
        QCOMPARE(j.partie(enfants[1].id), std::optional<QByteArray>(partieTom));
    }
    QVERIFY(QDir::current().rmdir(QStringLiteral("vslecrit.dat")));
    QCOMPARE(lance({QStringLiteral("--enfant-retire"), QStringLiteral("Léa")}).first, 0);
    QFile fichier(QStringLiteral("vslecrit.dat"));
    QVERIFY(fichier.open(QIODevice::ReadOnly));
    QCOMPARE(fichier.readAll(), partieTom);
}

// While "Qui joue ?" is up, the letters on the screen under it play nothing: no letter, no
// word said, no record for the child whose game is hidden.
void TestEnfants::rienNeJoueSousLeChoix()
{
    {
        Journal j;
        j.ouvre();
        QVERIFY(j.attendsOuverture());
        j.ajouteEnfant(QStringLiteral("Léa"), 12);
        j.ajouteEnfant(QStringLiteral("Tom"), 40);
    }
    ecritLettresEcran(LettresEcran::Toutes);
    Partie p;
    ecritLettresEcran(LettresEcran::Non);
    ClavierEcran *clavier = p.cadre->clavierEcran();
    QVERIFY(clavier && clavier->isVisible());
    p.famille->choisis(p.famille->enfants()[0].id);
    QVERIFY(clavier->isEnabled());
    p.famille->montreChoix();
    QVERIFY(p.famille->choix()->isVisible());
    p.journal->attends();
    const EtatJeu avant = p.cadre->etat();
    const QString touches = LectureJournal(QStringLiteral("vistalou.sqlite")).valeur("SELECT count(*) FROM touches");
    QSignalSpy tours(p.cadre.get(), &TCadreGeneral::tourJoue);
    for (const uint8_t lettre : QByteArray("canard"))
        if (TGlimaud *t = clavier->touche(lettre))
            QTest::mouseClick(t, Qt::LeftButton);
    QTest::mouseClick(clavier->boutonSuite(), Qt::LeftButton);
    QCoreApplication::processEvents();
    QCOMPARE(tours.count(), 0);
    QCOMPARE(p.cadre->etat(), avant);
    p.journal->attends();
    QCOMPARE(LectureJournal(QStringLiteral("vistalou.sqlite")).valeur("SELECT count(*) FROM touches"), touches);
    // Back in the game, the keys play again.
    p.famille->choisis(p.famille->enfants()[0].id);
    QVERIFY(clavier->isEnabled());
}

namespace {

// What a child's window plays with: the settings of the 40 bytes and the options beside them.
ReglagesEnfant reglagesDe(const TCadreGeneral &w)
{
    return w.jeu().reglages();
}

journal::IdEnfant idDe(const Famille &f, const QString &prenom)
{
    for (const journal::Enfant &e : f.enfants())
        if (e.prenom == prenom)
            return e.id;
    return 0;
}

// Léa's settings and options, all far from a first start's.
ReglagesEnfant reglagesDeLea()
{
    ReglagesEnfant lea;
    lea.Caracteres = 3;
    lea.TypeExercice = 2;
    lea.TailleMini = 3;
    lea.TailleMaxi = 6;
    lea.Accents = false;
    lea.Traits = false;
    lea.direLesMots = false;
    lea.direLesLettres = false;
    lea.lettresEcran = uint8_t(LettresEcran::Toutes);
    return lea;
}

// Tom's, each unlike Léa's.
ReglagesEnfant reglagesDeTom()
{
    ReglagesEnfant tom;
    tom.Caracteres = 2;
    tom.TypeExercice = 4;
    tom.TailleMini = 2;
    tom.TailleMaxi = 9;
    tom.direLesLettres = true;
    tom.lettresEcran = uint8_t(LettresEcran::Quelques);
    return tom;
}

} // namespace

// Léa and Tom each keep their own settings, those of the parameters dialog and of the panel,
// across changes of child and restarts: one child's choice never reaches the other. A folder
// whose only child has her options in the journal takes them up at the start.
void TestEnfants::chacunSesReglages_data()
{
    QTest::addColumn<bool>("seule");
    QTest::newRow("two children") << false;
    QTest::newRow("one child") << true;
}

void TestEnfants::chacunSesReglages()
{
    QFETCH(bool, seule);
    {
        Journal j;
        j.ouvre();
        QVERIFY(j.attendsOuverture());
        j.ajouteEnfant(QStringLiteral("Léa"), 12);
        if (!seule)
            j.ajouteEnfant(QStringLiteral("Tom"), 40);
    }
    const ReglagesEnfant lea = reglagesDeLea();
    const ReglagesEnfant tom = reglagesDeTom();
    const ReglagesEnfant compte = [] {
        ReglagesEnfant r;
        r.lettresEcran = uint8_t(lisLettresEcran());
        r.direLesMots = lisDireLesMots();
        r.direLesLettres = lisDireLesLettres();
        return r;
    }();
    for (int demarrage = 0; demarrage < 3; ++demarrage) {
        Partie p;
        const auto joue = [&p](const QString &prenom) {
            if (p.famille->enfants().size() > 1)
                p.famille->choisis(idDe(*p.famille, prenom));
        };
        joue(QStringLiteral("Léa"));
        if (demarrage == 0) {
            p.cadre->changeReglages(lea);
        } else {
            QCOMPARE(reglagesDe(*p.cadre), lea);
            QCOMPARE(p.cadre->lettresEcran(), LettresEcran::Toutes);
            QVERIFY(p.cadre->clavierEcran() && p.cadre->clavierEcran()->isVisible());
            QVERIFY(!p.cadre->direLesMots());
        }
        if (!seule) {
            joue(QStringLiteral("Tom"));
            const ReglagesEnfant vu = reglagesDe(*p.cadre);
            if (demarrage == 0) {
                // Tom has not played: the account's options, a first start's settings.
                QCOMPARE(vu.direLesMots, compte.direLesMots);
                QCOMPARE(vu.lettresEcran, compte.lettresEcran);
                QCOMPARE(vu.TypeExercice, uint8_t(1));
                p.cadre->changeReglages(tom);
            } else {
                QCOMPARE(vu, tom);
                QCOMPARE(p.cadre->lettresEcran(), LettresEcran::Quelques);
            }
            joue(QStringLiteral("Léa"));
            QCOMPARE(reglagesDe(*p.cadre), lea);
            QCOMPARE(p.cadre->lettresEcran(), LettresEcran::Toutes);
        }
        p.tape("Q");
        QCOMPARE(p.fins, 1);
        // Nothing of either child's options went to the account's.
        QCOMPARE(lisLettresEcran(), LettresEcran(compte.lettresEcran));
        QCOMPARE(lisDireLesMots(), compte.direLesMots);
    }
}

// "Mots finis" counts what the child finished, once: the last letter shown by the child's key
// or a hint in that play. A finished word taken up again after Quit and left with "Suite", a
// word laid out whole in the discovery and assessed after a switch to the graded exercises (its
// rosette is the rules', not the child's: none in the journal, no praise), and a graded word
// left with a letter hidden add nothing; the journal's question and the notebook agree.
void TestEnfants::motsFinisUneFois()
{
    {
        Journal j;
        j.ouvre();
        QVERIFY(j.attendsOuverture());
        j.ajouteEnfant(QStringLiteral("Léa"), 12);
    }
    {
        Partie p;
        reprendsAvec(*p.cadre, [](EtatJeu &e) {
            e.TypeExercice = 3;
            e.NumMot = 100;
            e.Trouvees.fill(false);
        });
        p.famille->enregistreur().commence(p.famille->enfant());
        p.tape("canardQ");
    }
    {
        // Taken up whole after Quit, then left: the same word is not finished twice.
        Partie p;
        QVERIFY(p.cadre->etat().Trouvees[6]);
        p.tape("\r");
        // Laid out whole in the discovery, then assessed in the graded exercises.
        reprendsAvec(*p.cadre, [](EtatJeu &e) {
            e.TypeExercice = 1;
            e.Trouvees.fill(true);
        });
        p.famille->enregistreur().commence(p.famille->enfant());
        changeParametres(*p.cadre, [](ReglagesEnfant &r) { r.TypeExercice = 5; });
        QSignalSpy tours(p.cadre.get(), &TCadreGeneral::tourJoue);
        p.tape("\r");
        QVERIFY(tours.last()[0].value<Tour>().bilan->parfait);
        // A graded word with a letter still hidden.
        p.tape("\r");
        const QByteArray nom = p.cadre->etat().Nom;
        p.tape(nom.chopped(1) + "\r\r");
        p.journal->attends();
    }
    LectureJournal l(Journal::kNomFichier);
    QCOMPARE(l.valeur("SELECT count(*) FROM mots WHERE complet IS NOT NULL"), QStringLiteral("1"));
    QCOMPARE(l.valeur("SELECT count(*) FROM mots WHERE issue IN (2, 3)"), QStringLiteral("0"));
    Journal j;
    j.ouvre();
    QVERIFY(j.attendsOuverture());
    const journal::IdEnfant lea = j.enfants().value(0).id;
    const QDate aujourdhui = QDate::currentDate();
    QuestionsJournal q(Journal::kNomFichier);
    QCOMPARE(q.resume(lea, {aujourdhui, aujourdhui}).motsFinis, 1);
    SourceJournal source(j);
    QCOMPARE(source.fiche(lea, aujourdhui, aujourdhui).motsFinis(), 1);
}

QTEST_MAIN(TestEnfants)
#include "tst_enfants.moc"
