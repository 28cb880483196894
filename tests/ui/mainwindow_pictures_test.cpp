// How the two windows look and what their pictures do: every control where the window description puts it,
// the fixed frames, the hints and their timing, the info icon and its mark, the program icon, the About window
// and where each window is placed.
#include "testsupport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QToolTip>
#include <QWindow>

using sandrel::test::WindowFixture;

class TestPictures : public QObject, private WindowFixture
{
    Q_OBJECT

private slots:
    void init() { setUp(); }
    void cleanup() { tearDown(); }

    void every_control_sits_where_its_description_puts_it_data();
    void every_control_sits_where_its_description_puts_it();
    void windows_are_fixed_size_with_close_and_minimise_but_no_maximise();
    void hints_appear_on_exactly_five_controls();
    void a_hint_appears_after_the_pointer_rests_and_goes_after_its_time();
    void any_key_press_cancels_a_shown_tooltip_data();
    void any_key_press_cancels_a_shown_tooltip();
    void info_mark_lights_over_the_icon_and_darkens_over_the_bare_strip();
    void a_click_is_a_press_and_a_release_on_the_info_icon_data();
    void a_click_is_a_press_and_a_release_on_the_info_icon();
    void both_windows_show_the_16_colour_image_of_the_icon_file();
    void about_window_is_modal_ignores_keys_and_gives_the_focus_back();
    void about_window_reopens_as_the_same_window_where_it_was_left();
    void main_window_is_centred_at_first_showing_only();

private:
    // Runs `check` once the About window has opened modally from a click on the info icon.
    void whileAboutIsOpen(const std::function<void()> &check);
};

void TestPictures::every_control_sits_where_its_description_puts_it_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    // Labels size themselves to their text: their width is checked against the text instead.
    QTest::addColumn<bool>("sizedToText");
    // The window description itself, as tools/ui_layout.py reads it at build time: the .ui file stays the
    // one source of the layout.
    QFile file(QStringLiteral(SANDREL_MAIN_WINDOW_LAYOUT));
    QVERIFY2(file.open(QIODevice::ReadOnly), SANDREL_MAIN_WINDOW_LAYOUT);
    const QJsonObject layout = QJsonDocument::fromJson(file.readAll()).object();
    QCOMPARE(layout.value(QStringLiteral("class")).toString(), QStringLiteral("TFormSandrel"));
    const QJsonArray widgets = layout.value(QStringLiteral("widgets")).toArray();
    QVERIFY(!widgets.isEmpty());
    for (const QJsonValue &value : widgets) {
        const QJsonObject widget = value.toObject();
        const QJsonObject box = widget.value(QStringLiteral("absolute")).toObject();
        const QString name = widget.value(QStringLiteral("objectName")).toString();
        const bool sizedToText = widget.value(QStringLiteral("baseClass")).toString() == QLatin1String("QLabel") &&
                                 widget.value(QStringLiteral("text")).isString();
        QTest::newRow(qPrintable(name)) << name
                                        << QRect(box.value(QStringLiteral("x")).toInt(),
                                                 box.value(QStringLiteral("y")).toInt(),
                                                 box.value(QStringLiteral("w")).toInt(),
                                                 box.value(QStringLiteral("h")).toInt())
                                        << sizedToText;
    }
}

void TestPictures::every_control_sits_where_its_description_puts_it()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(bool, sizedToText);
    const auto *control = FormSandrel->findChild<QWidget *>(name);
    QVERIFY(control != nullptr);
    QCOMPARE(control->parentWidget(), FormSandrel);
    if (!sizedToText) {
        QCOMPARE(control->geometry(), geometry);
        return;
    }
    QCOMPARE(control->pos(), geometry.topLeft());
    QCOMPARE(control->height(), geometry.height());
    const auto *label = static_cast<const QLabel *>(control);
    QCOMPARE(control->width(), label->sizeHint().width());
    QVERIFY(control->width() >= label->fontMetrics().horizontalAdvance(label->text()));
}

