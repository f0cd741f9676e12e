// School computers on a real PostgreSQL server: the class copied into each computer's cache,
// every turn on the server exactly once, whatever the server does meanwhile, the pupils'
// locks, and the saved games written on two computers while the server was away.

#include "FixturesEcole.h"

#include <QSignalSpy>
#include <QTest>

using namespace journal;

namespace {

const QDateTime kDebut(QDate(2026, 3, 2), QTime(9, 0));

// A word played by the pupil on the computer, whole: its keys, then the next word asked for.
void joueMot(Journal &j, IdEnfant eleve, const QString &nom, const QDateTime &debut)
{
    const IdMot id = j.poseMot(motPose(eleve, 12, nom, 3, debut));
    const QDateTime fin = tapeMot(j, id, nom, debut, {{1, QStringLiteral("x")}});
    j.termine(id, {fin, Issue::Complet, 0, 1, -1});
}

QStringList prenoms(Journal &j)
{
    QStringList l;
    for (const Enfant &e : j.enfants())
        l << e.prenom;
    return l;
}

} // namespace

class TestEcole : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void laClasseArriveDansLeCache();
    void chaqueTourUneFoisSurLeServeur();
    void leServeurArreteEnPleinJeu();
    void unElevePourUnPoste();
    void partieEcriteSurDeuxPostes();
    void lesAdultesChangentLaClasseSurLeServeur();
    void leSecoursPrendLaReleve();
    void panneEnPleinEnvoi_data();
    void panneEnPleinEnvoi();
    void mauvaisServeur_data();
    void mauvaisServeur();

private:
    std::unique_ptr<Ecole> m_ecole;
    IdEnfant m_lea = 0, m_tom = 0, m_zoe = 0;
};

void TestEcole::init()
{
    m_ecole = std::make_unique<Ecole>();
    if (!m_ecole->erreur().isEmpty())
        QFAIL(qPrintable(m_ecole->erreur()));
    m_lea = m_ecole->ajouteEleve(QStringLiteral("cp_a"), QStringLiteral("Léa"), 12, 0);
    m_tom = m_ecole->ajouteEleve(QStringLiteral("cp_a"), QStringLiteral("Tom"), 40, 1);
    m_zoe = m_ecole->ajouteEleve(QStringLiteral("ce1"), QStringLiteral("Zoé"), 7, 0);
    QVERIFY(m_lea && m_tom && m_zoe);
}

void TestEcole::cleanup() { m_ecole.reset(); }

// The class's pupils, and theirs only, with the server's ids; nobody plays the folder's file.
void TestEcole::laClasseArriveDansLeCache()
{
    auto j = m_ecole->poste(QStringLiteral("poste-1"));
    QSignalSpy changes(j.get(), &Journal::enfantsChanges);
    j->ouvre();
    QVERIFY(j->attendsOuverture());
    QTRY_COMPARE_WITH_TIMEOUT(prenoms(*j), (QStringList{"Léa", "Tom"}), 10000);
    QTRY_VERIFY(changes.count() >= 1);
    const QList<Enfant> enfants = j->enfants();
    QCOMPARE(enfants[0].id, m_lea);
    QCOMPARE(enfants[0].image, 12);
    QVERIFY(!enfants[0].partieDansFichier && !enfants[1].partieDansFichier);
    // What the class's adults change on the server, not here.
    QVERIFY(!j->ajouteEnfant(QStringLiteral("Noé"), 3));
    QVERIFY(!j->renommeEnfant(m_lea, QStringLiteral("Lou")));
}

void TestEcole::chaqueTourUneFoisSurLeServeur()
{
    auto j = m_ecole->poste(QStringLiteral("poste-1"));
    j->ouvre();
    QVERIFY(j->attendsOuverture());
    QTRY_VERIFY_WITH_TIMEOUT(j->enfant(m_lea).has_value(), 10000);
    joueMot(*j, m_lea, QStringLiteral("chat"), kDebut);
    joueMot(*j, m_tom, QStringLiteral("loup"), kDebut.addSecs(60));
    j->sauvePartie(m_lea, QByteArray(40, '7'));
    j->attends();
    QVERIFY(j->synchro()->attendsEnvoi(10000));
    QCOMPARE(m_ecole->sql("SELECT count(*), sum(fausses), min(poste) FROM vistalou.mots"),
             QStringLiteral("2|2|poste-1"));
    // chat: 4 letters and a wrong key.
    QCOMPARE(m_ecole->sql(QStringLiteral("SELECT count(*), sum(1 - juste) FROM vistalou.touches t"
                                         " JOIN vistalou.mots m ON m.id = t.mot WHERE m.eleve = %1")
                              .arg(m_lea)),
             QStringLiteral("5|1"));
    QCOMPARE(m_ecole->sql(QStringLiteral("SELECT encode(partie, 'escape'), partie_poste FROM"
                                         " vistalou.eleves WHERE id = %1").arg(m_lea)),
             QString(40, u'7') + QStringLiteral("|poste-1"));
    // Sent and finished, the words leave the computer.
    j.reset();
}

