#include "SortieMemoire.h"
#include "game/Catalogue.h"
#include "voix/Lettres.h"
#include "voix/Louanges.h"
#include "voix/Prononciation.h"
#include "voix/ReglageParole.h"
#include "voix/Voix.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <dlfcn.h>

#include <memory>

namespace {

QString nomDe(const QByteArray &entree)
{
    return QString::fromLatin1(decoupeEntree(entree).Nom);
}

} // namespace

class TstVoix : public QObject {
    Q_OBJECT

private:
    // One voice into memory for the whole suite: espeak-ng has one engine per process.
    Voix *voixMemoire()
    {
        if (!m_memoire) {
            m_memoire = std::make_unique<Voix>(QByteArrayLiteral("libespeak-ng.so.1"),
                                               SortieMemoire::fabrique(m_commandes));
            QSignalSpy chargee(m_memoire.get(), &Voix::chargee);
            m_memoire->demarre();
            if (!chargee.wait(20000))
                qWarning("the voice took more than 20 s to load");
        }
        return m_memoire.get();
    }

    // The sentinel of a check that nothing happens: returns once the voice's thread has
    // handled everything asked before, and its signals have arrived.
    static bool attendsLeFil(SortieMemoire::Commandes &commandes)
    {
        QObject *repere = commandes.repere;
        if (!repere)
            return false;
        std::atomic<bool> passe = false;
        QMetaObject::invokeMethod(repere, [&passe] { passe = true; }, Qt::QueuedConnection);
        if (!QTest::qWaitFor([&passe] { return passe.load(); }, 10000))
            return false;
        QCoreApplication::sendPostedEvents();
        return true;
    }

    std::shared_ptr<SortieMemoire::Commandes> m_commandes =
        std::make_shared<SortieMemoire::Commandes>();
    std::unique_ptr<Voix> m_memoire;
    QTemporaryDir m_config;

private slots:
    void initTestCase()
    {
        QVERIFY(m_config.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_config.path());
    }

    void cleanupTestCase() { m_memoire.reset(); }

    // The game's start-up must not pay for the voice: making one loads nothing, and neither
    // do the switch and suspension. Runs first, before any voice of this suite loads the
    // library.
    void rienNeSeChargeAvantLaPremiereParole()
    {
        {
            Voix v;
            v.setActive(true);
            v.setSuspendue(true);
            v.setSuspendue(false);
            v.setActive(false);
            v.dis("chat"); // inactive: still nothing to load
            QVERIFY(!v.demarree());
            QVERIFY(!v.disponible());
        }
        QCOMPARE(dlopen("libespeak-ng.so.1", RTLD_LAZY | RTLD_NOLOAD), nullptr);
    }

    void texteADire_data()
    {
        QTest::addColumn<QByteArray>("nom");
        QTest::addColumn<QString>("texte");
        QTest::newRow("letter b is named") << QByteArray("b") << QStringLiteral("bé");
        QTest::newRow("letter h is named") << QByteArray("h") << QStringLiteral("ache");
        QTest::newRow("letter w is named") << QByteArray("w") << QStringLiteral("double vé");
        QTest::newRow("letter a as written") << QByteArray("a") << QStringLiteral("a");
        QTest::newRow("sign as written") << QByteArray("accent aigu") << QStringLiteral("accent aigu");
        QTest::newRow("plain word") << QByteArray("abeille") << QStringLiteral("abeille");
        QTest::newRow("respelled word") << QByteArray("vis") << QStringLiteral("visse");
        // Closed o and open eu, where the voice says them the other way.
        QTest::newRow("rose") << QByteArray("rose") << QStringLiteral("rauze");
        QTest::newRow("immeuble") << QByteArray("immeuble") << QStringLiteral("[[im'Wbl]]");
        QTest::newRow("pieuvre") << QByteArray("pieuvre") << QStringLiteral("[[pj'Wvr]]");
        QTest::newRow("phonemes") << QByteArray("puzzle") << QStringLiteral("[[p'Wzl]]");
        // Windows-1252 bytes: é is 0xE9 (as Latin-1), œ is 0x9C (not Latin-1).
        QTest::newRow("accented, Cp1252") << QByteArray("t\xe9l\xe9phone") << QStringLiteral("téléphone");
        QTest::newRow("ligature, Cp1252") << QByteArray("\x9c" "uf") << QStringLiteral("œuf");
        QTest::newRow("override, Cp1252") << QByteArray("pull-over") << QStringLiteral("[[pylOv'Er]]");
    }
    void texteADire()
    {
        QFETCH(QByteArray, nom);
        QFETCH(QString, texte);
        QCOMPARE(::texteADire(nom), texte);
    }

