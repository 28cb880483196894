// The application shell: the title, the error guard and its display, the math-error report, the
// placement rule, the separators reloaded on a locale change, Qt's own texts in Spanish, the program icon,
// and the signal mask the program's child processes start with.
#include "testsupport.h"

#include "desktopcentring.h"
#include "errordisplay.h"
#include "faults.h"
#include "messagebox.h"
#include "pictures.h"
#include "scopedenvironment.h"
#include "separators.h"
#include "termination.h"

#include <QApplication>
#include <QFile>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QSignalSpy>
#include <QTimer>
#include <QWidget>

#include <cerrno>
#include <csignal>
#include <sched.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

using sandrel::test::MessageBoxRecorder;

namespace {

// A handler of the program's own, reached by an event, that fails halfway.
class FailingHandler : public QObject
{
public:
    std::function<void()> failure;
    std::function<void()> afterHandler; // the rest of the event's dispatch, once the handler has returned
    bool finished = false;

protected:
    bool event(QEvent *event) override
    {
        if (event->type() != QEvent::User)
            return QObject::event(event);
        sandrel::ui::runGuarded([this] {
            failure();
            finished = true;
        });
        if (afterHandler)
            afterHandler();
        return true;
    }
};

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

// Whether this system refuses to create a process that reports its end through a pidfd
// (CLONE_PIDFD), which QProcess asks for wherever the kernel offers pidfds. Linux since 5.2 allows
// it; qemu-user 7.2 answers EINVAL, so that under it QProcess can start no child at all.
bool refusesProcessWithPidfd()
{
    int pidfd = -1;
    const long child = syscall(SYS_clone, CLONE_PIDFD | SIGCHLD, nullptr, &pidfd, nullptr, nullptr);
    if (child == 0)
        _exit(0);
    if (child < 0)
        return errno == EINVAL;
    close(pidfd);
    waitpid(static_cast<pid_t>(child), nullptr, 0);
    return false;
}

} // namespace

class TestShell : public QObject
{
    Q_OBJECT

private slots:
    void init() { sandrel::ui::Application::instance()->replaceSeparators({'.', ','}); }

    void title_is_the_file_name_to_its_first_full_stop_with_one_capital_data();
    void title_is_the_file_name_to_its_first_full_stop_with_one_capital();
    void title_of_this_program_comes_from_its_executable();
    void error_text_gets_a_full_stop_only_after_a_code_above_the_full_stop_data();
    void error_text_gets_a_full_stop_only_after_a_code_above_the_full_stop();
    void error_in_a_handler_is_shown_once_its_event_is_dispatched_and_the_loop_goes_on();
    void abort_is_dropped_without_a_box();
    void error_outside_any_dispatch_is_shown_at_once();
    void math_error_report_is_captioned_with_the_executable_file_name();
    void desktop_centre_halves_the_free_room_and_never_goes_negative_data();
    void desktop_centre_halves_the_free_room_and_never_goes_negative();
    void module_start_reads_both_separators_from_the_numeric_locale_data();
    void module_start_reads_both_separators_from_the_numeric_locale();
    void locale_change_reloads_both_separators();
    void desktop_file_name_is_the_installed_desktop_entry();

    void message_box_button_and_field_menu_are_in_spanish();
    void program_icon_offers_32_and_64_pixel_images_at_ratio_one();
    void child_processes_start_with_no_blocked_or_ignored_signal();
};

void TestShell::title_is_the_file_name_to_its_first_full_stop_with_one_capital_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("title");
    QTest::newRow("the program") << "/usr/bin/ProyectoSandrel"
                                 << "Proyectosandrel";
    QTest::newRow("with an extension") << "/opt/ProyectoSandrel.exe"
                                       << "Proyectosandrel";
    QTest::newRow("renamed with two extensions") << "/tmp/Demo.old.exe"
                                                 << "Demo";
    QTest::newRow("in capitals") << "/tmp/DEMO"
                                 << "Demo";
    QTest::newRow("first letter keeps its case") << "/tmp/demo"
                                                 << "demo";
    QTest::newRow("a full stop in a folder does not count") << "/home/a.b/Prog"
                                                            << "Prog";
    QTest::newRow("no folder") << "Sandrel"
                               << "Sandrel";
    QTest::newRow("two characters") << "/tmp/AB.exe"
                                    << "Ab";
    QTest::newRow("one character") << "/tmp/X.exe"
                                   << "X";
    QTest::newRow("non-ASCII letters") << QStringLiteral("/tmp/ÑANDÚ") << QStringLiteral("Ñandú");
}

void TestShell::title_is_the_file_name_to_its_first_full_stop_with_one_capital()
{
    QFETCH(QString, path);
    QTEST(sandrel::ui::applicationTitleFromPath(path), "title");
}

void TestShell::title_of_this_program_comes_from_its_executable()
{
    QCOMPARE(sandrel::ui::Application::title(), QStringLiteral("Sandrelshell"));
    QCOMPARE(sandrel::ui::executableFileName(QCoreApplication::applicationFilePath()),
             QStringLiteral("SandrelShell.test"));
}

