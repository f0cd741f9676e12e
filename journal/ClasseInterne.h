#pragma once

// What the files of Classe share: days as the tables keep them, and the refusal's words.

#include "journal/Enregistrements.h"
#include "journal/Pg.h"

#include <QDate>
#include <QString>

namespace classe::interne {

// yyyymmdd, as the tables keep a day; an open end reads as the first or the last day.
inline int64_t jour(const QDate &d, int64_t parDefaut)
{
    return d.isValid() ? d.year() * 10000 + d.month() * 100 + d.day() : parDefaut;
}
inline int64_t du(const journal::Periode &p) { return jour(p.du, 0); }
inline int64_t au(const journal::Periode &p) { return jour(p.au, 99991231); }

inline QDate date(int64_t jour)
{
    return QDate(int(jour / 10000), int(jour / 100 % 100), int(jour % 100));
}

// The server's refusal in the teacher's words (the server's own are English).
inline QString refus(const pg::Connexion &c)
{
    switch (c.souci()) {
    case pg::Souci::Droits:
        return QStringLiteral("Ce compte n'a pas le droit de le faire.");
    case pg::Souci::Aucun:
        return {};
    default: {
        QString s = pg::enFrancais(c.souci());
        if (!s.isEmpty())
            s[0] = s[0].toUpper();
        return s + u'.';
    }
    }
}

} // namespace classe::interne
