#include "voix/SortieSon.h"

#include "voix/Bibliotheque.h"

// Only the declarations are used: the functions are looked up at run time.
#include <alsa/asoundlib.h>
#include <pulse/simple.h>

#include <QtGlobal>

#include <algorithm>
#include <cstddef>

class SortieSon::Pilote {
public:
    virtual ~Pilote() = default;
    // False when the stream is broken; it is then closed and reopened.
    virtual bool ecris(const int16_t *echantillons, size_t nombre) = 0;
    virtual void jette() = 0;
    virtual void attends() = 0;
};

namespace {

class PilotePulse final : public SortieSon::Pilote {
public:
    static std::unique_ptr<PilotePulse> ouvre(int frequence)
    {
        static void *const bib = bibliotheque::charge("libpulse-simple.so.0");
        if (!bib)
            return nullptr;
        auto p = std::unique_ptr<PilotePulse>(new PilotePulse);
        decltype(&pa_simple_new) nouveau = nullptr;
        if (!bibliotheque::trouve(bib, "pa_simple_new", nouveau, "pa_simple_write", p->m_write,
                                  "pa_simple_drain", p->m_drain, "pa_simple_flush", p->m_flush,
                                  "pa_simple_free", p->m_free))
            return nullptr;
        const pa_sample_spec format{
            .format = PA_SAMPLE_S16LE, .rate = uint32_t(frequence), .channels = 1};
        // A short server buffer (~100 ms): writing then keeps pace with the sound, so that an
        // interruption is noticed within a chunk and the final wait is short.
        const uint32_t tampon = uint32_t(frequence / 10) * uint32_t(sizeof(int16_t));
        const pa_buffer_attr attributs{.maxlength = uint32_t(-1), .tlength = tampon,
                                       .prebuf = uint32_t(-1), .minreq = uint32_t(-1),
                                       .fragsize = uint32_t(-1)};
        int erreur = 0;
        p->m_flux = nouveau(nullptr, "Vistalou ?", PA_STREAM_PLAYBACK, nullptr, "mot", &format,
                            nullptr, &attributs, &erreur);
        if (!p->m_flux)
            return nullptr;
        return p;
    }

    ~PilotePulse() override
    {
        if (m_flux)
            m_free(m_flux);
    }

    bool ecris(const int16_t *echantillons, size_t nombre) override
    {
        int erreur = 0;
        return m_write(m_flux, echantillons, nombre * sizeof(int16_t), &erreur) == 0;
    }

    void jette() override
    {
        int erreur = 0;
        m_flush(m_flux, &erreur);
    }

    void attends() override
    {
        int erreur = 0;
        m_drain(m_flux, &erreur);
    }

private:
    PilotePulse() = default;

    pa_simple *m_flux = nullptr;
    decltype(&pa_simple_write) m_write = nullptr;
    decltype(&pa_simple_drain) m_drain = nullptr;
    decltype(&pa_simple_flush) m_flush = nullptr;
    decltype(&pa_simple_free) m_free = nullptr;
};

// ALSA writes every error of its configuration to stderr, several lines for each attempt on
// a computer with no sound card; the game says once that it has no sound.
void taisAlsa(const char *, int, const char *, int, const char *, ...) {}

class PiloteAlsa final : public SortieSon::Pilote {
public:
    static std::unique_ptr<PiloteAlsa> ouvre(int frequence)
    {
        static void *const bib = chargeSilencieuse();
        if (!bib)
            return nullptr;
        auto p = std::unique_ptr<PiloteAlsa>(new PiloteAlsa);
        decltype(&snd_pcm_open) open = nullptr;
        decltype(&snd_pcm_set_params) setParams = nullptr;
        if (!bibliotheque::trouve(bib, "snd_pcm_open", open, "snd_pcm_set_params", setParams,
                                  "snd_pcm_writei", p->m_writei, "snd_pcm_recover", p->m_recover,
                                  "snd_pcm_drop", p->m_drop, "snd_pcm_drain", p->m_drain,
                                  "snd_pcm_prepare", p->m_prepare, "snd_pcm_close", p->m_close))
            return nullptr;
        if (open(&p->m_pcm, "default", SND_PCM_STREAM_PLAYBACK, 0) < 0) {
            p->m_pcm = nullptr;
            return nullptr;
        }
        // Resampling allowed, 100 ms of latency.
        if (setParams(p->m_pcm, SND_PCM_FORMAT_S16_LE, SND_PCM_ACCESS_RW_INTERLEAVED, 1,
                      unsigned(frequence), 1, 100000) < 0)
            return nullptr;
        return p;
    }

