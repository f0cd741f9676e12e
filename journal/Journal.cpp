#include "journal/Journal.h"

#include "journal/ApiSqlite.h"

#include "journal/IssuesSql.h"
#include "journal/MiseDeCote.h"
#include "journal/Schema.h"
#include "journal/Sqlite.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMetaObject>
#include <QSet>
#include <QtDebug>



#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <thread>

using namespace journal;

namespace {

// Milliseconds since 1970 in UTC, so stored instants compare and subtract whatever the time zone;
// only jourDe depends on local time.
int64_t ms(const QDateTime &t)
{
    return t.toMSecsSinceEpoch();
}

// The local day as the journal keeps it: 20261219.
int64_t jourDe(const QDateTime &t)
{
    // Year, month and day take separate decimal places, so the numbers sort as dates: 5 March 2027
    // gives 20270000 + 300 + 5 = 20270305.
    const QDate d = t.toLocalTime().date();
    return d.year() * 10000 + d.month() * 100 + d.day();
}

// A failure of the moment (the lock, the disk, the system), not of what the statement held:
// the same statement may pass later.
bool passager(int code)
{
    switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_FULL:
    case SQLITE_IOERR:
    case SQLITE_NOMEM:
    case SQLITE_READONLY:
    case SQLITE_CANTOPEN:
    case SQLITE_INTERRUPT:
    case SQLITE_PROTOCOL:
        return true;
    default:
        return false;
    }
}

bool estAbime(int code)
{
    // The low byte of an extended code is its primary code: SQLITE_CORRUPT_INDEX is 779, and 779 &
    // 0xff = 11, which is SQLITE_CORRUPT.
    const int primaire = code & 0xff;
    return primaire == SQLITE_NOTADB || primaire == SQLITE_CORRUPT;
}

} // namespace

// The writer's thread and everything it owns: the connection, its statements, the queue.
class Journal::Ecrivain {
public:
    // Work done inside the transaction of its batch; what it pushes to apres runs once the
    // batch is committed (true) or refused (false).
    struct Lot {
        std::vector<std::function<void(bool)>> apres;
    };
    using Travail = std::function<void(Lot &)>;
    // What someone waits on has a refus, which answers "refused" without running the work,
    // when its batch cannot begin. Turns have none: they wait for the next try.
    struct Tache {
        Travail travail;
        std::function<void()> refus;
    };

    Ecrivain(Journal &journal) : m_journal(journal) {}

    schema::Sorte sorte() const
    {
        return m_journal.ecole() ? schema::Sorte::Ecole : schema::Sorte::Famille;
    }
    ~Ecrivain();

    void demarre()
    {
        // Started here and not in the constructor: boucle uses the mutex, the condition and the
        // queue, which are declared after m_fil and so built after it.
        m_fil = std::thread([this] { boucle(); });
    }

    void ajoute(Travail travail, std::function<void()> refus = {})
    {
        {
            std::lock_guard verrou(m_mutex);
            m_file.push_back({std::move(travail), std::move(refus)});
        }
        m_reveil.notify_one();
    }

    // Journal::retireEnfant, on this thread.
    Retrait retireEnfant(IdEnfant id, const EcritFichier &ecritFichier);

    // Runs f on the writer's thread inside a batch and waits for its answer, given once the
    // batch is committed; parDefaut when it is refused, f then having changed nothing.
    template <typename T, typename F> T attendsReponse(F f, T parDefaut)
    {
        auto promesse = std::make_shared<std::promise<T>>();
        auto avenir = promesse->get_future();
        ajoute(
            [this, f = std::move(f), promesse, parDefaut](Lot &lot) mutable {
                auto valeur = std::make_shared<T>(m_disponible && !enEchec() ? f() : parDefaut);
                lot.apres.push_back([promesse, valeur, parDefaut](bool ok) {
                    promesse->set_value(ok ? *valeur : parDefaut);
                });
            },
            [promesse, parDefaut] { promesse->set_value(parDefaut); });
        return avenir.get();
    }

    // Queues work on a word in play, run with the word's row; nothing runs for no word, while
    // the journal is not writing, or once the word's record was lost.
    void ajoutePourMot(IdMot mot, std::function<void(Ecrivain &, int64_t ligne)> travail)
    {
        // Work is still accepted while the base is being opened: it waits in the queue and is
        // written once the opening is over.
        if (mot == 0 || m_journal.m_etat.load() == Etat::Indisponible)
            return;
        ajoute([this, mot, travail = std::move(travail)](Lot &) {
            // Looked up when the work runs, not when it is queued: poseMot hands out the id before
            // its row exists. An id that termine has closed or a rollback has removed gives 0.
            const int64_t ligne = m_mots.value(mot, 0);
            if (!m_disponible || enEchec() || ligne == 0)
                return;
            travail(*this, ligne);
        });
    }

    // The trouble of the moment when there is one, else what the opening had to say.
    std::optional<Probleme> probleme() const
    {
        std::lock_guard verrou(m_mutexProbleme);
        return m_souci ? m_souci : m_probleme;
    }

    // --- On the writer's thread only.
    bool m_disponible = false;
    sqlite::Base m_base;
    QHash<IdMot, int64_t> m_mots;  // the id handed out -> the row
    // What each key copies from its word, kept in memory so that tape need not read the row back
    // for every key.
    struct Suivi {
        int64_t enfant = 0;
        int64_t jour = 0;
        int64_t numMot = 0;
        // Rank of the word's next key, stored as ordre and counted from 0.
        int64_t prochaineTouche = 0;
    };
    QHash<int64_t, Suivi> m_suivis;  // the row -> what its keys copy

    // Prepared once for the whole run, as they serve the writes made during play; the other
    // questions prepare their own.
    sqlite::Requete insereMot, insereNom, insereTouche, majTouche, confusion, majAide,
        majComplet, majFin, majPartie;

    // The first failure of the batch under way: the rest of the batch is skipped, and the
    // whole batch rolled back.
    int m_erreurLot = SQLITE_OK;
    bool enEchec() const { return m_erreurLot != SQLITE_OK; }
    // Every SQLite result of a task goes through here. The first failure is kept, and from then on
    // the answer is false even for a code that is a success, which stops the later tasks of the
    // batch too. The connection's extended code is preferred as the more precise; when it reports
    // no error, code itself is kept, so a task can refuse its batch with a code of its own.
    bool etape(int code)
    {
        if (!sqlite::reussi(code) && m_erreurLot == SQLITE_OK)
            m_erreurLot = m_base.codeEtendu() != SQLITE_OK ? m_base.codeEtendu() : code;
        return m_erreurLot == SQLITE_OK;
    }

private:
    // How long the game's exit waits for what is queued before the statement under way is
    // interrupted; how soon turns kept from a batch that failed are tried again, then less
    // and less often while it lasts.
    static constexpr std::chrono::seconds kAttenteFin{5};
    static constexpr std::chrono::milliseconds kReprise{500};
    static constexpr std::chrono::milliseconds kRepriseMax{8000};

    // What the file in the journal's place turned out to be.
    struct Examen {
        enum class Constat {
            Notre,          // the game's journal, or a new or empty file: written
            Lien,           // a symbolic link: set aside, never followed
            Etranger,       // another program's: set aside
            AutreSchema,    // the game's id on tables of its own: set aside
            Abime,          // not a database, or damaged: set aside
            VersionFuture,  // a later game's: left as it is
            Echec,          // SQLite could not tell (locked, unreadable): left as it is
        };
        Examen(Constat c = Constat::Echec, int sonCode = SQLITE_OK, QString sonDetail = {})
            : constat(c), code(sonCode), detail(std::move(sonDetail))
        {
        }
        Constat constat;
        int code;
        QString detail;
    };

    void boucle();
    bool ouvreBase();
    bool pasUnFichier();
    void regleConnexion();
    Examen examine();
    Examen examineIdentite();
    Examen examineContenu(int version);
    Examen prepareEcriture();
    bool metDeCoteEtDit(const Examen &examen);
    bool prepare();
    bool premierEnfant();
    void fermeBase();
    Probleme decritCode(int code, const QString &contexte, bool avecMessage) const;
    void signale(const Probleme &probleme, bool passager = false);
    void signale(Probleme::Nature nature, const QString &message, const QString &detail,
                 const QString &misDeCote = {});
    void echecEcriture(int code, const QString &contexte, bool avecMessage);
    void executeLot(std::deque<Tache> &taches, bool dernier);
    void refuse(std::deque<Tache> &taches, bool garderLesTours);
    void garde(std::deque<Tache> &taches, size_t fautive);

