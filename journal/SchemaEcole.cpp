/*
 * Builds and upgrades the school's tables on a PostgreSQL server, and fixes what each group role
 * may do with them. The SQL is held as constant scripts: installe asks version where the server
 * stands, then runs the roles, the steps still to do and, at the last version, the two rights
 * scripts, in one transaction. Row level security carries the class limit: the policies on eleves
 * compare the pupil's class with those of the connected role, and the policies on options, mots
 * and the like only look the pupil up in eleves. Changing a policy on eleves therefore changes
 * what can be reached in those tables too.
 */
#include "journal/SchemaEcole.h"

#include "journal/Pg.h"

#include <QRegularExpression>

#include <iterator>

namespace schemaEcole {
namespace {

// The roles first: they are the cluster's, shared by every database of the server, so a
// second school's installation finds them made.
const char *const kRoles = R"sql(
DO $$
BEGIN
    IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = 'vistalou_jeux') THEN
        CREATE ROLE vistalou_jeux NOLOGIN;
    END IF;
    IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = 'vistalou_maitres') THEN
        CREATE ROLE vistalou_maitres NOLOGIN;
    END IF;
END
$$;
)sql";

// Step n brings a server from version n to n + 1; a released step never changes. Times are
// milliseconds since 1970 and days yyyymmdd in the computer's local time, as the folder's
// journal keeps them, so that a turn reads the same in both.
const char *const kEtapes[] = {
    // 0 -> 1: the classes, their pupils and everything the folder's journal holds.
    R"sql(
    CREATE SCHEMA vistalou;
    REVOKE ALL ON SCHEMA vistalou FROM PUBLIC;
    CREATE TABLE vistalou.version (
        seul boolean PRIMARY KEY DEFAULT true CHECK (seul),
        version integer NOT NULL
    );
    INSERT INTO vistalou.version VALUES (true, 0);
    CREATE TABLE vistalou.classes (
        id serial PRIMARY KEY,
        code text NOT NULL UNIQUE CHECK (code ~ '^[a-z0-9_]{1,40}$'),
        nom text NOT NULL CHECK (length(nom) BETWEEN 1 AND 80),
        -- the login role of the class's computers
        role_jeux name NOT NULL UNIQUE
    );
    CREATE TABLE vistalou.eleves (
        id bigserial PRIMARY KEY,
        classe integer NOT NULL REFERENCES vistalou.classes ON DELETE CASCADE,
        prenom text NOT NULL CHECK (length(prenom) BETWEEN 1 AND 30),
        image integer NOT NULL CHECK (image BETWEEN 0 AND 999),
        ordre integer NOT NULL DEFAULT 0,
        -- the 40 bytes of the saved game, when and where it was last written
        partie bytea CHECK (length(partie) <= 40),
        partie_quand bigint,
        partie_poste text,
        cree timestamptz NOT NULL DEFAULT now()
    );
    CREATE INDEX eleves_classe ON vistalou.eleves (classe, ordre);
    CREATE TABLE vistalou.options (
        eleve bigint PRIMARY KEY REFERENCES vistalou.eleves ON DELETE CASCADE,
        dire_mots boolean NOT NULL,
        dire_lettres boolean NOT NULL,
        lettres_ecran integer NOT NULL CHECK (lettres_ecran BETWEEN 0 AND 2)
    );
    -- A pupil's choice of words; without a row, the class's, and without that, the catalogue.
    -- themes: a JSON array of theme codes; mots: a JSON array of word indices.
    CREATE TABLE vistalou.listes (
        eleve bigint PRIMARY KEY REFERENCES vistalou.eleves ON DELETE CASCADE,
        tous boolean NOT NULL,
        themes text NOT NULL,
        propres boolean NOT NULL,
        mots text NOT NULL
    );
    CREATE TABLE vistalou.mots_ajoutes (
        classe integer NOT NULL REFERENCES vistalou.classes ON DELETE CASCADE,
        num integer NOT NULL CHECK (num BETWEEN 608 AND 999),
        mot text NOT NULL CHECK (length(mot) BETWEEN 1 AND 64),
        image bytea NOT NULL CHECK (length(image) <= 1048576),
        prononciation text NOT NULL DEFAULT '' CHECK (length(prononciation) <= 200),
        PRIMARY KEY (classe, num)
    );
    -- Every word played: its id is made by the computer that played it, so that sending it
    -- again changes nothing; change counts the computer's updates of the row.
    CREATE TABLE vistalou.mots (
        id uuid PRIMARY KEY,
        eleve bigint NOT NULL REFERENCES vistalou.eleves ON DELETE CASCADE,
        poste text NOT NULL,
        change integer NOT NULL,
        debut bigint NOT NULL,
        jour integer NOT NULL,
        dernier bigint,
        fin bigint,
        num_mot integer NOT NULL,
        nom text NOT NULL,
        image text NOT NULL,
        exercice integer NOT NULL,
        lettrage integer NOT NULL,
        taille_mini integer NOT NULL,
        taille_maxi integer NOT NULL,
        accents integer NOT NULL,
        traits integer NOT NULL,
        repris integer NOT NULL,
        aides integer NOT NULL,
        erreurs integer NOT NULL,
        fausses integer NOT NULL,
        complet bigint,
        issue integer,
        serie integer
    );
    CREATE INDEX mots_eleve_jour ON vistalou.mots (eleve, jour, debut);
    CREATE TABLE vistalou.touches (
        mot uuid NOT NULL REFERENCES vistalou.mots ON DELETE CASCADE,
        ordre integer NOT NULL,
        temps bigint NOT NULL,
        tapee integer NOT NULL,
        attendue integer NOT NULL,
        juste integer NOT NULL,
        PRIMARY KEY (mot, ordre)
    );
    )sql",
    // 1 -> 2: who plays where, and the saved games that lost to a later one (never dropped).
    R"sql(
    CREATE TABLE vistalou.presences (
        eleve bigint PRIMARY KEY REFERENCES vistalou.eleves ON DELETE CASCADE,
        poste text NOT NULL,
        depuis timestamptz NOT NULL DEFAULT now()
    );
    CREATE TABLE vistalou.parties_ecartees (
        id bigserial PRIMARY KEY,
        eleve bigint NOT NULL REFERENCES vistalou.eleves ON DELETE CASCADE,
        partie bytea NOT NULL,
        quand bigint NOT NULL,
        poste text NOT NULL,
        gardee_pour text NOT NULL,
        ecartee timestamptz NOT NULL DEFAULT now()
    );
    )sql",
    // 2 -> 3: which teacher's role teaches which class, and the school years set aside.
    // archives_mots and archives_touches hold the turns of the years a teacher archived, as
    // they were, with the year they belong to: the live tables keep only the years in play,
    // and no game reads the archive.
    R"sql(
    CREATE TABLE vistalou.maitres (
        role name NOT NULL,
        classe integer NOT NULL REFERENCES vistalou.classes ON DELETE CASCADE,
        PRIMARY KEY (role, classe)
    );
    CREATE INDEX maitres_classe ON vistalou.maitres (classe);
    CREATE TABLE vistalou.archives_mots (
        annee integer NOT NULL,
        LIKE vistalou.mots INCLUDING DEFAULTS INCLUDING CONSTRAINTS,
        PRIMARY KEY (id),
        FOREIGN KEY (eleve) REFERENCES vistalou.eleves ON DELETE CASCADE
    );
    CREATE INDEX archives_mots_eleve ON vistalou.archives_mots (eleve, annee);
    CREATE TABLE vistalou.archives_touches (
        LIKE vistalou.touches INCLUDING DEFAULTS INCLUDING CONSTRAINTS,
        PRIMARY KEY (mot, ordre),
        FOREIGN KEY (mot) REFERENCES vistalou.archives_mots ON DELETE CASCADE
    );
    -- Wrong keys counted by pupil, day and pair of letters as the keys arrive, as the
    -- family's journal counts them: the class page's letters over a school year read a few
    -- rows a day, not every key of thirty pupils (a key's row is found by its word's random
    -- id, one page each). The games' role never reads it: the trigger writes as the owner.
    CREATE TABLE vistalou.confusions (
        eleve bigint NOT NULL REFERENCES vistalou.eleves ON DELETE CASCADE,
        jour integer NOT NULL,
        attendue integer NOT NULL,
        tapee integer NOT NULL,
        fois integer NOT NULL,
        PRIMARY KEY (eleve, jour, attendue, tapee)
    );
    INSERT INTO vistalou.confusions
        SELECT m.eleve, m.jour, t.attendue, t.tapee, count(*)
        FROM vistalou.touches t JOIN vistalou.mots m ON m.id = t.mot WHERE t.juste = 0
        GROUP BY m.eleve, m.jour, t.attendue, t.tapee;
    CREATE FUNCTION vistalou.compte_confusion() RETURNS trigger
        LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog AS $$
    BEGIN
        INSERT INTO vistalou.confusions (eleve, jour, attendue, tapee, fois)
            SELECT m.eleve, m.jour, NEW.attendue, NEW.tapee, 1
            FROM vistalou.mots m WHERE m.id = NEW.mot
            ON CONFLICT (eleve, jour, attendue, tapee)
            DO UPDATE SET fois = vistalou.confusions.fois + 1;
        RETURN NULL;
    END
    $$;
    REVOKE ALL ON FUNCTION vistalou.compte_confusion() FROM PUBLIC;
    CREATE TRIGGER compte_confusion AFTER INSERT ON vistalou.touches
        FOR EACH ROW WHEN (NEW.juste = 0) EXECUTE FUNCTION vistalou.compte_confusion();
    )sql",
};
// Step v is read as kEtapes[v], so the number of steps and kVersion must move together: with three
// steps and kVersion 3, the last one read is kEtapes[2], which leads from 2 to 3. A new step needs
// kVersion raised in the header, and its tables named in the rights scripts below: these first
// revoke everything on the schema's tables, then grant table by table, so a table they leave out
// stays closed to both group roles.
static_assert(std::size(kEtapes) == kVersion);

