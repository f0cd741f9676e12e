#include "journal/Synchro.h"

#include "journal/ApiSqlite.h"
#include "journal/Pg.h"
#include "journal/SchemaEcole.h"
#include "journal/Sqlite.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtDebug>

#include <sqlite3.h>

#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>

using namespace journal;

namespace {

// The first key of the advisory locks of pupils: "Vstl".
constexpr int64_t kCleVerrous = 1450472524;

using Horloge = std::chrono::steady_clock;

// How long the game's exit waits for the last sending.
constexpr std::chrono::seconds kAttenteFin{3};

struct MotAEnvoyer {
    int64_t ligne = 0;
    int64_t change = 0;
    int64_t touches = 0;  // how many the server has once this is sent
    QList<pg::Valeur> valeurs;
    QList<QList<pg::Valeur>> lesTouches;
};

constexpr int kMotsParEnvoi = 200;


} // namespace

class Synchro::Fil {
public:
    Fil(const ConfigEcole &config, const QString &cache, Reglages reglages,
        std::function<void()> enfantsChanges)
        : m_config(config), m_cache(cache), m_reglages(reglages),
          m_enfantsChanges(std::move(enfantsChanges)), m_reprise(reglages.repriseMs)
    {
    }
    ~Fil();

    static void demarre(const std::shared_ptr<Fil> &fil)
    {
        fil->m_thread = std::thread([fil] { fil->boucle(); });
    }
    static void arrete(std::shared_ptr<Fil> fil);
    Prise prends(IdEnfant id);
    // The game is ending: the journal told of changes may be gone (a thread left to the
    // process's end tells nothing more).
    bool finDemandee()
    {
        std::lock_guard v(m_mutex);
        return m_fin;
    }
    void reveille()
    {
        {
            std::lock_guard v(m_mutex);
            m_aFaire = true;
        }
        m_reveil.notify_one();
    }
    std::optional<Probleme> probleme() const
    {
        std::lock_guard v(m_mutexEtat);
        return m_souci;
    }
    Etat etat()
    {
        std::lock_guard v(m_mutexEtat);
        return m_etat;
    }
    bool attendsEnvoi(int ms);

private:
    struct Demande {
        IdEnfant eleve = 0;
        std::shared_ptr<std::promise<Prise>> reponse;
    };

    void boucle();
    bool ouvreCache();
    void connecte();
    bool verifieServeur();
    void perdu();
    void dit(pg::Souci souci, const QString &detail);
    void dit(const QString &quoi, const QString &detail);
    void ditRetour();
    void traiteDemande();
    Prise prendsSurServeur(IdEnfant id);
    void tire();
    bool ecritMotsAjoutes(const pg::Resultat &mots);
    bool ecritCopie(const pg::Resultat &eleves, const pg::Resultat &options,
                    const pg::Resultat &listes, const pg::Resultat *mots);
    void envoie();
    bool envoieMots();
    bool envoieParties();
    bool envoieOptions();
    QList<MotAEnvoyer> motsAEnvoyer();
    bool envoieMot(const MotAEnvoyer &m);
    void marqueEnvoyes(const QList<MotAEnvoyer> &lot);
    void prendsPartie(IdEnfant enfant, int64_t change, const std::optional<QByteArray> &autre,
                      int64_t quand, const QString &poste);
    bool garde(IdEnfant eleve, const QByteArray &partie, int64_t quand, const QString &poste,
               const QString &pour);
    void compte();
    bool echec();
    void mesure(Horloge::time_point debut, int mots)
    {
        if (m_reglages.envoiFait)
            m_reglages.envoiFait(Horloge::now() - debut, mots);
    }

    const ConfigEcole m_config;
    const QString m_cache;
    const Reglages m_reglages;
    std::function<void()> m_enfantsChanges;

    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_reveil;
    bool m_fin = false;
    bool m_aFaire = true;
    std::optional<Demande> m_demande;

    mutable std::mutex m_mutexEtat;
    std::condition_variable m_etatChange;
    std::optional<Probleme> m_souci;
    Etat m_etat;
    int64_t m_tours = 0;
    bool m_termine = false;

    // On the thread only.
    sqlite::Base m_base;
    pg::Connexion m_pg;
    int64_t m_classe = 0;
    IdEnfant m_tenu = 0;    // the pupil whose lock this computer holds, or wants back
    bool m_verrouTenu = false;  // the connection of the moment holds m_tenu's lock
    int m_reprise;
    Horloge::time_point m_prochainEssai{};
    Horloge::time_point m_prochainTirage{};
    QByteArray m_derniereCopie;   // what the last copy wrote, to write only what changed
    QByteArray m_derniereClasse;  // the same without the saved games
    QString m_signatureMots;      // the class's own words as last copied
};

