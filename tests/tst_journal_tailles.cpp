// A journal made elsewhere whose values go far beyond what the game writes: a first name, an
// own word, its picture or pronunciation, a saved game, a list, a played word's name. Each
// reads as none (the rest of the journal as it was), and the memory taken to read it stays
// small: the value is measured, never loaded. Real SQLite files in temporary folders; the
// values are made by the sqlite3 shell, so that this process never holds them.

#include "journal/Journal.h"
#include "journal/Questions.h"
#include "journal/Sqlite.h"
#include "FixturesJournal.h"
#include "PicMemoire.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace journal;

namespace {

// Far beyond any limit, yet quick to write.
constexpr int kOctets = 48 * 1024 * 1024;
// Reading a journal that holds one of them may take this much more memory.
constexpr long kCroissanceMaxKo = 16 * 1024;

const QByteArray kPartie = "14012111100" + QByteArray(21, '0') + "0" + "000000" + "0";

// Runs SQL on the file in the sqlite3 shell, another process, given as an argument or, when
// there is much, on its input; what it printed, none when it failed.
std::optional<QByteArray> shell(const QString &chemin, const QByteArray &sql, bool entree = false)
{
    QProcess p;
    p.start(QStringLiteral("sqlite3"),
            entree ? QStringList{chemin} : QStringList{chemin, QString::fromUtf8(sql)});
    if (entree)
        p.write(sql);
    p.closeWriteChannel();
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        qWarning("sqlite3: %s", p.readAllStandardError().constData());
        return std::nullopt;
    }
    return p.readAllStandardOutput();
}

QByteArray grand(const char *sql)
{
    return QByteArray(sql).replace("%N", QByteArray::number(kOctets));
}

} // namespace

class TestJournalTailles : public QObject {
    Q_OBJECT
private slots:
    void init();
    void valeurDemesuree_data();
    void valeurDemesuree();
    void journalEnUtf16();

private:
    std::unique_ptr<QTemporaryDir> m_dossier;
    IdEnfant m_lea = 0;
    IdEnfant m_tom = 0;
    QString chemin() const { return QDir(m_dossier->path()).filePath(Journal::kNomFichier); }
};

// Léa, whose game is the file; Tom, with a game in the journal, a list and one word played
// on the own word "chat".
void TestJournalTailles::init()
{
    m_dossier = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dossier->isValid());
    Journal j(m_dossier->path());
    j.ouvre();
    QVERIFY(j.attendsOuverture());
    m_lea = j.ajouteEnfant(QStringLiteral("Léa"), 3)->id;
    m_tom = j.ajouteEnfant(QStringLiteral("Tom"), 4)->id;
    j.sauvePartie(m_tom, kPartie);
    QCOMPARE(j.ajouteMot({0, QStringLiteral("chat"), QByteArray("BM") + QByteArray(300, 'c'),
                          QStringLiteral("cha")}),
             std::optional<int>(608));
    QVERIFY(j.changeListe(m_tom, {false, {QStringLiteral("animaux")}, false, {608, 12}}));
    const QDateTime t = QDateTime::currentDateTime();
    j.termine(j.poseMot(motPose(m_tom, 608, QStringLiteral("chat"), 3, t)),
              {t, Issue::Complet, 0, 0, -1});
    j.attends();
    QVERIFY(!j.probleme());
}

void TestJournalTailles::valeurDemesuree_data()
{
    QTest::addColumn<QByteArray>("sql");
    QTest::addColumn<QString>("lu");
    QTest::newRow("un prénom de 48 M caractères")
        << grand("UPDATE enfants SET prenom = printf('%.*c', %N, 'x') WHERE prenom = 'Tom'")
        << "enfants";
    QTest::newRow("un prénom de 48 Mo en octets")
        << grand("UPDATE enfants SET prenom = zeroblob(%N) WHERE prenom = 'Tom'") << "enfants";
    QTest::newRow("un mot à soi de 48 Mo")
        << grand("UPDATE mots_ajoutes SET mot = printf('%.*c', %N, 'x')") << "mots";
    QTest::newRow("une prononciation de 48 Mo")
        << grand("UPDATE mots_ajoutes SET prononciation = printf('%.*c', %N, 'x')") << "mots";
    QTest::newRow("une image de 48 Mo")
        << grand("UPDATE mots_ajoutes SET image = zeroblob(%N)") << "mots";
    QTest::newRow("une image de 48 Mo en texte")
        << grand("UPDATE mots_ajoutes SET image = printf('%.*c', %N, 'x')") << "mots";
    QTest::newRow("une partie de 48 Mo")
        << grand("UPDATE enfants SET partie = zeroblob(%N) WHERE partie IS NOT NULL") << "partie";
    QTest::newRow("une partie en texte")
        << grand("UPDATE enfants SET partie = printf('%.*c', 40, '1') WHERE partie IS NOT NULL")
        << "partie";
    QTest::newRow("une partie de 41 octets")
        << grand("UPDATE enfants SET partie = partie || x'30' WHERE partie IS NOT NULL")
        << "partie";
    QTest::newRow("une liste de 5 M mots")
        << grand("UPDATE listes SET mots = '[' || replace(printf('%.*c', 4999999, 'x'), 'x',"
                 " '12,') || '608]'")
        << "liste";
    QTest::newRow("une liste de 1001 mots")
        << grand("UPDATE listes SET mots = '[' || replace(printf('%.*c', 1000, 'x'), 'x',"
                 " '12,') || '608]'")
        << "liste";
    QTest::newRow("des thèmes de 48 Mo")
        << grand("UPDATE listes SET themes = '[\"' || printf('%.*c', %N, 'x') || '\"]'")
        << "liste";
    QTest::newRow("le nom d'un mot joué de 48 Mo")
        << grand("UPDATE noms SET nom = printf('%.*c', %N, 'x')") << "noms";
}

