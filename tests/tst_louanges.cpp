#include "app/Accueil.h"
#include "app/General.h"
#include "app/Options.h"
#include "app/ParoleDesTours.h"
#include "dialogs/Accueil.h"
#include "game/Ages.h"
#include "game/Catalogue.h"
#include "game/Cp1252.h"
#include "game/FichierParametres.h"
#include "game/Lettrage.h"
#include "voix/Lettres.h"
#include "voix/Louanges.h"
#include "voix/Prononciation.h"
#include "voix/ReglageParole.h"
#include "Fixtures.h"
#include "FixturesFenetre.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

// What the voice was asked, in order: "mot:" a word (the window's own), "lettre:" a letter's
// name (cutting off), "apres:" a text queued after what is being said.
struct Ecoute {
    QStringList dits;

    void branche(TCadreGeneral &w)
    {
        w.dire = [this](const QByteArray &nom) { dits << QStringLiteral("mot:") + depuisCp1252(nom); };
    }
    std::function<void(const QString &)> lettres()
    {
        return [this](const QString &t) { dits << QStringLiteral("lettre:") + t; };
    }
    std::function<void(const QString &)> apres()
    {
        return [this](const QString &t) { dits << QStringLiteral("apres:") + t; };
    }
};

Tour motFini(bool parLEnfant = true)
{
    Tour t;
    t.touche = 'a';
    ResultatNom r;
    r.complet = true;
    r.lettreMontree = parLEnfant;
    r.aide = !parLEnfant;
    t.nom = r;
    return t;
}

Tour bilan(bool parfait, bool trophee)
{
    Tour t;
    t.touche = Regles::kEntree;
    Bilan b;
    b.parfait = parfait;
    if (trophee)
        b.milieu = Icone::Trophee;
    else if (parfait)
        b.milieu = Icone::Rosette;
    t.bilan = b;
    return t;
}

// The numbers a line of the README's age table gives: "3 à 5" is {3, 5}.
QList<int> nombres(const QString &cellule)
{
    QList<int> n;
    for (const auto &m : QRegularExpression(QStringLiteral("\\d+")).globalMatch(cellule))
        n << m.captured().toInt();
    return n;
}

} // namespace

class TestLouanges : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void laListeDesLouanges();
    void lisLouangesSauteCeQuiNeSertPas();
    void laRegleDesExercicesNonNotes();
    void unMotASoiASaLouange();
    void laLouangeSeVoitSansRetenirLaTouche();
    void lesLouangesSuiventLesTours_data();
    void lesLouangesSuiventLesTours();
    void rienNestAjouteSansLaVoix();
    void chaqueLettreDuCatalogueANom();
    void lesLettresSontDitesSaufLaDerniere();
    void laTableDesAgesEstCelleDuLisezMoi();
    void chaqueAgeDonneSesReglages_data();
    void chaqueAgeDonneSesReglages();
    void unDossierAvecPartieNeDemandeRien_data();
    void unDossierAvecPartieNeDemandeRien();
    void leDialogueDesAges();
    void loptionAccueil();

private:
    std::unique_ptr<DossierJeu> m_dossier;
    QTemporaryDir m_config;
};

void TestLouanges::initTestCase()
{
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path()));
}

void TestLouanges::init()
{
    QFile::remove(m_config.filePath(QStringLiteral("vistalou/vistalou.conf")));
    m_dossier = std::make_unique<DossierJeu>();
    m_dossier->ajouteToutesLesImages();
}

void TestLouanges::cleanup()
{
    m_dossier.reset();
}

// The embedded list: enough of each kind never to repeat one, each a short text.
void TestLouanges::laListeDesLouanges()
{
    const ListeLouanges &l = louangesEmbarquees();
    QVERIFY(l.bravo.size() >= 4);
    QVERIFY(l.trophee.size() >= 2);
    for (const QStringList &liste : {l.bravo, l.trophee}) {
        QCOMPARE(QSet<QString>(liste.begin(), liste.end()).size(), liste.size());
        for (const QString &t : liste)
            QVERIFY2(t.size() <= 40 && !t.contains(u'\t'), qPrintable(t));
    }
    // The trophy's praises say five.
    for (const QString &t : l.trophee)
        QVERIFY2(t.contains(QStringLiteral("inq")), qPrintable(t));
}

