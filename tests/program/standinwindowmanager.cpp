// A stand-in for a window manager, for the placement tests. It takes over the managing of the display's windows
// (SubstructureRedirect on the root window, as every window manager does) and answers the requests to map a window
// the way a real window manager does only at an unlucky moment, so that a test meets that moment every time:
//   standinwindowmanager drop-first-map   drops the first request to map a window, as a window manager that is
//                                         starting at that moment can, then ends and leaves the display to the
//                                         next window manager
//   standinwindowmanager iconic-at-once   keeps every window it is asked to map unmapped and marks it iconic
//                                         (WM_STATE), as for a window minimised before it first appeared: the
//                                         program never sees its window mapped
// Requests to move or resize a window are granted as asked. On standard output, each line at once: "ready" once
// the stand-in holds the display, "map-request" for each request to map a window (the test counts them), and
// "iconic" as it marks one. Ends on SIGTERM, or after the drop in the first way.
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string_view>

namespace {

enum class Way { DropFirstMap, IconicAtOnce };

constexpr uint32_t kIconicState = 3; // ICCCM 4.1.3.1: WithdrawnState 0, NormalState 1, IconicState 3

void say(const char *line)
{
    std::printf("%s\n", line);
    std::fflush(stdout);
}

[[noreturn]] void fail(const char *message)
{
    std::fprintf(stderr, "standinwindowmanager: %s\n", message);
    std::exit(1);
}

xcb_atom_t atom(xcb_connection_t *connection, const char *name)
{
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(connection,
                              xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr),
        &std::free);
    if (!reply)
        fail("cannot intern an atom");
    return reply->atom;
}

void markIconic(xcb_connection_t *connection, xcb_window_t window)
{
    const xcb_atom_t wmState = atom(connection, "WM_STATE");
    const uint32_t state[2] = {kIconicState, XCB_WINDOW_NONE}; // state, icon window
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, wmState, wmState, 32, 2, state);
    xcb_flush(connection);
    say("iconic");
}

// Grants a request to move or resize a window with exactly the values it names.
void grant(xcb_connection_t *connection, const xcb_configure_request_event_t &request)
{
    uint32_t values[7];
    int count = 0;
    const uint16_t mask = request.value_mask;
    if (mask & XCB_CONFIG_WINDOW_X)
        values[count++] = static_cast<uint32_t>(request.x);
    if (mask & XCB_CONFIG_WINDOW_Y)
        values[count++] = static_cast<uint32_t>(request.y);
    if (mask & XCB_CONFIG_WINDOW_WIDTH)
        values[count++] = request.width;
    if (mask & XCB_CONFIG_WINDOW_HEIGHT)
        values[count++] = request.height;
    if (mask & XCB_CONFIG_WINDOW_BORDER_WIDTH)
        values[count++] = request.border_width;
    if (mask & XCB_CONFIG_WINDOW_SIBLING)
        values[count++] = request.sibling;
    if (mask & XCB_CONFIG_WINDOW_STACK_MODE)
        values[count++] = request.stack_mode;
    xcb_configure_window(connection, request.window, mask, values);
    xcb_flush(connection);
}

std::optional<Way> wayNamed(std::string_view name)
{
    if (name == "drop-first-map")
        return Way::DropFirstMap;
    if (name == "iconic-at-once")
        return Way::IconicAtOnce;
    return std::nullopt;
}

} // namespace

int main(int argc, char **argv)
{
    const std::optional<Way> way = argc == 2 ? wayNamed(argv[1]) : std::nullopt;
    if (!way) {
        std::fprintf(stderr, "usage: standinwindowmanager drop-first-map|iconic-at-once\n");
        return 2;
    }
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection))
        fail("cannot connect to the display");
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    // Only one client at a time may redirect the root's children: a window manager already running refuses this.
    const uint32_t events = XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    if (xcb_generic_error_t *error = xcb_request_check(
            connection, xcb_change_window_attributes_checked(connection, root, XCB_CW_EVENT_MASK, &events))) {
        std::free(error);
        fail("another window manager holds the display");
    }
    say("ready");

    for (;;) {
        xcb_generic_event_t *event = xcb_wait_for_event(connection);
        if (event == nullptr)
            fail("the display went away");
        const std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> owned(event, &std::free);
        switch (event->response_type & ~0x80) {
        case XCB_MAP_REQUEST:
            say("map-request");
            if (*way == Way::DropFirstMap) {
                // Dropped: nothing is mapped, and the display is left to whoever comes next.
                xcb_disconnect(connection);
                return 0;
            }
            markIconic(connection, reinterpret_cast<const xcb_map_request_event_t *>(event)->window);
            break;
        case XCB_CONFIGURE_REQUEST:
            grant(connection, *reinterpret_cast<const xcb_configure_request_event_t *>(event));
            break;
        default:
            break;
        }
    }
}
