/*
 * Answers the family's notebook from the journal on this computer. Children, games, lists and
 * changes go through m_journal, while figures over a period come from a QuestionsJournal made on
 * the journal's path at the first question. Numbers from kTailleCatalogue up are words the family
 * added: their names and pictures come from a cached list, which every change to those words must
 * drop.
 */
#include "app/SourceJournal.h"

#include "app/PartieGardee.h"

#include "app/Famille.h"
#include "app/MotsAjoutes.h"
#include "game/Catalogue.h"
#include "game/Cp1252.h"
#include "game/FichierParametres.h"
#include "game/Tstade.h"
#include "journal/Journal.h"
#include "journal/Questions.h"

#include <QFile>
#include <QHash>

namespace {

// 0 stands for no character and gives an empty text. Unlike qchar, a string has room for
// characters above 0xFFFF, which take two units.
QString caractere(char32_t c)
{
    return c == 0 ? QString() : QString::fromUcs4(&c, 1);
}

// For the fields that hold a single QChar: what does not fit in one UTF-16 unit becomes a question
// mark.
QChar qchar(char32_t c)
{
    return c <= 0xFFFF ? QChar(char16_t(c)) : QChar(u'?');
}

// These words go into the exported rows. A value outside the enumeration gives an empty cell.
QString issue(journal::Issue i)
{
    switch (i) {
    case journal::Issue::Complet: return QStringLiteral("complet");
    case journal::Issue::Rosette: return QStringLiteral("rosette");
    case journal::Issue::Trophee: return QStringLiteral("trophée");
    case journal::Issue::AvecErreurs: return QStringLiteral("avec erreurs");
    case journal::Issue::Inacheve: return QStringLiteral("inachevé");
    case journal::Issue::Coupe: return QStringLiteral("coupé");
    }
    return QString();
}

// A moment that was not recorded leaves its cell empty.
QString heure(const QDateTime &t)
{
    return t.isValid() ? t.toString(Qt::ISODate) : QString();
}

} // namespace

SourceJournal::SourceJournal(Journal &journal) : m_journal(journal) {}

SourceJournal::~SourceJournal() = default;

// The path is read once, at the first question; later calls use the same object.
QuestionsJournal &SourceJournal::questions()
{
    if (!m_questions)
        m_questions = std::make_unique<QuestionsJournal>(m_journal.chemin());
    return *m_questions;
}

// A negative picture number, meaning none, becomes 0.
QList<EnfantCarnet> SourceJournal::enfants()
{
    QList<EnfantCarnet> liste;
    const QList<journal::Enfant> enfants = m_journal.enfants();
    for (const journal::Enfant &e : enfants) {
        // The child of a journal begun before anyone was registered has no name yet.
        const QString prenom = e.prenom.isEmpty() ? QStringLiteral("L'enfant") : e.prenom;
        liste.append({e.id, prenom, std::max(e.image, 0)});
    }
    return liste;
}

