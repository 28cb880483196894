// Qt's own texts in Spanish, like the program's: the fields' context menu ("Deshacer" ...
// "Seleccionar todo") and the message boxes' button ("Aceptar").
#pragma once

namespace sandrel::ui {

// Loads Qt's Spanish catalogue (qtbase_es, from Qt's translations folder) whatever the user's
// language; the program's own texts are Spanish already and do not go through it. Without the
// catalogue Qt's texts stay in English. Call it once the application object exists.
void loadQtSpanishTexts();

} // namespace sandrel::ui
