#include "desktopcentring.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace sandrel::ui {
namespace {

class FirstShowingPlacement : public QObject
{
public:
    explicit FirstShowingPlacement(QWidget *window) : QObject(window), m_window(window) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_window)
            return false;
        switch (event->type()) {
        case QEvent::Show:
            // Sent before the native window is mapped, so the window never appears elsewhere first.
            if (!m_placed) {
                m_placed = true;
                m_frameKnown = false;
                place();
            }
            break;
        case QEvent::WindowActivate:
        case QEvent::Move:
            // The window manager adds its frame after mapping; the outer size is known only then.
            // Re-centre once with it, before the user has had a chance to move the window.
            if (m_placed && !m_frameKnown && m_window->frameGeometry().size() != m_window->size()) {
                m_frameKnown = true;
                place();
            }
            break;
        case QEvent::Hide:
            m_frameKnown = true;
            break;
        default:
            break;
        }
        return false;
    }

private:
    void place()
    {
        const QScreen *screen = m_window->screen() != nullptr ? m_window->screen() : QGuiApplication::primaryScreen();
        if (screen == nullptr)
            return;
        m_window->move(desktopCentre(screen->virtualGeometry(), m_window->frameGeometry().size()));
    }

    QWidget *m_window;
    bool m_placed = false;
    bool m_frameKnown = true;
};

} // namespace

QPoint desktopCentre(const QRect &desktop, const QSize &window)
{
    const int left = std::max(0, (desktop.width() - window.width()) / 2);
    const int top = std::max(0, (desktop.height() - window.height()) / 2);
    return desktop.topLeft() + QPoint(left, top);
}

void centreOnDesktopAtFirstShowing(QWidget *window)
{
    window->installEventFilter(new FirstShowingPlacement(window));
}

} // namespace sandrel::ui