Synchro::Fil::~Fil()
{
    if (m_thread.joinable())
        m_thread.join();
}

// The thread holds the object: past the wait, a thread stuck on a network that does not
// answer is left to the process's end, and what it had not sent stays in the outbox.
void Synchro::Fil::arrete(std::shared_ptr<Fil> fil)
{
    {
        std::lock_guard v(fil->m_mutex);
        fil->m_fin = true;
    }
    fil->m_reveil.notify_one();
    if (!fil->m_thread.joinable())
        return;
    std::unique_lock v(fil->m_mutexEtat);
    if (fil->m_etatChange.wait_for(v, kAttenteFin, [&] { return fil->m_termine; })) {
        v.unlock();
        fil->m_thread.join();
        return;
    }
    v.unlock();
    // The cancel request waits for the server's answer too, for ever when it is alive but
    // does not answer: asked from a thread of its own, which the object's owner never waits
    // for, so that the game ends and its folder is free for the next start.
    std::thread([fil] { fil->m_pg.interromps(); }).detach();
    fil->m_thread.detach();
}

void Synchro::Fil::boucle()
{
    if (!ouvreCache()) {
        std::lock_guard v(m_mutexEtat);
        m_termine = true;
        m_etatChange.notify_all();
        return;
    }
    for (;;) {
        bool fin = false;
        {
            std::unique_lock v(m_mutex);
            m_reveil.wait_for(v, std::chrono::milliseconds(m_reglages.periodeMs),
                              [this] { return m_fin || m_aFaire || m_demande; });
            fin = m_fin;
            m_aFaire = false;
        }
        // At the end only what can go at once is sent: the game's exit never waits on a server
        // that does not answer.
        if (!fin && !m_pg.ouverte() && Horloge::now() >= m_prochainEssai)
            connecte();
        traiteDemande();
        if (m_pg.ouverte() && Horloge::now() >= m_prochainTirage)
            tire();
        if (m_pg.ouverte())
            envoie();
        compte();
        if (fin)
            break;
    }
    // The connection's end gives the pupil's lock back.
    m_pg.ferme();
    m_base.ferme();
    std::lock_guard v(m_mutexEtat);
    m_termine = true;
    m_etatChange.notify_all();
}

bool Synchro::Fil::ouvreCache()
{
    if (m_base.ouvre(m_cache, false) != SQLITE_OK) {
        dit(QStringLiteral("le cache du poste ne s'ouvre pas"), m_cache);
        return false;
    }
    sqlite::api().busy_timeout(m_base.poignee(), 5000);
    sqlite::api().extended_result_codes(m_base.poignee(), 1);
    m_base.execute("PRAGMA foreign_keys = ON");
    return true;
}

// The server, reached: its schema must be the game's, and the class there.
void Synchro::Fil::connecte()
{
    if (!m_pg.ouvre(m_config.conninfo())) {
        dit(m_pg.souci(), m_pg.erreur());
        m_reprise = std::min(m_reprise * 2, m_reglages.repriseMaxMs);
        m_prochainEssai = Horloge::now() + std::chrono::milliseconds(m_reprise);
        return;
    }
    // A computer that dies without a word frees its pupil within a minute: the server's end
    // of the connection gives up on it after these.
    m_pg.commande("SET tcp_keepalives_idle = 10; SET tcp_keepalives_interval = 5;"
                  " SET tcp_keepalives_count = 4; SET tcp_user_timeout = 30000;"
                  " SET statement_timeout = '15s';"
                  " SET idle_in_transaction_session_timeout = '30s'");
    if (!verifieServeur()) {
        m_pg.ferme();
        m_prochainEssai = Horloge::now() + std::chrono::milliseconds(m_reglages.repriseMaxMs);
        return;
    }
    m_reprise = m_reglages.repriseMs;
    m_prochainTirage = {};
    m_verrouTenu = false;
    // The pupil who played on while the server was away is taken again.
    if (m_tenu) {
        const Prise p = prendsSurServeur(m_tenu);
        if (!p.libre)
            qWarning("vistalou : école : l'élève %lld joue aussi sur le poste %s",
                     qlonglong(m_tenu), qPrintable(p.poste));
    }
    ditRetour();
}