// The server stopped dead mid-game and started again: play went on, and every turn is on the
// server once, the outbox empty.
void TestEcole::leServeurArreteEnPleinJeu()
{
    auto j = m_ecole->poste(QStringLiteral("poste-1"));
    j->ouvre();
    QVERIFY(j->attendsOuverture());
    QTRY_VERIFY_WITH_TIMEOUT(j->enfant(m_lea).has_value(), 10000);
    joueMot(*j, m_lea, QStringLiteral("chat"), kDebut);
    QVERIFY(j->synchro()->attendsEnvoi(10000));
    // A word begun before the stop, finished after it.
    const IdMot enCours = j->poseMot(motPose(m_lea, 40, QStringLiteral("coq"), 3, kDebut.addSecs(30)));
    j->tape(enCours, {kDebut.addSecs(31), U'c', U'c', true});
    QVERIFY(j->synchro()->attendsEnvoi(10000));
    QVERIFY(m_ecole->serveur().arrete(true));
    j->tape(enCours, {kDebut.addSecs(32), U'o', U'o', true});
    j->tape(enCours, {kDebut.addSecs(33), U'q', U'q', true});
    j->termine(enCours, {kDebut.addSecs(33), Issue::Complet, 0, 0, -1});
    for (int i = 0; i < 5; ++i)
        joueMot(*j, m_lea, QStringLiteral("loup"), kDebut.addSecs(60 * (i + 1)));
    j->attends();
    // A count made before the last words reached the cache may be the one seen first.
    QTRY_VERIFY_WITH_TIMEOUT(!j->synchro()->etat().connecte && j->synchro()->etat().enAttente > 0,
                             10000);
    QVERIFY(j->probleme().has_value());
    QVERIFY(j->probleme()->message.startsWith(QStringLiteral("École : ")));
    QVERIFY(m_ecole->serveur().demarre());
    QVERIFY(j->synchro()->attendsEnvoi(20000));
    QCOMPARE(m_ecole->sql("SELECT count(*), count(fin) FROM vistalou.mots"), QStringLiteral("7|7"));
    // chat 5 keys, coq 3, loup 5 each.
    QCOMPARE(m_ecole->sql("SELECT count(*) FROM vistalou.touches"), QString::number(5 + 3 + 25));
    QCOMPARE(m_ecole->sql("SELECT count(*) FROM (SELECT mot, ordre FROM vistalou.touches"
                          " GROUP BY 1, 2 HAVING count(*) > 1) d"),
             QStringLiteral("0"));
    QTRY_VERIFY_WITH_TIMEOUT(!j->probleme().has_value(), 5000);
}

// One computer per pupil: the second is told where the first plays; the first gone, the
// pupil is free.
void TestEcole::unElevePourUnPoste()
{
    auto j1 = m_ecole->poste(QStringLiteral("poste-1"));
    auto j2 = m_ecole->poste(QStringLiteral("poste-2"));
    for (Journal *j : {j1.get(), j2.get()}) {
        j->ouvre();
        QVERIFY(j->attendsOuverture());
        QTRY_VERIFY_WITH_TIMEOUT(j->synchro()->etat().connecte, 10000);
    }
    QVERIFY(j1->prendsEleve(m_lea).libre);
    const Synchro::Prise prise = j2->prendsEleve(m_lea);
    QVERIFY(!prise.libre);
    QCOMPARE(prise.poste, QStringLiteral("poste-1"));
    QVERIFY(j2->prendsEleve(m_tom).libre);
    // Léa moves on to Tom's computer... no: Tom leaves poste-2 for Léa once poste-1 is done.
    QVERIFY(!j1->prendsEleve(m_tom).libre);
    QVERIFY(j1->prendsEleve(m_lea).libre);  // taking the one held again changes nothing
    j1.reset();
    QVERIFY(j2->prendsEleve(m_lea).libre);
    // And poste-2 let Tom go when it took Léa.
    auto j3 = m_ecole->poste(QStringLiteral("poste-3"));
    j3->ouvre();
    QVERIFY(j3->attendsOuverture());
    QTRY_VERIFY_WITH_TIMEOUT(j3->synchro()->etat().connecte, 10000);
    QVERIFY(j3->prendsEleve(m_tom).libre);
}

