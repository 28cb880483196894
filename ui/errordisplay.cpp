/*
 * Turns failures into message boxes: an exception is rethrown to read its text, which is
 * punctuated, converted from Windows-1252 and shown under the application title, while a
 * math-error report keeps its text unpunctuated under the file name.
 */
#include "errordisplay.h"

#include "application.h"
#include "cp1252.h"
#include "faults.h"
#include "messagebox.h"

#include <QCoreApplication>
#include <QWidget>

namespace sandrel::ui {

QString applicationTitleFromPath(const QString &executablePath)
{
    QString title = executableFileName(executablePath);
    const qsizetype stop = title.indexOf(QLatin1Char('.'));
    if (stop >= 0)
        title.truncate(stop);
    if (title.size() > 1)
        title = title.left(1) + title.mid(1).toLower();
    return title;
}

QString executableFileName(const QString &executablePath)
{
    // Without a "/" lastIndexOf gives -1, so mid(0) returns the whole path.
    return executablePath.mid(executablePath.lastIndexOf(QLatin1Char('/')) + 1);
}

QString errorDisplayText(const std::string &message)
{
    constexpr unsigned char kFullStop = 0x2E;
    std::string text = message;
    // "!" (0x21) and "." itself add nothing, a letter does; the unsigned cast keeps accented
    // letters, above 0x7F, from comparing as negative.
    if (!text.empty() && static_cast<unsigned char>(text.back()) > kFullStop)
        text += '.';
    return QString::fromStdString(cp1252ToUtf8(text));
}

void showErrorDisplay(std::exception_ptr error)
{
    std::string message;
    try {
        // The pointer must not be null; an exception not derived from std::exception passes on to
        // the caller.
        std::rethrow_exception(error);
    } catch (const EAbort &) {
        return;
    } catch (const std::exception &exception) {
        message = exception.what();
    }
    // A drag or a pressed button would otherwise keep the mouse after the box has taken the input.
    if (QWidget *grabber = QWidget::mouseGrabber())
        grabber->releaseMouse();
    showMessageBox({Application::title(), errorDisplayText(message)});
}

void showMathErrorReport(const std::string &text)
{
    showMessageBox(
        {executableFileName(QCoreApplication::applicationFilePath()), QString::fromStdString(cp1252ToUtf8(text))});
}

} // namespace sandrel::ui