void TestLouanges::lisLouangesSauteCeQuiNeSertPas()
{
    const ListeLouanges l = lisLouanges("# comment\tbravo\n"
                                        "\n"
                                        "bravo\tBravo !\tbʁavˈo\r\n"
                                        "bravo\t \n"
                                        "merci\tMerci !\n"
                                        "trophee\tCinq !\n"
                                        "bravo\n"
                                        "bravo\tSuper !");
    QCOMPARE(l.bravo, (QStringList{QStringLiteral("Bravo !"), QStringLiteral("Super !")}));
    QCOMPARE(l.trophee, QStringList{QStringLiteral("Cinq !")});
}

// The exercises that are not graded, over a seeded run of finished words: a praise on every
// third word finished by the child, none for a word the answer key finished, never the same
// praise twice in a row, all of them in the end; the same seed gives the same run.
void TestLouanges::laRegleDesExercicesNonNotes()
{
    const auto run = [](uint32_t graine) {
        ChoixLouanges choix(louangesEmbarquees(), graine);
        QStringList dits;
        for (int i = 1; i <= 300; ++i) {
            // Every seventh word is given away by the answer key, and does not count.
            const bool parLEnfant = i % 7 != 0;
            const QString l = choix.apres(motFini(parLEnfant), uint8_t(2 + i % 3));
            dits << l;
        }
        return dits;
    };
    const QStringList dits = run(42);
    int finis = 0;
    QString precedente;
    QSet<QString> vues;
    for (int i = 1; i <= dits.size(); ++i) {
        const QString &l = dits[i - 1];
        if (i % 7 == 0) {
            QVERIFY2(l.isEmpty(), qPrintable(QString::number(i)));
            continue;
        }
        ++finis;
        QCOMPARE(l.isEmpty(), finis % ChoixLouanges::kMotsParLouange != 0);
        if (l.isEmpty())
            continue;
        QVERIFY(louangesEmbarquees().bravo.contains(l));
        QVERIFY2(l != precedente, qPrintable(QStringLiteral("%1 twice, word %2").arg(l).arg(i)));
        precedente = l;
        vues.insert(l);
    }
    QCOMPARE(vues.size(), louangesEmbarquees().bravo.size());
    QCOMPARE(run(42), dits);
    QVERIFY(run(43) != dits);

    // A finished word of the graded exercises waits for its assessment; the discovery and a
    // letter that does not finish the word say nothing.
    ChoixLouanges choix(louangesEmbarquees(), 1);
    for (int i = 0; i < 6; ++i) {
        QVERIFY(choix.apres(motFini(), Exercice::Evaluation).isEmpty());
        QVERIFY(choix.apres(motFini(), Exercice::Defi).isEmpty());
        Tour lettre = motFini();
        lettre.nom->complet = false;
        QVERIFY(choix.apres(lettre, Exercice::Echauffement).isEmpty());
        QVERIFY(choix.apres(Tour{}, Exercice::Decouverte).isEmpty());
    }
    // Assessments: every perfect one, the trophy its own, never one with a fault.
    for (int i = 0; i < 10; ++i) {
        const QString b = choix.apres(bilan(true, false), Exercice::Evaluation);
        QVERIFY(louangesEmbarquees().bravo.contains(b));
        const QString t = choix.apres(bilan(true, true), Exercice::Defi);
        QVERIFY(louangesEmbarquees().trophee.contains(t));
        QVERIFY(choix.apres(bilan(false, false), Exercice::Evaluation).isEmpty());
    }
}