bool Synchro::Fil::verifieServeur()
{
    const int version = schemaEcole::version(m_pg);
    QString pourquoi;
    if (version < 0)
        pourquoi = m_pg.erreur();
    else if (version == 0)
        pourquoi = QStringLiteral("cette base n'est pas celle de Vistalou ? (pas de schéma vistalou)");
    else if (version < schemaEcole::kVersion)
        pourquoi = QStringLiteral("le schéma du serveur est ancien (version %1) : lancez "
                                  "vistalou --ecole-installe").arg(version);
    else if (version > schemaEcole::kVersion)
        pourquoi = QStringLiteral("le serveur vient d'une version plus récente du jeu "
                                  "(schéma %1) : mettez le jeu à jour").arg(version);
    if (pourquoi.isEmpty()) {
        const pg::Resultat r = m_pg.execute(
            "SELECT id FROM vistalou.classes WHERE code = $1", {m_config.classe});
        if (!r.ok())
            pourquoi = m_pg.erreur();
        else if (r.lignes() != 1)
            pourquoi = QStringLiteral("la classe « %1 » n'est pas sur le serveur").arg(m_config.classe);
        else
            m_classe = r.entier(0, 0);
    }
    if (pourquoi.isEmpty())
        return true;
    dit(pourquoi, m_pg.erreur());
    return false;
}

// The connection went: what was not committed stays in the outbox.
void Synchro::Fil::perdu()
{
    dit(m_pg.souci(), m_pg.erreur());
    m_pg.ferme();
    m_prochainEssai = Horloge::now() + std::chrono::milliseconds(m_reprise);
}

// A failed statement: true when the connection is gone with it.
bool Synchro::Fil::echec()
{
    if (!m_pg.ouverte() || m_pg.souci() == pg::Souci::Coupure
        || m_pg.souci() == pg::Souci::Injoignable) {
        perdu();
        return true;
    }
    dit(m_pg.souci(), m_pg.erreur());
    m_pg.commande("ROLLBACK");
    return false;
}

// Said once for each trouble, to the log and the notebook; never to the child.
void Synchro::Fil::dit(pg::Souci souci, const QString &detail)
{
    dit(pg::enFrancais(souci), detail);
}

void Synchro::Fil::dit(const QString &quoi, const QString &detail)
{
    const QString message = QStringLiteral("École : %1 ; les mots sont gardés sur ce poste et "
                                           "seront envoyés plus tard.")
                                .arg(quoi);
    {
        std::lock_guard v(m_mutexEtat);
        if (m_souci && m_souci->message == message)
            return;
        m_souci = Probleme{Probleme::Nature::Autre, message, detail, {}};
    }
    qWarning("vistalou : %s (%s)", qPrintable(message), qPrintable(detail));
}

void Synchro::Fil::ditRetour()
{
    {
        std::lock_guard v(m_mutexEtat);
        if (!m_souci)
            return;
        m_souci.reset();
    }
    qWarning("vistalou : École : le serveur répond de nouveau.");
}

// --- The pupils' locks

Synchro::Prise Synchro::Fil::prends(IdEnfant id)
{
    auto promesse = std::make_shared<std::promise<Prise>>();
    auto avenir = promesse->get_future();
    {
        std::lock_guard v(m_mutex);
        if (m_demande)
            m_demande->reponse->set_value({});
        m_demande = Demande{id, promesse};
    }
    m_reveil.notify_one();
    // Past the wait the game goes on: the lock is taken as soon as the server answers.
    if (avenir.wait_for(std::chrono::milliseconds(m_reglages.attentePriseMs))
        != std::future_status::ready)
        return {};
    return avenir.get();
}

void Synchro::Fil::traiteDemande()
{
    std::optional<Demande> d;
    {
        std::lock_guard v(m_mutex);
        d.swap(m_demande);
    }
    if (!d)
        return;
    Prise p;
    if (m_pg.ouverte())
        p = prendsSurServeur(d->eleve);
    if (p.libre)
        m_tenu = d->eleve;
    d->reponse->set_value(p);
}

// The new pupil's lock first: refused, the pupil who plays here keeps theirs.
Synchro::Prise Synchro::Fil::prendsSurServeur(IdEnfant id)
{
    const pg::Resultat r = m_pg.execute("SELECT pg_try_advisory_lock($1::int, $2::int)",
                                        {kCleVerrous, int64_t(id)});
    if (!r.ok()) {
        echec();
        return {};
    }
    if (!r.booleen(0, 0)) {
        const pg::Resultat qui =
            m_pg.execute("SELECT poste FROM vistalou.presences WHERE eleve = $1", {int64_t(id)});
        return {false, qui.ok() && qui.lignes() == 1 ? qui.texte(0, 0) : QString()};
    }
    // Taken twice by this session, a lock is held twice: once is enough.
    if (m_tenu && (m_tenu != id || m_verrouTenu))
        m_pg.execute("SELECT pg_advisory_unlock($1::int, $2::int)", {kCleVerrous, int64_t(m_tenu)});
    m_verrouTenu = true;
    if (!m_pg.commande("INSERT INTO vistalou.presences (eleve, poste) VALUES ($1, $2)"
                       " ON CONFLICT (eleve) DO UPDATE SET poste = excluded.poste, depuis = now()",
                       {int64_t(id), m_config.poste}))
        echec();
    return {};
}

