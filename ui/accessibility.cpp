#include "accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QWidget>

namespace sandrel::ui {
namespace {

// Qt gives a top-level QWidget the role of a client area; only QMainWindow and QDialog get window roles.
QAccessibleInterface *mainWindowAccessible(const QString &className, QObject *object)
{
    if (className != QLatin1String("TFormSandrel") || !object->isWidgetType())
        return nullptr;
    return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Window);
}

} // namespace

void installWindowRole()
{
    static const bool installed = [] {
        QAccessible::installFactory(mainWindowAccessible);
        return true;
    }();
    Q_UNUSED(installed);
}

void announceNameChange(QWidget *control)
{
    QAccessibleEvent event(control, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
}

} // namespace sandrel::ui
