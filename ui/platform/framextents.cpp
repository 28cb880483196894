/*
 * Talks to the X server over Qt's own connection to learn, before or after mapping, how wide a
 * window's frame is, and to check or repeat the mapping. Each public function first fetches the
 * connection and gives a neutral answer when there is none, then works on the native window id
 * that winId() yields. The readings go through small helpers that turn a failed or unsuitable
 * reply into an empty result. The request polls the frame property itself, whereas the watcher
 * relies on the running event loop to report later changes.
 */
#include "framextents.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QWidget>

#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

namespace sandrel::ui {
namespace {

// How long a window manager that has said it runs gets to answer the request: openbox answers in
// about a millisecond; one that never answers costs the start-up no more than this.
constexpr auto kAnswerTimeout = std::chrono::milliseconds(250);
// At this pace an unanswered request costs at most about 500 reads in its 250 ms.
constexpr auto kPollInterval = std::chrono::microseconds(500);

// xcb allocates each reply with malloc and leaves it to the caller, so free() must release it, not
// delete.
struct FreeDeleter
{
    void operator()(void *reply) const { std::free(reply); }
};
template<class Reply> using ReplyPointer = std::unique_ptr<Reply, FreeDeleter>;

// Null without an application object or on another platform. The connection stays Qt's and must
// not be closed here.
xcb_connection_t *x11Connection()
{
    const auto *x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 != nullptr ? x11->connection() : nullptr;
}

// The 0 makes the server create a name it does not know yet, so XCB_ATOM_NONE comes back only when
// the request fails.
xcb_atom_t atom(xcb_connection_t *connection, const char *name)
{
    const ReplyPointer<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr));
    return reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// The first 32-bit values of a window's property, or none when it has no such property.
std::optional<std::vector<uint32_t>> cardinals(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t property,
                                               xcb_atom_t type, uint32_t count)
{
    const ReplyPointer<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(connection, xcb_get_property(connection, 0, window, property, type, 0, count), nullptr));
    // The length is in bytes, so four values need 16. A property of another type comes back with
    // no value and fails here too.
    if (reply == nullptr || reply->format != 32 || xcb_get_property_value_length(reply.get()) < int(count * 4))
        return std::nullopt;
    const auto *values = static_cast<const uint32_t *>(xcb_get_property_value(reply.get()));
    return std::vector<uint32_t>(values, values + count);
}

xcb_window_t rootOf(xcb_connection_t *connection, xcb_window_t window)
{
    const ReplyPointer<xcb_get_geometry_reply_t> reply(
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr));
    return reply != nullptr ? reply->root : xcb_window_t{XCB_WINDOW_NONE};
}

// An EWMH window manager names a window of its own on the root, which names itself back; a name
// left behind by a window manager that has gone names a window that no longer exists.
bool windowManagerRuns(xcb_connection_t *connection, xcb_window_t root)
{
    const xcb_atom_t check = atom(connection, "_NET_SUPPORTING_WM_CHECK");
    const auto named = cardinals(connection, root, check, XCB_ATOM_WINDOW, 1);
    if (!named)
        return false;
    // A window that no longer exists makes the server answer with an error, which arrives as a
    // null reply and so as no value.
    const auto namedBack = cardinals(connection, (*named)[0], check, XCB_ATOM_WINDOW, 1);
    return namedBack && (*namedBack)[0] == (*named)[0];
}

std::optional<QMargins> frameExtents(xcb_connection_t *connection, xcb_window_t window)
{
    // left, right, top, bottom
    const auto values = cardinals(connection, window, atom(connection, "_NET_FRAME_EXTENTS"), XCB_ATOM_CARDINAL, 4);
    if (!values)
        return std::nullopt;
    // QMargins takes left, top, right, bottom, so the middle two swap: 1, 2, 30, 4 in the property
    // becomes QMargins(1, 30, 2, 4).
    return QMargins(int((*values)[0]), int((*values)[2]), int((*values)[1]), int((*values)[3]));
}

