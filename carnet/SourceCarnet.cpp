/*
 * Checks and phrases a child's first name; refusPrenom trims only its own copy and gives the first
 * reason met.
 */
#include "carnet/SourceCarnet.h"

QString refusPrenom(const QString &prenom)
{
    const QString p = prenom.trimmed();
    if (p.isEmpty())
        return QStringLiteral("Le prénom est vide.");
    if (p.size() > 30)
        return QStringLiteral("Le prénom a plus de 30 caractères.");
    for (const QChar c : p) {
        // The typographic apostrophe is accepted beside the plain one.
        if (!c.isLetter() && c != u' ' && c != u'-' && c != u'\'' && c != u'’')
            return QStringLiteral("Le caractère « %1 » ne peut pas être dans un prénom.").arg(c);
    }
    return QString();
}

QString dansUnePhrase(const QString &prenom)
{
    return prenom == QLatin1String("L'enfant") ? QStringLiteral("l'enfant") : prenom;
}