// What the games' role may do, given again after every installation: add turns and update
// saved games of its own class's pupils, read their lists and words; never delete, never
// read another class's rows, never read the keys typed, never change the schema. Each
// class's login role is a member of vistalou_jeux; the policies find its class by that.
const char *const kDroits = R"sql(
    GRANT USAGE ON SCHEMA vistalou TO vistalou_jeux, vistalou_maitres;
    REVOKE ALL ON ALL TABLES IN SCHEMA vistalou FROM vistalou_jeux;
    REVOKE ALL ON ALL SEQUENCES IN SCHEMA vistalou FROM vistalou_jeux;
    GRANT SELECT ON vistalou.version TO vistalou_jeux, vistalou_maitres;
    GRANT SELECT (id, code, nom, role_jeux) ON vistalou.classes TO vistalou_jeux;
    GRANT SELECT (id, classe, prenom, image, ordre, partie, partie_quand, partie_poste)
        ON vistalou.eleves TO vistalou_jeux;
    GRANT UPDATE (partie, partie_quand, partie_poste) ON vistalou.eleves TO vistalou_jeux;
    GRANT SELECT, INSERT, UPDATE ON vistalou.options TO vistalou_jeux;
    GRANT SELECT ON vistalou.listes, vistalou.mots_ajoutes TO vistalou_jeux;
    GRANT INSERT ON vistalou.mots TO vistalou_jeux;
    GRANT SELECT (id, change) ON vistalou.mots TO vistalou_jeux;
    GRANT UPDATE (change, dernier, fin, aides, erreurs, fausses, complet, issue, serie)
        ON vistalou.mots TO vistalou_jeux;
    GRANT INSERT ON vistalou.touches TO vistalou_jeux;
    GRANT SELECT, INSERT, UPDATE ON vistalou.presences TO vistalou_jeux;
    GRANT INSERT ON vistalou.parties_ecartees TO vistalou_jeux;
    GRANT USAGE ON SEQUENCE vistalou.parties_ecartees_id_seq TO vistalou_jeux;

    CREATE OR REPLACE FUNCTION vistalou.classes_du_role() RETURNS SETOF integer
        LANGUAGE sql STABLE SET search_path = pg_catalog
        AS $$ SELECT id FROM vistalou.classes WHERE pg_has_role(current_user, role_jeux, 'MEMBER') $$;
    REVOKE ALL ON FUNCTION vistalou.classes_du_role() FROM PUBLIC;
    GRANT EXECUTE ON FUNCTION vistalou.classes_du_role() TO vistalou_jeux;

    ALTER TABLE vistalou.eleves ENABLE ROW LEVEL SECURITY;
    ALTER TABLE vistalou.options ENABLE ROW LEVEL SECURITY;
    ALTER TABLE vistalou.listes ENABLE ROW LEVEL SECURITY;
    ALTER TABLE vistalou.mots_ajoutes ENABLE ROW LEVEL SECURITY;
    ALTER TABLE vistalou.mots ENABLE ROW LEVEL SECURITY;
    ALTER TABLE vistalou.touches ENABLE ROW LEVEL SECURITY;
    ALTER TABLE vistalou.presences ENABLE ROW LEVEL SECURITY;
    ALTER TABLE vistalou.parties_ecartees ENABLE ROW LEVEL SECURITY;

    DROP POLICY IF EXISTS jeux ON vistalou.eleves;
    CREATE POLICY jeux ON vistalou.eleves TO vistalou_jeux
        USING (classe IN (SELECT vistalou.classes_du_role()));
    DROP POLICY IF EXISTS jeux ON vistalou.mots_ajoutes;
    CREATE POLICY jeux ON vistalou.mots_ajoutes TO vistalou_jeux
        USING (classe IN (SELECT vistalou.classes_du_role()));
    DROP POLICY IF EXISTS jeux ON vistalou.options;
    CREATE POLICY jeux ON vistalou.options TO vistalou_jeux
        USING (EXISTS (SELECT 1 FROM vistalou.eleves e WHERE e.id = eleve));
    DROP POLICY IF EXISTS jeux ON vistalou.listes;
    CREATE POLICY jeux ON vistalou.listes TO vistalou_jeux
        USING (EXISTS (SELECT 1 FROM vistalou.eleves e WHERE e.id = eleve));
    DROP POLICY IF EXISTS jeux ON vistalou.mots;
    CREATE POLICY jeux ON vistalou.mots TO vistalou_jeux
        USING (EXISTS (SELECT 1 FROM vistalou.eleves e WHERE e.id = eleve));
    DROP POLICY IF EXISTS jeux ON vistalou.touches;
    CREATE POLICY jeux ON vistalou.touches TO vistalou_jeux
        USING (EXISTS (SELECT 1 FROM vistalou.mots m WHERE m.id = mot));
    DROP POLICY IF EXISTS jeux ON vistalou.presences;
    CREATE POLICY jeux ON vistalou.presences TO vistalou_jeux
        USING (EXISTS (SELECT 1 FROM vistalou.eleves e WHERE e.id = eleve));
    DROP POLICY IF EXISTS jeux ON vistalou.parties_ecartees;
    CREATE POLICY jeux ON vistalou.parties_ecartees TO vistalou_jeux
        USING (EXISTS (SELECT 1 FROM vistalou.eleves e WHERE e.id = eleve));
)sql";

