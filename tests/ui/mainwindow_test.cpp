// The main window and the About window driven as a user drives them: keys, clicks, the mouse.
#include "testsupport.h"

#include "separators.h"
#include "termination.h"

#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QFontMetrics>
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

#include <csignal>

using sandrel::test::WindowFixture;

// Simulates keys, clicks and pointer moves on the main window and the About window, then checks
// what they show: texts, focus, progress, positions and whether they are still open. The windows
// are reached through FormSandrel and FormAcercaDe, while helpers such as confirm, press, label
// and focusName come from the fixture base. Functions ending in _data fill a table, and the
// function of the same name runs once for each row of it. Tests that open the About window queue a
// zero timer before the click, because the click returns only after that window has closed again.
// The calculator's stored values and mode live outside the fields, so several tests check them
// through a later result rather than through the field texts.
class TestMainWindow : public QObject, private WindowFixture
{
    Q_OBJECT

private slots:
    // Qt Test calls this before every test function and again before each data row, so a row goes
    // through setUp() afresh instead of carrying on from the row before it.
    void init() { setUp(); }
    // Runs after each function or row, also when a check has failed. QVERIFY and QCOMPARE return
    // from the test at the first failure, so clean-up placed at the end of a test body would be
    // skipped; here it is not.
    void cleanup() { tearDown(); }

    void every_control_sits_where_its_description_puts_it_data();
    void every_control_sits_where_its_description_puts_it();
    void windows_are_fixed_size_with_close_and_minimise_but_no_maximise();
    void start_shows_mode_one_with_placeholders_and_focus_in_first_field();
    void hints_appear_on_exactly_five_controls();
    void a_hint_appears_after_the_pointer_rests_and_goes_after_its_time();
    void any_key_press_cancels_a_shown_tooltip_data();
    void any_key_press_cancels_a_shown_tooltip();
    void tab_cycles_fields_buttons_and_the_checked_mode_button();

    void one_calculation_shows_echoes_result_full_progress_and_focus_on_new_data();
    void third_enter_clears_the_entry_and_returns_to_first_field();
    void keypad_enter_confirms_like_return();
    void entry_edge_cases_data();
    void entry_edge_cases();
    void field_entered_by_code_or_tab_selects_its_text();
    void fields_have_no_length_limit();
    void long_result_widens_result_label_to_the_right_of_its_left_edge();
    void an_echo_longer_than_its_field_shows_from_its_start();
    void a_field_entered_by_code_selects_its_text_and_shows_its_start();
    void typing_keeps_the_cursor_after_the_typed_text();
    void each_text_reaches_its_own_control_decoded_as_windows_1252_data();
    void each_text_reaches_its_own_control_decoded_as_windows_1252();

    void choosing_a_mode_shows_its_formula_and_labels_data();
    void choosing_a_mode_shows_its_formula_and_labels();
    void clicking_the_checked_mode_button_changes_nothing();
    void arrow_key_on_mode_buttons_runs_the_same_reset_as_a_click();
    void arrow_keys_move_round_the_three_mode_buttons_data();
    void arrow_keys_move_round_the_three_mode_buttons();
    void new_data_keeps_labels_formula_and_stored_values();

