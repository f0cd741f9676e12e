#include "app/EnLigne.h"

#include "app/Options.h"
#include "app/PartieGardee.h"
#include "app/MotsAjoutes.h"
#include "app/SourceJournal.h"
#include "carnet/EchangeListe.h"
#include "game/FichierParametres.h"
#include "journal/Journal.h"

#include <cstdio>

namespace {

// Opens the folder's journal for a command given in a terminal; what went wrong is told on
// the error output.
bool ouvreJournalEnLigne(Journal &journal)
{
    journal.ouvre();
    if (journal.attendsOuverture())
        return true;
    const auto probleme = journal.probleme();
    std::fprintf(stderr, "vistalou : %s\n",
                 probleme ? probleme->message.toLocal8Bit().constData() : "journal fermé");
    return false;
}

// Adds and removes children, for tests until the parents' notebook does it; prints the
// children left. 0 when every change was made.
} // namespace

int EnLigne::changeEnfants(const OptionsLancement &options)
{
    Journal journal;
    if (!ouvreJournalEnLigne(journal))
        return 1;
    int statut = 0;
    for (const OptionsLancement::Enfant &e : options.enfantsAjoutes)
        if (!journal.ajouteEnfant(e.prenom, e.image))
            statut = 1;
    for (const QString &prenom : options.enfantsRetires) {
        std::optional<journal::IdEnfant> id;
        for (const journal::Enfant &e : journal.enfants())
            if (!id && e.prenom == prenom)
                id = e.id;
        // The child who takes the file over brings their own game to it, first.
        const Journal::Retrait retrait =
            id ? journal.retireEnfant(*id, PartieGardee::ecritureDuFichier(
                                               motExisteParmi(journal.motsAjoutes())))
               : Journal::Retrait{};
        if (retrait.fichierNonEcrit) {
            std::fprintf(stderr, "vistalou : %s\n",
                         PartieGardee::messageFichierNonEcrit().toLocal8Bit().constData());
            statut = 1;
        } else if (!retrait.fait) {
            std::fprintf(stderr, "vistalou : pas d'enfant « %s ».\n",
                         montrable(prenom).toLocal8Bit().constData());
            statut = 1;
        }
    }
    std::fputs(texteEnfants(journal.enfants()).toLocal8Bit().constData(), stdout);
    return statut;
}

// vistalou --importe-liste FICHIER: the list's words added to the folder's journal and the
// list given to every child, as a teacher sets up a room of computers.
int EnLigne::importeListe(const OptionsLancement &options)
{
    Journal journal;
    if (!ouvreJournalEnLigne(journal))
        return 1;
    SourceJournal source(journal);
    const ImportEnLigne fait = importePourTous(options.fichierListe, source);
    std::fputs(fait.sortie.toLocal8Bit().constData(), stdout);
    for (const QString &ligne : fait.erreurs.split(u'\n', Qt::SkipEmptyParts))
        std::fprintf(stderr, "vistalou : %s\n", ligne.toLocal8Bit().constData());
    return fait.statut;
}
