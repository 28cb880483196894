// What assistive technology sees of the windows: the role, name, description and actions of every control,
// and the announcements that follow the user's actions. The events are caught where Qt hands them to the
// platform's accessibility bridge.
#include "testsupport.h"

#include "qtplatformlayer.h"

#include <QAccessible>
#include <QApplication>
#include <QTimer>

#include <algorithm>

using sandrel::test::WindowFixture;

namespace {

// A copy of what an event said when it arrived. The control's name changes later, so it cannot be
// read back afterwards.
struct Announcement
{
    QString control;
    QAccessible::Event type;
    QString name;    // the control's name as the event leaves it
    // Stays empty for other event types, and for all events before Qt 6.8.
    QString message; // what an announcement asks to be spoken
};

// Global because Qt's update handler is a plain function, with no object to carry the list. init
// empties it for each test, and tests clear it again to leave out the events of their preparation.
QList<Announcement> g_announcements;

// Runs for each accessibility event Qt sends once initTestCase has installed it. It reads the name
// at that moment, so the list keeps the successive texts of a control rather than only the last.
void recordAnnouncement(QAccessibleEvent *event)
{
    QAccessibleInterface *accessible = event->accessibleInterface();
    // Events are filed by object name, so one without an object behind it could not be matched to
    // a control.
    if (accessible == nullptr || accessible->object() == nullptr)
        return;
    QString message;
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    // The cast is valid only for this event type, and the class exists only from Qt 6.8 on, hence
    // both checks.
    if (event->type() == QAccessible::Announcement)
        message = static_cast<QAccessibleAnnouncementEvent *>(event)->message();
#endif
    g_announcements.append(
        {accessible->object()->objectName(), event->type(), accessible->text(QAccessible::Name), message});
}

// The names that NameChanged events of one control carried, in order.
QStringList announcedNames(const QString &control)
{
    // Repeats and empty names are kept: the tests count equal results announced twice, and expect
    // an empty name when the result is cleared.
    QStringList names;
    for (const Announcement &announcement : std::as_const(g_announcements))
        if (announcement.control == control && announcement.type == QAccessible::NameChanged)
            names.append(announcement.name);
    return names;
}

// Qt keeps and owns the interface it returns, so callers must not delete it.
QAccessibleInterface *accessibleOf(QObject *control)
{
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(control);
    return accessible;
}

} // namespace

// Qt Test runs each private slot as a test, once for each row where a slot with the same name plus
// "_data" supplies rows. init and cleanup surround every row, so each starts from a fresh setUp
// and an empty list of events.
class TestAccessibility : public QObject, private WindowFixture
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup() { tearDown(); }

    void every_control_has_a_spanish_role_name_and_description_data();
    void every_control_has_a_spanish_role_name_and_description();
    void the_fields_are_named_after_the_quantities_of_the_mode_data();
    void the_fields_are_named_after_the_quantities_of_the_mode();
    void a_calculation_announces_the_percentage_and_the_result();
    void a_repeated_result_is_announced_again();
    void a_mode_change_announces_the_new_labels_field_names_and_cleared_result();
    void the_progress_bar_reports_its_value();
    void info_icon_offers_a_press_action_that_opens_the_about_window();
    void new_data_button_describes_the_result_it_follows();
    void a_rejected_entry_is_announced_each_time();
};

void TestAccessibility::initTestCase()
{
    // Events reach the handler instead of the platform's bridge. Qt makes no events until the platform
    // reports an assistive technology, which only its own layer can be told (as Qt's own tests do).
    QAccessible::installUpdateHandler(recordAnnouncement);
    sandrel::ui::switchOnAccessibilityForTests();
    // Stops here if Qt is still inactive; otherwise the tests would fail later with empty event
    // lists and no hint of the cause.
    QVERIFY(QAccessible::isActive());
}

void TestAccessibility::init()
{
    setUp();
    // Cleared after setUp, so that events from preparing the windows do not count as answers to
    // the user's actions.
    g_announcements.clear();
}

