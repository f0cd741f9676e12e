/*
 * Tests the choice of words a child plays with: counting the words it leaves, editing it in the
 * dialog, writing it to a list file, and reading such a file back from the notebook or the command
 * line. Most tests run on SourceListes, an in-memory source whose public fields are set before the
 * call and inspected after it. A few use a real journal instead, or launch the program itself and
 * then reopen the journal to see what it wrote. Small builders make the pictures, saved games and
 * JSON files, so a row can spoil one field of an otherwise valid list. Pictures are noise made
 * from a seed, so a test can tell which one a word holds by making it again.
 */
#include "app/InstanceUnique.h"
#include "app/Options.h"
#include "app/SourceJournal.h"
#include "carnet/Carnet.h"
#include "carnet/EchangeListe.h"
#include "carnet/ListeEnfant.h"
#include "carnet/ListeJouable.h"
#include "game/Catalogue.h"
#include "game/Cp1252.h"
#include "game/FichierParametres.h"
#include "game/Lettrage.h"
#include "game/Regles.h"
#include "game/Themes.h"
#include "journal/Journal.h"
#include "Fixtures.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <random>
#include <sys/stat.h>

namespace {

// The notebook's input held in memory, with own words, lists and saved games: what the
// list dialog, the export and the import read and change.
class SourceListes : public SourceCarnet {
public:
    // Ids 1 and 2 are the keys that listes and parties use; the last number is the child's
    // picture.
    QList<EnfantCarnet> inscrits{{1, QStringLiteral("Léa"), 100}, {2, QStringLiteral("Hugo"), 12}};
    // Kept in order of insertion: tests read the first entry or compare the whole sequence, so a
    // new word goes at the end and a changed one stays in place.
    QList<MotPropreCarnet> propres;
    // By child id. A child with no entry has no saved list, which tests check with contains, since
    // value would hand back a default choice for it.
    QHash<int64_t, ChoixMots> listes;
    // By child id. No entry means the child has never saved a game, and partie then returns
    // nullopt.
    QHash<int64_t, QByteArray> parties;
    // Index the next added word receives. 608 comes right after the catalogue's words, 1 to 607. A
    // test that puts words in propres by hand and then imports others must move it past them, or
    // two words would share an index.
    int prochain = 608;
    // Set to false to play a journal that refuses writes: adding or changing a word and saving a
    // list then fail, while reads go on working.
    bool ecrit = true;

    QList<EnfantCarnet> enfants() override { return inscrits; }
    FicheCarnet fiche(int64_t, QDate, QDate) override { return {}; }
    QDate premierJour(int64_t) override { return {}; }
    QStringList enteteExport() override { return {}; }
    bool parcoursExport(int64_t, const std::function<bool(const QStringList &)> &) override
    {
        return true;
    }
    QList<MotCarnet> mots() override
    {
        // Starts at 1 because entry 0 of the catalogue is not a word; the position in the
        // catalogue is the word's number, so nothing may be skipped or reordered here.
        QList<MotCarnet> mots;
        const QList<QByteArray> &catalogue = catalogueEmbarque();
        for (int i = 1; i < catalogue.size(); ++i)
            mots.append({i, depuisCp1252(decoupeEntree(catalogue[i]).Nom)});
        return mots;
    }
    QImage image(int) override { return {}; }
    bool ajouteEnfant(const QString &, int) override { return false; }
    bool renommeEnfant(int64_t, const QString &) override { return false; }
    bool changeImage(int64_t, int) override { return false; }
    bool retireEnfant(int64_t) override { return false; }
    QList<MotPropreCarnet> motsPropres() override { return propres; }
    std::optional<int> ajouteMotPropre(const MotPropreCarnet &m) override
    {
        // The index range has an end: with prochain at kIndexMotMax one more word is taken,
        // prochain moves past the limit, and the next call returns nullopt just as a closed
        // journal does.
        if (!ecrit || prochain > kIndexMotMax)
            return std::nullopt;
        MotPropreCarnet n = m;
        // The number that came with m is ignored. The source hands out its own, which is why an
        // imported list must have its ticks translated.
        n.numMot = prochain++;
        propres.append(n);
        return n.numMot;
    }
    bool modifieMotPropre(const MotPropreCarnet &m) override
    {
        // The word is found by its number and overwritten whole, so its place and its index stay
        // the same and lists that tick it remain valid. False when no word has that number or when
        // writing is off.
        for (MotPropreCarnet &p : propres) {
            if (p.numMot == m.numMot && ecrit) {
                p = m;
                return true;
            }
        }
        return false;
    }
    // For a child without a list this is a default ChoixMots, which the dialog shows as all the
    // words of the game.
    ChoixMots liste(int64_t id) override { return listes.value(id); }
    bool changeListe(int64_t id, const ChoixMots &c) override
    {
        // Nothing is stored on a refused write, so a test can check that the former list is still
        // there.
        if (ecrit)
            listes.insert(id, c);
        return ecrit;
    }
    std::optional<QByteArray> partie(int64_t id) override
    {
        // Absence is told apart from a saved game that would be empty, hence the contains test
        // before reading the value.
        return parties.contains(id) ? std::optional(parties.value(id)) : std::nullopt;
    }
    QString souci() override { return {}; }

