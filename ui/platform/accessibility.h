// What assistive technology needs beyond the names and descriptions of the window descriptions: the
// main window's role, an action for a control that only the mouse operates, and the announcements Qt
// does not make by itself.
#pragma once

#include <QList>
#include <QString>

#include <functional>

class QLabel;
class QWidget;

namespace sandrel::ui {

// Screen readers present `window`, a top-level QWidget, as an application window (a frame), not as a plain pane.
void giveWindowRole(QWidget *window);

// Tells assistive technology that the control's accessible name has changed.
void announceNameChange(QWidget *control);

// Gives a control that reacts only to a mouse click the accessible action "Press", which runs
// `press` as the click does. It runs once the screen reader's request has been answered, so that a
// modal window it opens does not hold the request. Call it before the control is first queried.
void offerPressAction(QWidget *control, std::function<void()> press);

// The result as a screen reader hears it when the focus lands on `control` after a calculation: in
// the control's description, "Potencia(P) [W]: 20.00 W". An empty result gives the control back its
// own description.
void describeWithResult(QWidget *control, const QString &quantity, const QString &result);

// Tells a screen reader that the focused field has just been emptied because its value was not
// accepted: "Valor no aceptado", heard as a notification of the field's window.
void announceRejectedEntry(QWidget *field);

// A window whose whole content is a few lines of text: its description names them all, so that a
// screen reader reads every line when the window opens ("Acerca del programa Sandrel: Brunaleth,
// Año 2003, ..."). Orca by itself reads only the lines of three words or more.
void describeWithLines(QWidget *window, const QList<QLabel *> &lines);

} // namespace sandrel::ui
