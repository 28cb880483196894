// The windows' pictures, sharp at device pixel ratio 2 and drawn at their own size at ratio 1.
#pragma once

#include <QIcon>
#include <QPixmap>
#include <QString>

class QLabel;

namespace sandrel::ui {

// The picture `name` (a resource such as ":/pictures/formula1.jpg") of the given logical size, from
// its @2x companion when the ratio asks for more pixels and the companion exists. A multi-image icon
// gives the image of that size.
QPixmap picture(const QString &name, const QString &highResolutionName, QSize size, qreal devicePixelRatio);

// Shows a picture in a picture control, from the control's top-left corner, neither stretched nor
// centred.
void showPicture(QLabel *control, const QString &name, const QString &highResolutionName, QSize size);

// The program icon of both windows and the task-bar entry.
QIcon programIcon();

} // namespace sandrel::ui