    const MotPropreCarnet *propre(const QString &nom) const
    {
        // Exact comparison, capitals and accents included, and the first match wins. The pointer
        // goes into propres, so it must not be used after a word is added to or removed from that
        // list.
        for (const MotPropreCarnet &m : propres)
            if (m.mot == nom)
                return &m;
        return nullptr;
    }
};

int indexDe(const QString &nom)
{
    // Finds the catalogue number by name, so expected values don't depend on the order of the
    // catalogue. Names are stored in code page 1252 and are converted before the comparison.
    const QList<QByteArray> &catalogue = catalogueEmbarque();
    for (int i = 0; i < catalogue.size(); ++i)
        if (depuisCp1252(decoupeEntree(catalogue[i]).Nom) == nom)
            return i;
    // qFatal ends the whole run. A wrong name in a test's own data thus stops there instead of
    // passing on an index that means nothing.
    qFatal("no word %s", qPrintable(nom));
}

// A saved game with those options.
QByteArray partieAvec(uint8_t caracteres, uint8_t mini, uint8_t maxi, bool accents,
                      uint8_t exercice = Exercice::Echauffement)
{
    EtatJeu e;
    // Init comes first: it fills the fields that the parameters don't cover, and the five
    // assignments below then override what it set.
    e.Init();
    e.Caracteres = caracteres;
    e.TailleMini = mini;
    e.TailleMaxi = maxi;
    e.Accents = accents;
    e.TypeExercice = exercice;
    // Returned in the saved form, so that tests go through the same reading of a saved game as the
    // code under test.
    return ecritParametres(e);
}

// A 64 x 64 picture of seeded noise: each word's its own, and as hard to compress as a photo.
QImage bruit(uint32_t graine)
{
    // The C++ standard fixes the sequence of mt19937 for a seed, so bruit(3) gives the same pixels
    // on each call and each machine. Tests rely on this to recognise a picture after a round trip.
    std::mt19937 g(graine);
    // The format counts too: two QImage objects with equal pixels but different formats compare as
    // different. This is why pictures that come back from a file are converted to RGB32 before a
    // comparison with bruit.
    QImage im(64, 64, QImage::Format_RGB32);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            im.setPixel(x, y, 0xFF000000u | (g() & 0xFFFFFFu));
    return im;
}

MotPropreCarnet propre(int numMot, const QString &mot, uint32_t graine, const QString &dit = {})
{
    // The number matters when the word is placed straight into a source or exported; SourceListes
    // replaces it when the word goes through ajouteMotPropre.
    return {numMot, mot, bruit(graine), dit};
}

// Léa's own words: her name (with an accent), "maman", and the dog said otherwise.
QList<MotPropreCarnet> motsDeLea()
{
    // Numbers 608 to 610, seeds 1 to 3. The lengths matter to the counting tests: 3, 5 and 5
    // letters, so all three fit a range of 3 to 5. Two have an accent and one has a separate
    // pronunciation.
    return {propre(608, QStringLiteral("léa"), 1), propre(609, QStringLiteral("maman"), 2),
            propre(610, QStringLiteral("médor"), 3, QStringLiteral("mé dor"))};
}

// PNG unless told otherwise; the BMP and JPEG rows pass another format to get a well-formed
// picture of a kind the import must refuse.
QByteArray enPng(const QImage &image, const char *format = "PNG")
{
    QByteArray o;
    QBuffer b(&o);
    b.open(QIODevice::WriteOnly);
    image.save(&b, format);
    return o;
}

// The checksum that closes each PNG chunk, computed bit by bit from the low end. Without a right
// value the forged header could be refused as damaged before its size is looked at.
quint32 crc32(QByteArrayView o)
{
    quint32 c = 0xFFFFFFFFu;
    for (const char octet : o) {
        c ^= uint8_t(octet);
        // For each bit, 0u - (c & 1u) is all ones when the low bit is set and zero when it is not,
        // so the polynomial is applied or skipped without a branch. No input at all gives 0, the
        // complement of the starting value.
        for (int k = 0; k < 8; ++k)
            c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return ~c;
}

// A PNG file that is only its header: a picture of width x height pixels, none of them given.
QByteArray enTetePng(quint32 largeur, quint32 hauteur)
{
    // PNG stores its integers with the high byte first, whatever the machine: 50000 is 0xC350 and
    // becomes the bytes 00 00 C3 50.
    const auto be = [](quint32 v) {
        const char o[] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
        // The length is given because the bytes may hold zeros; read as a C string, 50000 would
        // come out empty.
        return QByteArray(o, 4);
    };
    const auto morceau = [&be](const QByteArray &type, const QByteArray &donnees) {
        // The length field counts the data alone, while the checksum covers the type and the data.
        // Mixing up the two ranges would make the chunk invalid.
        return be(quint32(donnees.size())) + type + donnees + be(crc32(type + donnees));
    };
    // Length 5 is spelled out for the same reason as above: the literal has zero bytes, at which a
    // plain C string would end.
    const QByteArray ihdr = be(largeur) + be(hauteur) + QByteArray("\x08\x02\x00\x00\x00", 5);
    // An empty zlib stream: the reader stops at the first data chunk to give the size.
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + morceau("IHDR", ihdr)
           + morceau("IDAT", QByteArray("\x78\x9c\x03\x00\x00\x00\x00\x01", 8)) + morceau("IEND", {});
}

QJsonObject motJson(const QString &nom, const QByteArray &image, bool coche = true,
                    const QString &dit = {})
{
    // The picture travels as base64 text, since JSON has no binary type. An empty image gives an
    // empty string, a base the broken base64 row then overwrites.
    return {{QStringLiteral("nom"), nom},
            {QStringLiteral("image"), QString::fromLatin1(image.toBase64())},
            {QStringLiteral("prononciation"), dit},
            {QStringLiteral("coche"), coche}};
}

// A list file: every field, ready to be spoilt by a test.
QJsonObject listeJson(const QJsonArray &propres = {}, const QJsonArray &mots = {},
                      const QStringList &themes = {})
{
    // Valid as it stands, even with no words or themes. A test inserts over one key to get a file
    // with a single fault, so the message it receives can come from that fault alone.
    return {{QStringLiteral("format"), QStringLiteral("vistalou-liste")},
            {QStringLiteral("version"), 1},
            {QStringLiteral("tous"), false},
            {QStringLiteral("propres"), false},
            {QStringLiteral("themes"), QJsonArray::fromStringList(themes)},
            {QStringLiteral("mots"), mots},
            {QStringLiteral("motsPropres"), propres}};
}

QByteArray octets(const QJsonObject &o)
{
    return QJsonDocument(o).toJson();
}

ChoixMots selection(QStringList themes, bool propres, QList<int> mots)
{
    // The first field is the flag for all words, false here: the themes, the own words and the
    // ticks then decide. The remaining fields follow in the order themes, propres, mots.
    return {false, std::move(themes), propres, std::move(mots)};
}

// Every word a seeded game draws in 2000 new words, playing the choice for those options.
QSet<int> tires(const ChoixMots &choix, const QByteArray &partie, const QList<MotPropreCarnet> &propres)
{
    // Plays the real rules instead of repeating the filter: listeJouable's count is checked
    // against what the game then draws, so the two cannot drift apart unnoticed.
    EtatJeu e;
    e.Init();
    // Read over an initialised state, as the saved options replace values that must already be
    // there.
    litParametres(partie, e);
    Regles regles(e);
    // The own words are made known to the rules before the list that may name them, and their
    // indices go to resoudsChoix so that the choice of all own words can be turned into numbers.
    regles.setMotsAjoutes(motsAjoutesJeu(propres));
    QList<int> indices;
    for (const MotPropreCarnet &m : propres)
        indices << m.numMot;
    regles.setListe(resoudsChoix(choix, themesEmbarques(), indices));
    // Each request for a seed gets the next integer from 7 on, so a run draws the same words each
    // time and a failure can be repeated. The lambda holds graine by reference, which is fine as
    // both live in this function.
    uint32_t graine = 7;
    regles.setSourceGraine([&graine] { return graine++; });
    QSet<int> vus;
    // Repeats are absorbed by the set. The number of draws has to be large against the size of the
    // list, since the caller expects each playable word to turn up at least once.
    for (int i = 0; i < 2000; ++i)
        vus.insert(regles.tireMot().numMot);
    return vus;
}

} // namespace

// QTestLib carries column values in a QVariant, which needs the type declared. It has to stand at
// global scope, before the first addColumn or QFETCH with ChoixMots.
Q_DECLARE_METATYPE(ChoixMots)

class TestListes : public QObject {
    Q_OBJECT

private slots:
    // A slot ending in _data fills the table for the slot of the same name without the suffix, and
    // that test then runs once per row. Renaming one of the pair without the other breaks the
    // link.
    void compteDesMotsJouables_data();
    void compteDesMotsJouables();
    void dialogueGardeLeChoix();
    void dialogueCompteEtCherche();
    void dialogueAtteintAuClavier();
    void enregistrerAvertitSousDeuxMots();
    void carnetOuvreLesMotsDeLEnfantMontre();
    void exportPuisImportDonneLesMemesMots_data();
    void exportPuisImportDonneLesMemesMots();
    void dialogueImportePourLEnfant();
    void fichierDouteux_data();
    void fichierDouteux();
    void fichierSpecialRefuse();
    void motDejaLa_data();
    void motDejaLa();
    void journalQuiNEcritPlus();
    void unMotDeuxFoisDansLeFichier();
    void indicesRetiresRedonnesAUneAutreListe();
    void ligneDeCommandeDonneLaListeATous();
    void optionImporteListe_data();
    void optionImporteListe();
    void importeListeSurDeVraisJournaux();
    void terminalSansSequences();
};

void TestListes::compteDesMotsJouables_data()
{
    // Column names and types must match the QFETCH lines of the test exactly, as they are looked
    // up by name at run time.
    QTest::addColumn<ChoixMots>("choix");
    QTest::addColumn<QByteArray>("partie");
    QTest::addColumn<QList<int>>("jouables");
    QTest::addColumn<QString>("alerte");

    // Left empty on purpose: the test turns an empty array into nullopt, that is, a child who has
    // no saved game.
    const QByteArray defaut;  // a first start: joined letters, 1 to 21, accents
    const int chat = indexDe(QStringLiteral("chat")), bol = indexDe(QStringLiteral("bol"));
    const int ane = indexDe(QStringLiteral("âne")), abeille = indexDe(QStringLiteral("abeille"));
    const int elephant = indexDe(QStringLiteral("éléphant"));
    const int minitel = Regles::kMinitel, eiffel = Regles::kTourEiffel;
    // One list for the two rows on length and accents. The words have 7, 3, 3, 4 and 8 letters,
    // and âne and éléphant are the two with an accent.
    const QList<int> cinq{abeille, ane, bol, chat, elephant};

    QTest::newRow("un thème, premier départ")
        << selection({QStringLiteral("animaux")}, false, {}) << defaut
        << themesEmbarques().motsDuTheme(u"animaux") << QString();
    // From 3 to 5 letters removes abeille (7) and éléphant (8), and refusing accents removes âne,
    // so bol and chat are left.
    QTest::newRow("de 3 à 5 lettres sans accents")
        << selection({}, false, cinq) << partieAvec(Lettrage::Attachees, 3, 5, false)
        << QList<int>{bol, chat} << QString();
    // With accents allowed âne comes back, but éléphant stays out by its 8 letters: the two
    // filters are independent.
    QTest::newRow("avec accents") << selection({}, false, cinq)
                                  << partieAvec(Lettrage::Attachees, 3, 5, true)
                                  << QList<int>{ane, bol, chat} << QString();
    // The capitals only spell the minitel and the Eiffel tower.
    QTest::newRow("majuscules") << selection({}, false, {chat, minitel, eiffel})
                                << partieAvec(Lettrage::Majuscules, 1, 21, true)
                                << QList<int>{chat, minitel, eiffel} << QString();
    // The minitel and the Eiffel tower drop out in print letters, which leaves chat alone. One
    // word is too few for a list, so the warning appears and names it.
    QTest::newRow("imprimerie, un seul mot")
        << selection({}, false, {chat, minitel, eiffel})
        << partieAvec(Lettrage::Imprimerie, 1, 21, true) << QList<int>{chat}
        << QStringLiteral("Avec les réglages de Léa (lettres d'imprimerie, de 1 à 21 lettres, "
                          "avec accents), cette liste ne donne qu'un seul mot, « chat » : le jeu "
                          "prendra tous les mots.");
    // With no theme and no tick, the flag alone brings the three own words, and their 3, 5 and 5
    // letters fit the range of 3 to 8.
    QTest::newRow("mots à soi") << selection({}, true, {})
                                << partieAvec(Lettrage::Attachees, 3, 8, true)
                                << QList<int>{608, 609, 610} << QString();
    // The first steps take no accent from the catalogue; an own word comes with its accents.
    QTest::newRow("mots à soi aux premiers pas")
        << selection({}, true, {}) << partieAvec(Lettrage::Attachees, 3, 8, true, Exercice::PremiersPas)
        << QList<int>{608, 609, 610} << QString();
    // Ticked in the order 609, chat but expected as chat, 609: the result is in order of index,
    // not of ticking.
    QTest::newRow("un mot à soi coché, un du jeu")
        << selection({}, false, {609, chat}) << defaut << QList<int>{chat, 609} << QString();
    // Same warning as in print letters, but for a child with no saved game: the text then states
    // the starting settings.
    QTest::newRow("un seul mot coché") << selection({}, false, {chat}) << defaut
                                       << QList<int>{chat}
                                       << QStringLiteral("Avec les réglages de Léa (lettres "
                                                         "attachées, de 1 à 21 lettres, avec "
                                                         "accents), cette liste ne donne qu'un "
                                                         "seul mot, « chat » : le jeu prendra "
                                                         "tous les mots.");
    // No word at all has its own wording in the warning, distinct from the case of a single word.
    QTest::newRow("liste vide") << selection({}, false, {}) << defaut << QList<int>{}
                                << QStringLiteral("Avec les réglages de Léa (lettres attachées, "
                                                  "de 1 à 21 lettres, avec accents), cette liste "
                                                  "ne donne aucun mot : le jeu prendra tous les "
                                                  "mots.");
    // Both words are within 3 to 8 letters, âne with 3 and éléphant with 8, so the accent setting
    // alone empties this list.
    QTest::newRow("réglages qui ne laissent rien")
        << selection({}, false, {ane, elephant}) << partieAvec(Lettrage::Attachees, 3, 8, false)
        << QList<int>{}
        << QStringLiteral("Avec les réglages de Léa (lettres attachées, de 3 à 8 lettres, sans "
                          "accents), cette liste ne donne aucun mot : le jeu prendra tous les "
                          "mots.");
    // When the shortest and longest lengths are equal the message says « de 9 lettres » instead of
    // giving a range.
    QTest::newRow("aucun, de 9 lettres")
        << selection({}, false, {chat, bol}) << partieAvec(Lettrage::Attachees, 9, 9, true)
        << QList<int>{}
        << QStringLiteral("Avec les réglages de Léa (lettres attachées, de 9 lettres, avec "
                          "accents), cette liste ne donne aucun mot : le jeu prendra tous les mots.");
    // A word ticked that went away, and the catalogue's entry 0, are not in the list.
    QTest::newRow("mot parti, entrée 0") << selection({}, false, {0, 700, chat, bol}) << defaut
                                         << QList<int>{bol, chat} << QString();
}

// The words counted are the words a seeded game draws: those of the list that the child's
// options allow, and a warning exactly when fewer than two are left (the game then draws
// from every word).
void TestListes::compteDesMotsJouables()
{
    QFETCH(ChoixMots, choix);
    QFETCH(QByteArray, partie);
    QFETCH(QList<int>, jouables);
    QFETCH(QString, alerte);
    // Here the empty array of the first-start rows becomes the absence of a saved game.
    const std::optional<QByteArray> p = partie.isEmpty() ? std::nullopt : std::optional(partie);
    const ListeJouable liste = listeJouable(choix, p, motsDeLea());
    // An ordered comparison, so the words must come out in the order the row gives as well as
    // being the right ones.
    QCOMPARE(liste.jouables, jouables);
    QCOMPARE(avertissementListe(QStringLiteral("Léa"), liste), alerte);

    // The rules need actual options, so a first start is written out as a saved game of 1 to 21
    // letters with accents, the settings the warnings give for such a child.
    const QSet<int> vus = tires(choix, partie.isEmpty() ? partieAvec(1, 1, 21, true) : partie,
                                motsDeLea());
    // Two is the threshold at which the game keeps to the list. Below it the draw falls back on
    // all the words, so comparing with the list would be wrong.
    if (jouables.size() >= 2) {
        QCOMPARE(vus, QSet<int>(jouables.begin(), jouables.end()));
    } else {
        // The whole catalogue, as the warning says: more than the list's word.
        QVERIFY2(vus.size() >= 2, qPrintable(QString::number(vus.size())));
        // The fallback covers the catalogue alone: entry 0 and the own words, numbered from
        // kTailleCatalogue on, must not be drawn.
        QVERIFY(std::all_of(vus.begin(), vus.end(), [](int i) { return i >= 1 && i < kTailleCatalogue; }));
    }
}

// What the dialog shows is the child's saved choice, and what it saves is what it shows, each
// part of it set through its own control.
void TestListes::dialogueGardeLeChoix()
{
    SourceListes source;
    source.propres = motsDeLea();
    const int chat = indexDe(QStringLiteral("chat"));
    // Theme, own words and ticks are all set, and the ticks mix a catalogue word with an own word,
    // so that a part lost on the way into the dialog would show.
    const ChoixMots avant = selection({QStringLiteral("fruits")}, true, {chat, 609});
    source.listes.insert(1, avant);
    {
        DialogueListe d(source, 1, QStringLiteral("Léa"));
        // Read before any control is touched: opening the dialog must not alter the choice in
        // itself.
        QCOMPARE(d.choix(), avant);
        QVERIFY(d.selection()->isChecked());
        // The ampersand marks the keyboard shortcut and is part of the button's text; the number
        // counts the child's own words, not the ticked ones.
        QCOMPARE(d.propres()->text(), QStringLiteral("&Ses mots à soi (3)"));
        // The own words come first on the grid.
        QCOMPARE(d.grille()->item(0)->text(), QStringLiteral("léa"));

        d.propres()->setChecked(false);
        for (int i = 0; i < d.themes()->count(); ++i) {
            QListWidgetItem *t = d.themes()->item(i);
            // The text goes up to the opening parenthesis, so another theme whose name merely
            // begins the same way cannot match. The other themes are unticked, which clears fruits
            // from the saved choice.
            t->setCheckState(t->text().startsWith(QStringLiteral("Les animaux (")) ? Qt::Checked
                                                                                   : Qt::Unchecked);
        }
        // The word ticked with the keyboard, as an adult does.
        d.show();
        // Searching also makes the found word the current item of the grid, which the next check
        // confirms and which the key press needs, since it acts on the current item.
        d.cherche(QStringLiteral("BOL"));
        d.grille()->setFocus();
        QCOMPARE(d.grille()->currentItem()->text(), QStringLiteral("bol"));
        // bol was not ticked, so Space ticks it.
        QTest::keyClick(d.grille(), Qt::Key_Space);
        d.cherche(QStringLiteral("maman"));
        // maman was ticked in the saved choice, so the same kind of key press removes it here.
        // Both directions of the toggle are covered.
        QTest::keyClick(d.grille(), Qt::Key_Return);
        QVERIFY(d.isVisible());  // Enter ticks, and does not close the dialog
        // Clicks the real button rather than calling enregistre, so the path from the button to
        // saving and accepting the dialog is tested too.
        d.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Save)->click();
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QVERIFY(d.change());
    }
    // From the starting choice, animaux has replaced fruits, the own words are off, bol was added
    // and maman removed. The chat tick was never touched and must survive.
    const ChoixMots apres = selection({QStringLiteral("animaux")}, false,
                                      {indexDe(QStringLiteral("bol")), chat});
    QCOMPARE(source.listes.value(1), apres);
    // A second dialog on the same source shows that what was stored can be read back, not just
    // that the first dialog remembers it.
    DialogueListe relu(source, 1, QStringLiteral("Léa"));
    QCOMPARE(relu.choix(), apres);