    void escape_in_either_field_closes_the_window_data();
    void escape_in_either_field_closes_the_window();
    void escape_on_a_button_or_mode_button_does_nothing();
    void accelerators_click_their_buttons_data();
    void accelerators_click_their_buttons();
    void exit_routes_end_the_event_loop_with_code_zero_data();
    void exit_routes_end_the_event_loop_with_code_zero();
    void termination_signal_closes_the_about_window_and_ends_the_loop_with_code_zero();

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

// Turns each entry of the layout's widget list into one row, named after the control, so a failure
// names the control that moved. A missing number in an entry reads as 0 and shows up as a wrong
// rectangle in the comparison.
void TestMainWindow::every_control_sits_where_its_description_puts_it_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    // Labels size themselves to their text: their width is checked against the text instead.
    QTest::addColumn<bool>("sizedToText");
    // The window description itself, as tools/ui_layout.py reads it at build time: the .ui file stays the
    // one source of the layout.
    QFile file(QStringLiteral(SANDREL_MAIN_WINDOW_LAYOUT));
    QVERIFY2(file.open(QIODevice::ReadOnly), SANDREL_MAIN_WINDOW_LAYOUT);
    // Text that is not valid JSON gives an empty object here instead of an error. The check of the
    // class name on the next line is what turns that into a failure.
    const QJsonObject layout = QJsonDocument::fromJson(file.readAll()).object();
    QCOMPARE(layout.value(QStringLiteral("class")).toString(), QStringLiteral("TFormSandrel"));
    const QJsonArray widgets = layout.value(QStringLiteral("widgets")).toArray();
    // An empty list would give no rows, and then no control at all would be compared.
    QVERIFY(!widgets.isEmpty());
    for (const QJsonValue &value : widgets) {
        const QJsonObject widget = value.toObject();
        const QJsonObject box = widget.value(QStringLiteral("absolute")).toObject();
        const QString name = widget.value(QStringLiteral("objectName")).toString();
        // A label without a text entry, such as one that holds a picture, does not count as sized
        // to its text, so its full rectangle is compared like that of any other control.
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

// Looks the control up by its object name and compares it with its row. The parent must be the
// window itself, since geometry() is relative to the parent and the described coordinates could
// not be compared otherwise.
void TestMainWindow::every_control_sits_where_its_description_puts_it()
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
    // For a label sized to its text only the left edge, the top and the height come from the
    // description. The width depends on the font in use, so it is measured against the label's own
    // size hint and font metrics.
    QCOMPARE(control->pos(), geometry.topLeft());
    QCOMPARE(control->height(), geometry.height());
    // The cast needs no run-time check: sizedToText is set only for entries whose base class is
    // QLabel.
    const auto *label = static_cast<const QLabel *>(control);
    QCOMPARE(control->width(), label->sizeHint().width());
    QVERIFY(control->width() >= label->fontMetrics().horizontalAdvance(label->text()));
}

void TestMainWindow::windows_are_fixed_size_with_close_and_minimise_but_no_maximise()
{
    // The casts give both list entries the same pointer type; a braced list of two different
    // pointer types would not compile in a range-based for. Equal minimum and maximum sizes are
    // what make a window impossible to resize.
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

// Checks the window before any input. The "[]" placeholders belong to this state only: after new
// data or a change of mode the other tests expect an empty result and "0%" instead.
void TestMainWindow::start_shows_mode_one_with_placeholders_and_focus_in_first_field()
{
    QVERIFY(modeButton(1)->isChecked());
    QCOMPARE(label("Label1")->text(), QStringLiteral("Tensión(U) [V]:"));
    QCOMPARE(label("Label2")->text(), QStringLiteral("Intensidad(I) [A]:"));
    QCOMPARE(label("Label3")->text(), QStringLiteral("Potencia(P) [W]:"));
    QCOMPARE(label("LabelResultado")->text(), QStringLiteral("[]"));
    QCOMPARE(label("LabelBar")->text(), QStringLiteral("[]"));
    QCOMPARE(progressBar()->minimum(), 0);
    // The bar counts confirmed values, not per cent: its range of 0 to 2 makes one value show as
    // 50% and two as 100%.
    QCOMPARE(progressBar()->maximum(), 2);
    QCOMPARE(progressBar()->value(), 0);
    QVERIFY(edit1()->text().isEmpty());
    QVERIFY(edit2()->text().isEmpty());
    QVERIFY(label("Formula1")->isVisible());
    QVERIFY(!label("Formula2")->isVisible());
    QVERIFY(!label("Formula3")->isVisible());
    QCOMPARE(label("LabelAcercaDe")->palette().color(QPalette::WindowText), QColor(Qt::black));
    QCOMPARE(focusName(), QStringLiteral("Edit1"));
    // The pictures are drawn at their own size: the formula of mode 1 is 61 x 26 pixels.
    const QPixmap formula = label("Formula1")->pixmap();
    // The device-independent size is the pixel size divided by the picture's pixel ratio, so the
    // comparison also holds on a screen with scaling.
    QCOMPARE(formula.deviceIndependentSize().toSize(), QSize(61, 26));
    QCOMPARE(label("Image1")->pixmap().deviceIndependentSize().toSize(), QSize(32, 32));
}

// Collects the hints found into a map and compares it whole with the expected one, so a missing
// hint, a changed text and a hint on a further control all fail in the same comparison.
void TestMainWindow::hints_appear_on_exactly_five_controls()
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

void TestMainWindow::a_hint_appears_after_the_pointer_rests_and_goes_after_its_time()
{
    // A real tooltip, shown by Qt's own hint timing, timed in the program's own clock: from the moment the program
    // takes the pointer's last move (Qt starts the wake-up there) to the moment the tooltip is shown, and from then
    // to the moment it is hidden. A busy machine delays the test's own polling, not these moments; it can still make
    // the program's timers fire late. So a timer of the program's own, of the 500 ms the hint should wait, starts
    // with every move as Qt's wake-up does: a hint that waits 500 ms is shown as that timer fires, one that waits
    // 700 ms some 200 ms after it. A try whose timer fired more than 100 ms late tells nothing, and is made again.
    struct Moments : QObject
    {
        QElapsedTimer clock;
        QTimer reference;
        // -1 stands for "not seen yet". Zero would not do, because the clock can read 0 ms for a
        // real event.
        qint64 lastMove = -1, referenceFired = -1, shown = -1, hidden = -1;
        Moments()
        {
            reference.setSingleShot(true);
            reference.setInterval(500);
            // The slot only notes the time. Comparing this moment with the one at which the
            // tooltip shows cancels out the lateness that a busy machine gives to both timers.
            connect(&reference, &QTimer::timeout, this, [this] { referenceFired = clock.elapsed(); });
            clock.start();
        }
        // Installed on the application object, this sees the events of every widget, including the
        // tooltip, which the test has no pointer to. Qt's tooltip class is private, so it is
        // recognised by its class name. Returning false lets each event go on to its receiver;
        // true would swallow the moves that start the hint.
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            if (event->type() == QEvent::MouseMove && watched->objectName() == QLatin1String("BNuevosDatos")) {
                lastMove = clock.elapsed();
                // Starting a running single-shot timer restarts it, so after several moves both
                // the timer and lastMove count from the last one.
                reference.start();
            } else if (event->type() == QEvent::Show && watched->inherits("QTipLabel") && shown < 0) {
                shown = clock.elapsed();
            } else if (event->type() == QEvent::Hide && watched->inherits("QTipLabel") && shown >= 0 && hidden < 0) {
                // Only the first hiding after the first showing is kept; without the test for
                // shown, the hiding of an earlier tooltip could be taken for the end of this one.
                hidden = clock.elapsed();
            }
            return false;
        }
    };
    QWindow *window = FormSandrel->windowHandle();
    QPushButton *newData = button("BNuevosDatos");
    qint64 appeared = 0, lateBy = 0, lasted = 0;
    // The loop has no condition of its own and ends only by the break below or by a failed check,
    // which leaves the whole function. The three results are declared outside it, so the checks
    // after the loop judge the last try made.
    for (int attempt = 1;; ++attempt) {
        // A new object for each try sets all moments back to -1; with the old one the shown and
        // hidden times of the previous try would stay in place.
        Moments moments;
        qApp->installEventFilter(&moments);
        QTest::mouseMove(window, newData->mapTo(FormSandrel, QPoint(5, 5)));
        QTest::mouseMove(window, newData->mapTo(FormSandrel, newData->rect().center()));
        // A hint still up from before would satisfy the wait below at once, although its showing
        // was never recorded by this try's filter.
        QVERIFY(!QToolTip::isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(QToolTip::isVisible(), 10000);
        QCOMPARE(QToolTip::text(), QStringLiteral("Borrar"));
        QTRY_VERIFY_WITH_TIMEOUT(!QToolTip::isVisible(), 20000);
        // The tooltip has already come and gone at this point, so the 500 ms timer has normally
        // fired. The wait covers a late one, because -1 in referenceFired would spoil the sums
        // below.
        QTRY_VERIFY_WITH_TIMEOUT(moments.referenceFired >= 0, 10000);
        qApp->removeEventFilter(&moments);
        QVERIFY(moments.lastMove >= 0 && moments.shown >= 0 && moments.hidden >= 0);
        appeared = moments.shown - moments.lastMove;
        lateBy = moments.shown - moments.referenceFired;
        lasted = moments.hidden - moments.shown;
        // A try counts when the program's timer fired less than 600 ms after the last move. Firing
        // after 505 ms ends the loop; firing after 660 ms leads to another try. The tenth try is
        // taken as it is, so the loop cannot run for ever.
        if (moments.referenceFired - moments.lastMove < 600 || attempt == 10)
            break;
        // Off the button, and long enough for the next hint to wait its full time again.
        QTest::mouseMove(window, QPoint(200, 70));
        QTest::qWait(3000);
    }
    // Not before 500 ms, less the 5 % by which Qt's coarse timers may fire early; not after the program's own
    // 500 ms timer; shown for its 2,500 ms, with room for a late timer, but not for 3,000.
    QVERIFY2(appeared >= 475, qPrintable(QStringLiteral("shown %1 ms after the rest").arg(appeared)));
    // The difference may be negative, since either timer can fire first: a hint shown at 498 ms
    // with the reference firing at 503 ms gives -5 and passes. Only lateness beyond the program's
    // own timer is limited.
    QVERIFY2(lateBy < 60,
             qPrintable(QStringLiteral("shown %1 ms after a 500 ms timer started with the rest").arg(lateBy)));
    // 2,375 is 95 % of 2,500. The upper bound of 2,900 allows 400 ms of lateness and still tells
    // the set time from one of 3,000 ms.
    QVERIFY2(lasted >= 2375 && lasted < 2900, qPrintable(QStringLiteral("shown for %1 ms").arg(lasted)));
    // The delays themselves, as the style gives them to the control.
    QCOMPARE(FormSandrel->style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay, nullptr, newData), 500);
    QCOMPARE(FormSandrel->style()->styleHint(QStyle::SH_ToolTip_FallAsleepDelay, nullptr, newData), 2500);
}

// Shift and Ctrl type nothing, and BackSpace finds an empty field, so these rows show that the key
// press itself hides the hint and not a change of the field's text.
void TestMainWindow::any_key_press_cancels_a_shown_tooltip_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("digit") << int(Qt::Key_7);
    QTest::newRow("letter") << int(Qt::Key_A);
    QTest::newRow("BackSpace") << int(Qt::Key_Backspace);
    QTest::newRow("Shift") << int(Qt::Key_Shift);
    QTest::newRow("Ctrl") << int(Qt::Key_Control);
}

