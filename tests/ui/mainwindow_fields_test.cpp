// The main window's entry fields and its focus, driven as a user drives them: one calculation from key to
// result, ENTER in its forms, Tab, what a field shows and selects, the texts of every control, a change of the
// regional settings, and the keys on the buttons.
#include "testsupport.h"

#include "scopedenvironment.h"
#include "separators.h"

#include <QApplication>

using sandrel::test::WindowFixture;

class TestFieldsAndFocus : public QObject, private WindowFixture
{
    Q_OBJECT

private slots:
    void init() { setUp(); }
    void cleanup() { tearDown(); }

    void one_calculation_shows_echoes_result_full_progress_and_focus_on_new_data();
    void third_enter_clears_the_entry_and_returns_to_first_field();
    void keypad_enter_confirms_like_return();
    void tab_cycles_fields_buttons_and_the_checked_mode_button();
    void field_entered_by_code_or_tab_selects_its_text();
    void a_field_entered_by_code_selects_its_text_and_shows_its_start();
    void fields_have_no_length_limit();
    void typing_keeps_the_cursor_after_the_typed_text();
    void an_echo_longer_than_its_field_shows_from_its_start();
    void long_result_widens_result_label_to_the_right_of_its_left_edge();
    void each_text_reaches_its_own_control_decoded_as_windows_1252_data();
    void each_text_reaches_its_own_control_decoded_as_windows_1252();
    void a_change_of_regional_settings_reaches_later_texts_and_leaves_shown_ones();
    void escape_on_a_button_or_mode_button_does_nothing();
    void accelerators_click_their_buttons_data();
    void accelerators_click_their_buttons();
};

void TestFieldsAndFocus::one_calculation_shows_echoes_result_full_progress_and_focus_on_new_data()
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

void TestFieldsAndFocus::third_enter_clears_the_entry_and_returns_to_first_field()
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

