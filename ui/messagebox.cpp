/*
 * Shows a message through a replaceable handler, or in a modal Qt box while none is installed.
 */
#include "messagebox.h"

#include <QApplication>
#include <QMessageBox>

namespace sandrel::ui {
namespace {

MessageBoxHandler &installedHandler()
{
    static MessageBoxHandler handler;
    return handler;
}

} // namespace

// Returns the previous handler so that the caller can put it back; an empty one brings back the
// system box.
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
    QMessageBox box(QMessageBox::Critical, request.caption, request.text, QMessageBox::Ok,
                    QApplication::activeWindow());
    box.setObjectName(QStringLiteral("messageBox"));
    box.setWindowModality(Qt::ApplicationModal);
    // Runs its own event loop, so the caller continues only once the box is closed.
    box.exec();
}

} // namespace sandrel::ui