void TestAccessibility::every_control_has_a_spanish_role_name_and_description_data()
{
    // Both windows have a Label1, Label2 and Label3, so a control's name alone does not identify
    // it.
    QTest::addColumn<bool>("inAbout");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QAccessible::Role>("role");
    QTest::addColumn<QString>("name");
    // Empty when the name already says what the control is.
    QTest::addColumn<QString>("description");
    // The names are those of a window just set up, in mode 1: Label1 and Edit1 both read
    // "Tensión(U) [V]:", and the two result labels still show "[]".
    const struct
    {
        bool inAbout;
        const char *control;
        QAccessible::Role role;
        const char *name;
        const char *description;
    } rows[] = {
        {false, "TFormSandrel", QAccessible::Window, "Sandrel", "Cálculo de la potencia eléctrica de un circuito"},
        {false, "Shape2", QAccessible::Client, "Cabecera", ""},
        {false, "Label14", QAccessible::StaticText, "Sandrel", ""},
        {false, "LabelAcercaDe", QAccessible::StaticText, "[i]", "Marca del icono de información"},
        {false, "Image1", QAccessible::Graphic, "Información", "Abre la ventana de información del programa"},
        {false, "Label4", QAccessible::StaticText, "Estado Introducción de datos:", ""},
        {false, "LabelBar", QAccessible::StaticText, "[]", "Porcentaje de la introducción de datos"},
        {false, "ProgressBar1", QAccessible::ProgressBar, "Estado de la introducción de datos", ""},
        {false, "RadioGroup1", QAccessible::Grouping, "Datos de partida", "Seleccionar los datos de partida"},
        {false, "RadioButton1", QAccessible::RadioButton, "Tensión e Intensidad", "P = U · I"},
        {false, "RadioButton2", QAccessible::RadioButton, "Resistencia e Intensidad", "P = R · I²"},
        {false, "RadioButton3", QAccessible::RadioButton, "Tensión y Resistencia", "P = U² / R"},
        {false, "Shape1", QAccessible::Client, "Marco de la fórmula", ""},
        {false, "Formula1", QAccessible::Graphic, "P = U · I", "Fórmula de la potencia"},
        {false, "Formula2", QAccessible::Graphic, "P = R · I²", "Fórmula de la potencia"},
        {false, "Formula3", QAccessible::Graphic, "P = U² / R", "Fórmula de la potencia"},
        {false, "Label1", QAccessible::StaticText, "Tensión(U) [V]:", ""},
        {false, "Edit1", QAccessible::EditableText, "Tensión(U) [V]:", "Primer dato: escriba el valor y pulse ENTER"},
        {false, "Image4", QAccessible::Graphic, "Tecla ENTER", "Pulse ENTER para confirmar el primer dato"},
        {false, "Label2", QAccessible::StaticText, "Intensidad(I) [A]:", ""},
        {false, "Edit2", QAccessible::EditableText,
         "Intensidad(I) [A]:", "Segundo dato: escriba el valor y pulse ENTER"},
        {false, "Image5", QAccessible::Graphic, "Tecla ENTER", "Pulse ENTER para confirmar el segundo dato"},
        {false, "Label3", QAccessible::StaticText, "Potencia(P) [W]:", ""},
        {false, "LabelResultado", QAccessible::StaticText, "[]", "Resultado: la potencia calculada"},
        {false, "Image2", QAccessible::Graphic, "Tecla ENTER", ""},
        {false, "Label5", QAccessible::StaticText, "ENTER para pasar al siguiente campo de edición/ESC Salir", ""},
        {false, "Panel1", QAccessible::Border, "Separador", ""},
        {false, "Image3", QAccessible::Graphic, "Logotipo de Brunaleth", "Brunaleth: Programa Sandrel"},
        {false, "BNuevosDatos", QAccessible::Button, "Nuevos Datos", "Borrar"},
        {false, "BSalir", QAccessible::Button, "Salir/ESC", "Salir Programa Sandrel"},
        {true, "TFormAcercaDe", QAccessible::Dialog, "información",
         "Acerca del programa Sandrel: Brunaleth, Año 2003, IES Valdeloba, Alcañiz (Aragón)"},
        {true, "Label1", QAccessible::StaticText, "Brunaleth", "Serie de programas didácticos"},
        {true, "Label2", QAccessible::StaticText, "Año 2003", ""},
        {true, "Label3", QAccessible::StaticText, "IES Valdeloba, Alcañiz (Aragón)", ""},
    };
    // The window goes into the row's tag, which keeps "main Label1" and "about Label1" apart. The
    // names and descriptions hold accented letters and are decoded as UTF-8; the control names are
    // plain ASCII.
    for (const auto &row : rows)
        QTest::addRow("%s %s", row.inAbout ? "about" : "main", row.control)
            << row.inAbout << QString::fromLatin1(row.control) << row.role << QString::fromUtf8(row.name)
            << QString::fromUtf8(row.description);
}