    // Every word again: the selection stays for a return to it, the game draws from all.
    relu.tous()->setChecked(true);
    QVERIFY(relu.enregistre());
    // Just the flag differs: themes and ticks are saved along with it although the game ignores
    // them for now.
    ChoixMots tous = apres;
    tous.tous = true;
    QCOMPARE(source.listes.value(1), tous);
    // Cancelled: nothing saved.
    DialogueListe annule(source, 1, QStringLiteral("Léa"));
    // A control is changed first, so that a dialog saving on reject, or reporting a change too
    // soon, would be caught.
    annule.selection()->setChecked(true);
    annule.reject();
    QCOMPARE(source.listes.value(1), tous);
    // change tells the caller whether something was written, so it must stay false when the dialog
    // is dismissed.
    QVERIFY(!annule.change());
}

// The count follows each tick; the search finds words whatever their accents and capitals.
void TestListes::dialogueCompteEtCherche()
{
    SourceListes source;
    source.propres = motsDeLea();
    // Hugo plays 3 to 5 letters without accents, so the number of words in the list and the number
    // he can draw will differ below.
    source.parties.insert(2, partieAvec(Lettrage::Attachees, 3, 5, false));
    DialogueListe d(source, 2, QStringLiteral("Hugo"));
    // Hugo has no saved list, so the dialog opens on all the words. 607 is the catalogue without
    // its entry 0.
    QCOMPARE(d.compte()->text(), QStringLiteral("Les 607 mots du jeu, sans les mots à soi."));
    // Leaving the full set gives an empty selection, not one with all the words ticked.
    d.selection()->setChecked(true);
    QCOMPARE(d.compte()->text(), QStringLiteral("Aucun mot dans la liste."));
    d.propres()->setChecked(true);
    // All three count although léa and médor have accents that Hugo's settings refuse: that
    // setting does not filter own words, and their lengths are within 3 to 5.
    QCOMPARE(d.compte()->text(),
             QStringLiteral("3 mots dans la liste ; Hugo peut tous les tirer avec ses réglages."));
    // Spaces around the text, capitals and a missing accent are all put in one query, which must
    // still find a single word.
    d.cherche(QStringLiteral("  ELEPHANT "));
    QStringList montres;
    // The search hides items and does not remove them, so the visible ones have to be picked out
    // by hand.
    for (int i = 0; i < d.grille()->count(); ++i)
        if (!d.grille()->item(i)->isHidden())
            montres << d.grille()->item(i)->text();
    QCOMPARE(montres, QStringList{QStringLiteral("éléphant")});
    // éléphant joins the list but has 8 letters and accents, so 4 words are listed while Hugo can
    // still draw 3.
    d.grille()->currentItem()->setCheckState(Qt::Checked);
    QCOMPARE(d.compte()->text(),
             QStringLiteral("4 mots dans la liste ; avec ses réglages, Hugo peut en tirer 3."));
    // A query typed with its accent must match as well as one typed without.
    d.cherche(QStringLiteral("médor"));
    QCOMPARE(d.grille()->currentItem()->text(), QStringLiteral("médor"));
    d.cherche(QString());
    // count includes hidden items, so this shows that the searches left the grid complete: 607
    // catalogue words and 3 own words.
    QCOMPARE(d.grille()->count(), 607 + 3);
}

// Tab reaches every control of the dialog, in the order they read.
void TestListes::dialogueAtteintAuClavier()
{
    SourceListes source;
    // An empty selection is saved so that the dialog opens on the selection button, from which the
    // walk with Tab starts.
    source.listes.insert(1, selection({}, false, {}));
    DialogueListe d(source, 1, QStringLiteral("Léa"));
    d.show();
    QApplication::setActiveWindow(&d);
    // Focus belongs to the active window. Until the window system has made the dialog active,
    // focusWidget could be null or elsewhere and the key presses would be lost.
    QVERIFY(QTest::qWaitForWindowActive(&d));
    d.selection()->setFocus();
    QList<QWidget *> vus;
    // Ends when the focus comes back to a widget already seen, which means the cycle is closed.
    // The limit of 30 stops the loop if it never does.
    for (int i = 0; i < 30 && !vus.contains(QApplication::focusWidget()); ++i) {
        vus << QApplication::focusWidget();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    // indexOf gives -1 for a widget that Tab never reached, which the loop below reports
    // separately from a wrong order.
    const auto rang = [&vus](QWidget *w) { return vus.indexOf(w); };
    auto *importer = d.findChild<QPushButton *>(QStringLiteral("BoutonImporter"));
    auto *exporter = d.findChild<QPushButton *>(QStringLiteral("BoutonExporterListe"));
    auto *enregistrer = d.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Save);
    QList<QWidget *> ordre{d.selection(), d.themes(), d.propres(),
                           d.findChild<QLineEdit *>(QStringLiteral("Recherche")), d.grille(),
                           importer, exporter, enregistrer};
    // Compares each control with the one before it, so other focusable widgets may sit between two
    // of them without failing the test.
    for (qsizetype i = 0; i < ordre.size(); ++i) {
        QVERIFY2(rang(ordre[i]) >= 0, qPrintable(ordre[i]->objectName() + QStringLiteral(" not reached")));
        if (i > 0)
            QVERIFY2(rang(ordre[i - 1]) < rang(ordre[i]), qPrintable(ordre[i]->objectName()));
    }
}