void TestMainWindow::any_key_press_cancels_a_shown_tooltip()
{
    QFETCH(int, key);
    // The pointer rests on the new-data button until its hint is up; the focus stays in Edit1.
    QPushButton *newData = button("BNuevosDatos");
    QTest::mouseMove(newData, QPoint(10, 10));
    QTRY_VERIFY_WITH_TIMEOUT(QToolTip::isVisible(), 3000);
    QCOMPARE(QToolTip::text(), QStringLiteral("Borrar"));
    QCOMPARE(focusName(), QStringLiteral("Edit1"));
    // The key goes to the focused field and not to the button that owns the hint. The check
    // follows without any wait, so the hint must be gone by the time the press has been handled.
    press(Qt::Key(key));
    QVERIFY(!QToolTip::isVisible());
    // Takes the pointer off the button, so that the next row's move to it enters the button anew
    // and starts another hint.
    QTest::mouseMove(FormSandrel, QPoint(200, 70));
}

// Pairs each target with the object name of the control that has to show its text. The targets
// travel as int, which Qt Test can store and print without the enumeration being registered.
void TestMainWindow::each_text_reaches_its_own_control_decoded_as_windows_1252_data()
{
    QTest::addColumn<int>("target");
    QTest::addColumn<QString>("control");
    using sandrel::ViewTarget;
    QTest::newRow("first field") << int(ViewTarget::FirstField) << "Edit1";
    QTest::newRow("second field") << int(ViewTarget::SecondField) << "Edit2";
    QTest::newRow("first quantity") << int(ViewTarget::FirstQuantityLabel) << "Label1";
    QTest::newRow("second quantity") << int(ViewTarget::SecondQuantityLabel) << "Label2";
    QTest::newRow("power quantity") << int(ViewTarget::PowerQuantityLabel) << "Label3";
    QTest::newRow("result") << int(ViewTarget::ResultLabel) << "LabelResultado";
    QTest::newRow("percentage") << int(ViewTarget::PercentLabel) << "LabelBar";
}

// Takes a snapshot of all texts, changes the one expected entry and compares the whole snapshot
// again. A text that lands in the wrong control therefore fails twice over: its own control lacks
// it and another one has it.
void TestMainWindow::each_text_reaches_its_own_control_decoded_as_windows_1252()
{
    QFETCH(int, target);
    QFETCH(QString, control);
    // What every text control of the main window shows (the About window, its child, has labels of the same names).
    const auto texts = [] {
        QMap<QString, QString> shown;
        for (const QLabel *label : FormSandrel->findChildren<QLabel *>()) {
            // The map is keyed by object name, and a later insert replaces an earlier one. Without
            // this test the About window's Label1 could take the place of the main window's.
            if (label->window() == FormSandrel)
                shown.insert(label->objectName(), label->text());
        }
        for (const QLineEdit *field : FormSandrel->findChildren<QLineEdit *>())
            shown.insert(field->objectName(), field->text());
        return shown;
    };
    QMap<QString, QString> expected = texts();
    // Bytes 0x80 to 0x9F are letters and marks in Windows-1252 (0x92 is the de_CH grouping mark) and
    // control characters in Latin-1.
    FormSandrel->ShowText(sandrel::ViewTarget(target), "1\x92"
                                                       "000 \x80 \x9F \xF3");
    // Here 0x92 has become U+2019, 0x80 the euro sign, 0x9F U+0178 and 0xF3 U+00F3. The literal
    // passed above is split after \x92 because a hexadecimal escape takes in every hex digit that
    // follows, so the zeros would otherwise have become part of it.
    expected[control] = QStringLiteral("1\u2019000 \u20AC \u0178 \u00F3");
    QCOMPARE(texts(), expected);
}

// Five presses lead from Edit1 back to Edit1, with the group of mode buttons counting as one stop,
// its checked button. Choosing a mode puts the focus in Edit1 again, which is why both the second
// round and the later Shift+Tab presses can start from there.
void TestMainWindow::tab_cycles_fields_buttons_and_the_checked_mode_button()
{
    const QStringList cycle = {QStringLiteral("Edit2"), QStringLiteral("BNuevosDatos"), QStringLiteral("BSalir"),
                               QStringLiteral("RadioButton1"), QStringLiteral("Edit1")};
    for (const QString &next : cycle) {
        press(Qt::Key_Tab);
        QCOMPARE(focusName(), next);
    }
    chooseMode(3);
    QCOMPARE(focusName(), QStringLiteral("Edit1"));
    for (const QString &next : {QStringLiteral("Edit2"), QStringLiteral("BNuevosDatos"), QStringLiteral("BSalir"),
                                QStringLiteral("RadioButton3"), QStringLiteral("Edit1")}) {
        press(Qt::Key_Tab);
        QCOMPARE(focusName(), next);
    }
    press(Qt::Key_Backtab);
    QCOMPARE(focusName(), QStringLiteral("RadioButton3"));
    chooseMode(1);
    press(Qt::Key_Backtab);
    QCOMPARE(focusName(), QStringLiteral("RadioButton1"));
    press(Qt::Key_Backtab);
    QCOMPARE(focusName(), QStringLiteral("BSalir"));
}