    void lisPrononciations()
    {
        const auto t = ::lisPrononciations("# comment\tignored\n"
                                           "\n"
                                           "vis\tvisse\tthe screw\r\n"
                                           "no tab here\n"
                                           "\tno name\n"
                                           "empty\t\tnothing to say\n"
                                           "b\tb\xc3\xa9\n");
        QCOMPARE(t.size(), 2);
        QCOMPARE(t.value(QStringLiteral("vis")), QStringLiteral("visse"));
        QCOMPARE(t.value(QStringLiteral("b")), QStringLiteral("bé"));
    }

    // The override table names only catalogue names, and each override changes something; a
    // misspelt name would silently never apply.
    void lesSubstitutionsCouvrentLeCatalogue()
    {
        QSet<QString> noms;
        for (const QByteArray &e : catalogueEmbarque())
            noms.insert(QString::fromLatin1(decoupeEntree(e).Nom));
        const auto &table = prononciationsEmbarquees();
        QVERIFY(table.size() >= 21); // the 21 consonants at least
        for (auto it = table.cbegin(); it != table.cend(); ++it) {
            QVERIFY2(noms.contains(it.key()), qPrintable(it.key()));
            QVERIFY2(it.value() != it.key(), qPrintable(it.key()));
        }
    }

    // The committed table of phonemes lists the catalogue's names in its order: a catalogue
    // change without rerunning voix/phonemes.sh fails here.
    void laTableDesPhonemesSuitLeCatalogue()
    {
        QFile f(QDir::cleanPath(QStringLiteral(VISTALOU_TEST_DATA "/../../assets/phonemes-fr.tsv")));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QStringList noms;
        for (const QByteArray &ligne : f.readAll().split('\n')) {
            if (ligne.isEmpty() || ligne.startsWith('#'))
                continue;
            const auto champs = QString::fromUtf8(ligne).split(u'\t');
            QCOMPARE(champs.size(), 4);
            QCOMPARE(champs[0].toInt(), noms.size());
            QVERIFY2(!champs[3].contains(QStringLiteral("(en)")), qPrintable(champs[1]));
            noms.append(champs[1]);
        }
        const auto &catalogue = catalogueEmbarque();
        QCOMPARE(noms.size(), catalogue.size());
        for (int i = 0; i < catalogue.size(); ++i)
            QCOMPARE(noms[i], nomDe(catalogue[i]));
    }

    // Every name, through the same path as the game, gives speech of a plausible length: an
    // empty or cut utterance, or a name read letter by letter, falls outside.
    void chaqueNomSeDit()
    {
        Voix *v = voixMemoire();
        if (!v->disponible())
            QSKIP("espeak-ng or its French voice is not installed");
        QSignalSpy joues(v, &Voix::joue);
        const auto &catalogue = catalogueEmbarque();
        // One at a time: a word asked for cuts off the one before.
        for (const QByteArray &e : catalogue) {
            v->dis(decoupeEntree(e).Nom);
            if (joues.size() < catalogue.indexOf(e) + 1)
                QVERIFY2(joues.wait(10000), decoupeEntree(e).Nom.constData());
        }
        QCOMPARE(joues.size(), catalogue.size());
        for (int i = 0; i < catalogue.size(); ++i) {
            const auto &s = joues[i];
            QCOMPARE(s[1], s[2]); // played whole
            const double secondes = s[2].toLongLong() / double(s[3].toInt());
            QVERIFY2(secondes >= 0.15 && secondes <= 3.0,
                     qPrintable(QStringLiteral("%1: %2 s").arg(nomDe(catalogue[i])).arg(secondes)));
        }
    }