// Through the window's own turns: a finished word is said when its last letter appears and the
// praise is queued after it with the assessment; an assessment with a fault gets none.
void TestLouanges::lesLouangesSuiventLesTours_data()
{
    QTest::addColumn<int>("exercice");
    QTest::addColumn<int>("serie");
    QTest::addColumn<QByteArray>("touches");
    QTest::addColumn<QString>("attendu"); // the kind of praise after Enter, or empty

    QTest::newRow("exercise 5, perfect: rosette") << 5 << 0 << QByteArray("canard\r") << "bravo";
    QTest::newRow("exercise 5, an error") << 5 << 0 << QByteArray("cwanard\r") << "";
    QTest::newRow("exercise 5, a hint") << 5 << 0 << QByteArray("can\x1b" "rd\r") << "";
    QTest::newRow("exercise 5, a miss") << 5 << 0 << QByteArray("canar\r") << "";
    QTest::newRow("challenge, first perfect") << 6 << 0 << QByteArray("canard\r") << "bravo";
    QTest::newRow("challenge, fifth: trophy") << 6 << 4 << QByteArray("canard\r") << "trophee";
    QTest::newRow("challenge, fifth with an error") << 6 << 4 << QByteArray("canxard\r") << "";
}

void TestLouanges::lesLouangesSuiventLesTours()
{
    QFETCH(int, exercice);
    QFETCH(int, serie);
    QFETCH(QByteArray, touches);
    QFETCH(QString, attendu);
    TCadreGeneral w;
    Ecoute e;
    e.branche(w);
    ParoleDesTours parole(w, e.lettres(), e.apres(), 7);
    metEnJeuEnExerciceCinq(w, EtatJeu::kMotDeDepart);
    reprendsAvec(w, [&](EtatJeu &e) {
        e.TypeExercice = uint8_t(exercice);
        e.Serie = serie;
    });
    for (char t : touches.chopped(1))
        w.Play(t);
    const bool fini = w.etat().Trouvees[w.etat().Nom.size()];
    QCOMPARE(e.dits, fini ? QStringList{QStringLiteral("mot:canard")} : QStringList{});
    w.Play('\r');
    QVERIFY(w.etat().ResultatAffiche);
    const QStringList &liste = attendu == u"trophee" ? louangesEmbarquees().trophee
                                                     : louangesEmbarquees().bravo;
    if (attendu.isEmpty()) {
        QCOMPARE(e.dits.size(), fini ? 1 : 0);
    } else {
        QCOMPARE(e.dits.size(), 2);
        QVERIFY(e.dits[1].startsWith(QStringLiteral("apres:")));
        QVERIFY2(liste.contains(e.dits[1].mid(6)), qPrintable(e.dits[1]));
    }
    // The next Enter brings a new word, said, and nothing more.
    w.Play('\r');
    QCOMPARE(e.dits.size(), (fini ? 1 : 0) + (attendu.isEmpty() ? 0 : 1) + 1);
    QVERIFY(e.dits.last().startsWith(QStringLiteral("mot:")));
}

// "Dire les mots" off: no praise and no letter, whatever "Dire les lettres" says.
void TestLouanges::rienNestAjouteSansLaVoix()
{
    ecritDireLesMots(false);
    ecritDireLesLettres(true);
    TCadreGeneral w;
    QVERIFY(!w.direLesMots());
    Ecoute e;
    ParoleDesTours parole(w, e.lettres(), e.apres(), 7);
    metEnJeuEnExerciceCinq(w, EtatJeu::kMotDeDepart);
    reprendsAvec(w, [](EtatJeu &e) {
        e.TypeExercice = Exercice::Defi;
        e.Serie = 4;
    });
    for (char t : QByteArray("canard\r"))
        w.Play(t);
    QVERIFY(w.etat().ResultatAffiche);
    QCOMPARE(e.dits, QStringList{});
    ecritDireLesMots(true);
    ecritDireLesLettres(false);
}

