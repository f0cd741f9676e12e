#include "journal/Schema.h"

#include <QStringList>

#include <sqlite3.h>

#include <array>
#include <iterator>
#include <optional>

namespace schema {
namespace {

// Step n brings a file from version n to n + 1. A step, once released, never changes: a
// change of the tables is a new step.
const char *const kEtapes[] = {
    // 0 -> 1: the children, their saved games, every word and every key.
    R"sql(
    CREATE TABLE enfants (
        id INTEGER PRIMARY KEY,
        prenom TEXT NOT NULL,
        image INTEGER NOT NULL,
        ordre INTEGER NOT NULL,
        -- the 40 bytes of the saved game; NULL for the child whose game is the file itself
        partie BLOB,
        fichier INTEGER NOT NULL DEFAULT 0,
        cree INTEGER NOT NULL
    );
    CREATE TABLE mots (
        id INTEGER PRIMARY KEY,
        enfant INTEGER NOT NULL REFERENCES enfants(id) ON DELETE CASCADE,
        debut INTEGER NOT NULL,
        fin INTEGER,
        num_mot INTEGER NOT NULL,
        exercice INTEGER NOT NULL,
        lettrage INTEGER NOT NULL,
        taille_mini INTEGER NOT NULL,
        taille_maxi INTEGER NOT NULL,
        accents INTEGER NOT NULL,
        traits INTEGER NOT NULL,
        repris INTEGER NOT NULL DEFAULT 0,
        aides INTEGER NOT NULL DEFAULT 0,
        erreurs INTEGER NOT NULL DEFAULT 0,
        fausses INTEGER NOT NULL DEFAULT 0,
        complet INTEGER,
        issue INTEGER,
        serie INTEGER
    );
    CREATE TABLE touches (
        mot INTEGER NOT NULL REFERENCES mots(id) ON DELETE CASCADE,
        ordre INTEGER NOT NULL,
        temps INTEGER NOT NULL,
        tapee INTEGER NOT NULL,
        attendue INTEGER NOT NULL,
        juste INTEGER NOT NULL,
        PRIMARY KEY (mot, ordre)
    ) WITHOUT ROWID;
    )sql",
    // 1 -> 2: the local day and the last activity of each word, the names of the words, and
    // the copies and indexes the notebook's questions read, so that each answers from one
    // index on five years of play.
    R"sql(
    ALTER TABLE mots ADD COLUMN jour INTEGER NOT NULL DEFAULT 0;
    ALTER TABLE mots ADD COLUMN dernier INTEGER;
    UPDATE mots SET
        jour = CAST(strftime('%Y%m%d', debut / 1000, 'unixepoch', 'localtime') AS INTEGER),
        dernier = coalesce(fin, (SELECT max(temps) FROM touches WHERE mot = mots.id), debut);
    ALTER TABLE touches ADD COLUMN enfant INTEGER NOT NULL DEFAULT 0;
    ALTER TABLE touches ADD COLUMN jour INTEGER NOT NULL DEFAULT 0;
    ALTER TABLE touches ADD COLUMN num_mot INTEGER NOT NULL DEFAULT 0;
    UPDATE touches SET (enfant, jour, num_mot) =
        (SELECT enfant, jour, num_mot FROM mots WHERE mots.id = touches.mot);
    CREATE TABLE noms (
        num INTEGER PRIMARY KEY,
        nom TEXT NOT NULL,
        image TEXT NOT NULL
    );
    CREATE UNIQUE INDEX enfants_fichier ON enfants(fichier) WHERE fichier = 1;
    CREATE INDEX mots_jour
        ON mots(enfant, jour, debut, dernier, issue, complet, exercice, lettrage, serie);
    CREATE INDEX mots_mot
        ON mots(enfant, num_mot, debut, exercice, issue, fausses, aides, jour);
    -- Wrong keys counted by child, day and pair of letters, as they are typed: the letters
    -- most confused over years read a few rows a day, not every key.
    CREATE TABLE confusions (
        enfant INTEGER NOT NULL REFERENCES enfants(id) ON DELETE CASCADE,
        jour INTEGER NOT NULL,
        attendue INTEGER NOT NULL,
        tapee INTEGER NOT NULL,
        fois INTEGER NOT NULL,
        PRIMARY KEY (enfant, jour, attendue, tapee)
    ) WITHOUT ROWID;
    INSERT INTO confusions
        SELECT enfant, jour, attendue, tapee, count(*) FROM touches WHERE juste = 0
        GROUP BY enfant, jour, attendue, tapee;
    CREATE INDEX touches_mot_fausses
        ON touches(enfant, num_mot, jour, attendue, tapee) WHERE juste = 0;
    )sql",
    // 2 -> 3: the words adults add, with their pictures, and the words drawn for each child.
    R"sql(
    CREATE TABLE mots_ajoutes (
        num INTEGER PRIMARY KEY CHECK (num BETWEEN 608 AND 999),
        mot TEXT NOT NULL,
        image BLOB NOT NULL,
        prononciation TEXT NOT NULL DEFAULT ''
    );
    -- The last index given to an added word (607 before the first). Turns name words by
    -- index, so an index is never given again, even once its word is removed.
    CREATE TABLE indices_mots (
        seul INTEGER PRIMARY KEY CHECK (seul = 1),
        dernier INTEGER NOT NULL
    );
    INSERT INTO indices_mots VALUES (1, 607);
    -- A child's choice of words; a child without a row draws from the whole catalogue.
    -- themes: a JSON array of theme codes; mots: a JSON array of word indices.
    CREATE TABLE listes (
        enfant INTEGER PRIMARY KEY REFERENCES enfants(id) ON DELETE CASCADE,
        tous INTEGER NOT NULL,
        themes TEXT NOT NULL,
        propres INTEGER NOT NULL,
        mots TEXT NOT NULL
    );
    )sql",
    // Version 4: each child's options beyond the saved game's 40 bytes, the voice's two
    // switches and the letters on the screen (0 none, 1 every letter, 2 a few); a child
    // without a row has the account's.
    R"sql(
    CREATE TABLE options (
        enfant INTEGER PRIMARY KEY REFERENCES enfants(id) ON DELETE CASCADE,
        dire_mots INTEGER NOT NULL CHECK (dire_mots IN (0, 1)),
        dire_lettres INTEGER NOT NULL CHECK (dire_lettres IN (0, 1)),
        lettres_ecran INTEGER NOT NULL CHECK (lettres_ecran BETWEEN 0 AND 2)
    );
    )sql",
};
// One step per version: three steps take a file from 0 to 3. Adding a step without raising
// kVersion, or the reverse, stops the build here.
static_assert(std::size(kEtapes) == kVersion);

