#pragma once

#include <QtGlobal>

#include <atomic>
#include <cstdint>

// Where the voice's samples go: the loudspeaker in the game (SortieSon), or what a test
// gives. Used on the voice's thread only.
class SortieVoix {
public:
    virtual ~SortieVoix() = default;

    // Plays 16-bit mono samples at that rate and waits for the end of the sound, unless
    // `generation` moves away from `attendue`: what is queued is then thrown away and it
    // returns at once. Returns the count of samples handed to the device.
    virtual qint64 joue(const int16_t *echantillons, qint64 nombre, int frequence,
                        const std::atomic<quint64> &generation, quint64 attendue) = 0;

    // The last word found no device to play on: this computer has no sound.
    virtual bool absente() const = 0;
};
