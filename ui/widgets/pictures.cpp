#include "pictures.h"

#include <QFile>
#include <QImageReader>
#include <QLabel>
#include <QPixmapCache>

namespace sandrel::ui {
namespace {

// An icon file's directory: a 6-byte header (reserved, type, count) and one 16-byte entry an image
// (width, height, colour count, reserved, planes, bits per pixel, size, offset). The reader gives
// every icon image as 32-bit pixels, so an image's depth is read here, from its entry.
constexpr int kIconHeaderSize = 6;
constexpr int kIconEntrySize = 16;
// The system's standard icon size, the one of the desktop the windows were designed on: an icon file's
// image of this size is the one drawn.
constexpr QSize kStandardIconSize(32, 32);

// The index of the image of the given size with the most colours, or -1 when the data is no icon.
int deepestIconImage(const QByteArray &data, QSize size)
{
    const auto byte = [&data](qsizetype at) { return static_cast<unsigned char>(data.at(at)); };
    if (data.size() < kIconHeaderSize || byte(2) != 1 || byte(3) != 0)
        return -1;
    const int count = byte(4) | byte(5) << 8;
    int best = -1;
    int bestDepth = -1;
    for (int index = 0; index < count; ++index) {
        const qsizetype entry = kIconHeaderSize + qsizetype{index} * kIconEntrySize;
        if (entry + kIconEntrySize > data.size())
            break;
        // A width or height of 0 stands for 256.
        const int width = byte(entry) == 0 ? 256 : byte(entry);
        const int height = byte(entry + 1) == 0 ? 256 : byte(entry + 1);
        const int depth = byte(entry + 6) | byte(entry + 7) << 8;
        if (QSize(width, height) == size && depth > bestDepth) {
            best = index;
            bestDepth = depth;
        }
    }
    return best;
}

// The image of the given size from a picture file; from an icon, the one of that size with the most
// colours.
QImage readImage(const QString &name, QSize size)
{
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const int icon = deepestIconImage(file.peek(kIconHeaderSize + 64 * kIconEntrySize), size);
    QImageReader reader(&file);
    if (icon > 0)
        reader.jumpToImage(icon);
    return reader.read();
}

} // namespace

QPixmap picture(const QString &name, const QString &highResolutionName, qreal devicePixelRatio)
{
    const bool sharp = devicePixelRatio > 1.0 && QFile::exists(highResolutionName);
    const QString &file = sharp ? highResolutionName : name;
    // The ENTER arrow stands three times in the window: it is decoded once.
    QPixmap pixmap;
    if (!QPixmapCache::find(file, &pixmap)) {
        pixmap = QPixmap::fromImage(readImage(file, sharp ? kStandardIconSize * 2 : kStandardIconSize));
        if (sharp)
            pixmap.setDevicePixelRatio(2.0);
        QPixmapCache::insert(file, pixmap);
    }
    return pixmap;
}

void showPicture(QLabel *control, const QString &name, const QString &highResolutionName)
{
    control->setPixmap(picture(name, highResolutionName, control->devicePixelRatioF()));
}

QIcon programIcon()
{
    // The 16-colour image of the icon file, and its double-size companion for sharp task bars. The
    // companion is an image of 64 pixels in its own right (its "@2x" name would make it one of 32
    // at ratio 2), so that a window manager offered both sizes gets both.
    QIcon icon;
    icon.addPixmap(QPixmap::fromImage(readImage(QStringLiteral(":/pictures/sandrel.ico"), QSize(32, 32))));
    QImage large = readImage(QStringLiteral(":/pictures/sandrel@2x.png"), QSize(64, 64));
    large.setDevicePixelRatio(1.0);
    icon.addPixmap(QPixmap::fromImage(large));
    return icon;
}

} // namespace sandrel::ui
