/*
 * Carries a word list from one computer to another as JSON. Export builds the bytes from a choice
 * and the own words it uses. Reading goes through size, value count, parsing, format, version and
 * field types, where a fault refuses the whole file; after that, a faulty entry is only left aside
 * with a remark. The import then stores the file's own words in the source, which gives them this
 * computer's indices, and completes the choice with them. The resulting choice is applied to
 * children as a separate, last step, and only when the import reports no error.
 */
#include "carnet/EchangeListe.h"

#include "carnet/ListeJouable.h"
#include "game/Catalogue.h"
#include "game/Cp1252.h"
#include "game/FichierBorne.h"
#include "game/ImportImage.h"
#include "game/MotPropre.h"
#include "game/Themes.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace {

// ecritListe writes this tag and litListe compares it exactly, so changing it makes the lists
// already exported unreadable.
const QString kFormat = QStringLiteral("vistalou-liste");

// The index is not checked here: both callers first make sure it lies between 1 and
// kTailleCatalogue - 1.
QString nomCatalogue(int index)
{
    return depuisCp1252(decoupeEntree(catalogueEmbarque()[index]).Nom);
}

// The picture as the game shows it: 64 x 64, opaque, what is transparent on the game's aqua.
QImage opaque(const QImage &image)
{
    // hasAlphaChannel() looks at the format, not at the pixels: a 64 x 64 picture in an alpha
    // format goes through cadreImage even if no pixel is transparent.
    if (image.size() != QSize(kCoteImageMot, kCoteImageMot) || image.hasAlphaChannel())
        return cadreImage(image, QRect(QPoint(), image.size()));
    return image.convertToFormat(QImage::Format_RGB32);
}

QByteArray png(const QImage &image)
{
    QByteArray octets;
    QBuffer tampon(&octets);
    tampon.open(QIODevice::WriteOnly);
    opaque(image).save(&tampon, "PNG");
    return octets;
}

// The picture of a word of the file, or why it is refused.
QImage imagePng(const QJsonValue &valeur, QString &erreur)
{
    if (!valeur.isString()) {
        erreur = QStringLiteral("il n'a pas d'image");
        return {};
    }
    const QString texte = valeur.toString();
    // Base64 turns 3 bytes into 4 characters, so 65,536 bytes take 87,384. A text over 87,388
    // characters is refused on its length, before anything is decoded.
    if (texte.size() > (kTailleImageListeMax + 2) / 3 * 4 + 4) {
        erreur = QStringLiteral("son image est trop lourde (plus de %1 Ko)")
                     .arg(kTailleImageListeMax / 1024);
        return {};
    }
    // A stray character makes the whole decoding fail instead of being skipped, and the PNG
    // signature is checked before the bytes reach the image reader.
    const auto decode = QByteArray::fromBase64Encoding(texte.toLatin1(),
                                                       QByteArray::AbortOnBase64DecodingErrors);
    static const QByteArray signature("\x89PNG\r\n\x1a\n", 8);
    if (!decode || !decode.decoded.startsWith(signature)) {
        erreur = QStringLiteral("son image n'est pas une image PNG");
        return {};
    }
    QByteArray octets = decode.decoded;
    QBuffer tampon(&octets);
    tampon.open(QIODevice::ReadOnly);
    QImageReader lecteur(&tampon, "png");
    // Keeps the reader from choosing a decoder by the content over the "png" it was given.
    lecteur.setDecideFormatFromContent(false);
    // A 64 x 64 picture takes 16 KB: the least limit there is.
    lecteur.setAllocationLimit(1);
    const QSize cote(kCoteImageMot, kCoteImageMot);
    // The size the header claims, before a pixel is decoded.
    const QSize annoncee = lecteur.size();
    if (annoncee.isValid() && annoncee != cote) {
        erreur = QStringLiteral("son image fait %1 x %2 pixels, pas 64 x 64")
                     .arg(annoncee.width())
                     .arg(annoncee.height());
        return {};
    }
    const QImage image = lecteur.read();
    if (image.isNull()) {
        erreur = QStringLiteral("son image est abîmée");
        return {};
    }
    // When the header gave no valid size, the test above let the picture through; the decoded one
    // is measured here, so that what leaves this function is 64 x 64 in every case.
    if (image.size() != cote) {
        erreur = QStringLiteral("son image fait %1 x %2 pixels, pas 64 x 64")
                     .arg(image.width())
                     .arg(image.height());
        return {};
    }
    return opaque(image);
}