// Puts together the sheet for the days from debut to fin, both included, from several separate
// questions over the same period. An unknown child leaves the first name empty.
FicheCarnet SourceJournal::fiche(int64_t enfant, QDate debut, QDate fin)
{
    FicheCarnet f;
    for (const EnfantCarnet &e : enfants())
        if (e.id == enfant)
            f.prenom = e.prenom;
    f.debut = debut;
    f.fin = fin;
    QuestionsJournal &q = questions();
    const journal::Periode periode{debut, fin};
    QHash<QDate, journal::JourJoue> parJour;
    // Kept by date because the loop below goes through the calendar: a day the journal does not
    // give must still have its place on the sheet.
    for (const journal::JourJoue &j : q.jours(enfant, periode))
        parJour.insert(j.jour, j);
    for (QDate d = debut; d <= fin; d = d.addDays(1)) {
        const journal::JourJoue j = parJour.value(d);
        // A day with any play shows at least one minute: quick words still took the child's
        // time.
        const bool joue = j.secondes > 0 || j.motsJoues > 0;
        // Rounded to the nearest minute, then raised to 1 if needed: 100 s gives 130 / 60 = 2, and
        // 20 s gives 50 / 60 = 0, shown as 1. A day without play stays at 0.
        f.jours.append({d, j.motsFinis, joue ? std::max(1, (j.secondes + 30) / 60) : 0});
    }
    // Every word, letter and pair the period gave: the notebook shows them all.
    constexpr int tous = QuestionsJournal::kTous;
    // Each word carries what was typed for what was expected, as "b pour d", and the number of
    // helps last, when there were some.
    for (const journal::MotDifficile &m : q.motsDifficiles(enfant, periode, tous, tous)) {
        QStringList tapes;
        for (const journal::Confusion &c : m.auLieuDe)
            tapes << QStringLiteral("%1 pour %2").arg(caractere(c.tapee), caractere(c.attendue));
        if (m.aides > 0)
            tapes << (m.aides == 1 ? QStringLiteral("1 aide") : QStringLiteral("%1 aides").arg(m.aides));
        f.difficiles.append({m.numMot, nomMontre(m.numMot, m.nom), m.rates, tapes});
    }
    for (const journal::MotMaitrise &m : q.motsMaitrises(enfant, periode))
        f.maitrises << nomMontre(m.numMot, m.nom);
    for (const journal::Confusion &c : q.lettresConfondues(enfant, periode, tous))
        f.confusions.append({qchar(c.attendue), qchar(c.tapee), c.fois});
    // One question gives three figures: the exercise and the lettering played most, and the
    // highest exercise reached, which may be another one.
    const journal::ExercicesJoues ex = q.exercices(enfant, periode);
    f.exercice = ex.plusJoue;
    f.lettrage = ex.lettragePlusJoue;
    f.exerciceAtteint = ex.plusHaut;
    f.meilleureSerie = q.defi(enfant, periode).meilleureSerie;
    const journal::Resume r = q.resume(enfant, periode);
    f.motsEnTout = r.motsJoues;
    f.motsParfaits = r.motsParfaits;
    return f;
}

// Asks for a summary starting in 2000, early enough to take in the child's whole journal, and
// keeps only its first day.
QDate SourceJournal::premierJour(int64_t enfant)
{
    const QDate aujourdhui = QDate::currentDate();
    return questions().resume(enfant, {QDate(2000, 1, 1), aujourdhui}).premierJour;
}

// Seventeen names, in the order parcoursExport fills its cells: eight for the word, five for the
// key, four for the outcome. A column added here must be added there too.
QStringList SourceJournal::enteteExport()
{
    return {QStringLiteral("début du mot"), QStringLiteral("fin du mot"), QStringLiteral("mot"),
            QStringLiteral("numéro"), QStringLiteral("exercice"), QStringLiteral("lettres"),
            QStringLiteral("accents"), QStringLiteral("traits"), QStringLiteral("touche"),
            QStringLiteral("heure de la touche"), QStringLiteral("tapée"),
            QStringLiteral("attendue"), QStringLiteral("juste"), QStringLiteral("aides"),
            QStringLiteral("erreurs"), QStringLiteral("fin"), QStringLiteral("série")};
}