// What a teacher's role may do, given after the games' rights: read and change the pupils,
// lists, options and own words of the classes vistalou.maitres gives it, read their turns and
// erase them, and nothing of any other class. Cascades from a pupil's row are the server's own
// and need no right on the rows they take.
const char *const kDroitsMaitres = R"sql(
    REVOKE ALL ON ALL TABLES IN SCHEMA vistalou FROM vistalou_maitres;
    REVOKE ALL ON ALL SEQUENCES IN SCHEMA vistalou FROM vistalou_maitres;
    GRANT SELECT ON vistalou.version TO vistalou_maitres;
    GRANT SELECT ON vistalou.maitres TO vistalou_maitres;
    GRANT SELECT (id, code, nom) ON vistalou.classes TO vistalou_maitres;
    GRANT SELECT, INSERT, DELETE ON vistalou.eleves TO vistalou_maitres;
    GRANT UPDATE (classe, prenom, image, ordre) ON vistalou.eleves TO vistalou_maitres;
    GRANT USAGE ON SEQUENCE vistalou.eleves_id_seq TO vistalou_maitres;
    GRANT SELECT, INSERT, UPDATE, DELETE
        ON vistalou.options, vistalou.listes, vistalou.mots_ajoutes TO vistalou_maitres;
    GRANT SELECT, DELETE ON vistalou.mots, vistalou.touches, vistalou.confusions,
        vistalou.presences, vistalou.parties_ecartees TO vistalou_maitres;
    GRANT SELECT, INSERT, DELETE ON vistalou.archives_mots, vistalou.archives_touches
        TO vistalou_maitres;

    CREATE OR REPLACE FUNCTION vistalou.classes_du_maitre() RETURNS SETOF integer
        LANGUAGE sql STABLE SET search_path = pg_catalog
        AS $$ SELECT classe FROM vistalou.maitres WHERE role = current_user $$;
    REVOKE ALL ON FUNCTION vistalou.classes_du_maitre() FROM PUBLIC;
    GRANT EXECUTE ON FUNCTION vistalou.classes_du_maitre() TO vistalou_maitres;

    ALTER TABLE vistalou.maitres ENABLE ROW LEVEL SECURITY;
    ALTER TABLE vistalou.classes ENABLE ROW LEVEL SECURITY;
    ALTER TABLE vistalou.archives_mots ENABLE ROW LEVEL SECURITY;
    ALTER TABLE vistalou.archives_touches ENABLE ROW LEVEL SECURITY;
    ALTER TABLE vistalou.confusions ENABLE ROW LEVEL SECURITY;
    -- The games read the classes as before.
    DROP POLICY IF EXISTS jeux ON vistalou.classes;
    CREATE POLICY jeux ON vistalou.classes TO vistalou_jeux USING (true);

    DROP POLICY IF EXISTS maitres ON vistalou.maitres;
    CREATE POLICY maitres ON vistalou.maitres TO vistalou_maitres USING (role = current_user);
    DROP POLICY IF EXISTS maitres ON vistalou.classes;
    CREATE POLICY maitres ON vistalou.classes TO vistalou_maitres
        USING (id IN (SELECT vistalou.classes_du_maitre()));
    DROP POLICY IF EXISTS maitres ON vistalou.eleves;
    CREATE POLICY maitres ON vistalou.eleves TO vistalou_maitres
        USING (classe IN (SELECT vistalou.classes_du_maitre()));
    DROP POLICY IF EXISTS maitres ON vistalou.mots_ajoutes;
    CREATE POLICY maitres ON vistalou.mots_ajoutes TO vistalou_maitres
        USING (classe IN (SELECT vistalou.classes_du_maitre()));
    DROP POLICY IF EXISTS maitres ON vistalou.options;
    CREATE POLICY maitres ON vistalou.options TO vistalou_maitres
        USING (EXISTS (SELECT 1 FROM vistalou.eleves e WHERE e.id = eleve));
    DROP POLICY IF EXISTS maitres ON vistalou.listes;
    CREATE POLICY maitres ON vistalou.listes TO vistalou_maitres
        USING (EXISTS (SELECT 1 FROM vistalou.eleves e WHERE e.id = eleve));
    DROP POLICY IF EXISTS maitres ON vistalou.mots;
    CREATE POLICY maitres ON vistalou.mots TO vistalou_maitres
        USING (EXISTS (SELECT 1 FROM vistalou.eleves e WHERE e.id = eleve));
    DROP POLICY IF EXISTS maitres ON vistalou.touches;
    CREATE POLICY maitres ON vistalou.touches TO vistalou_maitres
        USING (EXISTS (SELECT 1 FROM vistalou.mots m WHERE m.id = mot));
    DROP POLICY IF EXISTS maitres ON vistalou.confusions;
    CREATE POLICY maitres ON vistalou.confusions TO vistalou_maitres
        USING (EXISTS (SELECT 1 FROM vistalou.eleves e WHERE e.id = eleve));
    DROP POLICY IF EXISTS maitres ON vistalou.presences;
    CREATE POLICY maitres ON vistalou.presences TO vistalou_maitres
        USING (EXISTS (SELECT 1 FROM vistalou.eleves e WHERE e.id = eleve));
    DROP POLICY IF EXISTS maitres ON vistalou.parties_ecartees;
    CREATE POLICY maitres ON vistalou.parties_ecartees TO vistalou_maitres
        USING (EXISTS (SELECT 1 FROM vistalou.eleves e WHERE e.id = eleve));
    DROP POLICY IF EXISTS maitres ON vistalou.archives_mots;
    CREATE POLICY maitres ON vistalou.archives_mots TO vistalou_maitres
        USING (EXISTS (SELECT 1 FROM vistalou.eleves e WHERE e.id = eleve));
    DROP POLICY IF EXISTS maitres ON vistalou.archives_touches;
    CREATE POLICY maitres ON vistalou.archives_touches TO vistalou_maitres
        USING (EXISTS (SELECT 1 FROM vistalou.archives_mots m WHERE m.id = mot));
)sql";

