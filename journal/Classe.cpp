/*
 * Signs a teacher in to the school's PostgreSQL server, then reads or changes one class: its
 * pupils, their word lists and the words added for it. connecte() asks the Connexions limiter,
 * opens the connection, checks the role and returns a Classe that owns the connection.
 * choisisClasse() then sets m_classe, by which the pupil, list and word statements filter, so it
 * has to come before them. Results go through reussit() or changeUne(), which leave the reason of
 * a failure in m_erreur for erreur(); input checks run before the SQL and set it themselves.
 */
#include "journal/Classe.h"

#include "journal/ClasseInterne.h"
#include "journal/Journal.h"
#include "journal/Pg.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>

#include <algorithm>
#include <chrono>

using namespace journal;
using namespace classe::interne;

namespace classe {

namespace {

// A steady clock, so that changing the computer's time neither shortens nor lengthens the wait
// after wrong tries.
int64_t maintenantMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// A first name as the family's journal takes it: trimmed, 1 to 30 characters (code points).
std::optional<QString> prenomValide(const QString &prenom)
{
    // Composed first, so that an e followed by a combining accent counts as one character. toUcs4
    // counts code points, where size() would count some characters twice.
    const QString p = prenom.trimmed().normalized(QString::NormalizationForm_C);
    const auto n = p.toUcs4().size();
    if (n < 1 || n > Journal::kLongueurPrenomMax)
        return std::nullopt;
    return p;
}

bool imageValide(int image) { return image >= 0 && image <= Journal::kDernierMotAjoute; }

QString json(const QJsonArray &a)
{
    return QString::fromUtf8(QJsonDocument(a).toJson(QJsonDocument::Compact));
}

} // namespace

// Both ends are included. A Wednesday is day 3, so its week starts 1 - 3 = -2 days away, on
// Monday; 29 days back and today make thirty. From January to August the school year is the one
// begun the year before, and its end may lie after today.
journal::Periode periode(Etendue etendue, const QDate &aujourdhui)
{
    switch (etendue) {
    case Etendue::Semaine:
        return {aujourdhui.addDays(1 - aujourdhui.dayOfWeek()), aujourdhui};
    case Etendue::TrenteJours:
        return {aujourdhui.addDays(-29), aujourdhui};
    case Etendue::AnneeScolaire:
        break;
    }
    return anneeScolaire(aujourdhui.month() >= 9 ? aujourdhui.year() : aujourdhui.year() - 1);
}

journal::Periode anneeScolaire(int annee)
{
    return {QDate(annee, 9, 1), QDate(annee + 1, 8, 31)};
}

// ---

Connexions::Connexions(Horloge horloge)
    : m_horloge(horloge ? std::move(horloge) : Horloge(maintenantMs))
{
}

Connexions &Connexions::commune()
{
    static Connexions c;
    return c;
}

// Only asks: the outcome of the try is reported afterwards through reussi() or manque(). The wait
// is measured from the last wrong try, and erreur is left as it is when a try is allowed.
bool Connexions::peutEssayer(QString &erreur)
{
    std::lock_guard garde(m_verrou);
    if (m_manques >= kEssais && m_horloge() - m_dernierManque < kAttenteMs) {
        erreur = QStringLiteral("Cinq essais manqués : attendez une minute.");
        return false;
    }
    return true;
}

void Connexions::reussi()
{
    std::lock_guard garde(m_verrou);
    m_manques = 0;
}

void Connexions::manque()
{
    std::lock_guard garde(m_verrou);
    // After the wait, one more wrong try waits again: the count is not given back.
    ++m_manques;
    m_dernierManque = m_horloge();
}

// ---

Classe::Classe(std::unique_ptr<pg::Connexion> c) : m_c(std::move(c)) {}
// Defined here, where pg::Connexion is a complete type, as destroying the unique_ptr requires.
Classe::Classe(Classe &&) noexcept = default;
Classe &Classe::operator=(Classe &&) noexcept = default;
Classe::~Classe() = default;

// Each refusal returns nothing and leaves its message in erreur. The three values go in through a
// single arg() call, which fills its places in one pass, so a "%1" inside a password is not
// replaced in turn.
std::optional<Classe> Classe::connecte(const QString &service, const QString &role,
                                       const QString &motDePasse, QString &erreur,
                                       Connexions &limite)
{
    erreur.clear();
    if (!limite.peutEssayer(erreur))
        return std::nullopt;
    // Tested before any connection is made, so an empty field does not count as a wrong try.
    if (role.trimmed().isEmpty() || motDePasse.isEmpty()) {
        erreur = QStringLiteral("Donnez votre identifiant et votre mot de passe.");
        return std::nullopt;
    }
    // The password lives in this string only for the call; libpq gets it in memory.
    QString conninfo = QStringLiteral("service=%1 user=%2 password=%3 connect_timeout=10"
                                      " application_name=vistalou_carnet")
                           .arg(pg::cite(service), pg::cite(role), pg::cite(motDePasse));
    auto c = std::make_unique<pg::Connexion>();
    const bool ouverte = c->ouvre(conninfo);
    // Overwritten before the outcome is looked at, so that refusal and success both pass through
    // here.
    conninfo.fill(u'\0');
    if (!ouverte) {
        // Of the failures to connect, only a refused password counts as a wrong try; a server that
        // does not answer uses up none.
        if (c->souci() == pg::Souci::MotDePasse) {
            limite.manque();
            erreur = QStringLiteral("Identifiant ou mot de passe refusé.");
        } else {
            erreur = refus(*c);
        }
        return std::nullopt;
    }
    // The notebook's statements read a few index ranges each; compiling them costs more than
    // it saves (tens of milliseconds on every page).
    c->commande("SET jit = off");
    // Signing in is not enough: the account must belong to vistalou_maitres, directly or through
    // another role. One that does not counts as a wrong try, and its connection is destroyed with
    // c.
    const pg::Resultat r = c->execute("SELECT pg_has_role(current_user, 'vistalou_maitres', 'MEMBER')");
    if (!r.ok() || !r.booleen(0, 0)) {
        limite.manque();
        erreur = QStringLiteral("Ce compte n'est pas celui d'un maître.");
        return std::nullopt;
    }
    limite.reussi();
    return Classe(std::move(c));
}

QString Classe::erreur() const { return m_erreur; }

bool Classe::reussit(bool ok)
{
    // A success clears the earlier message, so erreur() does not keep an old failure; a failure
    // always ends with some text.
    m_erreur = ok ? QString() : refus(*m_c);
    if (!ok && m_erreur.isEmpty())
        m_erreur = QStringLiteral("Le serveur a refusé.");
    return ok;
}

QList<ClasseInfo> Classe::classes()
{
    // Counting in a subquery keeps a class without pupils in the list, with 0, where a plain join
    // would drop it.
    const pg::Resultat r = m_c->execute(
        "SELECT c.id, c.code, c.nom, (SELECT count(*) FROM vistalou.eleves e WHERE e.classe = c.id)"
        " FROM vistalou.classes c WHERE c.id IN (SELECT vistalou.classes_du_maitre())"
        " ORDER BY c.nom, c.id");
    QList<ClasseInfo> liste;
    if (!reussit(r.ok()))
        return liste;
    for (int i = 0; i < r.lignes(); ++i)
        liste.append({int(r.entier(i, 0)), r.texte(i, 1), r.texte(i, 2), int(r.entier(i, 3))});
    return liste;
}

bool Classe::choisisClasse(int id)
{
    // The id is looked up among the classes the server gives this teacher. On failure m_classe
    // keeps its value, and a message left by classes() is kept rather than covered by the general
    // one.
    for (const ClasseInfo &c : classes())
        if (c.id == id) {
            m_classe = id;
            return true;
        }
    if (m_erreur.isEmpty())
        m_erreur = QStringLiteral("Cette classe n'est pas la vôtre.");
    return false;
}

QList<Enfant> Classe::eleves()
{
    // The id settles ties in ordre, so the pupils come in the same order at each reading.
    const pg::Resultat r = m_c->execute("SELECT id, prenom, image, ordre FROM vistalou.eleves"
                                        " WHERE classe = $1 ORDER BY ordre, id",
                                        {int64_t(m_classe)});
    QList<Enfant> liste;
    if (!reussit(r.ok()))
        return liste;
    for (int i = 0; i < r.lignes(); ++i)
        liste.append({r.entier(i, 0), r.texte(i, 1), int(r.entier(i, 2)), int(r.entier(i, 3)), false});
    return liste;
}

std::optional<Enfant> Classe::ajouteEleve(const QString &prenom, int image)
{
    const auto p = prenomValide(prenom);
    if (!p || !imageValide(image)) {
        m_erreur = !p ? QStringLiteral("Le prénom a de 1 à 30 caractères.")
                      : QStringLiteral("Image inconnue.");
        return std::nullopt;
    }
    // The new pupil goes last: after places 0, 1 and 4 comes 5, and an empty class starts at 0.
    // RETURNING gives back the id and place without a second query.
    const pg::Resultat r = m_c->execute(
        "INSERT INTO vistalou.eleves (classe, prenom, image, ordre) VALUES ($1, $2, $3,"
        " (SELECT coalesce(max(ordre) + 1, 0) FROM vistalou.eleves WHERE classe = $1))"
        " RETURNING id, ordre",
        {int64_t(m_classe), *p, int64_t(image)});
    if (!reussit(r.ok() && r.lignes() == 1))
        return std::nullopt;
    return Enfant{r.entier(0, 0), *p, image, int(r.entier(0, 1)), false};
}

// Tells apart two failures: a statement the server refused, and one that ran but matched no row,
// which SQL takes for a success. The second gets the caller's message.
bool Classe::changeUne(const char *sql, const QList<pg::Valeur> &valeurs, const QString &absente)
{
    const pg::Resultat r = m_c->execute(sql, valeurs);
    if (r.ok() && r.touchees() == 0) {
        m_erreur = absente;
        return false;
    }
    return reussit(r.ok());
}

bool Classe::changeEleve(const char *sql, const QList<pg::Valeur> &valeurs)
{
    return changeUne(sql, valeurs, QStringLiteral("Cet élève n'est pas dans la classe."));
}

bool Classe::renomme(IdEnfant eleve, const QString &prenom)
{
    const auto p = prenomValide(prenom);
    if (!p) {
        m_erreur = QStringLiteral("Le prénom a de 1 à 30 caractères.");
        return false;
    }
    // The class is part of the condition, so a pupil of another class matches no row and is
    // reported as absent.
    return changeEleve("UPDATE vistalou.eleves SET prenom = $3 WHERE id = $1 AND classe = $2",
                       {eleve, int64_t(m_classe), *p});
}

bool Classe::changeImage(IdEnfant eleve, int image)
{
    if (!imageValide(image)) {
        m_erreur = QStringLiteral("Image inconnue.");
        return false;
    }
    return changeEleve("UPDATE vistalou.eleves SET image = $3 WHERE id = $1 AND classe = $2",
                       {eleve, int64_t(m_classe), int64_t(image)});
}

// The pupil goes after the last one of the other class. Once moved, they no longer match m_classe,
// so further changes need choisisClasse() with the new class first.
bool Classe::deplace(IdEnfant eleve, int autreClasse)
{
    // The server's policy refuses a class this role does not teach.
    return changeEleve("UPDATE vistalou.eleves SET classe = $3, ordre ="
                       " (SELECT coalesce(max(ordre) + 1, 0) FROM vistalou.eleves WHERE classe = $3)"
                       " WHERE id = $1 AND classe = $2",
                       {eleve, int64_t(m_classe), int64_t(autreClasse)});
}

bool Classe::retire(IdEnfant eleve)
{
    // Every other row of the pupil goes with theirs (ON DELETE CASCADE), archives included.
    return changeEleve("DELETE FROM vistalou.eleves WHERE id = $1 AND classe = $2",
                       {eleve, int64_t(m_classe)});
}

// ---

ListeMots Classe::liste(IdEnfant eleve)
{
    // A pupil without a stored list gets the default ListeMots with an empty m_erreur, while a
    // failed query gives the same list with a message: erreur() tells the two apart.
    const pg::Resultat r = m_c->execute(
        "SELECT l.tous, l.themes, l.propres, l.mots FROM vistalou.listes l"
        " JOIN vistalou.eleves e ON e.id = l.eleve WHERE l.eleve = $1 AND e.classe = $2",
        {eleve, int64_t(m_classe)});
    ListeMots liste;
    if (!reussit(r.ok()) || r.lignes() != 1)
        return liste;
    // Both columns hold JSON arrays as text; text that does not parse gives an empty array.
    const QJsonArray themes = QJsonDocument::fromJson(r.texte(0, 1).toUtf8()).array();
    const QJsonArray mots = QJsonDocument::fromJson(r.texte(0, 3).toUtf8()).array();
    liste.tous = r.booleen(0, 0);
    liste.propres = r.booleen(0, 2);
    for (const QJsonValue &v : themes)
        liste.themes << v.toString();
    for (const QJsonValue &v : mots)
        liste.mots << v.toInt();
    return liste;
}

// Serves both forms of changeListe: without a pupil, the list is written for the whole class.
bool Classe::ecritListe(std::optional<IdEnfant> eleve, const ListeMots &liste)
{
    // Checked before anything is sent, so one index out of range leaves the stored lists as they
    // were.
    if (std::any_of(liste.mots.begin(), liste.mots.end(),
                    [](int n) { return n < 0 || n > Journal::kDernierMotAjoute; })) {
        m_erreur = QStringLiteral("Un mot de la liste n'existe pas.");
        return false;
    }
    // Each theme and word once, in its first place, as the family's journal keeps them.
    QJsonArray themes, mots;
    QSet<QString> themesVus;
    QSet<int> motsVus;
    for (const QString &t : liste.themes)
        if (!themesVus.contains(t)) {
            themesVus.insert(t);
            themes.append(t);
        }
    // The words 5, 2, 5, 9 are written as 5, 2, 9.
    for (int n : liste.mots)
        if (!motsVus.contains(n)) {
            motsVus.insert(n);
            mots.append(n);
        }
    // The SELECT yields one row per pupil concerned: a null $2 lets the whole class through, and
    // its cast gives that null a type. ON CONFLICT replaces a list already stored, so the first
    // write and later ones use the same statement.
    const pg::Resultat r = m_c->execute(
        "INSERT INTO vistalou.listes (eleve, tous, themes, propres, mots)"
        " SELECT id, $3, $4, $5, $6 FROM vistalou.eleves WHERE classe = $1 AND ($2::bigint IS NULL OR id = $2)"
        " ON CONFLICT (eleve) DO UPDATE SET tous = excluded.tous, themes = excluded.themes,"
        " propres = excluded.propres, mots = excluded.mots",
        {int64_t(m_classe), eleve ? pg::Valeur(*eleve) : pg::Valeur(nullptr),
         QString::fromLatin1(liste.tous ? "true" : "false"), json(themes),
         QString::fromLatin1(liste.propres ? "true" : "false"), json(mots)});
    // No row is a failure only when a pupil was named: a class without pupils has no list to
    // write, and that succeeds.
    if (eleve && r.ok() && r.touchees() == 0) {
        m_erreur = QStringLiteral("Cet élève n'est pas dans la classe.");
        return false;
    }
    return reussit(r.ok());
}

bool Classe::changeListe(const ListeMots &liste) { return ecritListe(std::nullopt, liste); }

bool Classe::changeListe(IdEnfant eleve, const ListeMots &liste) { return ecritListe(eleve, liste); }

QList<MotAjoute> Classe::motsAjoutes()
{
    const pg::Resultat r = m_c->execute("SELECT num, mot, image, prononciation FROM"
                                        " vistalou.mots_ajoutes WHERE classe = $1 ORDER BY num",
                                        {int64_t(m_classe)});
    QList<MotAjoute> liste;
    if (!reussit(r.ok()))
        return liste;
    for (int i = 0; i < r.lignes(); ++i)
        liste.append({int(r.entier(i, 0)), r.texte(i, 1), r.octets(i, 2), r.texte(i, 3)});
    return liste;
}

// The word is measured trimmed, as ajouteMot and modifieMot store it. An image is required, but
// the pronunciation may be empty.
bool Classe::motValide(const MotAjoute &mot)
{
    const QString m = mot.mot.trimmed();
    const bool ok = !m.isEmpty() && m.toUcs4().size() <= Journal::kLongueurMotMax
                    && !mot.image.isEmpty() && mot.image.size() <= Journal::kOctetsImageMax
                    && mot.prononciation.toUcs4().size() <= Journal::kLongueurPrononciationMax;
    if (!ok)
        m_erreur = QStringLiteral("Le mot, son image ou sa prononciation ne conviennent pas.");
    return ok;
}

// With 608, 609 and 612 named, the new word takes 613 and leaves the gap, so that turns and lists
// naming a removed word do not come to mean another. Once 999 is named, the gap is used: 610.
std::optional<int> Classe::ajouteMot(const MotAjoute &mot)
{
    if (!motValide(mot))
        return std::nullopt;
    // The index after every one the class's words, turns and lists name; once 999 is
    // reached, the first that none of them names.
    const pg::Resultat r = m_c->execute(
        "WITH pris AS (SELECT num FROM vistalou.mots_ajoutes WHERE classe = $1"
        "  UNION SELECT DISTINCT m.num_mot FROM vistalou.mots m JOIN vistalou.eleves e"
        "  ON e.id = m.eleve WHERE e.classe = $1 AND m.num_mot >= 608"
        "  UNION SELECT n FROM (SELECT (jsonb_array_elements_text(l.mots::jsonb))::int AS n"
        "  FROM vistalou.listes l JOIN vistalou.eleves e ON e.id = l.eleve WHERE e.classe = $1) x"
        "  WHERE n >= 608),"
        " libre AS (SELECT CASE WHEN coalesce(max(num), 607) < 999 THEN coalesce(max(num), 607) + 1"
        "  ELSE (SELECT min(n) FROM generate_series(608, 999) n WHERE n NOT IN (SELECT num FROM pris))"
        "  END AS n FROM pris)"
        " INSERT INTO vistalou.mots_ajoutes (classe, num, mot, image, prononciation)"
        " SELECT $1, n, $2, $3, $4 FROM libre WHERE n IS NOT NULL RETURNING num",
        {int64_t(m_classe), mot.mot.trimmed(), mot.image, mot.prononciation});
    if (!reussit(r.ok()))
        return std::nullopt;
    // When all 392 indices from 608 to 999 are named, min(n) is null and the WHERE drops the row:
    // the statement succeeds but inserts nothing.
    if (r.lignes() != 1) {
        m_erreur = QStringLiteral("La classe a déjà tous les mots qu'elle peut avoir.");
        return std::nullopt;
    }
    return int(r.entier(0, 0));
}

// The && stops at an unfit word, which keeps the message of motValide and sends nothing.
bool Classe::modifieMot(const MotAjoute &mot)
{
    return motValide(mot)
           && changeUne("UPDATE vistalou.mots_ajoutes SET mot = $3, image = $4, prononciation = $5"
                        " WHERE classe = $1 AND num = $2",
                        {int64_t(m_classe), int64_t(mot.numMot), mot.mot.trimmed(), mot.image,
                         mot.prononciation},
                        QStringLiteral("Ce mot n'est pas dans la classe."));
}

// Lists that name the number are not rewritten here, and ajouteMot goes on counting it as taken
// while they do.
bool Classe::retireMot(int numMot)
{
    return changeUne("DELETE FROM vistalou.mots_ajoutes WHERE classe = $1 AND num = $2",
                     {int64_t(m_classe), int64_t(numMot)},
                     QStringLiteral("Ce mot n'est pas dans la classe."));
}

} // namespace classe