// Hands the rows to ligne one at a time instead of building them all in memory. The value ligne
// returns goes back to parcoursTouches for each row.
bool SourceJournal::parcoursExport(int64_t enfant,
                                   const std::function<bool(const QStringList &)> &ligne)
{
    // Own words as the adult typed them, where the turns keep the game's small letters.
    QHash<int, QString> propres;
    for (const journal::MotAjoute &m : motsAjoutes())
        propres.insert(m.numMot, m.mot);
    // One row a key; a word with no key (the discovery) has one row of its own.
    const auto chaque = [&](const journal::MotJoue &m, const journal::Touche *t, int rang) {
        // A word since removed is no longer in propres, and falls back on the name kept with the
        // turn.
        QStringList l{heure(m.debut), heure(m.fin), propres.value(m.numMot, m.nom),
                      QString::number(m.numMot),
                      QString::number(m.exercice), QString::number(m.lettrage),
                      m.accents ? QStringLiteral("oui") : QStringLiteral("non"),
                      m.traits ? QStringLiteral("oui") : QStringLiteral("non")};
        // Both branches add five cells, so the columns after them stay aligned whether or not
        // there is a key.
        if (t)
            l << QString::number(rang) << heure(t->temps) << caractere(t->tapee)
              << caractere(t->attendue) << (t->juste ? QStringLiteral("oui") : QStringLiteral("non"));
        else
            l << QString() << QString() << QString() << QString() << QString();
        // The word's own figures are repeated on each of its rows. A negative series means none,
        // and leaves the cell empty.
        l << QString::number(m.aides) << QString::number(m.erreurs) << issue(m.issue)
          << (m.serie >= 0 ? QString::number(m.serie) : QString());
        return ligne(l);
    };
    return questions().parcoursTouches(
        enfant, {QDate(2000, 1, 1), QDate::currentDate().addDays(1)}, chaque);
}

QList<MotCarnet> SourceJournal::mots()
{
    return motsDuCatalogue();
}

// The place in the catalogue is the word's number, so the list's first item is number 1. It needs
// no journal, which lets the school's source use it too.
QList<MotCarnet> SourceJournal::motsDuCatalogue()
{
    QList<MotCarnet> liste;
    const QList<QByteArray> &catalogue = catalogueEmbarque();
    // Entry 0 is never drawn, and has no picture of its own.
    for (int i = 1; i < catalogue.size(); ++i)
        liste.append({i, depuisCp1252(decoupeEntree(catalogue[i]).Nom)});
    return liste;
}

// An added word that is no longer in the journal gives a null image.
QImage SourceJournal::image(int numMot)
{
    if (numMot >= kTailleCatalogue) {
        for (const journal::MotAjoute &m : motsAjoutes())
            if (m.numMot == numMot)
                return imageDuMotAjoute(m.image);
        return {};
    }
    return Famille::imageDe(numMot);
}

// Turns keep an added word in the game's small letters; the adult's spelling is looked up by
// number. Catalogue words, and added words since removed, keep the name given.
QString SourceJournal::nomMontre(int numMot, const QString &nom)
{
    if (numMot >= kTailleCatalogue)
        for (const journal::MotAjoute &m : motsAjoutes())
            if (m.numMot == numMot)
                return m.mot;
    return nom;
}

// Read once, since the sheet asks for a name per word. The reference returned is good only until
// the next change to the added words, which empties the cache.
const QList<journal::MotAjoute> &SourceJournal::motsAjoutes()
{
    if (!m_motsAjoutes)
        m_motsAjoutes = m_journal.motsAjoutes();
    return *m_motsAjoutes;
}

QList<MotPropreCarnet> SourceJournal::motsPropres()
{
    QList<MotPropreCarnet> liste;
    for (const journal::MotAjoute &m : motsAjoutes())
        liste.append({m.numMot, m.mot, imageDuMotAjoute(m.image), m.prononciation});
    return liste;
}

namespace {

// Filled by position, in the field order of journal::MotAjoute, with the picture turned into
// bytes.
journal::MotAjoute versJournal(const MotPropreCarnet &mot)
{
    return {mot.numMot, mot.mot, octetsDuMotAjoute(mot.image), mot.prononciation};
}

} // namespace

std::optional<int> SourceJournal::ajouteMotPropre(const MotPropreCarnet &mot)
{
    if (mot.image.isNull())
        return std::nullopt;
    // The cache goes before the journal is changed, so the next reading sees the new word. A
    // refusal for want of a picture comes earlier and leaves the cache alone.
    m_motsAjoutes.reset();
    return m_journal.ajouteMot(versJournal(mot));
}

