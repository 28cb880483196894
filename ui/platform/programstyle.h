// The program's style: Qt's own, with the hint timing of the program (a tooltip appears after the
// pointer has rested 500 ms on a control, and any key press cancels it) and one copy of each
// standard icon for the whole run.
#pragma once

#include <QHash>
#include <QIcon>
#include <QProxyStyle>

namespace sandrel::ui {

class ProgramStyle : public QProxyStyle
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

    // Each standard icon (a message box's symbol, its buttons' pictures) is made once and handed
    // to every window that asks. Qt's pixmap cache keys the images drawn from an icon by the icon's
    // own pictures, so an icon made anew for every message box would leave its images in the cache
    // box after box.
    QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption *option = nullptr,
                       const QWidget *widget = nullptr) const override;

private:
    mutable QHash<StandardPixmap, QIcon> m_standardIcons;
};

// The program's style and hints, once the application object exists: ProgramStyle, and a tooltip
// that goes away at the next key press, whichever key and whichever window gets it. Qt by itself
// hides a tooltip only for the keys that move the focus.
void setUpStyle();

} // namespace sandrel::ui