// Runs one script of the installation, be it roles, a step or rights, and keeps the server's words
// if it is refused. message is written on failure alone, so a success leaves what the caller had
// there. It opens no transaction and undoes nothing itself: installe has begun one before calling
// it, and decides what follows from the result.
bool etape(pg::Connexion &c, const char *sql, QString &message)
{
    if (c.commande(sql))
        return true;
    // Read at once, while the refused script is still the connection's last command: installe
    // sends a ROLLBACK on this same connection soon after.
    message = c.erreur();
    return false;
}

} // namespace

// Works in two questions, whether the version table exists and then what it says, because its
// absence is an ordinary case. The callers must keep the two low answers apart: 0 means an empty
// place, where installe starts at the first step, while -1 means the answer is not known and
// nothing may be built on it.
int version(pg::Connexion &c)
{
    // to_regclass gives NULL for a table that does not exist, where a plain SELECT on it would be
    // an error. Inside installe's transaction such an error would make PostgreSQL refuse every
    // later command until the ROLLBACK, and a first installation could not go on.
    const pg::Resultat r = c.execute("SELECT to_regclass('vistalou.version') IS NOT NULL");
    if (!r.ok() || r.lignes() != 1)
        return -1;
    // No version table: the first step, which creates it along with the schema, has not been run
    // here.
    if (!r.booleen(0, 0))
        return 0;
    // The table can hold one row at most, since its primary key seul must be true. An empty table
    // gives -1 like a failed query, not 0: the schema is there, and the first step would stumble
    // on its CREATE SCHEMA.
    const pg::Resultat v = c.execute("SELECT version FROM vistalou.version");
    return v.ok() && v.lignes() == 1 ? int(v.entier(0, 0, -1)) : -1;
}