// A list that leaves fewer than two words is said before it is saved, and saved only when the
// adult says so.
void TestListes::enregistrerAvertitSousDeuxMots()
{
    SourceListes source;
    source.parties.insert(1, partieAvec(Lettrage::Attachees, 3, 8, false));
    DialogueListe d(source, 1, QStringLiteral("Léa"));
    QStringList dits;
    bool reponse = false;
    // Replaces the question to the adult, so no modal box waits for a click. Both variables are
    // captured by reference: the texts pile up in dits, and changing reponse later changes the
    // answer.
    d.confirme = [&](const QString &texte) {
        dits << texte;
        return reponse;
    };
    // éléphant fits the 3 to 8 letters but not the refusal of accents, so no word is left to play.
    d.montreChoix(selection({}, false, {indexDe(QStringLiteral("éléphant"))}));
    QVERIFY(!d.enregistre());
    // contains and not value: value would return a default choice and hide the difference between
    // nothing saved and an empty list saved.
    QVERIFY(!source.listes.contains(1));
    // Comparing the whole list also proves that the question was asked exactly once.
    QCOMPARE(dits, QStringList{QStringLiteral(
                       "Avec les réglages de Léa (lettres attachées, de 3 à 8 lettres, sans "
                       "accents), cette liste ne donne aucun mot : le jeu prendra tous les mots.")});
    reponse = true;
    QVERIFY(d.enregistre());
    // Once confirmed, the short list is saved as the adult chose it, not replaced or corrected.
    QCOMPARE(source.listes.value(1), d.choix());
    // Two words or more: nothing asked.
    dits.clear();
    d.montreChoix(selection({QStringLiteral("animaux")}, false, {}));
    QVERIFY(d.enregistre());
    QVERIFY(dits.isEmpty());
    // A journal that cannot be written: said, not saved.
    source.ecrit = false;
    d.montreChoix(selection({QStringLiteral("fruits")}, false, {}));
    QVERIFY(!d.enregistre());
    // A refused write is shown in the dialog's own message, and enregistre returns false so the
    // caller does not take the list for saved.
    QVERIFY(d.message()->text().contains(QStringLiteral("ne peut pas être écrit")));
    // The list of the previous successful save is still in place, with animaux and not fruits.
    QCOMPARE(source.listes.value(1).themes, QStringList{QStringLiteral("animaux")});
}

// The notebook's button names the child shown and opens that child's words; a saved list is
// told to the game.
void TestListes::carnetOuvreLesMotsDeLEnfantMontre()
{
    SourceListes source;
    TCarnet carnet(source);
    auto *bouton = carnet.findChild<QPushButton *>(QStringLiteral("BoutonListe"));
    QVERIFY(bouton);
    // Before any selection the notebook shows the first child registered.
    QCOMPARE(bouton->text(), QStringLiteral("Les mo&ts de Léa…"));
    carnet.choisisEnfant(2);
    QCOMPARE(bouton->text(), QStringLiteral("Les mo&ts de Hugo…"));
    int signale = 0;
    // Counts the signals rather than noting that one came, so a save announced twice would fail
    // the last check.
    connect(&carnet, &TCarnet::listesChangees, [&signale] { ++signale; });
    QString titre;
    // Armed before the click because the click opens a modal dialog and does not return until it
    // closes. The timer fires within the dialog's own event loop, where it can reach the dialog
    // and press Save.
    QTimer::singleShot(0, [&titre] {
        auto *d = qobject_cast<DialogueListe *>(QApplication::activeModalWidget());
        // QVERIFY returns from the lambda alone, not from the test, but the failure is recorded
        // all the same.
        QVERIFY(d);
        titre = d->windowTitle();
        d->montreChoix(selection({QStringLiteral("animaux")}, false, {}));
        d->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Save)->click();
    });
    // Control comes back here after the lambda has saved and closed the dialog, so titre and the
    // stored list can be read right away.
    bouton->click();
    QCOMPARE(titre, QStringLiteral("Les mots de Hugo"));
    QCOMPARE(source.listes.value(2), selection({QStringLiteral("animaux")}, false, {}));
    QVERIFY(!source.listes.contains(1));
    QCOMPARE(signale, 1);
}

void TestListes::exportPuisImportDonneLesMemesMots_data()
{
    QTest::addColumn<ChoixMots>("choix");
    QTest::addColumn<QStringList>("attendus");  // the own words the file takes along

    const int chat = indexDe(QStringLiteral("chat"));
    // The flag for own words takes all three along, although 609 is the one that is ticked.
    QTest::newRow("ses mots à soi, tous") << selection({QStringLiteral("animaux")}, true, {chat, 609})
                                          << QStringList{QStringLiteral("léa"), QStringLiteral("maman"),
                                                         QStringLiteral("médor")};
    // Without the flag, the ticked own words travel and maman stays behind, as nothing in the list
    // refers to it.
    QTest::newRow("les mots cochés seuls") << selection({}, false, {chat, 608, 610})
                                           << QStringList{QStringLiteral("léa"), QStringLiteral("médor")};
    // Even with all words chosen, the dormant selection is exported, and so is the own word it
    // ticks.
    QTest::newRow("tous les mots, la sélection gardée")
        << ChoixMots{true, {QStringLiteral("fruits"), QStringLiteral("jeux")}, false, {609}}
        << QStringList{QStringLiteral("maman")};
}

// On another computer the list gives the same words: the same names, the same pixels, the
// same pronunciations, and the same choice in that computer's own indices.
void TestListes::exportPuisImportDonneLesMemesMots()
{
    QFETCH(ChoixMots, choix);
    QFETCH(QStringList, attendus);
    QTemporaryDir dossier;
    const QString chemin = dossier.filePath(QStringLiteral("liste") + kExtensionListe);
    SourceListes ici;
    ici.propres = motsDeLea();
    const ListeExportee exportee = exporteListe(chemin, choix, ici.propres);
    QVERIFY2(exportee.ecrite, qPrintable(exportee.message));

    SourceListes ailleurs;
    // Another computer, which gave other indices.
    ailleurs.propres = {propre(700, QStringLiteral("papa"), 9)};
    // Set past the 700 already in use, so the imported words get 701 and up and cannot be mistaken
    // for their indices on the first computer.
    ailleurs.prochain = 701;
    const ListeLue lue = litFichierListe(chemin);
    QVERIFY2(lue.lue(), qPrintable(lue.erreur));
    QVERIFY2(lue.remarques.isEmpty(), qPrintable(lue.remarques.join(u'\n')));
    int demandes = 0;
    // No name clashes in this test, so the callback should not run. It returns an answer that
    // would drop the word, and the count checked afterwards must stay at 0.
    const BilanImport bilan = importeListe(lue, ailleurs, [&demandes](auto &, auto &) {
        ++demandes;
        return Doublon::NePasImporter;
    });
    QVERIFY2(bilan.fait(), qPrintable(bilan.erreur));
    QCOMPARE(demandes, 0);
    QCOMPARE(bilan.ajoutes, attendus);

    QHash<int, int> indices;  // here -> there
    for (const QString &nom : attendus) {
        const MotPropreCarnet *a = ici.propre(nom);
        const MotPropreCarnet *b = ailleurs.propre(nom);
        QVERIFY2(b, qPrintable(nom));
        QVERIFY(b->numMot >= 701);
        // Converted first because the picture read back from the file may be held in another pixel
        // format, which would make equal pixels compare as different.
        QCOMPARE(b->image.convertToFormat(QImage::Format_RGB32), a->image);
        QCOMPARE(b->prononciation, a->prononciation);
        indices.insert(a->numMot, b->numMot);
    }
    // The expected choice is the original with its own words renumbered. In the first row léa,
    // maman and médor become 701, 702 and 703, so the tick on 609 becomes 702.
    ChoixMots attendu = choix;
    // A number missing from the table keeps its value: catalogue words have the same index on both
    // computers and must not be changed.
    for (int &i : attendu.mots)
        i = indices.value(i, i);
    // The import gives its ticks in ascending order, and renumbering does not guarantee that here.
    std::sort(attendu.mots.begin(), attendu.mots.end());
    QCOMPARE(bilan.choix, attendu);
    // And the own words of the other computer still there, unchanged.
    QCOMPARE(ailleurs.propres.first().mot, QStringLiteral("papa"));

    // Imported again: every word is already there, nothing added.
    const BilanImport encore = importeListe(litFichierListe(chemin), ailleurs, {});
    // No callback is passed this time: a word with the same name, picture and pronunciation must
    // be recognised without asking anyone.
    QCOMPARE(encore.dejaLa, attendus);
    QVERIFY(encore.ajoutes.isEmpty() && encore.enDouble.isEmpty());
    QCOMPARE(encore.choix, attendu);
    QCOMPARE(ailleurs.propres.size(), 1 + attendus.size());
}