void TestAccessibility::every_control_has_a_spanish_role_name_and_description()
{
    QFETCH(bool, inAbout);
    QFETCH(QString, control);
    QFETCH(QAccessible::Role, role);
    QFETCH(QString, name);
    QFETCH(QString, description);
    // The casts give both branches the common type QWidget, which the conditional operator needs
    // for two different form classes.
    QWidget *window = inAbout ? static_cast<QWidget *>(FormAcercaDe) : static_cast<QWidget *>(FormSandrel);
    // findChild looks only below the window, so the rows for the windows themselves are matched by
    // the window's own name.
    QWidget *widget = window->objectName() == control ? window : window->findChild<QWidget *>(control);
    QVERIFY(widget != nullptr);
    QAccessibleInterface *accessible = accessibleOf(widget);
    QVERIFY(accessible != nullptr);
    QCOMPARE(accessible->role(), role);
    QCOMPARE(accessible->text(QAccessible::Name), name);
    // An empty description in the table means "not checked", not "must be empty".
    if (!description.isEmpty())
        QCOMPARE(accessible->text(QAccessible::Description), description);
}

void TestAccessibility::the_fields_are_named_after_the_quantities_of_the_mode_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    // Resistance is the first quantity in mode 2 and the second in mode 3, so the two rows show
    // each field taking a new name.
    QTest::newRow("mode 2") << 2 << QStringLiteral("Resistencia(R) [Ohms]:") << QStringLiteral("Intensidad(I) [A]:");
    QTest::newRow("mode 3") << 3 << QStringLiteral("Tensión(U) [V]:") << QStringLiteral("Resistencia(R) [Ohms]:");
    QTest::newRow("back to mode 1") << 1 << QStringLiteral("Tensión(U) [V]:") << QStringLiteral("Intensidad(I) [A]:");
}

void TestAccessibility::the_fields_are_named_after_the_quantities_of_the_mode()
{
    QFETCH(int, mode);
    QFETCH(QString, first);
    QFETCH(QString, second);
    // The window starts in mode 1, where choosing mode 1 would change nothing. Going through mode
    // 3 first makes the row prove that the names come back.
    if (mode == 1)
        chooseMode(3);
    chooseMode(mode);
    QCOMPARE(accessibleOf(edit1())->text(QAccessible::Name), first);
    QCOMPARE(accessibleOf(edit2())->text(QAccessible::Name), second);
    // The label tells a screen reader which field it names.
    const auto relations = accessibleOf(edit1())->relations(QAccessible::Label);
    // Exactly one label may name the field. Each relation pairs an interface with the kind of
    // relation, so the label's object is reached through the first half of the pair.
    QCOMPARE(relations.size(), 1);
    QCOMPARE(relations.first().first->object(), label("Label1"));
}

void TestAccessibility::a_calculation_announces_the_percentage_and_the_result()
{
    confirm(QStringLiteral("10"));
    // One of the two quantities is in, hence 50%. The result must stay silent until the second
    // arrives.
    QCOMPARE(announcedNames(QStringLiteral("LabelBar")), QStringList{QStringLiteral("50%")});
    QVERIFY(announcedNames(QStringLiteral("LabelResultado")).isEmpty());
    confirm(QStringLiteral("2"));
    // The list is not cleared between the entries, so it holds both percentages in order. The
    // result is P = U · I = 10 · 2 = 20.
    QCOMPARE(announcedNames(QStringLiteral("LabelBar")), (QStringList{QStringLiteral("50%"), QStringLiteral("100%")}));
    QCOMPARE(announcedNames(QStringLiteral("LabelResultado")), QStringList{QStringLiteral("20.00 W")});
    // The events above show what was announced; these two lines check that a screen reader asking
    // afterwards gets the same texts.
    QCOMPARE(accessibleOf(label("LabelResultado"))->text(QAccessible::Name), QStringLiteral("20.00 W"));
    QCOMPARE(accessibleOf(label("LabelBar"))->text(QAccessible::Name), QStringLiteral("100%"));
}