    Journal &m_journal;
    std::thread m_fil;
    std::mutex m_mutex;
    std::condition_variable m_reveil;
    std::condition_variable m_filFini;
    std::deque<Tache> m_file;
    bool m_fin = false;
    bool m_termine = false;
    // Set once the exit has waited long enough: the progress handler stops the statement.
    std::atomic<bool> m_interromps{false};
    // On the writer's thread: the turns of batches that failed, oldest first, to be tried
    // again after m_reprise.
    std::deque<Tache> m_gardees;
    std::chrono::milliseconds m_reprise = kReprise;
    // Set when a batch meets damage; boucle then sets the file aside once it is closed. Damage met
    // at opening is handled in ouvreBase.
    bool m_abime = false;

    mutable std::mutex m_mutexProbleme;
    std::optional<Probleme> m_probleme;  // told by the opening, for the whole run
    std::optional<Probleme> m_souci;     // the trouble of the moment, gone once writing works
};

Journal::Ecrivain::~Ecrivain()
{
    std::unique_lock verrou(m_mutex);
    m_fin = true;
    m_reveil.notify_one();
    if (!m_fil.joinable())
        return;
    // The game's exit waits a bounded time: past it, whatever SQLite runs is interrupted.
    if (!m_filFini.wait_for(verrou, kAttenteFin, [this] { return m_termine; }))
        m_interromps = true;
    verrou.unlock();
    m_fil.join();
}

void Journal::Ecrivain::signale(const Probleme &probleme, bool passager)
{
    {
        std::lock_guard verrou(m_mutexProbleme);
        std::optional<Probleme> &place = passager ? m_souci : m_probleme;
        if (place)
            return;
        place = probleme;
    }
    qWarning("vistalou : journal : %s (%s)", qPrintable(probleme.message),
             qPrintable(probleme.detail));
    QMetaObject::invokeMethod(&m_journal, &Journal::enPanne, Qt::QueuedConnection);
}

void Journal::Ecrivain::signale(Probleme::Nature nature, const QString &message,
                                const QString &detail, const QString &misDeCote)
{
    signale(Probleme{nature, message, detail, misDeCote});
}

Probleme Journal::Ecrivain::decritCode(int code, const QString &contexte, bool avecMessage) const
{
    const QString chemin = m_journal.chemin();
    const QString detail = contexte + QStringLiteral(" : ") + sqlite::enFrancais(code)
        + (avecMessage && m_base.ouverte() ? QStringLiteral(" — message de SQLite : ") + m_base.message()
                                           : QString());
    const int primaire = code & 0xff;
    using N = Probleme::Nature;
    if (estAbime(code))
        return {N::Abime,
                QStringLiteral("Le journal est abîmé : les mots ne sont plus enregistrés ; il "
                               "sera gardé sous un autre nom à la fin de la partie et un "
                               "nouveau journal commencera."),
                detail, {}};
    if (primaire == SQLITE_FULL)
        return {N::Plein,
                QStringLiteral("Le disque est plein : le journal n'enregistre plus les mots."),
                detail, {}};
    if (primaire == SQLITE_BUSY || primaire == SQLITE_LOCKED)
        return {N::Verrouille,
                QStringLiteral("Un autre programme tient le journal : les mots ne sont pas "
                               "enregistrés."),
                detail, {}};
    if (primaire == SQLITE_READONLY || primaire == SQLITE_PERM || primaire == SQLITE_CANTOPEN
        || primaire == SQLITE_AUTH || !QFileInfo(QFileInfo(chemin).absolutePath()).isWritable())
        return {N::Ecriture,
                QStringLiteral("Le journal ne peut pas être écrit dans le dossier du jeu : "
                               "les mots ne sont pas enregistrés."),
                detail, {}};
    return {N::Autre,
            QStringLiteral("Le journal ne peut pas être écrit : les mots ne sont pas "
                           "enregistrés."),
            detail, {}};
}

// A write refused: a damaged file takes no more writes and is set aside once closed; any
// other trouble lasts until a batch is written again.
void Journal::Ecrivain::echecEcriture(int code, const QString &contexte, bool avecMessage)
{
    if (!estAbime(code)) {
        signale(decritCode(code, contexte, avecMessage), true);
        return;
    }
    signale(decritCode(code, contexte, avecMessage));
    m_abime = true;
    m_disponible = false;
    m_journal.m_etat = Etat::Indisponible;
}

// A folder or another object in the file's place is left there, untouched.
bool Journal::Ecrivain::pasUnFichier()
{
    const QString chemin = m_journal.chemin();
    const QFileInfo info(chemin);
    if (info.isSymLink() || !info.exists() || info.isFile())
        return false;
    signale(Probleme::Nature::PasUnFichier,
            QStringLiteral("Un dossier ou un autre objet porte le nom du journal (%1) : "
                           "les mots ne sont pas enregistrés.")
                .arg(Journal::kNomFichier),
            QStringLiteral("%1 n'est pas un fichier").arg(chemin));
    return true;
}

void Journal::Ecrivain::regleConnexion()
{
    sqlite3 *base = m_base.poignee();
    sqlite::api().busy_timeout(base, m_journal.m_reglages.attenteVerrouMs);
    sqlite::api().extended_result_codes(base, 1);
    // The exit's bounded wait stops a statement through this.
    sqlite::api().progress_handler(
        base, 1000,
        [](void *ecrivain) {
            return static_cast<Ecrivain *>(ecrivain)->m_interromps.load() ? 1 : 0;
        },
        this);
}

// The file is opened and judged before anything changes it. m_base stays open on a file
// found to be the game's journal, and is closed otherwise, without a checkpoint, so that the
// file and its -wal stay as they were.
Journal::Ecrivain::Examen Journal::Ecrivain::examine()
{
    using C = Examen::Constat;
    const QString chemin = m_journal.chemin();
    // What a link points to, in this folder or another, is not the journal's to write.
    if (QFileInfo(chemin).isSymLink())
        return {C::Lien, SQLITE_CANTOPEN_SYMLINK, QStringLiteral("lien symbolique")};
    Examen examen;
    examen.code = m_base.ouvre(chemin, false);
    if (examen.code == SQLITE_OK) {
        regleConnexion();
        examen = examineIdentite();
    }
    if (examen.code == SQLITE_CANTOPEN_SYMLINK)
        examen = {C::Lien, examen.code, QStringLiteral("lien symbolique")};
    else if (examen.constat == C::Echec && estAbime(examen.code))
        examen.constat = C::Abime;
    if (examen.detail.isEmpty() && examen.code != SQLITE_OK)
        examen.detail = QString::fromUtf8(sqlite::api().errstr(examen.code));
    if (examen.constat != C::Notre)
        m_base.fermeSansEcrire();
    return examen;
}

// Whose the file is, from its header: also its first read, so that a file that is not a
// database is found here.
Journal::Ecrivain::Examen Journal::Ecrivain::examineIdentite()
{
    using C = Examen::Constat;
    sqlite::Requete quoi;
    int code = quoi.prepare(m_base, "SELECT (SELECT application_id FROM pragma_application_id),"
                                    " (SELECT user_version FROM pragma_user_version),"
                                    " (SELECT count(*) FROM sqlite_schema)");
    if (code == SQLITE_OK)
        code = quoi.avance();
    if (code != SQLITE_ROW)
        return {C::Echec, code == SQLITE_DONE ? SQLITE_CORRUPT : m_base.codeEtendu()};
    const bool notre = quoi.entier(0) == schema::applicationDe(sorte());
    const int64_t version = quoi.entier(1);
    const bool vide = quoi.entier(2) == 0;
    quoi.finalise();
    if (vide)
        return {C::Notre};
    if (!notre)
        return {C::Etranger, SQLITE_OK, QStringLiteral("application_id d'un autre programme")};
    if (version > schema::versionDe(sorte()))
        return {C::VersionFuture, SQLITE_OK,
                QStringLiteral("user_version au-delà de %1").arg(schema::versionDe(sorte()))};
    return examineContenu(int(std::max<int64_t>(version, 0)));
}

