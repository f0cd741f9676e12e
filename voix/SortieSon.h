#pragma once

#include "voix/SortieVoix.h"

#include <chrono>
#include <memory>

// Plays the voice on the desktop's sound server (PulseAudio, through its "simple" API) or,
// where no server answers, on ALSA's default device. Both libraries are loaded at run time,
// so neither is needed to start the game; without either, the words are silent.
//
// The stream is opened with the first samples and kept open between words, since opening
// one costs tens of milliseconds; it is reopened after a failed write.
class SortieSon final : public SortieVoix {
public:
    SortieSon();
    ~SortieSon() override;
    SortieSon(const SortieSon &) = delete;
    SortieSon &operator=(const SortieSon &) = delete;

    // Plays in chunks of ~40 ms, so that a cut-off is noticed within one.
    qint64 joue(const int16_t *echantillons, qint64 nombre, int frequence,
                const std::atomic<quint64> &generation, quint64 attendue) override;
    bool absente() const override { return m_absente; }

    class Pilote;

private:
    bool ouvre(int frequence);

    // The rate the stream was opened at.
    int m_frequence = 0;
    std::unique_ptr<Pilote> m_pilote;
    bool m_absente = false;
    bool m_echecSignale = false;
    std::chrono::steady_clock::time_point m_dernierEchec;
};