    // Every praise and every letter's name is said as a short utterance: a text the voice
    // cannot read, or reads letter by letter, falls outside. A text queued with enchaine()
    // comes after the word, in order.
    void chaqueLouangeEtChaqueLettreSeDisent()
    {
        Voix *v = voixMemoire();
        if (!v->disponible())
            QSKIP("espeak-ng or its French voice is not installed");
        QStringList textes = louangesEmbarquees().bravo + louangesEmbarquees().trophee;
        const QStringList lettres = lettresEmbarquees().values();
        textes += lettres;
        QSignalSpy joues(v, &Voix::joue);
        v->dis("canard");
        for (const QString &t : textes)
            v->enchaine(t);
        QTRY_COMPARE_WITH_TIMEOUT(joues.size(), textes.size() + 1, 60000);
        QCOMPARE(joues[0][0].toString(), QStringLiteral("canard"));
        for (int i = 0; i < textes.size(); ++i) {
            const auto &s = joues[i + 1];
            QCOMPARE(s[0].toString(), textes[i]);
            QCOMPARE(s[1], s[2]); // played whole
            const double secondes = s[2].toLongLong() / double(s[3].toInt());
            QVERIFY2(secondes >= 0.1 && secondes <= 3.5,
                     qPrintable(QStringLiteral("%1: %2 s").arg(textes[i]).arg(secondes)));
        }
    }

    // Inactive (the parent's switch off) or suspended (a dialog shown): what is asked is
    // dropped, not kept for later, and the voice speaks again afterwards.
    void rienNestDitQuandCoupee_data()
    {
        QTest::addColumn<bool>("suspendue");
        QTest::newRow("switch off") << false;
        QTest::newRow("dialog shown") << true;
    }
    void rienNestDitQuandCoupee()
    {
        QFETCH(bool, suspendue);
        Voix *v = voixMemoire();
        if (!v->disponible())
            QSKIP("espeak-ng or its French voice is not installed");
        QSignalSpy dits(v, &Voix::dit);
        if (suspendue)
            v->setSuspendue(true);
        else
            v->setActive(false);
        v->dis("abeille");
        v->dis("b");
        v->disTexte(QStringLiteral("bé"));
        v->enchaine(QStringLiteral("Bravo !"));
        QVERIFY(attendsLeFil(*m_commandes));
        QCOMPARE(dits.size(), 0);
        v->setSuspendue(false);
        v->setActive(true);
        v->dis("chat");
        QTRY_COMPARE(dits.size(), 1);
        QCOMPARE(dits[0][0].toString(), QStringLiteral("chat"));
    }

    // A praise queued with a silence is played after that many milliseconds of silence, in the
    // same samples: the child hears a pause between the word and the praise.
    void uneLouangeAttendSonSilence()
    {
        Voix *v = voixMemoire();
        if (!v->disponible())
            QSKIP("espeak-ng or its French voice is not installed");
        QSignalSpy joues(v, &Voix::joue);
        v->enchaine(QStringLiteral("Bravo !"));
        QTRY_COMPARE(joues.size(), 1);
        v->enchaine(QStringLiteral("Bravo !"), 500);
        QTRY_COMPARE(joues.size(), 2);
        const qint64 sans = joues[0][2].toLongLong();
        const qint64 avec = joues[1][2].toLongLong();
        const int frequence = joues[1][3].toInt();
        // The synthesis itself may differ by a few samples from one text to the next.
        QVERIFY2(std::abs(avec - sans - qint64(frequence) / 2) < frequence / 100,
                 qPrintable(QString::number(avec - sans)));
        QCOMPARE(joues[1][1].toLongLong(), avec);
    }

