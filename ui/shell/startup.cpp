#include "startup.h"

#include "designfonts.h"
#include "floatsettings.h"
#include "pictures.h"
#include "programstyle.h"
#include "qtspanish.h"
#include "termination.h"
#include "userlocale.h"

#include <QApplication>

// Resources of a static library must be registered by name, outside any namespace.
static void initialisePictureResources()
{
    Q_INIT_RESOURCE(pictures);
}

namespace sandrel::ui {

Separators LoadSeparators()
{
    return separatorsFrom(userLocaleSymbols());
}

Separators startModule()
{
    establishFloatingPointSettings();
    const Separators separators = LoadSeparators();
    holdTerminationSignals();
    return separators;
}

void setUpApplication()
{
    initialisePictureResources();
    // The desktop entry's name: a Wayland compositor matches the window with its entry and icon by it.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.brunaleth.Sandrel"));
    substituteDesignFonts();
    setUpStyle();
    loadQtSpanishTexts();
    QApplication::setWindowIcon(programIcon());
    endOnTerminationSignals();
}

} // namespace sandrel::ui
