// The windows on a screen of device pixel ratio 2: every picture and the window icon come from their
// double-size files, with twice the pixels, and none is a 1x bitmap blown up.
#include "testsupport.h"

#include <QDir>
#include <QGuiApplication>
#include <QImageReader>
#include <QScreen>
#include <QTimer>

using sandrel::test::WindowFixture;

namespace {

// The image of the given size from a picture file; an icon file holds several.
QImage readImage(const QString &file, QSize size)
{
    QImageReader reader(file);
    QImage image;
    for (int index = 0; index < std::max(reader.imageCount(), 1); ++index) {
        if (reader.jumpToImage(index) && reader.size() != size)
            continue;
        image = reader.read();
        if (image.size() == size)
            break;
    }
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// The share of the opaque pixels of `sharp`, from 0 to 1, where `shown` differs from `other` by more
// than a JPEG-like noise in some channel. Only opaque pixels count: elsewhere the window's ground shows
// through. A sharp picture and a blown-up one differ at every edge.
double differingShare(const QImage &shown, const QImage &other, const QImage &sharp)
{
    Q_ASSERT(shown.size() == other.size() && shown.size() == sharp.size());
    const QImage first = shown.convertToFormat(QImage::Format_ARGB32);
    const QImage second = other.convertToFormat(QImage::Format_ARGB32);
    constexpr int noise = 24;
    qsizetype opaque = 0;
    qsizetype differing = 0;
    for (int y = 0; y < first.height(); ++y) {
        for (int x = 0; x < first.width(); ++x) {
            if (qAlpha(sharp.pixel(x, y)) != 255)
                continue;
            ++opaque;
            const QRgb p = first.pixel(x, y);
            const QRgb q = second.pixel(x, y);
            if (std::abs(qRed(p) - qRed(q)) > noise || std::abs(qGreen(p) - qGreen(q)) > noise ||
                std::abs(qBlue(p) - qBlue(q)) > noise)
                ++differing;
        }
    }
    return opaque == 0 ? 0.0 : static_cast<double>(differing) / static_cast<double>(opaque);
}

// Where the window grabs are left to be looked at.
QString grabPath(const char *name)
{
    return QDir::temp().filePath(QString::fromLatin1(name));
}

} // namespace

class TestHiDpi : public QObject, private WindowFixture
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init() { setUp(); }
    void cleanup() { tearDown(); }

    void every_picture_is_its_double_size_file_not_an_enlarged_bitmap_data();
    void every_picture_is_its_double_size_file_not_an_enlarged_bitmap();
    void the_window_icon_has_a_double_size_image();
    void the_windows_render_at_twice_their_pixels();
};

void TestHiDpi::initTestCase()
{
    QCOMPARE(QGuiApplication::primaryScreen()->devicePixelRatio(), 2.0);
}

void TestHiDpi::every_picture_is_its_double_size_file_not_an_enlarged_bitmap_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("mode"); // the mode in which the picture is visible
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("doubleSizeFile");
    QTest::addColumn<QSize>("size");
    const struct
    {
        const char *control;
        int mode;
        const char *file;
        int width, height;
    } rows[] = {
        {"Image1", 1, "info", 32, 32},       {"Image2", 1, "enter", 32, 32},      {"Image4", 1, "enter", 32, 32},
        {"Image5", 1, "enter", 32, 32},      {"Image3", 1, "logo", 97, 22},       {"Formula1", 1, "formula1", 61, 26},
        {"Formula2", 2, "formula2", 67, 26}, {"Formula3", 3, "formula3", 53, 43},
    };
    for (const auto &row : rows) {
        const bool icon = row.width == 32;
        const QString base = QStringLiteral(":/pictures/") + QString::fromLatin1(row.file);
        QTest::newRow(row.control) << QString::fromLatin1(row.control) << row.mode
                                   << base + (icon ? QStringLiteral(".ico") : QStringLiteral(".jpg"))
                                   << base + (icon ? QStringLiteral("@2x.png") : QStringLiteral("@2x.jpg"))
                                   << QSize(row.width, row.height);
    }
}

