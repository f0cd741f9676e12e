/*
 * Sorts the praise table into three lists and, after a turn, picks at most one text from them.
 * apres() settles the kind of praise and tire() draws the text, noting its index for the next
 * draw. apres() must see the turns in order, even those that earn nothing, since letters and
 * finished words are remembered between calls.
 */
#include "voix/Louanges.h"

#include "game/Lettrage.h"
#include "game/LignesDonnees.h"

#include <QFile>

ListeLouanges lisLouanges(QByteArrayView utf8)
{
    ListeLouanges liste;
    for (const QString &ligne : lignesDonnees(utf8)) {
        const QStringList champs = ligne.split(u'\t');
        if (champs.size() < 2 || champs[1].trimmed().isEmpty())
            continue;
        if (champs[0] == u"bravo")
            liste.bravo << champs[1];
        else if (champs[0] == u"trophee")
            liste.trophee << champs[1];
        else if (champs[0] == u"asoi")
            liste.asoi << champs[1];
    }
    return liste;
}

const ListeLouanges &louangesEmbarquees()
{
    static const ListeLouanges liste = [] {
        QFile f(QStringLiteral(":/assets/louanges.tsv"));
        // A table that cannot be opened gives empty lists, so tire() returns no praise.
        return f.open(QIODevice::ReadOnly) ? lisLouanges(f.readAll()) : ListeLouanges();
    }();
    return liste;
}

ChoixLouanges::ChoixLouanges(ListeLouanges liste, uint32_t graine)
    : m_liste(std::move(liste)), m_generateur(graine)
{
}

QString ChoixLouanges::apres(const Tour &tour, uint8_t typeExercice, bool motASoi)
{
    // Without own-word praises, an own word follows the ordinary "bravo" rules.
    const bool aSoi = motASoi && !m_liste.asoi.isEmpty();
    if (tour.nouveauMot || tour.partieReprise)
        m_lettreTapee = false;
    // Comes after the reset, so that a letter shown by the turn that starts the word still counts.
    if (tour.nom && tour.nom->lettreMontree)
        m_lettreTapee = true;
    if (tour.bilan) {
        // A perfect word of which the child showed no letter (laid out whole) is no work of
        // theirs to praise.
        if (!tour.bilan->parfait || !m_lettreTapee)
            return {};
        if (tour.bilan->trophee())
            return tire(m_liste.trophee, m_dernierTrophee);
        return aSoi ? tire(m_liste.asoi, m_dernierASoi) : tire(m_liste.bravo, m_dernierBravo);
    }
    if (typeExercice >= Exercice::Evaluation || !tour.motComplet() || !tour.nom->lettreMontree)
        return {};
    if (aSoi)
        return tire(m_liste.asoi, m_dernierASoi);
    // Own words praised above do not advance this count.
    if (++m_motsFinis < kMotsParLouange)
        return {};
    m_motsFinis = 0;
    return tire(m_liste.bravo, m_dernierBravo);
}

QString ChoixLouanges::tire(const QStringList &liste, int &dernier)
{
    const int n = int(liste.size());
    if (n == 0)
        return {};
    if (n == 1)
        return liste[0];
    int i = 0;
    if (dernier < 0) {
        i = std::uniform_int_distribution<int>(0, n - 1)(m_generateur);
    } else {
        // One of the others: drawn among n - 1 and shifted past the one said last.
        i = std::uniform_int_distribution<int>(0, n - 2)(m_generateur);
        // With n = 4 and dernier = 1, draws 0, 1, 2 become 0, 2, 3.
        if (i >= dernier)
            ++i;
    }
    dernier = i;
    return liste[i];
}
