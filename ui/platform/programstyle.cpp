#include "programstyle.h"

#include <QApplication>
#include <QEvent>
#include <QToolTip>
#include <QWidget>

namespace sandrel::ui {
namespace {

class HintCancelling : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress && QToolTip::isVisible()) {
            QToolTip::hideText();
            // hideText() lets the tooltip linger for a moment; a cancelled one goes at once.
            const auto windows = QApplication::topLevelWidgets();
            for (QWidget *window : windows) {
                if (window->inherits("QTipLabel") && window->isVisible())
                    window->hide();
            }
        }
        // The key goes on to its control as usual.
        return false;
    }
};

} // namespace

int ProgramStyle::styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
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

QIcon ProgramStyle::standardIcon(StandardPixmap standardIcon, const QStyleOption *option, const QWidget *widget) const
{
    // An option may ask for a variant (a direction, a state): such an icon is not shared.
    if (option != nullptr)
        return QProxyStyle::standardIcon(standardIcon, option, widget);
    auto found = m_standardIcons.constFind(standardIcon);
    if (found == m_standardIcons.constEnd())
        found = m_standardIcons.insert(standardIcon, QProxyStyle::standardIcon(standardIcon, nullptr, widget));
    return *found;
}

void setUpStyle()
{
    QApplication::setStyle(new ProgramStyle);
    qApp->installEventFilter(new HintCancelling(qApp));
}

} // namespace sandrel::ui
