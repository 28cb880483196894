// What the program sets up before its first window: the module start and the application-wide look.
#pragma once

#include "separators.h"

namespace sandrel::ui {

// The separators of the user's regional settings, as they are now.
Separators LoadSeparators();

// Before the application object exists: the floating-point settings, then the separators from the
// user's regional settings, which it returns for the application object to hold; the termination signals
// are held for the event loop.
Separators startModule();

// Once the application object exists: the pictures, the fonts, the hint timing, the program icon, and
// the end of the loop on a termination signal.
void setUpApplication();

} // namespace sandrel::ui
