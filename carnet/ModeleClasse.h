#pragma once

#include "carnet/SourceClasse.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QIcon>

#include <functional>

// The class's pupils with their figures, one row each, for a table the teacher sorts: each
// column sorts on its value (Qt::UserRole), numbers as numbers.
class ModeleClasse : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Colonne { Prenom, JoursJoues, Minutes, MotsFinis, ExerciceAtteint, NbColonnes };
    static constexpr int kRoleId = Qt::UserRole + 1;

    using QAbstractTableModel::QAbstractTableModel;

    void setEleves(const QList<EleveClasse> &eleves);
    // Each pupil's picture beside their name.
    std::function<QImage(int numMot)> image;
    const QList<EleveClasse> &eleves() const { return m_eleves; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    QList<EleveClasse> m_eleves;
    QHash<int, QIcon> m_icones;
};

// A count with its noun, singular up to 1 as French says it: "0 mot", "1 mot", "2 mots".
QString nombre(qint64 n, const QString &singulier, const QString &pluriel);
// Who has not played this week, under the table.
QString textePasJoue(const VueClasse &vue);
// A word or pair of letters in the class's lists: "chat : 12 fois, 3 élèves".
QString ligneMotClasse(const MotClasse &m);
QString ligneConfusionClasse(const ConfusionClasse &c);
