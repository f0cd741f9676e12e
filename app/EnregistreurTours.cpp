#include "app/EnregistreurTours.h"

#include "game/Catalogue.h"
#include "game/Cp1252.h"
#include "game/Lettrage.h"
#include "game/Regles.h"
#include "journal/Journal.h"

namespace {

char32_t unicode(uint8_t octet)
{
    const QString c = depuisCp1252(QByteArrayView(reinterpret_cast<const char *>(&octet), 1));
    return c.isEmpty() ? 0 : c.front().unicode();
}

// Every position of the name is shown.
bool complet(const EtatJeu &e)
{
    // Positions count from 1: a 5-byte name needs Trouvees[1] to [5], and an empty name is not
    // complete.
    const int l = std::min<int>(int(e.Nom.size()), EtatJeu::kTailleNomMax);
    for (int i = 1; i <= l; ++i)
        if (!e.Trouvees[i])
            return false;
    return l > 0;
}

// What a key is recorded against: the letter it showed (exercises 1 to 3 take the letters in
// any order, so it may be ahead of the leftmost hidden one), else that leftmost letter, which
// the key was typed in place of.
uint8_t lettreAttendue(const EtatJeu &e, const ResultatNom &nom)
{
    if (nom.lettreMontree) {
        const int l = std::min<int>(int(e.Nom.size()), EtatJeu::kTailleNomMax);
        for (int i = 1; i <= l; ++i)
            if (nom.nouvelles[i])
                return uint8_t(e.Nom[i - 1]);
    }
    return nom.attendue;
}

} // namespace

EnregistreurTours::EnregistreurTours(Journal &journal, const EtatJeu &etat, QObject *parent)
    : QObject(parent), m_journal(journal), m_etat(etat)
{
}

void EnregistreurTours::commence(journal::IdEnfant enfant)
{
    coupe();
    m_enfant = enfant;
    if (!m_etat.ResultatAffiche) {
        pose(true);
        // Set after pose, which resets both: a word resumed complete is not reported complete
        // again, and earlier hints still count.
        m_complet = complet(m_etat);
        m_aides = m_etat.NbAides;
    }
}

void EnregistreurTours::coupe()
{
    if (m_mot)
        termine(journal::Issue::Coupe, m_etat.NbErreurs, -1);
    m_enfant = 0;
}

void EnregistreurTours::pose(bool repris)
{
    journal::MotPose mot;
    mot.enfant = m_enfant;
    mot.debut = horloge();
    mot.numMot = m_etat.NumMot;
    mot.nom = depuisCp1252(m_etat.Nom);
    mot.image = QString::fromLatin1(m_etat.CodeImage);
    mot.exercice = m_etat.TypeExercice;
    mot.lettrage = m_etat.Caracteres;
    mot.tailleMini = m_etat.TailleMini;
    mot.tailleMaxi = m_etat.TailleMaxi;
    mot.accents = m_etat.Accents;
    mot.traits = m_etat.Traits;
    mot.repris = repris;
    m_mot = m_journal.poseMot(mot);
    m_complet = false;
    m_finiIci = false;
    m_aides = 0;
    m_serieAuDebut = m_etat.Serie;
}

void EnregistreurTours::termine(journal::Issue issue, int erreurs, int serie)
{
    journal::FinMot fin;
    fin.fin = horloge();
    fin.issue = issue;
    fin.aides = m_aides;
    fin.erreurs = erreurs;
    fin.serie = serie;
    m_journal.termine(m_mot, fin);
    m_mot = 0;
}

void EnregistreurTours::enregistre(const Tour &tour)
{
    if (m_enfant == 0)
        return;
    // New settings or a game taken up type nothing; a word they lay out is a word all the same.
    if (tour.changeLeJeu() && !tour.nouveauMot)
        return;
    if (tour.bilan && m_mot) {
        const Bilan &b = *tour.bilan;
        // A word whose letters the child did not show in this play (laid out whole in the
        // discovery, or already whole when taken up) is assessed as the rules say, but it is
        // not the child's rosette.
        const auto issue = !b.parfait ? journal::Issue::AvecErreurs
            : !m_finiIci              ? journal::Issue::Complet
            : b.trophee()             ? journal::Issue::Trophee
                                      : journal::Issue::Rosette;
        // The trophy starts the series again: the word counted is the one that reached it.
        termine(issue, b.nombres[2], b.trophee() ? m_serieAuDebut + 1 : b.serie);
    }
    if (tour.nouveauMot) {
        if (m_mot)
            termine(m_complet ? journal::Issue::Complet : journal::Issue::Inacheve,
                    m_etat.NbErreurs, -1);
        pose(false);
        // Discovery shows the whole name at once: whole, but not finished by the child.
        m_complet = complet(m_etat);
        return;
    }
    if (!tour.nom || !m_mot)
        return;
    const ResultatNom &nom = *tour.nom;
    if (nom.aide) {
        ++m_aides;
        m_journal.aide(m_mot, horloge());
    } else if (tour.touche != Regles::kReponse && tour.touche != Regles::kEntree
               && nom.attendue != 0) {
        journal::Touche t;
        t.temps = horloge();
        t.tapee = unicode(tour.touche);
        t.attendue = unicode(lettreAttendue(m_etat, nom));
        t.juste = nom.lettreMontree;
        m_journal.tape(m_mot, t);
    }
    // Finished: every letter shown by the child's own keys or hints, in this play of the word.
    if (tour.motComplet() && !m_complet) {
        m_complet = true;
        m_finiIci = true;
        m_journal.complete(m_mot, horloge());
    }
}