// Léa played on two computers while the server was away: the game written last is hers, the
// other is kept on the server, not lost.
void TestEcole::partieEcriteSurDeuxPostes()
{
    auto j1 = m_ecole->poste(QStringLiteral("poste-1"));
    auto j2 = m_ecole->poste(QStringLiteral("poste-2"));
    for (Journal *j : {j1.get(), j2.get()}) {
        j->ouvre();
        QVERIFY(j->attendsOuverture());
        QTRY_VERIFY_WITH_TIMEOUT(j->enfant(m_lea).has_value(), 10000);
    }
    QVERIFY(m_ecole->serveur().arrete(true));
    j1->sauvePartie(m_lea, QByteArray(40, '1'));
    j1->attends();
    QTest::qWait(20);
    j2->sauvePartie(m_lea, QByteArray(40, '2'));
    j2->attends();
    QVERIFY(m_ecole->serveur().demarre());
    // The earlier one sends last: the later still wins.
    QVERIFY(j2->synchro()->attendsEnvoi(20000));
    QVERIFY(j1->synchro()->attendsEnvoi(20000));
    QCOMPARE(m_ecole->sql(QStringLiteral("SELECT encode(partie, 'escape'), partie_poste FROM"
                                         " vistalou.eleves WHERE id = %1").arg(m_lea)),
             QString(40, u'2') + QStringLiteral("|poste-2"));
    QCOMPARE(m_ecole->sql("SELECT encode(partie, 'escape'), poste, gardee_pour FROM"
                          " vistalou.parties_ecartees"),
             QString(40, u'1') + QStringLiteral("|poste-1|poste-2"));
    // Each computer's cache follows the server.
    QTRY_COMPARE_WITH_TIMEOUT(j1->partie(m_lea).value_or(QByteArray()), QByteArray(40, '2'), 10000);
}

// The class's pupils, options, lists and own words as the server has them, taken up at the
// next copy without a restart; a pupil removed there leaves the cache.
void TestEcole::lesAdultesChangentLaClasseSurLeServeur()
{
    auto j = m_ecole->poste(QStringLiteral("poste-1"));
    j->ouvre();
    QVERIFY(j->attendsOuverture());
    QTRY_COMPARE_WITH_TIMEOUT(prenoms(*j), (QStringList{"Léa", "Tom"}), 10000);
    const IdEnfant noe = m_ecole->ajouteEleve(QStringLiteral("cp_a"), QStringLiteral("Noé"), 3, 2);
    m_ecole->sql(QStringLiteral("DELETE FROM vistalou.eleves WHERE id = %1;"
                                " INSERT INTO vistalou.listes VALUES (%2, false, '[\"animaux\"]', true, '[12]');"
                                " INSERT INTO vistalou.options VALUES (%2, false, true, 2);"
                                " INSERT INTO vistalou.mots_ajoutes (classe, num, mot, image)"
                                " SELECT id, 608, 'Léa', '\\x424d'::bytea FROM vistalou.classes WHERE code = 'cp_a'")
                     .arg(m_tom).arg(m_lea));
    QTRY_COMPARE_WITH_TIMEOUT(prenoms(*j), (QStringList{"Léa", "Noé"}), 10000);
    QVERIFY(noe);
    const ListeMots liste = j->liste(m_lea);
    QCOMPARE(liste.tous, false);
    QCOMPARE(liste.themes, QStringList{"animaux"});
    QCOMPARE(liste.mots, QList<int>{12});
    QCOMPARE(j->options(m_lea), (OptionsEnfant{false, true, 2}));
    QTRY_COMPARE_WITH_TIMEOUT(j->motsAjoutes().size(), 1, 10000);
    QCOMPARE(j->motsAjoutes()[0].mot, QStringLiteral("Léa"));
    // The teacher at the computer changes Léa's options: they go to the server.
    j->sauveOptions(m_lea, {true, false, 1});
    j->attends();
    QVERIFY(j->synchro()->attendsEnvoi(10000));
    QCOMPARE(m_ecole->sql(QStringLiteral("SELECT dire_mots, dire_lettres, lettres_ecran FROM"
                                         " vistalou.options WHERE eleve = %1").arg(m_lea)),
             QStringLiteral("t|f|1"));
}