// --- What is left to send

void Synchro::Fil::compte()
{
    const int64_t n = m_base.entier(
        "SELECT (SELECT count(*) FROM envoi_mots WHERE change > envoye)"
        " + (SELECT count(*) FROM envoi_parties) + (SELECT count(*) FROM envoi_options)",
        -1);
    {
        std::lock_guard v(m_mutexEtat);
        m_etat.connecte = m_pg.ouverte();
        m_etat.enAttente = int(n);
        ++m_tours;
    }
    m_etatChange.notify_all();
}

bool Synchro::Fil::attendsEnvoi(int ms)
{
    reveille();
    std::unique_lock v(m_mutexEtat);
    // A count made before the call may not know what was just written: a whole pass of the
    // thread begun after it counts.
    const int64_t depart = m_tours;
    return m_etatChange.wait_for(v, std::chrono::milliseconds(ms), [this, depart] {
        return m_tours >= depart + 2 && m_etat.connecte && m_etat.enAttente == 0;
    });
}

// --- The class, copied from the server

// The class as the server has it, into the cache: the pupils, their saved games, options and
// lists, and the class's own words when they changed. One snapshot of the server for all.
void Synchro::Fil::tire()
{
    m_prochainTirage = Horloge::now() + std::chrono::milliseconds(m_reglages.tirageMs);
    if (!m_pg.commande("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY")) {
        echec();
        return;
    }
    const pg::Valeur classe = m_classe;
    const pg::Resultat eleves = m_pg.execute(
        "SELECT id, prenom, image, ordre, partie, partie_quand, partie_poste"
        " FROM vistalou.eleves WHERE classe = $1 ORDER BY ordre, id", {classe});
    const pg::Resultat options = m_pg.execute(
        "SELECT o.eleve, o.dire_mots, o.dire_lettres, o.lettres_ecran FROM vistalou.options o"
        " JOIN vistalou.eleves e ON e.id = o.eleve WHERE e.classe = $1 ORDER BY o.eleve", {classe});
    const pg::Resultat listes = m_pg.execute(
        "SELECT l.eleve, l.tous, l.themes, l.propres, l.mots FROM vistalou.listes l"
        " JOIN vistalou.eleves e ON e.id = l.eleve WHERE e.classe = $1 ORDER BY l.eleve", {classe});
    const pg::Resultat signature = m_pg.execute(
        "SELECT coalesce(md5(string_agg(num || ':' || md5(mot) || md5(image) || md5(prononciation),"
        " ',' ORDER BY num)), '') FROM vistalou.mots_ajoutes WHERE classe = $1", {classe});
    if (!eleves.ok() || !options.ok() || !listes.ok() || !signature.ok()) {
        echec();
        return;
    }
    std::optional<pg::Resultat> mots;
    if (signature.texte(0, 0) != m_signatureMots) {
        mots = m_pg.execute("SELECT num, mot, image, prononciation FROM vistalou.mots_ajoutes"
                            " WHERE classe = $1 ORDER BY num", {classe});
        if (!mots->ok()) {
            echec();
            return;
        }
    }
    m_pg.commande("COMMIT");
    // Only what changed is written: a class copied every few seconds costs the disk nothing.
    // The other pupils' saved games change all day long as they play elsewhere: the game is
    // told only when the class itself changed.
    QByteArray copie, laClasse;
    for (const pg::Resultat *r : {&eleves, &options, &listes})
        for (int i = 0; i < r->lignes(); ++i)
            for (int c = 0; c < r->colonnes(); ++c) {
                const QByteArray v = (r->nul(i, c) ? QStringLiteral("\x01") : r->texte(i, c)).toUtf8() + '\0';
                copie += v;
                if (r != &eleves || c < 4)
                    laClasse += v;
            }
    if (copie == m_derniereCopie && !mots)
        return;
    if (ecritCopie(eleves, options, listes, mots ? &*mots : nullptr)) {
        m_derniereCopie = copie;
        if (mots)
            m_signatureMots = signature.texte(0, 0);
        if ((laClasse != m_derniereClasse || mots) && m_enfantsChanges && !finDemandee())
            m_enfantsChanges();
        m_derniereClasse = laClasse;
    }
}

