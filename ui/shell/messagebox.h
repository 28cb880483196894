// The one kind of message box the program shows: an error icon, a caption, a text and an OK button.
#pragma once

#include <QString>

#include <functional>

namespace sandrel::ui {

struct MessageBoxRequest
{
    QString caption;
    QString text;
};

// Shows the box and returns once the user has dismissed it.
using MessageBoxHandler = std::function<void(const MessageBoxRequest &)>;

// Every box of the program goes through here, so that a test can record the requests instead of
// blocking on a modal box. An empty handler restores the real box. Returns the previous handler.
MessageBoxHandler setMessageBoxHandler(MessageBoxHandler handler);

void showMessageBox(const MessageBoxRequest &request);

// The real box: application-modal, stacked over the active window so that the window manager hands
// the focus back to it when the box closes.
void showSystemMessageBox(const MessageBoxRequest &request);

} // namespace sandrel::ui