// From the notebook, a file imported is the list of the child shown, the words it brings on
// the grid and said; exported again from there, it is the same list.
void TestListes::dialogueImportePourLEnfant()
{
    QTemporaryDir dossier;
    const QString chemin = dossier.filePath(QStringLiteral("semaine.vistalou-liste"));
    // One own word to accept, one to refuse because chat is in the catalogue, one catalogue word
    // given by number and name, and a theme: a file with a bit of everything.
    const QByteArray fichier = octets(listeJson(
        {motJson(QStringLiteral("Léa"), enPng(bruit(1))),
         motJson(QStringLiteral("chat"), enPng(bruit(2)))},
        {QJsonObject{{QStringLiteral("index"), indexDe(QStringLiteral("bol"))},
                     {QStringLiteral("nom"), QStringLiteral("bol")}}},
        {QStringLiteral("animaux")}));
    QFile f(chemin);
    QVERIFY(f.open(QIODevice::WriteOnly) && f.write(fichier) == fichier.size());
    // Closed before the import, so that the buffered bytes are on disk when the dialog opens the
    // file by its path.
    f.close();

    SourceListes source;
    DialogueListe d(source, 2, QStringLiteral("Hugo"));
    QVERIFY(d.importe(chemin));
    // chat was refused, so Léa is the sole word added and takes 608, the first index of the
    // source.
    QCOMPARE(source.propres.size(), 1);
    // Kept as the file writes it, with its capital.
    QCOMPARE(source.propres.first().mot, QStringLiteral("Léa"));
    const ChoixMots attendu = selection({QStringLiteral("animaux")}, false, {indexDe(QStringLiteral("bol")), 608});
    // The list is already stored at this point, without a click on Save: importing for a child
    // applies the list at once.
    QCOMPARE(source.listes.value(2), attendu);
    QCOMPARE(d.choix(), attendu);
    QVERIFY(d.change());
    QCOMPARE(d.grille()->item(0)->text(), QStringLiteral("Léa"));
    QCOMPARE(d.propres()->text(), QStringLiteral("&Ses mots à soi (1)"));
    // The message gathers the whole report, so the tests look for each sentence in it without
    // fixing their order.
    const QString dit = d.message()->text();
    QVERIFY2(dit.contains(QStringLiteral("Mot à soi ajouté : « Léa ».")), qPrintable(dit));
    QVERIFY2(dit.contains(QStringLiteral("Le mot « chat » n'est pas importé : « chat » est déjà un mot du jeu.")),
             qPrintable(dit));
    QVERIFY2(dit.contains(QStringLiteral("La liste est enregistrée pour Hugo.")), qPrintable(dit));

    const QString reexport = dossier.filePath(QStringLiteral("encore.vistalou-liste"));
    QVERIFY(d.exporte(reexport));
    SourceListes autre;
    // The second source is empty and also numbers from 608, which is why the very same expected
    // choice holds there without renumbering.
    const BilanImport bilan = importeListe(litFichierListe(reexport), autre, {});
    QCOMPARE(bilan.choix, attendu);
    // No conversion is needed here, as both pictures came through the same reading of a PNG.
    QCOMPARE(autre.propres.first().image, source.propres.first().image);
}

