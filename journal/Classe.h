#pragma once

#include "journal/Enregistrements.h"
#include "journal/Pg.h"

#include <QByteArray>
#include <QDate>
#include <QHash>
#include <QList>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

class QIODevice;

// The teacher's side of the school's server: a teacher's own login role reads and changes the
// rows of the classes they teach (vistalou.maitres), and row-level security keeps every other
// class's rows out of their reach whatever this code asks.
//
// Every call of Classe waits for the server: none is to be made on the window's thread. The
// notebook's windows call them through QtConcurrent or a thread of their own, one call at a
// time on one Classe (one libpq connection, not shared between threads).
namespace classe {

// The classes a teacher may open.
struct ClasseInfo {
    int id = 0;
    QString code;
    QString nom;
    int eleves = 0;

    bool operator==(const ClasseInfo &) const = default;
};

// The spans the class page offers; the school year runs from 1 September to 31 August.
enum class Etendue { Semaine, TrenteJours, AnneeScolaire };
// The span ending on aujourdhui: the week from its Monday, the 30 days up to it, or the school
// year it falls in.
journal::Periode periode(Etendue etendue, const QDate &aujourdhui);
// The school year that begins on 1 September of annee.
journal::Periode anneeScolaire(int annee);

// One pupil's line of the class page, for the period.
struct LigneEleve {
    journal::IdEnfant eleve = 0;
    QString prenom;
    int image = -1;
    int joursJoues = 0;
    int secondes = 0;         // each word counted at most QuestionsJournal::kPlafondMotSecondes
    int motsJoues = 0;
    int motsFinis = 0;        // the last letter shown, as the family's notebook counts them
    int exercicePlusHaut = 0;  // the highest exercise played in the period; 0 when none
};

// A pupil concerned by a word or a pair of letters, and how many times.
struct Concerne {
    journal::IdEnfant eleve = 0;
    int fois = 0;

    bool operator==(const Concerne &) const = default;
};

// A word of the class's most often missed (a wrong key or a hint in that play).
struct MotRate {
    int numMot = 0;
    QString nom;
    int rates = 0;
    int joues = 0;
    QList<Concerne> eleves;  // the most often first
};

// A letter typed in place of another, in the class.
struct LettreConfondue {
    char32_t attendue = 0;
    char32_t tapee = 0;
    int fois = 0;
    QList<Concerne> eleves;  // the most often first
};

// The class at a glance.
struct Apercu {
    journal::Periode periode;
    QList<LigneEleve> eleves;                // every pupil, in the class's order
    QList<journal::IdEnfant> pasJoueSemaine;  // pupils with no word this week (to aujourdhui)
    QList<MotRate> motsRates;                // most often missed first
    QList<LettreConfondue> lettres;          // most often confused first
    QString conseil;                         // in French, from the figures above only
};

// The page's sentence of advice, from its figures only.
QString conseil(const Apercu &apercu);

// A CSV import's line: what it asked and what was made of it.
struct LigneImport {
    int numero = 0;  // the line in the file, from 1
    QString prenom;
    int image = -1;
    QString groupe;  // the class's code the pupil goes to; empty: the chosen class
    bool ajoute = false;
    QString refus;   // in French when not added
    journal::IdEnfant eleve = 0;
};

struct RapportImport {
    bool lu = false;   // false: the file as a whole was refused (erreur says why)
    QString erreur;
    QList<LigneImport> lignes;
    int ajoutes = 0;
};

// What the end of a school year takes out of the live tables (or would: the dry run).
struct FinAnnee {
    int eleves = 0;  // pupils with a word that year
    int64_t mots = 0;
    int64_t touches = 0;
};

enum class SortAnnee { Archiver, Effacer };

// Wrong passwords in a row: after kEssais of them, the next try waits kAttenteMs from the
// last one. The clock is milliseconds of a steady clock; tests give their own.
class Connexions {
public:
    static constexpr int kEssais = 5;
    static constexpr int64_t kAttenteMs = 60 * 1000;
    using Horloge = std::function<int64_t()>;

    explicit Connexions(Horloge horloge = {});
    // The process's own, on the steady clock.
    static Connexions &commune();

    // False (and erreur, in French) while the try must wait.
    bool peutEssayer(QString &erreur);
    void reussi();
    void manque();

private:
    Horloge m_horloge;
    int m_manques = 0;
    int64_t m_dernierManque = 0;
    std::mutex m_verrou;
};

class Classe {
public:
    // Connects with the service of pg_service.conf as role, the password given in memory
    // only (never kept, written or logged). None and erreur in French when it could not;
    // a wrong password counts toward the limiter's wait.
    static std::optional<Classe> connecte(const QString &service, const QString &role,
                                          const QString &motDePasse, QString &erreur,
                                          Connexions &limite = Connexions::commune());

