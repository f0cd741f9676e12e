#pragma once

#include "journal/ConfigEcole.h"
#include "journal/Enregistrements.h"
#include "journal/Synchro.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <memory>
#include <optional>

namespace journal {
struct Reglages {
    // How long a write waits for another program that holds the file.
    int attenteVerrouMs = 2000;
    // A limit to the file's size in pages (0: none); tests fill a disk with it.
    int pagesMax = 0;
    // A school computer: the file is the cache of the class that the server holds, and the
    // pupils, their games, lists and words are the server's (see Synchro).
    std::optional<ConfigEcole> ecole;
    Synchro::Reglages synchro;
};
} // namespace journal

// The game's journal: the children, their saved games beyond the first, and every word played
// with every key, in one SQLite file beside "vslecrit.dat". All writing happens on a thread of
// its own, on a connection of its own, so that no call made for a turn waits on the disk: the
// calls for turns only queue their record. What is queued goes to the file in one transaction
// as soon as the thread is free, so a game killed loses at most the records of the last
// instant, and the file is never left half written (WAL, synchronous=NORMAL).
//
// A journal that cannot be opened or written never stops the game: the calls then do nothing
// and answer empty, and the trouble is told when it begins (the signal, and the log). A batch
// is one transaction, all or nothing: when it cannot be written (another program holds the
// file past the busy timeout, the disk is full), the adults' calls in it answer as refused
// and its turns wait for the next try. A file that is not a journal of the game (another
// program's, a symbolic link, tables the game does not make) or a damaged one is closed
// without a checkpoint and set aside under a new name with its -wal and -shm, and a new
// journal is begun; nothing is ever deleted or written over.
class Journal : public QObject {
    Q_OBJECT

public:
    static inline const QString kNomFichier = QStringLiteral("vistalou.sqlite");

    using Reglages = journal::Reglages;

    // The journal of the folder given (the game's folder, "." in play). Nothing is opened yet.
    explicit Journal(const QString &dossier = QStringLiteral("."), Reglages reglages = {},
                     QObject *parent = nullptr);
    // Writes what is queued, then closes; a file found damaged during the run is set aside.
    // Waits for the writer a bounded time, then interrupts it.
    ~Journal() override;

    QString chemin() const;

    // A school computer's journal: the class's pupils come from the server, and their
    // children, words and lists are changed there, not here (the calls that would change them
    // answer refused).
    bool ecole() const { return m_reglages.ecole.has_value(); }
    // Where a school computer keeps its cache of the class: a folder of the user's own.
    static QString dossierCache(const ConfigEcole &config);
    // Takes the pupil for this computer; on another computer already, that computer is named.
    // Waits for the server a short, bounded time, and never when it cannot be reached: play
    // then goes on. Always free for a family.
    Synchro::Prise prendsEleve(journal::IdEnfant id);
    // For tests and the benchmark: the link to the server, none for a family.
    Synchro *synchro() const { return m_synchro.get(); }

    // Opens the file on the writer's thread (made when missing, brought to the current
    // schema) and returns at once; pret() follows on this object's thread. A journal with no
    // child is given one, unnamed, whose saved game is the file.
    void ouvre();
    // Waits until the opening is over; true when the journal writes.
    bool attendsOuverture();
    bool disponible() const { return m_etat.load() == Etat::Ouvert; }
    // The opening is over (pret() was sent), whether the journal writes or not.
    bool ouvertureFaite() const
    {
        return m_etat.load() == Etat::Ouvert || m_etat.load() == Etat::Indisponible;
    }
    // The trouble of the moment, gone once a batch is written again; else what the opening
    // had to say (a file set aside, a journal that cannot be written).
    std::optional<journal::Probleme> probleme() const;

    // What a child's values may be, as the game writes them: a longer first name is not
    // written, and read from a file made elsewhere, reads as none, as a longer saved game does.
    static constexpr int kLongueurPrenomMax = 30;
    static constexpr int kOctetsPartieMax = 40;

