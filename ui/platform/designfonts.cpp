#include "designfonts.h"

#include "qtplatformlayer.h"

#include <QFont>
#include <QFontDatabase>
#include <QWidget>

#include <algorithm>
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
    if (font.pointSizeF() <= 0)
        return;
    font.setPixelSize(static_cast<int>(std::lround(font.pointSizeF() * kDesignPixelsPerInch / kPointsPerInch)));
    widget->setFont(font);
}

} // namespace

void substituteDesignFonts()
{
    struct Design
    {
        QString family;
        QStringList standIns; // the first one installed stands in
    };
    const Design designs[] = {
        {QStringLiteral("MS Sans Serif"), {QStringLiteral("Liberation Sans"), QStringLiteral("Arimo")}},
        {QStringLiteral("Comic Sans MS"), {QStringLiteral("Comic Neue")}},
    };
    const QStringList installed = QFontDatabase::families();
    const auto isInstalled = [&installed](const QString &family) {
        return installed.contains(family, Qt::CaseInsensitive);
    };
    for (const Design &design : designs) {
        if (isInstalled(design.family))
            continue;
        const auto standIn = std::find_if(design.standIns.begin(), design.standIns.end(), isInstalled);
        // The design's name becomes a name of the installed stand-in in Qt's own font database, so that
        // a request for it matches the stand-in at once. A substitution (QFont::insertSubstitutions)
        // gives the same font, but only after Qt has asked fontconfig to sort every installed font as a
        // fallback for the missing family, once per family and style: most of the fonts' share of the
        // start-up time.
        if (standIn != design.standIns.end())
            registerFontFamilyAlias(*standIn, design.family);
        else
            QFont::insertSubstitutions(design.family, design.standIns);
    }
}

void applyDesignPixelSizes(QWidget *window)
{
    applyPixelSize(window);
    const auto children = window->findChildren<QWidget *>();
    for (QWidget *child : children)
        applyPixelSize(child);
}

} // namespace sandrel::ui
