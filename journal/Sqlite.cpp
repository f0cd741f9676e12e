/*
 * Wraps SQLite's C interface, reached through sqlite::api(), in three classes that free their
 * handles when destroyed. Base owns the connection; Requete is a statement compiled on it, to be
 * bound, advanced and read, then reset for another turn; Colonne reads single values of one column
 * straight from their row, with a limit on size. A column of a Requete means something only after
 * avance has returned SQLITE_ROW. Failures travel as SQLite's own codes, which reussi and
 * enFrancais interpret.
 */
#include "journal/Sqlite.h"

#include "journal/ApiSqlite.h"

#include <QDir>
#include <QFileInfo>
#include <QStringDecoder>
#include <QUrl>

namespace sqlite {
namespace {

// The path with its folder's symbolic links resolved: only the file itself is checked for a
// link then (SQLite refuses a link anywhere in the path it is given).
QByteArray cheminReel(const QString &chemin)
{
    // Not a path: made absolute, it would name a file in the current folder.
    if (chemin == QLatin1String(":memory:"))
        return chemin.toUtf8();
    const QFileInfo info(chemin);
    // Empty when the folder does not exist; the absolute path then goes to SQLite as it is, and
    // the opening reports the failure.
    const QString dossier = info.absoluteDir().canonicalPath();
    return (dossier.isEmpty() ? info.absoluteFilePath()
                              : dossier + QLatin1Char('/') + info.fileName())
        .toUtf8();
}

// Shared end of both openings. SQLite usually hands back a handle even when opening fails, and it
// has to be closed; with base then null, message() is empty, so the returned code is all that
// remains of the reason.
int apresOuverture(sqlite3 *&base, int code)
{
    if (code == SQLITE_OK) {
        // Set before any SQL runs on the file: the first bars statements that could damage the
        // database's own structures, the second keeps its views and triggers from calling
        // functions not marked harmless.
        sqlite::api().db_config(base, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
        sqlite::api().db_config(base, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
        return code;
    }
    sqlite::api().close_v2(base);
    base = nullptr;
    return code;
}

} // namespace

Base::~Base()
{
    ferme();
}

int Base::ouvre(const QString &chemin, bool lectureSeule)
{
    ferme();
    if (!disponible())
        return SQLITE_CANTOPEN;
    // No mutex of SQLite's own: each connection stays on the thread that made it.
    const int drapeaux = (lectureSeule ? SQLITE_OPEN_READONLY
                                       : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)
        | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_EXRESCODE | SQLITE_OPEN_NOFOLLOW;
    // m_base goes in by reference, so apresOuverture sees the handle that open_v2 has just stored,
    // whichever argument is evaluated first.
    return apresOuverture(
        m_base, sqlite::api().open_v2(cheminReel(chemin).constData(), &m_base, drapeaux, nullptr));
}

// Opens a file for reading as though nothing could change it: with immutable, SQLite takes no lock
// and ignores a -wal file beside it. Changes still waiting in that file are therefore not seen,
// and nobody may write to the database meanwhile.
int Base::ouvreTelQuel(const QString &chemin)
{
    ferme();
    if (!disponible())
        return SQLITE_CANTOPEN;
    // A URI, so that the path's own characters ('?', '#', '%') stay part of the path.
    const QByteArray uri =
        QUrl::fromLocalFile(QString::fromUtf8(cheminReel(chemin))).toEncoded() + "?immutable=1";
    return apresOuverture(m_base,
                          sqlite::api().open_v2(uri.constData(), &m_base,
                                          SQLITE_OPEN_READONLY | SQLITE_OPEN_URI
                                              | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_EXRESCODE
                                              | SQLITE_OPEN_NOFOLLOW,
                                          nullptr));
}

// With close_v2, a Requete still alive does not block the closing: SQLite keeps the connection
// until its last statement is finalized.
void Base::ferme()
{
    if (m_base)
        sqlite::api().close_v2(m_base);
    m_base = nullptr;
}

// Leaves a write-ahead log as it is instead of copying it into the database on closing. The
// setting belongs to the connection, so it must come before ferme.
void Base::fermeSansEcrire()
{
    if (m_base)
        sqlite::api().db_config(m_base, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    ferme();
}

int Base::execute(const char *sql)
{
    if (!m_base)
        return SQLITE_MISUSE;
    return sqlite::api().exec(m_base, sql, nullptr, nullptr, nullptr);
}

// parDefaut stands for both a failed query and one without rows; a NULL in the first row gives 0
// instead.
int64_t Base::entier(const char *sql, int64_t parDefaut)
{
    Requete r;
    if (r.prepare(*this, sql) != SQLITE_OK || r.avance() != SQLITE_ROW)
        return parDefaut;
    return r.entier(0);
}

QString Base::texte(const char *sql)
{
    Requete r;
    if (r.prepare(*this, sql) != SQLITE_OK || r.avance() != SQLITE_ROW)
        return {};
    return r.texte(0);
}

QString Base::message() const
{
    return m_base ? QString::fromUtf8(sqlite::api().errmsg(m_base)) : QString();
}

int Base::codeEtendu() const
{
    return m_base ? sqlite::api().extended_errcode(m_base) : SQLITE_CANTOPEN;
}

Requete::~Requete()
{
    finalise();
}

// Compiles only the first statement in sql; what follows it is ignored. A Requete can be prepared
// again, its former statement being freed first.
int Requete::prepare(Base &base, const char *sql)
{
    finalise();
    if (!base.poignee())
        return SQLITE_MISUSE;
    return sqlite::api().prepare_v3(base.poignee(), sql, -1, SQLITE_PREPARE_PERSISTENT, &m_requete,
                              nullptr);
}

void Requete::finalise()
{
    sqlite::api().finalize(m_requete);
    m_requete = nullptr;
}

// Parameters count from 1, while the columns read back count from 0.
Requete &Requete::lie(int i, int64_t valeur)
{
    sqlite::api().bind_int64(m_requete, i, valeur);
    return *this;
}

Requete &Requete::lieNul(int i)
{
    sqlite::api().bind_null(m_requete, i);
    return *this;
}

Requete &Requete::lie(int i, const QString &valeur)
{
    const QByteArray utf8 = valeur.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, since utf8 is gone when this returns.
    sqlite::api().bind_text(m_requete, i, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    return *this;
}

Requete &Requete::lie(int i, const QByteArray &valeur)
{
    sqlite::api().bind_blob(m_requete, i, valeur.constData(), int(valeur.size()), SQLITE_TRANSIENT);
    return *this;
}

int Requete::avance()
{
    return m_requete ? sqlite::api().step(m_requete) : SQLITE_MISUSE;
}

// Rows are passed over, so the result is SQLITE_DONE or an error. It is kept before remets, which
// returns nothing.
int Requete::executeEtRemets()
{
    int code = avance();
    while (code == SQLITE_ROW)
        code = avance();
    remets();
    return code;
}

// Resetting alone would keep the bound values; clearing them turns any parameter not bound again
// into NULL.
void Requete::remets()
{
    sqlite::api().reset(m_requete);
    sqlite::api().clear_bindings(m_requete);
}

int Requete::colonnes() const
{
    return sqlite::api().data_count(m_requete);
}

int64_t Requete::entier(int colonne) const
{
    return sqlite::api().column_int64(m_requete, colonne);
}

bool Requete::nul(int colonne) const
{
    return sqlite::api().column_type(m_requete, colonne) == SQLITE_NULL;
}

QString Requete::texte(int colonne) const
{
    // column_text comes before column_bytes, because it may convert the value and so change its
    // length.
    const auto *t = reinterpret_cast<const char *>(sqlite::api().column_text(m_requete, colonne));
    return t ? QString::fromUtf8(t, sqlite::api().column_bytes(m_requete, colonne)) : QString();
}

QByteArray Requete::octets(int colonne) const
{
    // SQLite gives a null pointer for an empty blob as for NULL; nul() tells them apart.
    const auto *b = static_cast<const char *>(sqlite::api().column_blob(m_requete, colonne));
    return b ? QByteArray(b, sqlite::api().column_bytes(m_requete, colonne)) : QByteArray();
}

Colonne::Colonne(Base &base, const char *table, const char *colonne)
    : m_base(base), m_table(table), m_colonne(colonne)
{
}

Colonne::~Colonne()
{
    sqlite::api().blob_close(m_blob);
}

// Moves the open handle to another row, cheaper than preparing a query each time. The size is
// checked before any memory is taken, and a value over max leaves the handle usable.
std::optional<QByteArray> Colonne::octets(int64_t ligne, int64_t max)
{
    // A handle that failed is spent: the next row opens a new one.
    int code = m_blob ? sqlite::api().blob_reopen(m_blob, ligne)
                      : sqlite::api().blob_open(m_base.poignee(), "main", m_table.constData(),
                                          m_colonne.constData(), ligne, 0, &m_blob);
    if (code != SQLITE_OK) {
        sqlite::api().blob_close(m_blob);
        m_blob = nullptr;
        return std::nullopt;
    }
    const int taille = sqlite::api().blob_bytes(m_blob);
    if (taille < 0 || taille > max)
        return std::nullopt;
    QByteArray valeur(taille, Qt::Uninitialized);
    if (taille > 0 && sqlite::api().blob_read(m_blob, valeur.data(), taille, 0) != SQLITE_OK)
        return std::nullopt;
    return valeur;
}

std::optional<QString> Colonne::texte(int64_t ligne, int maxCaracteres)
{
    // Four bytes at most a character, in UTF-8 as in UTF-16.
    const std::optional<QByteArray> brut = octets(ligne, int64_t(maxCaracteres) * 4);
    if (!brut)
        return std::nullopt;
    // The handle gives the bytes in the file's own encoding.
    if (m_encodage.isEmpty())
        m_encodage = m_base.texte("PRAGMA encoding").toLatin1();
    QString texte;
    if (m_encodage == "UTF-16le" || m_encodage == "UTF-16be")
        texte = QStringDecoder(m_encodage == "UTF-16le" ? QStringConverter::Utf16LE
                                                         : QStringConverter::Utf16BE)(*brut);
    else
        texte = QString::fromUtf8(*brut);
    // A character outside the basic plane takes two QChars; skipping the low surrogate counts it
    // once. For a maximum of 30, octets lets through up to 120 bytes, and this count settles the
    // rest.
    qsizetype caracteres = 0;
    for (QChar c : texte)
        caracteres += c.isLowSurrogate() ? 0 : 1;
    if (caracteres > maxCaracteres)
        return std::nullopt;
    return texte;
}

bool reussi(int code)
{
    return code == SQLITE_OK || code == SQLITE_DONE || code == SQLITE_ROW;
}

QString enFrancais(int code)
{
    // The low byte is the primary code: 517, a kind of SQLITE_BUSY, is 2 × 256 + 5 and reads as 5.
    // An unlisted code is shown whole.
    switch (code & 0xff) {
    case SQLITE_OK: return QStringLiteral("pas d'erreur");
    case SQLITE_ERROR: return QStringLiteral("erreur de SQLite");
    case SQLITE_INTERNAL: return QStringLiteral("erreur interne de SQLite");
    case SQLITE_PERM: return QStringLiteral("accès refusé");
    case SQLITE_ABORT: return QStringLiteral("opération abandonnée");
    case SQLITE_BUSY: return QStringLiteral("le fichier est tenu par un autre programme");
    case SQLITE_LOCKED: return QStringLiteral("une table est verrouillée");
    case SQLITE_NOMEM: return QStringLiteral("mémoire épuisée");
    case SQLITE_READONLY: return QStringLiteral("le fichier ne peut qu'être lu");
    case SQLITE_INTERRUPT: return QStringLiteral("opération interrompue");
    case SQLITE_IOERR: return QStringLiteral("erreur de lecture ou d'écriture sur le disque");
    case SQLITE_CORRUPT: return QStringLiteral("le fichier est abîmé");
    case SQLITE_FULL: return QStringLiteral("le disque est plein");
    case SQLITE_CANTOPEN: return QStringLiteral("le fichier ne peut pas être ouvert");
    case SQLITE_PROTOCOL: return QStringLiteral("erreur du protocole de verrouillage");
    case SQLITE_SCHEMA: return QStringLiteral("le schéma a changé");
    case SQLITE_TOOBIG: return QStringLiteral("valeur trop grande");
    case SQLITE_CONSTRAINT: return QStringLiteral("contrainte non respectée");
    case SQLITE_MISMATCH: return QStringLiteral("type de donnée inattendu");
    case SQLITE_MISUSE: return QStringLiteral("mauvais usage de SQLite");
    case SQLITE_NOLFS: return QStringLiteral("grands fichiers non pris en charge");
    case SQLITE_AUTH: return QStringLiteral("autorisation refusée");
    case SQLITE_RANGE: return QStringLiteral("paramètre hors limites");
    case SQLITE_NOTADB: return QStringLiteral("le fichier n'est pas une base de données");
    case SQLITE_ROW: return QStringLiteral("une ligne de plus");
    case SQLITE_DONE: return QStringLiteral("fini");
    }
    return QStringLiteral("erreur de SQLite n° %1").arg(code);
}

} // namespace sqlite