// How many values the text holds at most: each string, and each value after an opening
// bracket or a comma. Counted before parsing, so that a file of a million tiny values is
// refused before the parser holds them all.
qsizetype valeursJson(const QByteArray &octets)
{
    qsizetype n = 0;
    bool chaine = false, echappe = false;
    for (const char c : octets) {
        // Inside a string, commas and brackets are text, and a quote after a backslash does not
        // close it. So ["a,b",1] counts 3: the bracket, the string and the second comma.
        if (chaine) {
            if (echappe)
                echappe = false;
            else if (c == '\\')
                echappe = true;
            else if (c == '"')
                chaine = false;
        } else if (c == '"') {
            chaine = true;
            ++n;
        } else if (c == ',' || c == '[' || c == '{') {
            ++n;
        }
    }
    return n;
}

// A whole number of the file, or none.
std::optional<qint64> entier(const QJsonValue &v, qint64 mini, qint64 maxi)
{
    if (!v.isDouble())
        return std::nullopt;
    const double d = v.toDouble();
    // JSON numbers arrive as doubles. The range is tested before the conversion to qint64, which
    // is undefined for a value that does not fit; the negated form also refuses NaN, and floor()
    // refuses 2.5.
    if (!(d >= double(mini) && d <= double(maxi)) || std::floor(d) != d)
        return std::nullopt;
    return qint64(d);
}

bool sansInvisible(const QString &texte)
{
    // An empty text passes, which litMotsPropres needs: a word may have no pronunciation.
    return std::all_of(texte.begin(), texte.end(), [](QChar c) { return c.isPrint(); });
}

// lue() looks only at erreur, so the sentence given here must not be empty or the refused list
// would count as read.
ListeLue refus(QString erreur)
{
    ListeLue l;
    l.erreur = std::move(erreur);
    return l;
}

QString malFormee(const QString &champ)
{
    return QStringLiteral("La liste est abîmée : « %1 » n'y est pas écrit comme il faut.").arg(champ);
}

// An unknown code, or a value that is not a string, costs one remark and not the file. A theme
// given twice is kept once, without a remark.
void litThemes(const QJsonArray &themes, ListeLue &l)
{
    for (const QJsonValue &v : themes) {
        const QString code = v.toString();
        if (!v.isString() || !themesEmbarques().theme(code)) {
            l.remarques << QStringLiteral("Le thème « %1 » n'existe pas dans ce jeu : il est "
                                          "laissé de côté.")
                               .arg(montrable(v.isString() ? code : QStringLiteral("?")));
            continue;
        }
        if (!l.choix.themes.contains(code))
            l.choix.themes << code;
    }
}

// A catalogue word is kept only if its index and its name agree with this game's catalogue. The
// index alone could tick another word where the two catalogues differ.
void litMotsCatalogue(const QJsonArray &mots, ListeLue &l)
{
    for (const QJsonValue &v : mots) {
        const QJsonObject o = v.toObject();
        const QString nom = o.value(QLatin1String("nom")).toString();
        const QJsonValue brut = o.value(QLatin1String("index"));
        // An entry that is not an object reads as an empty one, so it has no index and ends in the
        // remark below. Index 0 is refused too.
        const auto index = entier(brut, 1, kTailleCatalogue - 1);
        if (!index) {
            // The number is shown as the file has it, 2.5 for instance; an index that is no number
            // shows as "?".
            const QString numero = brut.isDouble() ? QString::number(brut.toDouble())
                                                   : QStringLiteral("?");
            l.remarques << QStringLiteral("Le mot n° %1 (« %2 ») n'existe pas dans ce jeu : il "
                                          "est laissé de côté.")
                               .arg(montrable(numero), montrable(nom));
            continue;
        }
        const QString ici = nomCatalogue(int(*index));
        // An accent may be written as one character or as a letter plus a combining mark.
        // Composing the file's name first makes both spellings equal to the catalogue's.
        if (nom.normalized(QString::NormalizationForm_C) != ici) {
            l.remarques << QStringLiteral("Le mot n° %1 de la liste, « %2 », est « %3 » dans ce "
                                          "jeu : il est laissé de côté.")
                               .arg(*index)
                               .arg(montrable(nom), ici);
            continue;
        }
        if (!l.choix.mots.contains(int(*index)))
            l.choix.mots << int(*index);
    }
}