void TestListes::fichierDouteux_data()
{
    QTest::addColumn<QByteArray>("fichier");
    QTest::addColumn<bool>("entier");     // the whole file refused
    QTest::addColumn<QString>("message");

    // The sound word that shares each partly faulty file. It must come in despite its neighbour,
    // and it is what the test finds in the source afterwards.
    const QJsonObject bon = motJson(QStringLiteral("maman"), enPng(bruit(5)));
    // The faulty word is put first, so a reader that stopped at the first error would lose the
    // good one and fail.
    const auto avecMot = [&bon](const QJsonObject &mauvais) {
        return octets(listeJson({mauvais, bon}));
    };
    QJsonObject o = listeJson();

    QTest::newRow("pas du JSON") << QByteArray("bonjour") << true
                                 << QStringLiteral("Le fichier n'est pas une liste de mots : son "
                                                   "texte est mal formé (au caractère 1).");
    // Cut in the middle of the text. The row gives just the start of the message, which is why the
    // test compares whole-file errors by their beginning.
    QTest::newRow("JSON coupé") << octets(listeJson()).left(40) << true
                                << QStringLiteral("Le fichier n'est pas une liste de mots : son "
                                                  "texte est mal formé");
    QTest::newRow("un tableau") << QByteArray("[1, 2]") << true
                                << QStringLiteral("Le fichier n'est pas une liste de mots de ce jeu.");
    o.insert(QStringLiteral("format"), QStringLiteral("autre-jeu"));
    QTest::newRow("autre étiquette") << octets(o) << true
                                     << QStringLiteral("Le fichier n'est pas une liste de mots de ce jeu.");
    // Started afresh, so that the wrong label of the row before does not mask the version.
    o = listeJson();
    o.insert(QStringLiteral("version"), 2);
    QTest::newRow("version à venir") << octets(o) << true
                                     << QStringLiteral("Cette liste vient d'une version plus "
                                                       "récente du jeu (format 2) : mettez le jeu "
                                                       "à jour pour l'importer.");
    // Replaces the version 2 of the row before in the same object. A fraction is treated as
    // damage, not as a newer format.
    o.insert(QStringLiteral("version"), 1.5);
    QTest::newRow("version 1,5") << octets(o) << true
                                 << QStringLiteral("La liste est abîmée : « version » n'y est pas "
                                                   "écrit comme il faut.");
    o = listeJson();
    o.insert(QStringLiteral("tous"), QStringLiteral("oui"));
    QTest::newRow("tous pas booléen") << octets(o) << true
                                      << QStringLiteral("La liste est abîmée : « tous » n'y est "
                                                        "pas écrit comme il faut.");
    // About 2 MB, far below the 32 MB limit on size, so it is the number of values that gets this
    // file refused.
    QTest::newRow("un million de valeurs")
        << QByteArray("{\"format\":\"vistalou-liste\",\"x\":[") + QByteArray("0,").repeated(1'000'000)
               + "0]}"
        << true << QStringLiteral("Le fichier contient bien trop d'éléments pour une liste de mots.");
    QJsonArray trop;
    // One more than the limit. The entries have no picture, yet the message is about their number:
    // the count is judged for the file as a whole, before the words one by one.
    for (int i = 0; i < kMotsPropresListeMax + 1; ++i)
        trop.append(QJsonObject{{QStringLiteral("nom"), QStringLiteral("mot")}});
    QTest::newRow("393 mots à soi") << octets(listeJson(trop)) << true
                                    << QStringLiteral("La liste apporte 393 mots à soi : le jeu en "
                                                      "garde au plus 392.");

    QTest::newRow("image BMP") << avecMot(motJson(QStringLiteral("léa"), enPng(bruit(1), "BMP")))
                               << false
                               << QStringLiteral("Le mot « léa » n'est pas importé : son image "
                                                 "n'est pas une image PNG.");
    QTest::newRow("image JPEG") << avecMot(motJson(QStringLiteral("léa"), enPng(bruit(1), "JPEG")))
                                << false
                                << QStringLiteral("Le mot « léa » n'est pas importé : son image "
                                                  "n'est pas une image PNG.");
    QJsonObject casse = motJson(QStringLiteral("léa"), {});
    // The exclamation marks are outside the base64 alphabet. The word must be refused rather than
    // decoded from what is left of the text.
    casse.insert(QStringLiteral("image"), QStringLiteral("iVBOR!!w0KGgo="));
    QTest::newRow("base64 cassé") << avecMot(casse) << false
                                  << QStringLiteral("Le mot « léa » n'est pas importé : son image "
                                                    "n'est pas une image PNG.");
    // A valid PNG of the wrong size, to separate a fault of dimensions from a damaged file.
    QTest::newRow("32 x 32") << avecMot(motJson(QStringLiteral("léa"), enPng(bruit(1).scaled(32, 32))))
                             << false
                             << QStringLiteral("Le mot « léa » n'est pas importé : son image fait "
                                               "32 x 32 pixels, pas 64 x 64.");
    // At 4 bytes a pixel such a picture would need 10 GB. The size has to be read from the header
    // and refused without decoding, and the message shows that it was.
    QTest::newRow("en-tête de 50 000 x 50 000")
        << avecMot(motJson(QStringLiteral("léa"), enTetePng(50'000, 50'000))) << false
        << QStringLiteral("Le mot « léa » n'est pas importé : son image fait 50000 x 50000 "
                          "pixels, pas 64 x 64.");
    // The first 300 bytes keep the header whole, so type and size are accepted, and the fault
    // appears when the pixels are decoded.
    QTest::newRow("PNG coupé") << avecMot(motJson(QStringLiteral("léa"), enPng(bruit(1)).left(300)))
                               << false
                               << QStringLiteral("Le mot « léa » n'est pas importé : son image "
                                                 "est abîmée.");
    // The PNG itself is intact and the padding follows its end. 70,000 bytes are over the 65,536
    // of the limit, so the weight alone causes the refusal.
    QTest::newRow("PNG trop lourd")
        << avecMot(motJson(QStringLiteral("léa"), enPng(bruit(1)) + QByteArray(70'000, 'x')))
        << false
        << QStringLiteral("Le mot « léa » n'est pas importé : son image est trop lourde (plus de "
                          "64 Ko).");
    QTest::newRow("sans image") << avecMot(QJsonObject{{QStringLiteral("nom"), QStringLiteral("léa")}})
                                << false
                                << QStringLiteral("Le mot « léa » n'est pas importé : il n'a pas "
                                                  "d'image.");
    // The message names the offending letter, so the adult knows what to change in the word.
    QTest::newRow("lettre qu'aucune écriture n'a")
        << avecMot(motJson(QStringLiteral("ŁUKASZ"), enPng(bruit(1)))) << false
        << QStringLiteral("Le mot « ŁUKASZ » n'est pas importé : le caractère « Ł » ne peut pas "
                          "s'écrire avec les lettres du jeu.");
    // In the message the line break is shown as a question mark and by its code, so a word from
    // the file cannot split the report into two lines.
    QTest::newRow("retour à la ligne")
        << avecMot(motJson(QStringLiteral("léa\nmaman"), enPng(bruit(1)))) << false
        << QStringLiteral("Le mot « léa?maman » n'est pas importé : un caractère invisible "
                          "(U+000A) ne peut pas s'écrire avec les lettres du jeu.");
    // The comparison with the catalogue ignores capitals, and the message quotes both spellings.
    QTest::newRow("un mot du jeu") << avecMot(motJson(QStringLiteral("Chat"), enPng(bruit(1))))
                                   << false
                                   << QStringLiteral("Le mot « Chat » n'est pas importé : « chat » "
                                                     "est déjà un mot du jeu.");
    // 121 characters, one past the limit of 120.
    QTest::newRow("prononciation trop longue")
        << avecMot(motJson(QStringLiteral("léa"), enPng(bruit(1)), true, QString(121, u'a')))
        << false
        << QStringLiteral("Le mot « léa » n'est pas importé : sa prononciation a plus de 120 "
                          "caractères.");
    // A lone space counts as no name. There is nothing to quote, so the message has its own
    // wording.
    QTest::newRow("sans nom") << avecMot(motJson(QStringLiteral(" "), enPng(bruit(1)))) << false
                              << QStringLiteral("Un mot à soi sans nom n'est pas importé.");
    // A catalogue word is given by number and name, and both must agree. Here the number is that
    // of bol (67) and the name is another, so the entry is dropped rather than guessed.
    QTest::newRow("index au nom différent")
        << octets(listeJson({bon}, {QJsonObject{{QStringLiteral("index"), indexDe(QStringLiteral("bol"))},
                                                {QStringLiteral("nom"), QStringLiteral("bal")}}}))
        << false
        << QStringLiteral("Le mot n° 67 de la liste, « bal », est « bol » dans ce jeu : il est "
                          "laissé de côté.");
    // 4000 is beyond the catalogue and beyond any own word; the entry is left out and the rest of
    // the list is kept.
    QTest::newRow("index inconnu")
        << octets(listeJson({bon}, {QJsonObject{{QStringLiteral("index"), 4000},
                                                {QStringLiteral("nom"), QStringLiteral("dino")}}}))
        << false
        << QStringLiteral("Le mot n° 4000 (« dino ») n'existe pas dans ce jeu : il est laissé de "
                          "côté.");
    QTest::newRow("thème inconnu") << octets(listeJson({bon}, {}, {QStringLiteral("dinosaures")}))
                                   << false
                                   << QStringLiteral("Le thème « dinosaures » n'existe pas dans ce "
                                                     "jeu : il est laissé de côté.");
}

// A file from outside is trusted in nothing: each fault is refused or left aside with its
// message, the rest of a list that can be read still comes in, and nothing is added for a
// file refused whole.
void TestListes::fichierDouteux()
{
    QFETCH(QByteArray, fichier);
    QFETCH(bool, entier);
    QFETCH(QString, message);
    QTemporaryDir dossier;
    const QString chemin = dossier.filePath(QStringLiteral("l.json"));
    QFile f(chemin);
    QVERIFY(f.open(QIODevice::WriteOnly) && f.write(fichier) == fichier.size());
    f.close();

    const ListeLue lue = litFichierListe(chemin);
    SourceListes source;
    // Called even when reading failed, to check that importeListe itself refuses such a result and
    // leaves the source untouched.
    const BilanImport bilan = importeListe(lue, source, {});
    if (entier) {
        QVERIFY2(lue.erreur.startsWith(message), qPrintable(lue.erreur));
        QVERIFY(!bilan.fait());
        QVERIFY(source.propres.isEmpty());
        // The checks that follow concern files that are still read in part.
        return;
    }
    QVERIFY2(lue.lue(), qPrintable(lue.erreur));
    QVERIFY2(lue.remarques.contains(message), qPrintable(lue.remarques.join(u'\n')));
    // The remark has to reach the summary shown to the adult, not just stay in the result of the
    // reading.
    QVERIFY(resumeImport(bilan).contains(message));
    QCOMPARE(source.propres.size(), 1);
    QCOMPARE(source.propres.first().mot, QStringLiteral("maman"));
    // Whatever the fault, a word, a number or a theme, what remains is the one good word, ticked,
    // under the first free index.
    QCOMPARE(bilan.choix, selection({}, false, {608}));
}

// What is not a plain file is refused at once, a pipe included (opened, it would block), and
// a file too large is refused before it is read.
void TestListes::fichierSpecialRefuse()
{
    QTemporaryDir dossier;
    QCOMPARE(litFichierListe(dossier.path()).erreur,
             QStringLiteral("« %1 » est un dossier, pas une liste de mots.")
                 .arg(QFileInfo(dossier.path()).fileName()));
    const QString tube = dossier.filePath(QStringLiteral("tube.vistalou-liste"));
    // Readable and writable by its owner, so the refusal comes from the kind of file and not from
    // missing rights. Nothing ever writes to it: a plain open for reading would hang the test.
    QCOMPARE(::mkfifo(QFile::encodeName(tube).constData(), 0600), 0);
    QCOMPARE(litFichierListe(tube).erreur,
             QStringLiteral("« tube.vistalou-liste » n'est pas un fichier ordinaire."));
    QCOMPARE(litFichierListe(dossier.filePath(QStringLiteral("absent"))).erreur,
             QStringLiteral("Le fichier « absent » n'existe pas."));
    // Sparse: 32 MB and one byte, none of them written.
    const QString gros = dossier.filePath(QStringLiteral("gros.json"));
    QFile f(gros);
    // One byte past the limit, the smallest size that must be refused. resize sets the length
    // without filling the file, so the test stays quick.
    QVERIFY(f.open(QIODevice::WriteOnly) && f.resize(kTailleListeMax + 1));
    f.close();
    QCOMPARE(litFichierListe(gros).erreur,
             QStringLiteral("Le fichier « gros.json » est trop gros pour une liste de mots (plus "
                            "de 32 Mo)."));
}

void TestListes::motDejaLa_data()
{
    QTest::addColumn<QString>("nom");
    QTest::addColumn<QImage>("image");
    QTest::addColumn<QString>("dit");
    // Stored as an int and cast back in the test, which avoids declaring the enum to the meta-type
    // system.
    QTest::addColumn<int>("reponse");      // Doublon
    QTest::addColumn<int>("demandes");
    QTest::addColumn<QStringList>("apres"); // the own words, "name:picture seed:pronunciation"
    QTest::addColumn<QList<int>>("coches");

    const QStringList ici{QStringLiteral("médor:3:mé dor"), QStringLiteral("papa:4:")};
    // The capital does not make it another word. The answer would be to replace, but it is never
    // asked for: the local spelling stays and the list ticks the existing 608.
    QTest::newRow("identique") << QStringLiteral("Médor") << bruit(3) << QStringLiteral("mé dor")
                               << int(Doublon::Remplacer) << 0 << ici << QList<int>{608};
    // Replacing keeps the index 608 and the place in the list, so other lists that tick the word
    // go on working with the new picture.
    QTest::newRow("autre image, remplacé")
        << QStringLiteral("médor") << bruit(8) << QStringLiteral("mé dor") << int(Doublon::Remplacer)
        << 1 << QStringList{QStringLiteral("médor:8:mé dor"), QStringLiteral("papa:4:")}
        << QList<int>{608};
    // A different pronunciation is enough for a question. The file's word becomes 610, and the
    // list ticks that one and not the 608 already there.
    QTest::newRow("autre prononciation, les deux gardés")
        << QStringLiteral("médor") << bruit(3) << QString() << int(Doublon::GarderLesDeux) << 1
        << QStringList{QStringLiteral("médor:3:mé dor"), QStringLiteral("papa:4:"), QStringLiteral("médor:3:")}
        << QList<int>{610};
    // When left out, the word is not ticked either: the local word of the same name must not slip
    // into the list in its place.
    QTest::newRow("autre image, pas importé")
        << QStringLiteral("médor") << bruit(8) << QStringLiteral("mé dor")
        << int(Doublon::NePasImporter) << 1 << ici << QList<int>{};
}

// A word of the file whose name is already an own word: the same word is taken as it is, with
// no question; a different one is replaced, kept beside, or left out as the adult answers,
// never replaced unasked.
void TestListes::motDejaLa()
{
    QFETCH(QString, nom);
    QFETCH(QImage, image);
    QFETCH(QString, dit);
    QFETCH(int, reponse);
    QFETCH(int, demandes);
    QFETCH(QStringList, apres);
    QFETCH(QList<int>, coches);
    SourceListes source;
    source.propres = {propre(608, QStringLiteral("médor"), 3, QStringLiteral("mé dor")),
                      propre(609, QStringLiteral("papa"), 4)};
    // The first index after the two words placed by hand.
    source.prochain = 610;
    const ListeLue lue = litListe(octets(listeJson({motJson(nom, enPng(image), true, dit)})));
    QVERIFY2(lue.lue(), qPrintable(lue.erreur));
    QList<QPair<QString, QString>> questions;
    // The callback gets the local word first and the file's second. Their order matters to whoever
    // words the question, and the check on the first question confirms it.
    const BilanImport bilan = importeListe(lue, source, [&](const MotPropreCarnet &existant,
                                                            const MotPropreCarnet &importe) {
        questions.append({existant.mot + u':' + existant.prononciation,
                          importe.mot + u':' + importe.prononciation});
        return Doublon(reponse);
    });
    QCOMPARE(questions.size(), demandes);
    if (demandes)
        QCOMPARE(questions.first().first, QStringLiteral("médor:mé dor"));

    QStringList vus;
    for (const MotPropreCarnet &m : source.propres) {
        // Stays 0 when the picture matches none of the three seeds, which then shows as a mismatch
        // in the comparison below.
        int graine = 0;
        for (int g : {3, 4, 8})
            if (m.image.convertToFormat(QImage::Format_RGB32) == bruit(g))
                graine = g;
        vus << QStringLiteral("%1:%2:%3").arg(m.mot).arg(graine).arg(m.prononciation);
    }
    QCOMPARE(vus, apres);
    QCOMPARE(bilan.choix.mots, coches);
}

// A file that gives the same word twice: it is added once, and the second is said to be a
// repeat, not a word already on this computer.
void TestListes::unMotDeuxFoisDansLeFichier()
{
    SourceListes source;
    source.propres = {propre(608, QStringLiteral("papa"), 4)};
    source.prochain = 609;
    const QJsonObject lea = motJson(QStringLiteral("léa"), enPng(bruit(1)));
    const ListeLue lue = litListe(octets(listeJson({lea, lea})));
    const BilanImport bilan = importeListe(lue, source, {});
    // No callback is given: the repeat is identical to the word just added, so there is nothing to
    // ask.
    QVERIFY(bilan.fait());
    QCOMPARE(bilan.ajoutes, QStringList{QStringLiteral("léa")});
    // Empty, since the word was not there before this import; the repeat is reported in its own
    // sentence instead.
    QCOMPARE(bilan.dejaLa, QStringList());
    QCOMPARE(source.propres.size(), 2);
    // The word is ticked twice in the file but appears once in the resulting choice.
    QCOMPARE(bilan.choix.mots, QList<int>{609});
    QCOMPARE(resumeImport(bilan),
             (QStringList{QStringLiteral("Mot à soi ajouté : « léa »."),
                          QStringLiteral("Le mot « léa » est plusieurs fois dans la liste : il "
                                         "n'est gardé qu'une fois.")}));
}

// A list whose own words take every index from the catalogue's end to 999, its words then
// removed: the next list finds room again in the indices that nothing names. On a real
// journal.
void TestListes::indicesRetiresRedonnesAUneAutreListe()
{
    // Declared before the journal, so it is destroyed after it and the folder outlasts the journal
    // that uses it.
    DossierJeu dossier;
    Journal journal;
    journal.ouvre();
    // Opening completes separately from the call to ouvre, so it is waited for before anything is
    // read or written.
    QVERIFY(journal.attendsOuverture());
    SourceJournal source(journal);
    const auto liste = [](uint32_t graine) {
        QJsonArray mots;
        // As many words as the limit allows, 392, which fills the indices 608 to 999 exactly.
        for (int i = 0; i < kMotsPropresListeMax; ++i) {
            // Tiny words, none of them the catalogue's.
            const QString nom = QStringLiteral("zq") + QChar(u'a' + i / 26) + QChar(u'a' + i % 26);
            // The last two letters count in base 26: i = 27 gives zqbb and i = 391 gives zqpb.
            // That allows 676 names, so none repeats. The first word alone is ticked, which keeps
            // the resulting choice short.
            mots.append(motJson(nom, enPng(bruit(graine + i)), i == 0));
        }
        return litListe(octets(listeJson(mots)));
    };
    BilanImport bilan = importeListe(liste(0), source, {});
    QVERIFY2(bilan.fait(), qPrintable(bilan.erreur));
    QCOMPARE(bilan.ajoutes.size(), kMotsPropresListeMax);
    // The ticked first word takes kTailleCatalogue, the lowest index an own word can have.
    QCOMPARE(bilan.choix.mots, QList<int>{kTailleCatalogue});
    // The loop runs over the returned list, not over the journal's own storage, so removing words
    // meanwhile does not disturb it.
    for (const MotPropreCarnet &m : source.motsPropres())
        QVERIFY(source.retireMotPropre(m.numMot));
    // Same names with other seeds, 1000 to 1391 against 0 to 391. No child's list was saved, so
    // nothing still refers to the freed indices.
    bilan = importeListe(liste(1000), source, {});
    QVERIFY2(bilan.fait(), qPrintable(bilan.erreur));
    QCOMPARE(bilan.ajoutes.size(), kMotsPropresListeMax);
    QCOMPARE(source.motsPropres().size(), kMotsPropresListeMax);
}

// The journal stops taking words midway: the import says so and gives no list to apply.
void TestListes::journalQuiNEcritPlus()
{
    SourceListes source;
    // léa takes this last index, prochain then passes the limit and maman is refused. The failure
    // thus comes after a first success.
    source.prochain = kIndexMotMax;  // room for one word only
    const ListeLue lue = litListe(octets(listeJson({motJson(QStringLiteral("léa"), enPng(bruit(1))),
                                                    motJson(QStringLiteral("maman"), enPng(bruit(2)))})));
    const BilanImport bilan = importeListe(lue, source, {});
    QVERIFY(!bilan.fait());
    // The word added before the failure is still reported, as it is not taken back out of the
    // source.
    QCOMPARE(bilan.ajoutes, QStringList{QStringLiteral("léa")});
    QCOMPARE(bilan.erreur, QStringLiteral("Le mot « maman » n'a pas pu être gardé : le journal ne "
                                          "peut pas être écrit, ou n'a plus de place pour un mot à "
                                          "soi. La liste n'est pas appliquée."));
}

namespace {

// The same import refused from the command line: 1 and the reason on the error output, for a
// file that is no list, or for lists the journal cannot write.
void refusEnLigne(const QString &chemin, const QByteArray &fichier, SourceListes &source)
{
    // Refused whole: nothing changed, the reason for the error output.
    QFile g(chemin);
    QVERIFY(g.open(QIODevice::WriteOnly) && g.write("{}") == 2);
    g.close();
    // Emptied so that the check for an empty table proves the refused import stored nothing.
    source.listes.clear();
    const ImportEnLigne refuse = importePourTous(chemin, source);
    QCOMPARE(refuse.statut, 1);
    QCOMPARE(refuse.erreurs, QStringLiteral("Le fichier n'est pas une liste de mots de ce jeu.\n"));
    // A failed check in this helper leaves the helper and not the test that called it; QTestLib
    // still records the failure.
    QVERIFY(source.listes.isEmpty());

    // Opening for writing truncates the file, so the real list replaces the two characters written
    // above.
    QVERIFY(g.open(QIODevice::WriteOnly) && g.write(fichier) == fichier.size());
    g.close();
    // The words are all there by now; the lists cannot be written.
    source.ecrit = false;
    const ImportEnLigne ferme = importePourTous(chemin, source);
    QCOMPARE(ferme.statut, 1);
    // One line for each child: a failure for Léa does not keep Hugo from being tried.
    QCOMPARE(ferme.erreurs, QStringLiteral("La liste n'a pas pu être donnée à Léa : le journal ne "
                                           "peut pas être écrit.\nLa liste n'a pas pu être donnée "
                                           "à Hugo : le journal ne peut pas être écrit.\n"));
    // This relies on the import done just before by the caller. médor now matches the second copy
    // kept then, so all three words are found and no write is needed for them.
    QVERIFY(ferme.sortie.startsWith(QStringLiteral("Déjà sur cet ordinateur, pris tels quels : "
                                                   "« maîtresse », « médor », « papa ».")));
}

} // namespace

// From the command line: the words added, a word of the same name that differs kept beside
// the one here and said, the list given to every child with a word on those it leaves
// short; 1 and the reason when the file is refused or the journal does not write.
void TestListes::ligneDeCommandeDonneLaListeATous()
{
    QTemporaryDir dossier;
    const QString chemin = dossier.filePath(QStringLiteral("classe.vistalou-liste"));
    // Three cases in one file: a new word, one whose picture differs from the local one (seed 2
    // against 3), and one that is identical (seed 4) but not ticked. The unknown theme adds a
    // remark.
    const QByteArray fichier = octets(listeJson(
        {motJson(QStringLiteral("maîtresse"), enPng(bruit(1))),
         motJson(QStringLiteral("médor"), enPng(bruit(2))),
         motJson(QStringLiteral("papa"), enPng(bruit(4)), false)},
        {}, {QStringLiteral("animaux"), QStringLiteral("zoo")}));
    QFile f(chemin);
    QVERIFY(f.open(QIODevice::WriteOnly) && f.write(fichier) == fichier.size());
    f.close();

    SourceListes source;
    source.propres = {propre(608, QStringLiteral("médor"), 3), propre(609, QStringLiteral("papa"), 4)};
    source.prochain = 610;
    // Hugo plays words of two letters at most: no animal is that short.
    source.parties.insert(2, partieAvec(Lettrage::Attachees, 1, 2, true));
    // There is nobody to ask on the command line, so the call takes no callback and settles a
    // clash by itself.
    const ImportEnLigne fait = importePourTous(chemin, source);
    QCOMPARE(fait.statut, 0);
    QCOMPARE(fait.erreurs, QString());
    // The words of the theme plus the two ticked own words, maîtresse and médor; papa is not
    // ticked and does not count.
    const QString animaux = QString::number(themesEmbarques().motsDuTheme(u"animaux").size() + 2);
    // The lines are compared in order: what happened to the words, then the remarks, then each
    // child with the warning that concerns that child. Splitting with SkipEmptyParts drops the
    // empty piece after the last line break.
    QCOMPARE(fait.sortie.split(u'\n', Qt::SkipEmptyParts),
             (QStringList{
                 QStringLiteral("Mot à soi ajouté : « maîtresse »."),
                 QStringLiteral("Déjà sur cet ordinateur, pris tel quel : « papa »."),
                 QStringLiteral("Gardé en double (un mot du même nom, avec une autre image ou une "
                                "autre prononciation, était déjà là ; les deux restent) : « médor »."),
                 QStringLiteral("Le thème « zoo » n'existe pas dans ce jeu : il est laissé de côté."),
                 QStringLiteral("Liste donnée à Léa : %1 mots dans la liste ; Léa peut tous les "
                                "tirer avec ses réglages.")
                     .arg(animaux),
                 QStringLiteral("Liste donnée à Hugo : %1 mots dans la liste ; avec ses réglages, "
                                "Hugo peut en tirer 0.")
                     .arg(animaux),
                 QStringLiteral("Avec les réglages de Hugo (lettres attachées, de 1 à 2 "
                                "lettres, avec accents), cette liste ne donne aucun mot : le jeu "
                                "prendra tous les mots.")}));
    // 610 is maîtresse and 611 the second médor. The local médor, 608, is not ticked, as the list
    // means the file's picture.
    const ChoixMots attendu = selection({QStringLiteral("animaux")}, false, {610, 611});
    QCOMPARE(source.listes.value(1), attendu);
    QCOMPARE(source.listes.value(2), attendu);
    // Two words to begin with, plus maîtresse and the second médor.
    QCOMPARE(source.propres.size(), 4);

    // Has to come last: it empties the saved lists, overwrites the file and leaves the source
    // refusing writes.
    refusEnLigne(chemin, fichier, source);
}

void TestListes::optionImporteListe_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("suite");
    QTest::addColumn<QString>("fichier");
    using S = OptionsLancement::Suite;
    // The space in the name shows that the file stays a single argument.
    QTest::newRow("un fichier") << QStringList{QStringLiteral("--importe-liste"), QStringLiteral("a b.json")}
                                << int(S::ImporteListe) << QStringLiteral("a b.json");
    QTest::newRow("sans fichier") << QStringList{QStringLiteral("--importe-liste")} << int(S::Erreur)
                                  << QString();
    // A repeated option is an error; taking the last file would silently drop the first.
    QTest::newRow("deux fois") << QStringList{QStringLiteral("--importe-liste"), QStringLiteral("a"),
                                              QStringLiteral("--importe-liste"), QStringLiteral("b")}
                               << int(S::Erreur) << QString();
    QTest::newRow("avec un enfant")
        << QStringList{QStringLiteral("--enfant-ajoute"), QStringLiteral("Léa,12"),
                       QStringLiteral("--importe-liste"), QStringLiteral("a")}
        << int(S::Erreur) << QString();
    QTest::newRow("avec le carnet") << QStringList{QStringLiteral("--importe-liste"), QStringLiteral("a"),
                                                   QStringLiteral("--carnet")}
                                    << int(S::Erreur) << QString();
}

// --importe-liste takes one file and goes alone: nothing given with it is dropped unsaid.
void TestListes::optionImporteListe()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, suite);
    QFETCH(QString, fichier);
    const OptionsLancement o = analyseOptions(arguments);
    QCOMPARE(int(o.suite), suite);
    // On an error the message must name the option, so the user knows which part of the command is
    // at fault.
    if (o.suite == OptionsLancement::Suite::ImporteListe)
        QCOMPARE(o.fichierListe, fichier);
    else
        QVERIFY(o.message.contains(QStringLiteral("--importe-liste")));
    QVERIFY(texteUsage().contains(QStringLiteral("--importe-liste FICHIER")));
}

