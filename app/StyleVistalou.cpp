#include "app/StyleVistalou.h"

int StyleVistalou::styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                             QStyleHintReturn *returnData) const
{
    if (hint == QStyle::SH_ToolTip_WakeUpDelay)
        return kDelaiBulle;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}
