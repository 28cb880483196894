// The windows' pictures, sharp at device pixel ratio 2 and drawn at their own size at ratio 1.
#pragma once

#include <QIcon>
#include <QPixmap>
#include <QString>

class QLabel;

namespace sandrel::ui {

// The picture `name` (a resource such as ":/pictures/formula1.jpg") at its own size, from its @2x
// companion when the ratio asks for more pixels and the companion exists. An icon file gives its image
// of the standard icon size with the most colours. Each file is decoded once.
QPixmap picture(const QString &name, const QString &highResolutionName, qreal devicePixelRatio);

// Shows a picture in a picture control, at the control's device pixel ratio.
void showPicture(QLabel *control, const QString &name, const QString &highResolutionName);

// The program icon of both windows and the task-bar entry.
QIcon programIcon();

} // namespace sandrel::ui
