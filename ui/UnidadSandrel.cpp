#include "UnidadSandrel.h"
#include "ui_UnidadSandrel.h"

#include "UnidadAcercaDe.h"
#include "accessibility.h"
#include "application.h"
#include "cp1252.h"
#include "designfonts.h"
#include "desktopcentring.h"
#include "errordisplay.h"
#include "keycodes.h"
#include "pictures.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <algorithm>

TFormSandrel *FormSandrel = nullptr;

namespace {

sandrel::TPowerCalculator g_calculator;

using sandrel::ui::runGuarded;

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
    return g_calculator;
}

TFormSandrel::TFormSandrel(QWidget *parent) : QWidget(parent), m_ui(std::make_unique<Ui::TFormSandrel>())
{
    sandrel::ui::installWindowRole();
    m_ui->setupUi(this);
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
    // loaded from it runs no handler.
    connectHandlers();
    g_calculator.setView(this);
    g_calculator.setMathErrorReport(
        [](const std::string &text) { sandrel::ui::showMathErrorReport(text, sandrel::ui::Application::fileName()); });
    runGuarded([this] { FormCreate(); });
}

TFormSandrel::~TFormSandrel()
{
    g_calculator.setView(nullptr);
}

void TFormSandrel::showPictures()
{
    struct Picture
    {
        QLabel *control;
        const char *name;
        const char *highResolutionName;
        QSize size;
    };
    const QSize iconSize(32, 32);
    const Picture pictures[] = {
        {m_ui->Image1, ":/pictures/info.ico", ":/pictures/info@2x.png", iconSize},
        {m_ui->Image2, ":/pictures/enter.ico", ":/pictures/enter@2x.png", iconSize},
        {m_ui->Image4, ":/pictures/enter.ico", ":/pictures/enter@2x.png", iconSize},
        {m_ui->Image5, ":/pictures/enter.ico", ":/pictures/enter@2x.png", iconSize},
        {m_ui->Image3, ":/pictures/logo.jpg", ":/pictures/logo@2x.jpg", QSize(97, 22)},
        {m_ui->Formula1, ":/pictures/formula1.jpg", ":/pictures/formula1@2x.jpg", QSize(61, 26)},
        {m_ui->Formula2, ":/pictures/formula2.jpg", ":/pictures/formula2@2x.jpg", QSize(67, 26)},
        {m_ui->Formula3, ":/pictures/formula3.jpg", ":/pictures/formula3@2x.jpg", QSize(53, 43)},
    };
    for (const Picture &picture : pictures)
        sandrel::ui::showPicture(picture.control, QString::fromLatin1(picture.name),
                                 QString::fromLatin1(picture.highResolutionName), picture.size);
}

void TFormSandrel::connectHandlers()
{
    connect(m_ui->BSalir, &QPushButton::clicked, this, [this] { runGuarded([this] { BSalirClick(); }); });
    connect(m_ui->BNuevosDatos, &QPushButton::clicked, this, [this] { runGuarded([this] { BNuevosDatosClick(); }); });
    // toggled, not clicked: a mode button's handler runs when it becomes checked, by mouse, keyboard
    // or code, and not when the checked button is clicked again.
    connect(m_ui->RadioButton1, &QRadioButton::toggled, this, [this] {
        keepTabStopOnCheckedModeButton();
        runGuarded([this] { RadioButton1Click(); });
    });
    connect(m_ui->RadioButton2, &QRadioButton::toggled, this, [this] {
        keepTabStopOnCheckedModeButton();
        runGuarded([this] { RadioButton2Click(); });
    });
    connect(m_ui->RadioButton3, &QRadioButton::toggled, this, [this] {
        keepTabStopOnCheckedModeButton();
        runGuarded([this] { RadioButton3Click(); });
    });
    keepTabStopOnCheckedModeButton();
    for (QObject *control : {static_cast<QObject *>(m_ui->Edit1), static_cast<QObject *>(m_ui->Edit2),
                             static_cast<QObject *>(m_ui->Image1), static_cast<QObject *>(m_ui->Shape2),
                             static_cast<QObject *>(m_ui->RadioButton1), static_cast<QObject *>(m_ui->RadioButton2),
                             static_cast<QObject *>(m_ui->RadioButton3), static_cast<QObject *>(m_ui->BNuevosDatos),
                             static_cast<QObject *>(m_ui->BSalir)})
        control->installEventFilter(this);
}

