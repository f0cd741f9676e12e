#include "game/FichierParametres.h"
#include "Fixtures.h"
#include "SansPrivileges.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTest>

#include <csignal>
#include <sys/resource.h>

namespace {

// A stored game with a different value in every field: style 2, exercise 3, sizes 4 to 9,
// accents on, dashes off, word 123, alternate letters shown, assessment shown, 5 hints,
// no forgotten letter, 7 errors, a series of 3.
const QByteArray kPartie = "23040910123" "101010101010101010101" "10500073";

QByteArray remplace(QByteArray octets, int debut, const QByteArray &par)
{
    octets.replace(debut, par.size(), par);
    return octets;
}

EtatJeu etatDeDepart()
{
    EtatJeu e;
    e.Init();
    return e;
}

// The invariants of the game state that the rest of the game relies on.
bool etatSain(const EtatJeu &e, QString &raison)
{
    if (e.Caracteres < 1 || e.Caracteres > 3)
        raison = QStringLiteral("Caracteres %1").arg(e.Caracteres);
    else if (e.TypeExercice < 1 || e.TypeExercice > 7)
        raison = QStringLiteral("TypeExercice %1").arg(e.TypeExercice);
    else if (e.TailleMini < 1 || e.TailleMini > 12 || e.TailleMaxi < 1 || e.TailleMaxi > 21
             || e.TailleMini > e.TailleMaxi)
        raison = QStringLiteral("tailles %1..%2").arg(e.TailleMini).arg(e.TailleMaxi);
    else if (e.NumMot < 0 || e.NumMot > 607)
        raison = QStringLiteral("NumMot %1").arg(e.NumMot);
    else if (e.NbAides < 0 || e.NbOublis < 0 || e.NbErreurs < 0 || e.Serie < 0)
        raison = QStringLiteral("compteurs %1 %2 %3 %4")
                     .arg(e.NbAides).arg(e.NbOublis).arg(e.NbErreurs).arg(e.Serie);
    else
        return true;
    return false;
}

// The current folder made read-only while it lives.
class DossierFerme {
public:
    DossierFerme() : m_ici(QDir::currentPath())
    {
        QFile::setPermissions(m_ici, QFile::ReadOwner | QFile::ExeOwner);
        QFile essai(QStringLiteral("essai"));
        m_ferme = !essai.open(QIODevice::WriteOnly);
        if (!m_ferme)
            essai.remove();
    }
    ~DossierFerme()
    {
        QFile::setPermissions(m_ici, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    DossierFerme(const DossierFerme &) = delete;
    DossierFerme &operator=(const DossierFerme &) = delete;

    // Whether the folder stops this user from creating files.
    bool ferme() const { return m_ferme; }

private:
    QString m_ici;
    bool m_ferme = false;
};

// Writes the saved game while the process may not make a file longer than octets bytes, so
// that the write stops half way.
bool ecritSousLimite(EtatJeu &e, rlim_t octets)
{
    rlimit ancienne{};
    if (getrlimit(RLIMIT_FSIZE, &ancienne) != 0)
        qFatal("getrlimit failed");
    rlimit limite = ancienne;
    limite.rlim_cur = octets;
    const auto ancienSignal = std::signal(SIGXFSZ, SIG_IGN);
    if (setrlimit(RLIMIT_FSIZE, &limite) != 0)
        qFatal("setrlimit failed");
    const bool ecrit = ecritFichierParametres(e);
    setrlimit(RLIMIT_FSIZE, &ancienne);
    std::signal(SIGXFSZ, ancienSignal);
    return ecrit;
}

} // namespace

class TestParametres : public QObject {
    Q_OBJECT

private slots:
    void firstStartThenQuitWritesTheDefaults();
    void writerPadsAndKeepsLeadingCharacters_data();
    void writerPadsAndKeepsLeadingCharacters();
    void writerLimitsErrorsInTheStateToo();
    void readerRules_data();
    void readerRules();
    void fileOfOneCharacterRepeatsIt();
    void emptyInputKeepsTheState();
    void roundTripRestoresEveryField_data();
    void roundTripRestoresEveryField();
    void corruptFilesKeepTheInvariants_data();
    void corruptFilesKeepTheInvariants();
    void everySingleByteFileKeepsTheInvariants();
    void sizeRulesInTheirOrder_data();
    void sizeRulesInTheirOrder();