// Qt's own event reader takes every X11 event; a native event filter sees each one first.
class FrameExtentsWatcher : public QObject, public QAbstractNativeEventFilter
{
public:
    FrameExtentsWatcher(xcb_connection_t *connection, xcb_window_t window, std::function<void()> changed)
        : m_window(window), m_property(atom(connection, "_NET_FRAME_EXTENTS")), m_changed(std::move(changed))
    {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~FrameExtentsWatcher() override { QCoreApplication::instance()->removeNativeEventFilter(this); }

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) override
    {
        if (eventType != "xcb_generic_event_t")
            return false;
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        // The top bit only marks an event sent by another client: 156 and 28 are both a property
        // notification.
        if ((event->response_type & ~0x80) != XCB_PROPERTY_NOTIFY)
            return false;
        const auto *notify = static_cast<const xcb_property_notify_event_t *>(message);
        // Queued, so `changed` runs after the filter has returned, and not at all if the watcher
        // is destroyed first. Returning false lets Qt handle the event as well.
        if (notify->window == m_window && notify->atom == m_property)
            QMetaObject::invokeMethod(this, m_changed, Qt::QueuedConnection);
        return false;
    }

private:
    xcb_window_t m_window;
    xcb_atom_t m_property;
    std::function<void()> m_changed;
};

} // namespace

std::optional<QMargins> requestFrameExtents(QWidget *window)
{
    xcb_connection_t *connection = x11Connection();
    if (connection == nullptr)
        return std::nullopt;
    // winId() creates the native window if there is none yet; the request needs its id.
    const auto native = static_cast<xcb_window_t>(window->winId());
    const xcb_window_t root = rootOf(connection, native);
    if (root == XCB_WINDOW_NONE)
        return std::nullopt;
    // Zero margins are a known answer, unlike the empty result, and save waiting for a reply
    // nobody would send.
    if (!windowManagerRuns(connection, root))
        return QMargins();

    xcb_client_message_event_t request = {};
    request.response_type = XCB_CLIENT_MESSAGE;
    request.format = 32;
    request.window = native;
    request.type = atom(connection, "_NET_REQUEST_FRAME_EXTENTS");
    // Sent to the root with these masks, the message reaches the window manager, which selects
    // them there.
    xcb_send_event(connection, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char *>(&request));
    xcb_flush(connection);
    // The answer is a property on the window; Qt's own event reader takes the notification of it,
    // so the property itself is read until it is there.
    const auto deadline = std::chrono::steady_clock::now() + kAnswerTimeout;
    // The property is read at least once, and one already present is returned without any wait.
    do {
        if (const auto extents = frameExtents(connection, native))
            return extents;
        std::this_thread::sleep_for(kPollInterval);
    } while (std::chrono::steady_clock::now() < deadline);
    return std::nullopt;
}

std::optional<QMargins> currentFrameExtents(QWidget *window)
{
    xcb_connection_t *connection = x11Connection();
    if (connection == nullptr)
        return std::nullopt;
    return frameExtents(connection, static_cast<xcb_window_t>(window->winId()));
}

bool nativeWindowLeftUnmapped(QWidget *window)
{
    xcb_connection_t *connection = x11Connection();
    if (connection == nullptr)
        return false;
    const auto native = static_cast<xcb_window_t>(window->winId());
    const ReplyPointer<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, native), nullptr));
    // A mapped window under an unmapped parent is reported as unviewable, not unmapped, and gives
    // false.
    if (attributes == nullptr || attributes->map_state != XCB_MAP_STATE_UNMAPPED)
        return false;
    const xcb_atom_t wmState = atom(connection, "WM_STATE");
    const ReplyPointer<xcb_get_property_reply_t> state(
        xcb_get_property_reply(connection, xcb_get_property(connection, 0, native, wmState, wmState, 0, 1), nullptr));
    // Type none in a valid reply means the property does not exist; a failed reply proves nothing
    // and gives false.
    return state != nullptr && state->type == XCB_ATOM_NONE;
}

void mapNativeWindowAgain(QWidget *window)
{
    xcb_connection_t *connection = x11Connection();
    if (connection == nullptr)
        return;
    xcb_map_window(connection, static_cast<xcb_window_t>(window->winId()));
    // No reply is awaited here, so without the flush the request could stay in xcb's buffer.
    xcb_flush(connection);
}

std::unique_ptr<QObject> watchFrameExtents(QWidget *window, std::function<void()> changed)
{
    xcb_connection_t *connection = x11Connection();
    // A plain object, not null, lets the caller hold and destroy the result alike on every
    // platform.
    if (connection == nullptr)
        return std::make_unique<QObject>();
    return std::make_unique<FrameExtentsWatcher>(connection, static_cast<xcb_window_t>(window->winId()),
                                                 std::move(changed));
}

} // namespace sandrel::ui