namespace {

struct Lancement {
    // Stays -1 when the program did not end normally, a value that no test takes for success or
    // for a plain refusal.
    int statut = -1;
    QString sortie;
    QString erreurs;
};

// The program, in the current folder, as a teacher runs it from a terminal.
Lancement lance(const QStringList &arguments)
{
    QProcess p;
    // The path comes from the build as a macro. The child process inherits the current folder,
    // which is how it finds the journal under test.
    p.start(QStringLiteral(VISTALOU_PROGRAMME), arguments);
    // False when the program could not start as well as when it exceeds a minute. It is then
    // killed and waited for, so no process is left behind working on the folder.
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        return {};
    }
    // An exit code means something after a normal end alone; after a crash -1 is returned instead.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

// The own words and each child's list, as the folder's journal holds them.
struct Journaux {
    QList<MotPropreCarnet> mots;
    // By first name, because the ids are given by the journal and the tests don't know them. Two
    // children with the same name would overwrite each other here.
    QHash<QString, ChoixMots> listes;
};

Journaux litJournal()
{
    // A new Journal for each reading, to see what the other process wrote. It is closed on return,
    // before the program is run again.
    Journal journal;
    journal.ouvre();
    journal.attendsOuverture();
    SourceJournal source(journal);
    Journaux j{source.motsPropres(), {}};
    for (const EnfantCarnet &e : source.enfants())
        j.listes.insert(e.prenom, source.liste(e.id));
    return j;
}

// Refused, with 1 and the reason, while a game plays in the folder or for a file that is no
// list; the journal keeps its three words.
void refusesSansRienChanger(const QString &fichier)
{
    // A game plays in the folder: nothing is done.
    {
        // Held for the length of this block, as a running game would hold it. It must be released
        // before the next launch, or that one would be refused for this reason rather than for its
        // file.
        InstanceUnique jeu(QStringLiteral("."));
        QVERIFY(jeu.premiere());
        const Lancement l = lance({QStringLiteral("--importe-liste"), fichier});
        QCOMPARE(l.statut, 1);
        QCOMPARE(l.erreurs, QStringLiteral("vistalou : un jeu est ouvert dans ce dossier ; "
                                           "quittez-le d'abord.\n"));
    }
    // The list is overwritten, so callers cannot use it afterwards.
    ecritBrut(fichier, "{\"format\": \"autre\"}");
    const Lancement l = lance({QStringLiteral("--importe-liste"), fichier});
    QCOMPARE(l.statut, 1);
    // Nothing on the standard output: a refusal goes entirely to the error output, where a script
    // can tell the two apart.
    QCOMPARE(l.sortie, QString());
    QCOMPARE(l.erreurs, QStringLiteral("vistalou : Le fichier n'est pas une liste de mots de ce jeu.\n"));
    // The count assumes that the caller's imports have left three own words in the journal.
    QCOMPARE(litJournal().mots.size(), 3);
}

} // namespace