// A school computer's cache, after the folder's steps: what is still to go to the school's
// server. Triggers fill it as the game writes, in the game's own transactions, so that nothing
// written can miss being sent; while the server's rows are copied in (copie = 1), the saved
// games and options copied are not sent back.
const char *const kEtapeEcole = R"sql(
    CREATE TABLE poste (
        seul INTEGER PRIMARY KEY CHECK (seul = 1),
        copie INTEGER NOT NULL DEFAULT 0
    );
    INSERT INTO poste VALUES (1, 0);
    -- Each word played here, with the id the server knows it by; change counts its writes,
    -- envoye the count the server has, touches how many of its keys the server has.
    CREATE TABLE envoi_mots (
        mot INTEGER PRIMARY KEY REFERENCES mots(id) ON DELETE CASCADE,
        uuid TEXT NOT NULL UNIQUE,
        change INTEGER NOT NULL,
        envoye INTEGER NOT NULL DEFAULT 0,
        touches INTEGER NOT NULL DEFAULT 0
    );
    CREATE INDEX envoi_mots_attente ON envoi_mots(mot) WHERE change > envoye;
    -- A saved game written here and not yet on the server, with when it was written.
    CREATE TABLE envoi_parties (
        enfant INTEGER PRIMARY KEY REFERENCES enfants(id) ON DELETE CASCADE,
        quand INTEGER NOT NULL,
        change INTEGER NOT NULL DEFAULT 1
    );
    CREATE TABLE envoi_options (
        enfant INTEGER PRIMARY KEY REFERENCES enfants(id) ON DELETE CASCADE,
        change INTEGER NOT NULL DEFAULT 1
    );
    -- The server's saved game of each pupil as last copied: the one a game written here follows.
    CREATE TABLE parties_serveur (
        enfant INTEGER PRIMARY KEY REFERENCES enfants(id) ON DELETE CASCADE,
        quand INTEGER,
        poste TEXT
    );
    CREATE TRIGGER envoi_mot_pose AFTER INSERT ON mots BEGIN
        INSERT INTO envoi_mots (mot, uuid, change) VALUES (NEW.id, lower(hex(randomblob(16))), 1);
    END;
    CREATE TRIGGER envoi_mot_change AFTER UPDATE ON mots BEGIN
        UPDATE envoi_mots SET change = change + 1 WHERE mot = NEW.id;
    END;
    CREATE TRIGGER envoi_touche AFTER INSERT ON touches BEGIN
        UPDATE envoi_mots SET change = change + 1 WHERE mot = NEW.mot;
    END;
    CREATE TRIGGER envoi_partie AFTER UPDATE OF partie ON enfants
        WHEN (SELECT copie FROM poste) = 0 BEGIN
        INSERT INTO envoi_parties (enfant, quand)
            VALUES (NEW.id, CAST((julianday('now') - 2440587.5) * 86400000 AS INTEGER))
            ON CONFLICT (enfant) DO UPDATE SET quand = excluded.quand, change = change + 1;
    END;
    CREATE TRIGGER envoi_options_ajout AFTER INSERT ON options
        WHEN (SELECT copie FROM poste) = 0 BEGIN
        INSERT INTO envoi_options (enfant) VALUES (NEW.enfant)
            ON CONFLICT (enfant) DO UPDATE SET change = change + 1;
    END;
    CREATE TRIGGER envoi_options_change AFTER UPDATE ON options
        WHEN (SELECT copie FROM poste) = 0 BEGIN
        INSERT INTO envoi_options (enfant) VALUES (NEW.enfant)
            ON CONFLICT (enfant) DO UPDATE SET change = change + 1;
    END;
)sql";

