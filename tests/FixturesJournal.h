#pragma once

// Reading a journal back in tests, with a connection of the test's own.

#include "journal/Sqlite.h"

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