// A journal of the game: its tables those the game made at its version, and its pages whole,
// its -wal with them.
Journal::Ecrivain::Examen Journal::Ecrivain::examineContenu(int version)
{
    using C = Examen::Constat;
    int code = SQLITE_OK;
    if (!schema::conforme(m_base, version, code, sorte()))
        return code != SQLITE_OK
            ? Examen{C::Echec, code}
            : Examen{C::AutreSchema, SQLITE_OK,
                     QStringLiteral("tables qui ne sont pas celles du jeu")};
    sqlite::Requete verification;
    code = verification.prepare(m_base, "PRAGMA quick_check(1)");
    if (code == SQLITE_OK)
        code = verification.avance();
    if (code != SQLITE_ROW)
        return {C::Echec, m_base.codeEtendu()};
    const QString verdict = verification.texte(0);
    if (verdict != QLatin1String("ok"))
        return {C::Abime, SQLITE_CORRUPT, verdict};
    return {C::Notre};
}

// The journal's way of writing, and its tables brought to this version.
Journal::Ecrivain::Examen Journal::Ecrivain::prepareEcriture()
{
    using C = Examen::Constat;
    sqlite::Requete mode;
    int code = mode.prepare(m_base, "PRAGMA journal_mode = WAL");
    if (code == SQLITE_OK)
        code = mode.avance();
    if (code == SQLITE_ROW)
        code = mode.texte(0).compare(QLatin1String("wal"), Qt::CaseInsensitive) == 0
            ? SQLITE_OK
            : SQLITE_READONLY;
    mode.finalise();
    if (code != SQLITE_OK)
        return {estAbime(code) ? C::Abime : C::Echec, code};
    m_base.execute("PRAGMA synchronous = NORMAL; PRAGMA foreign_keys = ON");
    if (m_journal.m_reglages.pagesMax > 0)
        m_base.execute(QByteArray("PRAGMA max_page_count = "
                                  + QByteArray::number(m_journal.m_reglages.pagesMax))
                           .constData());
    switch (schema::metAJour(m_base, code, 0, sorte())) {
    case schema::Resultat::Pret:
        return {C::Notre};
    case schema::Resultat::Etranger:
        return {C::Etranger, SQLITE_OK, QStringLiteral("application_id d'un autre programme")};
    case schema::Resultat::VersionFuture:
        return {C::VersionFuture, SQLITE_OK,
                QStringLiteral("user_version au-delà de %1").arg(schema::versionDe(sorte()))};
    case schema::Resultat::Echec:
        break;
    }
    return {estAbime(code) ? C::Abime : C::Echec, code};
}

// Sets the file aside, closed, and says so; false when it could not be moved.
bool Journal::Ecrivain::metDeCoteEtDit(const Examen &examen)
{
    using C = Examen::Constat;
    m_base.fermeSansEcrire();
    const QString misDeCote = miseDeCote::metDeCote(m_journal.chemin());
    if (misDeCote.isEmpty()) {
        signale(Probleme::Nature::Abime,
                QStringLiteral("Le journal est abîmé et ne peut pas être mis de côté : les "
                               "mots ne sont pas enregistrés."),
                examen.detail);
        return false;
    }
    const QString message = examen.constat == C::Lien
        ? QStringLiteral("Le journal était un lien vers un autre fichier : le lien est gardé "
                         "sous le nom %1 et un nouveau journal commence.")
        : examen.constat == C::Etranger
        ? QStringLiteral("Le fichier du journal était celui d'un autre programme : il est "
                         "gardé sous le nom %1 et un nouveau journal commence.")
        : examen.constat == C::AutreSchema
        ? QStringLiteral("Le journal n'a pas les tables du jeu : il est gardé sous le nom %1 "
                         "et un nouveau journal commence.")
        : QStringLiteral("Le journal était abîmé : il est gardé sous le nom %1 et un nouveau "
                         "journal commence.");
    signale(Probleme::Nature::Abime, message.arg(QFileInfo(misDeCote).fileName()), examen.detail,
            misDeCote);
    return true;
}

// A file that is not the game's journal, or is damaged, is set aside and a new journal begun
// in its place; one whose trouble passes (locked, unreadable, a later game's) is left as it is.
bool Journal::Ecrivain::ouvreBase()
{
    using C = Examen::Constat;
    if (pasUnFichier())
        return false;
    for (int essai = 0; essai < 2; ++essai) {
        Examen examen = examine();
        if (examen.constat == C::Notre)
            examen = prepareEcriture();
        if (examen.constat == C::Notre)
            return true;
        if (examen.constat == C::VersionFuture) {
            m_base.fermeSansEcrire();
            signale(Probleme::Nature::VersionFuture,
                    QStringLiteral("Le journal vient d'une version plus récente du jeu : il est "
                                   "laissé tel quel et les mots ne sont pas enregistrés."),
                    examen.detail);
            return false;
        }
        if (examen.constat == C::Echec || essai == 1) {
            const int code = examen.code != SQLITE_OK ? examen.code : SQLITE_CANTOPEN;
            signale(decritCode(code, QStringLiteral("ouverture de %1").arg(m_journal.chemin()),
                               true));
            m_base.fermeSansEcrire();
            return false;
        }
        if (!metDeCoteEtDit(examen))
            return false;
    }
    return false;
}

bool Journal::Ecrivain::prepare()
{
    const auto ok = [this](sqlite::Requete &r, const char *sql) {
        return r.prepare(m_base, sql) == SQLITE_OK;
    };
    return ok(insereMot,
              "INSERT INTO mots (enfant, debut, jour, dernier, num_mot, exercice, lettrage,"
              " taille_mini, taille_maxi, accents, traits, repris)"
              " VALUES (?1, ?2, ?3, ?2, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11)")
        && ok(insereNom, "INSERT OR REPLACE INTO noms (num, nom, image) VALUES (?1, ?2, ?3)")
        && ok(insereTouche,
              "INSERT INTO touches (mot, ordre, temps, tapee, attendue, juste, enfant, jour,"
              " num_mot) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)")
        && ok(majTouche, "UPDATE mots SET dernier = ?2, fausses = fausses + ?3 WHERE id = ?1")
        && ok(confusion, "INSERT INTO confusions (enfant, jour, attendue, tapee, fois)"
                         " VALUES (?1, ?2, ?3, ?4, 1)"
                         " ON CONFLICT DO UPDATE SET fois = fois + 1")
        && ok(majAide, "UPDATE mots SET dernier = ?2, aides = aides + 1 WHERE id = ?1")
        && ok(majComplet, "UPDATE mots SET dernier = ?2, complet = ?2 WHERE id = ?1")
        && ok(majFin,
              // complet is the child's finishing alone (majComplet): how a word was left never
              // says the child finished it.
              "UPDATE mots SET fin = ?2, dernier = ?2, issue = ?3, aides = ?4, erreurs = ?5,"
              " serie = ?6 WHERE id = ?1")
        && ok(majPartie, "UPDATE enfants SET partie = ?2 WHERE id = ?1 AND fichier = 0");
}

// Whoever plays before anyone is registered: the file is theirs.
bool Journal::Ecrivain::premierEnfant()
{
    if (m_base.entier("SELECT count(*) FROM enfants", -1) != 0)
        return true;
    if (m_base.execute("INSERT INTO enfants (prenom, image, ordre, fichier, cree)"
                       " VALUES ('', -1, 0, 1, CAST((julianday('now') - 2440587.5) * 86400000"
                       " AS INTEGER))")
        == SQLITE_OK)
        return true;
    signale(decritCode(m_base.codeEtendu(), QStringLiteral("premier enfant"), true));
    return false;
}

void Journal::Ecrivain::fermeBase()
{
    // The planner's statistics, kept up to date as SQLite advises, once a run.
    if (m_disponible)
        m_base.execute("PRAGMA optimize");
    // Statements first: a connection closes only once they are finalised.
    for (sqlite::Requete *r : {&insereMot, &insereNom, &insereTouche, &majTouche, &confusion,
                               &majAide, &majComplet, &majFin, &majPartie})
        r->finalise();
    if (!m_abime) {
        m_base.ferme();
        return;
    }
    // Nothing of the -wal goes into a damaged file: both are set aside as they are.
    m_base.fermeSansEcrire();
    miseDeCote::metDeCote(m_journal.chemin());
}