const char *etape(Sorte sorte, int depuis)
{
    return sorte == Sorte::Ecole && depuis == kVersion ? kEtapeEcole : kEtapes[depuis];
}

// True when the file holds no table, index or other object. A count that cannot be read gives -1,
// hence false, so metAJour does not take an unreadable file for a new one it may fill.
bool vide(sqlite::Base &base)
{
    return base.entier("SELECT count(*) FROM sqlite_schema", -1) == 0;
}

// A statement's text without its comments and the blanks between its words, quoted parts
// kept whole: the same tables whatever the indentation they were written with.
QString sansBlancs(const QString &sql)
{
    QString net;
    net.reserve(sql.size());
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql[i];
        const QChar suivant = i + 1 < sql.size() ? sql[i + 1] : QChar();
        if (c == u'\'' || c == u'"' || c == u'`' || c == u'[') {
            const QChar fin = c == u'[' ? QChar(u']') : c;
            const qsizetype j = sql.indexOf(fin, i + 1);
            const qsizetype bout = j < 0 ? sql.size() : j + 1;
            net += QStringView(sql).mid(i, bout - i);
            i = bout - 1;
        } else if (c == u'-' && suivant == u'-') {
            const qsizetype j = sql.indexOf(u'\n', i);
            i = j < 0 ? sql.size() : j;
        } else if (c == u'/' && suivant == u'*') {
            const qsizetype j = sql.indexOf(QLatin1String("*/"), i + 2);
            i = j < 0 ? sql.size() : j + 1;
        } else if (!c.isSpace()) {
            net += c;
        }
    }
    return net;
}

// Every entry of the schema but SQLite's statistics (PRAGMA optimize makes them), in order.
int decrit(sqlite::Base &base, QStringList &entrees)
{
    sqlite::Requete r;
    int code = r.prepare(base, "SELECT type, name, tbl_name, coalesce(sql, '') FROM sqlite_schema"
                               " WHERE name NOT LIKE 'sqlite\\_stat%' ESCAPE '\\'"
                               " ORDER BY type, name");
    if (code != SQLITE_OK)
        return code;
    while ((code = r.avance()) == SQLITE_ROW)
        entrees << r.texte(0) + u'|' + r.texte(1) + u'|' + r.texte(2) + u'|'
                + sansBlancs(r.texte(3));
    return code;
}

// The schema of each version as the steps make it, in a database in memory; none for the
// versions SQLite could not make (out of memory), which then judge no file.
using Schemas = std::array<std::optional<QStringList>, kVersionEcole + 1>;

