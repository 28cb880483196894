#include "UnidadSandrel.h"
#include "ui_UnidadSandrel.h"

#include "UnidadAcercaDe.h"
#include "accessibility.h"
#include "application.h"
#include "clickablelabel.h"
#include "cp1252.h"
#include "designfonts.h"
#include "desktopcentring.h"
#include "errordisplay.h"
#include "eventhook.h"
#include "keycodes.h"
#include "pictures.h"
#include "windowpictures.h"

#include <QKeyEvent>
#include <QWindow>

#include <algorithm>
#include <array>

TFormSandrel *FormSandrel = nullptr;

namespace {

using sandrel::ui::runGuarded;

// The calculator, made with the separators that the shell read at start. It follows each later change of
// them for as long as the application object lives.
sandrel::TPowerCalculator makeCalculator()
{
    sandrel::ui::Application *application = sandrel::ui::Application::instance();
    Q_ASSERT_X(application != nullptr, "PowerCalculator", "the calculator is made before the application object");
    QObject::connect(application, &sandrel::ui::Application::separatorsChanged, application,
                     [](const sandrel::Separators &separators) { PowerCalculator().setSeparators(separators); });
    return sandrel::TPowerCalculator(application->separators());
}

QString fromWindowsText(const std::string &text)
{
    return QString::fromStdString(sandrel::cp1252ToUtf8(text));
}

std::string toWindowsText(const QString &text)
{
    return sandrel::utf8ToCp1252(text.toStdString());
}

// A label is as wide as its text and keeps the height of its description.
void fitToText(QLabel *label)
{
    label->resize(label->sizeHint().width(), label->height());
}

} // namespace

sandrel::TPowerCalculator &PowerCalculator()
{
    // Made at its first use, the main window's construction, once the shell holds the separators.
    static sandrel::TPowerCalculator calculator = makeCalculator();
    return calculator;
}

TFormSandrel::TFormSandrel(QWidget *parent) : QWidget(parent), m_ui(std::make_unique<Ui::TFormSandrel>())
{
    sandrel::ui::giveWindowRole(this);
    m_ui->setupUi(this);
    m_modeButtons = {m_ui->RadioButton1, m_ui->RadioButton2, m_ui->RadioButton3};
    m_formulas = {m_ui->Formula1, m_ui->Formula2, m_ui->Formula3};
    // Fixed frame: system menu, minimise and close; no maximise, no resizing.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFixedSize(size());
    sandrel::ui::applyDesignPixelSizes(this);
    showPictures();
    for (QLabel *label : {m_ui->Label1, m_ui->Label2, m_ui->Label3, m_ui->Label4, m_ui->Label5, m_ui->Label14,
                          m_ui->LabelAcercaDe, m_ui->LabelBar, m_ui->LabelResultado})
        fitToText(label);
    sandrel::ui::centreOnDesktopAtFirstShowing(this);

    // Attached after the description has been loaded, so that the checked state of RadioButton1
    // loaded from it runs no handler. The math-error report goes with the view: both are the window's.
    connectHandlers();
    PowerCalculator().setView(this);
    PowerCalculator().setMathErrorReport(
        [](const std::string &text) { sandrel::ui::showMathErrorReport(text, sandrel::ui::Application::fileName()); });
    runGuarded([this] { FormCreate(); });
}

TFormSandrel::~TFormSandrel()
{
    PowerCalculator().setView(nullptr);
}

void TFormSandrel::showPictures()
{
    // Every picture of the window, at its own size: the file shown at ratio 1, and its double-size
    // companion for a screen of ratio 2.
    const qreal ratio = devicePixelRatioF();
    if (ratio == m_picturesRatio)
        return;
    m_picturesRatio = ratio;
    for (const WindowPicture &picture : kWindowPictures) {
        auto *control = findChild<QLabel *>(QLatin1String(picture.control));
        Q_ASSERT(control != nullptr);
        sandrel::ui::showPicture(control, QString::fromLatin1(picture.file), QString::fromLatin1(picture.sharpFile));
    }
}

void TFormSandrel::showEvent(QShowEvent *event)
{
    // The native window exists from the first showing on. On a screen of another device pixel ratio
    // the pictures are taken again, from the files of that ratio: sharp at ratio 2, at their own
    // pixels at ratio 1.
    if (!m_followsScreen) {
        m_followsScreen = true;
        connect(windowHandle(), &QWindow::screenChanged, this, &TFormSandrel::showPictures);
        showPictures();
    }
    QWidget::showEvent(event);
}

