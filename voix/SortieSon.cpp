#include "voix/SortieSon.h"

#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <cstddef>

// The few declarations of libpulse-simple and libasound used here, so that building needs
// neither's headers. They follow the libraries' stable C ABI.
namespace pa {
struct Simple;
struct SampleSpec {
    int format; // pa_sample_format_t
    uint32_t rate;
    uint8_t channels;
};
struct BufferAttr {
    uint32_t maxlength, tlength, prebuf, minreq, fragsize;
};
constexpr int S16LE = 3;    // PA_SAMPLE_S16LE
constexpr int PLAYBACK = 1; // PA_STREAM_PLAYBACK
constexpr uint32_t DEFAUT = uint32_t(-1);
using New = Simple *(*)(const char *, const char *, int, const char *, const char *,
                        const SampleSpec *, const void *, const BufferAttr *, int *);
using Write = int (*)(Simple *, const void *, size_t, int *);
using Sync = int (*)(Simple *, int *); // drain, flush
using Free = void (*)(Simple *);
} // namespace pa

namespace alsa {
struct Pcm;
constexpr int PLAYBACK = 0;      // SND_PCM_STREAM_PLAYBACK
constexpr int S16_LE = 2;        // SND_PCM_FORMAT_S16_LE
constexpr int RW_INTERLEAVED = 3; // SND_PCM_ACCESS_RW_INTERLEAVED
using Open = int (*)(Pcm **, const char *, int, int);
using SetParams = int (*)(Pcm *, int, int, unsigned, unsigned, int, unsigned);
using Writei = long (*)(Pcm *, const void *, unsigned long);
using Recover = int (*)(Pcm *, int, int);
using Op = int (*)(Pcm *); // drop, drain, prepare, close
} // namespace alsa

namespace {

template <typename F>
bool trouve(void *bib, const char *nom, F &fn)
{
    fn = reinterpret_cast<F>(dlsym(bib, nom));
    return fn != nullptr;
}

// Loaded once per process and never unloaded: both libraries keep threads and handlers.
void *charge(const char *fichier)
{
    return dlopen(fichier, RTLD_NOW | RTLD_LOCAL);
}

} // namespace

class SortieSon::Pilote {
public:
    virtual ~Pilote() = default;
    virtual const char *nom() const = 0;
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
        static void *bib = charge("libpulse-simple.so.0");
        if (!bib)
            return nullptr;
        auto p = std::unique_ptr<PilotePulse>(new PilotePulse);
        pa::New nouveau = nullptr;
        if (!trouve(bib, "pa_simple_new", nouveau) || !trouve(bib, "pa_simple_write", p->m_write)
            || !trouve(bib, "pa_simple_drain", p->m_drain) || !trouve(bib, "pa_simple_flush", p->m_flush)
            || !trouve(bib, "pa_simple_free", p->m_free))
            return nullptr;
        const pa::SampleSpec format{pa::S16LE, uint32_t(frequence), 1};
        // A short server buffer (~100 ms): writing then keeps pace with the sound, so that an
        // interruption is noticed within a chunk and the final wait is short.
        const uint32_t tampon = uint32_t(frequence / 10) * 2;
        const pa::BufferAttr attributs{pa::DEFAUT, tampon, pa::DEFAUT, pa::DEFAUT, pa::DEFAUT};
        int erreur = 0;
        p->m_flux = nouveau(nullptr, "Vistalou ?", pa::PLAYBACK, nullptr, "mot", &format, nullptr,
                            &attributs, &erreur);
        if (!p->m_flux)
            return nullptr;
        return p;
    }

    ~PilotePulse() override
    {
        if (m_flux)
            m_free(m_flux);
    }

    const char *nom() const override { return "pulse"; }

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

    pa::Simple *m_flux = nullptr;
    pa::Write m_write = nullptr;
    pa::Sync m_drain = nullptr;
    pa::Sync m_flush = nullptr;
    pa::Free m_free = nullptr;
};

class PiloteAlsa final : public SortieSon::Pilote {
public:
    static std::unique_ptr<PiloteAlsa> ouvre(int frequence)
    {
        static void *bib = charge("libasound.so.2");
        if (!bib)
            return nullptr;
        auto p = std::unique_ptr<PiloteAlsa>(new PiloteAlsa);
        alsa::Open open = nullptr;
        alsa::SetParams setParams = nullptr;
        if (!trouve(bib, "snd_pcm_open", open) || !trouve(bib, "snd_pcm_set_params", setParams)
            || !trouve(bib, "snd_pcm_writei", p->m_writei) || !trouve(bib, "snd_pcm_recover", p->m_recover)
            || !trouve(bib, "snd_pcm_drop", p->m_drop) || !trouve(bib, "snd_pcm_drain", p->m_drain)
            || !trouve(bib, "snd_pcm_prepare", p->m_prepare) || !trouve(bib, "snd_pcm_close", p->m_close))
            return nullptr;
        if (open(&p->m_pcm, "default", alsa::PLAYBACK, 0) < 0) {
            p->m_pcm = nullptr;
            return nullptr;
        }
        // Resampling allowed (1), 100 ms of latency.
        if (setParams(p->m_pcm, alsa::S16_LE, alsa::RW_INTERLEAVED, 1, unsigned(frequence), 1, 100000) < 0)
            return nullptr;
        return p;
    }

    ~PiloteAlsa() override
    {
        if (m_pcm)
            m_close(m_pcm);
    }

    const char *nom() const override { return "alsa"; }

    bool ecris(const int16_t *echantillons, size_t nombre) override
    {
        while (nombre > 0) {
            long ecrits = m_writei(m_pcm, echantillons, nombre);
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

    alsa::Pcm *m_pcm = nullptr;
    alsa::Writei m_writei = nullptr;
    alsa::Recover m_recover = nullptr;
    alsa::Op m_drop = nullptr;
    alsa::Op m_drain = nullptr;
    alsa::Op m_prepare = nullptr;
    alsa::Op m_close = nullptr;
};

} // namespace

SortieSon::SortieSon(int frequence) : m_frequence(frequence) {}

SortieSon::~SortieSon() = default;

QByteArray SortieSon::nomDuPilote() const
{
    return m_pilote ? QByteArray(m_pilote->nom()) : QByteArray();
}

bool SortieSon::ouvre()
{
    if (m_pilote)
        return true;
    // Without a device, trying again with every word would only fill the log (ALSA writes to
    // stderr): a server started meanwhile is found within 10 s.
    const auto maintenant = std::chrono::steady_clock::now();
    if (m_echecSignale && maintenant - m_dernierEchec < std::chrono::seconds(10))
        return false;
    if (auto p = PilotePulse::ouvre(m_frequence))
        m_pilote = std::move(p);
    else if (auto a = PiloteAlsa::ouvre(m_frequence))
        m_pilote = std::move(a);
    if (!m_pilote) {
        m_dernierEchec = maintenant;
        if (!m_echecSignale)
            qInfo("Speech: neither PulseAudio nor ALSA can play; the words are silent.");
        m_echecSignale = true;
    }
    return m_pilote != nullptr;
}

qint64 SortieSon::joue(const int16_t *echantillons, qint64 nombre,
                       const std::atomic<quint64> &generation, quint64 attendue)
{
    if (nombre <= 0 || generation.load() != attendue || !ouvre())
        return 0;
    const qint64 morceau = std::max(1, m_frequence / 25); // 40 ms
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
