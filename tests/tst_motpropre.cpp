/*
 * Checks verifieMotPropre, which turns a typed word into either the lower-case Windows-1252 bytes
 * to keep or a French sentence saying why it is refused. A table of inputs feeds one comparison
 * routine, and a separate pass sends the whole embedded catalogue through the same function.
 * Messages are compared in full, so rewording one in the game means changing it here too.
 */
#include "game/Catalogue.h"
#include "game/Cp1252.h"
#include "game/MotPropre.h"

#include <QTest>

class TestMotPropre : public QObject {
    Q_OBJECT
private slots:
    // Qt Test finds this table by the _data suffix and runs verifie() once per row, so the two
    // names must change together.
    void verifie_data();
    void verifie();
    void aucunMotDuCatalogueNestNouveau();
};

void TestMotPropre::verifie_data()
{
    QTest::addColumn<QString>("saisi");
    // The word kept, in Windows-1252 bytes shown as text; empty when refused.
    QTest::addColumn<QString>("garde");
    QTest::addColumn<QString>("erreur");

    // An empty error marks an accepted word; verifie() derives the expected accepte() from it.
    const QString ok;
    QTest::newRow("prénom") << u"Léa"_qs << u"léa"_qs << ok;
    QTest::newRow("les 14 accents") << u"âàéêèëîïôöûùüç"_qs << u"âàéêèëîïôöûùüç"_qs << ok;
    QTest::newRow("capitales accentuées") << u"ÉLODIE ÇA"_qs << u"élodie ça"_qs << ok;
    // Four characters typed, three kept: e followed by U+0301 must be composed into é before the
    // letters are checked.
    QTest::newRow("accent en deux caractères") << u"Le\u0301a"_qs << u"léa"_qs << ok;
    QTest::newRow("trait d'union") << u"Jean-Paul"_qs << u"jean-paul"_qs << ok;
    QTest::newRow("apostrophe") << u"l'ours de Tom"_qs << u"l'ours de tom"_qs << ok;
    QTest::newRow("espace") << u"mamie Jo"_qs << u"mamie jo"_qs << ok;
    QTest::newRow("21 lettres") << QString(21, u'a') << QString(21, u'a') << ok;
    QTest::newRow("deux lettres") << u"Jo"_qs << u"jo"_qs << ok;

    const QString trop = u"Le mot a plus de 21 lettres."_qs;
    QTest::newRow("22 lettres") << QString(22, u'a') << QString() << trop;
    // Separators count towards the limit: 19 letters, a space, a hyphen and an apostrophe make 22.
    QTest::newRow("22 avec séparateurs") << u"abcde fghij-klmno'pqrs"_qs << QString() << trop;

    const auto car = [](const QString &c) {
        return u"Le caractère « %1 » ne peut pas s'écrire avec les lettres du jeu."_qs.arg(c);
    };
    QTest::newRow("chiffre") << u"Léa3"_qs << QString() << car(u"3"_qs);
    QTest::newRow("œ") << u"cœur"_qs << QString() << car(u"œ"_qs);
    // The message quotes the character as typed, so a capital Œ must not come back as œ.
    QTest::newRow("Œ capitale") << u"ŒIL"_qs << QString() << car(u"Œ"_qs);
    QTest::newRow("ñ") << u"niño"_qs << QString() << car(u"ñ"_qs);
    // Having a Windows-1252 byte is not enough: ÿ has one and is still refused.
    QTest::newRow("ÿ") << u"ÿ"_qs << QString() << car(u"ÿ"_qs);
    // This character takes two QString units, and the message must carry both, not half of the
    // pair.
    QTest::newRow("emoji") << u"chat\U0001F431"_qs << QString() << car(u"\U0001F431"_qs);
    QTest::newRow("point") << u"M. Tom"_qs << QString() << car(u"."_qs);
    QTest::newRow("apostrophe typographique") << u"l’ours"_qs << QString() << car(u"’"_qs);
    QTest::newRow("tabulation") << u"a\tb"_qs << QString()
                                << u"Un caractère invisible (U+0009) ne peut pas s'écrire avec "
                                   "les lettres du jeu."_qs;

    const QString vide = u"Le mot est vide."_qs;
    QTest::newRow("vide") << QString() << QString() << vide;
    // The empty check comes before the leading-space check, otherwise this row would report a
    // space at the start.
    QTest::newRow("espaces seules") << u"   "_qs << QString() << vide;

    QTest::newRow("commence par une espace") << u" Léa"_qs << QString()
                                             << u"Le mot ne peut pas commencer par une espace."_qs;
    QTest::newRow("finit par une espace") << u"Léa "_qs << QString()
                                          << u"Le mot ne peut pas finir par une espace."_qs;
    QTest::newRow("commence par un trait d'union")
        << u"-Léa"_qs << QString() << u"Le mot ne peut pas commencer par un trait d'union."_qs;
    QTest::newRow("finit par une apostrophe")
        << u"Léa'"_qs << QString() << u"Le mot ne peut pas finir par une apostrophe."_qs;
    // A lone hyphen breaks both the start and the end rule; the start is reported.
    QTest::newRow("trait d'union seul")
        << u"-"_qs << QString() << u"Le mot ne peut pas commencer par un trait d'union."_qs;

    const QString chat = u"« chat » est déjà un mot du jeu."_qs;
    QTest::newRow("mot du jeu") << u"chat"_qs << QString() << chat;
    QTest::newRow("mot du jeu en capitales") << u"CHAT"_qs << QString() << chat;
    QTest::newRow("mot du jeu accentué, en capitales")
        << u"ÂNE"_qs << QString() << u"« âne » est déjà un mot du jeu."_qs;
    QTest::newRow("mot du jeu avec espaces")
        << u"Arc en Ciel"_qs << QString() << u"« arc en ciel » est déjà un mot du jeu."_qs;
    QTest::newRow("une lettre du jeu") << u"Z"_qs << QString() << u"« z » est déjà un mot du jeu."_qs;
    QTest::newRow("premier mot du jeu") << u"A"_qs << QString() << u"« a » est déjà un mot du jeu."_qs;
    // Accents count in the comparison: "âne" is taken, "ane" is free.
    QTest::newRow("sans son accent, un mot nouveau") << u"ane"_qs << u"ane"_qs << ok;
}