    // The children, by their order. These calls wait for the writer (an adult's action).
    QList<journal::Enfant> enfants();
    // One child, none when unknown.
    std::optional<journal::Enfant> enfant(journal::IdEnfant id);
    // A new child after the others. When the only child has no name yet (a journal begun
    // before anyone was registered), that child takes this name and picture instead, keeping
    // their words and the file.
    std::optional<journal::Enfant> ajouteEnfant(const QString &prenom, int image);
    bool renommeEnfant(journal::IdEnfant id, const QString &prenom);
    bool changeImageEnfant(journal::IdEnfant id, int image);
    // Gives the children the order of the list, which holds each of them once.
    bool ordonneEnfants(const QList<journal::IdEnfant> &ordre);
    // Forgets a child and their words. When their saved game was the file, the first of the
    // others takes the file over with the game they had: ecritFichier is given their 40 bytes
    // (empty when they had none yet) to write to "vslecrit.dat" first, and only once it did is
    // the child removed and the other's game taken out of the journal. When it cannot, nothing
    // changes and fichierNonEcrit says why. ecritFichier runs on the journal's thread.
    struct Retrait {
        bool fait = false;
        std::optional<journal::IdEnfant> prendLeFichier;
        QByteArray partiePourFichier;
        bool fichierNonEcrit = false;
    };
    using EcritFichier = std::function<bool(const QByteArray &partie)>;
    Retrait retireEnfant(journal::IdEnfant id, EcritFichier ecritFichier);
    // A child's options, none when they have none of their own yet; and kept, as the game
    // plays (queued, never waited for).
    std::optional<journal::OptionsEnfant> options(journal::IdEnfant id);
    void sauveOptions(journal::IdEnfant id, const journal::OptionsEnfant &options);
    // The child who played the last word, none before the first.
    std::optional<journal::IdEnfant> dernierEnfant();
    // A child's saved game kept in the journal; none for the child whose game is the file,
    // or for a child who has not played yet.
    std::optional<QByteArray> partie(journal::IdEnfant id);
    // Queued: the saved game of a child whose game is not the file.
    void sauvePartie(journal::IdEnfant id, const QByteArray &octets);

    // What an added word may be: ajouteMot and modifieMot refuse a word beyond these (an
    // empty word or picture too). Lengths are in characters.
    static constexpr int kPremierMotAjoute = 608;
    static constexpr int kDernierMotAjoute = 999;
    static constexpr int kLongueurMotMax = 64;
    static constexpr qsizetype kOctetsImageMax = 1024 * 1024;
    static constexpr int kLongueurPrononciationMax = 200;

    // The words adults added, by index. These wait for the writer too.
    QList<journal::MotAjoute> motsAjoutes();
    // Adds a word (its numMot is ignored) and gives its index: the next never given, or once
    // every index up to 999 has been given, the first that no word, turn or child's list
    // names; none when the journal cannot be written or every index is named.
    std::optional<int> ajouteMot(const journal::MotAjoute &mot);
    // Changes the word, picture and pronunciation of the added word mot.numMot.
    bool modifieMot(const journal::MotAjoute &mot);
    // Forgets an added word; the turns played on it stay, and its index is given again only
    // to a word added once no turn or list names it.
    bool retireMot(int numMot);
    // The words drawn for a child: the whole catalogue until an adult chooses, or when what is
    // kept does not read back or holds more than a list can.
    journal::ListeMots liste(journal::IdEnfant id);
    // Keeps each word and theme once. False for an unknown child, a word index outside 0 to
    // kDernierMotAjoute, or more themes than the game has room for.
    bool changeListe(journal::IdEnfant id, const journal::ListeMots &liste);

    // The added words of the journal in dossier, read at once on a read-only connection of
    // the caller's: for the start of a game whose saved word is one of them, before the
    // journal opens. Empty when there is no journal or it cannot be read; never creates or
    // changes a file.
    static QList<journal::MotAjoute> litMotsAjoutes(const QString &dossier = QStringLiteral("."));

    // Turns, queued, never waiting. A word laid out gets an id that the other calls name;
    // 0 when the journal does not write (the calls then do nothing).
    journal::IdMot poseMot(const journal::MotPose &mot);
    void tape(journal::IdMot mot, const journal::Touche &touche);
    void aide(journal::IdMot mot, const QDateTime &quand);
    void complete(journal::IdMot mot, const QDateTime &quand);
    void termine(journal::IdMot mot, const journal::FinMot &fin);

    // Waits until everything queued so far is in the file, or was refused, or waits for the
    // next try (the file held, the disk full).
    void attends();

signals:
    // The opening is over, the journal writing or not.
    void pret();
    // The journal stopped writing, or could not start; probleme() says why.
    void enPanne();
    // The school's server changed the class's pupils or words in the cache.
    void enfantsChanges();

private:
    enum class Etat { Ferme, Ouverture, Ouvert, Indisponible };
    class Ecrivain;

    QString m_dossier;
    Reglages m_reglages;
    std::atomic<Etat> m_etat{Etat::Ferme};
    std::atomic<journal::IdMot> m_prochainMot{1};
    std::unique_ptr<Ecrivain> m_ecrivain;
    // Ends after the writer (~Journal): the writer's last batch is in the outbox first.
    std::unique_ptr<Synchro> m_synchro;
};