void TestShell::error_text_gets_a_full_stop_only_after_a_code_above_the_full_stop_data()
{
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<QString>("shown");
    QTest::newRow("letter") << QByteArray("Floating point overflow") << "Floating point overflow.";
    QTest::newRow("digit") << QByteArray("Error 5") << "Error 5.";
    QTest::newRow("slash, just above") << QByteArray("a/") << "a/.";
    QTest::newRow("full stop") << QByteArray("Done.") << "Done.";
    QTest::newRow("closing parenthesis") << QByteArray("(x)") << "(x)";
    QTest::newRow("space") << QByteArray("x ") << "x ";
    QTest::newRow("exclamation mark") << QByteArray("x!") << "x!";
    QTest::newRow("comma") << QByteArray("x,") << "x,";
    QTest::newRow("hyphen") << QByteArray("x-") << "x-";
    QTest::newRow("empty") << QByteArray() << "";
    QTest::newRow("Windows-1252 letter") << QByteArray("informaci\xF3") << QStringLiteral("informació.");
}

void TestShell::error_text_gets_a_full_stop_only_after_a_code_above_the_full_stop()
{
    QFETCH(QByteArray, message);
    QTEST(sandrel::ui::errorDisplayText(message.toStdString()), "shown");
}

void TestShell::error_in_a_handler_is_shown_once_its_event_is_dispatched_and_the_loop_goes_on()
{
    MessageBoxRecorder recorder;
    FailingHandler handler;
    QStringList boxesDuringDispatch{QStringLiteral("not reached")};
    handler.failure = [] { throw sandrel::EOverflow(); };
    handler.afterHandler = [&] { boxesDuringDispatch = recorder.texts(); };
    QEvent event(QEvent::User);
    QCoreApplication::sendEvent(&handler, &event);
    QVERIFY(!handler.finished);
    // Not while Qt still dispatches the event, but once it has finished with it.
    QVERIFY(boxesDuringDispatch.isEmpty());
    QCOMPARE(recorder.texts(), QStringList{QStringLiteral("Floating point overflow.")});
    QCOMPARE(recorder.captions(), QStringList{QStringLiteral("Sandrelshell")});

    // The next event is handled as usual, through the event loop this time.
    handler.failure = [] {};
    handler.afterHandler = {};
    QCoreApplication::postEvent(&handler, new QEvent(QEvent::User));
    QTRY_VERIFY(handler.finished);
    QCOMPARE(recorder.texts().size(), 1);
}

void TestShell::abort_is_dropped_without_a_box()
{
    MessageBoxRecorder recorder;
    FailingHandler handler;
    handler.failure = [] { throw sandrel::EAbort("silent"); };
    QEvent event(QEvent::User);
    QCoreApplication::sendEvent(&handler, &event);
    QVERIFY(!handler.finished);
    QVERIFY(recorder.texts().isEmpty());
}

void TestShell::error_outside_any_dispatch_is_shown_at_once()
{
    MessageBoxRecorder recorder;
    sandrel::ui::runGuarded([] { throw sandrel::EInvalidOp(); });
    QCOMPARE(recorder.texts(), QStringList{QStringLiteral("Invalid floating point operation.")});
}

void TestShell::math_error_report_is_captioned_with_the_executable_file_name()
{
    MessageBoxRecorder recorder;
    sandrel::ui::showMathErrorReport("pow: OVERFLOW error", sandrel::ui::Application::fileName());
    QCOMPARE(recorder.texts(), QStringList{QStringLiteral("pow: OVERFLOW error")});
    QCOMPARE(recorder.captions(), QStringList{QStringLiteral("SandrelShell.test")});
}

void TestShell::desktop_centre_halves_the_free_room_and_never_goes_negative_data()
{
    QTest::addColumn<QRect>("desktop");
    QTest::addColumn<QSize>("window");
    QTest::addColumn<QPoint>("topLeft");
    QTest::newRow("even room") << QRect(0, 0, 1024, 768) << QSize(390, 456) << QPoint(317, 156);
    QTest::newRow("odd room is truncated") << QRect(0, 0, 1024, 768) << QSize(391, 457) << QPoint(316, 155);
    QTest::newRow("window larger than the desktop") << QRect(0, 0, 300, 200) << QSize(390, 456) << QPoint(0, 0);
    QTest::newRow("two monitors side by side") << QRect(0, 0, 2048, 768) << QSize(390, 456) << QPoint(829, 156);
    QTest::newRow("desktop starting left of the primary screen")
        << QRect(-1024, 0, 2048, 768) << QSize(390, 456) << QPoint(-195, 156);
}

void TestShell::desktop_centre_halves_the_free_room_and_never_goes_negative()
{
    QFETCH(QRect, desktop);
    QFETCH(QSize, window);
    QTEST(sandrel::ui::desktopCentre(desktop, window), "topLeft");
}