void Journal::Ecrivain::boucle()
{
    // The writer keeps the normal policy: as a batch thread it could wait behind a busy
    // machine's other programs for tens of milliseconds after a word ended, and a kill then
    // would lose the word the child had seen ended.
    // A school's pupils are the server's: nobody plays the folder's file there.
    m_disponible = ouvreBase() && prepare() && (m_journal.ecole() || premierEnfant());
    if (!m_disponible)
        m_base.ferme();
    else if (m_journal.m_synchro)
        m_journal.m_synchro->demarre();
    m_journal.m_etat = m_disponible ? Etat::Ouvert : Etat::Indisponible;
    QMetaObject::invokeMethod(&m_journal, &Journal::pret, Qt::QueuedConnection);

    int essaisDeFin = 0;
    for (;;) {
        std::deque<Tache> taches;
        bool fin = false;
        {
            std::unique_lock verrou(m_mutex);
            const auto aFaire = [this] { return m_fin || !m_file.empty(); };
            if (m_gardees.empty())
                m_reveil.wait(verrou, aFaire);
            else
                m_reveil.wait_for(verrou, m_reprise, aFaire);
            taches.swap(m_file);
            fin = m_fin;
        }
        // The turns kept from a batch that could not begin go first, in their order.
        taches.insert(taches.begin(), std::make_move_iterator(m_gardees.begin()),
                      std::make_move_iterator(m_gardees.end()));
        m_gardees.clear();
        if (taches.empty() && fin)
            break;
        // At the exit, what still cannot be written after one more try is given up.
        const bool dernier = fin && (essaisDeFin++ > 0 || m_interromps.load());
        if (!taches.empty())
            executeLot(taches, dernier);
    }
    fermeBase();
    std::lock_guard verrou(m_mutex);
    m_termine = true;
    m_filFini.notify_all();
}

// What someone waits on is answered "refused" without running; turns wait for the next
// try, or are given up.
void Journal::Ecrivain::refuse(std::deque<Tache> &taches, bool garderLesTours)
{
    for (Tache &t : taches) {
        if (t.refus)
            t.refus();
        else if (garderLesTours)
            m_gardees.push_back(std::move(t));
    }
}

// After a batch rolled back, its turns wait for the next try but the one whose own statement
// was refused for what it held (it would be refused again, and hold every later turn back).
void Journal::Ecrivain::garde(std::deque<Tache> &taches, size_t fautive)
{
    for (size_t i = 0; i < taches.size(); ++i)
        if (!taches[i].refus && i != fautive)
            m_gardees.push_back(std::move(taches[i]));
}

// One transaction for the batch, all or nothing: when it cannot begin nothing of it runs,
// and when it fails nothing of it stays; either way its turns are tried again.
void Journal::Ecrivain::executeLot(std::deque<Tache> &taches, bool dernier)
{
    if (!m_disponible) {
        refuse(taches, false);
        return;
    }
    if (m_base.execute("BEGIN IMMEDIATE") != SQLITE_OK) {
        echecEcriture(m_base.codeEtendu(), QStringLiteral("début d'écriture"), true);
        refuse(taches, !dernier && m_disponible);
        m_reprise = std::min(m_reprise * 2, kRepriseMax);
        return;
    }
    Lot lot;
    m_erreurLot = SQLITE_OK;
    const auto avant = m_mots;
    const auto suivisAvant = m_suivis;
    const int64_t changements = sqlite::api().total_changes64(m_base.poignee());
    size_t fautive = taches.size();
    for (size_t i = 0; i < taches.size(); ++i) {
        taches[i].travail(lot);
        if (enEchec() && fautive == taches.size())
            fautive = i;
    }
    if (!enEchec() && m_base.execute("COMMIT") != SQLITE_OK)
        m_erreurLot = m_base.codeEtendu();
    const bool ok = !enEchec();
    if (!ok) {
        // SQLite's words for it, before the rollback replaces them.
        const QString raison = m_base.message();
        m_base.execute("ROLLBACK");
        // The ids of words whose row was not kept lead nowhere until they are tried again.
        m_mots = avant;
        m_suivis = suivisAvant;
        echecEcriture(m_erreurLot, QStringLiteral("écriture (%1)").arg(raison), false);
        if (!dernier && m_disponible)
            garde(taches, passager(m_erreurLot) ? taches.size() : fautive);
        m_reprise = std::min(m_reprise * 2, kRepriseMax);
    } else {
        m_reprise = kReprise;
        if (m_journal.m_synchro)
            m_journal.m_synchro->reveille();
        // Writing works again: the trouble of the moment is over.
        if (sqlite::api().total_changes64(m_base.poignee()) > changements) {
            std::lock_guard verrou(m_mutexProbleme);
            m_souci.reset();
        }
    }
    for (auto &a : lot.apres)
        a(ok);
}

// ---

Journal::Journal(const QString &dossier, Reglages reglages, QObject *parent)
    : QObject(parent), m_dossier(dossier), m_reglages(reglages)
{
}

Journal::~Journal()
{
    // The thread still uses this object (its path, state and signals), so it is joined here, while
    // all the members are alive, and not left to their order of destruction.
    m_ecrivain.reset();
}

QString Journal::chemin() const
{
    // Read from both threads without a lock, so m_dossier must not change while the writer runs.
    return QDir(m_dossier).filePath(kNomFichier);
}

void Journal::ouvre()
{
    if (m_ecrivain)
        return;
    m_etat = Etat::Ouverture;
    if (m_reglages.ecole)
        m_synchro = std::make_unique<Synchro>(*m_reglages.ecole, chemin(), m_reglages.synchro, [this] {
            QMetaObject::invokeMethod(this, &Journal::enfantsChanges, Qt::QueuedConnection);
        });
    m_ecrivain = std::make_unique<Ecrivain>(*this);
    m_ecrivain->demarre();
}

QString Journal::dossierCache(const ConfigEcole &config)
{
    QString base = qEnvironmentVariable("XDG_CACHE_HOME");
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = QDir::homePath() + QStringLiteral("/.cache");
    return base + QStringLiteral("/vistalou/ecole/") + config.service + u'-' + config.classe;
}

Synchro::Prise Journal::prendsEleve(IdEnfant id)
{
    return m_synchro && disponible() ? m_synchro->prends(id) : Synchro::Prise{};
}

bool Journal::attendsOuverture()
{
    if (!m_ecrivain)
        return false;
    // boucle serves no task before the opening is over, so once one has been answered the state is
    // settled.
    attends();
    return disponible();
}

std::optional<Probleme> Journal::probleme() const
{
    std::optional<Probleme> p = m_ecrivain ? m_ecrivain->probleme() : std::nullopt;
    if (!p && m_synchro)
        p = m_synchro->probleme();
    return p;
}

// Waits on a task that does nothing. As tasks keep their order, what this thread queued earlier
// has then been committed or refused; the call does not say which.
void Journal::attends()
{
    if (m_ecrivain)
        m_ecrivain->attendsReponse<bool>([] { return true; }, false);
}

// --- The children

namespace {

// A child of a row of kChoixEnfants. Their first name is read apart, measured first: one
// longer than the game takes, from a file made elsewhere, leaves them without a name.
Enfant enfantDe(const sqlite::Requete &r, sqlite::Colonne &prenoms)
{
    Enfant e;
    e.id = r.entier(0);
    e.prenom = prenoms.texte(e.id, Journal::kLongueurPrenomMax).value_or(QString());
    e.image = int(r.entier(1));
    e.ordre = int(r.entier(2));
    e.partieDansFichier = r.entier(3) != 0;
    return e;
}

constexpr const char *kChoixEnfants =
    "SELECT id, image, ordre, fichier FROM enfants ORDER BY ordre, id";

// The child id, none when unknown; code is the step's, SQLITE_DONE or SQLITE_ROW when it read.
std::optional<Enfant> lisEnfant(sqlite::Base &base, IdEnfant id, int &code)
{
    sqlite::Requete r;
    code = r.prepare(base, "SELECT id, image, ordre, fichier FROM enfants WHERE id = ?1");
    if (code != SQLITE_OK)
        return std::nullopt;
    r.lie(1, id);
    code = r.avance();
    if (code != SQLITE_ROW)
        return std::nullopt;
    sqlite::Colonne prenoms(base, "enfants", "prenom");
    return enfantDe(r, prenoms);
}

} // namespace

QList<Enfant> Journal::enfants()
{
    if (!m_ecrivain)
        return {};
    Ecrivain *e = m_ecrivain.get();
    return e->attendsReponse<QList<Enfant>>(
        [e] {
            QList<Enfant> liste;
            sqlite::Requete r;
            if (!e->etape(r.prepare(e->m_base, kChoixEnfants)))
                return liste;
            sqlite::Colonne prenoms(e->m_base, "enfants", "prenom");
            int code;
            while ((code = r.avance()) == SQLITE_ROW)
                liste << enfantDe(r, prenoms);
            e->etape(code);
            return liste;
        },
        {});
}

