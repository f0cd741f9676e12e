#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QObject>
#include <QString>
#include <QThread>

#include <atomic>
#include <functional>
#include <memory>

class MoteurParole;
class SortieVoix;

// The French voice that says the words. It loads the distribution's espeak-ng library at run
// time, on a thread of its own, the first time it is asked to speak or when demarre() is
// called (after the main window shows, so that start-up does not pay for it). Every call
// returns at once; without the library or its French voice the game is simply silent.
//
// espeak-ng has one engine per process: keep a single Voix alive at a time.
class Voix : public QObject {
    Q_OBJECT

public:
    // Makes the output, on the voice's thread as it starts.
    using FabriqueSortie = std::function<std::unique_ptr<SortieVoix>()>;

    // The game's voice: espeak-ng's library, on the desktop's sound server or ALSA.
    explicit Voix(QObject *parent = nullptr);
    // bibliotheque: the file dlopen() is given, "libespeak-ng.so.1" in the game.
    Voix(const QByteArray &bibliotheque, FabriqueSortie sortie, QObject *parent = nullptr);
    ~Voix() override;

    // Loads the voice in the background, if not done yet. Returns at once.
    void demarre();

    // Says a catalogue name (Windows-1252 bytes), as texteADire() gives it, cutting off the
    // word being said. Nothing is said while inactive or suspended.
    void dis(QByteArrayView nomCp1252);
    // Says a text as it is written (UTF-8 order: a praise, a letter's name), cutting off what
    // is being said.
    void disTexte(const QString &texte);
    // Says a text once what is being said or waiting has ended, without cutting it off, after
    // a silence of that many milliseconds; the next dis() or disTexte() drops it, said or not.
    void enchaine(const QString &texte, int silenceMs = 0);

    // The parent's switch; switching off stops the word being said.
    void setActive(bool active);
    bool active() const { return m_active; }

    // True while a dialog is shown: stops the word being said, and says nothing meanwhile.
    void setSuspendue(bool suspendue);
    bool suspendue() const { return m_suspendue; }

    // The library and its French voice are loaded. False until loading has finished.
    bool disponible() const { return m_disponible.load(); }

    // Loading has been asked for (by demarre() or a word said): until then nothing is loaded.
    bool demarree() const { return m_demarree; }

    // The last word said found no sound device: this computer has no sound. False until a
    // word has been said.
    bool sansSon() const { return m_sansSon; }

signals:
    // Loading has finished, with or without a voice.
    void chargee(bool disponible);
    // A text was handed to the voice.
    void dit(const QString &texte);
    // Of a text's samples at that rate, so many were handed to the output before it ended or
    // was cut off (0 when there is no device).
    void joue(const QString &texte, qint64 joues, qint64 echantillons, int frequence);
    // sansSon() changed: the sound device went missing, or came back.
    void sansSonChange(bool sansSon);

private:
    void tais();
    void envoie(const QString &texte, quint64 generation, int silenceMs = 0);

    // Moves on with every request and every stop; the voice's thread reads it to drop stale
    // words and to cut off the one being said.
    std::atomic<quint64> m_generation = 0;
    QThread m_fil;
    MoteurParole *m_moteur = nullptr;
    bool m_demarree = false;
    bool m_active = true;
    bool m_suspendue = false;
    bool m_sansSon = false;
    std::atomic<bool> m_disponible = false;
};
