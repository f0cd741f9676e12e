/*
 * Changes two kinds of answer from the platform's style, the delay before a hint shows and the
 * sizes of marks, margins and spacing, and leaves the rest to QProxyStyle.
 */
#include "app/StyleVistalou.h"

#include "controls/Fenetres.h"

int StyleVistalou::styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                             QStyleHintReturn *returnData) const
{
    if (hint == QStyle::SH_ToolTip_WakeUpDelay)
        return kDelaiBulle;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

int StyleVistalou::pixelMetric(PixelMetric metric, const QStyleOption *option,
                               const QWidget *widget) const
{
    // Asked first for every metric, so the zoom multiplies the platform's own size: 13 pixels
    // become 26 at zoom 2, and a metric not listed below keeps its value.
    const int valeur = QProxyStyle::pixelMetric(metric, option, widget);
    switch (metric) {
    // What sizes a dialog's marks, boxes and spacing: larger with the window's zoom, as its
    // text is.
    case PM_IndicatorWidth:
    case PM_IndicatorHeight:
    case PM_ExclusiveIndicatorWidth:
    case PM_ExclusiveIndicatorHeight:
    case PM_CheckBoxLabelSpacing:
    case PM_RadioButtonLabelSpacing:
    case PM_MessageBoxIconSize:
    case PM_ButtonMargin:
    case PM_LayoutLeftMargin:
    case PM_LayoutTopMargin:
    case PM_LayoutRightMargin:
    case PM_LayoutBottomMargin:
    case PM_LayoutHorizontalSpacing:
    case PM_LayoutVerticalSpacing:
        return valeur * Zoom::de(widget);
    default:
        return valeur;
    }
}