std::optional<Enfant> Journal::enfant(IdEnfant id)
{
    if (!m_ecrivain)
        return {};
    Ecrivain *e = m_ecrivain.get();
    return e->attendsReponse<std::optional<Enfant>>(
        [e, id]() -> std::optional<Enfant> {
            int code = SQLITE_OK;
            std::optional<Enfant> enfant = lisEnfant(e->m_base, id, code);
            e->etape(code);
            return enfant;
        },
        std::nullopt);
}

std::optional<Enfant> Journal::ajouteEnfant(const QString &prenom, int image)
{
    // A name that would not read back is not written.
    if (!m_ecrivain || ecole() || prenom.toUcs4().size() > kLongueurPrenomMax)
        return {};
    Ecrivain *e = m_ecrivain.get();
    return e->attendsReponse<std::optional<Enfant>>(
        [e, prenom, image]() -> std::optional<Enfant> {
            sqlite::Requete r;
            // The child who played before anyone was registered takes the first name given.
            if (!e->etape(r.prepare(e->m_base,
                                    "UPDATE enfants SET prenom = ?1, image = ?2 WHERE prenom = ''"
                                    " AND (SELECT count(*) FROM enfants) = 1 RETURNING id")))
                return {};
            r.lie(1, prenom).lie(2, image);
            int code = r.avance();
            int64_t id = code == SQLITE_ROW ? r.entier(0) : 0;
            if (code == SQLITE_ROW)
                code = r.avance();
            if (!e->etape(code))
                return {};
            if (id == 0) {
                const bool premier = e->m_base.entier("SELECT count(*) FROM enfants", -1) == 0;
                if (!e->etape(r.prepare(
                        e->m_base,
                        "INSERT INTO enfants (prenom, image, ordre, fichier, cree)"
                        " VALUES (?1, ?2, (SELECT coalesce(max(ordre) + 1, 0) FROM enfants), ?3,"
                        " CAST((julianday('now') - 2440587.5) * 86400000 AS INTEGER)) RETURNING id")))
                    return {};
                r.lie(1, prenom).lie(2, image).lie(3, premier ? 1 : 0);
                code = r.avance();
                id = code == SQLITE_ROW ? r.entier(0) : 0;
                if (code == SQLITE_ROW)
                    code = r.avance();
                if (!e->etape(code))
                    return {};
            }
            std::optional<Enfant> enfant = lisEnfant(e->m_base, id, code);
            e->etape(code);
            return enfant;
        },
        std::nullopt);
}

bool Journal::renommeEnfant(IdEnfant id, const QString &prenom)
{
    if (!m_ecrivain || ecole() || prenom.toUcs4().size() > kLongueurPrenomMax)
        return false;
    Ecrivain *e = m_ecrivain.get();
    return e->attendsReponse<bool>(
        [e, id, prenom] {
            sqlite::Requete r;
            if (!e->etape(r.prepare(e->m_base, "UPDATE enfants SET prenom = ?2 WHERE id = ?1")))
                return false;
            r.lie(1, id).lie(2, prenom);
            return e->etape(r.executeEtRemets())
                && sqlite::api().changes(e->m_base.poignee()) == 1;
        },
        false);
}

bool Journal::changeImageEnfant(IdEnfant id, int image)
{
    if (!m_ecrivain || ecole())
        return false;
    Ecrivain *e = m_ecrivain.get();
    return e->attendsReponse<bool>(
        [e, id, image] {
            sqlite::Requete r;
            if (!e->etape(r.prepare(e->m_base, "UPDATE enfants SET image = ?2 WHERE id = ?1")))
                return false;
            r.lie(1, id).lie(2, int64_t(image));
            return e->etape(r.executeEtRemets())
                && sqlite::api().changes(e->m_base.poignee()) == 1;
        },
        false);
}

bool Journal::ordonneEnfants(const QList<IdEnfant> &ordre)
{
    if (!m_ecrivain || ecole())
        return false;
    Ecrivain *e = m_ecrivain.get();
    return e->attendsReponse<bool>(
        [e, ordre] {
            const QSet<IdEnfant> differents(ordre.begin(), ordre.end());
            if (differents.size() != ordre.size()
                || e->m_base.entier("SELECT count(*) FROM enfants", -1) != ordre.size())
                return false;
            sqlite::Requete r;
            if (!e->etape(r.prepare(e->m_base, "UPDATE enfants SET ordre = ?2 WHERE id = ?1")))
                return false;
            for (qsizetype i = 0; i < ordre.size(); ++i) {
                r.lie(1, ordre[i]).lie(2, int64_t(i));
                if (!e->etape(r.executeEtRemets()) || sqlite::api().changes(e->m_base.poignee()) != 1) {
                    // A list that names a child twice or a stranger changes nothing.
                    e->etape(SQLITE_CONSTRAINT);
                    return false;
                }
            }
            return true;
        },
        false);
}

Journal::Retrait Journal::retireEnfant(IdEnfant id, EcritFichier ecritFichier)
{
    if (!m_ecrivain || ecole())
        return {};
    Ecrivain *e = m_ecrivain.get();
    return e->attendsReponse<Retrait>(
        [e, id, ecrit = std::move(ecritFichier)] { return e->retireEnfant(id, ecrit); },
        Retrait{});
}

Journal::Retrait Journal::Ecrivain::retireEnfant(IdEnfant id, const EcritFichier &ecritFichier)
{
    Retrait retrait;
    sqlite::Requete r;
    if (!etape(r.prepare(m_base, "SELECT fichier FROM enfants WHERE id = ?1")))
        return retrait;
    r.lie(1, id);
    int code = r.avance();
    if (code != SQLITE_ROW) {
        etape(code);
        return retrait;
    }
    const bool avaitLeFichier = r.entier(0) != 0;
    if (avaitLeFichier) {
        // The first of the others takes the file over, with the game they had: written to the
        // file before anything of theirs leaves the journal, so that a failure or a kill in
        // between loses no one's game.
        sqlite::Requete lecture;
        if (!etape(lecture.prepare(m_base, "SELECT id, CASE typeof(partie) WHEN 'blob' THEN CASE"
                                           " WHEN length(partie) <= ?2 THEN partie END END"
                                           " FROM enfants WHERE id <> ?1"
                                           " ORDER BY ordre, id LIMIT 1")))
            return retrait;
        lecture.lie(1, id).lie(2, int64_t(kOctetsPartieMax));
        code = lecture.avance();
        if (code == SQLITE_ROW) {
            retrait.prendLeFichier = lecture.entier(0);
            retrait.partiePourFichier = lecture.octets(1);
        } else if (!etape(code)) {
            return retrait;
        }
        if (retrait.prendLeFichier && !(ecritFichier && ecritFichier(retrait.partiePourFichier))) {
            retrait.fichierNonEcrit = true;
            return retrait;
        }
    }
    sqlite::Requete retire;
    if (!etape(retire.prepare(m_base, "DELETE FROM enfants WHERE id = ?1")))
        return Retrait{};
    retire.lie(1, id);
    if (!etape(retire.executeEtRemets()))
        return Retrait{};
    if (retrait.prendLeFichier) {
        sqlite::Requete prend;
        if (!etape(prend.prepare(m_base,
                                 "UPDATE enfants SET fichier = 1, partie = NULL WHERE id = ?1")))
            return Retrait{};
        prend.lie(1, *retrait.prendLeFichier);
        if (!etape(prend.executeEtRemets()))
            return Retrait{};
    }
    retrait.fait = true;
    return retrait;
}

std::optional<QByteArray> Journal::partie(IdEnfant id)
{
    if (!m_ecrivain)
        return {};
    Ecrivain *e = m_ecrivain.get();
    return e->attendsReponse<std::optional<QByteArray>>(
        [e, id]() -> std::optional<QByteArray> {
            sqlite::Requete r;
            // Only the 40 bytes of a saved game, or what is left of them, are read: a longer
            // value, or one that is not bytes, is no saved game (the size of a blob is known
            // without reading it).
            if (!e->etape(r.prepare(e->m_base,
                                    "SELECT partie FROM enfants WHERE id = ?1 AND fichier = 0"
                                    " AND CASE typeof(partie) WHEN 'blob' THEN length(partie) <= ?2 END")))
                return {};
            r.lie(1, id).lie(2, int64_t(kOctetsPartieMax));
            if (r.avance() != SQLITE_ROW)
                return {};
            return r.octets(0);
        },
        std::nullopt);
}

