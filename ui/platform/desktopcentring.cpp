#include "desktopcentring.h"

#include "framextents.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <memory>

namespace sandrel::ui {
namespace {

// A window manager that starts with the program may drop the program's first requests to place and
// map its window: the window is looked at this long after it is shown, a few times, and while it is
// still not on the screen it is placed and mapped again.
constexpr int kMappedCheckInterval = 500; // ms
constexpr int kMappedChecks = 6;

class FirstShowingPlacement : public QObject
{
public:
    explicit FirstShowingPlacement(QWidget *window) : QObject(window), m_window(window)
    {
        m_mappedCheck.setInterval(kMappedCheckInterval);
        connect(&m_mappedCheck, &QTimer::timeout, this, &FirstShowingPlacement::mapIfStillUnmapped);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_window)
            return false;
        switch (event->type()) {
        case QEvent::Show:
            // Sent before the native window is mapped: the window manager is asked for the frame it
            // will add, and the window is mapped where its frame is centred. Right on the first frame;
            // nothing moves afterwards.
            if (!m_placed) {
                m_placed = true;
                const std::optional<QMargins> frame = requestFrameExtents(m_window);
                // No frame at all: no window manager yet, and one that starts later adds its own.
                m_frameKnown = frame.has_value() && !frame->isNull();
                place(frame.value_or(QMargins()));
                if (!m_frameKnown)
                    m_watcher = watchFrameExtents(m_window, [this] { placeWithCurrentFrame(); });
                m_mappedChecksLeft = kMappedChecks;
                m_mappedCheck.start();
            }
            break;
        case QEvent::WindowActivate:
        case QEvent::Move:
            // A window manager that did not answer in time, or started after the window was shown,
            // frames the window once it is mapped: centred once with that frame, before the user has
            // had a chance to move the window.
            if (m_placed)
                placeWithCurrentFrame();
            break;
        case QEvent::Hide:
            m_frameKnown = true;
            m_watcher.reset();
            m_mappedCheck.stop();
            break;
        default:
            break;
        }
        return false;
    }

private:
    void mapIfStillUnmapped()
    {
        const QWindow *native = m_window->windowHandle();
        const bool settled = !m_window->isVisible() || (native != nullptr && native->isExposed());
        if (settled || --m_mappedChecksLeft <= 0)
            m_mappedCheck.stop();
        if (settled || !nativeWindowLeftUnmapped(m_window))
            return;
        // The window manager that now runs is asked for its frame again, as at the first showing.
        const std::optional<QMargins> frame = requestFrameExtents(m_window);
        if (frame.has_value() && !frame->isNull()) {
            m_frameKnown = true;
            m_watcher.reset();
        }
        place(frame.value_or(QMargins()));
        mapNativeWindowAgain(m_window);
    }

    void placeWithCurrentFrame()
    {
        if (m_frameKnown)
            return;
        const std::optional<QMargins> frame = currentFrameExtents(m_window);
        if (frame.has_value() && !frame->isNull()) {
            m_frameKnown = true;
            place(*frame);
            // This may run from the watcher's own call.
            if (m_watcher)
                m_watcher.release()->deleteLater();
        }
    }

    void place(const QMargins &frame)
    {
        const QScreen *screen = m_window->screen() != nullptr ? m_window->screen() : QGuiApplication::primaryScreen();
        if (screen == nullptr)
            return;
        // The frame encloses the client area: its margins are never negative.
        const QMargins margins(std::max(0, frame.left()), std::max(0, frame.top()), std::max(0, frame.right()),
                               std::max(0, frame.bottom()));
        const QSize outer = m_window->size().grownBy(margins);
        const QPoint corner = desktopCentre(screen->virtualGeometry(), outer);
        // The client area's place, so that the frame lands on the corner whatever gravity the window
        // manager applies to a frame it has not drawn yet.
        m_window->setGeometry(QRect(corner + QPoint(margins.left(), margins.top()), m_window->size()));
    }

    QWidget *m_window;
    bool m_placed = false;
    bool m_frameKnown = true;
    std::unique_ptr<QObject> m_watcher; // the window manager's frame, while it is not known yet
    QTimer m_mappedCheck;
    int m_mappedChecksLeft = 0;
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
