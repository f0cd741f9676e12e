#include "voix/Voix.h"

#include "voix/Bibliotheque.h"
#include "voix/Prononciation.h"
#include "voix/SortieSon.h"

#include <QMetaObject>

#include <espeak-ng/speak_lib.h>

#include <algorithm>
#include <memory>
#include <vector>

// The engine's side: lives on the voice's thread and is the only caller of espeak-ng and of
// the output. Only the header's declarations are used; the functions are looked up in the
// library at run time.
class MoteurParole : public QObject {
    Q_OBJECT

public:
    MoteurParole(QByteArray bibliotheque, Voix::FabriqueSortie fabrique,
                 const std::atomic<quint64> &generation)
        : m_bibliotheque(std::move(bibliotheque)), m_fabrique(std::move(fabrique)),
          m_generation(generation)
    {
    }

    ~MoteurParole() override
    {
        if (m_pret)
            m_fn.Terminate();
        // The library stays loaded: its audio layer may still hold threads and exit handlers.
    }

    void charge()
    {
        if (m_charge)
            return;
        m_charge = true;
        m_sortie = m_fabrique();
        m_pret = ouvre();
        emit chargee(m_pret);
    }

    // generation: the value of the counter when the text was asked for. A text asked for
    // before the latest request (or before the voice was stopped) is dropped, and a change of
    // the counter cuts off the word being synthesised or played.
    void dis(const QString &texte, quint64 generation, int silenceMs = 0)
    {
        if (!m_pret || m_generation.load() != generation)
            return;
        const QByteArray utf8 = texte.toUtf8();
        // The silence goes before the text, in the same samples: nothing else can slip in.
        m_son.assign(size_t(std::clamp(silenceMs, 0, 5000)) * size_t(m_frequence) / 1000, 0);
        m_enCours = generation;
        emit dit(texte);
        // Synchronous: the callback receives the samples before Synth returns.
        m_fn.Synth(utf8.constData(), size_t(utf8.size()) + 1, 0, POS_CHARACTER, 0,
                   espeakCHARS_UTF8 | espeakPHONEMES, nullptr, this);
        const qint64 joues = m_sortie->joue(m_son.data(), qint64(m_son.size()), m_frequence,
                                            m_generation, generation);
        emit joue(texte, joues, qint64(m_son.size()), m_frequence);
        m_son.clear();
        if (m_sortie->absente() != m_sansSon) {
            m_sansSon = !m_sansSon;
            emit sansSonChange(m_sansSon);
        }
    }

signals:
    void chargee(bool disponible);
    void dit(const QString &texte);
    void joue(const QString &texte, qint64 joues, qint64 echantillons, int frequence);
    void sansSonChange(bool sansSon);

private:
    struct Fonctions {
        decltype(&espeak_Initialize) Initialize = nullptr;
        decltype(&espeak_SetSynthCallback) SetSynthCallback = nullptr;
        decltype(&espeak_SetVoiceByName) SetVoiceByName = nullptr;
        decltype(&espeak_SetParameter) SetParameter = nullptr;
        decltype(&espeak_Synth) Synth = nullptr;
        decltype(&espeak_Terminate) Terminate = nullptr;
    };

