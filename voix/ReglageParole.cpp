/*
 * Keeps two on/off choices in the user's settings file, opening it afresh for each read or write,
 * so no value is cached here between calls.
 */
#include "voix/ReglageParole.h"

#include <QSettings>

namespace {

constexpr auto kCle = "parole/direLesMots";
constexpr auto kCleLettres = "parole/direLesLettres";

QSettings reglages()
{
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("vistalou"),
                     QStringLiteral("vistalou"));
}

} // namespace

bool lisDireLesMots()
{
    // Only the two words the game writes count: a hand-edited value keeps the default.
    const QString valeur = reglages().value(QLatin1StringView(kCle)).toString().trimmed();
    return valeur.compare(QLatin1StringView("false"), Qt::CaseInsensitive) != 0;
}

void ecritDireLesMots(bool dire)
{
    QSettings r = reglages();
    r.setValue(QLatin1StringView(kCle), dire);
    // Writes the file now and does not wait for Qt to do it later.
    r.sync();
}

bool lisDireLesLettres()
{
    const QString valeur = reglages().value(QLatin1StringView(kCleLettres)).toString().trimmed();
    // The test is the reverse of the one for words: a missing key reads as an empty text, which
    // gives false here and true there.
    return valeur.compare(QLatin1StringView("true"), Qt::CaseInsensitive) == 0;
}

void ecritDireLesLettres(bool dire)
{
    QSettings r = reglages();
    r.setValue(QLatin1StringView(kCleLettres), dire);
    r.sync();
}
