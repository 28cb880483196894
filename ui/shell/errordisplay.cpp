#include "errordisplay.h"

#include "cp1252.h"
#include "faults.h"
#include "messagebox.h"

#include <QWidget>

namespace sandrel::ui {

QString errorDisplayText(const std::string &message)
{
    constexpr unsigned char kFullStop = 0x2E;
    std::string text = message;
    if (!text.empty() && static_cast<unsigned char>(text.back()) > kFullStop)
        text += '.';
    return QString::fromStdString(cp1252ToUtf8(text));
}

void showErrorDisplay(std::exception_ptr error, const QString &caption)
{
    std::string message;
    try {
        std::rethrow_exception(error);
    } catch (const EAbort &) {
        return;
    } catch (const std::exception &exception) {
        message = exception.what();
    }
    // A drag or a pressed button would otherwise keep the mouse after the box has taken the input.
    if (QWidget *grabber = QWidget::mouseGrabber())
        grabber->releaseMouse();
    showMessageBox({caption, errorDisplayText(message)});
}

void showMathErrorReport(const std::string &text, const QString &caption)
{
    showMessageBox({caption, QString::fromStdString(cp1252ToUtf8(text))});
}

} // namespace sandrel::ui