namespace {

// Runs a prepared statement with its values; true when it went through.
bool lance(sqlite::Requete &r, const QList<pg::Valeur> &valeurs)
{
    for (int i = 0; i < valeurs.size(); ++i) {
        const pg::Valeur &v = valeurs[i];
        if (std::holds_alternative<std::nullptr_t>(v))
            r.lieNul(i + 1);
        else if (const auto *e = std::get_if<int64_t>(&v))
            r.lie(i + 1, *e);
        else if (const auto *t = std::get_if<QString>(&v))
            r.lie(i + 1, *t);
        else
            r.lie(i + 1, std::get<QByteArray>(v));
    }
    return sqlite::reussi(r.executeEtRemets());
}

pg::Valeur entierOuNul(const pg::Resultat &r, int i, int c)
{
    return r.nul(i, c) ? pg::Valeur(nullptr) : pg::Valeur(r.entier(i, c));
}

} // namespace

bool Synchro::Fil::ecritCopie(const pg::Resultat &eleves, const pg::Resultat &options,
                              const pg::Resultat &listes, const pg::Resultat *mots)
{
    if (m_base.execute("BEGIN IMMEDIATE") != SQLITE_OK)
        return false;
    sqlite::Requete enfant, serveur, retire, option, liste;
    bool ok = m_base.execute("UPDATE poste SET copie = 1; DELETE FROM listes;"
                             " DELETE FROM options WHERE enfant NOT IN"
                             " (SELECT enfant FROM envoi_options)") == SQLITE_OK
        && enfant.prepare(m_base,
               "INSERT INTO enfants (id, prenom, image, ordre, partie, fichier, cree)"
               " VALUES (?1, ?2, ?3, ?4, ?5, 0, CAST((julianday('now') - 2440587.5) * 86400000"
               " AS INTEGER)) ON CONFLICT (id) DO UPDATE SET prenom = excluded.prenom,"
               " image = excluded.image, ordre = excluded.ordre, partie = CASE WHEN id IN"
               " (SELECT enfant FROM envoi_parties) THEN partie ELSE excluded.partie END") == SQLITE_OK
        && serveur.prepare(m_base,
               "INSERT OR REPLACE INTO parties_serveur (enfant, quand, poste) SELECT ?1, ?2, ?3"
               " WHERE NOT EXISTS (SELECT 1 FROM envoi_parties WHERE enfant = ?1)") == SQLITE_OK
        && retire.prepare(m_base, "DELETE FROM enfants WHERE id NOT IN"
                                  " (SELECT value FROM json_each(?1))") == SQLITE_OK
        && option.prepare(m_base,
               "INSERT OR REPLACE INTO options (enfant, dire_mots, dire_lettres, lettres_ecran)"
               " SELECT ?1, ?2, ?3, ?4 WHERE NOT EXISTS (SELECT 1 FROM envoi_options WHERE"
               " enfant = ?1) AND EXISTS (SELECT 1 FROM enfants WHERE id = ?1)") == SQLITE_OK
        && liste.prepare(m_base, "INSERT INTO listes (enfant, tous, themes, propres, mots)"
                                 " SELECT ?1, ?2, ?3, ?4, ?5 WHERE EXISTS"
                                 " (SELECT 1 FROM enfants WHERE id = ?1)") == SQLITE_OK;
    QJsonArray ids;
    for (int i = 0; ok && i < eleves.lignes(); ++i) {
        ids.append(qint64(eleves.entier(i, 0)));
        ok = lance(enfant, {eleves.entier(i, 0), eleves.texte(i, 1), eleves.entier(i, 2),
                            eleves.entier(i, 3),
                            eleves.nul(i, 4) ? pg::Valeur(nullptr) : pg::Valeur(eleves.octets(i, 4))})
            && lance(serveur, {eleves.entier(i, 0), entierOuNul(eleves, i, 5), eleves.texte(i, 6)});
    }
    ok = ok && lance(retire, {QString::fromUtf8(QJsonDocument(ids).toJson(QJsonDocument::Compact))});
    for (int i = 0; ok && i < options.lignes(); ++i)
        ok = lance(option, {options.entier(i, 0), int64_t(options.booleen(i, 1)),
                            int64_t(options.booleen(i, 2)), options.entier(i, 3)});
    for (int i = 0; ok && i < listes.lignes(); ++i)
        ok = lance(liste, {listes.entier(i, 0), int64_t(listes.booleen(i, 1)), listes.texte(i, 2),
                           int64_t(listes.booleen(i, 3)), listes.texte(i, 4)});
    ok = ok && (!mots || ecritMotsAjoutes(*mots))
        && m_base.execute("UPDATE poste SET copie = 0") == SQLITE_OK
        && m_base.execute("COMMIT") == SQLITE_OK;
    if (!ok) {
        qWarning("vistalou : École : la copie de la classe n'a pas pu être écrite dans le cache (%s)",
                 qPrintable(m_base.message()));
        m_base.execute("ROLLBACK");
    }
    return ok;
}

