#pragma once

#include "voix/SortieVoix.h"
#include "voix/Voix.h"

#include <QObject>
#include <QTest>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

// The voice's output in tests: plays nothing, takes every sample at once, and is steered from
// the test's thread through its shared controls.
class SortieMemoire final : public SortieVoix {
public:
    struct Commandes {
        // No device: every word is refused, as on a computer with no sound.
        std::atomic<bool> absente = false;
        // The next word is held "playing" until the test lets it go, then returns as cut off
        // (half of it handed over) if another word was asked for meanwhile.
        std::atomic<bool> retiensLeProchain = false;
        std::atomic<bool> retenu = false;
        std::atomic<bool> relache = false;
        // An object on the voice's thread, to queue a sentinel behind what was asked.
        std::atomic<QObject *> repere = nullptr;
    };

    explicit SortieMemoire(std::shared_ptr<Commandes> commandes) : m_commandes(std::move(commandes))
    {
        m_commandes->repere = &m_repere;
    }
    ~SortieMemoire() override { m_commandes->repere = nullptr; }

    static Voix::FabriqueSortie fabrique(std::shared_ptr<Commandes> commandes)
    {
        return [commandes] { return std::make_unique<SortieMemoire>(commandes); };
    }

    qint64 joue(const int16_t *, qint64 nombre, int, const std::atomic<quint64> &generation,
                quint64 attendue) override
    {
        if (m_commandes->absente)
            return 0;
        if (m_commandes->retiensLeProchain.exchange(false)) {
            m_commandes->retenu = true;
            // Bounded, so that a broken test cannot hang the suite.
            const auto fin = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (!m_commandes->relache && std::chrono::steady_clock::now() < fin)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            m_commandes->retenu = false;
            if (generation.load() != attendue)
                return nombre / 2;
        }
        return nombre;
    }

    bool absente() const override { return m_commandes->absente; }

private:
    std::shared_ptr<Commandes> m_commandes;
    QObject m_repere;
};