// Each word passes the checks in turn, and the first that fails adds a remark and goes on to the
// next word. The picture comes last, so a word refused earlier costs no decoding. numMot is not
// set here: the import gets it from the source.
void litMotsPropres(const QJsonArray &mots, ListeLue &l)
{
    for (const QJsonValue &v : mots) {
        const QJsonObject o = v.toObject();
        const QString nom = o.value(QLatin1String("nom")).toString();
        // Filled with the two-argument arg(), which replaces both places in one pass: a name that
        // itself contains "%2" stays plain text.
        const QString refuse = QStringLiteral("Le mot « %1 » n'est pas importé : %2.");
        if (nom.trimmed().isEmpty()) {
            l.remarques << QStringLiteral("Un mot à soi sans nom n'est pas importé.");
            continue;
        }
        const VerificationMot verifie = verifieMotPropre(nom);
        if (!verifie.accepte()) {
            // The check's sentence, inside this one.
            QString pourquoi = verifie.erreur;
            // The remark ends with its own full stop, so the one of the check's sentence is
            // removed.
            if (pourquoi.endsWith(u'.'))
                pourquoi.chop(1);
            // After the colon a leading article loses its capital: "Un mot…" becomes "un mot…".
            // Any other beginning is left alone, as its capital may belong to a word.
            if (pourquoi.startsWith(QLatin1String("Le ")) || pourquoi.startsWith(QLatin1String("Un ")))
                pourquoi[0] = pourquoi[0].toLower();
            l.remarques << refuse.arg(montrable(nom), pourquoi);
            continue;
        }
        const QJsonValue dire = o.value(QLatin1String("prononciation"));
        const QString prononciation = dire.toString().trimmed();
        // toString() gives an empty text for a number or an array, which would pass for no
        // pronunciation. Only a missing or null value may mean that; any other type refuses the
        // word.
        if (!dire.isUndefined() && !dire.isNull() && !dire.isString()) {
            l.remarques << refuse.arg(montrable(nom),
                                      QStringLiteral("sa prononciation est illisible"));
            continue;
        }
        if (prononciation.size() > kTaillePrononciationMax) {
            l.remarques << refuse.arg(montrable(nom),
                                      QStringLiteral("sa prononciation a plus de %1 caractères")
                                          .arg(kTaillePrononciationMax));
            continue;
        }
        if (!sansInvisible(prononciation)) {
            l.remarques << refuse.arg(montrable(nom), QStringLiteral("sa prononciation contient "
                                                                     "un caractère invisible"));
            continue;
        }
        QString pourquoi;
        const QImage image = imagePng(o.value(QLatin1String("image")), pourquoi);
        if (image.isNull()) {
            l.remarques << refuse.arg(montrable(nom), pourquoi);
            continue;
        }
        MotPropreLu lu;
        // As the file writes it, capitals included; the game folds it where it draws it.
        lu.mot.mot = nom.trimmed().normalized(QString::NormalizationForm_C);
        lu.mot.image = image;
        lu.mot.prononciation = prononciation;
        // Without a "coche" the word is still imported, but not ticked one by one.
        lu.coche = o.value(QLatin1String("coche")).toBool();
        l.motsPropres << lu;
    }
}

// The file's bytes, never more than the limit, or why not.
struct Octets {
    QByteArray octets;
    QString erreur;
};

Octets litBorne(const QString &chemin)
{
    const QFileInfo info(chemin);
    // A path ending in a slash has an empty file name; the message then shows the whole path.
    const QString nom = info.fileName().isEmpty() ? chemin : info.fileName();
    if (info.isDir())
        return {{}, QStringLiteral("« %1 » est un dossier, pas une liste de mots.").arg(nom)};
    LectureBornee lu = litFichierBorne(chemin, kTailleListeMax);
    // litFichierListe takes an empty message as success. The limit is shown in Mo by the shift:
    // 33,554,432 >> 20 is 32.
    return {std::move(lu.octets),
            messageLecture(lu.echec, nom,
                           QStringLiteral("« %1 » n'est pas un fichier ordinaire.").arg(nom),
                           QStringLiteral("Le fichier « %1 » est trop gros pour une liste de mots "
                                          "(plus de %2 Mo).")
                               .arg(nom)
                               .arg(kTailleListeMax >> 20))};
}