// The class's own words in place of those the cache had, in the copy's transaction.
bool Synchro::Fil::ecritMotsAjoutes(const pg::Resultat &mots)
{
    sqlite::Requete mot;
    bool ok = m_base.execute("DELETE FROM mots_ajoutes") == SQLITE_OK
        && mot.prepare(m_base, "INSERT INTO mots_ajoutes (num, mot, image, prononciation)"
                               " VALUES (?1, ?2, ?3, ?4)") == SQLITE_OK;
    for (int i = 0; ok && i < mots.lignes(); ++i)
        ok = lance(mot, {mots.entier(i, 0), mots.texte(i, 1), mots.octets(i, 2), mots.texte(i, 3)});
    return ok
        && m_base.execute("UPDATE indices_mots SET dernier = max(dernier,"
                          " (SELECT coalesce(max(num), 607) FROM mots_ajoutes))") == SQLITE_OK;
}

// --- The outbox, sent

void Synchro::Fil::envoie()
{
    if (envoieMots() && m_pg.ouverte() && envoieParties() && m_pg.ouverte())
        envoieOptions();
}


// The words still to send, oldest first, with their keys the server has not had, read in one
// snapshot of the cache.
QList<MotAEnvoyer> Synchro::Fil::motsAEnvoyer()
{
    QList<MotAEnvoyer> lot;
    sqlite::Requete r, t;
    m_base.execute("BEGIN");
    if (r.prepare(m_base,
            "SELECT e.mot, e.uuid, e.change, e.touches, m.enfant, m.debut, m.jour, m.dernier,"
            " m.fin, m.num_mot, coalesce(n.nom, ''), coalesce(n.image, ''), m.exercice,"
            " m.lettrage, m.taille_mini, m.taille_maxi, m.accents, m.traits, m.repris, m.aides,"
            " m.erreurs, m.fausses, m.complet, m.issue, m.serie FROM envoi_mots e"
            " JOIN mots m ON m.id = e.mot LEFT JOIN noms n ON n.num = m.num_mot"
            " WHERE e.change > e.envoye ORDER BY e.mot LIMIT 200") != SQLITE_OK
        || t.prepare(m_base, "SELECT ordre, temps, tapee, attendue, juste FROM touches"
                             " WHERE mot = ?1 AND ordre >= ?2 ORDER BY ordre") != SQLITE_OK) {
        m_base.execute("COMMIT");
        return lot;
    }
    while (r.avance() == SQLITE_ROW) {
        MotAEnvoyer m;
        m.ligne = r.entier(0);
        m.change = r.entier(2);
        m.touches = r.entier(3);
        const QString uuid = r.texte(1);
        m.valeurs = {uuid, r.entier(4), m_config.poste, m.change};
        for (int c = 5; c <= 24; ++c) {
            if (c == 10 || c == 11)
                m.valeurs.append(r.texte(c));
            else
                m.valeurs.append(r.nul(c) ? pg::Valeur(nullptr) : pg::Valeur(r.entier(c)));
        }
        t.lie(1, m.ligne).lie(2, m.touches);
        while (t.avance() == SQLITE_ROW) {
            m.lesTouches.append({uuid, t.entier(0), t.entier(1), t.entier(2), t.entier(3), t.entier(4)});
            m.touches = t.entier(0) + 1;
        }
        t.remets();
        lot.append(std::move(m));
    }
    r.finalise();
    t.finalise();
    m_base.execute("COMMIT");
    return lot;
}

bool Synchro::Fil::envoieMots()
{
    const QList<MotAEnvoyer> lot = motsAEnvoyer();
    if (lot.isEmpty())
        return true;
    const Horloge::time_point debut = Horloge::now();
    if (!m_pg.commande("BEGIN"))
        return !echec();
    for (const MotAEnvoyer &m : lot) {
        if (!envoieMot(m))
            return !echec();
        for (const QList<pg::Valeur> &touche : m.lesTouches)
            if (!m_pg.execute("INSERT INTO vistalou.touches (mot, ordre, temps, tapee, attendue,"
                              " juste) VALUES ($1, $2, $3, $4, $5, $6) ON CONFLICT DO NOTHING",
                              touche).ok())
                return !echec();
    }
    if (!m_pg.commande("COMMIT"))
        return !echec();
    mesure(debut, int(lot.size()));
    marqueEnvoyes(lot);
    if (lot.size() == kMotsParEnvoi)
        reveille();
    return true;
}