    void missingFileCannotBeRead();
    void emptyFileGivesTheDefaults();
    void fileIsReadBackAsWritten();
    void folderInPlaceOfTheFileFails();
    void readOnlyFileIsNotReplaced();
    void readOnlyFolder_data();
    void readOnlyFolder();
    void failedWriteInPlaceIsReported();
    void interruptedWriterLeavesTheOldFileWhole();
};

// With no file, exercise 1 shows every letter of "canard": Quit stores the defaults with all
// 21 flags set.
void TestParametres::firstStartThenQuitWritesTheDefaults()
{
    EtatJeu e = etatDeDepart();
    std::fill(e.Trouvees.begin() + 1, e.Trouvees.end(), true);
    QCOMPARE(ecritParametres(e),
             QByteArray("11012111100") + QByteArray(21, '1') + QByteArray("00000000"));
}

void TestParametres::writerPadsAndKeepsLeadingCharacters_data()
{
    QTest::addColumn<int>("champ");  // 0 NumMot, 1 TailleMini, 2 NbAides, 3 NbOublis, 4 Serie
    QTest::addColumn<int>("valeur");
    QTest::addColumn<int>("debut");
    QTest::addColumn<QByteArray>("attendu");
    QTest::newRow("word 7") << 0 << 7 << 8 << QByteArray("007");
    QTest::newRow("word 42") << 0 << 42 << 8 << QByteArray("042");
    QTest::newRow("word 607") << 0 << 607 << 8 << QByteArray("607");
    QTest::newRow("minimum 5") << 1 << 5 << 2 << QByteArray("05");
    QTest::newRow("minimum 12") << 1 << 12 << 2 << QByteArray("12");
    QTest::newRow("hints 3") << 2 << 3 << 33 << QByteArray("03");
    QTest::newRow("hints 123") << 2 << 123 << 33 << QByteArray("12");
    QTest::newRow("forgotten 100") << 3 << 100 << 35 << QByteArray("10");
    QTest::newRow("series 9") << 4 << 9 << 39 << QByteArray("9");
    QTest::newRow("series 12") << 4 << 12 << 39 << QByteArray("1");
}

// Numbers are zero-padded to their width; a number too wide keeps its leading characters.
void TestParametres::writerPadsAndKeepsLeadingCharacters()
{
    QFETCH(int, champ);
    QFETCH(int, valeur);
    QFETCH(int, debut);
    QFETCH(QByteArray, attendu);
    EtatJeu e = etatDeDepart();
    switch (champ) {
    case 0: e.NumMot = valeur; break;
    case 1: e.TailleMini = uint8_t(valeur); break;
    case 2: e.NbAides = valeur; break;
    case 3: e.NbOublis = valeur; break;
    default: e.Serie = valeur; break;
    }
    const QByteArray octets = ecritParametres(e);
    QCOMPARE(octets.size(), 40);
    QCOMPARE(octets.mid(debut, attendu.size()), attendu);
}

// 250 errors are stored as 99, and the state holds 99 from then on; 99 reads back as 99.
void TestParametres::writerLimitsErrorsInTheStateToo()
{
    EtatJeu e = etatDeDepart();
    e.NbErreurs = 250;
    const QByteArray octets = ecritParametres(e);
    QCOMPARE(octets.mid(37, 2), QByteArray("99"));
    QCOMPARE(e.NbErreurs, 99);
    EtatJeu lu = etatDeDepart();
    litParametres(octets, lu);
    QCOMPARE(lu.NbErreurs, 99);
}

void TestParametres::readerRules_data()
{
    QTest::addColumn<QByteArray>("fichier");
    QTest::addColumn<QByteArray>("relu");  // the state read, written again

    const QByteArray p = kPartie;
    QTest::newRow("valid") << p << p;
    QTest::newRow("style 3") << remplace(p, 0, "3") << remplace(p, 0, "3");
    QTest::newRow("style 4") << remplace(p, 0, "4") << remplace(p, 0, "1");
    QTest::newRow("style 0") << remplace(p, 0, "0") << remplace(p, 0, "1");
    QTest::newRow("exercise 7 stays") << remplace(p, 1, "7") << remplace(p, 1, "7");
    QTest::newRow("exercise 8") << remplace(p, 1, "8") << remplace(p, 1, "1");
    QTest::newRow("exercise 9") << remplace(p, 1, "9") << remplace(p, 1, "1");
    QTest::newRow("exercise 0") << remplace(p, 1, "0") << remplace(p, 1, "1");
    QTest::newRow("sizes 15 20") << remplace(p, 2, "1520") << remplace(p, 2, "1220");
    QTest::newRow("sizes 10 05") << remplace(p, 2, "1005") << remplace(p, 2, "0105");
    QTest::newRow("sizes 00 00") << remplace(p, 2, "0000") << remplace(p, 2, "0101");
    QTest::newRow("sizes 12 25") << remplace(p, 2, "1225") << remplace(p, 2, "1221");
    QTest::newRow("sizes 99 99") << remplace(p, 2, "9999") << remplace(p, 2, "1221");
    // "2:" is 2 * 10 + 10 = 30 in 8 bits, brought to 21.
    QTest::newRow("size with a colon") << remplace(p, 4, "2:") << remplace(p, 4, "21");
    // "\xff\xff" is 207 * 10 + 207 = 2277, 229 in 8 bits: 12, then above 21 gives 21.
    QTest::newRow("sizes wrap in 8 bits") << remplace(p, 2, "\xff\xff\xff\xff")
                                          << remplace(p, 2, "1221");
    // A byte below "0" wraps to a large value, not a small negative one.
    QTest::newRow("style below 0") << remplace(p, 0, "\x01") << remplace(p, 0, "1");
    // "J" counts 26: "J1" is 261, 5 in 8 bits (in 32 bits it would be brought to 12).
    QTest::newRow("minimum wraps in 8 bits") << remplace(p, 2, "J1") << remplace(p, 2, "05");
    QTest::newRow("maximum wraps in 8 bits") << remplace(p, 4, "J7") << remplace(p, 4, "11");
    QTest::newRow("only 1 is true") << remplace(p, 6, "21") << remplace(p, 6, "01");
    QTest::newRow("flags other than 1") << remplace(p, 11, "x1Y1 1\x01") << remplace(p, 11, "0101010");
    QTest::newRow("word 607") << remplace(p, 8, "607") << remplace(p, 8, "607");
    QTest::newRow("word 000") << remplace(p, 8, "000") << remplace(p, 8, "000");
    QTest::newRow("word 608") << remplace(p, 8, "608") << remplace(p, 8, "100");
    QTest::newRow("word 999") << remplace(p, 8, "999") << remplace(p, 8, "100");
    QTest::newRow("word below 0") << remplace(p, 8, "00/") << remplace(p, 8, "100");
    QTest::newRow("word of letters") << remplace(p, 8, "abc") << remplace(p, 8, "100");
    QTest::newRow("hints below 0") << remplace(p, 33, "-5") << remplace(p, 33, "00");
    QTest::newRow("errors below 0") << remplace(p, 37, "/9") << remplace(p, 37, "00");
    QTest::newRow("series below 0") << remplace(p, 39, "/") << remplace(p, 39, "0");
    // ":" is one more than "9": a series of 10, stored again as its first digit.
    QTest::newRow("series colon") << remplace(p, 39, ":") << remplace(p, 39, "1");
    QTest::newRow("41 bytes") << p + "7" << p;
    QTest::newRow("1000 bytes") << p + QByteArray(960, '\xff') << p;
    // Past the end, the last character read stands for every missing one.
    QTest::newRow("cut after the word") << p.left(11) << p.left(11) + QByteArray(21, '0')
                                                           + "03333333";
    QTest::newRow("cut after the flags")
        << p.left(33) << p.left(33) + "1111111";
}

// Each field is read by its own rule: digit values without a digit check, 8 bits for the style,
// the exercise and the sizes, "1" the only true, out-of-range values brought back.
void TestParametres::readerRules()
{
    QFETCH(QByteArray, fichier);
    QFETCH(QByteArray, relu);
    EtatJeu e = etatDeDepart();
    litParametres(fichier, e);
    QString raison;
    QVERIFY2(etatSain(e, raison), qPrintable(raison));
    QCOMPARE(ecritParametres(e), relu);
}

// A file holding only "2": every character is a "2".
void TestParametres::fileOfOneCharacterRepeatsIt()
{
    EtatJeu e = etatDeDepart();
    litParametres("2", e);
    QCOMPARE(e.Caracteres, uint8_t(2));
    QCOMPARE(e.TypeExercice, uint8_t(2));
    QCOMPARE(e.TailleMini, uint8_t(12));
    QCOMPARE(e.TailleMaxi, uint8_t(21));
    QVERIFY(!e.Accents && !e.Traits && !e.ResultatAffiche);
    for (int i = 1; i <= 21; ++i)
        QVERIFY(!e.Trouvees[i]);
    QCOMPARE(e.NumMot, 222);
    QCOMPARE(e.NbAides, 22);
    QCOMPARE(e.NbOublis, 22);
    QCOMPARE(e.NbErreurs, 22);
    QCOMPARE(e.Serie, 2);
}

void TestParametres::emptyInputKeepsTheState()
{
    EtatJeu e = etatDeDepart();
    const EtatJeu avant = e;
    litParametres(QByteArrayView(), e);
    QVERIFY(e == avant);
}

void TestParametres::roundTripRestoresEveryField_data()
{
    QTest::addColumn<int>("cas");
    QTest::newRow("defaults") << 0;
    QTest::newRow("every field set") << 1;
    QTest::newRow("largest values that fit") << 2;
    QTest::newRow("exercise 7, first word") << 3;
}

// Writing then reading restores every stored field, and touches no other.
void TestParametres::roundTripRestoresEveryField()
{
    QFETCH(int, cas);
    EtatJeu e = etatDeDepart();
    e.Nom = "canard";
    e.CodeImage = "CANARD";
    e.NumMotPrecedent = 44;
    e.ZoneTexte = {1, 2, 3, 4};
    e.ParamValides = true;
    if (cas == 1) {
        e.Caracteres = 2; e.TypeExercice = 5; e.TailleMini = 3; e.TailleMaxi = 8;
        e.Accents = false; e.Traits = false; e.NumMot = 38; e.ResultatAffiche = true;
        e.NbAides = 4; e.NbOublis = 1; e.NbErreurs = 17; e.Serie = 3;
        for (int i = 1; i <= 21; ++i)
            e.Trouvees[i] = i % 3 == 0;
    } else if (cas == 2) {
        e.Caracteres = 3; e.TypeExercice = 6; e.TailleMini = 12; e.TailleMaxi = 21;
        e.NumMot = 607; e.NbAides = 99; e.NbOublis = 99; e.NbErreurs = 99; e.Serie = 9;
        e.Trouvees.fill(true);
        e.Trouvees[0] = false;
    } else if (cas == 3) {
        e.TypeExercice = 7; e.NumMot = 0; e.TailleMini = 12; e.TailleMaxi = 12;
        e.Trouvees[21] = true;
    }
    const QByteArray octets = ecritParametres(e);
    QCOMPARE(octets.size(), 40);

    EtatJeu lu = e;
    lu.Trouvees.fill(!e.Trouvees[5]);
    lu.Trouvees[0] = false;
    lu.NumMot = 1; lu.Caracteres = 1; lu.TypeExercice = 2; lu.TailleMini = 2; lu.TailleMaxi = 9;
    lu.Accents = !e.Accents; lu.Traits = !e.Traits; lu.ResultatAffiche = !e.ResultatAffiche;
    lu.NbAides = 50; lu.NbOublis = 51; lu.NbErreurs = 52; lu.Serie = 5;
    litParametres(octets, lu);
    QVERIFY(lu == e);
}

void TestParametres::corruptFilesKeepTheInvariants_data()
{
    QTest::addColumn<QByteArray>("fichier");
    QTest::newRow("letters") << QByteArray(40, 'x');
    QTest::newRow("spaces") << QByteArray(40, ' ');
    QTest::newRow("zero bytes") << QByteArray(40, '\0');
    QTest::newRow("byte 255") << QByteArray(40, '\xff');
    QTest::newRow("slashes") << QByteArray(40, '/');
    QTest::newRow("nines") << QByteArray(40, '9');
    QTest::newRow("index 999") << remplace(kPartie, 8, "999");
    QTest::newRow("text with line end") << QByteArray("11012111100111\r\n");
    QTest::newRow("41 bytes of junk") << QByteArray(41, '\x80');
    QTest::newRow("1000 bytes of nines") << QByteArray(1000, '9');
    const QByteArray p = kPartie;
    for (int i = 0; i < 40; ++i) {
        QTest::addRow("non-digit at %d", i) << remplace(p, i, "#");
        QTest::addRow("high byte at %d", i) << remplace(p, i, "\xf7");
    }
    QRandomGenerator hasard(20261218);
    for (int i = 0; i < 100; ++i) {
        QByteArray octets(int(hasard.bounded(1, 60)), '\0');
        for (char &c : octets)
            c = char(hasard.bounded(256));
        QTest::addRow("binary junk %d", i) << octets;
    }
}

// Whatever the file holds, the state read keeps the invariants the game relies on.
void TestParametres::corruptFilesKeepTheInvariants()
{
    QFETCH(QByteArray, fichier);
    EtatJeu e = etatDeDepart();
    litParametres(fichier, e);
    QString raison;
    QVERIFY2(etatSain(e, raison), qPrintable(raison));
    QCOMPARE(ecritParametres(e).size(), 40);
}

void TestParametres::everySingleByteFileKeepsTheInvariants()
{
    for (int b = 0; b < 256; ++b) {
        EtatJeu e = etatDeDepart();
        litParametres(QByteArray(1, char(b)), e);
        QString raison;
        QVERIFY2(etatSain(e, raison), qPrintable(QStringLiteral("byte %1: ").arg(b) + raison));
    }
}

void TestParametres::sizeRulesInTheirOrder_data()
{
    QTest::addColumn<int>("mini");
    QTest::addColumn<int>("maxi");
    QTest::addColumn<int>("miniAttendu");
    QTest::addColumn<int>("maxiAttendu");
    QTest::newRow("in range") << 3 << 9 << 3 << 9;
    QTest::newRow("minimum 0") << 0 << 9 << 1 << 9;
    QTest::newRow("minimum 13") << 13 << 21 << 12 << 21;
    QTest::newRow("maximum 25") << 1 << 25 << 1 << 21;
    QTest::newRow("maximum 0") << 1 << 0 << 1 << 1;
    QTest::newRow("8 and 5 are not swapped") << 8 << 5 << 1 << 5;
    QTest::newRow("15 and 20") << 15 << 20 << 12 << 20;
    QTest::newRow("equal") << 7 << 7 << 7 << 7;
    QTest::newRow("minimum 99 and maximum 3") << 99 << 3 << 1 << 3;
}

void TestParametres::sizeRulesInTheirOrder()
{
    QFETCH(int, mini);
    QFETCH(int, maxi);
    QFETCH(int, miniAttendu);
    QFETCH(int, maxiAttendu);
    auto a = uint8_t(mini);
    auto b = uint8_t(maxi);
    appliqueReglesTailles(a, b);
    QCOMPARE(int(a), miniAttendu);
    QCOMPARE(int(b), maxiAttendu);
}

void TestParametres::missingFileCannotBeRead()
{
    DossierJeu dossier;
    EtatJeu e = etatDeDepart();
    const EtatJeu avant = e;
    QVERIFY(!litFichierParametres(e));
    QVERIFY(e == avant);
    // A first start in a writable folder: the game can be kept.
    QVERIFY(peutEcrireFichierParametres());
}

void TestParametres::emptyFileGivesTheDefaults()
{
    DossierJeu dossier;
    ecritBrut(QStringLiteral("vslecrit.dat"), {});
    EtatJeu e = etatDeDepart();
    const EtatJeu avant = e;
    QVERIFY(litFichierParametres(e));
    QVERIFY(e == avant);
}

// The file holds the 40 characters and nothing else, replaces an older one, and reads back.
void TestParametres::fileIsReadBackAsWritten()
{
    DossierJeu dossier;
    ecritBrut(QStringLiteral("vslecrit.dat"), QByteArray(100, '3'));
    EtatJeu e = etatDeDepart();
    litParametres(kPartie, e);
    QVERIFY(peutEcrireFichierParametres());
    QVERIFY(ecritFichierParametres(e));
    QCOMPARE(contenu(QStringLiteral("vslecrit.dat")), kPartie);
    QCOMPARE(QDir::current().entryList(QDir::Files), QStringList{QStringLiteral("vslecrit.dat")});

    EtatJeu lu = etatDeDepart();
    QVERIFY(litFichierParametres(lu));
    QVERIFY(lu == e);
}

// A folder where the file should be can be neither read nor replaced.
void TestParametres::folderInPlaceOfTheFileFails()
{
    DossierJeu dossier;
    QVERIFY(QDir::current().mkdir(QStringLiteral("vslecrit.dat")));
    EtatJeu e = etatDeDepart();
    const EtatJeu avant = e;
    QVERIFY(!litFichierParametres(e));
    QVERIFY(e == avant);
    QVERIFY(!peutEcrireFichierParametres());
    QVERIFY(!ecritFichierParametres(e));
    QVERIFY(QFileInfo(QStringLiteral("vslecrit.dat")).isDir());
}

// A read-only file is left as it was, with no temporary file beside it.
void TestParametres::readOnlyFileIsNotReplaced()
{
    sansPrivileges([] {
        DossierJeu dossier;
        const QString chemin = QStringLiteral("vslecrit.dat");
        ecritBrut(chemin, kPartie);
        QFile::setPermissions(chemin, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
        if (ouvrableEnEcriture(chemin))
            QSKIP("this user may write read-only files");
        EtatJeu e = etatDeDepart();
        QVERIFY(!peutEcrireFichierParametres());
        QVERIFY(!ecritFichierParametres(e));
        QCOMPARE(contenu(chemin), kPartie);
        QCOMPARE(QDir::current().entryList(QDir::Files), QStringList{chemin});
    });
}

void TestParametres::readOnlyFolder_data()
{
    QTest::addColumn<QByteArray>("ancien");  // empty: no file
    QTest::addColumn<bool>("ecrivable");
    QTest::addColumn<bool>("ecrit");
    QTest::newRow("no saved game") << QByteArray() << false << false;
    QTest::newRow("read-only saved game") << kPartie << false << false;
    // A shared folder with one file per child: the file is written in place.
    QTest::newRow("writable saved game") << kPartie << true << true;
    QTest::newRow("longer file is cut to 40") << QByteArray(100, '3') << true << true;
    QTest::newRow("shorter file") << QByteArray("2") << true << true;
}

// In a folder that cannot be written nothing is created; an old file is written in place
// exactly when the file itself may be written, as peutEcrireFichierParametres says beforehand.
void TestParametres::readOnlyFolder()
{
    QFETCH(QByteArray, ancien);
    QFETCH(bool, ecrivable);
    QFETCH(bool, ecrit);
    sansPrivileges([&] {
        DossierJeu dossier;
        const QString chemin = QStringLiteral("vslecrit.dat");
        if (!ancien.isEmpty()) {
            ecritBrut(chemin, ancien);
            QFile::setPermissions(chemin, ecrivable ? QFile::ReadOwner | QFile::WriteOwner
                                                    : QFile::ReadOwner);
        }
        EtatJeu e = etatDeDepart();
        const QByteArray nouveau = ecritParametres(e);
        QVERIFY(nouveau != kPartie);
        bool reussi = false;
        bool prevu = !ecrit;
        QStringList fichiers;
        {
            DossierFerme ferme;
            if (!ferme.ferme())
                QSKIP("this user may write in read-only folders");
            prevu = peutEcrireFichierParametres();
            reussi = ecritFichierParametres(e);
            fichiers = QDir::current().entryList(QDir::Files);
        }
        QCOMPARE(prevu, ecrit);
        QCOMPARE(reussi, ecrit);
        QCOMPARE(fichiers, ancien.isEmpty() ? QStringList() : QStringList{chemin});
        QCOMPARE(contenu(chemin), ancien.isEmpty() ? QByteArray("<absent>")
                                  : ecrit          ? nouveau
                                                   : ancien);
        if (ecrit) {
            EtatJeu lu;
            QVERIFY(litFichierParametres(lu));
            QVERIFY(lu == e);
        }
    });
}

// A write in place that stops half way (here the file size limit of the process) is a
// failure, not a silent loss.
void TestParametres::failedWriteInPlaceIsReported()
{
    sansPrivileges([] {
        DossierJeu dossier;
        const QString chemin = QStringLiteral("vslecrit.dat");
        ecritBrut(chemin, kPartie);
        EtatJeu e = etatDeDepart();
        DossierFerme ferme;
        if (!ferme.ferme())
            QSKIP("this user may write in read-only folders");

        const bool ecrit = ecritSousLimite(e, 16);

        QVERIFY(!ecrit);
        QCOMPARE(QDir::current().entryList(QDir::Files), QStringList{chemin});
    });
}

// A write that stops half way (here the file size limit of the process) leaves the old file
// whole: the new characters never go into it directly.
void TestParametres::interruptedWriterLeavesTheOldFileWhole()
{
    DossierJeu dossier;
    const QString chemin = QStringLiteral("vslecrit.dat");
    ecritBrut(chemin, kPartie);
    EtatJeu e = etatDeDepart();

    const bool ecrit = ecritSousLimite(e, 16);

    QVERIFY(!ecrit);
    QCOMPARE(contenu(chemin), kPartie);
    QCOMPARE(QDir::current().entryList(QDir::Files), QStringList{chemin});
}

QTEST_GUILESS_MAIN(TestParametres)
#include "tst_parametres.moc"