// Every letter the catalogue's names use, and every accented letter the game draws, has a
// name; the capitals name an accented letter by its plain one, as they draw it; the catalogue's
// own single letters are said as the letters table names them.
void TestLouanges::chaqueLettreDuCatalogueANom()
{
    QSet<uint8_t> lettres;
    for (const QByteArray &entree : catalogueEmbarque())
        for (char c : decoupeEntree(entree).Nom)
            if (!Lettrage::estSeparateur(uint8_t(c)))
                lettres.insert(uint8_t(c));
    for (int c = 0; c < 256; ++c)
        if (Lettrage::estAccentuee(uint8_t(c)))
            lettres.insert(uint8_t(c));
    QVERIFY(lettres.size() >= 26 + 9);
    for (uint8_t c : lettres) {
        const char octet = char(c);
        const QString lettre = depuisCp1252(QByteArrayView(&octet, 1));
        for (uint8_t style : {Lettrage::Attachees, Lettrage::Imprimerie, Lettrage::Majuscules}) {
            const QString nom = nomDeLettre(c, style);
            QVERIFY2(!nom.isEmpty(), qPrintable(lettre));
            if (style == Lettrage::Majuscules && Lettrage::estAccentuee(c))
                QCOMPARE(nom, nomDeLettre(uint8_t(Lettrage::codeInterne(c, style)), style));
        }
    }
    QCOMPARE(lettresEmbarquees().size(), 26 + 14);
    QCOMPARE(nomDeLettre(0xE9, Lettrage::Imprimerie), QStringLiteral("e accent aigu"));
    QCOMPARE(nomDeLettre(0xE7, Lettrage::Attachees), QStringLiteral("cé cédille"));
    QCOMPARE(nomDeLettre(0xE9, Lettrage::Majuscules), QStringLiteral("e"));
    QCOMPARE(nomDeLettre('w', Lettrage::Majuscules), QStringLiteral("double vé"));
    QVERIFY(nomDeLettre('-', Lettrage::Attachees).isEmpty());
    QVERIFY(nomDeLettre('7', Lettrage::Attachees).isEmpty());
    for (const QByteArray &entree : catalogueEmbarque()) {
        const QByteArray nom = decoupeEntree(entree).Nom;
        if (nom.size() == 1)
            QCOMPARE(texteADire(nom), nomDeLettre(uint8_t(nom[0]), Lettrage::Attachees));
    }
}

// "Dire les lettres" on: each right letter is named as it appears, cutting off what is said; a
// wrong key says nothing; the letter that finishes the word is not named, the word alone is
// said, and the praise of exercise 3 (third word) follows it.
void TestLouanges::lesLettresSontDitesSaufLaDerniere()
{
    ecritDireLesLettres(true);
    TCadreGeneral w;
    QVERIFY(w.direLesLettres());
    Ecoute e;
    e.branche(w);
    ParoleDesTours parole(w, e.lettres(), e.apres(), 7);
    metEnJeuEnExerciceCinq(w, EtatJeu::kMotDeDepart);
    for (char t : QByteArray("cwanar"))
        w.Play(t);
    QCOMPARE(e.dits, (QStringList{"lettre:cé", "lettre:a", "lettre:ène", "lettre:a", "lettre:ère"}));
    e.dits.clear();
    w.Play('d');
    QCOMPARE(e.dits, QStringList{QStringLiteral("mot:canard")});

    // Exercise 3, in capitals: the third word finished gets its praise after the word.
    changeParametres(w, [](ReglagesEnfant &r) {
        r.TypeExercice = Exercice::Echauffement;
        r.Caracteres = Lettrage::Majuscules;
        r.TailleMini = 3;
        r.TailleMaxi = 4;
    });
    for (int mot = 1; mot <= 3; ++mot) {
        w.Play('\r');
        e.dits.clear();
        const QByteArray nom = w.etat().Nom;
        for (char c : nom)
            if (!Lettrage::estSeparateur(uint8_t(c)))
                w.Play(c);
        QVERIFY(w.etat().Trouvees[nom.size()]);
        QVERIFY(e.dits.contains(QStringLiteral("mot:") + depuisCp1252(nom)));
        if (mot == 3) {
            QVERIFY(e.dits.last().startsWith(QStringLiteral("apres:")));
            QCOMPARE(e.dits[e.dits.size() - 2], QStringLiteral("mot:") + depuisCp1252(nom));
        } else {
            QCOMPARE(e.dits.last(), QStringLiteral("mot:") + depuisCp1252(nom));
        }
    }
    ecritDireLesLettres(false);
}

