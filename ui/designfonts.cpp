/*
 * Turns the point sizes of fonts set on a window and its descendants into pixel sizes at a fixed
 * 96 per inch, independent of the screen, and registers substitutes for two font families.
 */
#include "designfonts.h"

#include <QFont>
#include <QWidget>

#include <cmath>

namespace sandrel::ui {
namespace {

constexpr double kDesignPixelsPerInch = 96.0;
constexpr double kPointsPerInch = 72.0;

void applyPixelSize(QWidget *widget)
{
    // Only fonts set by the description; the others follow their parent.
    if (!widget->testAttribute(Qt::WA_SetFont))
        return;
    QFont font = widget->font();
    // A font already sized in pixels reports -1 here, so a second run changes nothing.
    if (font.pointSizeF() <= 0)
        return;
    // 8 points give 8 * 96 / 72 = 10.67, rounded to 11 pixels.
    font.setPixelSize(static_cast<int>(std::lround(font.pointSizeF() * kDesignPixelsPerInch / kPointsPerInch)));
    widget->setFont(font);
}

} // namespace

void substituteDesignFonts()
{
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                               {QStringLiteral("Liberation Sans"), QStringLiteral("Arimo")});
    QFont::insertSubstitution(QStringLiteral("Comic Sans MS"), QStringLiteral("Comic Neue"));
}

void applyDesignPixelSizes(QWidget *window)
{
    applyPixelSize(window);
    const auto children = window->findChildren<QWidget *>();
    for (QWidget *child : children)
        applyPixelSize(child);
}

} // namespace sandrel::ui
