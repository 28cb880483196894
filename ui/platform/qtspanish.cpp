/*
 * Loads one translator and installs it, owned by the application object because Qt keeps only a
 * pointer; a failed load deletes it.
 */
#include "qtspanish.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace sandrel::ui {

void loadQtSpanishTexts()
{
    auto *translator = new QTranslator(QCoreApplication::instance());
    if (translator->load(QStringLiteral("qtbase_es"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
}

} // namespace sandrel::ui