// A null picture is refused without touching the journal; the cache is then simply read again.
bool SourceJournal::modifieMotPropre(const MotPropreCarnet &mot)
{
    m_motsAjoutes.reset();
    return !mot.image.isNull() && m_journal.modifieMot(versJournal(mot));
}

bool SourceJournal::retireMotPropre(int numMot)
{
    m_motsAjoutes.reset();
    return m_journal.retireMot(numMot);
}

ChoixMots SourceJournal::liste(int64_t enfant)
{
    return choixDe(m_journal.liste(enfant));
}

bool SourceJournal::changeListe(int64_t enfant, const ChoixMots &choix)
{
    return m_journal.changeListe(enfant, listeDe(choix));
}

// Gives nothing for an unknown child, or when the file cannot be opened.
std::optional<QByteArray> SourceJournal::partie(int64_t enfant)
{
    // That child alone: an import asks for every child's game in turn.
    const std::optional<journal::Enfant> e = m_journal.enfant(enfant);
    if (!e)
        return std::nullopt;
    // One child's game may live in the game's own file, the others' in the journal;
    // partieDansFichier says which. The file is looked for in the current folder, and at most
    // kTailleFichierParametres bytes are read.
    if (!e->partieDansFichier)
        return m_journal.partie(enfant);
    QFile fichier(QStringLiteral("vslecrit.dat"));
    if (!fichier.open(QIODevice::ReadOnly))
        return std::nullopt;
    return fichier.read(kTailleFichierParametres);
}

// dire is optional: when none has been set, nothing is said.
void SourceJournal::dis(const QString &texte)
{
    if (dire)
        dire(texte);
}

bool SourceJournal::ajouteEnfant(const QString &prenom, int image, const ReglagesAge &age)
{
    const std::optional<journal::Enfant> enfant = m_journal.ajouteEnfant(prenom, image);
    if (!enfant)
        return false;
    // The file's child keeps the file's game; another's first game is that of their age.
    if (!enfant->partieDansFichier) {
        // Init fills the whole state first, then the age's settings replace their part of it; the
        // other way round, Init would wipe them out.
        EtatJeu etat;
        etat.Init();
        appliqueReglagesAge(age, etat);
        m_journal.sauvePartie(enfant->id, ecritParametres(etat));
    }
    return true;
}

// Without an age, the child is only registered: no first game is written for them.
bool SourceJournal::ajouteEnfant(const QString &prenom, int image)
{
    return m_journal.ajouteEnfant(prenom, image).has_value();
}

bool SourceJournal::renommeEnfant(int64_t enfant, const QString &prenom)
{
    return m_journal.renommeEnfant(enfant, prenom);
}

bool SourceJournal::changeImage(int64_t enfant, int image)
{
    return m_journal.changeImageEnfant(enfant, image);
}

// When the child removed is the one whose game is in the file, another takes the file over, and
// the function passed here writes that game. motExisteParmi lets it recognise the added words as
// well as the catalogue's.
bool SourceJournal::retireEnfant(int64_t enfant)
{
    const Journal::Retrait retrait =
        m_journal.retireEnfant(enfant, PartieGardee::ecritureDuFichier(motExisteParmi(motsAjoutes())));
    // Set at each removal, so a message from an earlier failure does not linger after one that
    // went well.
    m_refusRetrait = retrait.fichierNonEcrit ? PartieGardee::messageFichierNonEcrit() : QString();
    return retrait.fait;
}

QString SourceJournal::souci()
{
    const auto probleme = m_journal.probleme();
    if (!probleme)
        return QString();
    // The name of the file set aside is added only if the message does not already give it, so
    // that it is not told twice.
    QString texte = probleme->message;
    if (!probleme->misDeCote.isEmpty() && !texte.contains(probleme->misDeCote))
        texte += QStringLiteral(" Le fichier abîmé est gardé sous le nom %1.").arg(probleme->misDeCote);
    return texte;
}