// Follows one calculation step by step: 10 V fills half of the bar and leaves the result
// untouched, then 2 A gives 10 x 2 = 20.00 W, fills the bar and moves the focus on, so that the
// next ENTER already lands on the new-data button.
void TestMainWindow::one_calculation_shows_echoes_result_full_progress_and_focus_on_new_data()
{
    confirm(QStringLiteral("10"));
    QCOMPARE(edit1()->text(), QStringLiteral("10 V"));
    QCOMPARE(progressBar()->value(), 1);
    QCOMPARE(label("LabelBar")->text(), QStringLiteral("50%"));
    QCOMPARE(label("LabelResultado")->text(), QStringLiteral("[]"));
    QCOMPARE(focusName(), QStringLiteral("Edit2"));

    confirm(QStringLiteral("2"));
    QCOMPARE(edit2()->text(), QStringLiteral("2 A"));
    QCOMPARE(label("LabelResultado")->text(), QStringLiteral("20.00 W"));
    QCOMPARE(progressBar()->value(), 2);
    QCOMPARE(label("LabelBar")->text(), QStringLiteral("100%"));
    QCOMPARE(focusName(), QStringLiteral("BNuevosDatos"));
}

// After the second value the focus is on the new-data button, so the third ENTER clicks that
// button instead of confirming a field. It leaves the result empty, not at the "[]" of the start.
void TestMainWindow::third_enter_clears_the_entry_and_returns_to_first_field()
{
    confirm(QStringLiteral("10"));
    confirm(QStringLiteral("2"));
    press(Qt::Key_Return);
    QVERIFY(edit1()->text().isEmpty());
    QVERIFY(edit2()->text().isEmpty());
    QVERIFY(label("LabelResultado")->text().isEmpty());
    QCOMPARE(progressBar()->value(), 0);
    QCOMPARE(label("LabelBar")->text(), QStringLiteral("0%"));
    QCOMPARE(focusName(), QStringLiteral("Edit1"));
    // The space bar clicks the focused button as well.
    confirm(QStringLiteral("3"));
    confirm(QStringLiteral("4"));
    QCOMPARE(label("LabelResultado")->text(), QStringLiteral("12.00 W"));
    press(Qt::Key_Space);
    QVERIFY(label("LabelResultado")->text().isEmpty());
    QCOMPARE(focusName(), QStringLiteral("Edit1"));
}