void TestPictures::windows_are_fixed_size_with_close_and_minimise_but_no_maximise()
{
    for (QWidget *window : {static_cast<QWidget *>(FormSandrel), static_cast<QWidget *>(FormAcercaDe)}) {
        QCOMPARE(window->minimumSize(), window->maximumSize());
        const Qt::WindowFlags flags = window->windowFlags();
        QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
        QVERIFY(flags.testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    }
    QCOMPARE(FormSandrel->size(), QSize(384, 430));
    QCOMPARE(FormSandrel->windowTitle(), QStringLiteral("Sandrel"));
    QCOMPARE(FormAcercaDe->size(), QSize(182, 61));
    QCOMPARE(FormAcercaDe->windowTitle(), QStringLiteral("información"));
    QCOMPARE(FormSandrel->font().family(), QStringLiteral("MS Sans Serif"));
    QCOMPARE(FormSandrel->font().pixelSize(), 11);
    QCOMPARE(label("Label1")->font().family(), QStringLiteral("Comic Sans MS"));
    QCOMPARE(label("Label1")->font().pixelSize(), 16);
    QVERIFY(label("Label1")->font().bold());
    QVERIFY(!FormSandrel->windowIcon().isNull());

    // The About window's lines are bold and fit its client width.
    const QStringList aboutTexts = {QStringLiteral("Brunaleth"), QStringLiteral("Año 2003"),
                                    QStringLiteral("IES Valdeloba, Alcañiz (Aragón)")};
    for (int line = 1; line <= 3; ++line) {
        const auto *aboutLabel = FormAcercaDe->findChild<QLabel *>(QStringLiteral("Label%1").arg(line));
        QCOMPARE(aboutLabel->text(), aboutTexts.at(line - 1));
        QCOMPARE(aboutLabel->pos(), QPoint(8, 8 + 16 * (line - 1)));
        QVERIFY(aboutLabel->font().bold());
        QCOMPARE(aboutLabel->font().pixelSize(), 11);
        QVERIFY(aboutLabel->x() + aboutLabel->sizeHint().width() < FormAcercaDe->width());
    }
}

void TestPictures::hints_appear_on_exactly_five_controls()
{
    const QMap<QString, QString> expected = {
        {QStringLiteral("Image1"), QStringLiteral("Información")},
        {QStringLiteral("Image3"), QStringLiteral("Brunaleth: Programa Sandrel")},
        {QStringLiteral("RadioGroup1"), QStringLiteral("Seleccionar los datos de partida")},
        {QStringLiteral("BNuevosDatos"), QStringLiteral("Borrar")},
        {QStringLiteral("BSalir"), QStringLiteral("Salir Programa Sandrel")},
    };
    // Every widget of both windows, the windows themselves included: a hint on any other fails.
    QList<QWidget *> widgets = {FormSandrel, FormAcercaDe};
    widgets << FormSandrel->findChildren<QWidget *>() << FormAcercaDe->findChildren<QWidget *>();
    QMap<QString, QString> hints;
    for (const QWidget *widget : std::as_const(widgets)) {
        if (widget->toolTip().isEmpty())
            continue;
        hints.insert(widget->objectName(), widget->toolTip());
        QCOMPARE(widget->toolTipDuration(), 2500);
    }
    QCOMPARE(hints, expected);
}

void TestPictures::a_hint_appears_after_the_pointer_rests_and_goes_after_its_time()
{
    // A real tooltip, shown by Qt's own hint timing, timed in the program's own clock and event loop. The lower
    // bounds are times of that clock: from the moment the program takes the pointer's last move (Qt starts the
    // wake-up there) to the moment the tooltip is shown, and from the moment the wake-up asks the control for its
    // hint (the ToolTip event: the hint's time starts counting as it is made, before it is shown) to the moment it
    // is hidden; a busy machine only makes them longer. The upper bounds are the order of two timers of the program's
    // own, precise ones beside Qt's coarse ones (which fire within 5 % of their time): one of 600 ms started with every
    // move, one of 2,900 ms started as the tooltip shows. A busy machine makes every timer of the program late alike,
    // and the program's event loop fires those that are due in the order they fall due, so a hint that wakes after 500
    // ms is up before the first fires and one that wakes after 700 ms is not; likewise for the time it stays up.
    struct Moments : QObject
    {
        QElapsedTimer clock;
        QTimer wakeLimit, shownLimit;
        qint64 lastMove = -1, asked = -1, shown = -1, hidden = -1;
        QString text;
        bool shownInTime = false, hiddenInTime = false, wakeLimitFired = false, shownLimitFired = false;
        Moments()
        {
            for (QTimer *limit : {&wakeLimit, &shownLimit}) {
                limit->setSingleShot(true);
                limit->setTimerType(Qt::PreciseTimer);
            }
            wakeLimit.setInterval(600);
            shownLimit.setInterval(2900);
            connect(&wakeLimit, &QTimer::timeout, this, [this] {
                wakeLimitFired = true;
                shownInTime = shown >= 0;
            });
            connect(&shownLimit, &QTimer::timeout, this, [this] {
                shownLimitFired = true;
                hiddenInTime = hidden >= 0;
            });
            clock.start();
        }
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            if (event->type() == QEvent::MouseMove && watched->objectName() == QLatin1String("BNuevosDatos")) {
                lastMove = clock.elapsed();
                wakeLimit.start();
            } else if (event->type() == QEvent::ToolTip && watched->objectName() == QLatin1String("BNuevosDatos") &&
                       asked < 0) {
                asked = clock.elapsed();
            } else if (event->type() == QEvent::Show && watched->inherits("QTipLabel") && shown < 0) {
                shown = clock.elapsed();
                shownLimit.start();
                text = static_cast<QLabel *>(watched)->text();
            } else if (event->type() == QEvent::Hide && watched->inherits("QTipLabel") && shown >= 0 && hidden < 0) {
                hidden = clock.elapsed();
            }
            return false;
        }
    };
    QWindow *window = FormSandrel->windowHandle();
    QPushButton *newData = button("BNuevosDatos");
    Moments moments;
    qApp->installEventFilter(&moments);
    QTest::mouseMove(window, newData->mapTo(FormSandrel, QPoint(5, 5)));
    QTest::mouseMove(window, newData->mapTo(FormSandrel, newData->rect().center()));
    QTRY_VERIFY_WITH_TIMEOUT(moments.wakeLimitFired && moments.shown >= 0, sandrel::test::waitLimit(2500));
    QCOMPARE(moments.text, QStringLiteral("Borrar"));
    QTRY_VERIFY_WITH_TIMEOUT(moments.shownLimitFired && moments.hidden >= 0, sandrel::test::waitLimit(5000));
    qApp->removeEventFilter(&moments);
    QVERIFY(moments.lastMove >= 0 && moments.asked >= 0 && moments.shown >= 0 && moments.hidden >= 0);
    const qint64 appeared = moments.shown - moments.lastMove, lasted = moments.hidden - moments.asked;
    // Not before 500 ms, less the 5 % by which Qt's coarse timers may fire early; shown for its 2,500 ms, less
    // the same 5 %.
    QVERIFY2(appeared >= 475, qPrintable(QStringLiteral("shown %1 ms after the rest").arg(appeared)));
    QVERIFY2(moments.shownInTime,
             qPrintable(QStringLiteral("not shown when a 600 ms timer started with the rest fired; shown %1 ms "
                                       "after the rest")
                            .arg(appeared)));
    QVERIFY2(lasted >= 2375, qPrintable(QStringLiteral("hidden %1 ms after the hint was asked for").arg(lasted)));
    QVERIFY2(
        moments.hiddenInTime,
        qPrintable(
            QStringLiteral(
                "still shown when a 2,900 ms timer started as it showed fired; hidden %1 ms after it was asked for")
                .arg(lasted)));
    // The delays themselves, as the style gives them to the control.
    QCOMPARE(FormSandrel->style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay, nullptr, newData), 500);
    QCOMPARE(FormSandrel->style()->styleHint(QStyle::SH_ToolTip_FallAsleepDelay, nullptr, newData), 2500);
}

