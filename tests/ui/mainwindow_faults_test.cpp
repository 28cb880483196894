// What the main window does when an entry goes wrong and when the program is ended: entries rejected or
// unreadable, ESC in a field, and every route that ends the event loop, a termination signal included. The
// arithmetic faults and their boxes are faults_test.cpp's.
#include "testsupport.h"

#include "termination.h"

#include <QApplication>
#include <QCloseEvent>
#include <QTimer>

#include <csignal>

using sandrel::test::WindowFixture;

class TestWindowFaults : public QObject, private WindowFixture
{
    Q_OBJECT

private slots:
    void init() { setUp(); }
    void cleanup() { tearDown(); }

    void entry_edge_cases_data();
    void entry_edge_cases();
    void escape_in_either_field_closes_the_window_data();
    void escape_in_either_field_closes_the_window();
    void exit_routes_end_the_event_loop_with_code_zero_data();
    void exit_routes_end_the_event_loop_with_code_zero();
    void termination_signal_closes_the_about_window_and_ends_the_loop_with_code_zero();
};

void TestWindowFaults::entry_edge_cases_data()
{
    // The routes a confirmed entry takes through the window: what the fields, the result, the
    // percentage and the focus show. What the values are is the calculator's and its tests'.
    QTest::addColumn<int>("mode");
    QTest::addColumn<char>("decimalSeparator");
    // Each step types into the focused field and presses ENTER; "1:" or "2:" first puts the focus in
    // that field with the mouse.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QString>("percent");
    QTest::addColumn<QString>("focus");

    // One row a line, as a table reads.
    // clang-format off
    const struct
    {
        const char *name;
        int mode;
        char decimalSeparator;
        QStringList steps;
        const char *first, *second, *result, *percent, *focus;
    } rows[] = {
        {"empty first field is rejected silently", 1, '.', {QString()}, "", "", "[]", "[]", "Edit1"},
        {"rejected second value leaves the rest", 1, '.', {"3", "0"}, "3 V", "", "[]", "50%", "Edit2"},
        {"rejected first value is still used", 1, '.', {"-5", "2:2"}, "", "2 A", "-10.00 W", "100%", "BNuevosDatos"},
        {"second value first goes straight to full progress",
         2, '.', {"2:4"}, "", "4 A", "0.00E+00 W", "100%", "BNuevosDatos"},
        {"confirming the echo reads the field's own text, unit and separator included",
         1, ',', {"12.5", "1:"}, "12 V", "", "[]", "50%", "Edit2"},
        {"characters without a Windows-1252 code read as no number",
         1, '.', {QStringLiteral("\u0416")}, "", "", "[]", "[]", "Edit1"},
    };
    // clang-format on
    for (const auto &row : rows)
        QTest::newRow(row.name) << row.mode << row.decimalSeparator << row.steps << QString::fromUtf8(row.first)
                                << QString::fromUtf8(row.second) << QString::fromUtf8(row.result)
                                << QString::fromUtf8(row.percent) << QString::fromUtf8(row.focus);
}

void TestWindowFaults::entry_edge_cases()
{
    QFETCH(int, mode);
    QFETCH(char, decimalSeparator);
    QFETCH(QStringList, steps);
    // Put in force as the shell does on a change of the regional settings.
    sandrel::ui::Application::instance()->replaceSeparators({decimalSeparator, decimalSeparator == '.' ? ',' : '.'});
    if (mode != 1)
        chooseMode(mode);
    for (QString step : steps) {
        if (step.startsWith(QLatin1String("1:")) || step.startsWith(QLatin1String("2:"))) {
            QLineEdit *field = step.startsWith(QLatin1Char('1')) ? edit1() : edit2();
            QTest::mouseClick(field, Qt::LeftButton);
            QCOMPARE(QApplication::focusWidget(), field);
            step = step.mid(2);
        }
        confirm(step);
    }
    QTEST(edit1()->text(), "first");
    QTEST(edit2()->text(), "second");
    QTEST(label("LabelResultado")->text(), "result");
    QTEST(label("LabelBar")->text(), "percent");
    QTEST(focusName(), "focus");
}

void TestWindowFaults::escape_in_either_field_closes_the_window_data()
{
    QTest::addColumn<QString>("field");
    QTest::newRow("first field") << "Edit1";
    QTest::newRow("second field") << "Edit2";
}

void TestWindowFaults::escape_in_either_field_closes_the_window()
{
    QFETCH(QString, field);
    confirm(QStringLiteral("10"));
    auto *edit = control<QLineEdit>(qPrintable(field));
    QTest::mouseClick(edit, Qt::LeftButton);
    const double stored = PowerCalculator().firstValue();
    type(QStringLiteral("99"));
    press(Qt::Key_Escape);
    QVERIFY(!FormSandrel->isVisible());
    QCOMPARE(PowerCalculator().firstValue(), stored);
}

void TestWindowFaults::exit_routes_end_the_event_loop_with_code_zero_data()
{
    QTest::addColumn<QString>("route");
    QTest::newRow("exit button") << "button";
    QTest::newRow("close box") << "close box";
    QTest::newRow("ESC in a field") << "escape";
}

void TestWindowFaults::exit_routes_end_the_event_loop_with_code_zero()
{
    QFETCH(QString, route);
    confirm(QStringLiteral("10"));
    QTimer::singleShot(0, FormSandrel, [this, route] {
        if (route == QLatin1String("button")) {
            QTest::mouseClick(button("BSalir"), Qt::LeftButton);
        } else if (route == QLatin1String("close box")) {
            // What the window system sends when the user clicks the close box.
            QCloseEvent close;
            QCoreApplication::sendEvent(FormSandrel->windowHandle(), &close);
        } else {
            press(Qt::Key_Escape);
        }
    });
    // A second timer that fails the test if the loop does not end by itself.
    bool timedOut = false;
    QTimer::singleShot(5000, FormSandrel, [&timedOut] {
        timedOut = true;
        QCoreApplication::exit(1);
    });
    QCOMPARE(QCoreApplication::exec(), 0);
    QVERIFY(!timedOut);
    QVERIFY(!FormSandrel->isVisible());
}

void TestWindowFaults::termination_signal_closes_the_about_window_and_ends_the_loop_with_code_zero()
{
    // What the desktop sends at log-off or shutdown, while the About window is up. Qt Test's crash
    // handler has taken SIGTERM over since the program's start-up: the program's handler goes back.
    sandrel::ui::holdTerminationSignals();
    QTimer::singleShot(0, FormSandrel, [this] {
        QTimer::singleShot(0, FormSandrel, [] {
            const sandrel::test::ModalWindowCloser closer;
            QTRY_VERIFY(FormAcercaDe->isVisible());
            raise(SIGTERM);
        });
        QTest::mouseClick(label("Image1"), Qt::LeftButton, Qt::NoModifier, QPoint(16, 16));
    });
    bool timedOut = false;
    QTimer::singleShot(5000, FormSandrel, [&timedOut] {
        timedOut = true;
        QCoreApplication::exit(1);
    });
    QCOMPARE(QCoreApplication::exec(), 0);
    QVERIFY(!timedOut);
    QVERIFY(!FormAcercaDe->isVisible());
}

SANDREL_UI_TEST_MAIN(TestWindowFaults)

#include "mainwindow_faults_test.moc"
