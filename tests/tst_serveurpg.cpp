// The tests' PostgreSQL server itself: what the school's journal tests will lean on must hold
// first, on a real server (a crash that loses committed rows, a standby that does not stream,
// a password that is not asked would make their results mean nothing).

#include "ServeurPg.h"

#include <QElapsedTimer>
#include <QTest>

// Starts one real PostgreSQL server and questions it through psql about logins, passwords, a
// crash, a standby and services naming several hosts. initTestCase makes the server and the role
// eleve, and the tests after it share both. Qt Test runs the slots in the order they are declared,
// so what a test leaves on the server is there for the next ones: the crash test stops it and must
// leave it running. The two tests that need a standby build their own from the shared primary and
// drop it when they return.
class TestServeurPg : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void superutilisateurSurLaSocketEtEnTcp();
    void motDePasse_data();
    void motDePasse();
    void arretImmediatGardeLesLignesValidees();
    void standbyRecoitPuisPromu();
    void serviceAPlusieursHotesChoisitLePrimaire_data();
    void serviceAPlusieursHotesChoisitLePrimaire();

private:
    // Null until initTestCase fills it. The tests use it unchecked because Qt Test does not run
    // them when initTestCase skips or fails.
    std::unique_ptr<ServeurPg> m_serveur;
};

void TestServeurPg::initTestCase()
{
    QElapsedTimer t;
    t.start();
    m_serveur = std::make_unique<ServeurPg>();
    // Comes before valide() so that a machine without PostgreSQL skips the whole suite, while an
    // initdb that is there but fails is a failure.
    if (!QFile::exists(serveurpg::kBinaires + QStringLiteral("initdb")))
        QSKIP(qPrintable(m_serveur->erreur()));
    QVERIFY2(m_serveur->valide(), qPrintable(m_serveur->erreur()));
    // restart() returns the time so far and counts again from zero, so the start is timed apart
    // from initdb.
    const qint64 initdb = t.restart();
    QVERIFY2(m_serveur->demarre(), qPrintable(m_serveur->erreur()));
    qInfo("initdb %lld ms, start %lld ms", initdb, t.elapsed());
    // Roles belong to the whole server, not to one database. The password rows of motDePasse()
    // depend on this exact spelling, lower case included.
    QVERIFY(m_serveur->psql(QStringLiteral("CREATE ROLE eleve LOGIN PASSWORD 'juste'")));
}

// The superuser is trusted on both ways in; psql's rows come back unaligned, one a line.
void TestServeurPg::superutilisateurSurLaSocketEtEnTcp()
{
    QString sortie;
    QString erreur;
    QVERIFY2(m_serveur->psql(QStringLiteral("SELECT 1 + 1, 'a'; SELECT current_user"), &sortie,
                             QStringLiteral("postgres"), QStringLiteral("vistalou"), &erreur),
             qPrintable(erreur));
    // Two statements, two lines: "2|a" has its columns joined by a bar, and no newline is left
    // after the last row.
    QCOMPARE(sortie, QStringLiteral("2|a\nvistalou"));
    // The port is asked of the server itself, which proves that the one answering over TCP is this
    // one. Text that is not a number would give 0 and fail the comparison.
    QVERIFY2(ServeurPg::psqlSur(m_serveur->conninfoTcp(), QStringLiteral("SHOW port"), &sortie,
                                &erreur),
             qPrintable(erreur));
    QCOMPARE(sortie.toInt(), m_serveur->port());
    // An error stops psql and is a failure, with the server's message.
    QVERIFY(!m_serveur->psql(QStringLiteral("SELECT * FROM absente; SELECT 1"), &sortie,
                             QStringLiteral("postgres"), QStringLiteral("vistalou"), &erreur));
    // The text is matched in English, so this relies on the server's messages not being
    // translated.
    QVERIFY2(erreur.contains(QLatin1String("\"absente\" does not exist")), qPrintable(erreur));
    // The accent must survive the creation, the connection and psql's output alike.
    QVERIFY(m_serveur->creeBase(QStringLiteral("école")));
    QCOMPARE(m_serveur->reponse(QStringLiteral("SELECT current_database()"),
                                QStringLiteral("école")),
             QStringLiteral("école"));
}

// Any role but the superuser gives its password, from a password file or a service file (mode
// 0600, named in psql's environment only), on the socket and over TCP.
void TestServeurPg::motDePasse_data()
{
    QTest::addColumn<QString>("voie");  // "socket", "tcp" or "service"
    QTest::addColumn<QString>("motDePasse");  // null: none given
    QTest::addColumn<QString>("message");  // empty: accepted
    const QString refuse = QStringLiteral("password authentication failed for user \"eleve\"");
    const QString sans = QStringLiteral("no password supplied");
    // Three ways by four cases make twelve rows, tagged like "tcp, wrong".
    for (const char *voie : {"socket", "tcp", "service"}) {
        const QString v = QString::fromLatin1(voie);
        QTest::addRow("%s, right", voie) << v << QStringLiteral("juste") << QString();
        QTest::addRow("%s, wrong", voie) << v << QStringLiteral("faux") << refuse;
        QTest::addRow("%s, other case", voie) << v << QStringLiteral("Juste") << refuse;
        // QString() is null, not just empty: motDePasse() tests isNull() to leave the password out
        // altogether.
        QTest::addRow("%s, none", voie) << v << QString() << sans;
    }
}