void TestPictures::any_key_press_cancels_a_shown_tooltip_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("digit") << int(Qt::Key_7);
    QTest::newRow("letter") << int(Qt::Key_A);
    QTest::newRow("BackSpace") << int(Qt::Key_Backspace);
    QTest::newRow("Shift") << int(Qt::Key_Shift);
    QTest::newRow("Ctrl") << int(Qt::Key_Control);
}

void TestPictures::any_key_press_cancels_a_shown_tooltip()
{
    QFETCH(int, key);
    // The pointer rests on the new-data button until its hint is up; the focus stays in Edit1.
    QPushButton *newData = button("BNuevosDatos");
    QTest::mouseMove(newData, QPoint(10, 10));
    QTRY_VERIFY_WITH_TIMEOUT(QToolTip::isVisible(), sandrel::test::waitLimit(3000));
    QCOMPARE(QToolTip::text(), QStringLiteral("Borrar"));
    QCOMPARE(focusName(), QStringLiteral("Edit1"));
    press(Qt::Key(key));
    QVERIFY(!QToolTip::isVisible());
    QTest::mouseMove(FormSandrel, QPoint(200, 70));
}

void TestPictures::info_mark_lights_over_the_icon_and_darkens_over_the_bare_strip()
{
    const QColor infoBackground = QApplication::palette().color(QPalette::ToolTipBase);
    auto markColour = [this] { return label("LabelAcercaDe")->palette().color(QPalette::WindowText); };
    QTest::mouseMove(label("Image1"), QPoint(16, 16));
    QCOMPARE(markColour(), infoBackground);
    // Leaving the icon for the area below the strip keeps the colour.
    QTest::mouseMove(FormSandrel, QPoint(200, 70));
    QCOMPARE(markColour(), infoBackground);
    // Over the header label nothing changes either; over the bare strip it turns black.
    QTest::mouseMove(label("Label14"), QPoint(5, 5));
    QCOMPARE(markColour(), infoBackground);
    QTest::mouseMove(control<QWidget>("Shape2"), QPoint(200, 30));
    QCOMPARE(markColour(), QColor(Qt::black));
}

