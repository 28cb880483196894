// The main window moved between a screen of device pixel ratio 1 and one of ratio 2: its pictures
// follow, sharp on the second and at their own pixels on the first.
#include "testsupport.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

using sandrel::test::WindowFixture;

class TestScreens : public QObject, private WindowFixture
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init() { setUp(); }
    void cleanup() { tearDown(); }

    void pictures_follow_the_window_to_a_screen_of_another_ratio();
};

void TestScreens::initTestCase()
{
    const QList<QScreen *> screens = QGuiApplication::screens();
    QCOMPARE(screens.size(), 2);
    QCOMPARE(screens.at(0)->devicePixelRatio(), 1.0);
    QCOMPARE(screens.at(1)->devicePixelRatio(), 2.0);
}

void TestScreens::pictures_follow_the_window_to_a_screen_of_another_ratio()
{
    const QList<QScreen *> screens = QGuiApplication::screens();
    const struct
    {
        const char *name;
        QSize size;
    } pictures[] = {{"Image1", {32, 32}}, {"Image2", {32, 32}},   {"Image4", {32, 32}},   {"Image5", {32, 32}},
                    {"Image3", {97, 22}}, {"Formula1", {61, 26}}, {"Formula2", {67, 26}}, {"Formula3", {53, 43}}};
    QCOMPARE(FormSandrel->screen(), screens.at(0));
    for (const auto &picture : pictures)
        QCOMPARE(label(picture.name)->pixmap().devicePixelRatio(), 1.0);
    for (const qreal ratio : {2.0, 1.0}) {
        QScreen *screen = screens.at(ratio == 2.0 ? 1 : 0);
        FormSandrel->move(screen->geometry().topLeft() + QPoint(50, 50));
        QTRY_COMPARE(FormSandrel->screen(), screen);
        for (const auto &picture : pictures) {
            const QPixmap pixmap = label(picture.name)->pixmap();
            QCOMPARE(pixmap.devicePixelRatio(), ratio);
            QCOMPARE(pixmap.size(), picture.size * ratio);
        }
    }
}

// The screens are the platform's: they are set before the application object is made.
SANDREL_UI_TEST_MAIN_ON(TestScreens, qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" SANDREL_SCREENS_FILE))

#include "screens_test.moc"