void TestServeurPg::motDePasse()
{
    QFETCH(QString, voie);
    QFETCH(QString, motDePasse);
    QFETCH(QString, message);
    QProcessEnvironment env;
    // The service way also gets the socket string here, and replaces it below once its file is
    // written.
    QString conninfo = voie == QLatin1String("tcp")
        ? m_serveur->conninfoTcp(QStringLiteral("postgres"), QStringLiteral("eleve"))
        : m_serveur->conninfo(QStringLiteral("postgres"), QStringLiteral("eleve"));
    if (voie == QLatin1String("service")) {
        // libpq takes a host that starts with a slash as the socket's folder; the port is still
        // needed, as it is part of the socket's file name.
        QMap<QString, QString> ecole{{QStringLiteral("host"), m_serveur->dossierSocket()},
                                     {QStringLiteral("port"), QString::number(m_serveur->port())},
                                     {QStringLiteral("user"), QStringLiteral("eleve")},
                                     {QStringLiteral("dbname"), QStringLiteral("postgres")}};
        if (!motDePasse.isNull())
            ecole.insert(QStringLiteral("password"), motDePasse);
        const QString fichier = m_serveur->ecritServices({{QStringLiteral("ecole"), ecole}});
        QVERIFY(!fichier.isEmpty());
        // Qt's flags are hexadecimal digits laid out like the octal mode: 0x0400 is read and
        // 0x0200 write for the user. The mask drops the separate owner bits (0x4000, 0x2000) that
        // Qt also reports.
        QCOMPARE(QFileInfo(fichier).permissions() & 0x0777, QFileDevice::Permissions(0x0600));
        env.insert(QStringLiteral("PGSERVICEFILE"), fichier);
        conninfo = QStringLiteral("service=ecole");
    } else if (!motDePasse.isNull()) {
        const QString fichier = m_serveur->ecritMotsDePasse(QStringLiteral("eleve"), motDePasse);
        QVERIFY(!fichier.isEmpty());
        env.insert(QStringLiteral("PGPASSFILE"), fichier);
    }
    QString sortie;
    QString erreur;
    // Asking for current_user shows that the login was really made as eleve, and not as the
    // superuser, who needs no password.
    const bool ok = ServeurPg::psqlSur(conninfo, QStringLiteral("SELECT current_user"), &sortie,
                                       &erreur, env);
    if (message.isEmpty()) {
        QVERIFY2(ok, qPrintable(erreur));
        QCOMPARE(sortie, QStringLiteral("eleve"));
    } else {
        QVERIFY(!ok);
        QVERIFY2(erreur.contains(message), qPrintable(erreur));
    }
}

// The crash: what was committed before it is there after the restart, through the server's
// own recovery.
void TestServeurPg::arretImmediatGardeLesLignesValidees()
{
    QVERIFY(m_serveur->psql(QStringLiteral(
        "CREATE TABLE tours (mot text); INSERT INTO tours SELECT 'mot' || i FROM "
        "generate_series(1, 1000) i")));
    QVERIFY2(m_serveur->arrete(true), qPrintable(m_serveur->erreur()));
    // Shows that the server is really down; otherwise the restart below would prove nothing.
    QVERIFY(!m_serveur->psql(QStringLiteral("SELECT 1")));
    QVERIFY2(m_serveur->demarre(), qPrintable(m_serveur->erreur()));
    // This line in the log tells a crash from a clean stop. Without it the count below could pass
    // with no recovery at all.
    QVERIFY2(m_serveur->finJournal(40).contains(QLatin1String("not properly shut down")),
             qPrintable(m_serveur->finJournal()));
    QCOMPARE(m_serveur->reponse(QStringLiteral("SELECT count(*) FROM tours")),
             QStringLiteral("1000"));
    // And a clean stop and start too.
    QVERIFY2(m_serveur->arrete(), qPrintable(m_serveur->erreur()));
    // Also leaves the server running for the standby tests that follow.
    QVERIFY2(m_serveur->demarre(), qPrintable(m_serveur->erreur()));
    QCOMPARE(m_serveur->reponse(QStringLiteral("SELECT count(*) FROM tours")),
             QStringLiteral("1000"));
}

