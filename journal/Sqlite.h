#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

struct sqlite3;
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

// The statement's step went well.
bool reussi(int code);

} // namespace sqlite