// The key by which two own words have the same name: the form verifieMotPropre gives, so that
// spellings it brings to one form meet here.
QByteArray nomJeu(const QString &mot)
{
    return verifieMotPropre(mot, {}).mot;
}

// QImage finds two pictures of different formats unequal even when they look the same, so both are
// brought to RGB32 first. numMot is left out, since the index belongs to one computer.
bool identiques(const MotPropreCarnet &a, const MotPropreCarnet &b)
{
    return nomJeu(a.mot) == nomJeu(b.mot)
           && a.prononciation.trimmed() == b.prononciation.trimmed()
           && a.image.convertToFormat(QImage::Format_RGB32)
                  == b.image.convertToFormat(QImage::Format_RGB32);
}

QString enumere(const QStringList &noms)
{
    QStringList cites;
    for (const QString &n : noms)
        cites << QStringLiteral("« %1 »").arg(n);
    return cites.join(QStringLiteral(", "));
}

} // namespace

QString montrable(const QString &texte)
{
    QString r;
    for (const QChar c : texte.left(40))
        r += c.isPrint() ? c : QChar(u'?');
    // Only a text cut short gets the ellipsis: 40 characters are shown whole, 41 become the first
    // 40 and "…".
    return texte.size() > 40 ? r + u'…' : r;
}

ListeEcrite ecritListe(const ChoixMots &choix, const QList<MotPropreCarnet> &propres)
{
    ListeEcrite r;
    QJsonObject racine;
    racine.insert(QLatin1String("format"), kFormat);
    racine.insert(QLatin1String("version"), kVersionListe);
    racine.insert(QLatin1String("tous"), choix.tous);
    racine.insert(QLatin1String("themes"), QJsonArray::fromStringList(choix.themes));
    racine.insert(QLatin1String("propres"), choix.propres);

    // Sorted first because std::unique removes only neighbours that are equal. The order also
    // makes the written words independent of the order of ticking.
    QList<int> coches = choix.mots;
    std::sort(coches.begin(), coches.end());
    coches.erase(std::unique(coches.begin(), coches.end()), coches.end());
    QJsonArray mots;
    for (const int i : coches) {
        // choix.mots mixes catalogue words and own words. The indices past the catalogue mean
        // nothing on another computer, so those words travel below by name and picture, with their
        // tick in "coche".
        if (i >= 1 && i < kTailleCatalogue)
            mots.append(QJsonObject{{QLatin1String("index"), i},
                                    {QLatin1String("nom"), nomCatalogue(i)}});
    }
    racine.insert(QLatin1String("mots"), mots);

    QJsonArray siens;
    for (const MotPropreCarnet &m : propres) {
        const bool coche = coches.contains(m.numMot);
        if (!choix.propres && !coche)
            continue;
        // Tested after the filter above, so sansImage names only words the list uses.
        if (m.image.isNull()) {
            r.sansImage << m.mot;
            continue;
        }
        // png() brings the picture to an opaque 64 x 64, the only size imagePng accepts when the
        // list is read back.
        siens.append(QJsonObject{{QLatin1String("nom"), m.mot},
                                 {QLatin1String("image"), QString::fromLatin1(png(m.image).toBase64())},
                                 {QLatin1String("prononciation"), m.prononciation},
                                 {QLatin1String("coche"), coche}});
    }
    racine.insert(QLatin1String("motsPropres"), siens);
    r.octets = QJsonDocument(racine).toJson(QJsonDocument::Indented);
    return r;
}

ListeExportee exporteListe(const QString &chemin, const ChoixMots &choix,
                           const QList<MotPropreCarnet> &propres)
{
    const ListeEcrite liste = ecritListe(choix, propres);
    QSaveFile f(chemin);
    // QSaveFile leaves the target untouched until commit(). A failed opening or a short write
    // returns before it, so a file already at that path keeps its content.
    if (!f.open(QIODevice::WriteOnly) || f.write(liste.octets) != liste.octets.size()
        || !f.commit())
        return {false, QStringLiteral("Le fichier %1 ne peut pas être écrit.")
                           .arg(QDir::toNativeSeparators(chemin))};
    QString message = QStringLiteral("La liste est exportée dans %1.")
                          .arg(QDir::toNativeSeparators(chemin));
    // Words left out for want of a picture are told, but the export still counts as written.
    if (!liste.sansImage.isEmpty())
        message += QStringLiteral(" Sans %1 : leur image ne peut pas être lue.")
                       .arg(enumere(liste.sansImage));
    return {true, message};
}