void TestPictures::a_click_is_a_press_and_a_release_on_the_info_icon_data()
{
    // Where the button goes down and where it comes up, in the main window; the icon is at 336,16.
    QTest::addColumn<QPoint>("press");
    QTest::addColumn<QPoint>("release");
    QTest::addColumn<bool>("opens");
    QTest::newRow("both on the icon") << QPoint(350, 30) << QPoint(352, 32) << true;
    QTest::newRow("released beside it") << QPoint(350, 30) << QPoint(200, 300) << false;
    QTest::newRow("pressed beside it") << QPoint(200, 300) << QPoint(350, 30) << false;
}

void TestPictures::a_click_is_a_press_and_a_release_on_the_info_icon()
{
    QFETCH(QPoint, press);
    QFETCH(QPoint, release);
    QFETCH(bool, opens);
    QCOMPARE(label("Image1")->geometry(), QRect(336, 16, 33, 33));
    QWindow *window = FormSandrel->windowHandle();
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, press);
    // Runs inside the About window's loop when the release opens it, after the release otherwise.
    bool opened = false;
    QTimer::singleShot(0, FormSandrel, [&opened] {
        const sandrel::test::ModalWindowCloser closer;
        opened = FormAcercaDe->isVisible();
    });
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, release);
    QTRY_VERIFY(!FormAcercaDe->isVisible());
    QTest::qWait(20);
    QCOMPARE(opened, opens);
}