void TestAccessibility::a_repeated_result_is_announced_again()
{
    // A second calculation with the same outcome writes the same text; the user still hears it.
    confirm(QStringLiteral("10"));
    confirm(QStringLiteral("2"));
    // Entered from the keyboard, the field selects its echo, which the typing replaces.
    edit1()->setFocus(Qt::TabFocusReason);
    // The first calculation left the focus on the new-data button, so the second pair of values
    // needs the move back to Edit1 above.
    confirm(QStringLiteral("10"));
    confirm(QStringLiteral("2"));
    // Two equal entries prove one event for each calculation. If events followed only a change of
    // text, the second "20.00 W" would be missing.
    QCOMPARE(announcedNames(QStringLiteral("LabelResultado")),
             (QStringList{QStringLiteral("20.00 W"), QStringLiteral("20.00 W")}));
}

void TestAccessibility::a_mode_change_announces_the_new_labels_field_names_and_cleared_result()
{
    confirm(QStringLiteral("10"));
    confirm(QStringLiteral("2"));
    // Drops the events of the two entries, so that what follows comes from the mode change alone.
    g_announcements.clear();
    chooseMode(2);
    QCOMPARE(announcedNames(QStringLiteral("Label1")), QStringList{QStringLiteral("Resistencia(R) [Ohms]:")});
    // The field takes its accessible name from its label, so a new label text has to be announced
    // for both controls.
    QCOMPARE(announcedNames(QStringLiteral("Edit1")), QStringList{QStringLiteral("Resistencia(R) [Ohms]:")});
    // The cleared result is announced once with an empty name, so the expected list holds one
    // empty string and is not itself empty. Neither label goes back to its starting "[]": the
    // percentage reads "0%".
    QCOMPARE(announcedNames(QStringLiteral("LabelResultado")), QStringList{QString()});
    QCOMPARE(announcedNames(QStringLiteral("LabelBar")), QStringList{QStringLiteral("0%")});
    // The second quantity stays the current, and so does the second field's name.
    QVERIFY(announcedNames(QStringLiteral("Label2")).isEmpty());
    QVERIFY(announcedNames(QStringLiteral("Edit2")).isEmpty());
}

void TestAccessibility::the_progress_bar_reports_its_value()
{
    QAccessibleValueInterface *value = accessibleOf(progressBar())->valueInterface();
    QVERIFY(value != nullptr);
    // The bar counts confirmed quantities, one step for each of the two, so the first entry puts
    // it at 1, which the label shows as 50%.
    QCOMPARE(value->maximumValue().toInt(), 2);
    confirm(QStringLiteral("10"));
    QCOMPARE(value->currentValue().toInt(), 1);
    // One matching event is enough here; their number is not checked.
    bool valueChanged = false;
    for (const Announcement &announcement : std::as_const(g_announcements))
        valueChanged = valueChanged || (announcement.control == QStringLiteral("ProgressBar1") &&
                                        announcement.type == QAccessible::ValueChanged);
    QVERIFY(valueChanged);
}

void TestAccessibility::info_icon_offers_a_press_action_that_opens_the_about_window()
{
    QAccessibleInterface *icon = QAccessible::queryAccessibleInterface(label("Image1"));
    QVERIFY(icon != nullptr);
    // The icon keeps the role of a picture although it can be pressed, so the press action is what
    // tells a screen reader that it does something.
    QCOMPARE(icon->role(), QAccessible::Graphic);
    QAccessibleActionInterface *actions = icon->actionInterface();
    QVERIFY(actions != nullptr);
    QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
    // Run once the request has returned, as a screen reader's request over the bus does.
    actions->doAction(QAccessibleActionInterface::pressAction());
    // The window must not be open yet. Opening it inside doAction would enter the modal loop
    // there, and the request would not return until the user closed the window.
    QVERIFY(!FormAcercaDe->isVisible());
    bool opened = false;
    // Queued after the action: it runs inside the About window's modal loop.
    QTimer::singleShot(0, FormSandrel, [&opened] {
        const sandrel::test::ModalWindowCloser closer;
        // Being visible is not enough: the window must also be the active modal one, which shows
        // that it was opened as a dialog.
        opened = FormAcercaDe->isVisible() && QApplication::activeModalWidget() == FormAcercaDe;
        // Closing ends the modal loop; without it the opened window would keep the test waiting.
        FormAcercaDe->close();
    });
    // QTRY_VERIFY runs the event loop while it waits, which lets the queued action and then the
    // timer run. The lambda writes to a local variable, so the test has to wait for it before it
    // leaves.
    QTRY_VERIFY(opened);
    QTRY_VERIFY(!FormAcercaDe->isVisible());
}