// The order of the checks matters: size and value count come before the parser, format and version
// before the fields, and the number of own words before any picture is decoded.
ListeLue litListe(const QByteArray &octets)
{
    if (octets.size() > kTailleListeMax)
        return refus(QStringLiteral("Le fichier est trop gros pour une liste de mots (plus de "
                                    "%1 Mo).")
                         .arg(kTailleListeMax >> 20));
    if (valeursJson(octets) > kValeursListeMax)
        return refus(QStringLiteral("Le fichier contient bien trop d'éléments pour une liste de "
                                    "mots."));
    QJsonParseError erreur{};
    const QJsonDocument document = QJsonDocument::fromJson(octets, &erreur);
    if (erreur.error != QJsonParseError::NoError)
        return refus(QStringLiteral("Le fichier n'est pas une liste de mots : son texte est mal "
                                    "formé (au caractère %1).")
                         .arg(erreur.offset));
    const QJsonObject racine = document.object();
    // An array at the top is valid JSON as well, hence the isObject() test; object() gives an
    // empty object for it.
    if (!document.isObject() || racine.value(QLatin1String("format")).toString() != kFormat)
        return refus(QStringLiteral("Le fichier n'est pas une liste de mots de ce jeu."));
    const QJsonValue version = racine.value(QLatin1String("version"));
    // With kVersionListe at 1, version 2 gets the advice to update, while 0, 1.5 or a missing
    // version counts as damaged.
    const auto numero = entier(version, 1, 1'000'000);
    if (!numero)
        return refus(malFormee(QStringLiteral("version")));
    if (*numero > kVersionListe)
        return refus(QStringLiteral("Cette liste vient d'une version plus récente du jeu (format "
                                    "%1) : mettez le jeu à jour pour l'importer.")
                         .arg(*numero));

    ListeLue l;
    // Both flags must be there as booleans: a missing one refuses the file, since a guessed value
    // could change which words the child gets.
    for (const auto &[champ, valeur] : {std::pair{QStringLiteral("tous"), &l.choix.tous},
                                        std::pair{QStringLiteral("propres"), &l.choix.propres}}) {
        const QJsonValue v = racine.value(champ);
        if (!v.isBool())
            return refus(malFormee(champ));
        *valeur = v.toBool();
    }
    const QString champs[] = {QStringLiteral("themes"), QStringLiteral("mots"),
                              QStringLiteral("motsPropres")};
    // A missing array is read as an empty one further down; null or any other type refuses the
    // file.
    for (const QString &champ : champs) {
        const QJsonValue v = racine.value(champ);
        if (!v.isArray() && !v.isUndefined())
            return refus(malFormee(champ));
    }
    const QJsonArray propres = racine.value(QLatin1String("motsPropres")).toArray();
    if (propres.size() > kMotsPropresListeMax)
        return refus(QStringLiteral("La liste apporte %1 mots à soi : le jeu en garde au plus "
                                    "%2.")
                         .arg(propres.size())
                         .arg(kMotsPropresListeMax));
    // From here on nothing refuses the file: the three readers fill l.choix and l.motsPropres, and
    // put what they leave aside in l.remarques.
    litThemes(racine.value(QLatin1String("themes")).toArray(), l);
    litMotsCatalogue(racine.value(QLatin1String("mots")).toArray(), l);
    litMotsPropres(propres, l);
    return l;
}

ListeLue litFichierListe(const QString &chemin)
{
    Octets lu = litBorne(chemin);
    if (!lu.erreur.isEmpty())
        return refus(lu.erreur);
    return litListe(lu.octets);
}

namespace {

// The import under way: the words here as it changes them, and what it did.
struct Import {
    BilanImport &b;
    SourceCarnet &source;
    const ChoixDoublon &doublon;
    // Kept in step with the source after each success, so that a later word of the file is also
    // compared with those just added or replaced.
    QList<MotPropreCarnet> ici;
    QSet<int> importes;  // the words this import added or replaced

