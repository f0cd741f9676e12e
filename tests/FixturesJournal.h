#pragma once

// Reading a journal back in tests, with a connection of the test's own; and words written into
// it as a child plays them.

#include "journal/Journal.h"
#include "journal/Sqlite.h"

#include <QHash>
#include <QStringList>

#include <sqlite3.h>

class LectureJournal {
public:
    explicit LectureJournal(const QString &chemin)
    {
        if (m_base.ouvre(chemin, true) != SQLITE_OK)
            qFatal("cannot read %s", qPrintable(chemin));
    }
    // The rows of a query, each as its columns joined by "|", NULL as "-".
    QStringList lignes(const char *sql)
    {
        sqlite::Requete r;
        if (r.prepare(m_base, sql) != SQLITE_OK)
            qFatal("%s: %s", sql, qPrintable(m_base.message()));
        QStringList liste;
        while (r.avance() == SQLITE_ROW) {
            QStringList colonnes;
            for (int i = 0; i < r.colonnes(); ++i)
                colonnes << (r.nul(i) ? QStringLiteral("-") : r.texte(i));
            liste << colonnes.join(u'|');
        }
        return liste;
    }
    QString valeur(const char *sql) { return lignes(sql).value(0); }

private:
    sqlite::Base m_base;
};

// A word posed in the second lettering, lengths 1 to 21, with accents, its picture's code its
// name in capitals.
inline journal::MotPose motPose(journal::IdEnfant enfant, int numMot, const QString &nom,
                                int exercice, const QDateTime &debut)
{
    journal::MotPose m;
    m.enfant = enfant;
    m.debut = debut;
    m.numMot = numMot;
    m.nom = nom;
    m.image = nom.toUpper();
    m.exercice = exercice;
    m.lettrage = 2;
    m.tailleMini = 1;
    m.tailleMaxi = 21;
    m.accents = true;
    m.traits = false;
    return m;
}

// Types the word as a child would, a second a key: each letter in order, with the wrong ones
// given before the letter they stand for; the word is then complete. Returns when it was.
inline QDateTime tapeMot(Journal &j, journal::IdMot id, const QString &nom,
                         const QDateTime &debut, const QHash<int, QString> &fautes = {})
{
    QDateTime t = debut;
    for (int i = 0; i < nom.size(); ++i) {
        for (QChar faute : fautes.value(i)) {
            t = t.addSecs(1);
            j.tape(id, {t, faute.unicode(), nom[i].unicode(), false});
        }
        t = t.addSecs(1);
        j.tape(id, {t, nom[i].unicode(), nom[i].unicode(), true});
    }
    j.complete(id, t);
    return t;
}
