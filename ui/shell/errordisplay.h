// The two boxes through which failures reach the user: the error display and the math-error report.
// Each is handed its caption by the one who knows it, the application.
#pragma once

#include <QString>

#include <exception>
#include <string>

namespace sandrel::ui {

// The message as the error display shows it: a Windows-1252 text, with "." appended when its last
// character's code lies above that of the full stop.
QString errorDisplayText(const std::string &message);

// Shows an error that escaped a handler under the given caption (the application title). An EAbort is
// dropped without a box.
void showErrorDisplay(std::exception_ptr error, const QString &caption);

// The power function's report of a square out of range, a Windows-1252 text, under the given caption
// (the executable's file name).
void showMathErrorReport(const std::string &text, const QString &caption);

} // namespace sandrel::ui
