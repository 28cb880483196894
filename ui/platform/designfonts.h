// The windows' fonts, asked for by the names and sizes of their descriptions.
#pragma once

class QWidget;

namespace sandrel::ui {

// Free fonts stand in for the ones the windows name where those are missing: Liberation Sans
// (Arial metrics, close to "MS Sans Serif") and Comic Neue (drawn after "Comic Sans MS"). Call it once
// the application object exists, before the first window.
void substituteDesignFonts();

// The descriptions give sizes in points at the design resolution of 96 pixels per inch; the windows
// keep those pixel sizes on every screen (8 pt is 11 px, 12 pt is 16 px).
void applyDesignPixelSizes(QWidget *window);

} // namespace sandrel::ui
