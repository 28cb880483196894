// Every arithmetic fault a user can meet, reached through the window: the boxes shown, in their
// order, and the state each fault leaves in the controls.
#include "testsupport.h"

#include "errordisplay.h"

#include <QApplication>
#include <QMessageBox>
#include <QStyle>
#include <QTimer>

using sandrel::test::MessageBoxRecorder;
using sandrel::test::WindowFixture;

namespace {

const QString kOverflow = QStringLiteral("Floating point overflow.");
const QString kInvalid = QStringLiteral("Invalid floating point operation.");
const QString kReport = QStringLiteral("pow: OVERFLOW error");

} // namespace

class TestFaultsInWindow : public QObject, private WindowFixture
{
    Q_OBJECT

private slots:
    void init() { setUp(); }
    void cleanup() { tearDown(); }

    void fault_in_the_power_computation_data();
    void fault_in_the_power_computation();
    void number_beyond_the_extended_range_keeps_the_typed_text_data();
    void number_beyond_the_extended_range_keeps_the_typed_text();
    void nan_entry_gives_the_invalid_operation_message_and_stays_stored();
    void boxes_name_the_program_by_title_and_by_file_name();
    void corrected_value_after_a_fault_computes_normally();
    void real_error_box_appears_is_dismissed_and_gives_the_focus_back();
    void every_error_box_shows_the_pictures_of_the_first();
};

void TestFaultsInWindow::fault_in_the_power_computation_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<QString>("secondEcho");
    // What a completed computation shows, or "" when the fault stops it and the earlier state stays.
    QTest::addColumn<QString>("result");

    // One row for each way a fault takes through the window: the boxes in their order, then what the
    // controls show and where the focus is. Which values fault is the calculator's and its tests'.
    // One row a line, as a table reads.
    // clang-format off
    const struct
    {
        const char *name;
        int mode;
        const char *first, *second;
        QStringList boxes;
        const char *secondEcho, *result;
    } rows[] = {
        {"overflow stops the computation", 1, "1e200", "1e200", {kOverflow}, "1E200 A", ""},
        {"invalid operation stops the computation", 1, "0", "1e999", {kInvalid}, "INF A", ""},
        {"math-error report, then the computation completes", 2, "2", "1.35e154", {kReport}, "1.35E154 A", "INF W"},
        {"math-error report, then an invalid operation", 2, "0", "1e999", {kReport, kInvalid}, "INF A", ""},
    };
    // clang-format on
    for (const auto &row : rows)
        QTest::newRow(row.name) << row.mode << QString::fromUtf8(row.first) << QString::fromUtf8(row.second)
                                << row.boxes << QString::fromUtf8(row.secondEcho) << QString::fromUtf8(row.result);
}

void TestFaultsInWindow::fault_in_the_power_computation()
{
    QFETCH(int, mode);
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(QStringList, boxes);
    QFETCH(QString, result);
    MessageBoxRecorder recorder;
    if (mode != 1)
        chooseMode(mode);
    // An earlier result, which a fault that stops the computation must leave in place.
    confirm(QStringLiteral("3"));
    confirm(QStringLiteral("4"));
    QTest::mouseClick(edit1(), Qt::LeftButton);
    edit1()->selectAll();
    const QString resultBefore = label("LabelResultado")->text();
    QVERIFY(resultBefore.endsWith(QLatin1String(" W")));
    confirm(first);
    QTest::mouseClick(edit2(), Qt::LeftButton);
    edit2()->selectAll();
    const int progressBefore = progressBar()->value();
    const QString percentBefore = label("LabelBar")->text();
    confirm(second);

    QCOMPARE(recorder.texts(), boxes);
    QTEST(edit2()->text(), "secondEcho");
    if (result.isEmpty()) {
        // Stopped by the fault: the second value is stored and echoed, nothing after it happened.
        QCOMPARE(label("LabelResultado")->text(), resultBefore);
        QCOMPARE(progressBar()->value(), progressBefore);
        QCOMPARE(label("LabelBar")->text(), percentBefore);
        QCOMPARE(focusName(), QStringLiteral("Edit2"));
    } else {
        QCOMPARE(label("LabelResultado")->text(), result);
        QCOMPARE(progressBar()->value(), 2);
        QCOMPARE(label("LabelBar")->text(), QStringLiteral("100%"));
        QCOMPARE(focusName(), QStringLiteral("BNuevosDatos"));
    }
    QVERIFY(FormSandrel->isVisible());
}

void TestFaultsInWindow::number_beyond_the_extended_range_keeps_the_typed_text_data()
{
    QTest::addColumn<bool>("inFirstField");
    QTest::addColumn<QString>("text");
    QTest::newRow("first field, 2e4932") << true << "2e4932";
    QTest::newRow("first field, 1.2e4932") << true << "1.2e4932";
    QTest::newRow("second field, 2e4932") << false << "2e4932";
}

void TestFaultsInWindow::number_beyond_the_extended_range_keeps_the_typed_text()
{
    QFETCH(bool, inFirstField);
    QFETCH(QString, text);
    MessageBoxRecorder recorder;
    confirm(QStringLiteral("3"));
    confirm(QStringLiteral("4"));
    QLineEdit *field = inFirstField ? edit1() : edit2();
    QTest::mouseClick(field, Qt::LeftButton);
    field->clear();
    const double storedBefore = inFirstField ? PowerCalculator().firstValue() : PowerCalculator().secondValue();
    confirm(text);
    QCOMPARE(recorder.texts(), QStringList{kOverflow});
    QCOMPARE(field->text(), text);
    QCOMPARE(inFirstField ? PowerCalculator().firstValue() : PowerCalculator().secondValue(), storedBefore);
    QCOMPARE(progressBar()->value(), 2);
    QCOMPARE(label("LabelBar")->text(), QStringLiteral("100%"));
    QCOMPARE(label("LabelResultado")->text(), QStringLiteral("12.00 W"));
    QCOMPARE(QApplication::focusWidget(), field);
}