// vistalou --importe-liste on a folder's real journal: the words and pictures it adds, the
// list every child gets; again, nothing new; a word changed, kept beside the old one; refused,
// with 1 and the reason, while a game plays in the folder or for a file that is no list.
void TestListes::importeListeSurDeVraisJournaux()
{
    DossierJeu dossier;
    // The children are added through the program itself, which also creates the journal that the
    // later commands use.
    Lancement l = lance({QStringLiteral("--enfant-ajoute"), QStringLiteral("Léa,100"),
                         QStringLiteral("--enfant-ajoute"), QStringLiteral("Hugo,12")});
    QVERIFY2(l.statut == 0, qPrintable(l.erreurs));

    const int chat = indexDe(QStringLiteral("chat"));
    // The indices 700 and 701 belong to the exporting side; the ones given here must differ, so
    // the checks go by position and name.
    QList<MotPropreCarnet> classe{propre(700, QStringLiteral("léa"), 1),
                                  propre(701, QStringLiteral("maman"), 2, QStringLiteral("ma man"))};
    const QString fichier = dossier.chemin(QStringLiteral("classe.vistalou-liste"));
    QVERIFY(exporteListe(fichier, selection({QStringLiteral("animaux")}, true, {chat, 701}), classe)
                .ecrite);
    // A bare file name, resolved against the current folder; the later calls pass the path given
    // by the fixture.
    l = lance({QStringLiteral("--importe-liste"), QStringLiteral("classe.vistalou-liste")});
    QVERIFY2(l.statut == 0, qPrintable(l.erreurs));
    QCOMPARE(l.erreurs, QString());
    const QStringList lignes = l.sortie.split(u'\n', Qt::SkipEmptyParts);
    // value returns an empty string when the line is missing, so short output fails the comparison
    // instead of going out of bounds.
    QCOMPARE(lignes.value(0), QStringLiteral("Mots à soi ajoutés : « léa », « maman »."));
    QVERIFY2(lignes.value(1).startsWith(QStringLiteral("Liste donnée à Léa : ")), qPrintable(l.sortie));
    QVERIFY2(lignes.value(2).startsWith(QStringLiteral("Liste donnée à Hugo : ")), qPrintable(l.sortie));

    Journaux j = litJournal();
    QCOMPARE(j.mots.size(), 2);
    // The journal gives the words in the order of the file, which lets both lists be walked
    // together.
    for (qsizetype i = 0; i < 2; ++i) {
        QCOMPARE(j.mots[i].mot, classe[i].mot);
        QCOMPARE(j.mots[i].image.convertToFormat(QImage::Format_RGB32), classe[i].image);
        QCOMPARE(j.mots[i].prononciation, classe[i].prononciation);
    }
    // The tick on 701 has become the number this journal gave to maman; chat keeps its catalogue
    // index, and the theme and the flag pass unchanged.
    const ChoixMots attendu = selection({QStringLiteral("animaux")}, true, {chat, j.mots[1].numMot});
    QCOMPARE(j.listes.value(QStringLiteral("Léa")), attendu);
    QCOMPARE(j.listes.value(QStringLiteral("Hugo")), attendu);

    // Again: the same words are there, nothing is added.
    l = lance({QStringLiteral("--importe-liste"), fichier});
    QCOMPARE(l.statut, 0);
    QVERIFY2(l.sortie.startsWith(QStringLiteral("Déjà sur cet ordinateur, pris tels quels : « léa », "
                                                "« maman ».")),
             qPrintable(l.sortie));
    QCOMPARE(litJournal().mots.size(), 2);

    // Another picture for "maman": both are kept, and the list takes the file's.
    classe[1].image = bruit(9);
    // With the flag off and just 701 ticked, the file brings maman alone, so léa plays no part in
    // this import.
    QVERIFY(exporteListe(fichier, selection({}, false, {701}), classe).ecrite);
    l = lance({QStringLiteral("--importe-liste"), fichier});
    QCOMPARE(l.statut, 0);
    QVERIFY2(l.sortie.contains(QStringLiteral("les deux restent) : « maman ».")), qPrintable(l.sortie));
    j = litJournal();
    // The two earlier words plus the new maman, which comes last.
    QCOMPARE(j.mots.size(), 3);
    QCOMPARE(j.mots[2].image.convertToFormat(QImage::Format_RGB32), bruit(9));
    // The new import replaces each child's former list entirely: the theme and the other ticks of
    // the first one are gone.
    QCOMPARE(j.listes.value(QStringLiteral("Hugo")), selection({}, false, {j.mots[2].numMot}));

    refusesSansRienChanger(fichier);
}

// Expands to main, which creates the application object the dialogs need and runs the private
// slots of the class. A slot may be defined further down, since the declaration in the class is
// enough.
QTEST_MAIN(TestListes)

// A journal written elsewhere may hold a name made of escape sequences (retitling, clearing
// the terminal): the command line prints the children as a readable French list, and no
// control character of a name reaches the terminal, neither from --enfant-ajoute's listing
// nor from --importe-liste's lines.
void TestListes::terminalSansSequences()
{
    DossierJeu dossier;
    // Two escape characters, a bell and a control character above 0x7F, mixed with ordinary
    // letters, so that a filter limited to the ASCII range would let one through.
    const QString piege = QStringLiteral("L\x1b]0;pris\x07\x1b[2Jéa\x9b");
    {
        // Written straight into the journal, and closed at the end of the block before the program
        // opens the same folder.
        Journal journal;
        journal.ouvre();
        QVERIFY(journal.attendsOuverture());
        QVERIFY(journal.ajouteEnfant(piege, 100));
    }
    Lancement l = lance({QStringLiteral("--enfant-ajoute"), QStringLiteral("Tom,12")});
    QVERIFY2(l.statut == 0, qPrintable(l.erreurs));
    const QStringList lignes = l.sortie.split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lignes.value(0), QStringLiteral("2 enfants sont inscrits dans ce dossier :"));
    // Each control character becomes one question mark: bell and escape side by side give two.
    // What is left of the sequences is plain text and stays visible.
    QCOMPARE(lignes.value(1), QStringLiteral("  L?]0;pris??[2Jéa?, image « canard » (100), partie "
                                             "dans vslecrit.dat"));
    QCOMPARE(lignes.value(2), QStringLiteral("  Tom, image « allumette » (12)"));

    const QString fichier = dossier.chemin(QStringLiteral("classe.vistalou-liste"));
    // A theme alone, with no own word to export: the name of the child is the one odd text the
    // import will print.
    QVERIFY(exporteListe(fichier, selection({QStringLiteral("animaux")}, false, {}), {}).ecrite);
    l = lance({QStringLiteral("--importe-liste"), fichier});
    QVERIFY2(l.statut == 0, qPrintable(l.erreurs));
    QVERIFY2(l.sortie.contains(QStringLiteral("Liste donnée à L?]0;pris??[2Jéa? : ")),
             qPrintable(l.sortie));
    // Both outputs are checked character by character, so a control character in a line that the
    // comparisons above don't look at would be found too.
    for (const QString &texte : {l.sortie, l.erreurs})
        for (const QChar c : texte)
            QVERIFY2(c == u'\n' || c.isPrint(), qPrintable(texte));
}

#include "tst_listes.moc"