bool TFormSandrel::event(QEvent *event)
{
    // On a screen of another device pixel ratio the pictures are taken again, from the files of that
    // ratio: sharp at ratio 2, at their own pixels at ratio 1.
    if (event->type() == QEvent::ScreenChangeInternal)
        showPictures();
    return QWidget::event(event);
}

bool TFormSandrel::eventFilter(QObject *watched, QEvent *event)
{
    const bool isEdit1 = watched == m_ui->Edit1;
    if ((isEdit1 || watched == m_ui->Edit2) && event->type() == QEvent::KeyPress) {
        // The field's own handling of the key follows, whatever the handler did.
        const std::string characters = sandrel::ui::typedCharacters(*static_cast<QKeyEvent *>(event));
        for (const char character : characters) {
            const auto key = static_cast<unsigned char>(character);
            runGuarded([this, isEdit1, key] { isEdit1 ? Edit1KeyPress(key) : Edit2KeyPress(key); });
        }
        return false;
    }
    if (watched == m_ui->Image1) {
        switch (event->type()) {
        case QEvent::MouseMove:
            runGuarded([this] { Image1MouseMove(); });
            break;
        case QEvent::MouseButtonPress:
            m_image1Pressed = static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton;
            break;
        case QEvent::MouseButtonRelease: {
            // A click: pressed and released with the left button, the pointer still on the icon.
            const auto *mouse = static_cast<QMouseEvent *>(event);
            const bool clicked = m_image1Pressed && mouse->button() == Qt::LeftButton &&
                                 m_ui->Image1->rect().contains(mouse->position().toPoint());
            m_image1Pressed = false;
            if (clicked)
                runGuarded([this] { Image1Click(); });
            break;
        }
        default:
            break;
        }
        return false;
    }
    if (event->type() == QEvent::Shortcut && (watched == m_ui->BNuevosDatos || watched == m_ui->BSalir)) {
        // An accelerator (Alt+N, Alt+S) clicks its button at once and leaves the focus where it is;
        // Qt's own handling would focus the button and click it only after a short animation.
        static_cast<QPushButton *>(watched)->click();
        return true;
    }
    if (event->type() == QEvent::KeyPress && moveAmongModeButtons(watched, *static_cast<QKeyEvent *>(event)))
        return true;
    if (watched == m_ui->Shape2 && event->type() == QEvent::MouseMove)
        runGuarded([this] { Shape2MouseMove(); });
    return false;
}

void TFormSandrel::keepTabStopOnCheckedModeButton()
{
    // Tab and Shift+Tab reach the checked mode button only; the others still take a click.
    for (QRadioButton *button : {m_ui->RadioButton1, m_ui->RadioButton2, m_ui->RadioButton3})
        button->setFocusPolicy(button->isChecked() ? Qt::StrongFocus : Qt::ClickFocus);
}

bool TFormSandrel::moveAmongModeButtons(QObject *watched, const QKeyEvent &key)
{
    // The arrow keys move to the next or previous mode button, round the three, and check it. The
    // focus goes there first, so that the mode's reset, which puts the focus in the first field, has
    // the last word; Qt's own arrow handling would move the focus after checking.
    QRadioButton *const buttons[] = {m_ui->RadioButton1, m_ui->RadioButton2, m_ui->RadioButton3};
    const auto current = std::find(std::begin(buttons), std::end(buttons), watched);
    if (current == std::end(buttons) || key.modifiers() != Qt::NoModifier)
        return false;
    int step = 0;
    switch (key.key()) {
    case Qt::Key_Down:
    case Qt::Key_Right:
        step = 1;
        break;
    case Qt::Key_Up:
    case Qt::Key_Left:
        step = 2;
        break;
    default:
        return false;
    }
    QRadioButton *next = buttons[(std::distance(std::begin(buttons), current) + step) % 3];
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
    g_calculator.FieldKey(sandrel::EntryField::First, key, toWindowsText(m_ui->Edit1->text()));
}

