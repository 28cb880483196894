// The one place where the program reaches into Qt's platform layer, for what Qt's public classes do not offer.
// Qt changes its private classes between minor versions: nothing else includes them.
#pragma once

class QString;

namespace sandrel::ui {

// Makes `alias` a name of the installed family `family` in Qt's own font database, so that a request for the
// alias matches the family at once, without the fallback search a substitution starts.
void registerFontFamilyAlias(const QString &family, const QString &alias);

// Switches Qt's accessibility events on as an assistive technology's arrival would: for the tests, which have
// no accessibility bus.
void switchOnAccessibilityForTests();

} // namespace sandrel::ui