// Qt reports the keypad's ENTER as Key_Enter and the main one as Key_Return, two different codes,
// so handling one does not cover the other.
void TestMainWindow::keypad_enter_confirms_like_return()
{
    type(QStringLiteral("7"));
    press(Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(edit1()->text(), QStringLiteral("7 V"));
    QCOMPARE(focusName(), QStringLiteral("Edit2"));
}

// In the row with -5 the first field is emptied, yet entering 2 in the second gives -10.00 W: the
// refused value was stored all the same. In mode 2, 4 A without a resistance gives 0, shown as
// 0.00E+00. With a comma as decimal separator 12.5 is read as 12, and confirming the echo "12 V"
// unchanged gives 12 again.
void TestMainWindow::entry_edge_cases_data()
{
    // The routes a confirmed entry takes through the window: what the fields, the result, the
    // percentage and the focus show. What the values are is the calculator's and its tests'.
    QTest::addColumn<int>("mode");
    QTest::addColumn<char>("decimalSeparator");
    // Each step types into the focused field and presses ENTER; "1:" or "2:" first puts the focus in
    // that field with the mouse.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QString>("percent");
    QTest::addColumn<QString>("focus");

    // One row a line, as a table reads.
    // clang-format off
    const struct
    {
        const char *name;
        int mode;
        char decimalSeparator;
        // An empty string is a step too: it types nothing, so ENTER confirms whatever the field
        // already holds.
        QStringList steps;
        // Expected texts in UTF-8. "[]" means that the control still shows its placeholder, while
        // an empty string means that it has been cleared.
        const char *first, *second, *result, *percent, *focus;
    } rows[] = {
        {"empty first field is rejected silently", 1, '.', {QString()}, "", "", "[]", "[]", "Edit1"},
        {"rejected second value leaves the rest", 1, '.', {"3", "0"}, "3 V", "", "[]", "50%", "Edit2"},
        {"rejected first value is still used", 1, '.', {"-5", "2:2"}, "", "2 A", "-10.00 W", "100%", "BNuevosDatos"},
        {"second value first goes straight to full progress",
         2, '.', {"2:4"}, "", "4 A", "0.00E+00 W", "100%", "BNuevosDatos"},
        {"confirming the echo reads the field's own text, unit and separator included",
         1, ',', {"12.5", "1:"}, "12 V", "", "[]", "50%", "Edit2"},
        {"characters without a Windows-1252 code read as no number",
         1, '.', {QStringLiteral("\u0416")}, "", "", "[]", "[]", "Edit1"},
    };
    // clang-format on
    for (const auto &row : rows)
        QTest::newRow(row.name) << row.mode << row.decimalSeparator << row.steps << QString::fromUtf8(row.first)
                                << QString::fromUtf8(row.second) << QString::fromUtf8(row.result)
                                << QString::fromUtf8(row.percent) << QString::fromUtf8(row.focus);
}

// Plays the row's steps through the real fields and compares only the state after the last one;
// QTEST takes the expected value from the column named in it.
void TestMainWindow::entry_edge_cases()
{
    QFETCH(int, mode);
    QFETCH(char, decimalSeparator);
    QFETCH(QStringList, steps);
    // Has to come before the first entry, which is read and echoed with these separators. The
    // other character becomes the grouping mark: a decimal comma goes with a grouping point, and a
    // decimal point with a grouping comma.
    sandrel::setCurrentSeparators({decimalSeparator, decimalSeparator == '.' ? ',' : '.'});
    // A change of mode replaces the "[]" placeholders with an empty result and "0%", so the rows
    // that expect placeholders all stay in mode 1.
    if (mode != 1)
        chooseMode(mode);
    for (QString step : steps) {
        // The prefix chooses the field and is then cut off: "2:2" clicks the second field and
        // enters 2, while "1:" clicks the first and leaves an empty entry. The loop variable is a
        // copy, so the row's own list stays as it was.
        if (step.startsWith(QLatin1String("1:")) || step.startsWith(QLatin1String("2:"))) {
            QLineEdit *field = step.startsWith(QLatin1Char('1')) ? edit1() : edit2();
            QTest::mouseClick(field, Qt::LeftButton);
            QCOMPARE(QApplication::focusWidget(), field);
            step = step.mid(2);
        }
        confirm(step);
    }
    QTEST(edit1()->text(), "first");
    QTEST(edit2()->text(), "second");
    QTEST(label("LabelResultado")->text(), "result");
    QTEST(label("LabelBar")->text(), "percent");
    QTEST(focusName(), "focus");
}

// After two values the focus is on the new-data button, so Shift+Tab goes back into Edit2. Typing
// 4 over the selected "2 A" gives 10 x 4 = 40.00 W; without the selection the 4 would be added to
// the old echo.
void TestMainWindow::field_entered_by_code_or_tab_selects_its_text()
{
    confirm(QStringLiteral("10"));
    confirm(QStringLiteral("2"));
    press(Qt::Key_Backtab);
    QCOMPARE(focusName(), QStringLiteral("Edit2"));
    QCOMPARE(edit2()->selectedText(), QStringLiteral("2 A"));
    // Typing replaces the selected echo.
    confirm(QStringLiteral("4"));
    QCOMPARE(edit2()->text(), QStringLiteral("4 A"));
    QCOMPARE(label("LabelResultado")->text(), QStringLiteral("40.00 W"));
    // Confirming the first field again moves the focus by code into the second, which shows its echo.
    QTest::mouseClick(edit1(), Qt::LeftButton);
    press(Qt::Key_Return);
    QCOMPARE(focusName(), QStringLiteral("Edit2"));
    QCOMPARE(edit2()->selectedText(), QStringLiteral("4 A"));
}

void TestMainWindow::fields_have_no_length_limit()
{
    // Far beyond the 32,767 characters a line edit keeps by default: the number after the spaces
    // reaches the calculator, which skips white space before it starts counting.
    const QString text = QString(40000, QLatin1Char(' ')) + QStringLiteral("5");
    // Set by code, since typing 40,001 characters would mean as many key events. setText obeys the
    // field's length limit just as typing does, so the size check below would notice a cut.
    edit1()->setText(text);
    QCOMPARE(edit1()->text().size(), text.size());
    press(Qt::Key_Return);
    QCOMPARE(edit1()->text(), QStringLiteral("5 V"));
}

// 999.999 x 1,000 gives 999,999.00 W, a text much longer than the "[]" the label starts with. The
// left edge must stay at 192 while the width grows, so the label may only extend to the right.
void TestMainWindow::long_result_widens_result_label_to_the_right_of_its_left_edge()
{
    confirm(QStringLiteral("999.999"));
    confirm(QStringLiteral("1000"));
    const QLabel *result = label("LabelResultado");
    QCOMPARE(result->text(), QStringLiteral("999,999.00 W"));
    QCOMPARE(result->x(), 192);
    QVERIFY(result->width() >= result->fontMetrics().horizontalAdvance(result->text()));
}

void TestMainWindow::an_echo_longer_than_its_field_shows_from_its_start()
{
    // Mode 1: both echoes are longer than their fields.
    confirm(QStringLiteral("123456789012345678"));
    confirm(QStringLiteral("9.99999999999997e-311"));
    QCOMPARE(edit1()->text(), QStringLiteral("1.23456789012346E17 V"));
    QCOMPARE(edit2()->text(), QStringLiteral("9.99999999999997E-311 A"));
    // Makes sure that the case is a real one: if the echo fitted into the field, the cursor's
    // place would not decide which part is seen.
    QVERIFY(edit1()->fontMetrics().horizontalAdvance(edit1()->text()) > edit1()->width());
    // The cursor decides what part of the text the field shows.
    QCOMPARE(edit1()->cursorPosition(), 0);
    QCOMPARE(edit2()->cursorPosition(), 0);
}

// Joins two demands that pull apart: the long echo is selected as a whole, and its start is what
// the field shows.
void TestMainWindow::a_field_entered_by_code_selects_its_text_and_shows_its_start()
{
    confirm(QStringLiteral("10"));
    confirm(QStringLiteral("123456789012345678"));
    // The first field confirmed again sends the focus, by code, to the second, which holds its echo.
    clickThroughWindowSystem(edit1());
    press(Qt::Key_Return);
    QCOMPARE(focusName(), QStringLiteral("Edit2"));
    QCOMPARE(edit2()->selectedText(), QStringLiteral("1.23456789012346E17 A"));
    // selectAll() would leave the cursor at the end and scroll the field there. All text selected
    // with the cursor at 0 means that the selection runs from the end to the start.
    QCOMPARE(edit2()->cursorPosition(), 0);
    // Typing replaces the selection.
    type(QStringLiteral("3"));
    QCOMPARE(edit2()->text(), QStringLiteral("3"));
}

// The counterpart of the echo tests: the cursor goes to the start for an echo only. After 29 typed
// digits it stands at 29, and one more digit takes it to 30.
void TestMainWindow::typing_keeps_the_cursor_after_the_typed_text()
{
    // Longer than the field: the field scrolls with the typing, and the program moves nothing.
    const QString typed = QStringLiteral("12345678901234567890123456789");
    type(typed);
    QCOMPARE(edit1()->text(), typed);
    QCOMPARE(edit1()->cursorPosition(), typed.size());
    type(QStringLiteral("0"));
    QCOMPARE(edit1()->cursorPosition(), typed.size() + 1);
}

void TestMainWindow::choosing_a_mode_shows_its_formula_and_labels_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("firstLabel");
    QTest::addColumn<QString>("secondLabel");
    QTest::addColumn<QString>("firstEcho");
    QTest::newRow("resistance and current") << 2 << QStringLiteral("Resistencia(R) [Ohms]:")
                                            << QStringLiteral("Intensidad(I) [A]:") << QStringLiteral("5 Ohms");
    QTest::newRow("voltage and resistance")
        << 3 << QStringLiteral("Tensión(U) [V]:") << QStringLiteral("Resistencia(R) [Ohms]:") << QStringLiteral("5 V");
    QTest::newRow("back to voltage and current")
        << 1 << QStringLiteral("Tensión(U) [V]:") << QStringLiteral("Intensidad(I) [A]:") << QStringLiteral("5 V");
}

// Two values are entered first, so that the reset has something to clear. The closing entry of 5
// shows more than the labels can: its unit, "5 Ohms" in mode 2, comes out right only if the echo
// follows the new mode too.
void TestMainWindow::choosing_a_mode_shows_its_formula_and_labels()
{
    QFETCH(int, mode);
    // The window starts in mode 1, and clicking the mode button that is already checked does
    // nothing, so this row must leave mode 1 before it can choose it.
    if (mode == 1)
        chooseMode(2);
    confirm(QStringLiteral("3"));
    confirm(QStringLiteral("4"));
    chooseMode(mode);
    QVERIFY(modeButton(mode)->isChecked());
    QTEST(label("Label1")->text(), "firstLabel");
    QTEST(label("Label2")->text(), "secondLabel");
    QCOMPARE(label("Label3")->text(), QStringLiteral("Potencia(P) [W]:"));
    for (int picture = 1; picture <= 3; ++picture)
        QCOMPARE(label(qPrintable(QStringLiteral("Formula%1").arg(picture)))->isVisible(), picture == mode);
    QVERIFY(edit1()->text().isEmpty());
    QVERIFY(edit2()->text().isEmpty());
    QVERIFY(label("LabelResultado")->text().isEmpty());
    QCOMPARE(progressBar()->value(), 0);
    QCOMPARE(label("LabelBar")->text(), QStringLiteral("0%"));
    QCOMPARE(focusName(), QStringLiteral("Edit1"));
    confirm(QStringLiteral("5"));
    QTEST(edit1()->text(), "firstEcho");
}