    // A word asked for while another is being said cuts it off, and words asked for in
    // between are dropped: only the latest is said next.
    void unMotNouveauCoupeCeluiQuiSeDit()
    {
        Voix *v = voixMemoire();
        if (!v->disponible())
            QSKIP("espeak-ng or its French voice is not installed");
        QSignalSpy dits(v, &Voix::dit);
        QSignalSpy joues(v, &Voix::joue);
        m_commandes->relache = false;
        m_commandes->retiensLeProchain = true;
        v->dis("abeille");
        QTRY_VERIFY(m_commandes->retenu);
        v->dis("b");
        v->dis("chat");
        m_commandes->relache = true;
        QTRY_COMPARE(joues.size(), 2);
        QVERIFY(attendsLeFil(*m_commandes));
        QCOMPARE(dits.size(), 2);
        QCOMPARE(dits[0][0].toString(), QStringLiteral("abeille"));
        QCOMPARE(dits[1][0].toString(), QStringLiteral("chat"));
        QCOMPARE(joues[0][0].toString(), QStringLiteral("abeille"));
        QVERIFY(joues[0][1].toLongLong() < joues[0][2].toLongLong());
        QCOMPARE(joues[1][0].toString(), QStringLiteral("chat"));
        QCOMPARE(joues[1][1], joues[1][2]);
        QCOMPARE(joues.size(), 2);
    }

    // The output finds no device: the voice says this computer has no sound, once, and says
    // so again when a device comes back.
    void sansSonEstSignale()
    {
        Voix *v = voixMemoire();
        if (!v->disponible())
            QSKIP("espeak-ng or its French voice is not installed");
        QSignalSpy change(v, &Voix::sansSonChange);
        QSignalSpy joues(v, &Voix::joue);
        QVERIFY(!v->sansSon());
        m_commandes->absente = true;
        v->dis("chat");
        QTRY_COMPARE(change.size(), 1);
        QCOMPARE(change[0][0].toBool(), true);
        QVERIFY(v->sansSon());
        v->dis("b");
        QTRY_COMPARE(joues.size(), 2);
        QVERIFY(attendsLeFil(*m_commandes));
        QCOMPARE(joues[1][1].toLongLong(), 0);
        QCOMPARE(change.size(), 1);
        m_commandes->absente = false;
        v->dis("chat");
        QTRY_COMPARE(change.size(), 2);
        QCOMPARE(change[1][0].toBool(), false);
        QVERIFY(!v->sansSon());
    }

    // Real sound, only with VISTALOU_TEST_SON=1 (tests/e2e/coupure.py plays it on a private
    // sound server, records it and measures what was heard): a whole word, then a word cut off
    // 0.2 s in by the next one.
    void leSonSeJoueEtSeCoupe()
    {
        if (qEnvironmentVariableIntValue("VISTALOU_TEST_SON") != 1)
            QSKIP("real sound only with VISTALOU_TEST_SON=1 (tests/e2e/coupure.py)");
        m_memoire.reset(); // one engine per process
        Voix v;
        QSignalSpy chargee(&v, &Voix::chargee);
        QSignalSpy joues(&v, &Voix::joue);
        v.demarre();
        QVERIFY(chargee.wait(20000));
        if (!chargee[0][0].toBool())
            QSKIP("espeak-ng or its French voice is not installed");
        QSignalSpy dits(&v, &Voix::dit);
        v.dis("canard");
        QTRY_COMPARE_WITH_TIMEOUT(joues.size(), 1, 5000);
        // What the recording is to hear: a silence after "canard", then "hippopotame" from its
        // start to the cut.
        QTest::qWait(500);
        v.dis("hippopotame");
        QTRY_COMPARE_WITH_TIMEOUT(dits.size(), 2, 5000);
        QTest::qWait(200);
        v.dis("fen\xeatre");
        QTRY_COMPARE_WITH_TIMEOUT(joues.size(), 3, 5000);
        for (const auto &j : joues) {
            const double f = j[3].toInt();
            // Read by tests/e2e/coupure.py.
            qInfo("joue\t%s\t%.3f\t%.3f", qPrintable(j[0].toString()), j[1].toLongLong() / f,
                  j[2].toLongLong() / f);
        }
        QVERIFY2(joues[0][1].toLongLong() > 0, "no sound device");
        QCOMPARE(joues[0][1], joues[0][2]);
        QVERIFY(joues[0][2].toLongLong() / joues[0][3].toDouble() >= 0.4);
        // What was handed over runs ~0.1 s ahead of what is heard.
        QVERIFY(joues[1][1].toLongLong() < joues[1][2].toLongLong());
        QCOMPARE(joues[2][1], joues[2][2]);
    }