void TestAccessibility::new_data_button_describes_the_result_it_follows()
{
    // Asks again at each call, because the description changes with the state of the calculation.
    auto description = [this] {
        return QAccessible::queryAccessibleInterface(button("BNuevosDatos"))->text(QAccessible::Description);
    };
    QCOMPARE(description(), QStringLiteral("Borrar"));
    confirm(QStringLiteral("10"));
    confirm(QStringLiteral("2"));
    // The second entry moves the focus to this button, so its description is what a screen reader
    // reads next. That is why it carries the result, made of the text of Label3 and the value.
    QCOMPARE(focusName(), QStringLiteral("BNuevosDatos"));
    QCOMPARE(description(), QStringLiteral("Potencia(P) [W]: 20.00 W"));
    // Return on the focused button starts new data, so there is no result left to describe and the
    // plain text comes back.
    press(Qt::Key_Return);
    QCOMPARE(description(), QStringLiteral("Borrar"));
}

void TestAccessibility::a_rejected_entry_is_announced_each_time()
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    // Qt's own announcement, from the field, each time.
    confirm(QStringLiteral("5"));
    // The first quantity is accepted; clearing here leaves only the events of the two rejected
    // entries.
    g_announcements.clear();
    for (const QString &rejected : {QStringLiteral("0"), QStringLiteral("-5")})
        confirm(rejected);
    QStringList announced;
    for (const Announcement &event : std::as_const(g_announcements)) {
        // Rejections also raise other events, such as name changes, so only announcements are
        // gathered. Each is joined to its control to show that it comes from Edit2, the field that
        // refused the value.
        if (event.type == QAccessible::Announcement)
            announced << event.control + QStringLiteral(": ") + event.message;
    }
    QCOMPARE(announced,
             (QStringList{QStringLiteral("Edit2: Valor no aceptado"), QStringLiteral("Edit2: Valor no aceptado")}));
    // A refused value is removed and the focus stays, so the user can type the next one at once;
    // the second rejection in the loop depends on this.
    QCOMPARE(edit2()->text(), QString());
    QCOMPARE(focusName(), QStringLiteral("Edit2"));
#else
    // Looked up at each use, because the notification widget need not exist before the first
    // rejection.
    auto announcer = [] { return FormSandrel->findChild<QWidget *>(QStringLiteral("announcer")); };
    confirm(QStringLiteral("5"));
    QVERIFY(announcer() == nullptr || !announcer()->isVisible());
    // Two rejections in a row, each heard: the notification appears anew each time.
    g_announcements.clear();
    for (const QString &rejected : {QStringLiteral("0"), QStringLiteral("-5")})
        confirm(rejected);
    // Counts the times the widget was shown. One that simply stayed visible through both
    // rejections would give 1, and the second would go unheard.
    const auto shown = std::count_if(g_announcements.cbegin(), g_announcements.cend(), [](const Announcement &event) {
        return event.control == QLatin1String("announcer") && event.type == QAccessible::ObjectShow;
    });
    QCOMPARE(shown, 2);
    QCOMPARE(edit2()->text(), QString());
    QCOMPARE(focusName(), QStringLiteral("Edit2"));
    QVERIFY(announcer() != nullptr && announcer()->isVisible());
    // It has no area on the screen: it is there for assistive technology, which reads its role and
    // name.
    QCOMPARE(announcer()->size(), QSize(0, 0));
    QAccessibleInterface *notification = QAccessible::queryAccessibleInterface(announcer());
    QCOMPARE(notification->role(), QAccessible::Notification);
    QCOMPARE(notification->text(QAccessible::Name), QStringLiteral("Valor no aceptado"));
    // Gone with the next move of the focus.
    press(Qt::Key_Tab);
    QVERIFY(!announcer()->isVisible());
#endif
}

// The include below is needed because a class with Q_OBJECT is defined in this source file and not
// in a header.
SANDREL_UI_TEST_MAIN(TestAccessibility)

#include "accessibility_test.moc"