void TestFieldsAndFocus::keypad_enter_confirms_like_return()
{
    type(QStringLiteral("7"));
    press(Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(edit1()->text(), QStringLiteral("7 V"));
    QCOMPARE(focusName(), QStringLiteral("Edit2"));
}

void TestFieldsAndFocus::tab_cycles_fields_buttons_and_the_checked_mode_button()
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

void TestFieldsAndFocus::field_entered_by_code_or_tab_selects_its_text()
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

void TestFieldsAndFocus::a_field_entered_by_code_selects_its_text_and_shows_its_start()
{
    confirm(QStringLiteral("10"));
    confirm(QStringLiteral("123456789012345678"));
    // The first field confirmed again sends the focus, by code, to the second, which holds its echo.
    clickThroughWindowSystem(edit1());
    press(Qt::Key_Return);
    QCOMPARE(focusName(), QStringLiteral("Edit2"));
    QCOMPARE(edit2()->selectedText(), QStringLiteral("1.23456789012346E17 A"));
    QCOMPARE(edit2()->cursorPosition(), 0);
    // Typing replaces the selection.
    type(QStringLiteral("3"));
    QCOMPARE(edit2()->text(), QStringLiteral("3"));
}

void TestFieldsAndFocus::fields_have_no_length_limit()
{
    // Far beyond the 32,767 characters a line edit keeps by default: the number after the spaces
    // reaches the calculator, which skips white space before it starts counting.
    const QString text = QString(40000, QLatin1Char(' ')) + QStringLiteral("5");
    edit1()->setText(text);
    QCOMPARE(edit1()->text().size(), text.size());
    press(Qt::Key_Return);
    QCOMPARE(edit1()->text(), QStringLiteral("5 V"));
}

void TestFieldsAndFocus::typing_keeps_the_cursor_after_the_typed_text()
{
    // Longer than the field: the field scrolls with the typing, and the program moves nothing.
    const QString typed = QStringLiteral("12345678901234567890123456789");
    type(typed);
    QCOMPARE(edit1()->text(), typed);
    QCOMPARE(edit1()->cursorPosition(), typed.size());
    type(QStringLiteral("0"));
    QCOMPARE(edit1()->cursorPosition(), typed.size() + 1);
}

void TestFieldsAndFocus::an_echo_longer_than_its_field_shows_from_its_start()
{
    // Mode 1: both echoes are longer than their fields.
    confirm(QStringLiteral("123456789012345678"));
    confirm(QStringLiteral("9.99999999999997e-311"));
    QCOMPARE(edit1()->text(), QStringLiteral("1.23456789012346E17 V"));
    QCOMPARE(edit2()->text(), QStringLiteral("9.99999999999997E-311 A"));
    QVERIFY(edit1()->fontMetrics().horizontalAdvance(edit1()->text()) > edit1()->width());
    // The cursor decides what part of the text the field shows.
    QCOMPARE(edit1()->cursorPosition(), 0);
    QCOMPARE(edit2()->cursorPosition(), 0);
}

void TestFieldsAndFocus::long_result_widens_result_label_to_the_right_of_its_left_edge()
{
    confirm(QStringLiteral("999.999"));
    confirm(QStringLiteral("1000"));
    const QLabel *result = label("LabelResultado");
    QCOMPARE(result->text(), QStringLiteral("999,999.00 W"));
    QCOMPARE(result->x(), 192);
    QVERIFY(result->width() >= result->fontMetrics().horizontalAdvance(result->text()));
}

void TestFieldsAndFocus::each_text_reaches_its_own_control_decoded_as_windows_1252_data()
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

void TestFieldsAndFocus::each_text_reaches_its_own_control_decoded_as_windows_1252()
{
    QFETCH(int, target);
    QFETCH(QString, control);
    // What every text control of the main window shows (the About window, its child, has labels of the same names).
    const auto texts = [] {
        QMap<QString, QString> shown;
        for (const QLabel *label : FormSandrel->findChildren<QLabel *>()) {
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
    expected[control] = QStringLiteral("1\u2019000 \u20AC \u0178 \u00F3");
    QCOMPARE(texts(), expected);
}

void TestFieldsAndFocus::a_change_of_regional_settings_reaches_later_texts_and_leaves_shown_ones()
{
    // The desktop announces the change; the shell reads the generated fr_FR locale (LOCPATH), whose
    // grouping mark U+202F has no Windows-1252 byte and is written as the no-break space U+00A0.
    const sandrel::test::ScopedEnvironment french("LC_ALL", "fr_FR.UTF-8");
    QEvent localeChange(QEvent::LocaleChange);
    QCoreApplication::sendEvent(QCoreApplication::instance(), &localeChange);
    QCOMPARE(sandrel::ui::Application::instance()->separators(), (sandrel::Separators{',', '\xA0'}));
    confirm(QStringLiteral("1234.5"));
    confirm(QStringLiteral("10"));
    QCOMPARE(edit1()->text(), QStringLiteral("1234,5 V"));
    QCOMPARE(label("LabelResultado")->text(), QStringLiteral("12\u00A0345,00 W"));

    // Back to "." and ",": the texts on show keep the separators they were written with.
    const sandrel::test::ScopedEnvironment english("LC_ALL", "en_US.UTF-8");
    QCoreApplication::sendEvent(QCoreApplication::instance(), &localeChange);
    QCOMPARE(label("LabelResultado")->text(), QStringLiteral("12\u00A0345,00 W"));
    QCOMPARE(edit1()->text(), QStringLiteral("1234,5 V"));
    press(Qt::Key_Return);
    confirm(QStringLiteral("1234.5"));
    confirm(QStringLiteral("10"));
    QCOMPARE(edit1()->text(), QStringLiteral("1234.5 V"));
    QCOMPARE(label("LabelResultado")->text(), QStringLiteral("12,345.00 W"));
}

void TestFieldsAndFocus::escape_on_a_button_or_mode_button_does_nothing()
{
    for (QWidget *target : {static_cast<QWidget *>(button("BNuevosDatos")), static_cast<QWidget *>(button("BSalir")),
                            static_cast<QWidget *>(modeButton(1))}) {
        target->setFocus(Qt::TabFocusReason);
        press(Qt::Key_Escape);
        QVERIFY(FormSandrel->isVisible());
        QCOMPARE(QApplication::focusWidget(), target);
    }
}

void TestFieldsAndFocus::accelerators_click_their_buttons_data()
{
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<bool>("closes");
    QTest::newRow("Alt+N clears for new data") << Qt::Key_N << false;
    QTest::newRow("Alt+S exits") << Qt::Key_S << true;
}

void TestFieldsAndFocus::accelerators_click_their_buttons()
{
    QFETCH(Qt::Key, key);
    QFETCH(bool, closes);
    confirm(QStringLiteral("10"));
    confirm(QStringLiteral("2"));
    QTest::mouseClick(edit2(), Qt::LeftButton);
    press(key, Qt::AltModifier);
    if (closes) {
        QVERIFY(!FormSandrel->isVisible());
        return;
    }
    QVERIFY(label("LabelResultado")->text().isEmpty());
    QVERIFY(edit1()->text().isEmpty());
    QCOMPARE(focusName(), QStringLiteral("Edit1"));
    QVERIFY(FormSandrel->isVisible());
}

SANDREL_UI_TEST_MAIN(TestFieldsAndFocus)

#include "mainwindow_fields_test.moc"