// A click on a different mode button clears the entry; one on the checked button must keep the
// echoes, the result and the full bar.
void TestMainWindow::clicking_the_checked_mode_button_changes_nothing()
{
    confirm(QStringLiteral("10"));
    confirm(QStringLiteral("2"));
    chooseMode(1);
    QVERIFY(modeButton(1)->isChecked());
    QCOMPARE(edit1()->text(), QStringLiteral("10 V"));
    QCOMPARE(edit2()->text(), QStringLiteral("2 A"));
    QCOMPARE(label("LabelResultado")->text(), QStringLiteral("20.00 W"));
    QCOMPARE(progressBar()->value(), 2);
}

// Checks that the keyboard takes the same path as the mouse, down to the calculator's own mode.
// The reset empties the fields but not the stored values: 10 stays as the first one, so 3 A in
// mode 2 gives 10 x 3 x 3 = 90.00 W.
void TestMainWindow::arrow_key_on_mode_buttons_runs_the_same_reset_as_a_click()
{
    confirm(QStringLiteral("10"));
    confirm(QStringLiteral("2"));
    // Focus is set by code because clicking could itself choose a mode. The arrow key is then the
    // only thing that changes the mode.
    modeButton(1)->setFocus(Qt::TabFocusReason);
    press(Qt::Key_Down);
    QVERIFY(modeButton(2)->isChecked());
    QCOMPARE(PowerCalculator().mode(), 2);
    QCOMPARE(label("Label1")->text(), QStringLiteral("Resistencia(R) [Ohms]:"));
    QVERIFY(label("Formula2")->isVisible());
    QVERIFY(edit1()->text().isEmpty());
    QCOMPARE(label("LabelBar")->text(), QStringLiteral("0%"));
    QCOMPARE(focusName(), QStringLiteral("Edit1"));
    // The stored voltage of mode 1 now serves as the resistance.
    QTest::mouseClick(edit2(), Qt::LeftButton);
    confirm(QStringLiteral("3"));
    QCOMPARE(label("LabelResultado")->text(), QStringLiteral("90.00 W"));
}

// Builds twelve rows, one for each starting mode and arrow key, named after both.
void TestMainWindow::arrow_keys_move_round_the_three_mode_buttons_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<int>("to");
    const struct
    {
        Qt::Key key;
        const char *name;
        int step;
    } keys[] = {
        {Qt::Key_Down, "Down", 1}, {Qt::Key_Right, "Right", 1}, {Qt::Key_Up, "Up", -1}, {Qt::Key_Left, "Left", -1}};
    for (int from = 1; from <= 3; ++from) {
        for (const auto &key : keys) {
            // Counts from 0, steps round and goes back to counting from 1. Up from mode 1 gives (0
            // - 1 + 3) % 3 + 1 = 3, and Down from mode 3 gives (2 + 1 + 3) % 3 + 1 = 1. The added
            // 3 is needed because % keeps the sign of a negative number in C++.
            const int to = (from - 1 + key.step + 3) % 3 + 1;
            QTest::addRow("%s from mode %d to mode %d", key.name, from, to) << from << key.key << to;
        }
    }
}

// Modes 1 and 3 have the same first label, so the label alone cannot tell them apart. The loop
// over all three modes therefore also checks that one button is checked and one formula visible,
// and that both belong to the target mode.
void TestMainWindow::arrow_keys_move_round_the_three_mode_buttons()
{
    QFETCH(int, from);
    QFETCH(Qt::Key, key);
    QFETCH(int, to);
    const QStringList firstLabels = {QStringLiteral("Tensión(U) [V]:"), QStringLiteral("Resistencia(R) [Ohms]:"),
                                     QStringLiteral("Tensión(U) [V]:")};
    if (from != 1)
        chooseMode(from);
    // The checked mode button is the one that Shift+Tab reaches from the first field.
    press(Qt::Key_Backtab);
    QCOMPARE(focusName(), QStringLiteral("RadioButton%1").arg(from));
    // Through the window system, as a user's key press comes.
    QTest::keyClick(FormSandrel->windowHandle(), key);
    for (int mode = 1; mode <= 3; ++mode) {
        QCOMPARE(modeButton(mode)->isChecked(), mode == to);
        QCOMPARE(label(qPrintable(QStringLiteral("Formula%1").arg(mode)))->isVisible(), mode == to);
    }
    QCOMPARE(label("Label1")->text(), firstLabels.at(to - 1));
    QCOMPARE(focusName(), QStringLiteral("Edit1"));
}

// In mode 3 the power is U x U / R. After the reset only 4 is entered as the resistance, and the 6
// from before still counts: 6 x 6 / 4 = 9.00 W. Had the reset cleared the stored value, the result
// would not be 9.
void TestMainWindow::new_data_keeps_labels_formula_and_stored_values()
{
    chooseMode(3);
    confirm(QStringLiteral("6"));
    confirm(QStringLiteral("3"));
    QTest::mouseClick(button("BNuevosDatos"), Qt::LeftButton);
    QCOMPARE(label("Label2")->text(), QStringLiteral("Resistencia(R) [Ohms]:"));
    QVERIFY(label("Formula3")->isVisible());
    QVERIFY(edit1()->text().isEmpty());
    QCOMPARE(label("LabelBar")->text(), QStringLiteral("0%"));
    QCOMPARE(focusName(), QStringLiteral("Edit1"));
    // Only the second value confirmed: the first one stored before is used.
    QTest::mouseClick(edit2(), Qt::LeftButton);
    confirm(QStringLiteral("4"));
    QCOMPARE(label("LabelResultado")->text(), QStringLiteral("9.00 W"));
}

void TestMainWindow::escape_in_either_field_closes_the_window_data()
{
    QTest::addColumn<QString>("field");
    QTest::newRow("first field") << "Edit1";
    QTest::newRow("second field") << "Edit2";
}