// The parents' table in the README is the table the game applies, line for line.
void TestLouanges::laTableDesAgesEstCelleDuLisezMoi()
{
    QFile f(QDir::cleanPath(QStringLiteral(VISTALOU_TEST_DATA "/../../README.md")));
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QString texte = QString::fromUtf8(f.readAll());
    const qsizetype debut = texte.indexOf(QStringLiteral("| âge | exercice |"));
    QVERIFY(debut > texte.indexOf(QStringLiteral("## Pour les parents")));
    const QStringList exercices = {"La découverte", "Les premiers pas", "Petit échauffement",
                                   "Entraînement poussé", "Les exercices notés"};
    const QStringList lettrages = {"Minuscules attachées", "Minuscules d'imprimerie", "Majuscules"};
    QList<ReglagesAge> lues;
    for (const QString &ligne : texte.mid(debut).split(u'\n').mid(2)) {
        if (!ligne.startsWith(u'|'))
            break;
        const QStringList c = ligne.split(u'|', Qt::SkipEmptyParts);
        QCOMPARE(c.size(), 5);
        const QList<int> tailles = nombres(c[3]);
        QCOMPARE(tailles.size(), 2);
        QVERIFY2(exercices.contains(c[1].trimmed()) && lettrages.contains(c[2].trimmed()),
                 qPrintable(ligne));
        lues.append({nullptr, uint8_t(exercices.indexOf(c[1].trimmed()) + 1),
                     uint8_t(lettrages.indexOf(c[2].trimmed()) + 1), uint8_t(tailles[0]),
                     uint8_t(tailles[1]), c[4].trimmed() == u"oui"});
        const auto ages = reglagesParAge();
        const ReglagesAge &r = lues.size() <= qsizetype(ages.size())
                                   ? ages[std::size_t(lues.size() - 1)]
                                   : reglagesSansAge();
        QCOMPARE(c[0].trimmed(), QString::fromUtf8(r.age));
        const ReglagesAge &l = lues.last();
        QCOMPARE(l.exercice, r.exercice);
        QCOMPARE(l.lettrage, r.lettrage);
        QCOMPARE(l.tailleMini, r.tailleMini);
        QCOMPARE(l.tailleMaxi, r.tailleMaxi);
        QCOMPARE(l.accents, r.accents);
    }
    QCOMPARE(lues.size(), qsizetype(reglagesParAge().size()) + 1);
}

// The welcome in a folder without a saved game: the age's settings in the game, a first word
// that fits them laid out for the exercise, and the saved game written at once with them.
void TestLouanges::chaqueAgeDonneSesReglages_data()
{
    QTest::addColumn<int>("age"); // index in reglagesParAge(), -1 for "Passer"
    QTest::addColumn<int>("exercice");
    QTest::addColumn<int>("lettrage");
    QTest::addColumn<int>("mini");
    QTest::addColumn<int>("maxi");
    QTest::addColumn<bool>("accents");
    QTest::newRow("3 ans") << 0 << 1 << 3 << 3 << 5 << false;
    QTest::newRow("4 ans") << 1 << 2 << 3 << 3 << 6 << false;
    QTest::newRow("5 ans") << 2 << 3 << 2 << 3 << 7 << false;
    QTest::newRow("6 ans") << 3 << 4 << 2 << 3 << 9 << true;
    QTest::newRow("7 ans et plus") << 4 << 5 << 1 << 1 << 21 << true;
    QTest::newRow("Passer") << -1 << 1 << 1 << 1 << 21 << true;
}