void TestFaultsInWindow::nan_entry_gives_the_invalid_operation_message_and_stays_stored()
{
    MessageBoxRecorder recorder;
    confirm(QStringLiteral("+NAN"));
    QCOMPARE(recorder.texts(), QStringList{kInvalid});
    QVERIFY(std::isnan(PowerCalculator().firstValue()));
    QCOMPARE(progressBar()->value(), 0);
    QCOMPARE(label("LabelResultado")->text(), QStringLiteral("[]"));

    // The stored NaN reaches the formula: in mode 1 the result's format rule faults after it is stored.
    recorder.clear();
    QTest::mouseClick(edit2(), Qt::LeftButton);
    confirm(QStringLiteral("2"));
    QCOMPARE(recorder.texts(), QStringList{kInvalid});
    QCOMPARE(edit2()->text(), QStringLiteral("2 A"));
    QVERIFY(std::isnan(PowerCalculator().powerValue()));
    QCOMPARE(label("LabelResultado")->text(), QStringLiteral("[]"));
    QCOMPARE(focusName(), QStringLiteral("Edit2"));
}

void TestFaultsInWindow::boxes_name_the_program_by_title_and_by_file_name()
{
    MessageBoxRecorder recorder;
    chooseMode(2);
    confirm(QStringLiteral("0"));
    QTest::mouseClick(edit2(), Qt::LeftButton);
    confirm(QStringLiteral("1e999"));
    // The report names the executable's file; the error display, the application title.
    QCOMPARE(recorder.captions(), (QStringList{QStringLiteral("SandrelFaults.test"), QStringLiteral("Sandrelfaults")}));
    QVERIFY(recorder.captions().constLast() != FormSandrel->windowTitle());
}

void TestFaultsInWindow::corrected_value_after_a_fault_computes_normally()
{
    MessageBoxRecorder recorder;
    confirm(QStringLiteral("1e200"));
    confirm(QStringLiteral("1e200"));
    QCOMPARE(recorder.texts(), QStringList{kOverflow});
    QCOMPARE(focusName(), QStringLiteral("Edit2"));
    press(Qt::Key_Backspace);
    edit2()->selectAll();
    confirm(QStringLiteral("3"));
    QCOMPARE(label("LabelResultado")->text(), QStringLiteral("3E200 W"));
    QCOMPARE(recorder.texts().size(), 1);
}

void TestFaultsInWindow::real_error_box_appears_is_dismissed_and_gives_the_focus_back()
{
    confirm(QStringLiteral("1e200"));
    QString caption;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QTimer::singleShot(0, FormSandrel, [&] {
        const sandrel::test::ModalWindowCloser closer;
        QTRY_VERIFY(qobject_cast<QMessageBox *>(QApplication::activeModalWidget()) != nullptr);
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        caption = box->windowTitle();
        text = box->text();
        icon = box->icon();
        QCOMPARE(box->standardButtons(), QMessageBox::StandardButtons(QMessageBox::Ok));
        // The main window takes no input while the box is up.
        clickThroughWindowSystem(button("BSalir"));
        QVERIFY(FormSandrel->isVisible());
        QTest::keyClick(box, Qt::Key_Return);
    });
    confirm(QStringLiteral("1e200"));
    QCOMPARE(caption, QStringLiteral("Sandrelfaults"));
    QCOMPARE(text, kOverflow);
    QCOMPARE(icon, QMessageBox::Critical);
    QVERIFY(QApplication::activeModalWidget() == nullptr);
    QTRY_COMPARE(QApplication::activeWindow(), FormSandrel);
    QCOMPARE(focusName(), QStringLiteral("Edit2"));
    // The program goes on working.
    edit2()->selectAll();
    confirm(QStringLiteral("2"));
    QCOMPARE(label("LabelResultado")->text(), QStringLiteral("2E200 W"));
}

// A box drawn with pictures of its own would leave them in Qt's pixmap cache, box after box, for as
// long as the program runs: its symbol, and on desktops that show pictures on buttons, its OK button's.
void TestFaultsInWindow::every_error_box_shows_the_pictures_of_the_first()
{
    const QStyle *style = QApplication::style();
    for (const QStyle::StandardPixmap picture : {QStyle::SP_MessageBoxCritical, QStyle::SP_DialogOkButton}) {
        const QIcon first = style->standardIcon(picture);
        QVERIFY(!first.isNull());
        QCOMPARE(style->standardIcon(picture).cacheKey(), first.cacheKey());
    }
    QList<qint64> symbols;
    confirm(QStringLiteral("1e200"));
    for (int box = 0; box < 2; ++box) {
        QTimer::singleShot(0, FormSandrel, [&symbols] {
            const sandrel::test::ModalWindowCloser closer;
            QTRY_VERIFY(qobject_cast<QMessageBox *>(QApplication::activeModalWidget()) != nullptr);
            auto *shown = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            symbols << shown->iconPixmap().cacheKey();
            QTest::keyClick(shown, Qt::Key_Return);
        });
        edit2()->selectAll();
        confirm(QStringLiteral("1e200"));
        QTRY_COMPARE(QApplication::activeWindow(), FormSandrel);
    }
    QCOMPARE(symbols.size(), 2);
    QCOMPARE(symbols[1], symbols[0]);
}

SANDREL_UI_TEST_MAIN(TestFaultsInWindow)

#include "faults_test.moc"
