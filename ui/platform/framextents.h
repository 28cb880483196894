// The size of the frame a window manager puts around a window, asked before the window is shown.
#pragma once

#include <QMargins>

#include <functional>
#include <memory>
#include <optional>

class QObject;
class QWidget;

namespace sandrel::ui {

// On X11, the frame the window manager will give the native window of `window`, still unmapped:
// the answer to _NET_REQUEST_FRAME_EXTENTS, waited for a short while. No margins when no window
// manager runs, since then the frame is the client area. Empty when the frame cannot be known: a
// window manager that does not answer, or a platform other than X11 (on Wayland a client does not
// place its windows at all).
std::optional<QMargins> requestFrameExtents(QWidget *window);

// The frame the window manager has put around the mapped window, from _NET_FRAME_EXTENTS, once it
// has one. Empty while it has none, or off X11.
std::optional<QMargins> currentFrameExtents(QWidget *window);

// On X11, whether the native window of `window` is unmapped and no window manager has taken it in
// (it has no WM_STATE), and so is not on the screen whatever Qt believes. False when it is mapped,
// when a window manager keeps it unmapped (minimised), or off X11.
bool nativeWindowLeftUnmapped(QWidget *window);

// On X11, asks again for the native window of `window` to be mapped. A window manager that starts at
// the same moment as the program can take the program's first request to map and place its window
// and then drop it; the window then stays off the screen. Nothing happens off X11.
void mapNativeWindowAgain(QWidget *window);

// Calls `changed` (from the event loop) each time the window manager sets or changes the frame of the
// native window of `window`, until the returned object is destroyed. Nothing happens off X11.
std::unique_ptr<QObject> watchFrameExtents(QWidget *window, std::function<void()> changed);

} // namespace sandrel::ui
