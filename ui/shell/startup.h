// What the program sets up before its first window: the module start and the application-wide look.
#pragma once

namespace sandrel::ui {

// Before the application object exists: the floating-point settings, then the separators from the
// user's regional settings; the termination signals are held for the event loop.
void startModule();

// Once the application object exists: the pictures, the fonts, the hint timing, the program icon, and
// the end of the loop on a termination signal.
void setUpApplication();

} // namespace sandrel::ui
