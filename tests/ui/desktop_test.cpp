// What the desktop around the windows meets: fields that show the number they hold, hints that a key
// press cancels, Qt's own texts in Spanish, the program icon's sizes, what a screen reader is given,
// and the signal mask the program's child processes start with.
#include "testsupport.h"

#include "qtplatformlayer.h"

#include "messagebox.h"
#include "pictures.h"
#include "termination.h"

#include <QAccessible>
#include <QApplication>
#include <QFile>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QTimer>
#include <QToolTip>

#include <csignal>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

using sandrel::test::WindowFixture;

namespace {

// The named mask ("SigBlk", "SigIgn", ...) of a process's status file, as its hexadecimal digits.
QString signalMask(const QByteArray &status, const char *name)
{
    const QByteArray key = QByteArray(name) + ':';
    for (const QByteArray &line : status.split('\n')) {
        if (line.startsWith(key))
            return QString::fromLatin1(line.mid(key.size()).trimmed());
    }
    return {};
}

bool hasSignal(const QString &mask, int signal)
{
    return (mask.toULongLong(nullptr, 16) >> (signal - 1) & 1U) != 0;
}

// The status file of a child started with posix_spawn, which passes the caller's signal mask on
// unchanged, as fork and exec do.
QByteArray statusOfSpawnedChild()
{
    int output[2];
    if (pipe(output) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, output[0]);
    char program[] = "/bin/cat";
    char file[] = "/proc/self/status";
    char *arguments[] = {program, file, nullptr};
    pid_t child = 0;
    const int spawned = posix_spawn(&child, program, &actions, nullptr, arguments, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(output[1]);
    QByteArray status;
    char buffer[4096];
    ssize_t got = 0;
    while (spawned == 0 && (got = read(output[0], buffer, sizeof buffer)) > 0)
        status.append(buffer, got);
    close(output[0]);
    if (spawned == 0)
        waitpid(child, nullptr, 0);
    return status;
}

int g_announcements = 0;

void countAnnouncements(QAccessibleEvent *event)
{
    if (event->type() == QAccessible::ObjectShow && event->object() != nullptr &&
        event->object()->objectName() == QLatin1String("announcer"))
        ++g_announcements;
}

} // namespace

class TestDesktop : public QObject, private WindowFixture
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Qt makes accessibility events only while a screen reader listens, which only its platform
        // layer can pretend.
        sandrel::ui::switchOnAccessibilityForTests();
        QVERIFY(QAccessible::isActive());
    }
    void init() { setUp(); }
    void cleanup() { tearDown(); }

    void an_echo_longer_than_its_field_shows_from_its_start();
    void a_field_entered_by_code_selects_its_text_and_shows_its_start();
    void typing_keeps_the_cursor_after_the_typed_text();
    void any_key_press_cancels_a_shown_tooltip_data();
    void any_key_press_cancels_a_shown_tooltip();

    void message_box_button_and_field_menu_are_in_spanish();
    void program_icon_offers_32_and_64_pixel_images_at_ratio_one();

    void info_icon_offers_a_press_action_that_opens_the_about_window();
    void new_data_button_describes_the_result_it_follows();
    void a_rejected_entry_is_announced_each_time();

    void child_processes_start_with_no_blocked_or_ignored_signal();
};

void TestDesktop::an_echo_longer_than_its_field_shows_from_its_start()
{
    // Mode 1: both echoes are longer than their fields.
    confirm(QStringLiteral("123456789012345678"));
    confirm(QStringLiteral("9.99999999999997e-311"));
    QCOMPARE(edit1()->text(), QStringLiteral("1.23456789012346E17 V"));
    QCOMPARE(edit2()->text(), QStringLiteral("9.99999999999997E-311 A"));
    QVERIFY(edit1()->fontMetrics().horizontalAdvance(edit1()->text()) > edit1()->width());
    // The cursor decides what part of the text the field shows.
    QCOMPARE(edit1()->cursorPosition(), 0);
    QCOMPARE(edit2()->cursorPosition(), 0);
}