// Returns without waiting for the write. majPartie asks for fichier = 0, so for the child whose
// game is in the file it changes no row, and that is not an error.
void Journal::sauvePartie(IdEnfant id, const QByteArray &octets)
{
    if (!m_ecrivain || m_etat.load() == Etat::Indisponible)
        return;
    Ecrivain *e = m_ecrivain.get();
    e->ajoute([e, id, octets](Ecrivain::Lot &) {
        if (!e->m_disponible || e->enEchec())
            return;
        e->majPartie.lie(1, id).lie(2, octets);
        e->etape(e->majPartie.executeEtRemets());
    });
}

// --- Turns

IdMot Journal::poseMot(const MotPose &mot)
{
    if (!m_ecrivain || m_etat.load() == Etat::Indisponible)
        return 0;
    const IdMot id = m_prochainMot++;
    Ecrivain *e = m_ecrivain.get();
    e->ajoute([e, id, mot](Ecrivain::Lot &) {
        if (!e->m_disponible || e->enEchec())
            return;
        const int64_t jour = jourDe(mot.debut);
        e->insereMot.lie(1, mot.enfant)
            .lie(2, ms(mot.debut))
            .lie(3, jour)
            .lie(4, int64_t(mot.numMot))
            .lie(5, int64_t(mot.exercice))
            .lie(6, int64_t(mot.lettrage))
            .lie(7, int64_t(mot.tailleMini))
            .lie(8, int64_t(mot.tailleMaxi))
            .lie(9, int64_t(mot.accents))
            .lie(10, int64_t(mot.traits))
            .lie(11, int64_t(mot.repris));
        if (!e->etape(e->insereMot.executeEtRemets()))
            return;
        const int64_t ligne = sqlite::api().last_insert_rowid(e->m_base.poignee());
        e->m_mots.insert(id, ligne);
        e->m_suivis.insert(ligne, {mot.enfant, jour, mot.numMot, 0});
        e->insereNom.lie(1, int64_t(mot.numMot)).lie(2, mot.nom).lie(3, mot.image);
        e->etape(e->insereNom.executeEtRemets());
    });
    return id;
}

// A key adds a row to touches and moves the word's last moment; a wrong one also raises fausses
// and the day's count for that pair of letters. All of it is in one batch, so the totals agree
// with the keys.
void Journal::tape(IdMot mot, const Touche &touche)
{
    if (m_ecrivain)
        m_ecrivain->ajoutePourMot(mot, [touche](Ecrivain &e, int64_t ligne) {
            // A reference, so that the rank raised below is kept for the next key. The entry
            // exists: poseMot fills both maps together, and termine empties both.
            auto &suivi = e.m_suivis[ligne];
            e.insereTouche.lie(1, ligne)
                .lie(2, suivi.prochaineTouche++)
                .lie(3, ms(touche.temps))
                .lie(4, int64_t(touche.tapee))
                .lie(5, int64_t(touche.attendue))
                .lie(6, int64_t(touche.juste))
                .lie(7, suivi.enfant)
                .lie(8, suivi.jour)
                .lie(9, suivi.numMot);
            if (!e.etape(e.insereTouche.executeEtRemets()))
                return;
            e.majTouche.lie(1, ligne).lie(2, ms(touche.temps)).lie(3, touche.juste ? 0 : 1);
            if (!e.etape(e.majTouche.executeEtRemets()) || touche.juste)
                return;
            // The first time a is typed for e on a day, a row is made with fois 1; the second time
            // the insert meets that row and makes it 2.
            e.confusion.lie(1, suivi.enfant)
                .lie(2, suivi.jour)
                .lie(3, int64_t(touche.attendue))
                .lie(4, int64_t(touche.tapee));
            e.etape(e.confusion.executeEtRemets());
        });
}

// Counts hints as they are given, which is what remains for a word cut short; termine replaces the
// count with the game's own.
void Journal::aide(IdMot mot, const QDateTime &quand)
{
    if (m_ecrivain)
        m_ecrivain->ajoutePourMot(mot, [quand](Ecrivain &e, int64_t ligne) {
            e.majAide.lie(1, ligne).lie(2, ms(quand));
            e.etape(e.majAide.executeEtRemets());
        });
}

// Notes when the last letter was shown, which can be well before the word is left; the word stays
// open for termine.
void Journal::complete(IdMot mot, const QDateTime &quand)
{
    if (m_ecrivain)
        m_ecrivain->ajoutePourMot(mot, [quand](Ecrivain &e, int64_t ligne) {
            e.majComplet.lie(1, ligne).lie(2, ms(quand));
            e.etape(e.majComplet.executeEtRemets());
        });
}

// Closes the word. For the issues 1, 2 and 3, majFin fills complet only if it is still empty: a
// word complete at 10:00:05 and left at 10:00:20 keeps 10:00:05. For the other issues complet
// stays as it is.
void Journal::termine(IdMot mot, const FinMot &fin)
{
    if (m_ecrivain)
        m_ecrivain->ajoutePourMot(mot, [mot, fin](Ecrivain &e, int64_t ligne) {
            e.majFin.lie(1, ligne)
                .lie(2, ms(fin.fin))
                .lie(3, int64_t(fin.issue))
                .lie(4, int64_t(fin.aides))
                .lie(5, int64_t(fin.erreurs));
            // Outside the challenge the column is NULL rather than -1, and SQL's max and avg leave
            // NULL out.
            if (fin.serie >= 0)
                e.majFin.lie(6, int64_t(fin.serie));
            else
                e.majFin.lieNul(6);
            if (!e.etape(e.majFin.executeEtRemets()))
                return;
            // From here the id finds no row, so a late key or a second end does nothing. If the
            // batch is refused, executeLot restores both entries and the word is open again.
            e.m_mots.remove(mot);
            e.m_suivis.remove(ligne);
        });
}

// --- Added words and word lists

