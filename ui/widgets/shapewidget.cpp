#include "shapewidget.h"

#include <QPainter>

namespace sandrel::ui {

ShapeWidget::ShapeWidget(QWidget *parent) : QWidget(parent) {}

void ShapeWidget::setBrushColor(const QColor &color)
{
    m_brushColor = color;
    update();
}

void ShapeWidget::setPenColor(const QColor &color)
{
    m_penColor = color;
    update();
}

void ShapeWidget::setPenWidth(int width)
{
    m_penWidth = width;
    update();
}

void ShapeWidget::paintEvent(QPaintEvent *)
{
    // The outline lies wholly inside the bounds, so a pen of n pixels leaves an n-pixel border.
    QPainter painter(this);
    painter.fillRect(rect(), m_penWidth > 0 ? m_penColor : m_brushColor);
    painter.fillRect(rect().adjusted(m_penWidth, m_penWidth, -m_penWidth, -m_penWidth), m_brushColor);
}

} // namespace sandrel::ui
