// A class's pupils from a spreadsheet's CSV file: one pupil a line, "prénom;image[;classe]".

#include "journal/Classe.h"

#include "journal/ClasseInterne.h"
#include "journal/Journal.h"

#include <QHash>
#include <QSet>
#include <QStringDecoder>

using namespace journal;
using namespace classe::interne;

namespace classe {

namespace {

// The catalogue's pictures, by index.
constexpr int kImagesCatalogue = 608;

// The line's fields, quotes as a spreadsheet writes them ("a;b" and "" for a quote).
QStringList champs(const QString &ligne, QChar separateur)
{
    // A doubled quote inside quotes adds one quote and skips its twin; a lone quote only flips the
    // state. So "a;b";x gives the two fields a;b and x. An empty line still gives one empty field,
    // and a quote left open keeps the rest of the line in the last field.
    QStringList liste;
    QString champ;
    bool cite = false;
    for (qsizetype i = 0; i < ligne.size(); ++i) {
        const QChar c = ligne[i];
        if (cite && c == u'"' && i + 1 < ligne.size() && ligne[i + 1] == u'"') {
            champ += c;
            ++i;
        } else if (c == u'"') {
            cite = !cite;
        } else if (c == separateur && !cite) {
            liste << champ;
            champ.clear();
        } else {
            champ += c;
        }
    }
    liste << champ;
    return liste;
}

// The separator a French or English spreadsheet wrote: the one the first line holds most.
QChar separateurDe(const QString &ligne)
{
    // Stays null when the line holds none of the three, which importeCsv takes as not being a
    // table. On a tie the earlier candidate wins, since the test is strict: "Léa;chat, noir" has
    // one of each and is split on the semicolon.
    QChar meilleur;
    qsizetype plus = 0;
    for (QChar s : {QChar(u';'), QChar(u','), QChar(u'\t')}) {
        const qsizetype n = ligne.count(s);
        if (n > plus) {
            plus = n;
            meilleur = s;
        }
    }
    return meilleur;
}

// A name compared as a teacher would: without case.
QString cle(const QString &prenom) { return prenom.toCaseFolded(); }

bool estEntete(const QStringList &c)
{
    const QString premier = c.value(0).trimmed().toCaseFolded();
    return premier == u"prénom" || premier == u"prenom";
}

} // namespace

// Inserts the accepted lines in one transaction, so either all of them are kept or none is. Each
// insert sees those before it, so the place in the class goes on from the last pupil: 0 in an
// empty class, then 1.
bool Classe::ajouteLignes(RapportImport &rapport)
{
    if (!m_c->commande("BEGIN"))
        return reussit(false);
    QHash<QString, int> codes;
    for (const ClasseInfo &c : classes())
        codes.insert(c.code, c.id);
    bool ok = true;
    for (LigneImport &l : rapport.lignes) {
        // After a failed insert the remaining lines are passed over, as PostgreSQL refuses further
        // statements in a failed transaction.
        if (!ok || !l.refus.isEmpty())
            continue;
        const pg::Resultat r = m_c->execute(
            "INSERT INTO vistalou.eleves (classe, prenom, image, ordre) VALUES ($1, $2, $3,"
            " (SELECT coalesce(max(ordre) + 1, 0) FROM vistalou.eleves WHERE classe = $1))"
            " RETURNING id",
            {int64_t(l.groupe.isEmpty() ? m_classe : codes.value(l.groupe)), l.prenom,
             int64_t(l.image)});
        ok = r.ok() && r.lignes() == 1;
        l.eleve = ok ? r.entier(0, 0) : 0;
    }
    // COMMIT is sent only when every insert succeeded; otherwise the ROLLBACK below closes the
    // transaction.
    ok = reussit(ok && m_c->commande("COMMIT"));
    if (!ok)
        m_c->commande("ROLLBACK");
    // Lines are marked and counted only once the commit's outcome is known, as a rollback undoes
    // even the inserts that succeeded.
    for (LigneImport &l : rapport.lignes) {
        l.ajoute = ok && l.refus.isEmpty();
        rapport.ajoutes += l.ajoute;
    }
    return ok;
}

// Fills l from its fields and keeps the first reason to refuse it, if there is one. noms is shared
// by successive calls: an accepted name is entered there, so that a later line can be refused as
// its duplicate.
void Classe::jugeLigne(LigneImport &l, const QStringList &c, const ImageParNom &image,
                       const QHash<QString, int> &classes, QHash<int, QHash<QString, bool>> &noms)
{
    // Composed form makes an e followed by a combining accent the same as é, for the length as for
    // the comparison.
    const QString prenom = c.value(0).trimmed().normalized(QString::NormalizationForm_C);
    const QString nomImage = c.value(1).trimmed();
    l.prenom = prenom;
    l.groupe = c.value(2).trimmed();
    bool nombre = false;
    const int index = nomImage.toInt(&nombre);
    // A number is always read as an index, never as a picture's name: 607 is accepted, 608 and -2
    // both become -1 and are refused below. Other text goes to the caller's lookup, if one was
    // given.
    l.image = nombre ? (index >= 0 && index < kImagesCatalogue ? index : -1)
                     : (image && !nomImage.isEmpty() ? image(nomImage) : -1);
    // An empty third field means the current class; an unknown code gives 0, refused before noms
    // is touched.
    const int classe = l.groupe.isEmpty() ? m_classe : classes.value(l.groupe, 0);
    if (prenom.isEmpty())
        l.refus = QStringLiteral("Le prénom est vide.");
    else if (prenom.toUcs4().size() > Journal::kLongueurPrenomMax)
        l.refus = QStringLiteral("Le prénom a plus de 30 caractères.");
    else if (nomImage.isEmpty())
        l.refus = QStringLiteral("Il manque l'image.");
    else if (l.image < 0)
        l.refus = QStringLiteral("Image inconnue : « %1 ».").arg(nomImage);
    else if (classe == 0)
        l.refus = QStringLiteral("Classe inconnue : « %1 ».").arg(l.groupe);
    else if (noms[classe].contains(cle(prenom)))
        l.refus = noms[classe].value(cle(prenom))
                      ? QStringLiteral("« %1 » est déjà plus haut dans le fichier.").arg(prenom)
                      : QStringLiteral("« %1 » est déjà dans la classe.").arg(prenom);
    // A refused line does not reserve its name, so a corrected line further down can still be
    // accepted.
    if (l.refus.isEmpty())
        noms[classe].insert(cle(prenom), true);
}

// Judges every line before anything is written; with essai it stops there and the report holds the
// verdicts alone. An erreur with lu still false means the lines were never judged.
RapportImport Classe::importeCsv(const QByteArray &contenu, const ImageParNom &image, bool essai)
{
    RapportImport rapport;
    if (contenu.size() > kOctetsCsvMax) {
        rapport.erreur = QStringLiteral("Le fichier dépasse 1 Mo.");
        return rapport;
    }
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString texte = utf8.decode(contenu);
    // hasError tells about the decoding just done, so it has to come after decode.
    if (utf8.hasError() || texte.contains(QChar(u'\0'))) {
        rapport.erreur = QStringLiteral("Ce fichier n'est pas un tableau CSV.");
        return rapport;
    }
    // A byte order mark left here would stick to the first field, and a header would no longer be
    // recognised.
    if (texte.startsWith(QChar(0xFEFF)))
        texte.remove(0, 1);
    // The pair goes first: replacing lone \r before it would turn each \r\n into two line ends and
    // shift the line numbers.
    texte.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\r', u'\n');
    const QStringList lignes = texte.split(u'\n');
    const auto premiere = std::find_if(lignes.begin(), lignes.end(),
                                       [](const QString &l) { return !l.trimmed().isEmpty(); });
    const QChar separateur = premiere == lignes.end() ? QChar() : separateurDe(*premiere);
    if (separateur.isNull()) {
        rapport.erreur = QStringLiteral("Ce fichier n'est pas un tableau CSV : une ligne par élève,"
                                        " « prénom;image ».");
        return rapport;
    }
    QHash<QString, int> classes;
    for (const ClasseInfo &c : this->classes())
        classes.insert(c.code, c.id);
    // Names already taken, in each class the file may name; true for the file's own.
    QHash<int, QHash<QString, bool>> noms;
    // Names of all classes are read, since a line may name a class other than the current one.
    const pg::Resultat r = m_c->execute("SELECT classe, prenom FROM vistalou.eleves");
    if (!reussit(r.ok())) {
        rapport.erreur = m_erreur;
        return rapport;
    }
    for (int i = 0; i < r.lignes(); ++i)
        noms[int(r.entier(i, 0))].insert(cle(r.texte(i, 1)), false);
    for (qsizetype n = 0; n < lignes.size(); ++n) {
        const QStringList c = champs(lignes[n], separateur);
        // A header is only looked for until a first line has been recorded; after that, "prénom"
        // is judged as a pupil's name.
        if (lignes[n].trimmed().isEmpty() || (rapport.lignes.isEmpty() && estEntete(c)))
            continue;
        LigneImport l;
        l.numero = int(n + 1);
        jugeLigne(l, c, image, classes, noms);
        rapport.lignes.append(l);
    }
    rapport.lu = true;
    if (essai)
        return rapport;
    if (!ajouteLignes(rapport))
        rapport.erreur = m_erreur;
    return rapport;
}

} // namespace classe