    ~PiloteAlsa() override
    {
        if (m_pcm)
            m_close(m_pcm);
    }

    bool ecris(const int16_t *echantillons, size_t nombre) override
    {
        while (nombre > 0) {
            snd_pcm_sframes_t ecrits = m_writei(m_pcm, echantillons, nombre);
            if (ecrits < 0) {
                // An underrun between words is expected: recover once, else give up.
                if (m_recover(m_pcm, int(ecrits), 1) < 0)
                    return false;
                ecrits = m_writei(m_pcm, echantillons, nombre);
                if (ecrits < 0)
                    return false;
            }
            echantillons += ecrits;
            nombre -= size_t(ecrits);
        }
        return true;
    }

    // Both leave the device stopped; it must be prepared before the next word.
    void jette() override
    {
        m_drop(m_pcm);
        m_prepare(m_pcm);
    }

    void attends() override
    {
        m_drain(m_pcm);
        m_prepare(m_pcm);
    }

private:
    PiloteAlsa() = default;

    static void *chargeSilencieuse()
    {
        void *bib = bibliotheque::charge("libasound.so.2");
        decltype(&snd_lib_error_set_handler) setHandler = nullptr;
        if (bib && bibliotheque::trouve(bib, "snd_lib_error_set_handler", setHandler))
            setHandler(&taisAlsa);
        return bib;
    }

    snd_pcm_t *m_pcm = nullptr;
    decltype(&snd_pcm_writei) m_writei = nullptr;
    decltype(&snd_pcm_recover) m_recover = nullptr;
    decltype(&snd_pcm_drop) m_drop = nullptr;
    decltype(&snd_pcm_drain) m_drain = nullptr;
    decltype(&snd_pcm_prepare) m_prepare = nullptr;
    decltype(&snd_pcm_close) m_close = nullptr;
};

} // namespace

SortieSon::SortieSon() = default;

SortieSon::~SortieSon() = default;

bool SortieSon::ouvre(int frequence)
{
    if (m_pilote && frequence != m_frequence)
        m_pilote.reset();
    if (m_pilote)
        return true;
    // Without a device, trying again with every word would cost each word the attempt: a
    // server started meanwhile is found within 10 s.
    const auto maintenant = std::chrono::steady_clock::now();
    if (m_absente && maintenant - m_dernierEchec < std::chrono::seconds(10))
        return false;
    if (auto p = PilotePulse::ouvre(frequence))
        m_pilote = std::move(p);
    else if (auto a = PiloteAlsa::ouvre(frequence))
        m_pilote = std::move(a);
    m_frequence = frequence;
    m_absente = !m_pilote;
    if (m_absente) {
        m_dernierEchec = maintenant;
        if (!m_echecSignale)
            qInfo("Voix : ni PulseAudio ni ALSA ne peuvent jouer ; les mots ne sont pas dits.");
        m_echecSignale = true;
    }
    return !m_absente;
}

qint64 SortieSon::joue(const int16_t *echantillons, qint64 nombre, int frequence,
                       const std::atomic<quint64> &generation, quint64 attendue)
{
    if (nombre <= 0 || frequence <= 0 || generation.load() != attendue || !ouvre(frequence))
        return 0;
    const qint64 morceau = std::max(1, frequence / 25); // 40 ms
    qint64 joues = 0;
    while (joues < nombre) {
        if (generation.load() != attendue) {
            m_pilote->jette();
            return joues;
        }
        const qint64 n = std::min(morceau, nombre - joues);
        if (!m_pilote->ecris(echantillons + joues, size_t(n))) {
            m_pilote.reset(); // reopened with the next word
            return joues;
        }
        joues += n;
    }
    m_pilote->attends();
    return joues;
}
