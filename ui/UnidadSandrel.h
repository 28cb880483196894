// The main window: the mode buttons, the two entry fields, the result and the progress of the entry.
// It hands every user action to the calculator and shows what the calculator decides.
#pragma once

#include "calculator.h"

#include <QWidget>

class QKeyEvent;

#include <memory>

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

    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool moveAmongModeButtons(QObject *watched, const QKeyEvent &key);
    void keepTabStopOnCheckedModeButton();
    void connectHandlers();
    void showPictures();

    std::unique_ptr<Ui::TFormSandrel> m_ui;
    bool m_image1Pressed = false;
};

// The main window, set once at start.
extern TFormSandrel *FormSandrel;

// The program's one calculator. It lives from the program's start to its end and is never reset.
sandrel::TPowerCalculator &PowerCalculator();
