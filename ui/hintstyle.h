// The hint timing of the program: a tooltip appears after the pointer has rested 500 ms on a control,
// and any key press cancels it.
#pragma once

#include <QProxyStyle>

namespace sandrel::ui {

class HintStyle : public QProxyStyle
{
    Q_OBJECT

public:
    static constexpr int kWakeUpDelay = 500;
    // While a tooltip is up and for this long after, moving onto another control with a hint shows
    // that control's tooltip at once. It matches the time a tooltip stays visible.
    static constexpr int kFallAsleepDelay = 2500;

    using QProxyStyle::QProxyStyle;

    int styleHint(StyleHint hint, const QStyleOption *option = nullptr, const QWidget *widget = nullptr,
                  QStyleHintReturn *returnData = nullptr) const override;
};

// The program's hints, once the application object exists: the timing of HintStyle, and a tooltip
// that goes away at the next key press, whichever key and whichever window gets it. Qt by itself
// hides a tooltip only for the keys that move the focus.
void setUpHints();

} // namespace sandrel::ui
