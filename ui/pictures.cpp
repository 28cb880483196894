/*
 * Builds icons from a base file and an @2x companion, leaving QIcon to choose the image.
 */
#include "pictures.h"

#include <QFile>
#include <QLabel>

namespace sandrel::ui {

QPixmap picture(const QString &name, const QString &highResolutionName, QSize size, qreal devicePixelRatio)
{
    QIcon icon;
    icon.addFile(name);
    if (devicePixelRatio > 1.0 && QFile::exists(highResolutionName))
        icon.addFile(highResolutionName);
    // QIcon scales down but never up: 100x50 at ratio 2 asks for up to 200x100 pixels.
    return icon.pixmap(size, devicePixelRatio);
}

void showPicture(QLabel *control, const QString &name, const QString &highResolutionName, QSize size)
{
    control->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    control->setScaledContents(false);
    // The ratio is read once, so a change of screen needs another call.
    control->setPixmap(picture(name, highResolutionName, size, control->devicePixelRatioF()));
}

QIcon programIcon()
{
    QIcon icon(QStringLiteral(":/pictures/sandrel.ico"));
    icon.addFile(QStringLiteral(":/pictures/sandrel@2x.png"));
    return icon;
}

} // namespace sandrel::ui
