/*
 * Builds the windows a test drives, sends them keyboard and mouse input, and collects the message
 * boxes they raise. setUp and tearDown bracket each test and work on the program's own globals, so
 * only one fixture's windows can exist at a time. Keyboard input goes to whatever widget holds the
 * focus, which is why setUp waits for an active window first.
 */
#include "testsupport.h"

#include <QApplication>
#include <QDialog>

#include <cmath>

namespace sandrel::test {

int waitLimit(int milliseconds)
{
    // Read with a decimal point whatever the locale, as the scripts read it.
    bool read = false;
    const double given = qEnvironmentVariable("SANDREL_TIME_FACTOR").toDouble(&read);
    // Unset, unparsable, zero or negative values all fall back to 4: 5000 ms becomes 20000, while
    // a factor of 0.5 gives 2500.
    const double factor = read && given > 0 ? given : 4;
    return static_cast<int>(std::ceil(milliseconds * factor));
}

MessageBoxRecorder::MessageBoxRecorder()
{
    // The handler holds this recorder's address, so the destructor must put the previous one back;
    // nested recorders have to end in reverse order.
    m_previous = ui::setMessageBoxHandler([this](const ui::MessageBoxRequest &request) { m_boxes.append(request); });
}

MessageBoxRecorder::~MessageBoxRecorder()
{
    ui::setMessageBoxHandler(std::move(m_previous));
}

QStringList MessageBoxRecorder::texts() const
{
    QStringList texts;
    for (const ui::MessageBoxRequest &box : m_boxes)
        texts.append(box.text);
    return texts;
}

QStringList MessageBoxRecorder::captions() const
{
    QStringList captions;
    for (const ui::MessageBoxRequest &box : m_boxes)
        captions.append(box.caption);
    return captions;
}

ModalWindowCloser::~ModalWindowCloser()
{
    QWidget *modal = QApplication::activeModalWidget();
    if (modal == nullptr)
        return;
    // A box's loop ends with its result; a window the program shows modally ends its loop when it closes.
    if (auto *dialog = qobject_cast<QDialog *>(modal))
        dialog->done(QDialog::Rejected);
    else
        modal->close();
}

void WindowFixture::setUp()
{
    ui::Application::instance()->replaceSeparators({'.', ','});
    // The calculator takes its separators from the application, so they must be replaced first.
    PowerCalculator() = TPowerCalculator(ui::Application::instance()->separators());
    FormSandrel = new TFormSandrel;
    FormAcercaDe = new TFormAcercaDe(FormSandrel);
    ui::Application::instance()->setMainForm(FormSandrel);
    FormSandrel->show();
    // A failed QVERIFY returns from setUp only; the windows already exist by then and are left for
    // tearDown.
    QVERIFY(QTest::qWaitForWindowActive(FormSandrel, waitLimit(5000)));
}

void WindowFixture::tearDown()
{
    // The About window was constructed with the main window as its argument, so it goes first.
    delete FormAcercaDe;
    delete FormSandrel;
    FormAcercaDe = nullptr;
    FormSandrel = nullptr;
}

QRadioButton *WindowFixture::modeButton(int mode) const
{
    return control<QRadioButton>(qPrintable(QStringLiteral("RadioButton%1").arg(mode)));
}

QString WindowFixture::focusName()
{
    const QWidget *focus = QApplication::focusWidget();
    return focus != nullptr ? focus->objectName() : QString();
}

void WindowFixture::type(const QString &text)
{
    // Looked up once: the whole text goes to this widget even if a key moves the focus midway.
    QWidget *focus = QApplication::focusWidget();
    QVERIFY(focus != nullptr);
    for (const QChar character : text) {
        if (character.unicode() < 0x80) {
            QTest::keyClick(focus, character.toLatin1());
        } else {
            // QTest knows keys for ASCII only; other characters come as a key that types its text.
            QTest::sendKeyEvent(QTest::Press, focus, Qt::Key_unknown, QString(character), Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, focus, Qt::Key_unknown, QString(character), Qt::NoModifier);
        }
    }
}

void WindowFixture::clickThroughWindowSystem(QWidget *control)
{
    QWidget *window = control->window();
    const QPoint position = control->mapTo(window, control->rect().center());
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier, position);
}

void WindowFixture::press(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
}

void WindowFixture::confirm(const QString &text)
{
    type(text);
    press(Qt::Key_Return);
}

void WindowFixture::chooseMode(int mode) const
{
    QRadioButton *button = modeButton(mode);
    // A radio button reacts only over its indicator and label, so the click lands near the left
    // edge; the centre of a wide button could miss.
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(8, button->height() / 2));
}

} // namespace sandrel::test
