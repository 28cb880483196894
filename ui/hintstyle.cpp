/*
 * Answers the two tooltip delays from the class's constants and leaves every other style hint to
 * the style it wraps.
 */
#include "hintstyle.h"

namespace sandrel::ui {

int HintStyle::styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                         QStyleHintReturn *returnData) const
{
    switch (hint) {
    case SH_ToolTip_WakeUpDelay:
        return kWakeUpDelay;
    case SH_ToolTip_FallAsleepDelay:
        return kFallAsleepDelay;
    default:
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
}

} // namespace sandrel::ui
