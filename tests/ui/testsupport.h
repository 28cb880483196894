// What the window tests share: their own main on the program's application object, a recorder of
// message boxes, and a fixture that builds fresh windows on a calculator in its initial state.
#pragma once

#include "UnidadAcercaDe.h"
#include "UnidadSandrel.h"
#include "application.h"
#include "messagebox.h"
#include "startup.h"

#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace sandrel::test {

// A limit of a wait in milliseconds, times SANDREL_TIME_FACTOR (4 unless set, as CTest's limits and the scripts'
// waits): a limit only ends a test whose awaited moment never comes, and a busy machine takes many times longer.
int waitLimit(int milliseconds);

// Boxes are recorded instead of shown for as long as the recorder lives.
class MessageBoxRecorder
{
public:
    MessageBoxRecorder();
    ~MessageBoxRecorder();
    MessageBoxRecorder(const MessageBoxRecorder &) = delete;
    MessageBoxRecorder &operator=(const MessageBoxRecorder &) = delete;

    QStringList texts() const;
    QStringList captions() const;
    void clear() { m_boxes.clear(); }

private:
    QList<ui::MessageBoxRequest> m_boxes;
    ui::MessageBoxHandler m_previous;
};

// Closes the modal window that is up, if any, when it goes out of scope: put one at the top of every handler
// that checks something while a modal window is up. Such a handler runs inside the window's own event loop,
// and a failing QVERIFY or QCOMPARE returns from it at once; without the closer the loop would wait for a
// close that never comes, and the failure would show as CTest's timeout instead of at its line.
class ModalWindowCloser
{
public:
    ModalWindowCloser() = default;
    ~ModalWindowCloser();
    ModalWindowCloser(const ModalWindowCloser &) = delete;
    ModalWindowCloser &operator=(const ModalWindowCloser &) = delete;
};

// A main window and an About window as the program builds them, shown and active, with the
// separators "." and ",". The calculator starts over for each test.
class WindowFixture
{
public:
    void setUp();
    void tearDown();

    template<class Control> Control *control(const char *name) const
    {
        return FormSandrel->findChild<Control *>(QString::fromLatin1(name));
    }
    QLineEdit *edit1() const { return control<QLineEdit>("Edit1"); }
    QLineEdit *edit2() const { return control<QLineEdit>("Edit2"); }
    QLabel *label(const char *name) const { return control<QLabel>(name); }
    QPushButton *button(const char *name) const { return control<QPushButton>(name); }
    QRadioButton *modeButton(int mode) const;
    QProgressBar *progressBar() const { return control<QProgressBar>("ProgressBar1"); }

    // The name of the control that has the keyboard focus, or "" when none has it.
    static QString focusName();
    // Typing into the control that has the focus, as a user does.
    static void type(const QString &text);
    static void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // Types the text into the field that has the focus and confirms it with ENTER.
    static void confirm(const QString &text);
    // A click that takes the window system's road, where a modal window blocks the others.
    static void clickThroughWindowSystem(QWidget *control);
    // Chooses a mode by clicking its button.
    void chooseMode(int mode) const;
};

} // namespace sandrel::test

// The test's own entry point: the program's module start and application object, not QTest's. `platform` runs
// first, before the application object exists: where a test sets the screens or their ratio.
#define SANDREL_UI_TEST_MAIN_ON(TestClass, platform)                                                                   \
    int main(int argc, char *argv[])                                                                                   \
    {                                                                                                                  \
        platform;                                                                                                      \
        const sandrel::Separators separators = sandrel::ui::startModule();                                             \
        sandrel::ui::Application application(argv[0], separators);                                                     \
        sandrel::ui::setUpApplication();                                                                               \
        TestClass test;                                                                                                \
        return QTest::qExec(&test, argc, argv);                                                                        \
    }
#define SANDREL_UI_TEST_MAIN(TestClass) SANDREL_UI_TEST_MAIN_ON(TestClass, static_cast<void>(0))