// The failover: the standby follows the primary, refuses writes, and once promoted takes them.
void TestServeurPg::standbyRecoitPuisPromu()
{
    QElapsedTimer t;
    t.start();
    QString pourquoi;
    std::unique_ptr<ServeurPg> standby = m_serveur->standby(&pourquoi);
    // A failed standby() gives a null pointer, so there is no object to ask for erreur(): the
    // reason comes through pourquoi.
    QVERIFY2(standby, qPrintable(pourquoi));
    qInfo("standby %lld ms", t.elapsed());
    // Both servers run on this machine; a shared port or socket folder could send a query to the
    // wrong one.
    QVERIFY(standby->port() != m_serveur->port());
    QVERIFY(standby->dossierSocket() != m_serveur->dossierSocket());
    QCOMPARE(standby->reponse(QStringLiteral("SELECT pg_is_in_recovery()")), QStringLiteral("t"));

    // The table is made after the standby, so both the table and its row can only reach it by
    // replication.
    QVERIFY(m_serveur->psql(QStringLiteral("CREATE TABLE suivi (n int); INSERT INTO suivi VALUES (7)")));
    // A commit on the primary may not be replayed on the standby yet; without this wait the read
    // below could come too early.
    QVERIFY(m_serveur->attendsRattrapage(*standby));
    QCOMPARE(standby->reponse(QStringLiteral("SELECT n FROM suivi")), QStringLiteral("7"));
    QString erreur;
    QVERIFY(!standby->psql(QStringLiteral("INSERT INTO suivi VALUES (8)"), nullptr,
                           QStringLiteral("postgres"), QStringLiteral("vistalou"), &erreur));
    // The reason matters: a missing table would make the insert fail too.
    QVERIFY2(erreur.contains(QLatin1String("read-only transaction")), qPrintable(erreur));

    t.restart();
    QVERIFY2(standby->promeus(), qPrintable(standby->erreur()));
    qInfo("promotion %lld ms", t.elapsed());
    QCOMPARE(standby->reponse(QStringLiteral("SELECT pg_is_in_recovery()")), QStringLiteral("f"));
    QVERIFY2(standby->psql(QStringLiteral("INSERT INTO suivi VALUES (8)"), nullptr,
                           QStringLiteral("postgres"), QStringLiteral("vistalou"), &erreur),
             qPrintable(erreur));
    // 7 came from the primary and 8 was written after the promotion. Had the refused insert left a
    // row, this would read "7,8,8".
    QCOMPARE(standby->reponse(QStringLiteral("SELECT string_agg(n::text, ',' ORDER BY n) FROM suivi")),
             QStringLiteral("7,8"));
}

// A service naming the standby first and the primary second: read-write finds the primary, on
// the socket and over TCP; without it, the first host that answers is taken.
void TestServeurPg::serviceAPlusieursHotesChoisitLePrimaire_data()
{
    QTest::addColumn<bool>("tcp");
    QTest::addColumn<QString>("attributs");
    QTest::addColumn<bool>("primaire");
    QTest::newRow("socket, read-write") << false << QStringLiteral("read-write") << true;
    QTest::newRow("tcp, read-write") << true << QStringLiteral("read-write") << true;
    // The standby is named first, so "any" stops there and the primary is not expected.
    QTest::newRow("socket, any") << false << QStringLiteral("any") << false;
}

void TestServeurPg::serviceAPlusieursHotesChoisitLePrimaire()
{
    QFETCH(bool, tcp);
    QFETCH(QString, attributs);
    QFETCH(bool, primaire);
    QString pourquoi;
    // Runs once per data row, so a fresh standby is built for each of the three.
    std::unique_ptr<ServeurPg> standby = m_serveur->standby(&pourquoi);
    QVERIFY2(standby, qPrintable(pourquoi));
    // libpq pairs hosts and ports by position: first with first, second with second. Over TCP the
    // two hosts are the same address and only the ports tell the servers apart, so both lists must
    // keep the standby first.
    const QString hotes = tcp ? QStringLiteral("127.0.0.1,127.0.0.1")
                              : standby->dossierSocket() + QLatin1Char(',')
            + m_serveur->dossierSocket();
    const QString fichier = m_serveur->ecritServices(
        {{QStringLiteral("ecole"),
          {{QStringLiteral("host"), hotes},
           {QStringLiteral("port"), QStringLiteral("%1,%2").arg(standby->port()).arg(m_serveur->port())},
           {QStringLiteral("user"), QStringLiteral("vistalou")},
           {QStringLiteral("dbname"), QStringLiteral("postgres")},
           {QStringLiteral("target_session_attrs"), attributs}}}});
    QVERIFY(!fichier.isEmpty());
    QProcessEnvironment env;
    env.insert(QStringLiteral("PGSERVICEFILE"), fichier);
    QString sortie;
    QString erreur;
    // The port tells which server answered and the recovery flag which part it plays: a primary on
    // port 5433 would give "5433|f".
    QVERIFY2(ServeurPg::psqlSur(QStringLiteral("service=ecole"),
                                QStringLiteral("SELECT current_setting('port'), pg_is_in_recovery()"),
                                &sortie, &erreur, env),
             qPrintable(erreur));
    const ServeurPg &attendu = primaire ? *m_serveur : *standby;
    QCOMPARE(sortie, QStringLiteral("%1|%2").arg(attendu.port()).arg(primaire ? "f" : "t"));
}

QTEST_GUILESS_MAIN(TestServeurPg)
#include "tst_serveurpg.moc"