namespace {

// Characters, as a person counts them: a letter beyond the BMP is one.
qsizetype caracteres(QStringView texte)
{
    qsizetype n = 0;
    // A letter beyond the BMP is a high surrogate followed by a low one, and only the low one is
    // skipped: a followed by U+1D49C is three units and gives 2.
    for (QChar c : texte)
        n += c.isLowSurrogate() ? 0 : 1;
    return n;
}

// One set of limits for writing and for reading back. A word of spaces alone is refused, but
// spaces around a word count in its length. The spoken form may be empty. numMot is not looked at;
// that is the part of indiceAjoute.
bool acceptable(const MotAjoute &m)
{
    return !m.mot.trimmed().isEmpty() && caracteres(m.mot) <= Journal::kLongueurMotMax
        && !m.image.isEmpty() && m.image.size() <= Journal::kOctetsImageMax
        && caracteres(m.prononciation) <= Journal::kLongueurPrononciationMax;
}

// Takes 64 bits so that ajouteMot can test its number before narrowing it to int.
bool indiceAjoute(int64_t num)
{
    return num >= Journal::kPremierMotAjoute && num <= Journal::kDernierMotAjoute;
}

// The added words of an open journal, each as acceptable as when it was added (a row that is
// not, written by hand or damaged, is left out); SQLite's code when the reading fails. Each
// value is measured before it is read.
int lisMots(sqlite::Base &base, QList<MotAjoute> &mots)
{
    sqlite::Requete r;
    int code = r.prepare(base, "SELECT num FROM mots_ajoutes WHERE num BETWEEN ?1 AND ?2"
                               " ORDER BY num");
    if (code != SQLITE_OK)
        return code;
    r.lie(1, int64_t(Journal::kPremierMotAjoute)).lie(2, int64_t(Journal::kDernierMotAjoute));
    sqlite::Colonne noms(base, "mots_ajoutes", "mot");
    sqlite::Colonne images(base, "mots_ajoutes", "image");
    sqlite::Colonne prononciations(base, "mots_ajoutes", "prononciation");
    while ((code = r.avance()) == SQLITE_ROW) {
        const int64_t num = r.entier(0);
        const auto nom = noms.texte(num, Journal::kLongueurMotMax);
        const auto prononciation = prononciations.texte(num, Journal::kLongueurPrononciationMax);
        if (!nom || !prononciation)
            continue;
        const auto image = images.octets(num, Journal::kOctetsImageMax);
        if (!image)
            continue;
        MotAjoute m{int(num), *nom, *image, *prononciation};
        if (acceptable(m))
            mots << m;
    }
    return code;
}

QString enJson(const QJsonArray &tableau)
{
    return QString::fromUtf8(QJsonDocument(tableau).toJson(QJsonDocument::Compact));
}

// Keeps unreadable text, which gives nullopt, apart from a stored empty array, which is a valid
// choice of nothing.
std::optional<QJsonArray> tableauJson(const QString &texte)
{
    QJsonParseError erreur;
    const QJsonDocument doc = QJsonDocument::fromJson(texte.toUtf8(), &erreur);
    if (erreur.error != QJsonParseError::NoError || !doc.isArray())
        return std::nullopt;
    return doc.array();
}

// What a stored list may hold: each word at most once (so no more than the words that can
// exist), and a few themes; the JSON written for them is no longer than this.
constexpr int kMotsListeMax = Journal::kDernierMotAjoute + 1;
constexpr int kCaracteresMotsListeMax = 4 * kMotsListeMax + 2;
constexpr int kThemesListeMax = 64;
constexpr int kCaracteresThemesListeMax = 4096;

// A list as it was stored; the whole catalogue when any part of it does not read back, or
// holds more than a list can.
ListeMots listeDe(bool tous, const std::optional<QString> &themesJson, bool propres,
                  const std::optional<QString> &motsJson)
{
    const auto themes = themesJson ? tableauJson(*themesJson) : std::nullopt;
    const auto mots = motsJson ? tableauJson(*motsJson) : std::nullopt;
    if (!themes || !mots || themes->size() > kThemesListeMax || mots->size() > kMotsListeMax)
        return {};
    ListeMots liste;
    liste.tous = tous;
    liste.propres = propres;
    for (const QJsonValue &v : *themes) {
        if (!v.isString())
            return {};
        liste.themes << v.toString();
    }
    for (const QJsonValue &v : *mots) {
        const double d = v.toDouble(-1);
        if (!v.isDouble() || d != std::trunc(d) || d < 0 || d > Journal::kDernierMotAjoute)
            return {};
        liste.mots << int(d);
    }
    return liste;
}

template <typename T>
QList<T> uneFois(const QList<T> &valeurs)
{
    QList<T> liste;
    QSet<T> vues;
    for (const T &v : valeurs)
        if (!vues.contains(v)) {
            vues.insert(v);
            liste << v;
        }
    return liste;
}

// The list of the row at hand of "SELECT enfant, tous, propres FROM listes".
ListeMots listeDe(const sqlite::Requete &r, sqlite::Colonne &themes, sqlite::Colonne &mots)
{
    const int64_t enfant = r.entier(0);
    return listeDe(r.entier(1) != 0, themes.texte(enfant, kCaracteresThemesListeMax),
                   r.entier(2) != 0, mots.texte(enfant, kCaracteresMotsListeMax));
}

// The first own-word index that no word, no turn and no child's list names, once every index
// has been given; none when each is named. A turn names its word for ever (the notebook shows
// it), a list would take the new word for the one ticked. code is SQLite's, SQLITE_DONE when
// everything was read.
std::optional<int> indiceLibre(sqlite::Base &base, int &code)
{
    QSet<int64_t> nommes;
    const auto lis = [&](const char *sql) {
        sqlite::Requete r;
        if ((code = r.prepare(base, sql)) != SQLITE_OK)
            return false;
        r.lie(1, int64_t(Journal::kPremierMotAjoute)).lie(2, int64_t(Journal::kDernierMotAjoute));
        while ((code = r.avance()) == SQLITE_ROW)
            nommes.insert(r.entier(0));
        return code == SQLITE_DONE;
    };
    if (!lis("SELECT num FROM mots_ajoutes WHERE num BETWEEN ?1 AND ?2")
        || !lis("SELECT DISTINCT num_mot FROM mots WHERE num_mot BETWEEN ?1 AND ?2"))
        return std::nullopt;
    sqlite::Requete r;
    if ((code = r.prepare(base, "SELECT enfant, tous, propres FROM listes")) != SQLITE_OK)
        return std::nullopt;
    sqlite::Colonne themes(base, "listes", "themes");
    sqlite::Colonne mots(base, "listes", "mots");
    while ((code = r.avance()) == SQLITE_ROW)
        for (int num : listeDe(r, themes, mots).mots)
            nommes.insert(num);
    if (code != SQLITE_DONE)
        return std::nullopt;
    for (int num = Journal::kPremierMotAjoute; num <= Journal::kDernierMotAjoute; ++num)
        if (!nommes.contains(num))
            return num;
    return std::nullopt;
}

} // namespace

QList<MotAjoute> Journal::motsAjoutes()
{
    if (!m_ecrivain)
        return {};
    Ecrivain *e = m_ecrivain.get();
    return e->attendsReponse<QList<MotAjoute>>(
        [e] {
            QList<MotAjoute> mots;
            // An error code fails the batch, and the words read so far give way to the empty
            // default.
            e->etape(lisMots(e->m_base, mots));
            return mots;
        },
        {});
}

std::optional<int> Journal::ajouteMot(const MotAjoute &mot)
{
    if (!m_ecrivain || ecole() || !acceptable(mot))
        return std::nullopt;
    Ecrivain *e = m_ecrivain.get();
    return e->attendsReponse<std::optional<int>>(
        [e, mot]() -> std::optional<int> {
            sqlite::Requete r;
            // After every index given, and after any word's should the two disagree.
            if (!e->etape(r.prepare(e->m_base,
                                    "SELECT max(coalesce((SELECT dernier FROM indices_mots), 0),"
                                    " coalesce((SELECT max(num) FROM mots_ajoutes), 0), ?1)")))
                return {};
            r.lie(1, int64_t(kPremierMotAjoute - 1));
            const int code = r.avance();
            if (code != SQLITE_ROW) {
                e->etape(code);
                return {};
            }
            int64_t num = r.entier(0) + 1;
            r.finalise();
            if (indiceAjoute(num)) {
                if (!e->etape(r.prepare(e->m_base, "INSERT OR REPLACE INTO indices_mots"
                                                   " (seul, dernier) VALUES (1, ?1)")))
                    return {};
                r.lie(1, num);
                if (!e->etape(r.executeEtRemets()))
                    return {};
            } else {
                // Every index was given once: one that nothing names any more is given again.
                int lecture = SQLITE_OK;
                const std::optional<int> libre = indiceLibre(e->m_base, lecture);
                if (!e->etape(lecture) || !libre)
                    return {};
                num = *libre;
            }
            if (!e->etape(r.prepare(e->m_base, "INSERT INTO mots_ajoutes (num, mot, image,"
                                               " prononciation) VALUES (?1, ?2, ?3, ?4)")))
                return {};
            r.lie(1, num).lie(2, mot.mot).lie(3, mot.image).lie(4, mot.prononciation);
            if (!e->etape(r.executeEtRemets()))
                return {};
            return int(num);
        },
        std::nullopt);
}

bool Journal::modifieMot(const MotAjoute &mot)
{
    if (!m_ecrivain || ecole() || !acceptable(mot) || !indiceAjoute(mot.numMot))
        return false;
    Ecrivain *e = m_ecrivain.get();
    return e->attendsReponse<bool>(
        [e, mot] {
            sqlite::Requete r;
            if (!e->etape(r.prepare(e->m_base, "UPDATE mots_ajoutes SET mot = ?2, image = ?3,"
                                               " prononciation = ?4 WHERE num = ?1")))
                return false;
            r.lie(1, int64_t(mot.numMot)).lie(2, mot.mot).lie(3, mot.image).lie(4, mot.prononciation);
            return e->etape(r.executeEtRemets()) && sqlite::api().changes(e->m_base.poignee()) == 1;
        },
        false);
}

bool Journal::retireMot(int numMot)
{
    if (!m_ecrivain || ecole() || !indiceAjoute(numMot))
        return false;
    Ecrivain *e = m_ecrivain.get();
    return e->attendsReponse<bool>(
        [e, numMot] {
            // indices_mots keeps the last index given; the turns and the name in noms stay, and
            // the index is given again only once nothing names it.
            sqlite::Requete r;
            if (!e->etape(r.prepare(e->m_base, "DELETE FROM mots_ajoutes WHERE num = ?1")))
                return false;
            r.lie(1, int64_t(numMot));
            return e->etape(r.executeEtRemets()) && sqlite::api().changes(e->m_base.poignee()) == 1;
        },
        false);
}

