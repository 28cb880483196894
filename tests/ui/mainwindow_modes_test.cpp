// The main window's modes, driven as a user drives them: the start in mode 1, the mode buttons by click and by
// arrow key, what a change of mode resets and what the new-data button keeps.
#include "testsupport.h"

#include <QApplication>

using sandrel::test::WindowFixture;

// Drives the main window through mode changes and compares its labels, formula pictures, fields,
// progress and focus with literal texts. Each test relies on the window starting in mode 1, so a
// test that needs another mode chooses it first. Values are entered by confirming them, and the
// power shown afterwards tells which stored values and which formula were used. Tests with a _data
// partner run once per row, with the row's columns fetched by name.
class TestModes : public QObject, private WindowFixture
{
    Q_OBJECT

private slots:
    // Qt Test calls this before every test function and again before every data row, so no row
    // inherits the mode or entries of the one before.
    void init() { setUp(); }
    void cleanup() { tearDown(); }

    void start_shows_mode_one_with_placeholders_and_focus_in_first_field();
    void choosing_a_mode_shows_its_formula_and_labels_data();
    void choosing_a_mode_shows_its_formula_and_labels();
    void clicking_the_checked_mode_button_changes_nothing();
    void arrow_key_on_mode_buttons_runs_the_same_reset_as_a_click();
    void arrow_keys_move_round_the_three_mode_buttons_data();
    void arrow_keys_move_round_the_three_mode_buttons();
    void new_data_keeps_labels_formula_and_stored_values();
};

void TestModes::start_shows_mode_one_with_placeholders_and_focus_in_first_field()
{
    QVERIFY(modeButton(1)->isChecked());
    QCOMPARE(label("Label1")->text(), QStringLiteral("Tensión(U) [V]:"));
    QCOMPARE(label("Label2")->text(), QStringLiteral("Intensidad(I) [A]:"));
    QCOMPARE(label("Label3")->text(), QStringLiteral("Potencia(P) [W]:"));
    QCOMPARE(label("LabelResultado")->text(), QStringLiteral("[]"));
    // The brackets appear only before the first entry or reset; a reset leaves the result empty
    // and the percentage at "0%", which the other tests check.
    QCOMPARE(label("LabelBar")->text(), QStringLiteral("[]"));
    QCOMPARE(progressBar()->minimum(), 0);
    QCOMPARE(progressBar()->maximum(), 2);
    QCOMPARE(progressBar()->value(), 0);
    QVERIFY(edit1()->text().isEmpty());
    QVERIFY(edit2()->text().isEmpty());
    // isVisible() is true only when the parents are shown too, so this line also needs the window
    // itself to be on screen.
    QVERIFY(label("Formula1")->isVisible());
    QVERIFY(!label("Formula2")->isVisible());
    QVERIFY(!label("Formula3")->isVisible());
    QCOMPARE(label("LabelAcercaDe")->palette().color(QPalette::WindowText), QColor(Qt::black));
    QCOMPARE(focusName(), QStringLiteral("Edit1"));
    // The pictures are drawn at their own size: the formula of mode 1 is 61 x 26 pixels.
    const QPixmap formula = label("Formula1")->pixmap();
    // The device-independent size divides out the pixel ratio, so the comparison also holds on a
    // scaled display.
    QCOMPARE(formula.deviceIndependentSize().toSize(), QSize(61, 26));
    QCOMPARE(label("Image1")->pixmap().deviceIndependentSize().toSize(), QSize(32, 32));
}

// The firstEcho column carries the unit of the first value, which depends on the mode: a 5 is
// echoed as "5 Ohms" in mode 2 and as "5 V" in modes 1 and 3.
void TestModes::choosing_a_mode_shows_its_formula_and_labels_data()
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

