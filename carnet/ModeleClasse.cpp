/*
 * Feeds the teacher's table of pupils and phrases the class's figures. setEleves replaces the rows
 * and prepares their icons; the view then reads each cell through data, which gives one value to
 * show and another to sort on. The free functions build the sentences shown for the class and
 * share the same rule for singular and plural.
 */
#include "carnet/ModeleClasse.h"

#include "carnet/TexteFiche.h"

#include <QPixmap>

QString nombre(qint64 n, const QString &singulier, const QString &pluriel)
{
    return QStringLiteral("%1 %2").arg(n).arg(n <= 1 ? singulier : pluriel);
}

namespace {

QString eleves(qsizetype n)
{
    return nombre(n, QStringLiteral("élève"), QStringLiteral("élèves"));
}

} // namespace

// The image function must be set before this call, since icons are made here and not when a cell
// is drawn.
void ModeleClasse::setEleves(const QList<EleveClasse> &eleves)
{
    beginResetModel();
    m_eleves = eleves;
    m_icones.clear();
    // Pupils who share a picture share one icon. A null image is stored as an empty icon, so it is
    // not asked for again for the next pupil.
    for (const EleveClasse &e : eleves)
        if (image && !m_icones.contains(e.image)) {
            const QImage im = image(e.image);
            m_icones.insert(e.image, im.isNull() ? QIcon() : QIcon(QPixmap::fromImage(im)));
        }
    endResetModel();
}

int ModeleClasse::rowCount(const QModelIndex &parent) const
{
    // The table is flat: a valid parent is a cell, and cells have no children.
    return parent.isValid() ? 0 : int(m_eleves.size());
}

int ModeleClasse::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : NbColonnes;
}

QVariant ModeleClasse::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_eleves.size())
        return {};
    const EleveClasse &e = m_eleves[index.row()];
    // The pupil's id is given for whichever column is asked, so a row can be traced to its pupil
    // after a sort has moved it.
    if (role == kRoleId)
        return QVariant::fromValue<qint64>(e.id);
    if (role == Qt::DecorationRole)
        return index.column() == Prenom ? QVariant(m_icones.value(e.image)) : QVariant();
    if (role == Qt::TextAlignmentRole)
        return index.column() == Prenom ? QVariant() : QVariant(Qt::AlignCenter);
    if (role != Qt::DisplayRole && role != Qt::UserRole)
        return {};
    switch (Colonne(index.column())) {
    // The name is sorted in lower case, so "léa" and "Léa" rank together, while the cell shows it
    // as written.
    case Prenom: return role == Qt::UserRole ? QVariant(e.prenom.toLower()) : QVariant(e.prenom);
    case JoursJoues: return e.joursJoues;
    case Minutes: return e.minutes;
    case MotsFinis: return e.motsFinis;
    case ExerciceAtteint:
        // An exercise of 0 shows as a dash but sorts as the number 0, below the pupils who have
        // reached one.
        if (role == Qt::UserRole)
            return e.exerciceAtteint;
        return e.exerciceAtteint > 0 ? QVariant(e.exerciceAtteint) : QVariant(QStringLiteral("—"));
    case NbColonnes: break;
    }
    return {};
}

QVariant ModeleClasse::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (Colonne(section)) {
    case Prenom: return QStringLiteral("Prénom");
    case JoursJoues: return QStringLiteral("Jours joués");
    case Minutes: return QStringLiteral("Minutes");
    case MotsFinis: return QStringLiteral("Mots finis");
    case ExerciceAtteint: return QStringLiteral("Exercice atteint");
    case NbColonnes: break;
    }
    return {};
}

QString textePasJoue(const VueClasse &vue)
{
    QStringList absents;
    for (const EleveClasse &e : vue.eleves)
        if (!e.aJoueCetteSemaine)
            absents << e.prenom;
    // A class without pupils gives no text, rather than saying that everyone has played.
    if (absents.isEmpty())
        return vue.eleves.isEmpty() ? QString()
                                    : QStringLiteral("Tous les élèves ont joué cette semaine.");
    return QStringLiteral("N'a pas joué cette semaine : %1.").arg(absents.join(QStringLiteral(", ")));
}

QString ligneMotClasse(const MotClasse &m)
{
    return QStringLiteral("%1 : %2 fois, %3").arg(m.mot).arg(m.fois).arg(eleves(m.eleves.size()));
}

QString ligneConfusionClasse(const ConfusionClasse &c)
{
    // The letter typed comes before the one expected. The first count is of times, the second of
    // pupils: 5 times by one pupil ends in "5 fois, 1 élève".
    return QStringLiteral("%1 tapé pour %2 : %3 fois, %4")
        .arg(nomLettre(c.tapee), nomLettre(c.attendue))
        .arg(c.fois)
        .arg(eleves(c.eleves.size()));
}