ListeMots Journal::liste(IdEnfant id)
{
    if (!m_ecrivain)
        return {};
    Ecrivain *e = m_ecrivain.get();
    return e->attendsReponse<ListeMots>(
        [e, id] {
            sqlite::Requete r;
            if (!e->etape(r.prepare(e->m_base, "SELECT enfant, tous, propres FROM listes"
                                               " WHERE enfant = ?1")))
                return ListeMots{};
            r.lie(1, id);
            const int code = r.avance();
            if (code != SQLITE_ROW) {
                e->etape(code);
                return ListeMots{};
            }
            sqlite::Colonne themes(e->m_base, "listes", "themes");
            sqlite::Colonne mots(e->m_base, "listes", "mots");
            return listeDe(r, themes, mots);
        },
        ListeMots{});
}

bool Journal::changeListe(IdEnfant id, const ListeMots &liste)
{
    // What would not read back is not written. Each word and theme is kept once, in its
    // first place: the list then holds no more words than can exist.
    if (!m_ecrivain || ecole()
        || std::any_of(liste.mots.begin(), liste.mots.end(),
                       [](int num) { return num < 0 || num > kDernierMotAjoute; }))
        return false;
    QJsonArray themes;
    for (const QString &code : uneFois(liste.themes))
        themes.append(code);
    QJsonArray mots;
    for (int num : uneFois(liste.mots))
        mots.append(num);
    if (themes.size() > kThemesListeMax || enJson(themes).size() > kCaracteresThemesListeMax)
        return false;
    Ecrivain *e = m_ecrivain.get();
    return e->attendsReponse<bool>(
        [e, id, liste, themes = enJson(themes), mots = enJson(mots)] {
            sqlite::Requete r;
            // A stranger is refused here, not by the foreign key: a refused statement would
            // take the turns queued with it.
            if (!e->etape(r.prepare(e->m_base, "SELECT 1 FROM enfants WHERE id = ?1")))
                return false;
            r.lie(1, id);
            const int code = r.avance();
            if (code != SQLITE_ROW) {
                e->etape(code);
                return false;
            }
            if (!e->etape(r.prepare(e->m_base, "INSERT OR REPLACE INTO listes (enfant, tous,"
                                               " themes, propres, mots)"
                                               " VALUES (?1, ?2, ?3, ?4, ?5)")))
                return false;
            r.lie(1, id)
                .lie(2, int64_t(liste.tous))
                .lie(3, themes)
                .lie(4, int64_t(liste.propres))
                .lie(5, mots);
            return e->etape(r.executeEtRemets());
        },
        false);
}

namespace {

// The added words of the file, or none when it is not a journal of this version that reads.
QList<MotAjoute> lisMotsAjoutesDe(sqlite::Base &base)
{
    sqlite::api().busy_timeout(base.poignee(), 200);
    sqlite::Requete quoi;
    if (quoi.prepare(base, "SELECT (SELECT application_id FROM pragma_application_id),"
                           " (SELECT user_version FROM pragma_user_version)")
            != SQLITE_OK
        || quoi.avance() != SQLITE_ROW || quoi.entier(0) != schema::kApplication
        || quoi.entier(1) != schema::kVersion)
        return {};
    quoi.finalise();
    // Only the game's own tables are read: another schema could run for ever.
    int code = SQLITE_OK;
    if (!schema::conforme(base, schema::kVersion, code))
        return {};
    QList<MotAjoute> mots;
    if (lisMots(base, mots) != SQLITE_DONE)
        return {};
    return mots;
}

// Size and date of a file, compared before and after a reading to notice a write in between.
struct Empreinte {
    qint64 taille = -1;
    QDateTime modifie;

    bool operator==(const Empreinte &) const = default;
};

Empreinte empreinte(const QString &chemin)
{
    // A new QFileInfo at each call, because an existing one keeps what it has read in a cache.
    const QFileInfo info(chemin);
    return {info.size(), info.lastModified()};
}

} // namespace

// Reads the added words of a folder without making a Journal of it: no writer's thread, no schema
// update, no setting aside. An empty list stands for no words as well as for a file that is
// missing, unreadable or of another version.
QList<MotAjoute> Journal::litMotsAjoutes(const QString &dossier)
{
    const QString chemin = QFileInfo(QDir(dossier).filePath(kNomFichier)).absoluteFilePath();
    // A file only: SQLite would wait on a FIFO in its place.
    if (!QFileInfo(chemin).isFile())
        return {};
    const auto aCote = [&chemin](const char *suffixe) {
        return QFileInfo::exists(chemin + QLatin1String(suffixe));
    };
    // Without a -wal beside it, no game has the journal open and the file holds everything
    // written: it is read as it lies. A read-only connection opened the usual way would make
    // a -wal and a -shm beside it and could not remove them. Should the file change during
    // the reading (a game opening it), it is read again the usual way, with locks.
    if (!aCote("-wal") && !aCote("-journal")) {
        // Taken before the opening, so that a change made at any moment of the reading shows in
        // the comparison.
        const Empreinte avant = empreinte(chemin);
        sqlite::Base base;
        if (base.ouvreTelQuel(chemin) != SQLITE_OK)
            return {};
        QList<MotAjoute> mots = lisMotsAjoutesDe(base);
        base.ferme();
        // Both tests count: a game still open shows by its -wal even if the file has not changed
        // yet, and one opened and closed meanwhile leaves no -wal but can leave another size or
        // date.
        if (!aCote("-wal") && empreinte(chemin) == avant)
            return mots;
    }
    // Here a -wal or a -journal lies beside the file, or it changed while being read, so the
    // content has to be read through SQLite's locks.
    sqlite::Base base;
    if (base.ouvre(chemin, true) != SQLITE_OK)
        return {};
    return lisMotsAjoutesDe(base);
}

// --- Each child's options

std::optional<journal::OptionsEnfant> Journal::options(IdEnfant id)
{
    if (!m_ecrivain)
        return {};
    Ecrivain *e = m_ecrivain.get();
    return e->attendsReponse<std::optional<journal::OptionsEnfant>>(
        [e, id]() -> std::optional<journal::OptionsEnfant> {
            sqlite::Requete r;
            if (!e->etape(r.prepare(e->m_base, "SELECT dire_mots, dire_lettres, lettres_ecran"
                                               " FROM options WHERE enfant = ?1")))
                return {};
            r.lie(1, id);
            if (r.avance() != SQLITE_ROW)
                return {};
            return journal::OptionsEnfant{r.entier(0) != 0, r.entier(1) != 0,
                                          int(std::clamp<int64_t>(r.entier(2), 0, 2))};
        },
        std::nullopt);
}

void Journal::sauveOptions(IdEnfant id, const journal::OptionsEnfant &options)
{
    if (!m_ecrivain || m_etat.load() == Etat::Indisponible)
        return;
    Ecrivain *e = m_ecrivain.get();
    e->ajoute([e, id, options](Ecrivain::Lot &) {
        if (!e->m_disponible || e->enEchec())
            return;
        sqlite::Requete r;
        if (!e->etape(r.prepare(e->m_base, "INSERT OR REPLACE INTO options (enfant, dire_mots,"
                                           " dire_lettres, lettres_ecran) SELECT id, ?2, ?3, ?4"
                                           " FROM enfants WHERE id = ?1")))
            return;
        r.lie(1, id).lie(2, int64_t(options.direMots)).lie(3, int64_t(options.direLettres))
            .lie(4, int64_t(std::clamp(options.lettresEcran, 0, 2)));
        e->etape(r.executeEtRemets());
    });
}

std::optional<IdEnfant> Journal::dernierEnfant()
{
    if (!m_ecrivain)
        return {};
    Ecrivain *e = m_ecrivain.get();
    return e->attendsReponse<std::optional<IdEnfant>>(
        [e]() -> std::optional<IdEnfant> {
            sqlite::Requete r;
            if (!e->etape(r.prepare(e->m_base, "SELECT enfant FROM mots ORDER BY id DESC LIMIT 1")))
                return {};
            if (r.avance() != SQLITE_ROW)
                return {};
            return r.entier(0);
        },
        std::nullopt);
}
