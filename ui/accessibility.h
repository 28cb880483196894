// What assistive technology needs beyond the names and descriptions of the window descriptions: the
// main window's role, and the announcements Qt does not make by itself.
#pragma once

class QWidget;

namespace sandrel::ui {

// Screen readers present the main window as an application window (a frame), not as a plain pane.
// Installed once, before the window is first queried.
void installWindowRole();

// Tells assistive technology that the control's accessible name has changed.
void announceNameChange(QWidget *control);

} // namespace sandrel::ui