// A word's row: its new values over an older copy, or the row itself the first time. The
// games' role reads nothing of a row but its id and change, so the update goes first and the
// insert takes no update.
bool Synchro::Fil::envoieMot(const MotAEnvoyer &m)
{
    const QList<pg::Valeur> &v = m.valeurs;
    const pg::Resultat maj = m_pg.execute(
        "UPDATE vistalou.mots SET change = $2, dernier = $3, fin = $4, aides = $5, erreurs = $6,"
        " fausses = $7, complet = $8, issue = $9, serie = $10 WHERE id = $1 AND change < $2",
        {v[0], v[3], v[6], v[7], v[18], v[19], v[20], v[21], v[22], v[23]});
    if (!maj.ok())
        return false;
    return maj.touchees() > 0
        || m_pg.execute("INSERT INTO vistalou.mots (id, eleve, poste, change, debut, jour, dernier,"
                        " fin, num_mot, nom, image, exercice, lettrage, taille_mini, taille_maxi,"
                        " accents, traits, repris, aides, erreurs, fausses, complet, issue, serie)"
                        " VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, $13, $14, $15,"
                        " $16, $17, $18, $19, $20, $21, $22, $23, $24) ON CONFLICT DO NOTHING", v)
               .ok();
}

// The words the server now has, marked so; a finished word, on the server, leaves the cache.
void Synchro::Fil::marqueEnvoyes(const QList<MotAEnvoyer> &lot)
{
    sqlite::Requete marque;
    bool ok = m_base.execute("BEGIN IMMEDIATE") == SQLITE_OK
        && marque.prepare(m_base, "UPDATE envoi_mots SET envoye = ?2, touches = ?3 WHERE mot = ?1")
            == SQLITE_OK;
    for (const MotAEnvoyer &m : lot)
        ok = ok && lance(marque, {m.ligne, m.change, m.touches});
    marque.finalise();
    ok = ok && m_base.execute("DELETE FROM mots WHERE fin IS NOT NULL AND id IN"
                              " (SELECT mot FROM envoi_mots WHERE envoye = change)") == SQLITE_OK
        && m_base.execute("COMMIT") == SQLITE_OK;
    // Not marked, they go again: the server keeps the first of each.
    if (!ok)
        m_base.execute("ROLLBACK");
}

bool Synchro::Fil::garde(IdEnfant eleve, const QByteArray &partie, int64_t quand,
                         const QString &poste, const QString &pour)
{
    return m_pg.commande("INSERT INTO vistalou.parties_ecartees (eleve, partie, quand, poste,"
                         " gardee_pour) VALUES ($1, $2, $3, $4, $5)",
                         {int64_t(eleve), partie, quand, poste, pour});
}

// Each saved game written here, against the server's: the one written last wins, the other is
// kept on the server beside it.
bool Synchro::Fil::envoieParties()
{
    struct Partie {
        int64_t enfant, quand, change, base;
        QByteArray octets;
    };
    QList<Partie> parties;
    {
        sqlite::Requete r;
        if (r.prepare(m_base, "SELECT p.enfant, p.quand, p.change, coalesce(s.quand, -1), e.partie"
                              " FROM envoi_parties p JOIN enfants e ON e.id = p.enfant"
                              " LEFT JOIN parties_serveur s ON s.enfant = p.enfant") != SQLITE_OK)
            return true;
        while (r.avance() == SQLITE_ROW)
            parties.append({r.entier(0), r.entier(1), r.entier(2), r.entier(3), r.octets(4)});
    }
    for (const Partie &p : parties) {
        const Horloge::time_point debut = Horloge::now();
        if (!m_pg.commande("BEGIN"))
            return !echec();
        const pg::Resultat s = m_pg.execute("SELECT partie, coalesce(partie_quand, -1), partie_poste"
                                            " FROM vistalou.eleves WHERE id = $1 FOR UPDATE",
                                            {p.enfant});
        if (!s.ok())
            return !echec();
        const bool existe = s.lignes() == 1;
        const int64_t quandServeur = existe ? s.entier(0, 1) : -1;
        const QString posteServeur = existe ? s.texte(0, 2) : QString();
        const bool nous = quandServeur == p.base || quandServeur <= p.quand;
        bool ok = true;
        if (existe && nous) {
            if (quandServeur != p.base && !s.nul(0, 0))
                ok = garde(p.enfant, s.octets(0, 0), quandServeur, posteServeur, m_config.poste);
            ok = ok && m_pg.commande("UPDATE vistalou.eleves SET partie = $2, partie_quand = $3,"
                                     " partie_poste = $4 WHERE id = $1",
                                     {p.enfant, p.octets, p.quand, m_config.poste});
        } else if (existe) {
            ok = garde(p.enfant, p.octets, p.quand, m_config.poste, posteServeur);
        }
        if (!ok || !m_pg.commande("COMMIT"))
            return !echec();
        mesure(debut, 0);
        if (existe && quandServeur != p.base)
            qWarning("vistalou : École : la partie de l'élève %lld a été écrite sur deux postes "
                     "pendant que le serveur était absent ; la plus récente (poste %s) est "
                     "gardée, l'autre est mise de côté sur le serveur.",
                     qlonglong(p.enfant), qPrintable(nous ? m_config.poste : posteServeur));
        prendsPartie(p.enfant, p.change, nous ? std::nullopt : std::optional(s.octets(0, 0)),
                     nous ? p.quand : quandServeur, nous ? m_config.poste : posteServeur);
    }
    return true;
}

