// The end of the session: when the system shuts down or the user logs off, the desktop sends the
// program SIGTERM (SIGHUP when its terminal goes away). Each sets the terminate flag: every event
// loop ends, a modal About window included, and the program shuts down normally with exit code 0.
#pragma once

namespace sandrel::ui {

// Catches the termination signals, so that none of them ends the process at once: the handler only
// records the signal for the event loop. Nothing is blocked, so that no process the program starts
// inherits a blocked signal. Call it before the application object exists.
void holdTerminationSignals();

// Delivers the recorded signals to the event loop as a request to end it. Call it once the
// application object exists.
void endOnTerminationSignals();

} // namespace sandrel::ui