void TestShell::module_start_reads_both_separators_from_the_numeric_locale_data()
{
    // The C locale: "." for decimals and no grouping symbol, which gives the character code 0. The other
    // locales are generated by the build (LOCPATH); fr_FR's narrow no-break space U+202F has no
    // Windows-1252 byte and becomes the code page's no-break space.
    QTest::addColumn<QByteArray>("locale");
    QTest::addColumn<char>("decimal");
    QTest::addColumn<char>("thousands");
    QTest::newRow("C") << QByteArray("C") << '.' << '\0';
    QTest::newRow("en_US") << QByteArray("en_US.UTF-8") << '.' << ',';
    QTest::newRow("de_CH") << QByteArray("de_CH.UTF-8") << '.' << '\x92';
    QTest::newRow("fr_FR") << QByteArray("fr_FR.UTF-8") << ',' << '\xA0';
}

void TestShell::module_start_reads_both_separators_from_the_numeric_locale()
{
    // What the program does before its first window, as its entry point runs it.
    QFETCH(QByteArray, locale);
    const sandrel::test::ScopedEnvironment lcAll("LC_ALL", locale.constData());
    const sandrel::Separators loaded = sandrel::ui::startModule();
    QTEST(loaded.decimal, "decimal");
    QTEST(loaded.thousands, "thousands");
}

void TestShell::locale_change_reloads_both_separators()
{
    // The C locale: "." for decimals and no grouping symbol, which gives the character code 0.
    const sandrel::test::ScopedEnvironment lcAll("LC_ALL", "C");
    sandrel::ui::Application *application = sandrel::ui::Application::instance();
    application->replaceSeparators({',', '.'});
    QSignalSpy changes(application, &sandrel::ui::Application::separatorsChanged);
    QEvent localeChange(QEvent::LocaleChange);
    QCoreApplication::sendEvent(application, &localeChange);
    QCOMPARE(changes.count(), 1);
    const sandrel::Separators reloaded = application->separators();
    QCOMPARE(reloaded.decimal, '.');
    QCOMPARE(reloaded.thousands, '\0');
}

void TestShell::desktop_file_name_is_the_installed_desktop_entry()
{
    // A Wayland compositor finds the program's entry and icon by this name alone.
    const QString entry = QGuiApplication::desktopFileName() + QStringLiteral(".desktop");
    QVERIFY(QFile::exists(QStringLiteral(SANDREL_PACKAGING_DIR "/") + entry));
}

void TestShell::message_box_button_and_field_menu_are_in_spanish()
{
    const QString catalogue = QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_es.qm");
    if (!QFile::exists(catalogue))
        QSKIP("Qt's Spanish catalogue is not installed (Debian's qt6-translations-l10n)");
    // The real box, as a fault shows it.
    QString buttonText;
    QTimer::singleShot(0, qApp, [&buttonText] {
        const sandrel::test::ModalWindowCloser closer;
        QTRY_VERIFY(qobject_cast<QMessageBox *>(QApplication::activeModalWidget()) != nullptr);
        auto *box = static_cast<QMessageBox *>(QApplication::activeModalWidget());
        buttonText = box->button(QMessageBox::Ok)->text();
        box->button(QMessageBox::Ok)->click();
    });
    sandrel::ui::showSystemMessageBox({QStringLiteral("Caption"), QStringLiteral("Text.")});
    QCOMPARE(buttonText, QStringLiteral("Aceptar"));

    QLineEdit field;
    std::unique_ptr<QMenu> menu(field.createStandardContextMenu());
    QStringList entries;
    for (const QAction *action : menu->actions()) {
        if (!action->isSeparator())
            entries << action->text();
    }
    QVERIFY2(entries.first().startsWith(QStringLiteral("&Deshacer")), qPrintable(entries.join(u'|')));
    QVERIFY2(entries.last().contains(QStringLiteral("Seleccionar todo")), qPrintable(entries.join(u'|')));
}

void TestShell::program_icon_offers_32_and_64_pixel_images_at_ratio_one()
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

void TestShell::child_processes_start_with_no_blocked_or_ignored_signal()
{
    // The program's own handling of the termination signals, in place of Qt Test's crash handler;
    // a child started from inside the process inherits none of it.
    sandrel::ui::holdTerminationSignals();

    const auto verifyClean = [](const QByteArray &status) {
        QVERIFY(!status.isEmpty());
        QCOMPARE(signalMask(status, "SigBlk"), QStringLiteral("0000000000000000"));
        const QString ignored = signalMask(status, "SigIgn");
        QVERIFY2(!hasSignal(ignored, SIGTERM) && !hasSignal(ignored, SIGHUP), qPrintable(ignored));
    };
    verifyClean(statusOfSpawnedChild());
    if (QTest::currentTestFailed())
        return;

    QProcess process;
    process.start(QStringLiteral("/bin/cat"), {QStringLiteral("/proc/self/status")});
    if (!process.waitForStarted(10000) && refusesProcessWithPidfd())
        QSKIP("this system refuses clone(CLONE_PIDFD), so QProcess starts no child here "
              "(qemu-user does); the posix_spawn child was checked");
    QVERIFY2(process.waitForFinished(10000), qPrintable(process.errorString()));
    verifyClean(process.readAllStandardOutput());
}

SANDREL_UI_TEST_MAIN(TestShell)

#include "shell_test.moc"