// A primary and its hot standby, the service naming both: the primary dies mid-game, the
// standby is promoted, and the computers go on writing to it, nothing lost or written twice.
// The replication is synchronous, as a school that cannot lose a turn sets it up.
void TestEcole::leSecoursPrendLaReleve()
{
    QString pourquoi;
    std::unique_ptr<ServeurPg> secours = m_ecole->serveur().standby(&pourquoi);
    QVERIFY2(secours, qPrintable(pourquoi));
    QVERIFY(m_ecole->serveur().psql(QStringLiteral("ALTER SYSTEM SET synchronous_standby_names = '*';"
                                                   " SELECT pg_reload_conf();")));
    ServeurPg &primaire = m_ecole->serveur();
    const QString services = primaire.ecritServices(
        {{Ecole::kService,
          {{"host", primaire.dossierSocket() + u',' + secours->dossierSocket()},
           {"port", QStringLiteral("%1,%2").arg(primaire.port()).arg(secours->port())},
           {"dbname", Ecole::kBase},
           {"target_session_attrs", "read-write"},
           {"user", schemaEcole::roleJeux(QStringLiteral("cp_a"))}}}});
    qputenv("PGSERVICEFILE", services.toUtf8());
    auto j = m_ecole->poste(QStringLiteral("poste-1"));
    j->ouvre();
    QVERIFY(j->attendsOuverture());
    QTRY_VERIFY_WITH_TIMEOUT(j->enfant(m_lea).has_value(), 10000);
    for (int i = 0; i < 3; ++i)
        joueMot(*j, m_lea, QStringLiteral("chat"), kDebut.addSecs(60 * i));
    QVERIFY(j->synchro()->attendsEnvoi(10000));
    QVERIFY(primaire.arrete(true));
    for (int i = 3; i < 6; ++i)
        joueMot(*j, m_lea, QStringLiteral("loup"), kDebut.addSecs(60 * i));
    QVERIFY(secours->promeus());
    for (int i = 6; i < 8; ++i)
        joueMot(*j, m_tom, QStringLiteral("coq"), kDebut.addSecs(60 * i));
    j->attends();
    QVERIFY(j->synchro()->attendsEnvoi(30000));
    QString sortie;
    QVERIFY(secours->psql(QStringLiteral("SELECT count(*), (SELECT count(*) FROM vistalou.touches)"
                                         " FROM vistalou.mots"),
                          &sortie, Ecole::kBase));
    // chat and loup 5 keys each, coq 4.
    QCOMPARE(sortie, QStringLiteral("8|%1").arg(6 * 5 + 2 * 4));
}

// The server fails in the middle of a sending: its disk full (the server's own error, as a
// trigger raises it), or the server dead while the transaction is open. The words wait on the
// computer, and once the server is well again each is there once.
void TestEcole::panneEnPleinEnvoi_data()
{
    QTest::addColumn<QString>("panne");
    QTest::addColumn<QString>("attendu");
    QTest::newRow("disque plein") << "RAISE EXCEPTION USING ERRCODE = 'disk_full', MESSAGE = 'could not extend file';"
                                  << "disque du serveur de l'école est plein";
    QTest::newRow("arrêt pendant la transaction") << "PERFORM pg_sleep(0.4);"
                                                  << "";
}

