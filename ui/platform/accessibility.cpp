#include "accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QHash>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace sandrel::ui {
namespace {

// Each factory is installed with the first control that needs it, once: Qt asks every installed factory for
// every object it makes an accessible object for.
template<QAccessible::InterfaceFactory factory> void installFactoryOnce()
{
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    Q_UNUSED(installed);
}

// Made again at the next query, by the factories installed since it was made.
void forgetAccessible(QObject *object)
{
    if (QAccessibleInterface *made = QAccessible::queryAccessibleInterface(object))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

QList<QPointer<QWidget>> &applicationWindows()
{
    static QList<QPointer<QWidget>> windows;
    return windows;
}

// Qt gives a top-level QWidget the role of a client area; only QMainWindow and QDialog get window roles.
QAccessibleInterface *applicationWindowAccessible(const QString &, QObject *object)
{
    if (!object->isWidgetType() || !applicationWindows().contains(static_cast<QWidget *>(object)))
        return nullptr;
    return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Window);
}

QHash<const QObject *, std::function<void()>> &pressHandlers()
{
    static QHash<const QObject *, std::function<void()>> handlers;
    return handlers;
}

// A picture that opens something when clicked: still a picture to a screen reader, with a name and a
// description, and with the action a click stands for.
class PressableAccessible : public QAccessibleWidget
{
public:
    explicit PressableAccessible(QWidget *control) : QAccessibleWidget(control, QAccessible::Graphic) {}

    QStringList actionNames() const override { return QStringList{pressAction()} << QAccessibleWidget::actionNames(); }

    void doAction(const QString &actionName) override
    {
        if (actionName != pressAction()) {
            QAccessibleWidget::doAction(actionName);
            return;
        }
        const auto handler = pressHandlers().constFind(widget());
        if (handler == pressHandlers().constEnd())
            return;
        // Queued: the request over the accessibility bus is answered first.
        QTimer::singleShot(0, widget(), *handler);
    }

    QStringList keyBindingsForAction(const QString &) const override { return {}; }
};

QAccessibleInterface *pressableAccessible(const QString &, QObject *object)
{
    if (!object->isWidgetType() || !pressHandlers().contains(object))
        return nullptr;
    return new PressableAccessible(static_cast<QWidget *>(object));
}

#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
// A child of no size that a screen reader hears as a notification each time it is shown, with its
// name as the message. Qt 6.4 has no live regions on Linux, and Orca 43 cannot read the new name or
// description Qt sends for a control that keeps the focus; a notification that appears it reads.
class Announcer : public QWidget
{
public:
    explicit Announcer(QWidget *window) : QWidget(window)
    {
        setObjectName(QStringLiteral("announcer"));
        setFocusPolicy(Qt::NoFocus);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setGeometry(0, 0, 0, 0);
        hide();
        // Being made, the child was announced as a plain widget before it was an announcer; the next
        // query makes its accessible object again, as a notification.
        QAccessibleInterface *made = QAccessible::queryAccessibleInterface(this);
        if (made != nullptr && made->role() != QAccessible::Notification)
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
        // Gone again with the next move of the focus, so that nothing reads an old message later.
        connect(qApp, &QApplication::focusChanged, this, &QWidget::hide);
    }
};

QAccessibleInterface *announcerAccessible(const QString &, QObject *object)
{
    if (object->objectName() != QLatin1String("announcer") || dynamic_cast<Announcer *>(object) == nullptr)
        return nullptr;
    return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Notification);
}
#endif

} // namespace

void giveWindowRole(QWidget *window)
{
    installFactoryOnce<applicationWindowAccessible>();
    applicationWindows().removeAll(nullptr);
    applicationWindows().append(window);
    forgetAccessible(window);
}

void announceNameChange(QWidget *control)
{
    QAccessibleEvent event(control, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
}

void offerPressAction(QWidget *control, std::function<void()> press)
{
    installFactoryOnce<pressableAccessible>();
    pressHandlers().insert(control, std::move(press));
    // Qt may have made the control's accessible object already, while the window was built; the
    // next query makes it again, with the action.
    QAccessibleInterface *made = QAccessible::queryAccessibleInterface(control);
    if (made != nullptr && dynamic_cast<PressableAccessible *>(made) == nullptr)
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
    QObject::connect(control, &QObject::destroyed, [control] { pressHandlers().remove(control); });
}

void describeWithResult(QWidget *control, const QString &quantity, const QString &result)
{
    // Orca reads a focused control's name and description; it does not read a label whose text
    // changes elsewhere. The result is shown before the focus moves, so it is heard with the focus.
    control->setAccessibleDescription(result.isEmpty() ? QString() : quantity + QLatin1Char(' ') + result);
}

void describeWithLines(QWidget *window, const QList<QLabel *> &lines)
{
    QStringList texts;
    for (const QLabel *line : lines)
        texts << line->text();
    window->setAccessibleDescription(window->accessibleDescription() + QStringLiteral(": ") +
                                     texts.join(QStringLiteral(", ")));
}

void announceRejectedEntry(QWidget *field)
{
    const QString message = QStringLiteral("Valor no aceptado");
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    // Qt 6.8 hands an announcement to the platform's bridge (on Linux, AT-SPI's own announcement), which
    // a screen reader speaks at once, as the user must hear that the value was not taken.
    QAccessibleAnnouncementEvent announcement(field, message);
    announcement.setPoliteness(QAccessible::AnnouncementPoliteness::Assertive);
    QAccessible::updateAccessibility(&announcement);
#else
    installFactoryOnce<announcerAccessible>();
    QWidget *window = field->window();
    // Found by name: without a meta-object of its own, the class cannot be found by type.
    auto *announcer = dynamic_cast<Announcer *>(
        window->findChild<QWidget *>(QStringLiteral("announcer"), Qt::FindDirectChildrenOnly));
    if (announcer == nullptr)
        announcer = new Announcer(window);
    // Shown anew for each rejection, a second one in a row included.
    announcer->hide();
    announcer->setAccessibleName(message);
    announcer->show();
#endif
}

} // namespace sandrel::ui