void TestModes::choosing_a_mode_shows_its_formula_and_labels()
{
    QFETCH(int, mode);
    // Mode 1 is already checked at the start and clicking a checked button resets nothing, so the
    // row for mode 1 leaves it first to make the later choice a real change.
    if (mode == 1)
        chooseMode(2);
    // Fills both fields, the result and the progress, so that the checks for empty fields and "0%"
    // below prove a reset and not just an untouched window.
    confirm(QStringLiteral("3"));
    confirm(QStringLiteral("4"));
    chooseMode(mode);
    QVERIFY(modeButton(mode)->isChecked());
    QTEST(label("Label1")->text(), "firstLabel");
    QTEST(label("Label2")->text(), "secondLabel");
    QCOMPARE(label("Label3")->text(), QStringLiteral("Potencia(P) [W]:"));
    // Checks all three pictures, so one left visible from the previous mode fails the test as
    // surely as a missing one.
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

void TestModes::clicking_the_checked_mode_button_changes_nothing()
{
    confirm(QStringLiteral("10"));
    confirm(QStringLiteral("2"));
    // A reset here would empty both fields and the result and take the progress from 2 back to 0.
    chooseMode(1);
    QVERIFY(modeButton(1)->isChecked());
    QCOMPARE(edit1()->text(), QStringLiteral("10 V"));
    QCOMPARE(edit2()->text(), QStringLiteral("2 A"));
    QCOMPARE(label("LabelResultado")->text(), QStringLiteral("20.00 W"));
    QCOMPARE(progressBar()->value(), 2);
}

void TestModes::arrow_key_on_mode_buttons_runs_the_same_reset_as_a_click()
{
    confirm(QStringLiteral("10"));
    confirm(QStringLiteral("2"));
    modeButton(1)->setFocus(Qt::TabFocusReason);
    press(Qt::Key_Down);
    QVERIFY(modeButton(2)->isChecked());
    // Asks the calculator as well as the window: the button could be checked while the calculation
    // still ran in the old mode.
    QCOMPARE(PowerCalculator().mode(), 2);
    QCOMPARE(label("Label1")->text(), QStringLiteral("Resistencia(R) [Ohms]:"));
    QVERIFY(label("Formula2")->isVisible());
    QVERIFY(edit1()->text().isEmpty());
    QCOMPARE(label("LabelBar")->text(), QStringLiteral("0%"));
    QCOMPARE(focusName(), QStringLiteral("Edit1"));
    // The stored voltage of mode 1 now serves as the resistance.
    QTest::mouseClick(edit2(), Qt::LeftButton);
    // Only the current is entered; the 10 confirmed in mode 1 survived the reset, and mode 2
    // computes 10 x 3 x 3 = 90.
    confirm(QStringLiteral("3"));
    QCOMPARE(label("LabelResultado")->text(), QStringLiteral("90.00 W"));
}

void TestModes::arrow_keys_move_round_the_three_mode_buttons_data()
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
    // Three starting modes by four keys give twelve rows, including the wraps from 3 to 1 and from
    // 1 to 3.
    for (int from = 1; from <= 3; ++from) {
        for (const auto &key : keys) {
            // Works on a zero-based mode and wraps it round. The added 3 keeps the left side of %
            // from going negative, since C++ would then give a negative remainder: from mode 1
            // with step -1, (0 - 1 + 3) % 3 + 1 = 3.
            const int to = (from - 1 + key.step + 3) % 3 + 1;
            QTest::addRow("%s from mode %d to mode %d", key.name, from, to) << from << key.key << to;
        }
    }
}

void TestModes::arrow_keys_move_round_the_three_mode_buttons()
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
    // Checks every mode, not just the target, so that two checked buttons or two visible formulas
    // are caught.
    for (int mode = 1; mode <= 3; ++mode) {
        QCOMPARE(modeButton(mode)->isChecked(), mode == to);
        QCOMPARE(label(qPrintable(QStringLiteral("Formula%1").arg(mode)))->isVisible(), mode == to);
    }
    // The list counts from 0 and modes from 1. Modes 1 and 3 share this text, so the loop above is
    // what tells them apart.
    QCOMPARE(label("Label1")->text(), firstLabels.at(to - 1));
    QCOMPARE(focusName(), QStringLiteral("Edit1"));
}

void TestModes::new_data_keeps_labels_formula_and_stored_values()
{
    // Uses a mode other than the starting one, so a fall back to mode 1 would show in the second
    // label and the formula picture.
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
    // Mode 3 divides the square of the voltage by the resistance: the kept 6 and the new 4 give 36
    // / 4 = 9, while the earlier 3 would have given 12.
    confirm(QStringLiteral("4"));
    QCOMPARE(label("LabelResultado")->text(), QStringLiteral("9.00 W"));
}

SANDREL_UI_TEST_MAIN(TestModes)

#include "mainwindow_modes_test.moc"