Schemas faisSchemas(Sorte sorte)
{
    Schemas faits;
    faits[0] = QStringList{};
    sqlite::Base memoire;
    if (memoire.ouvre(QStringLiteral(":memory:"), false) != SQLITE_OK)
        return faits;
    for (int v = 1; v <= versionDe(sorte); ++v) {
        QStringList entrees;
        if (memoire.execute(etape(sorte, v - 1)) != SQLITE_OK
            || decrit(memoire, entrees) != SQLITE_DONE)
            break;
        faits[v] = entrees;
    }
    return faits;
}

const Schemas &schemasDuJeu(Sorte sorte)
{
    static const Schemas famille = faisSchemas(Sorte::Famille);
    if (sorte == Sorte::Famille)
        return famille;
    static const Schemas ecole = faisSchemas(Sorte::Ecole);
    return ecole;
}

// The file's version and application id, as its header says.
bool litEntete(sqlite::Base &base, int &version, int &application)
{
    sqlite::Requete lecture;
    if (lecture.prepare(base, "SELECT (SELECT user_version FROM pragma_user_version),"
                              " (SELECT application_id FROM pragma_application_id)")
            != SQLITE_OK
        || lecture.avance() != SQLITE_ROW)
        return false;
    version = int(lecture.entier(0));
    application = int(lecture.entier(1));
    return true;
}

} // namespace

bool conforme(sqlite::Base &base, int version, int &code, Sorte sorte)
{
    code = SQLITE_OK;
    if (version < 0 || version > versionDe(sorte))
        return false;
    const auto &duJeu = schemasDuJeu(sorte)[version];
    if (!duJeu) {
        code = SQLITE_NOMEM;
        return false;
    }
    QStringList entrees;
    const int fin = decrit(base, entrees);
    if (fin != SQLITE_DONE) {
        code = base.codeEtendu() != SQLITE_OK ? base.codeEtendu() : fin;
        return false;
    }
    return entrees == *duJeu;
}

Resultat metAJour(sqlite::Base &base, int &code, int cible, Sorte sorte)
{
    code = SQLITE_OK;
    const int derniere = versionDe(sorte);
    const int notreApplication = applicationDe(sorte);
    if (cible == 0)
        cible = derniere;
    if (cible < 1 || cible > derniere) {
        code = SQLITE_MISUSE;
        return Resultat::Echec;
    }
    // Read first, without a write lock: an up-to-date journal needs no transaction.
    int version = 0, application = 0;
    if (!litEntete(base, version, application)) {
        code = base.codeEtendu();
        return Resultat::Echec;
    }
    if (version == cible && application == notreApplication)
        return Resultat::Pret;

    if (base.execute("BEGIN IMMEDIATE") != SQLITE_OK) {
        code = base.codeEtendu();
        return Resultat::Echec;
    }
    // Another game may have done it between the read and the lock.
    version = int(base.entier("PRAGMA user_version", -1));
    application = int(base.entier("PRAGMA application_id", -1));
    const bool sansTables = vide(base);
    Resultat resultat = Resultat::Pret;
    if (!sansTables && application != notreApplication)
        resultat = Resultat::Etranger;
    else if (version > derniere)
        resultat = Resultat::VersionFuture;
    else if (version < 0 || version > cible) {
        code = version < 0 ? base.codeEtendu() : SQLITE_MISUSE;
        resultat = Resultat::Echec;
    }
    for (int v = version; resultat == Resultat::Pret && v < cible; ++v)
        if (base.execute(etape(sorte, v)) != SQLITE_OK) {
            code = base.codeEtendu();
            resultat = Resultat::Echec;
        }
    if (resultat == Resultat::Pret) {
        const QByteArray pragmas = QByteArray("PRAGMA application_id = ")
            + QByteArray::number(notreApplication) + "; PRAGMA user_version = "
            + QByteArray::number(cible);
        if (base.execute(pragmas.constData()) != SQLITE_OK
            || base.execute("COMMIT") != SQLITE_OK) {
            code = base.codeEtendu();
            resultat = Resultat::Echec;
        }
    }
    if (resultat != Resultat::Pret)
        base.execute("ROLLBACK");
    return resultat;
}

} // namespace schema
