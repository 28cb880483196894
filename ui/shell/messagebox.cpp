#include "messagebox.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>

namespace sandrel::ui {
namespace {

MessageBoxHandler &installedHandler()
{
    static MessageBoxHandler handler;
    return handler;
}

} // namespace

MessageBoxHandler setMessageBoxHandler(MessageBoxHandler handler)
{
    return std::exchange(installedHandler(), std::move(handler));
}

void showMessageBox(const MessageBoxRequest &request)
{
    // A copy: the handler may replace itself while it runs.
    const MessageBoxHandler handler = installedHandler();
    if (handler)
        handler(request);
    else
        showSystemMessageBox(request);
}

void showSystemMessageBox(const MessageBoxRequest &request)
{
    const QPointer<QWidget> previouslyActive = QApplication::activeWindow();
    QMessageBox box(QMessageBox::Critical, request.caption, request.text, QMessageBox::Ok, previouslyActive);
    box.setObjectName(QStringLiteral("messageBox"));
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
    // The window active before the box is made active again, with its focused control.
    if (previouslyActive != nullptr && previouslyActive->isVisible())
        previouslyActive->activateWindow();
}

} // namespace sandrel::ui
