#pragma once

#include <QByteArray>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>

// Plays 16-bit mono samples on the desktop's sound server (PulseAudio, through its "simple"
// API) or, where no server answers, on ALSA's default device. Both libraries are loaded at
// run time, so neither is needed to start the game; without either, the words are silent.
//
// One caller thread only. The stream is opened with the first samples and kept open between
// words, since opening one costs tens of milliseconds; it is reopened after a failed write.
class SortieSon {
public:
    explicit SortieSon(int frequence);
    ~SortieSon();
    SortieSon(const SortieSon &) = delete;
    SortieSon &operator=(const SortieSon &) = delete;

    // Plays the samples in chunks of ~40 ms and waits for the end of the sound, unless
    // `generation` moves away from `attendue`, in which case what is queued is thrown away and
    // it returns at once. Returns the count of samples handed to the device.
    qint64 joue(const int16_t *echantillons, qint64 nombre, const std::atomic<quint64> &generation,
                quint64 attendue);

    // "pulse", "alsa", or empty while no stream is open.
    QByteArray nomDuPilote() const;

    class Pilote;

private:
    bool ouvre();

    const int m_frequence;
    std::unique_ptr<Pilote> m_pilote;
    bool m_echecSignale = false;
    std::chrono::steady_clock::time_point m_dernierEchec;
};