    // Keeps a word of the file that is not here as it is; its index, none when the journal
    // would not take it or the adult keeps the one here.
    std::optional<int> garde(const MotPropreCarnet &m, const QList<qsizetype> &memeNom)
    {
        const QString pasEcrit = QStringLiteral("Le mot « %1 » n'a pas pu être gardé : le "
                                                "journal ne peut pas être écrit, ou n'a plus de "
                                                "place pour un mot à soi. La liste n'est pas "
                                                "appliquée.");
        // The choice is asked only when a word of the same name exists and a doublon was given;
        // without one, both words stay. If several share the name, the first is the one shown and,
        // if so chosen, replaced.
        const Doublon d = memeNom.isEmpty() || !doublon ? Doublon::GarderLesDeux
                                                        : doublon(ici[memeNom.front()], m);
        // No index comes back here, but b.erreur stays empty: that is how importeListe tells the
        // adult's choice from a failed write, and goes on with the next word.
        if (d == Doublon::NePasImporter) {
            b.nonImportes << m.mot;
            return std::nullopt;
        }
        MotPropreCarnet garde = m;
        if (d == Doublon::Remplacer) {
            // The replacement takes over the index of the word here, so choices that already tick
            // this index now get the new word. ici changes only once the source has accepted it.
            garde.numMot = ici[memeNom.front()].numMot;
            if (!source.modifieMotPropre(garde)) {
                b.erreur = pasEcrit.arg(m.mot);
                return std::nullopt;
            }
            ici[memeNom.front()] = garde;
            b.remplaces << m.mot;
        } else {
            const std::optional<int> nouveau = source.ajouteMotPropre(m);
            if (!nouveau) {
                b.erreur = pasEcrit.arg(m.mot);
                return std::nullopt;
            }
            // The source assigns the index of a new word; the copy in ici and the tick in the
            // choice both need it.
            garde.numMot = *nouveau;
            ici << garde;
            (memeNom.isEmpty() ? b.ajoutes : b.enDouble) << m.mot;
        }
        importes.insert(garde.numMot);
        return garde.numMot;
    }
};

} // namespace

BilanImport importeListe(const ListeLue &liste, SourceCarnet &source, const ChoixDoublon &doublon)
{
    BilanImport b;
    b.remarques = liste.remarques;
    if (!liste.lue()) {
        b.erreur = liste.erreur;
        return b;
    }
    // The choice starts with the file's themes and catalogue words; the loop adds the ticked own
    // words under their indices here.
    b.choix = liste.choix;
    Import import{b, source, doublon, source.motsPropres(), {}};
    for (const MotPropreLu &lu : liste.motsPropres) {
        const MotPropreCarnet &m = lu.mot;
        const QByteArray cle = nomJeu(m.mot);
        QList<qsizetype> memeNom;
        std::optional<int> index;
        const QList<MotPropreCarnet> &ici = import.ici;
        // The search stops at the first identical word. memeNom may then be incomplete, but it is
        // used only when none was found, and in that case it holds every word of the same name.
        for (qsizetype i = 0; i < ici.size() && !index; ++i) {
            if (nomJeu(ici[i].mot) != cle)
                continue;
            memeNom << i;
            if (identiques(ici[i], m))
                index = ici[i].numMot;
        }
        // An identical word that this import itself stored means a repeat in the file. It is not
        // stored again, but the tick of this second copy still counts below.
        if (index && import.importes.contains(*index)) {
            // The file gives the word twice: the first one is what this import keeps.
            b.remarques << QStringLiteral("Le mot « %1 » est plusieurs fois dans la liste : il "
                                          "n'est gardé qu'une fois.")
                               .arg(m.mot);
        } else if (index) {
            // Nothing is written to the source for an identical word: its index here is enough for
            // the tick.
            b.dejaLa << m.mot;
        } else if (!(index = import.garde(m, memeNom))) {
            // A failed write ends the import at once. The words stored before it stay in the
            // source and in the report, but the choice is incomplete and must not be applied.
            if (!b.fait())
                return b;
            continue;
        }
        if (lu.coche && !b.choix.mots.contains(*index))
            b.choix.mots << *index;
    }
    std::sort(b.choix.mots.begin(), b.choix.mots.end());
    return b;
}