void TestLouanges::chaqueAgeDonneSesReglages()
{
    QFETCH(int, age);
    QFETCH(int, exercice);
    QFETCH(int, lettrage);
    QFETCH(int, mini);
    QFETCH(int, maxi);
    QFETCH(bool, accents);
    TCadreGeneral w(nullptr, [] {});
    const EtatJeu sansAccueil = w.etat();
    int questions = 0;
    QVERIFY(accueilleAuPremierDemarrage(w, [&] {
        ++questions;
        return age < 0 ? reglagesSansAge() : reglagesParAge()[std::size_t(age)];
    }));
    QCOMPARE(questions, 1);
    const EtatJeu &e = w.etat();
    QCOMPARE(int(e.TypeExercice), exercice);
    QCOMPARE(int(e.Caracteres), lettrage);
    QCOMPARE(int(e.TailleMini), mini);
    QCOMPARE(int(e.TailleMaxi), maxi);
    QCOMPARE(e.Accents, accents);
    QVERIFY(e.Nom.size() >= mini && e.Nom.size() <= maxi);
    if (!accents)
        for (char c : e.Nom)
            QVERIFY(!Lettrage::estAccentuee(uint8_t(c)));
    // Laid out as the exercise starts a word: shown whole in the discovery, the first letter
    // given in the first steps, hidden otherwise.
    if (age < 0) {
        QVERIFY(e == sansAccueil);
    } else {
        QCOMPARE(e.Trouvees[1], exercice <= 2);
        QCOMPARE(e.Trouvees[e.Nom.size()], exercice == 1);
    }
    // Written at once: the next start reads the same settings and the same word.
    QVERIFY(QFile::exists(m_dossier->chemin(QStringLiteral("vslecrit.dat"))));
    EtatJeu relu;
    relu.Init();
    QVERIFY(litFichierParametres(relu));
    QCOMPARE(relu.TypeExercice, e.TypeExercice);
    QCOMPARE(relu.Caracteres, e.Caracteres);
    QCOMPARE(relu.TailleMini, e.TailleMini);
    QCOMPARE(relu.TailleMaxi, e.TailleMaxi);
    QCOMPARE(relu.Accents, e.Accents);
    QCOMPARE(relu.NumMot, e.NumMot);
    // And it is not a first start any more.
    TCadreGeneral suivante(nullptr, [] {});
    QVERIFY(!accueilleAuPremierDemarrage(suivante, [&] {
        ++questions;
        return reglagesSansAge();
    }));
    QCOMPARE(questions, 1);
}

// A folder that has a saved game, even one that cannot be read, is never asked: its game
// starts exactly as without the welcome, and its file is left as it was.
void TestLouanges::unDossierAvecPartieNeDemandeRien_data()
{
    QTest::addColumn<QByteArray>("octets");
    QTest::addColumn<bool>("lien");
    QTest::newRow("a saved game")
        << QByteArray("35030701100" "000000000000000000000" "00000000") << false;
    QTest::newRow("cut short") << QByteArray("35") << false;
    QTest::newRow("empty") << QByteArray() << false;
    QTest::newRow("a broken link") << QByteArray() << true;
}

void TestLouanges::unDossierAvecPartieNeDemandeRien()
{
    QFETCH(QByteArray, octets);
    QFETCH(bool, lien);
    const QString fichier = m_dossier->chemin(QStringLiteral("vslecrit.dat"));
    if (lien)
        QVERIFY(QFile::link(m_dossier->chemin(QStringLiteral("ailleurs/absent.dat")), fichier));
    else
        ecritBrut(fichier, octets);
    TCadreGeneral tel(nullptr, [] {});
    TCadreGeneral w(nullptr, [] {});
    bool demande = false;
    QVERIFY(!accueilleAuPremierDemarrage(w, [&] {
        demande = true;
        return reglagesParAge()[0];
    }));
    QVERIFY(!demande);
    QVERIFY(w.etat() == tel.etat());
    QCOMPARE(w.canevas().image, tel.canevas().image);
    if (lien)
        QVERIFY(QFileInfo(fichier).isSymLink());
    else
        QCOMPARE(contenu(fichier), octets);
}

// The question: its three lines, one button per age giving that age's settings, and "Passer",
// Escape and the close box giving none.
void TestLouanges::leDialogueDesAges()
{
    const QStringList lignes = DialogueAge::lignesAccueil();
    QCOMPARE(lignes.size(), 3);
    const auto ages = reglagesParAge();
    for (int i = 0; i <= int(ages.size()) + 1; ++i) {
        DialogueAge d(DialogueAge::titreAccueil(), lignes);
        QCOMPARE(d.windowTitle(), QStringLiteral("Bienvenue dans Vistalou ?"));
        QCOMPARE(d.boutonsAges.size(), qsizetype(ages.size()));
        const auto textes = d.findChildren<QLabel *>();
        QCOMPARE(textes.size(), 4);
        QCOMPARE(textes.last()->text(), QStringLiteral("Quel âge a l'enfant ?"));
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        if (i < int(ages.size())) {
            QCOMPARE(d.boutonsAges[i]->text().remove(u'&'), QString::fromUtf8(ages[std::size_t(i)].age));
            QTest::mouseClick(d.boutonsAges[i], Qt::LeftButton);
        } else if (i == int(ages.size())) {
            QTest::mouseClick(d.boutonPasser, Qt::LeftButton);
        } else {
            QTest::keyClick(&d, Qt::Key_Escape);
        }
        QVERIFY(!d.isVisible());
        QCOMPARE(d.choix().has_value(), i < int(ages.size()));
        if (d.choix())
            QCOMPARE(d.choix()->age, ages[std::size_t(i)].age);
    }
    // Shown modally, "Passer" gives the usual settings.
    QTimer::singleShot(0, [] {
        if (auto *d = qobject_cast<DialogueAge *>(QApplication::activeModalWidget()))
            d->boutonPasser->click();
    });
    const ReglagesAge r = DialogueAge::demande(nullptr, QString(), {});
    QCOMPARE(QString::fromUtf8(r.age), QStringLiteral("Passer"));
    QCOMPARE(r.exercice, reglagesSansAge().exercice);
}