void TestMainWindow::escape_in_either_field_closes_the_window()
{
    QFETCH(QString, field);
    confirm(QStringLiteral("10"));
    auto *edit = control<QLineEdit>(qPrintable(field));
    QTest::mouseClick(edit, Qt::LeftButton);
    // Read after 10 has been confirmed and before anything else is typed. ESC must drop the 99
    // that follows: closing the window with an entry half typed may not change the stored value.
    const double stored = PowerCalculator().firstValue();
    type(QStringLiteral("99"));
    press(Qt::Key_Escape);
    QVERIFY(!FormSandrel->isVisible());
    QCOMPARE(PowerCalculator().firstValue(), stored);
}

// ESC closes the window only from the two fields. On these controls the window must stay open and
// the focus must stay where it was, so the key may not pass on to something else either.
void TestMainWindow::escape_on_a_button_or_mode_button_does_nothing()
{
    for (QWidget *target : {static_cast<QWidget *>(button("BNuevosDatos")), static_cast<QWidget *>(button("BSalir")),
                            static_cast<QWidget *>(modeButton(1))}) {
        target->setFocus(Qt::TabFocusReason);
        press(Qt::Key_Escape);
        QVERIFY(FormSandrel->isVisible());
        QCOMPARE(QApplication::focusWidget(), target);
    }
}

void TestMainWindow::accelerators_click_their_buttons_data()
{
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<bool>("closes");
    QTest::newRow("Alt+N clears for new data") << Qt::Key_N << false;
    QTest::newRow("Alt+S exits") << Qt::Key_S << true;
}

void TestMainWindow::accelerators_click_their_buttons()
{
    QFETCH(Qt::Key, key);
    QFETCH(bool, closes);
    confirm(QStringLiteral("10"));
    confirm(QStringLiteral("2"));
    // Moves the focus off the new-data button, where the second value left it. That way the
    // shortcut is seen to work from within a field, and the focus in Edit1 afterwards must come
    // from the reset.
    QTest::mouseClick(edit2(), Qt::LeftButton);
    press(key, Qt::AltModifier);
    // The window is closed in this row, so the checks of a cleared entry below apply only to the
    // other shortcut.
    if (closes) {
        QVERIFY(!FormSandrel->isVisible());
        return;
    }
    QVERIFY(label("LabelResultado")->text().isEmpty());
    QVERIFY(edit1()->text().isEmpty());
    QCOMPARE(focusName(), QStringLiteral("Edit1"));
    QVERIFY(FormSandrel->isVisible());
}

void TestMainWindow::exit_routes_end_the_event_loop_with_code_zero_data()
{
    QTest::addColumn<QString>("route");
    QTest::newRow("exit button") << "button";
    QTest::newRow("close box") << "close box";
    QTest::newRow("ESC in a field") << "escape";
}

void TestMainWindow::exit_routes_end_the_event_loop_with_code_zero()
{
    QFETCH(QString, route);
    confirm(QStringLiteral("10"));
    // Queued before exec() and run by it, because the route must be taken while the loop is
    // running: a request to quit that comes before the loop has started would have no effect.
    QTimer::singleShot(0, FormSandrel, [this, route] {
        if (route == QLatin1String("button")) {
            QTest::mouseClick(button("BSalir"), Qt::LeftButton);
        } else if (route == QLatin1String("close box")) {
            // What the window system sends when the user clicks the close box.
            QCloseEvent close;
            // Sent to the native window's object and not to the widget, so the request passes
            // through Qt's own handling from window to widget, as a real one does.
            QCoreApplication::sendEvent(FormSandrel->windowHandle(), &close);
        } else {
            press(Qt::Key_Escape);
        }
    });
    // A second timer that fails the test if the loop does not end by itself.
    bool timedOut = false;
    // Without it a route that fails to end the loop would hang the whole run. Here exec() returns
    // 1 after five seconds instead, and the comparison with 0 fails.
    QTimer::singleShot(5000, FormSandrel, [&timedOut] {
        timedOut = true;
        QCoreApplication::exit(1);
    });
    QCOMPARE(QCoreApplication::exec(), 0);
    QVERIFY(!timedOut);
    QVERIFY(!FormSandrel->isVisible());
}

void TestMainWindow::termination_signal_closes_the_about_window_and_ends_the_loop_with_code_zero()
{
    // What the desktop sends at log-off or shutdown, while the About window is up. Qt Test's crash
    // handler has taken SIGTERM over since the program's start-up: the program's handler goes back.
    sandrel::ui::holdTerminationSignals();
    // Two timers are nested for a reason. The outer one runs in the main loop and clicks the icon,
    // which blocks in the About window's own loop; the inner one, queued just before, runs in that
    // loop and raises the signal while both are active. The signal must then end both.
    QTimer::singleShot(0, FormSandrel, [this] {
        QTimer::singleShot(0, FormSandrel, [] {
            // Declared first so that it is destroyed on every way out of the lambda, also when
            // QTRY_VERIFY returns early.
            const sandrel::test::ModalWindowCloser closer;
            QTRY_VERIFY(FormAcercaDe->isVisible());
            raise(SIGTERM);
        });
        QTest::mouseClick(label("Image1"), Qt::LeftButton, Qt::NoModifier, QPoint(16, 16));
    });
    bool timedOut = false;
    QTimer::singleShot(5000, FormSandrel, [&timedOut] {
        timedOut = true;
        QCoreApplication::exit(1);
    });
    QCOMPARE(QCoreApplication::exec(), 0);
    QVERIFY(!timedOut);
    QVERIFY(!FormAcercaDe->isVisible());
}

// The mark's colour depends on where the pointer has been, not only on where it is, so the order
// of the moves matters. Each check relies on the colour left by the step before: lit over the
// icon, unchanged over two other places, black only over the bare strip.
void TestMainWindow::info_mark_lights_over_the_icon_and_darkens_over_the_bare_strip()
{
    const QColor infoBackground = QApplication::palette().color(QPalette::ToolTipBase);
    // Reads the palette at every call; a colour stored once would not show the later changes.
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

void TestMainWindow::a_click_is_a_press_and_a_release_on_the_info_icon_data()
{
    // Where the button goes down and where it comes up, in the main window; the icon is at 336,16.
    QTest::addColumn<QPoint>("press");
    QTest::addColumn<QPoint>("release");
    QTest::addColumn<bool>("opens");
    // The icon covers x from 336 to 368 and y from 16 to 48. The two points of this row differ by
    // 2 pixels, so a small movement between press and release still counts as a click.
    QTest::newRow("both on the icon") << QPoint(350, 30) << QPoint(352, 32) << true;
    QTest::newRow("released beside it") << QPoint(350, 30) << QPoint(200, 300) << false;
    QTest::newRow("pressed beside it") << QPoint(200, 300) << QPoint(350, 30) << false;
}

void TestMainWindow::a_click_is_a_press_and_a_release_on_the_info_icon()
{
    // Inside this function the name press means this point and hides the fixture's helper for key
    // presses.
    QFETCH(QPoint, press);
    QFETCH(QPoint, release);
    QFETCH(bool, opens);
    // The rows use fixed window coordinates, which mean "on the icon" and "beside it" only as long
    // as the icon lies here.
    QCOMPARE(label("Image1")->geometry(), QRect(336, 16, 33, 33));
    // The events go to the native window, so Qt itself decides which widget receives the press and
    // the release. Sent straight to the label, they would bypass the part that is being tested.
    QWindow *window = FormSandrel->windowHandle();
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, press);
    // Runs inside the About window's loop when the release opens it, after the release otherwise.
    bool opened = false;
    // Must be queued before the release: if the release opens the About window, mouseRelease does
    // not return until that window has closed.
    QTimer::singleShot(0, FormSandrel, [&opened] {
        const sandrel::test::ModalWindowCloser closer;
        opened = FormAcercaDe->isVisible();
    });
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, release);
    QTRY_VERIFY(!FormAcercaDe->isVisible());
    // When the release opens nothing, this gives the queued timer time to run before its flag is
    // compared.
    QTest::qWait(20);
    QCOMPARE(opened, opens);
}

