/*
 * Enlarges a message box in order: its recorded zoom, its font, then its icon. The font and icon
 * are read at the time of the call, so both must be set before it, and a second call would
 * multiply the font again.
 */
#include "controls/BoiteMessage.h"

#include <QLabel>
#include <QPixmap>
#include <QStyle>

#include "controls/Zoom.h"

namespace {

QStyle::StandardPixmap pictureDe(QMessageBox::Icon icone)
{
    switch (icone) {
    case QMessageBox::Information:
        return QStyle::SP_MessageBoxInformation;
    case QMessageBox::Warning:
        return QStyle::SP_MessageBoxWarning;
    case QMessageBox::Question:
        return QStyle::SP_MessageBoxQuestion;
    default:
        return QStyle::SP_MessageBoxCritical;
    }
}

} // namespace

void zoomeBoite(QMessageBox &boite, int zoom)
{
    if (zoom <= 1)
        return;
    Zoom::applique(&boite, zoom);
    QFont police = boite.font();
    // A font set in pixels reports a point size of -1, so its pixel size is multiplied instead.
    if (police.pointSizeF() > 0)
        police.setPointSizeF(police.pointSizeF() * zoom);
    else
        police.setPixelSize(police.pixelSize() * zoom);
    boite.setFont(police);
    if (boite.icon() == QMessageBox::NoIcon)
        return;
    // The label is found by Qt's internal name for it.
    if (auto *icone = boite.findChild<QLabel *>(QStringLiteral("qt_msgboxex_icon_label"))) {
        QStyle *style = boite.style();
        const int taille = style->pixelMetric(QStyle::PM_MessageBoxIconSize);
        const QPixmap petite = style->standardIcon(pictureDe(boite.icon())).pixmap(taille);
        icone->setPixmap(
            petite.scaled(petite.size() * zoom, Qt::IgnoreAspectRatio, Qt::FastTransformation));
    }
}
