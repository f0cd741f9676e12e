#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>

struct sqlite3;
struct sqlite3_blob;
struct sqlite3_stmt;

// A thin hold on one SQLite connection and its statements: each statement is prepared once
// and reused; a failure is a result code, never an exception, so that a broken file never
// stops the game.
namespace sqlite {

class Requete;

class Base {
public:
    Base() = default;
    ~Base();
    Base(const Base &) = delete;
    Base &operator=(const Base &) = delete;

    // SQLITE_OK or the code that refused. lectureSeule opens an existing file for reading;
    // otherwise the file is made when missing. A file that is a symbolic link is refused
    // (SQLITE_CANTOPEN_SYMLINK): what it points to is not ours to write. Every connection is
    // defensive and trusts nothing of the file's schema: a journal made elsewhere cannot run
    // functions of its own choosing from its views and triggers.
    int ouvre(const QString &chemin, bool lectureSeule);
    // Opens an existing file for reading as it lies: no lock taken, the -wal and -shm beside
    // it neither read nor made. Only for a file that no connection writes meanwhile.
    int ouvreTelQuel(const QString &chemin);
    void ferme();
    // Closes without the checkpoint SQLite makes on the last close: the file and the -wal
    // beside it stay byte for byte as they were, for a file that is not ours or is damaged.
    void fermeSansEcrire();
    bool ouverte() const { return m_base != nullptr; }
    sqlite3 *poignee() const { return m_base; }

    // Runs statements that give no rows; the result code.
    int execute(const char *sql);
    // The first column of the first row of a one-value statement, or the default.
    int64_t entier(const char *sql, int64_t parDefaut = 0);
    QString texte(const char *sql);
    // The last error, in SQLite's own words.
    QString message() const;
    // The extended code of the last error.
    int codeEtendu() const;

private:
    sqlite3 *m_base = nullptr;
};

// One prepared statement. Lier, then avance() row by row; remets() before the next use (the
// statement is reset and its values cleared, ready to be bound again).
class Requete {
public:
    Requete() = default;
    ~Requete();
    Requete(const Requete &) = delete;
    Requete &operator=(const Requete &) = delete;

    int prepare(Base &base, const char *sql);
    void finalise();
    bool prete() const { return m_requete != nullptr; }

    Requete &lie(int i, int64_t valeur);
    Requete &lieNul(int i);
    Requete &lie(int i, const QString &valeur);
    Requete &lie(int i, const QByteArray &valeur);

    // SQLITE_ROW with a row to read, SQLITE_DONE at the end, or the error.
    int avance();
    // Steps to the end and resets: the code of the step, SQLITE_DONE on success.
    int executeEtRemets();
    void remets();

    // The columns of the row at hand.
    int colonnes() const;
    int64_t entier(int colonne) const;
    bool nul(int colonne) const;
    QString texte(int colonne) const;
    QByteArray octets(int colonne) const;

private:
    sqlite3_stmt *m_requete = nullptr;
};

// One column of a rowid table, read row by row through a blob handle: a value's size comes
// from its row's header before any of its bytes are read, so that a value far beyond what the
// game writes (a file made elsewhere) is turned down without being loaded. A statement that
// names the column loads the whole value at each step, and length() of a text does too.
class Colonne {
public:
    Colonne(Base &base, const char *table, const char *colonne);
    ~Colonne();
    Colonne(const Colonne &) = delete;
    Colonne &operator=(const Colonne &) = delete;

    // The value's bytes in row ligne as they are stored; none when the row holds no text or
    // blob there, or more than max bytes.
    std::optional<QByteArray> octets(int64_t ligne, int64_t max);
    // The text of row ligne, of at most maxCaracteres characters (code points); none otherwise.
    std::optional<QString> texte(int64_t ligne, int maxCaracteres);

private:
    Base &m_base;
    QByteArray m_table;
    QByteArray m_colonne;
    QByteArray m_encodage;
    sqlite3_blob *m_blob = nullptr;
};

// The statement's step went well.
bool reussi(int code);
// What a result code means, in French for the log (SQLite's own texts are English).
QString enFrancais(int code);

} // namespace sqlite