    // Without the library the game is silent: nothing is said, nothing fails, and asking
    // again does not try again.
    void rienSansLaBibliotheque()
    {
        auto commandes = std::make_shared<SortieMemoire::Commandes>();
        Voix v(QByteArrayLiteral("libespeak-ng-absente.so.1"), SortieMemoire::fabrique(commandes));
        QSignalSpy chargee(&v, &Voix::chargee);
        QSignalSpy dits(&v, &Voix::dit);
        v.dis("chat");
        QVERIFY(chargee.wait(5000));
        QCOMPARE(chargee[0][0].toBool(), false);
        v.demarre();
        v.dis("b");
        v.setSuspendue(true);
        v.setActive(false);
        QVERIFY(attendsLeFil(*commandes));
        QVERIFY(!v.disponible());
        QCOMPARE(chargee.size(), 1);
        QCOMPARE(dits.size(), 0);
    }

    // A library that is not espeak-ng is refused, not called.
    void rienAvecUneAutreBibliotheque()
    {
        Voix v(QByteArrayLiteral("libdl.so.2"),
               SortieMemoire::fabrique(std::make_shared<SortieMemoire::Commandes>()));
        QSignalSpy chargee(&v, &Voix::chargee);
        v.demarre();
        QVERIFY(chargee.wait(5000));
        QCOMPARE(chargee[0][0].toBool(), false);
    }

    // The switch: on by default, kept in the game's own file under the configuration folder.
    void leReglageEstGarde()
    {
        QTemporaryDir dossier;
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dossier.path());
        const QString fichier = dossier.path() + QStringLiteral("/vistalou/vistalou.conf");
        QVERIFY(lisDireLesMots());
        ecritDireLesMots(false);
        QVERIFY(QFile::exists(fichier));
        QVERIFY(!lisDireLesMots());
        ecritDireLesMots(true);
        QVERIFY(lisDireLesMots());
        ecritDireLesMots(false);

        // A value the game never writes keeps the default.
        {
            QSettings s(fichier, QSettings::IniFormat);
            s.setValue(QStringLiteral("parole/direLesMots"), QStringLiteral("peut-être"));
        }
        QVERIFY(lisDireLesMots());
    }

    // A configuration folder that cannot be made (its parent is a file; root cannot either):
    // writing does nothing and reading gives the default.
    void leReglageSansDossierInscriptible()
    {
        QTemporaryDir dossier;
        QFile fichier(dossier.filePath(QStringLiteral("fichier")));
        QVERIFY(fichier.open(QIODevice::WriteOnly));
        fichier.close();
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, fichier.fileName());
        ecritDireLesMots(false);
        QVERIFY(lisDireLesMots());
        QVERIFY(QFileInfo(fichier.fileName()).isFile());
    }

    // The game's file is ~/.config/vistalou/vistalou.conf.
    void leFichierDuJeu()
    {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           QDir::homePath() + QStringLiteral("/.config"));
        QSettings s(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("vistalou"),
                    QStringLiteral("vistalou"));
        QCOMPARE(s.fileName(), QDir::homePath() + QStringLiteral("/.config/vistalou/vistalou.conf"));
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_config.path());
    }
};

QTEST_GUILESS_MAIN(TstVoix)
#include "tst_voix.moc"
