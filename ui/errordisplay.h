// The two boxes through which failures reach the user: the error display and the math-error report.
#pragma once

#include <QString>

#include <exception>
#include <string>

namespace sandrel::ui {

// The application title: the executable's file name up to its first full stop, with every character
// after the first in lower case ("/opt/ProyectoSandrel" gives "Proyectosandrel").
QString applicationTitleFromPath(const QString &executablePath);

// The executable's file name with its extension: what follows the last "/" of the path.
QString executableFileName(const QString &executablePath);

// The message as the error display shows it: a Windows-1252 text, with "." appended when its last
// character's code lies above that of the full stop.
QString errorDisplayText(const std::string &message);

// Shows an error that escaped a handler, with the application title as caption. An EAbort is
// dropped without a box.
void showErrorDisplay(std::exception_ptr error);

// The power function's report of a square out of range, with the executable's file name as caption.
void showMathErrorReport(const std::string &text);

} // namespace sandrel::ui
