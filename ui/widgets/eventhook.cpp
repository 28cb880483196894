/*
 * Makes the hook a child of the object it filters, so Qt deletes it along with that object and the
 * caller keeps no pointer.
 */
#include "eventhook.h"

#include <QObject>

namespace sandrel::ui {
namespace {

class EventHook : public QObject
{
public:
    EventHook(QObject *watched, QEvent::Type type, std::function<bool(QEvent &)> handler)
        : QObject(watched), m_type(type), m_handler(std::move(handler))
    {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Short-circuiting keeps the handler from running for other types; its true stops the
        // event.
        return watched == parent() && event->type() == m_type && m_handler(*event);
    }

private:
    QEvent::Type m_type;
    std::function<bool(QEvent &)> m_handler;
};

} // namespace

void onEvent(QObject *watched, QEvent::Type type, std::function<bool(QEvent &)> handler)
{
    new EventHook(watched, type, std::move(handler));
}

} // namespace sandrel::ui