void TestDesktop::a_field_entered_by_code_selects_its_text_and_shows_its_start()
{
    confirm(QStringLiteral("10"));
    confirm(QStringLiteral("123456789012345678"));
    // The first field confirmed again sends the focus, by code, to the second, which holds its echo.
    clickThroughWindowSystem(edit1());
    press(Qt::Key_Return);
    QCOMPARE(focusName(), QStringLiteral("Edit2"));
    QCOMPARE(edit2()->selectedText(), QStringLiteral("1.23456789012346E17 A"));
    QCOMPARE(edit2()->cursorPosition(), 0);
    // Typing replaces the selection.
    type(QStringLiteral("3"));
    QCOMPARE(edit2()->text(), QStringLiteral("3"));
}

void TestDesktop::typing_keeps_the_cursor_after_the_typed_text()
{
    // Longer than the field: the field scrolls with the typing, and the program moves nothing.
    const QString typed = QStringLiteral("12345678901234567890123456789");
    type(typed);
    QCOMPARE(edit1()->text(), typed);
    QCOMPARE(edit1()->cursorPosition(), typed.size());
    type(QStringLiteral("0"));
    QCOMPARE(edit1()->cursorPosition(), typed.size() + 1);
}

void TestDesktop::any_key_press_cancels_a_shown_tooltip_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("digit") << int(Qt::Key_7);
    QTest::newRow("letter") << int(Qt::Key_A);
    QTest::newRow("BackSpace") << int(Qt::Key_Backspace);
    QTest::newRow("Shift") << int(Qt::Key_Shift);
    QTest::newRow("Ctrl") << int(Qt::Key_Control);
}

void TestDesktop::any_key_press_cancels_a_shown_tooltip()
{
    QFETCH(int, key);
    // The pointer rests on the new-data button until its hint is up; the focus stays in Edit1.
    QPushButton *newData = button("BNuevosDatos");
    QTest::mouseMove(newData, QPoint(10, 10));
    QTRY_VERIFY_WITH_TIMEOUT(QToolTip::isVisible(), 3000);
    QCOMPARE(QToolTip::text(), QStringLiteral("Borrar"));
    QCOMPARE(focusName(), QStringLiteral("Edit1"));
    press(Qt::Key(key));
    QVERIFY(!QToolTip::isVisible());
    QTest::mouseMove(FormSandrel, QPoint(200, 70));
}

void TestDesktop::message_box_button_and_field_menu_are_in_spanish()
{
    const QString catalogue = QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_es.qm");
    if (!QFile::exists(catalogue))
        QSKIP("Qt's Spanish catalogue is not installed (Debian's qt6-translations-l10n)");
    // The real box, as a fault shows it.
    QString buttonText;
    QTimer::singleShot(0, FormSandrel, [&buttonText] {
        QTRY_VERIFY(qobject_cast<QMessageBox *>(QApplication::activeModalWidget()) != nullptr);
        auto *box = static_cast<QMessageBox *>(QApplication::activeModalWidget());
        buttonText = box->button(QMessageBox::Ok)->text();
        box->button(QMessageBox::Ok)->click();
    });
    sandrel::ui::showSystemMessageBox({QStringLiteral("Caption"), QStringLiteral("Text.")});
    QCOMPARE(buttonText, QStringLiteral("Aceptar"));

    std::unique_ptr<QMenu> menu(edit1()->createStandardContextMenu());
    QStringList entries;
    for (const QAction *action : menu->actions()) {
        if (!action->isSeparator())
            entries << action->text();
    }
    QVERIFY2(entries.first().startsWith(QStringLiteral("&Deshacer")), qPrintable(entries.join(u'|')));
    QVERIFY2(entries.last().contains(QStringLiteral("Seleccionar todo")), qPrintable(entries.join(u'|')));
}

void TestDesktop::program_icon_offers_32_and_64_pixel_images_at_ratio_one()
{
    const QIcon icon = sandrel::ui::programIcon();
    const QList<QSize> sizes = icon.availableSizes();
    QVERIFY2(sizes.contains(QSize(32, 32)) && sizes.contains(QSize(64, 64)), qPrintable(QString::number(sizes.size())));
    // What the X11 platform hands the window manager for each size.
    const QPixmap large = icon.pixmap(QSize(64, 64), 1.0);
    QCOMPARE(large.size(), QSize(64, 64));
    QCOMPARE(large.devicePixelRatio(), 1.0);
    QCOMPARE(icon.pixmap(QSize(32, 32), 1.0).size(), QSize(32, 32));
}