void TestLouanges::loptionAccueil()
{
    QVERIFY(!analyseOptions({}).accueil);
    const OptionsLancement o = analyseOptions({QStringLiteral("--accueil"), QStringLiteral("--zoom"),
                                               QStringLiteral("auto")});
    QCOMPARE(o.suite, OptionsLancement::Suite::Jouer);
    QVERIFY(o.accueil);
    QCOMPARE(o.zoom, int(OptionsLancement::kZoomAuto));
    QVERIFY(texteUsage().contains(QStringLiteral("--accueil")));
}

// An own word (the child's name) finished by the child gets its own praise each time, in every
// exercise; its assessment's rosette too; the trophy keeps its own; a hint-finished one none.
void TestLouanges::unMotASoiASaLouange()
{
    const ListeLouanges &liste = louangesEmbarquees();
    QVERIFY(liste.asoi.size() >= 2);
    ChoixLouanges choix(liste, 5);
    QString precedente;
    for (int i = 0; i < 6; ++i) {
        const QString l = choix.apres(motFini(), uint8_t(2 + i % 3), true);
        QVERIFY2(liste.asoi.contains(l), qPrintable(l));
        QVERIFY(l != precedente);
        precedente = l;
    }
    QVERIFY(choix.apres(motFini(false), Exercice::PremiersPas, true).isEmpty());
    QVERIFY(liste.asoi.contains(choix.apres(bilan(true, false), Exercice::Evaluation, true)));
    QVERIFY(liste.trophee.contains(choix.apres(bilan(true, true), Exercice::Defi, true)));
    QVERIFY(choix.apres(bilan(false, false), Exercice::Evaluation, true).isEmpty());
}

// A praise is seen too, for a moment, over the play area, voice or not: the frame turns gold.
// It takes neither the next key nor a click on the picture.
void TestLouanges::laLouangeSeVoitSansRetenirLaTouche()
{
    TCadreGeneral w;
    Ecoute e;
    e.branche(w);
    ParoleDesTours parole(w, e.lettres(), e.apres(), 7);
    connect(&parole, &ParoleDesTours::louee, &w, &TCadreGeneral::felicite);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    metEnJeuEnExerciceCinq(w, EtatJeu::kMotDeDepart);
    const auto bravo = [&w] { return w.findChild<QWidget *>(QStringLiteral("Felicitation")); };
    for (char t : QByteArray("canard"))
        w.Play(t);
    QVERIFY(!bravo() || !bravo()->isVisible());
    w.Play('\r');
    QVERIFY(bravo() && bravo()->isVisible());
    const QImage vu = w.grab().toImage();
    QCOMPARE(vu.pixelColor(4, 100), QColor(255, 200, 0));
    QVERIFY(bravo()->testAttribute(Qt::WA_TransparentForMouseEvents));
    // The next word comes at once, under it.
    const int avant = w.etat().NumMot;
    w.Play('\r');
    QVERIFY(w.etat().NumMot != avant);
    QTRY_VERIFY_WITH_TIMEOUT(!bravo()->isVisible(), 3000);
}

QTEST_MAIN(TestLouanges)
#include "tst_louanges.moc"
