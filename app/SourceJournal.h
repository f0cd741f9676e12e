#pragma once

#include "carnet/SourceCarnet.h"
#include "journal/Enregistrements.h"

#include <QString>

#include <functional>

#include <memory>
#include <optional>

class Journal;
class QuestionsJournal;

// The notebook's input from the game's journal: the children and their changes through the
// journal's writer, the figures through a reading connection of the notebook's own, the
// words and pictures from the catalogue and the images folder.
class SourceJournal : public SourceCarnet {
public:
    explicit SourceJournal(Journal &journal);
    ~SourceJournal() override;

    QList<EnfantCarnet> enfants() override;
    FicheCarnet fiche(int64_t enfant, QDate debut, QDate fin) override;
    QDate premierJour(int64_t enfant) override;
    QStringList enteteExport() override;
    bool parcoursExport(int64_t enfant,
                        const std::function<bool(const QStringList &)> &ligne) override;
    QList<MotCarnet> mots() override;
    // The words of the set, for choosing a child's picture.
    static QList<MotCarnet> motsDuCatalogue();
    QImage image(int numMot) override;
    bool ajouteEnfant(const QString &prenom, int image) override;
    bool ajouteEnfant(const QString &prenom, int image, const ReglagesAge &age) override;
    bool renommeEnfant(int64_t enfant, const QString &prenom) override;
    bool changeImage(int64_t enfant, int image) override;
    bool retireEnfant(int64_t enfant) override;
    QString refusRetrait() const override { return m_refusRetrait; }
    QList<MotPropreCarnet> motsPropres() override;
    std::optional<int> ajouteMotPropre(const MotPropreCarnet &mot) override;
    bool modifieMotPropre(const MotPropreCarnet &mot) override;
    bool retireMotPropre(int numMot) override;
    ChoixMots liste(int64_t enfant) override;
    bool changeListe(int64_t enfant, const ChoixMots &choix) override;
    std::optional<QByteArray> partie(int64_t enfant) override;
    void dis(const QString &texte) override;
    QString souci() override;

    // The voice of the "Écouter" button; silent when not given.
    std::function<void(const QString &)> dire;

private:
    QString m_refusRetrait;
    QuestionsJournal &questions();
    // The added words, read once and again after each change: a grid of pictures asks for
    // each of them.
    const QList<journal::MotAjoute> &motsAjoutes();
    // A word as the adult reads it: an own word as it was typed ("Léa"), where the turns keep
    // the game's small letters.
    QString nomMontre(int numMot, const QString &nom);

    Journal &m_journal;
    std::unique_ptr<QuestionsJournal> m_questions;
    std::optional<QList<journal::MotAjoute>> m_motsAjoutes;
};