void TestPictures::both_windows_show_the_16_colour_image_of_the_icon_file()
{
    // The icon file holds two images of 32 x 32: a monochrome one first, then one of 16 colours.
    QImageReader reader(QStringLiteral(":/pictures/sandrel.ico"));
    QCOMPARE(reader.imageCount(), 2);
    QVERIFY(reader.jumpToImage(1));
    const QImage colours = reader.read().convertToFormat(QImage::Format_ARGB32);
    QVERIFY(reader.jumpToImage(0));
    const QImage monochrome = reader.read().convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(colours.size(), QSize(32, 32));
    QVERIFY(colours != monochrome);
    for (const QWidget *window : {static_cast<QWidget *>(FormSandrel), static_cast<QWidget *>(FormAcercaDe)})
        QCOMPARE(window->windowIcon().pixmap(QSize(32, 32), 1.0).toImage().convertToFormat(QImage::Format_ARGB32),
                 colours);
}

void TestPictures::whileAboutIsOpen(const std::function<void()> &check)
{
    bool checked = false;
    QTimer::singleShot(0, FormSandrel, [&] {
        const sandrel::test::ModalWindowCloser closer;
        QTRY_VERIFY(FormAcercaDe->isVisible());
        check();
        checked = true;
    });
    QTest::mouseClick(label("Image1"), Qt::LeftButton, Qt::NoModifier, QPoint(16, 16));
    QVERIFY(checked);
    QVERIFY(!FormAcercaDe->isVisible());
}

void TestPictures::about_window_is_modal_ignores_keys_and_gives_the_focus_back()
{
    confirm(QStringLiteral("10"));
    type(QStringLiteral("2"));
    QCOMPARE(focusName(), QStringLiteral("Edit2"));
    whileAboutIsOpen([this] {
        QCOMPARE(QApplication::activeModalWidget(), FormAcercaDe);
        QTRY_COMPARE(QApplication::activeWindow(), FormAcercaDe);
        // Shown, its lines are as wide as their texts.
        for (const QLabel *line : FormAcercaDe->findChildren<QLabel *>())
            QCOMPARE(line->width(), line->sizeHint().width());
        for (Qt::Key key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_A}) {
            QTest::keyClick(FormAcercaDe, key);
            QVERIFY(FormAcercaDe->isVisible());
        }
        // Clicks on the main window do nothing while the About window is up.
        clickThroughWindowSystem(button("BSalir"));
        QVERIFY(FormSandrel->isVisible());
    });
    QTRY_COMPARE(QApplication::activeWindow(), FormSandrel);
    QCOMPARE(focusName(), QStringLiteral("Edit2"));
    QCOMPARE(edit2()->text(), QStringLiteral("2"));
}

void TestPictures::about_window_reopens_as_the_same_window_where_it_was_left()
{
    const QRect desktop = QGuiApplication::primaryScreen()->virtualGeometry();
    QPoint firstPosition;
    whileAboutIsOpen([&] {
        firstPosition = FormAcercaDe->frameGeometry().topLeft();
        FormAcercaDe->move(firstPosition + QPoint(40, 30));
    });
    QCOMPARE(firstPosition, QPoint((desktop.width() - FormAcercaDe->frameGeometry().width()) / 2,
                                   (desktop.height() - FormAcercaDe->frameGeometry().height()) / 2));
    const TFormAcercaDe *opened = FormAcercaDe;
    whileAboutIsOpen([&] { QCOMPARE(FormAcercaDe->frameGeometry().topLeft(), firstPosition + QPoint(40, 30)); });
    QCOMPARE(FormAcercaDe, opened);
    QCOMPARE(FormSandrel->findChildren<TFormAcercaDe *>().size(), 1);
}

void TestPictures::main_window_is_centred_at_first_showing_only()
{
    const QRect desktop = QGuiApplication::primaryScreen()->virtualGeometry();
    const QSize outer = FormSandrel->frameGeometry().size();
    QCOMPARE(FormSandrel->frameGeometry().topLeft(),
             QPoint((desktop.width() - outer.width()) / 2, (desktop.height() - outer.height()) / 2));
    FormSandrel->move(10, 20);
    FormSandrel->hide();
    FormSandrel->show();
    QVERIFY(QTest::qWaitForWindowExposed(FormSandrel));
    QCOMPARE(FormSandrel->frameGeometry().topLeft(), QPoint(10, 20));
}

SANDREL_UI_TEST_MAIN(TestPictures)

#include "mainwindow_pictures_test.moc"
