/*
 * Passes font aliases to the static font database, and accessibility activation to the platform
 * integration, which exists only once the application object has been created.
 */
#include "qtplatformlayer.h"

#include <QString>
#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformfontdatabase.h>
#include <qpa/qplatformintegration.h>

namespace sandrel::ui {

void registerFontFamilyAlias(const QString &family, const QString &alias)
{
    QPlatformFontDatabase::registerAliasToFontFamily(family, alias);
}

void switchOnAccessibilityForTests()
{
    QGuiApplicationPrivate::platformIntegration()->accessibility()->setActive(true);
}

} // namespace sandrel::ui