void TestMotPropre::verifie()
{
    QFETCH(QString, saisi);
    QFETCH(QString, garde);
    QFETCH(QString, erreur);

    const VerificationMot v = verifieMotPropre(saisi);
    QCOMPARE(v.erreur, erreur);
    QCOMPARE(v.accepte(), erreur.isEmpty());
    // A refused row has an empty garde, so this also checks that no partial word is left beside an
    // error.
    QCOMPARE(v.mot, versCp1252(garde));
    // Every byte kept is one the letterings draw: one byte a character, 21 at most.
    QVERIFY(v.mot.size() <= 21);
}

// All 608 names are refused as they are and in capitals, each naming itself.
void TestMotPropre::aucunMotDuCatalogueNestNouveau()
{
    const QList<QByteArray> &catalogue = catalogueEmbarque();
    // Without this check an empty catalogue would skip the loop and pass.
    QCOMPARE(catalogue.size(), kTailleCatalogue);
    for (const QByteArray &entree : catalogue) {
        const QString nom = depuisCp1252(decoupeEntree(entree).Nom);
        const QString attendu = u"« %1 » est déjà un mot du jeu."_qs.arg(nom);
        QCOMPARE(verifieMotPropre(nom).erreur, attendu);
        // The expected message keeps the catalogue's own spelling, so capitals such as "ÂNE" must
        // be lowered, accents included, before the lookup.
        QCOMPARE(verifieMotPropre(nom.toUpper()).erreur, attendu);
    }
}

QTEST_GUILESS_MAIN(TestMotPropre)
#include "tst_motpropre.moc"