    bool ouvre()
    {
        void *bib = bibliotheque::charge(m_bibliotheque.constData());
        if (!bib) {
            qInfo("Voix : %s ne peut pas être chargée ; les mots ne sont pas dits.",
                  m_bibliotheque.constData());
            return false;
        }
        Fonctions f;
        if (!bibliotheque::trouve(bib, "espeak_Initialize", f.Initialize, "espeak_SetSynthCallback",
                                  f.SetSynthCallback, "espeak_SetVoiceByName", f.SetVoiceByName,
                                  "espeak_SetParameter", f.SetParameter, "espeak_Synth", f.Synth,
                                  "espeak_Terminate", f.Terminate)) {
            qInfo("Voix : %s n'est pas espeak-ng ; les mots ne sont pas dits.",
                  m_bibliotheque.constData());
            return false;
        }
        // The samples come back to this program, which plays them itself: the library's own
        // playback cuts words short on some sound servers and cannot be interrupted cleanly.
        // Without DONT_EXIT the library ends the process when its data are missing.
        const int frequence = f.Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 100, nullptr, espeakINITIALIZE_DONT_EXIT);
        if (frequence <= 0) {
            qInfo("Voix : espeak-ng n'a pas ses données ; les mots ne sont pas dits.");
            return false;
        }
        m_fn = f;
        if (f.SetVoiceByName("fr") != EE_OK) {
            f.Terminate();
            m_fn = {};
            qInfo("Voix : espeak-ng n'a pas de voix française ; les mots ne sont pas dits.");
            return false;
        }
        m_frequence = frequence;
        // A little slower than the voice's 175 words a minute, for young children.
        f.SetParameter(espeakRATE, 150, 0);
        f.SetSynthCallback(&MoteurParole::recoit);
        return true;
    }

    // Keeps the samples of the text being synthesised; returning 1 stops the synthesis of a
    // word already cut off.
    static int recoit(short *echantillons, int nombre, espeak_EVENT *evenements)
    {
        if (!evenements || !evenements->user_data)
            return 0;
        auto *moi = static_cast<MoteurParole *>(evenements->user_data);
        if (moi->m_generation.load() != moi->m_enCours)
            return 1;
        if (echantillons && nombre > 0)
            moi->m_son.insert(moi->m_son.end(), echantillons, echantillons + nombre);
        return 0;
    }

    const QByteArray m_bibliotheque;
    const Voix::FabriqueSortie m_fabrique;
    const std::atomic<quint64> &m_generation;
    quint64 m_enCours = 0;
    std::vector<int16_t> m_son;
    std::unique_ptr<SortieVoix> m_sortie;
    Fonctions m_fn;
    bool m_charge = false;
    bool m_pret = false;
    bool m_sansSon = false;
    int m_frequence = 0;
};

Voix::Voix(QObject *parent)
    : Voix(QByteArrayLiteral("libespeak-ng.so.1"),
           [] { return std::make_unique<SortieSon>(); }, parent)
{
}

Voix::Voix(const QByteArray &bibliotheque, FabriqueSortie sortie, QObject *parent)
    : QObject(parent), m_moteur(new MoteurParole(bibliotheque, std::move(sortie), m_generation))
{
    m_fil.setObjectName(QStringLiteral("voix"));
    m_moteur->moveToThread(&m_fil);
    connect(&m_fil, &QThread::finished, m_moteur, &QObject::deleteLater);
    connect(m_moteur, &MoteurParole::chargee, this, [this](bool disponible) {
        m_disponible = disponible;
        emit chargee(disponible);
    });
    connect(m_moteur, &MoteurParole::dit, this, &Voix::dit);
    connect(m_moteur, &MoteurParole::joue, this, &Voix::joue);
    connect(m_moteur, &MoteurParole::sansSonChange, this, [this](bool sansSon) {
        m_sansSon = sansSon;
        emit sansSonChange(sansSon);
    });
}

Voix::~Voix()
{
    // Words still queued are dropped, the word being said is cut off; the engine is deleted on
    // its thread as the thread ends.
    tais();
    m_fil.quit();
    m_fil.wait();
    if (!m_demarree)
        delete m_moteur;
}

void Voix::demarre()
{
    if (m_demarree)
        return;
    m_demarree = true;
    m_fil.start(QThread::LowPriority);
    QMetaObject::invokeMethod(m_moteur, &MoteurParole::charge, Qt::QueuedConnection);
}

void Voix::dis(QByteArrayView nomCp1252)
{
    if (nomCp1252.isEmpty())
        return;
    disTexte(texteADire(nomCp1252));
}

void Voix::disTexte(const QString &texte)
{
    if (!m_active || m_suspendue || texte.isEmpty())
        return;
    // Bumping the counter cuts off the word being said at once; the thread is never waited for.
    envoie(texte, ++m_generation);
}

void Voix::enchaine(const QString &texte, int silenceMs)
{
    if (!m_active || m_suspendue || texte.isEmpty())
        return;
    // The same counter as what is being said: the voice's thread takes the texts one after
    // the other, each played to its end, so this one follows.
    envoie(texte, m_generation.load(), silenceMs);
}

void Voix::envoie(const QString &texte, quint64 generation, int silenceMs)
{
    demarre();
    QMetaObject::invokeMethod(
        m_moteur,
        [moteur = m_moteur, texte, generation, silenceMs] {
            moteur->dis(texte, generation, silenceMs);
        },
        Qt::QueuedConnection);
}

void Voix::setActive(bool active)
{
    m_active = active;
    if (!active)
        tais();
}

void Voix::setSuspendue(bool suspendue)
{
    m_suspendue = suspendue;
    if (suspendue)
        tais();
}

void Voix::tais()
{
    ++m_generation;
}

#include "Voix.moc"