// Reads both images from the resource and compares the icons of the two windows, pixel by pixel,
// with the one in colour. All are brought to the same format first, as images with different
// formats would not compare cleanly.
void TestMainWindow::both_windows_show_the_16_colour_image_of_the_icon_file()
{
    // The icon file holds two images of 32 x 32: a monochrome one first, then one of 16 colours.
    QImageReader reader(QStringLiteral(":/pictures/sandrel.ico"));
    QCOMPARE(reader.imageCount(), 2);
    QVERIFY(reader.jumpToImage(1));
    const QImage colours = reader.read().convertToFormat(QImage::Format_ARGB32);
    QVERIFY(reader.jumpToImage(0));
    const QImage monochrome = reader.read().convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(colours.size(), QSize(32, 32));
    // If the two images were alike, the comparison below would pass whichever of them a window
    // used.
    QVERIFY(colours != monochrome);
    for (const QWidget *window : {static_cast<QWidget *>(FormSandrel), static_cast<QWidget *>(FormAcercaDe)})
        QCOMPARE(window->windowIcon().pixmap(QSize(32, 32), 1.0).toImage().convertToFormat(QImage::Format_ARGB32),
                 colours);
}

// The click blocks in the About window's loop, and the timer queued before it runs the check
// there. Capturing locals by reference is sound because they outlive the click. A failing check
// inside the lambda leaves only the lambda, though the test still counts as failed.
void TestMainWindow::whileAboutIsOpen(const std::function<void()> &check)
{
    bool checked = false;
    QTimer::singleShot(0, FormSandrel, [&] {
        const sandrel::test::ModalWindowCloser closer;
        QTRY_VERIFY(FormAcercaDe->isVisible());
        check();
        // Stays false if the window never became visible or the timer never ran within the click,
        // and the check after the click then fails.
        checked = true;
    });
    QTest::mouseClick(label("Image1"), Qt::LeftButton, Qt::NoModifier, QPoint(16, 16));
    QVERIFY(checked);
    QVERIFY(!FormAcercaDe->isVisible());
}

// The 2 is typed but not confirmed, so that an entry in progress can be seen to survive: after the
// About window has closed, both the focus in Edit2 and the bare "2" must be there again.
void TestMainWindow::about_window_is_modal_ignores_keys_and_gives_the_focus_back()
{
    confirm(QStringLiteral("10"));
    type(QStringLiteral("2"));
    QCOMPARE(focusName(), QStringLiteral("Edit2"));
    whileAboutIsOpen([this] {
        QCOMPARE(QApplication::activeModalWidget(), FormAcercaDe);
        // Activation is reported by the window system some time after the window shows, so this
        // polls instead of checking once. The same holds for the main window's return further
        // down.
        QTRY_COMPARE(QApplication::activeWindow(), FormAcercaDe);
        // Shown, its lines are as wide as their texts.
        for (const QLabel *line : FormAcercaDe->findChildren<QLabel *>())
            QCOMPARE(line->width(), line->sizeHint().width());
        // By default Qt's dialogs close on ESC, and ENTER presses their default button, so these
        // two keys are the ones most likely to close the window; the letter stands for ordinary
        // typing.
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

// Opens the window twice. The first time it must be centred and is then moved by 40,30; the second
// time it must appear at the moved place, which shows that centring is not repeated.
void TestMainWindow::about_window_reopens_as_the_same_window_where_it_was_left()
{
    const QRect desktop = QGuiApplication::primaryScreen()->virtualGeometry();
    QPoint firstPosition;
    whileAboutIsOpen([&] {
        firstPosition = FormAcercaDe->frameGeometry().topLeft();
        FormAcercaDe->move(firstPosition + QPoint(40, 30));
    });
    // The position is worked out from the size with its frame and in whole numbers: a frame 182
    // wide on a desktop 1,024 wide starts at (1,024 - 182) / 2 = 421.
    QCOMPARE(firstPosition, QPoint((desktop.width() - FormAcercaDe->frameGeometry().width()) / 2,
                                   (desktop.height() - FormAcercaDe->frameGeometry().height()) / 2));
    const TFormAcercaDe *opened = FormAcercaDe;
    whileAboutIsOpen([&] { QCOMPARE(FormAcercaDe->frameGeometry().topLeft(), firstPosition + QPoint(40, 30)); });
    QCOMPARE(FormAcercaDe, opened);
    // The same pointer alone would not rule out a second, forgotten window, so the number of About
    // windows under the main window is checked as well.
    QCOMPARE(FormSandrel->findChildren<TFormAcercaDe *>().size(), 1);
}

// The first position was set when the fixture showed the window. Moving, hiding and showing it
// again must leave it at 10,20, so the centring may not be tied to every showing.
void TestMainWindow::main_window_is_centred_at_first_showing_only()
{
    const QRect desktop = QGuiApplication::primaryScreen()->virtualGeometry();
    const QSize outer = FormSandrel->frameGeometry().size();
    QCOMPARE(FormSandrel->frameGeometry().topLeft(),
             QPoint((desktop.width() - outer.width()) / 2, (desktop.height() - outer.height()) / 2));
    // For a top-level window move() places the corner of the frame, which is why the last check
    // compares frameGeometry() and not geometry().
    FormSandrel->move(10, 20);
    FormSandrel->hide();
    FormSandrel->show();
    QVERIFY(QTest::qWaitForWindowExposed(FormSandrel));
    QCOMPARE(FormSandrel->frameGeometry().topLeft(), QPoint(10, 20));
}

SANDREL_UI_TEST_MAIN(TestMainWindow)

#include "mainwindow_test.moc"
