// Where a window appears: centred on the virtual desktop the first time it is shown, and where the
// user left it every time after.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace sandrel::ui {

// The top-left corner of a window of outer size `window` centred on `desktop`: each half of the
// free room truncated toward zero and never negative.
QPoint desktopCentre(const QRect &desktop, const QSize &window);

// Installs the placement on a top-level window, before its first showing.
void centreOnDesktopAtFirstShowing(QWidget *window);

} // namespace sandrel::ui
