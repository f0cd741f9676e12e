#pragma once

#include "carnet/SourceClasse.h"
#include "journal/Classe.h"
#include "journal/ConfigEcole.h"

#include <QHash>

#include <functional>
#include <mutex>
#include <optional>

// The class's notebook on the school's server: a teacher's connection (their own role, the
// computer's service), the class this computer belongs to, or the first the teacher teaches.
// Its calls are made one at a time off the window's thread (AppelsServeur); image() and mots()
// answer from this computer at once.
class SourceEcole : public SourceClasse {
public:
    // Today is a parameter so that tests see a fixed period.
    // The wrong passwords are counted in limite (the program's own unless given).
    explicit SourceEcole(ConfigEcole config, std::function<QDate()> aujourdhui = &QDate::currentDate,
                         classe::Connexions *limite = nullptr);
    ~SourceEcole() override;

    ReponseClasse connecte(const QString &role, const QString &motDePasse) override;
    VueClasse vue(PeriodeClasse periode) override;
    ReponseClasse choisisClasse(int classe) override;
    ReponseClasse copiePourCarnet(int64_t eleve, PeriodeClasse periode,
                                  const QString &chemin) override;
    ReponseClasse ajouteEleve(const QString &prenom, int image) override;
    ReponseClasse renommeEleve(int64_t eleve, const QString &prenom) override;
    ReponseClasse changeImageEleve(int64_t eleve, int image) override;
    QList<std::pair<int, QString>> autresClasses() override;
    ReponseClasse deplaceEleve(int64_t eleve, int classe) override;
    ReponseClasse retireEleve(int64_t eleve) override;
    ImportEleves importeEleves(const QString &cheminCsv) override;
    ReponseClasse exporte(PeriodeClasse periode, bool uneLigneParTouche,
                          const QString &cheminCsv) override;
    ReponseClasse donneesEleve(int64_t eleve, const QString &chemin) override;
    ReponseClasse finAnneeEssai() override;
    ReponseClasse finAnnee() override;
    QDate aujourdhui() override { return m_aujourdhui(); }
    QList<MotCarnet> mots() override;
    QImage image(int numMot) override;
    std::unique_ptr<SourceCarnet> sourceDeCopie(const QString &chemin) override;
    // Its children are the pupils, and the child 0 the whole class: a list chosen for it is
    // every pupil's.
    SourceCarnet *motsDeLaClasse() override;

    // A picture's name in a file of pupils: a catalogue word's picture code or its name, in
    // any case; -1 when none is.
    static int imageParNom(const QString &nom);

private:
    class Mots;
    ReponseClasse reponse(bool fait);
    journal::Periode periodeDe(PeriodeClasse p) const;
    int anneeScolaire() const;

    ConfigEcole m_config;
    std::function<QDate()> m_aujourdhui;
    classe::Connexions &m_limite;
    std::optional<classe::Classe> m_classe;
    QString m_nomClasse;
    // The class's own words' pictures, read with the class page for the window's thread.
    std::mutex m_verrou;
    QHash<int, QImage> m_imagesPropres;
    std::unique_ptr<Mots> m_mots;
};