// The cache follows what the server kept: the game sent, or the later one from elsewhere.
void Synchro::Fil::prendsPartie(IdEnfant enfant, int64_t change,
                                const std::optional<QByteArray> &autre, int64_t quand,
                                const QString &poste)
{
    sqlite::Requete serveur, partie, fait;
    bool ok = m_base.execute("BEGIN IMMEDIATE; UPDATE poste SET copie = 1") == SQLITE_OK
        && serveur.prepare(m_base, "INSERT OR REPLACE INTO parties_serveur (enfant, quand, poste)"
                                   " VALUES (?1, ?2, ?3)") == SQLITE_OK
        && fait.prepare(m_base, "DELETE FROM envoi_parties WHERE enfant = ?1 AND change = ?2")
            == SQLITE_OK
        && lance(serveur, {int64_t(enfant), quand, poste}) && lance(fait, {int64_t(enfant), change});
    if (ok && autre)
        ok = partie.prepare(m_base, "UPDATE enfants SET partie = ?2 WHERE id = ?1") == SQLITE_OK
            && lance(partie, {int64_t(enfant), *autre});
    serveur.finalise();
    partie.finalise();
    fait.finalise();
    ok = ok && m_base.execute("UPDATE poste SET copie = 0; COMMIT") == SQLITE_OK;
    if (!ok)
        m_base.execute("ROLLBACK");
}

bool Synchro::Fil::envoieOptions()
{
    struct Options {
        int64_t enfant, change, direMots, direLettres, lettresEcran;
    };
    QList<Options> lot;
    {
        sqlite::Requete r;
        if (r.prepare(m_base, "SELECT e.enfant, e.change, o.dire_mots, o.dire_lettres,"
                              " o.lettres_ecran FROM envoi_options e"
                              " JOIN options o ON o.enfant = e.enfant") != SQLITE_OK)
            return true;
        while (r.avance() == SQLITE_ROW)
            lot.append({r.entier(0), r.entier(1), r.entier(2), r.entier(3), r.entier(4)});
    }
    if (lot.isEmpty())
        return true;
    const Horloge::time_point debut = Horloge::now();
    if (!m_pg.commande("BEGIN"))
        return !echec();
    for (const Options &o : lot)
        if (!m_pg.commande("INSERT INTO vistalou.options (eleve, dire_mots, dire_lettres,"
                           " lettres_ecran) VALUES ($1, $2 <> 0, $3 <> 0, $4) ON CONFLICT (eleve)"
                           " DO UPDATE SET dire_mots = excluded.dire_mots, dire_lettres ="
                           " excluded.dire_lettres, lettres_ecran = excluded.lettres_ecran",
                           {o.enfant, o.direMots, o.direLettres, o.lettresEcran}))
            return !echec();
    if (!m_pg.commande("COMMIT"))
        return !echec();
    mesure(debut, 0);
    sqlite::Requete fait;
    bool ok = m_base.execute("BEGIN IMMEDIATE") == SQLITE_OK
        && fait.prepare(m_base, "DELETE FROM envoi_options WHERE enfant = ?1 AND change = ?2")
            == SQLITE_OK;
    for (const Options &o : lot)
        ok = ok && lance(fait, {o.enfant, o.change});
    fait.finalise();
    if (!(ok && m_base.execute("COMMIT") == SQLITE_OK))
        m_base.execute("ROLLBACK");
    return true;
}

// ---

Synchro::Synchro(const ConfigEcole &config, const QString &cache, Reglages reglages,
                 std::function<void()> enfantsChanges)
    : m_fil(std::make_shared<Fil>(config, cache, reglages, std::move(enfantsChanges)))
{
}

Synchro::~Synchro() { Fil::arrete(std::move(m_fil)); }

void Synchro::demarre() { Fil::demarre(m_fil); }
Synchro::Prise Synchro::prends(IdEnfant id) { return m_fil->prends(id); }
void Synchro::reveille() { m_fil->reveille(); }
std::optional<Probleme> Synchro::probleme() const { return m_fil->probleme(); }
Synchro::Etat Synchro::etat() { return m_fil->etat(); }
bool Synchro::attendsEnvoi(int ms) { return m_fil->attendsEnvoi(ms); }