QStringList resumeImport(const BilanImport &b)
{
    QStringList lignes;
    // Adds nothing for an empty group, and otherwise one line in the singular or the plural by the
    // number of names.
    const auto ligne = [&lignes](const QStringList &noms, const QString &un, const QString &plusieurs) {
        if (!noms.isEmpty())
            lignes << (noms.size() == 1 ? un : plusieurs).arg(enumere(noms));
    };
    ligne(b.ajoutes, QStringLiteral("Mot à soi ajouté : %1."),
          QStringLiteral("Mots à soi ajoutés : %1."));
    ligne(b.dejaLa, QStringLiteral("Déjà sur cet ordinateur, pris tel quel : %1."),
          QStringLiteral("Déjà sur cet ordinateur, pris tels quels : %1."));
    ligne(b.remplaces, QStringLiteral("Remplacé par celui de la liste : %1."),
          QStringLiteral("Remplacés par ceux de la liste : %1."));
    ligne(b.enDouble,
          QStringLiteral("Gardé en double (un mot du même nom, avec une autre image ou une autre "
                         "prononciation, était déjà là ; les deux restent) : %1."),
          QStringLiteral("Gardés en double (des mots du même nom, avec une autre image ou une "
                         "autre prononciation, étaient déjà là ; les deux restent) : %1."));
    ligne(b.nonImportes, QStringLiteral("Non importé (celui de cet ordinateur reste) : %1."),
          QStringLiteral("Non importés (ceux de cet ordinateur restent) : %1."));
    // A file may hold thousands of faults: the first ones tell what is wrong.
    constexpr int kRemarquesMontrees = 20;
    lignes << b.remarques.mid(0, kRemarquesMontrees);
    // With 25 remarks, the first 20 are shown and the last line counts the other 5.
    if (b.remarques.size() > kRemarquesMontrees)
        lignes << QStringLiteral("… et %1 autres choses laissées de côté.")
                      .arg(b.remarques.size() - kRemarquesMontrees);
    return lignes;
}

ImportEnLigne importePourTous(const QString &chemin, SourceCarnet &source)
{
    ImportEnLigne r;
    const ListeLue lue = litFichierListe(chemin);
    if (!lue.lue()) {
        r.statut = 1;
        r.erreurs = lue.erreur + u'\n';
        return r;
    }
    const QList<EnfantCarnet> enfants = source.enfants();
    // Checked before the import, so that a folder without children gets no new own words.
    if (enfants.isEmpty()) {
        r.statut = 1;
        r.erreurs = QStringLiteral("Aucun enfant n'est inscrit dans ce dossier : la liste n'est "
                                   "donnée à personne.\n");
        return r;
    }
    // The empty doublon means nobody is asked: a differing word of the same name is kept beside
    // the one here.
    const BilanImport bilan = importeListe(lue, source, {});
    // Told before the failure test, so that words stored before a failed write are still reported.
    for (const QString &l : resumeImport(bilan))
        r.sortie += l + u'\n';
    if (!bilan.fait()) {
        r.statut = 1;
        r.erreurs = bilan.erreur + u'\n';
        return r;
    }
    // Read again after the import, because listeJouable needs the words just added, with their
    // indices.
    const QList<MotPropreCarnet> propres = source.motsPropres();
    for (const EnfantCarnet &e : enfants) {
        // Read from the journal, which another program may have written: no control character
        // reaches the terminal.
        const QString prenom = montrable(dansUnePhrase(e.prenom));
        // A failure for one child sets the status to 1 and goes on: the children after it still
        // get the list.
        if (!source.changeListe(e.id, bilan.choix)) {
            r.statut = 1;
            r.erreurs += QStringLiteral("La liste n'a pas pu être donnée à %1 : le journal ne "
                                        "peut pas être écrit.\n")
                             .arg(prenom);
            continue;
        }
        const ListeJouable jouable = listeJouable(bilan.choix, source.partie(e.id), propres);
        // After the colon the count goes on the sentence, in small letters.
        QString compte = compteListe(prenom, jouable);
        compte[0] = compte[0].toLower();
        r.sortie += QStringLiteral("Liste donnée à %1 : %2\n").arg(prenom, compte);
        // The warning goes to the standard output and leaves the status alone, since the list was
        // given.
        if (const QString alerte = avertissementListe(prenom, jouable); !alerte.isEmpty())
            r.sortie += alerte + u'\n';
    }
    return r;
}