void TestEcole::panneEnPleinEnvoi()
{
    QFETCH(QString, panne);
    QFETCH(QString, attendu);
    m_ecole->sql(QStringLiteral("CREATE FUNCTION vistalou.panne() RETURNS trigger LANGUAGE plpgsql"
                                " AS $$ BEGIN %1 RETURN NEW; END $$;"
                                " CREATE TRIGGER panne BEFORE INSERT ON vistalou.touches"
                                " FOR EACH ROW EXECUTE FUNCTION vistalou.panne()").arg(panne));
    auto j = m_ecole->poste(QStringLiteral("poste-1"));
    j->ouvre();
    QVERIFY(j->attendsOuverture());
    QTRY_VERIFY_WITH_TIMEOUT(j->enfant(m_lea).has_value(), 10000);
    for (int i = 0; i < 3; ++i)
        joueMot(*j, m_lea, QStringLiteral("chat"), kDebut.addSecs(60 * i));
    j->attends();
    if (attendu.isEmpty()) {
        // The first key's insert sleeps: the server dies with the transaction open.
        QTest::qWait(200);
        QVERIFY(m_ecole->serveur().arrete(true));
        QTRY_VERIFY_WITH_TIMEOUT(!j->synchro()->etat().connecte, 10000);
        QVERIFY(m_ecole->serveur().demarre());
    } else {
        QTRY_VERIFY_WITH_TIMEOUT(j->probleme().has_value(), 10000);
        QVERIFY2(j->probleme()->message.contains(attendu), qPrintable(j->probleme()->message));
    }
    QCOMPARE(m_ecole->sql("SELECT count(*) FROM vistalou.touches"), QStringLiteral("0"));
    QVERIFY(j->synchro()->etat().enAttente > 0);
    m_ecole->sql(QStringLiteral("DROP TRIGGER panne ON vistalou.touches"));
    QVERIFY(j->synchro()->attendsEnvoi(30000));
    QCOMPARE(m_ecole->sql("SELECT count(*), (SELECT count(*) FROM vistalou.touches) FROM vistalou.mots"),
             QStringLiteral("3|15"));
}

// What cannot be reached or is not the school's: one French line, play goes on from the cache
// with the turns kept to send.
void TestEcole::mauvaisServeur_data()
{
    QTest::addColumn<QString>("preparation");
    QTest::addColumn<QString>("service");
    QTest::addColumn<QString>("classe");
    QTest::addColumn<QString>("attendu");
    QTest::newRow("mot de passe faux") << "ALTER ROLE vistalou_jeux_cp_a PASSWORD 'autre'"
                                       << "vistalou" << "cp_a" << "refuse le mot de passe";
    QTest::newRow("service inconnu") << "" << "inconnu" << "cp_a" << "pg_service.conf";
    QTest::newRow("serveur arrêté") << "ARRET" << "vistalou" << "cp_a" << "ne répond pas";
    QTest::newRow("schéma plus récent") << "UPDATE vistalou.version SET version = 99"
                                        << "vistalou" << "cp_a" << "version plus récente";
    QTest::newRow("base d'un autre programme") << "DROP SCHEMA vistalou CASCADE; CREATE TABLE factures (id int)"
                                               << "vistalou" << "cp_a" << "pas celle de Vistalou";
    QTest::newRow("classe inconnue") << "" << "vistalou" << "cm2" << "n'est pas sur le serveur";
}

void TestEcole::mauvaisServeur()
{
    QFETCH(QString, preparation);
    QFETCH(QString, service);
    QFETCH(QString, classe);
    QFETCH(QString, attendu);
    if (preparation == QLatin1String("ARRET"))
        QVERIFY(m_ecole->serveur().arrete(true));
    else if (!preparation.isEmpty())
        m_ecole->sql(preparation);
    auto j = m_ecole->poste(QStringLiteral("poste-1"), classe, service);
    j->ouvre();
    QVERIFY(j->attendsOuverture());
    QTRY_VERIFY_WITH_TIMEOUT(j->probleme().has_value(), 15000);
    const Probleme p = *j->probleme();
    QVERIFY2(p.message.contains(attendu) || p.detail.contains(attendu),
             qPrintable(p.message + " / " + p.detail));
    QVERIFY(!p.message.contains(QLatin1String(Ecole::kMotDePasse)));
    QVERIFY(!p.detail.contains(QLatin1String(Ecole::kMotDePasse)));
    // Play goes on: the cache has no pupil yet, the words of whoever plays are kept.
    QVERIFY(j->prendsEleve(m_lea).libre);
    QVERIFY(j->disponible());
}

QTEST_GUILESS_MAIN(TestEcole)
#include "tst_ecole.moc"
