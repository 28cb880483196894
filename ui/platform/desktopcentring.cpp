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

// A frame of no size is no frame at all: no window manager yet, and one that starts later adds its own.
bool isKnownFrame(const std::optional<QMargins> &frame)
{
    return frame.has_value() && !frame->isNull();
}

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
            if (m_phase == Phase::BeforeFirstShowing) {
                const std::optional<QMargins> frame = requestFrameExtents(m_window);
                place(frame.value_or(QMargins()));
                if (isKnownFrame(frame)) {
                    m_phase = Phase::Placed;
                } else {
                    m_phase = Phase::AwaitingFrame;
                    m_watcher = watchFrameExtents(m_window, [this] { placeWithCurrentFrame(); });
                }
                m_mappedChecksLeft = kMappedChecks;
                m_mappedCheck.start();
            }
            break;
        case QEvent::WindowActivate:
        case QEvent::Move:
            // A window manager that did not answer in time, or started after the window was shown,
            // frames the window once it is mapped: centred once with that frame, before the user has
            // had a chance to move the window.
            placeWithCurrentFrame();
            break;
        case QEvent::Hide:
            // Once the user has seen the window where it was, it stays there.
            if (m_phase == Phase::AwaitingFrame)
                settle();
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
        if (isKnownFrame(frame))
            settle();
        place(frame.value_or(QMargins()));
        mapNativeWindowAgain(m_window);
    }

    void placeWithCurrentFrame()
    {
        if (m_phase != Phase::AwaitingFrame)
            return;
        const std::optional<QMargins> frame = currentFrameExtents(m_window);
        if (isKnownFrame(frame)) {
            settle();
            place(*frame);
        }
    }

    // The frame is known, or no longer matters: the window is not placed again for it.
    void settle()
    {
        m_phase = Phase::Placed;
        // This may run from the watcher's own call.
        if (m_watcher)
            m_watcher.release()->deleteLater();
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

    enum class Phase {
        BeforeFirstShowing, // nothing known yet, nothing placed
        AwaitingFrame,      // centred without a frame; placed once more when the window manager frames it
        Placed,             // centred with its frame, or left where the user has seen it
    };

    QWidget *m_window;
    Phase m_phase = Phase::BeforeFirstShowing;
    std::unique_ptr<QObject> m_watcher; // the window manager's frame, while the phase awaits it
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