    Classe(Classe &&) noexcept;
    Classe &operator=(Classe &&) noexcept;
    ~Classe();

    // The server's last refusal, in French (empty after a call that went through).
    QString erreur() const;

    // The classes this role teaches, by name.
    QList<ClasseInfo> classes();
    // The class the calls below are about; false when this role does not teach it.
    bool choisisClasse(int id);
    int classeChoisie() const { return m_classe; }

    // The class's pupils, in their order.
    QList<journal::Enfant> eleves();

    Apercu apercu(const journal::Periode &periode, const QDate &aujourdhui = QDate::currentDate());

    // Writes the pupil's words and keys of the period (and their name, picture, options and
    // list) as the only child of a new family journal at cheminSqlite, which must not exist:
    // the family notebook's QuestionsJournal then answers on it. The child's id in the file
    // is the pupil's.
    bool copiePourCarnet(journal::IdEnfant eleve, const journal::Periode &periode,
                         const QString &cheminSqlite);

    // Pupils, in the chosen class. First names as the family's: 1 to 30 characters, trimmed.
    std::optional<journal::Enfant> ajouteEleve(const QString &prenom, int image);
    bool renomme(journal::IdEnfant eleve, const QString &prenom);
    bool changeImage(journal::IdEnfant eleve, int image);
    // To another class this role teaches, with everything the pupil played.
    bool deplace(journal::IdEnfant eleve, int autreClasse);
    // Erases every row of the pupil on the server, archives included.
    bool retire(journal::IdEnfant eleve);

    // Resolves a picture's name (a catalogue word's code or name) to its index, -1 unknown.
    using ImageParNom = std::function<int(const QString &)>;
    static constexpr qsizetype kOctetsCsvMax = 1024 * 1024;
    // Lines of "prénom;image[;groupe]" (comma or semicolon, optional header line, UTF-8):
    // the picture an index or a name. Every line that passes is added, in one transaction;
    // with essai, nothing is added and the report says what would be.
    RapportImport importeCsv(const QByteArray &contenu, const ImageParNom &image,
                             bool essai = false);

    // Words: the class's list is every pupil's own row.
    journal::ListeMots liste(journal::IdEnfant eleve);
    bool changeListe(const journal::ListeMots &liste);                     // every pupil
    bool changeListe(journal::IdEnfant eleve, const journal::ListeMots &liste);
    QList<journal::MotAjoute> motsAjoutes();
    // The Journal's limits (Journal::kLongueurMotMax and the others); the index given.
    std::optional<int> ajouteMot(const journal::MotAjoute &mot);
    bool modifieMot(const journal::MotAjoute &mot);
    bool retireMot(int numMot);

    // The class's words of the period (and each key with avecTouches), one row each, as the
    // family's export writes them (UTF-8 with BOM, ";", CR LF). False when a write or the
    // server failed.
    bool exporteCsv(const journal::Periode &periode, bool avecTouches, QIODevice &sortie);
    // Everything the server holds about one pupil, as JSON (UTF-8).
    QByteArray donneesEleve(journal::IdEnfant eleve);

    // The end of the school year beginning in September of annee, for the chosen class:
    // what would go, then the words and keys moved to the archive or erased.
    std::optional<FinAnnee> compteFinAnnee(int annee);
    std::optional<FinAnnee> finAnnee(int annee, SortAnnee sort);

private:
    explicit Classe(std::unique_ptr<pg::Connexion> c);
    // Notes the server's refusal when !ok; ok.
    bool reussit(bool ok);
    // An UPDATE or DELETE of one row; absente when it finds none.
    bool changeUne(const char *sql, const QList<pg::Valeur> &valeurs, const QString &absente);
    // The same of one pupil of the chosen class.
    bool changeEleve(const char *sql, const QList<pg::Valeur> &valeurs);
    bool ecritListe(std::optional<journal::IdEnfant> eleve, const journal::ListeMots &liste);
    bool motValide(const journal::MotAjoute &mot);
    // The class page's parts.
    QList<LigneEleve> lignes(const journal::Periode &periode);
    QList<MotRate> motsRates(const journal::Periode &periode);
    QList<LettreConfondue> lettres(const journal::Periode &periode);
    bool copieMots(journal::IdEnfant eleve, const journal::Periode &periode, void *base);
    bool ajouteLignes(RapportImport &rapport);
    void jugeLigne(LigneImport &l, const QStringList &champs, const ImageParNom &image,
                   const QHash<QString, int> &classes, QHash<int, QHash<QString, bool>> &noms);

    std::unique_ptr<pg::Connexion> m_c;
    int m_classe = 0;
    QString m_erreur;
};

} // namespace classe
