/*
 * Stores one choice as a word under a single settings key, and derives a default from the attached
 * input devices when no known word is found. Reading and writing share the key and the word table,
 * so a stored choice reads back as itself. Nothing is cached: each call opens the settings anew.
 */
#include "settings/ReglageLettres.h"

#include <QInputDevice>
#include <QSettings>

namespace {

constexpr auto kCle = "lettres/ecran";

QSettings reglages()
{
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("vistalou"),
                     QStringLiteral("vistalou"));
}

const char *mot(LettresEcran choix)
{
    switch (choix) {
    case LettresEcran::Toutes: return "toutes";
    case LettresEcran::Quelques: return "quelques";
    case LettresEcran::Non: break;
    }
    return "non";
}

bool estPointeur(QInputDevice::DeviceType type)
{
    switch (type) {
    case QInputDevice::DeviceType::Mouse:
    case QInputDevice::DeviceType::TouchScreen:
    case QInputDevice::DeviceType::TouchPad:
    case QInputDevice::DeviceType::Stylus:
    case QInputDevice::DeviceType::Airbrush:
    case QInputDevice::DeviceType::Puck:
        return true;
    default:
        return false;
    }
}

bool estVirtuel(const QInputDevice &appareil)
{
    // The second name counts only together with id 1; a device so named with another id is kept as
    // real.
    return appareil.name().startsWith(QLatin1StringView("Virtual core "))
           || (appareil.name() == QLatin1StringView("core pointer") && appareil.systemId() == 1);
}

} // namespace

LettresEcran lisLettresEcran()
{
    // Only the words the game writes count: a hand-edited value keeps the default.
    const QString valeur = reglages().value(QLatin1StringView(kCle)).toString().trimmed();
    // A choice missing from this list could be written but would read back as the default.
    for (LettresEcran choix : {LettresEcran::Non, LettresEcran::Toutes, LettresEcran::Quelques}) {
        if (valeur == QLatin1StringView(mot(choix)))
            return choix;
    }
    return seulementTactile(QInputDevice::devices()) ? LettresEcran::Toutes : LettresEcran::Non;
}

void ecritLettresEcran(LettresEcran choix)
{
    QSettings r = reglages();
    r.setValue(QLatin1StringView(kCle), QLatin1StringView(mot(choix)));
    r.sync();
}

bool seulementTactile(const QList<const QInputDevice *> &appareils)
{
    bool ecran = false;
    for (const QInputDevice *a : appareils) {
        // Keyboards are skipped, so touch screen plus keyboard gives true, touch screen plus mouse
        // false.
        if (!a || !estPointeur(a->type()) || estVirtuel(*a))
            continue;
        if (a->type() != QInputDevice::DeviceType::TouchScreen)
            return false;
        ecran = true;
    }
    // Still false for an empty list.
    return ecran;
}