void TFormSandrel::connectHandlers()
{
    using sandrel::ui::onEvent;
    connect(m_ui->BSalir, &QPushButton::clicked, this, guarded(&TFormSandrel::BSalirClick));
    connect(m_ui->BNuevosDatos, &QPushButton::clicked, this, guarded(&TFormSandrel::BNuevosDatosClick));
    connect(m_ui->Image1, &sandrel::ui::ClickableLabel::clicked, this, guarded(&TFormSandrel::Image1Click));
    connect(m_ui->Image1, &sandrel::ui::ClickableLabel::mouseMoved, this, guarded(&TFormSandrel::Image1MouseMove));
    onEvent(m_ui->Shape2, QEvent::MouseMove, [moved = guarded(&TFormSandrel::Shape2MouseMove)](QEvent &) {
        moved();
        return false;
    });
    for (QPushButton *button : {m_ui->BNuevosDatos, m_ui->BSalir}) {
        // An accelerator (Alt+N, Alt+S) clicks its button at once and leaves the focus where it is;
        // Qt's own handling would focus the button and click it only after a short animation.
        onEvent(button, QEvent::Shortcut, [button](QEvent &) {
            button->click();
            return true;
        });
    }
    connectModeButtons();
    connectFields();
    sandrel::ui::offerPressAction(m_ui->Image1, guarded(&TFormSandrel::Image1Click));
}

std::function<void()> TFormSandrel::guarded(void (TFormSandrel::*handler)())
{
    return [this, handler] { runGuarded([this, handler] { (this->*handler)(); }); };
}

void TFormSandrel::connectModeButtons()
{
    // The handler of each mode button, in the buttons' order.
    using Click = void (TFormSandrel::*)();
    const std::array<Click, kModes> clicks = {&TFormSandrel::RadioButton1Click, &TFormSandrel::RadioButton2Click,
                                              &TFormSandrel::RadioButton3Click};
    for (std::size_t index = 0; index < kModes; ++index) {
        QRadioButton *button = m_modeButtons[index];
        sandrel::ui::onEvent(button, QEvent::KeyPress, [this, button](QEvent &event) {
            return moveAmongModeButtons(button, static_cast<QKeyEvent &>(event));
        });
        // toggled, not clicked: a mode button's handler runs when it becomes checked, by mouse,
        // keyboard or code, and not when the checked button is clicked again.
        connect(button, &QRadioButton::toggled, this, [this, click = guarded(clicks[index])] {
            keepTabStopOnCheckedModeButton();
            click();
        });
    }
    keepTabStopOnCheckedModeButton();
}

void TFormSandrel::connectFields()
{
    struct Field
    {
        QLineEdit *edit;
        void (TFormSandrel::*keyPress)(unsigned char);
    };
    const Field fields[] = {
        {m_ui->Edit1, &TFormSandrel::Edit1KeyPress},
        {m_ui->Edit2, &TFormSandrel::Edit2KeyPress},
    };
    for (const Field &field : fields) {
        sandrel::ui::onEvent(
            field.edit, QEvent::KeyPress, [this, edit = field.edit, keyPress = field.keyPress](QEvent &event) {
                for (const char character : sandrel::ui::typedCharacters(static_cast<QKeyEvent &>(event))) {
                    const auto key = static_cast<unsigned char>(character);
                    runGuarded([this, keyPress, key] { (this->*keyPress)(key); });
                    // ENTER that leaves the field empty with the focus still in it: the value was rejected.
                    if (key == sandrel::kEnterKey && edit->text().isEmpty() && edit->hasFocus())
                        sandrel::ui::announceRejectedEntry(edit);
                }
                // The field's own handling of the key follows, whatever the handler did.
                return false;
            });
    }
}

void TFormSandrel::keepTabStopOnCheckedModeButton()
{
    // Tab and Shift+Tab reach the checked mode button only; the others still take a click.
    for (QRadioButton *button : m_modeButtons)
        button->setFocusPolicy(button->isChecked() ? Qt::StrongFocus : Qt::ClickFocus);
}

bool TFormSandrel::moveAmongModeButtons(QRadioButton *from, const QKeyEvent &key)
{
    // The arrow keys move to the next or previous mode button, round them all, and check it. The
    // focus goes there first, so that the mode's reset, which puts the focus in the first field, has
    // the last word; Qt's own arrow handling would move the focus after checking.
    const auto current = std::find(m_modeButtons.begin(), m_modeButtons.end(), from);
    if (current == m_modeButtons.end() || key.modifiers() != Qt::NoModifier)
        return false;
    std::size_t step = 0;
    switch (key.key()) {
    case Qt::Key_Down:
    case Qt::Key_Right:
        step = 1;
        break;
    case Qt::Key_Up:
    case Qt::Key_Left:
        step = kModes - 1; // one back, round the ring
        break;
    default:
        return false;
    }
    const auto position = static_cast<std::size_t>(std::distance(m_modeButtons.begin(), current));
    QRadioButton *next = m_modeButtons[(position + step) % kModes];
    next->setFocus(Qt::TabFocusReason);
    next->setChecked(true);
    return true;
}

void TFormSandrel::BSalirClick()
{
    close();
}

void TFormSandrel::Edit1KeyPress(unsigned char key)
{
    PowerCalculator().FieldKey(sandrel::EntryField::First, key, toWindowsText(m_ui->Edit1->text()));
}