void TestJournalTailles::valeurDemesuree()
{
    QFETCH(QByteArray, sql);
    QFETCH(QString, lu);
    QVERIFY(shell(chemin(), sql));
    Journal j(m_dossier->path());
    j.ouvre();
    QVERIFY(j.attendsOuverture());
    QuestionsJournal questions(chemin());
    QVERIFY(questions.ouverte());

    PicMemoire pic;
    const QList<Enfant> enfants = j.enfants();
    const QList<Enfant> enfantsCarnet = questions.enfants();
    const std::optional<QByteArray> partie = j.partie(m_tom);
    const QList<MotAjoute> mots = j.motsAjoutes();
    const QList<MotAjoute> motsAuDemarrage = Journal::litMotsAjoutes(m_dossier->path());
    const ListeMots liste = j.liste(m_tom);
    QStringList joues;
    QVERIFY(questions.parcoursMots(m_tom, {}, [&](const MotJoue &m) { joues << m.nom; }));
    const long croissance = pic.croissanceKo();
    qInfo("%ld kB more to read it", croissance);
    QVERIFY2(croissance < kCroissanceMaxKo, qPrintable(QStringLiteral("%1 kB").arg(croissance)));

    // What was too large reads as none; the rest as it was written.
    QCOMPARE(enfants.size(), 2);
    QCOMPARE(enfants.value(0).prenom, QStringLiteral("Léa"));
    QCOMPARE(enfants.value(1).prenom, lu == u"enfants" ? QString() : QStringLiteral("Tom"));
    QCOMPARE(enfantsCarnet, enfants);
    QCOMPARE(partie, lu == u"partie" ? std::nullopt : std::optional<QByteArray>(kPartie));
    QCOMPARE(mots.size(), lu == u"mots" ? 0 : 1);
    QCOMPARE(motsAuDemarrage, mots);
    const ListeMots ecrite{false, {QStringLiteral("animaux")}, false, {608, 12}};
    QCOMPARE(liste, lu == u"liste" ? ListeMots{} : ecrite);
    QCOMPARE(joues, QStringList{lu == u"noms" ? QString() : QStringLiteral("chat")});
}

// The same journal in a file whose texts are kept in UTF-16: the measured values are read in
// the file's own encoding.
void TestJournalTailles::journalEnUtf16()
{
    const QString utf16 = m_dossier->filePath(QStringLiteral("utf16/") + Journal::kNomFichier);
    QVERIFY(QDir(m_dossier->path()).mkdir(QStringLiteral("utf16")));
    const std::optional<QByteArray> dump = shell(chemin(), ".dump");
    QVERIFY(dump);
    QVERIFY(shell(utf16, "PRAGMA encoding = 'UTF-16le';\n" + *dump, true));
    sqlite::Base base;
    QCOMPARE(base.ouvre(utf16, true), 0);
    QCOMPARE(base.texte("PRAGMA encoding"), QStringLiteral("UTF-16le"));
    sqlite::Colonne prenoms(base, "enfants", "prenom");
    QCOMPARE(prenoms.texte(m_lea, Journal::kLongueurPrenomMax), std::optional<QString>(u"Léa"_qs));
    QCOMPARE(prenoms.texte(m_tom, 2), std::nullopt);
    sqlite::Colonne mots(base, "mots_ajoutes", "mot");
    QCOMPARE(mots.texte(608, Journal::kLongueurMotMax), std::optional<QString>(u"chat"_qs));
    QCOMPARE(mots.texte(609, Journal::kLongueurMotMax), std::nullopt);
}

QTEST_GUILESS_MAIN(TestJournalTailles)
#include "tst_journal_tailles.moc"