void TestDesktop::info_icon_offers_a_press_action_that_opens_the_about_window()
{
    QAccessibleInterface *icon = QAccessible::queryAccessibleInterface(label("Image1"));
    QVERIFY(icon != nullptr);
    QCOMPARE(icon->role(), QAccessible::Graphic);
    QAccessibleActionInterface *actions = icon->actionInterface();
    QVERIFY(actions != nullptr);
    QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
    // Run once the request has returned, as a screen reader's request over the bus does.
    actions->doAction(QAccessibleActionInterface::pressAction());
    QVERIFY(!FormAcercaDe->isVisible());
    bool opened = false;
    // Queued after the action: it runs inside the About window's modal loop.
    QTimer::singleShot(0, FormSandrel, [&opened] {
        opened = FormAcercaDe->isVisible() && QApplication::activeModalWidget() == FormAcercaDe;
        FormAcercaDe->close();
    });
    QTRY_VERIFY(opened);
    QTRY_VERIFY(!FormAcercaDe->isVisible());
}

void TestDesktop::new_data_button_describes_the_result_it_follows()
{
    auto description = [this] {
        return QAccessible::queryAccessibleInterface(button("BNuevosDatos"))->text(QAccessible::Description);
    };
    QCOMPARE(description(), QStringLiteral("Borrar"));
    confirm(QStringLiteral("10"));
    confirm(QStringLiteral("2"));
    QCOMPARE(focusName(), QStringLiteral("BNuevosDatos"));
    QCOMPARE(description(), QStringLiteral("Potencia(P) [W]: 20.00 W"));
    press(Qt::Key_Return);
    QCOMPARE(description(), QStringLiteral("Borrar"));
}

void TestDesktop::a_rejected_entry_is_announced_each_time()
{
    auto announcer = [] { return FormSandrel->findChild<QWidget *>(QStringLiteral("announcer")); };
    confirm(QStringLiteral("5"));
    QVERIFY(announcer() == nullptr || !announcer()->isVisible());
    // Two rejections in a row, each heard: the notification appears anew each time.
    g_announcements = 0;
    QAccessible::installUpdateHandler(countAnnouncements);
    for (const QString &rejected : {QStringLiteral("0"), QStringLiteral("-5")})
        confirm(rejected);
    QAccessible::installUpdateHandler(nullptr);
    QCOMPARE(g_announcements, 2);
    QCOMPARE(edit2()->text(), QString());
    QCOMPARE(focusName(), QStringLiteral("Edit2"));
    QVERIFY(announcer() != nullptr && announcer()->isVisible());
    QCOMPARE(announcer()->size(), QSize(0, 0));
    QAccessibleInterface *notification = QAccessible::queryAccessibleInterface(announcer());
    QCOMPARE(notification->role(), QAccessible::Notification);
    QCOMPARE(notification->text(QAccessible::Name), QStringLiteral("Valor no aceptado"));
    // Gone with the next move of the focus.
    press(Qt::Key_Tab);
    QVERIFY(!announcer()->isVisible());
}

void TestDesktop::child_processes_start_with_no_blocked_or_ignored_signal()
{
    // The program's own handling of the termination signals, in place of Qt Test's crash handler;
    // a child started from inside the process inherits none of it.
    sandrel::ui::holdTerminationSignals();

    QProcess process;
    process.start(QStringLiteral("/bin/cat"), {QStringLiteral("/proc/self/status")});
    QVERIFY(process.waitForFinished(10000));
    const QByteArray fromQProcess = process.readAllStandardOutput();
    const QByteArray fromSpawn = statusOfSpawnedChild();
    for (const QByteArray &status : {fromQProcess, fromSpawn}) {
        QVERIFY(!status.isEmpty());
        QCOMPARE(signalMask(status, "SigBlk"), QStringLiteral("0000000000000000"));
        const QString ignored = signalMask(status, "SigIgn");
        QVERIFY2(!hasSignal(ignored, SIGTERM) && !hasSignal(ignored, SIGHUP), qPrintable(ignored));
    }
}

SANDREL_UI_TEST_MAIN(TestDesktop)
#include "desktop_test.moc"
