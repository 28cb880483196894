// The main window: the mode buttons, the two entry fields, the result and the progress of the entry.
// It hands every user action to the calculator and shows what the calculator decides.
#pragma once

#include "calculator.h"

#include <QWidget>

#include <array>
#include <functional>
#include <memory>

class QColor;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace Ui {
class TFormSandrel;
}

class TFormSandrel : public QWidget, public sandrel::TCalculatorView
{
    Q_OBJECT

public:
    explicit TFormSandrel(QWidget *parent = nullptr);
    ~TFormSandrel() override;

    // sandrel::TCalculatorView
    void ShowText(sandrel::ViewTarget target, const std::string &text) override;
    void ShowProgress(int position) override;
    void ShowFormula(int picture, bool shown) override;
    void MoveFocus(sandrel::ViewTarget target) override;
    void RequestClose() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void BSalirClick();
    void Edit1KeyPress(unsigned char key);
    void Edit2KeyPress(unsigned char key);
    void RadioButton1Click();
    void RadioButton2Click();
    void RadioButton3Click();
    void BNuevosDatosClick();
    void Image1Click();
    void FormCreate();
    void Image1MouseMove();
    void Shape2MouseMove();

    // Where a text target shows its text, and how the user hears of it: a field, or a label fitted to its
    // text that announces a change.
    struct TextControl
    {
        QLineEdit *field = nullptr;
        QLabel *label = nullptr;
        // A new calculation with the same outcome is news to the user all the same.
        bool announceUnchanged = false;
        // The button whose description carries the text, so that it is heard when the focus lands there
        // after every calculation.
        QWidget *describedButton = nullptr;
    };
    TextControl textControl(sandrel::ViewTarget target) const;

    // The handler run through the error guard, as every entry from Qt into the program's code is.
    std::function<void()> guarded(void (TFormSandrel::*handler)());
    void showMarkColour(const QColor &colour);
    void connectHandlers();
    void connectModeButtons();
    void connectFields();
    bool moveAmongModeButtons(QRadioButton *from, const QKeyEvent &key);
    void keepTabStopOnCheckedModeButton();
    void showPictures();

    std::unique_ptr<Ui::TFormSandrel> m_ui;
    // The mode buttons and their formula pictures, in the order of the modes 1, 2 and 3.
    static constexpr std::size_t kModes = 3;
    std::array<QRadioButton *, kModes> m_modeButtons{};
    std::array<QLabel *, kModes> m_formulas{};
    // The device pixel ratio the pictures were taken for.
    qreal m_picturesRatio = 0.0;
    bool m_followsScreen = false;
};

// The main window, set once at start.
extern TFormSandrel *FormSandrel;

// The program's one calculator. It lives from the main window's first construction to the program's end and is
// never reset; it writes its texts with the separators the application object holds.
sandrel::TPowerCalculator &PowerCalculator();