void TestHiDpi::every_picture_is_its_double_size_file_not_an_enlarged_bitmap()
{
    QFETCH(QString, control);
    QFETCH(int, mode);
    QFETCH(QString, file);
    QFETCH(QString, doubleSizeFile);
    QFETCH(QSize, size);
    if (mode != 1)
        chooseMode(mode);
    const QLabel *picture = label(qPrintable(control));
    QVERIFY(picture->isVisible());

    const QPixmap pixmap = picture->pixmap();
    QCOMPARE(pixmap.devicePixelRatio(), 2.0);
    QCOMPARE(pixmap.size(), size * 2);
    QCOMPARE(pixmap.deviceIndependentSize().toSize(), size);

    const QImage sharp = readImage(doubleSizeFile, size * 2);
    const QImage small = readImage(file, size);
    QCOMPARE(sharp.size(), size * 2);
    QCOMPARE(small.size(), size);
    // What the control paints, taken from the window at its device pixels: the picture sits at the
    // control's top-left corner.
    const QImage window = FormSandrel->grab().toImage();
    QCOMPARE(window.size(), FormSandrel->size() * 2);
    const QImage painted = window.copy(QRect(picture->pos() * 2, size * 2));
    const QImage nearest = small.scaled(size * 2, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    const QImage bilinear = small.scaled(size * 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    for (const QImage &shown : {pixmap.toImage(), painted}) {
        QCOMPARE(differingShare(shown, sharp, sharp), 0.0);
        // A blown-up bitmap would match almost everywhere; the sharp picture differs along its edges.
        const double fromNearest = differingShare(shown, nearest, sharp);
        const double fromBilinear = differingShare(shown, bilinear, sharp);
        if (fromNearest < 0.01 || fromBilinear < 0.01)
            QFAIL(qPrintable(QStringLiteral("looks blown up: only %1 of the pixels differ from the nearest and %2 "
                                            "from the bilinear enlargement")
                                 .arg(fromNearest)
                                 .arg(fromBilinear)));
    }
}

void TestHiDpi::the_window_icon_has_a_double_size_image()
{
    const QImage sharp = readImage(QStringLiteral(":/pictures/sandrel@2x.png"), QSize(64, 64));
    for (const QWidget *window : {static_cast<QWidget *>(FormSandrel), static_cast<QWidget *>(FormAcercaDe)}) {
        const QPixmap icon = window->windowIcon().pixmap(QSize(32, 32), 2.0);
        QCOMPARE(icon.devicePixelRatio(), 2.0);
        QCOMPARE(icon.size(), QSize(64, 64));
        QCOMPARE(differingShare(icon.toImage(), sharp, sharp), 0.0);
        // At ratio 1 the icon keeps its own 32-pixel image.
        QCOMPARE(window->windowIcon().pixmap(QSize(32, 32), 1.0).size(), QSize(32, 32));
    }
}

void TestHiDpi::the_windows_render_at_twice_their_pixels()
{
    const QPixmap main = FormSandrel->grab();
    QCOMPARE(main.devicePixelRatio(), 2.0);
    QCOMPARE(main.size(), QSize(768, 860));
    QVERIFY(main.save(grabPath("sandrel-main-at-2x.png")));
    QTimer::singleShot(0, this, [] {
        const sandrel::test::ModalWindowCloser closer;
        const QPixmap about = FormAcercaDe->grab();
        QCOMPARE(about.size(), QSize(364, 122));
        QVERIFY(about.save(grabPath("sandrel-about-at-2x.png")));
        FormAcercaDe->close();
    });
    FormAcercaDe->ShowModal();
}

// The ratio is the screen's: it is set before the application object is made.
SANDREL_UI_TEST_MAIN_ON(TestHiDpi, qputenv("QT_SCALE_FACTOR", "2"))

#include "hidpi_test.moc"
