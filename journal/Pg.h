#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <variant>

struct pg_conn;
struct pg_result;
struct pg_cancel;

// A thin hold on one connection to the school's PostgreSQL server, through libpq. As with the
// folder's SQLite file, a failure is a value, never an exception: the network may go at any
// moment and the game plays on.
namespace pg {

// A statement's parameter: none (NULL), a number, a text, or bytes (sent as binary).
using Valeur = std::variant<std::nullptr_t, int64_t, QString, QByteArray>;

// Why the server did not answer as asked, in the few kinds the game tells apart.
enum class Souci {
    Aucun,
    Injoignable,      // no server there, or the network is down
    MotDePasse,       // the server refused the role's password (or none was found)
    ServiceInconnu,   // the service is not in pg_service.conf
    BaseInconnue,     // no such database
    Droits,           // the role may not do it
    DisquePlein,      // the server's disk is full
    Coupure,          // the connection went during the statement
    Conflit,          // a serialisation failure or a deadlock: try again
    Tls,              // the server's certificate was refused, or it would not speak TLS
    Autre,
};

class Resultat {
public:
    Resultat() = default;
    explicit Resultat(pg_result *r);
    bool ok() const;
    int lignes() const;
    int colonnes() const;
    bool nul(int ligne, int colonne) const;
    QString texte(int ligne, int colonne) const;
    int64_t entier(int ligne, int colonne, int64_t parDefaut = 0) const;
    bool booleen(int ligne, int colonne) const;
    // A bytea column, decoded from the text form.
    QByteArray octets(int ligne, int colonne) const;
    // The SQLSTATE of a failure ("" when none), and the server's message.
    QString etat() const;
    QString message() const;
    // Rows touched by an INSERT, UPDATE or DELETE.
    int64_t touchees() const;

private:
    std::shared_ptr<pg_result> m_r;
};

class Connexion {
public:
    Connexion() = default;
    ~Connexion();
    Connexion(const Connexion &) = delete;
    Connexion &operator=(const Connexion &) = delete;

    // Connects, waiting at most what the connection string's connect_timeout says. False
    // and erreur() when it could not.
    bool ouvre(const QString &conninfo);
    void ferme();
    bool ouverte() const;
    pg_conn *poignee() const { return m_c; }

    Resultat execute(const char *sql, std::initializer_list<Valeur> parametres = {});
    Resultat execute(const char *sql, const QList<Valeur> &parametres);
    // execute() that gives no rows: true when it went through.
    bool commande(const char *sql, std::initializer_list<Valeur> parametres = {});

    // The last trouble: libpq's words, the SQLSTATE when there was one, and its kind.
    QString erreur() const { return m_erreur; }
    QString etat() const { return m_etat; }
    Souci souci() const { return m_souci; }

    // Asks the statement under way to stop (from any thread).
    void interromps();

private:
    void note(const Resultat &r);

    pg_conn *m_c = nullptr;
    // Made with the connection, on its thread, for interromps() from another.
    std::mutex m_mutexAnnulation;
    pg_cancel *m_annulation = nullptr;
    QString m_erreur;
    QString m_etat;
    Souci m_souci = Souci::Aucun;
};

// A value quoted for a keyword=value connection string: whatever it holds stays one value.
QString cite(const QString &valeur);
// The kind of a failure, from its SQLSTATE or, for a connection, libpq's words.
Souci souciDe(const QString &etat, const QString &message);
// The kind in French, for the log and the notebook.
QString enFrancais(Souci souci);

} // namespace pg
