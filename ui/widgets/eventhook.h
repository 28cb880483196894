// One behaviour attached to one kind of event of one control, without a filter that sorts them all.
#pragma once

#include <QEvent>

#include <functional>

class QObject;

namespace sandrel::ui {

// Calls `handler` with every event of `type` that reaches `watched`, before the control's own handling.
// The event goes on to the control unless the handler returns true. The hook lives as long as the control.
void onEvent(QObject *watched, QEvent::Type type, std::function<bool(QEvent &)> handler);

} // namespace sandrel::ui