void TFormSandrel::Edit2KeyPress(unsigned char key)
{
    g_calculator.FieldKey(sandrel::EntryField::Second, key, toWindowsText(m_ui->Edit2->text()));
}

void TFormSandrel::RadioButton1Click()
{
    if (m_ui->RadioButton1->isChecked())
        g_calculator.SelectMode(1);
}

void TFormSandrel::RadioButton2Click()
{
    if (m_ui->RadioButton2->isChecked())
        g_calculator.SelectMode(2);
}

void TFormSandrel::RadioButton3Click()
{
    if (m_ui->RadioButton3->isChecked())
        g_calculator.SelectMode(3);
}

void TFormSandrel::BNuevosDatosClick()
{
    g_calculator.NewData();
}

void TFormSandrel::Image1Click()
{
    FormAcercaDe->ShowModal();
}

void TFormSandrel::FormCreate()
{
    m_ui->Formula1->setVisible(true);
    m_ui->Formula2->setVisible(false);
    m_ui->Formula3->setVisible(false);
}

void TFormSandrel::Image1MouseMove()
{
    QPalette palette = m_ui->LabelAcercaDe->palette();
    palette.setColor(QPalette::WindowText, QApplication::palette().color(QPalette::ToolTipBase));
    m_ui->LabelAcercaDe->setPalette(palette);
}

void TFormSandrel::Shape2MouseMove()
{
    QPalette palette = m_ui->LabelAcercaDe->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    m_ui->LabelAcercaDe->setPalette(palette);
}

void TFormSandrel::ShowText(sandrel::ViewTarget target, const std::string &text)
{
    using sandrel::ViewTarget;
    const QString shown = fromWindowsText(text);
    QLabel *label = nullptr;
    QWidget *namedField = nullptr; // the field whose accessible name is the label's text (its buddy)
    bool newsEveryTime = false;
    switch (target) {
    case ViewTarget::FirstField:
        m_ui->Edit1->setText(shown);
        return;
    case ViewTarget::SecondField:
        m_ui->Edit2->setText(shown);
        return;
    case ViewTarget::FirstQuantityLabel:
        label = m_ui->Label1;
        namedField = m_ui->Edit1;
        break;
    case ViewTarget::SecondQuantityLabel:
        label = m_ui->Label2;
        namedField = m_ui->Edit2;
        break;
    case ViewTarget::PowerQuantityLabel:
        label = m_ui->Label3;
        break;
    case ViewTarget::ResultLabel:
        label = m_ui->LabelResultado;
        newsEveryTime = true;
        break;
    case ViewTarget::PercentLabel:
        label = m_ui->LabelBar;
        newsEveryTime = true;
        break;
    case ViewTarget::NewDataButton:
        return;
    }
    const bool changed = label->text() != shown;
    // QLabel announces a change of its own text, and only a change.
    label->setText(shown);
    fitToText(label);
    if (changed && namedField != nullptr)
        sandrel::ui::announceNameChange(namedField);
    // A new calculation with the same outcome is news to the user all the same.
    if (!changed && newsEveryTime)
        sandrel::ui::announceNameChange(label);
}

void TFormSandrel::ShowProgress(int position)
{
    m_ui->ProgressBar1->setValue(position);
}

void TFormSandrel::ShowFormula(int picture, bool shown)
{
    QLabel *const formulas[] = {m_ui->Formula1, m_ui->Formula2, m_ui->Formula3};
    if (picture >= 1 && picture <= 3)
        formulas[picture - 1]->setVisible(shown);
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
        field->selectAll();
        return;
    }
    case ViewTarget::NewDataButton:
        m_ui->BNuevosDatos->setFocus(Qt::OtherFocusReason);
        return;
    default:
        return;
    }
}

void TFormSandrel::RequestClose()
{
    close();
}