void TFormSandrel::Edit2KeyPress(unsigned char key)
{
    PowerCalculator().FieldKey(sandrel::EntryField::Second, key, toWindowsText(m_ui->Edit2->text()));
}

void TFormSandrel::RadioButton1Click()
{
    if (m_ui->RadioButton1->isChecked())
        PowerCalculator().SelectMode(1);
}

void TFormSandrel::RadioButton2Click()
{
    if (m_ui->RadioButton2->isChecked())
        PowerCalculator().SelectMode(2);
}

void TFormSandrel::RadioButton3Click()
{
    if (m_ui->RadioButton3->isChecked())
        PowerCalculator().SelectMode(3);
}

void TFormSandrel::BNuevosDatosClick()
{
    PowerCalculator().NewData();
}

void TFormSandrel::Image1Click()
{
    FormAcercaDe->ShowModal();
}

void TFormSandrel::FormCreate()
{
    // The first mode's formula, alone.
    for (QLabel *formula : m_formulas)
        formula->setVisible(formula == m_formulas.front());
}

void TFormSandrel::Image1MouseMove()
{
    showMarkColour(QApplication::palette().color(QPalette::ToolTipBase));
}

void TFormSandrel::Shape2MouseMove()
{
    showMarkColour(Qt::black);
}

void TFormSandrel::showMarkColour(const QColor &colour)
{
    QPalette palette = m_ui->LabelAcercaDe->palette();
    palette.setColor(QPalette::WindowText, colour);
    m_ui->LabelAcercaDe->setPalette(palette);
}

TFormSandrel::TextControl TFormSandrel::textControl(sandrel::ViewTarget target) const
{
    using sandrel::ViewTarget;
    switch (target) {
    case ViewTarget::FirstField:
        return {.field = m_ui->Edit1};
    case ViewTarget::SecondField:
        return {.field = m_ui->Edit2};
    case ViewTarget::FirstQuantityLabel:
        return {.label = m_ui->Label1};
    case ViewTarget::SecondQuantityLabel:
        return {.label = m_ui->Label2};
    case ViewTarget::PowerQuantityLabel:
        return {.label = m_ui->Label3};
    case ViewTarget::ResultLabel:
        return {.label = m_ui->LabelResultado, .announceUnchanged = true, .describedButton = m_ui->BNuevosDatos};
    case ViewTarget::PercentLabel:
        return {.label = m_ui->LabelBar, .announceUnchanged = true};
    case ViewTarget::NewDataButton:
        return {};
    }
    return {};
}

void TFormSandrel::ShowText(sandrel::ViewTarget target, const std::string &text)
{
    const TextControl control = textControl(target);
    const QString shown = fromWindowsText(text);
    if (control.field != nullptr) {
        control.field->setText(shown);
        // Shown from its start, as a field written by the program is: a long echo shows its digits.
        control.field->setCursorPosition(0);
    }
    if (control.describedButton != nullptr)
        sandrel::ui::describeWithResult(control.describedButton, m_ui->Label3->text(), shown);
    if (control.label == nullptr)
        return;
    const bool changed = control.label->text() != shown;
    // QLabel announces a change of its own text, and only a change.
    control.label->setText(shown);
    fitToText(control.label);
    // A quantity label names its field (its buddy in the description): the field's name changes too.
    if (changed && control.label->buddy() != nullptr)
        sandrel::ui::announceNameChange(control.label->buddy());
    if (!changed && control.announceUnchanged)
        sandrel::ui::announceNameChange(control.label);
}

void TFormSandrel::ShowProgress(int position)
{
    m_ui->ProgressBar1->setValue(position);
}

void TFormSandrel::ShowFormula(int picture, bool shown)
{
    // Pictures count from 1, in the order of the modes.
    if (picture >= 1 && static_cast<std::size_t>(picture) <= m_formulas.size())
        m_formulas[static_cast<std::size_t>(picture) - 1]->setVisible(shown);
}

void TFormSandrel::MoveFocus(sandrel::ViewTarget target)
{
    using sandrel::ViewTarget;
    switch (target) {
    case ViewTarget::FirstField:
    case ViewTarget::SecondField: {
        // A field entered by code selects its whole text, so that typing replaces it.
        QLineEdit *field = target == ViewTarget::FirstField ? m_ui->Edit1 : m_ui->Edit2;
        field->setFocus(Qt::OtherFocusReason);
        // Selected from its end back to its start, so that the start of a long text is what shows.
        field->setSelection(static_cast<int>(field->text().size()), -static_cast<int>(field->text().size()));
        return;
    }
    case ViewTarget::NewDataButton:
        m_ui->BNuevosDatos->setFocus(Qt::OtherFocusReason);
        return;
    case ViewTarget::FirstQuantityLabel:
    case ViewTarget::SecondQuantityLabel:
    case ViewTarget::PowerQuantityLabel:
    case ViewTarget::ResultLabel:
    case ViewTarget::PercentLabel:
        return; // no focus targets
    }
}

void TFormSandrel::RequestClose()
{
    close();
}
