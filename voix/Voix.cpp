#include "voix/Voix.h"

#include "voix/Prononciation.h"

#include <QMetaObject>

#include <dlfcn.h>
#include <espeak-ng/speak_lib.h>

// The engine's side: lives on the voice's thread and is the only caller of espeak-ng. Only
// the header's declarations are used; the functions are looked up in the library at run time,
// so that the game starts and runs where the library is not installed.
class MoteurParole : public QObject {
    Q_OBJECT

public:
    MoteurParole(QByteArray bibliotheque, Voix::Sortie sortie)
        : m_bibliotheque(std::move(bibliotheque)), m_sortie(sortie)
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
        m_pret = ouvre();
        emit chargee(m_pret);
    }

    void dis(const QString &texte)
    {
        if (!m_pret)
            return;
        tais();
        const QByteArray utf8 = texte.toUtf8();
        m_echantillons = 0;
        emit dit(texte);
        // Asynchronous with the loudspeaker (espeak-ng plays it on its own thread), blocking
        // with the memory output, whose callback counts the samples.
        const espeak_ERROR e = m_fn.Synth(utf8.constData(), size_t(utf8.size()) + 1, 0, POS_CHARACTER,
                                          0, espeakCHARS_UTF8 | espeakPHONEMES, nullptr, this);
        if (m_sortie == Voix::Sortie::Memoire && e == EE_OK)
            emit synthetise(texte, m_echantillons, m_frequence);
    }

    // Cancels only while something plays: with espeak-ng 1.51 on PulseAudio, a cancel with
    // nothing playing leaves the next words unheard.
    void tais()
    {
        if (m_pret && m_fn.IsPlaying())
            m_fn.Cancel();
    }

signals:
    void chargee(bool disponible);
    void dit(const QString &texte);
    void synthetise(const QString &texte, qint64 echantillons, int frequence);

private:
    struct Fonctions {
        decltype(&espeak_Initialize) Initialize = nullptr;
        decltype(&espeak_SetSynthCallback) SetSynthCallback = nullptr;
        decltype(&espeak_SetVoiceByName) SetVoiceByName = nullptr;
        decltype(&espeak_SetParameter) SetParameter = nullptr;
        decltype(&espeak_Synth) Synth = nullptr;
        decltype(&espeak_Cancel) Cancel = nullptr;
        decltype(&espeak_IsPlaying) IsPlaying = nullptr;
        decltype(&espeak_Terminate) Terminate = nullptr;
    };

    template <typename F>
    bool trouve(void *bib, const char *nom, F &fn)
    {
        fn = reinterpret_cast<F>(dlsym(bib, nom));
        return fn != nullptr;
    }

    bool ouvre()
    {
        void *bib = dlopen(m_bibliotheque.constData(), RTLD_NOW | RTLD_LOCAL);
        if (!bib) {
            qInfo("Speech: %s cannot be loaded; the words are not said.", m_bibliotheque.constData());
            return false;
        }
        Fonctions f;
        if (!trouve(bib, "espeak_Initialize", f.Initialize)
            || !trouve(bib, "espeak_SetSynthCallback", f.SetSynthCallback)
            || !trouve(bib, "espeak_SetVoiceByName", f.SetVoiceByName)
            || !trouve(bib, "espeak_SetParameter", f.SetParameter)
            || !trouve(bib, "espeak_Synth", f.Synth) || !trouve(bib, "espeak_Cancel", f.Cancel)
            || !trouve(bib, "espeak_IsPlaying", f.IsPlaying)
            || !trouve(bib, "espeak_Terminate", f.Terminate)) {
            qInfo("Speech: %s is not espeak-ng; the words are not said.", m_bibliotheque.constData());
            return false;
        }
        const bool memoire = m_sortie == Voix::Sortie::Memoire;
        // Without DONT_EXIT the library ends the process when its data are missing.
        const int frequence = f.Initialize(memoire ? AUDIO_OUTPUT_SYNCHRONOUS : AUDIO_OUTPUT_PLAYBACK,
                                           memoire ? 200 : 0, nullptr, espeakINITIALIZE_DONT_EXIT);
        if (frequence <= 0) {
            qInfo("Speech: espeak-ng has no data or no sound output; the words are not said.");
            return false;
        }
        m_fn = f;
        if (f.SetVoiceByName("fr") != EE_OK) {
            f.Terminate();
            m_fn = {};
            qInfo("Speech: espeak-ng has no French voice; the words are not said.");
            return false;
        }
        m_frequence = frequence;
        // A little slower than the voice's 175 words a minute, for young children.
        f.SetParameter(espeakRATE, 150, 0);
        if (memoire)
            f.SetSynthCallback(&MoteurParole::recoit);
        return true;
    }

    // Memory output: counts the samples of the text being synthesised.
    static int recoit(short *echantillons, int nombre, espeak_EVENT *evenements)
    {
        if (echantillons && nombre > 0 && evenements && evenements->user_data)
            static_cast<MoteurParole *>(evenements->user_data)->m_echantillons += nombre;
        return 0;
    }

    const QByteArray m_bibliotheque;
    const Voix::Sortie m_sortie;
    Fonctions m_fn;
    bool m_charge = false;
    bool m_pret = false;
    int m_frequence = 0;
    qint64 m_echantillons = 0;
};

Voix::Voix(QObject *parent) : Voix(QByteArrayLiteral("libespeak-ng.so.1"), Sortie::HautParleur, parent)
{
}

Voix::Voix(const QByteArray &bibliotheque, Sortie sortie, QObject *parent)
    : QObject(parent), m_moteur(new MoteurParole(bibliotheque, sortie))
{
    m_fil.setObjectName(QStringLiteral("voix"));
    m_moteur->moveToThread(&m_fil);
    connect(&m_fil, &QThread::finished, m_moteur, &QObject::deleteLater);
    connect(m_moteur, &MoteurParole::chargee, this, [this](bool disponible) {
        m_disponible = disponible;
        emit chargee(disponible);
    });
    connect(m_moteur, &MoteurParole::dit, this, &Voix::dit);
    connect(m_moteur, &MoteurParole::synthetise, this, &Voix::synthetise);
}

Voix::~Voix()
{
    // Words still queued are dropped; the engine is deleted on its thread as the thread ends.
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
    if (!m_active || m_suspendue || nomCp1252.isEmpty())
        return;
    demarre();
    QMetaObject::invokeMethod(
        m_moteur, [moteur = m_moteur, texte = texteADire(nomCp1252)] { moteur->dis(texte); },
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
    if (m_demarree)
        QMetaObject::invokeMethod(m_moteur, &MoteurParole::tais, Qt::QueuedConnection);
}

#include "Voix.moc"