// Carries the whole installation through one transaction, which it begins and ends itself; the
// caller must not have one open, as PostgreSQL does not nest them and the COMMIT here would end
// the caller's. A server already up to date still gets the roles and rights again. Those scripts
// can be repeated (IF NOT EXISTS, CREATE OR REPLACE, a DROP POLICY before each CREATE POLICY), but
// the steps cannot, so each is run only when the version read says it is due. The teachers' rights
// lean on kDroits, which gives both groups USAGE on the schema and turns on row security for the
// tables they share.
Resultat installe(pg::Connexion &c, QString &message, int cible)
{
    // A text left from an earlier attempt would otherwise stand beside a Pret.
    message.clear();
    // cible bounds the index into kEtapes further down, so it is checked before anything is sent.
    // Only 1 to kVersion pass: 0 is refused here, whereas schema::metAJour takes it to mean the
    // latest version.
    if (cible < 1 || cible > kVersion) {
        message = QStringLiteral("version demandée inconnue");
        return Resultat::Echec;
    }
    // The advisory lock belongs to the transaction: COMMIT or ROLLBACK frees it, and there is no
    // unlock to call. It holds only between programs that ask for the same number, so a changed
    // key would no longer keep out an installer that uses this one.
    if (!c.commande("BEGIN ISOLATION LEVEL SERIALIZABLE")
        || !c.commande("SELECT pg_advisory_xact_lock(1450472524)")) {
        message = c.erreur();
        return Resultat::Echec;
    }
    // Under the lock: two administrators at once do it once.
    const int depuis = version(c);
    // From here each stage runs only while resultat is still Pret. The first failure thus skips
    // the rest, keeps its own message, and comes down to the ROLLBACK at the end.
    Resultat resultat = Resultat::Pret;
    // An unreadable version stops everything: taken for an empty server, it would send the first
    // step onto tables that may be there.
    if (depuis < 0) {
        message = c.erreur();
        resultat = Resultat::Echec;
    } else if (depuis > kVersion) {
        // Measured against kVersion and not cible. A server at 4 is a later game's for this one,
        // which knows 3, and is left alone; a server at 3 with a cible of 2 is no error, it simply
        // has no step to run and stays at 3.
        message = QStringLiteral("le serveur a la version %1 du schéma, ce jeu connaît la %2")
                      .arg(depuis)
                      .arg(kVersion);
        resultat = Resultat::VersionFuture;
    }
    // The roles come before the rights because a GRANT or CREATE POLICY naming a role that does
    // not exist fails. They are run even when no step is due, and creating a role is undone by
    // ROLLBACK like the rest.
    if (resultat == Resultat::Pret && !etape(c, kRoles, message))
        resultat = Resultat::Echec;
    // Step v leads from v to v + 1, so the loop starts at the version found: from 1 to a cible of
    // 3 it runs kEtapes[1] then kEtapes[2], and from 3 to 3 nothing. Testing resultat before the
    // body also keeps a depuis of -1 from ever being used as an index.
    for (int v = depuis; resultat == Resultat::Pret && v < cible; ++v)
        if (!etape(c, kEtapes[v], message))
            resultat = Resultat::Echec;
    // The number is written once, after the last step, not after each: a new server's row is
    // created at 0 and goes straight to 3, and the transaction hides the time between. The test on
    // depuis keeps a lower cible from marking an advanced server as older than its tables are. No
    // WHERE is needed, the table having a single row.
    if (resultat == Resultat::Pret && depuis < cible
        && !c.commande("UPDATE vistalou.version SET version = $1", {int64_t(cible)})) {
        message = c.erreur();
        resultat = Resultat::Echec;
    }
    // The rights name every table of the last version, and are given again each time.
    if (resultat == Resultat::Pret && cible == kVersion
        && (!etape(c, kDroits, message) || !etape(c, kDroitsMaitres, message)))
        resultat = Resultat::Echec;
    // Nothing done so far is visible to other connections before this succeeds. The server may
    // still refuse a serializable transaction at this very point, so Pret is not certain until the
    // COMMIT has been accepted.
    if (resultat == Resultat::Pret && !c.commande("COMMIT")) {
        message = c.erreur();
        resultat = Resultat::Echec;
    }
    // Also taken for VersionFuture, where nothing was changed but the transaction and its lock
    // must still end. After a refused COMMIT there is no transaction left, and PostgreSQL merely
    // warns. The outcome is not looked at: resultat and message already tell what went wrong.
    if (resultat != Resultat::Pret)
        c.commande("ROLLBACK");
    return resultat;
}

// Only composes the name, "cp_a" giving "vistalou_jeux_cp_a"; it neither creates the role nor
// checks the code, which codeValide is there for. The prefix has 14 characters, so a code of 40
// makes a name of 54, within the 63 bytes PostgreSQL keeps of an identifier. A longer prefix or
// code could have the name cut short, and two classes could then end up with the same role.
QString roleJeux(const QString &codeClasse)
{
    return QStringLiteral("vistalou_jeux_") + codeClasse;
}

// Uses the same pattern as the CHECK on vistalou.classes.code, and the two must be changed
// together, or a code accepted here would be refused by the server. "cm2_b" passes; "CM2", "cp-a"
// and an empty code do not.
bool codeValide(const QString &code)
{
    // Compiled at the first call and kept for the following ones.
    static const QRegularExpression forme(QStringLiteral("^[a-z0-9_]{1,40}$"));
    return forme.match(code).hasMatch();
}

} // namespace schemaEcole
