// A picture control that reports clicks and mouse movements, as the info icon needs.
#pragma once

#include <QLabel>

namespace sandrel::ui {

class ClickableLabel : public QLabel
{
    Q_OBJECT

public:
    explicit ClickableLabel(QWidget *parent = nullptr);

signals:
    // Pressed and released with the left button, the pointer still on the control.
    void clicked();
    // The pointer moved over the control (with the mouse tracking of its description, without a button).
    void mouseMoved();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    bool m_pressed = false;
};

} // namespace sandrel::ui
