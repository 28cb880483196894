// The fonts the windows are drawn with: the design names kept in the descriptions, the free stand-ins
// drawn in their place, at the design pixel sizes and styles.
#include "testsupport.h"

#include <QFontDatabase>
#include <QFontInfo>

using sandrel::test::WindowFixture;

// Checks font substitution row by row: Qt Test pairs the test with the function of the same name
// ending in _data, and runs init() and cleanup() around each row, so every control is read from
// freshly set-up windows.
class TestDesignFonts : public QObject, private WindowFixture
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init() { setUp(); }
    void cleanup() { tearDown(); }

    void every_text_is_drawn_in_the_stand_in_of_its_design_font_data();
    void every_text_is_drawn_in_the_stand_in_of_its_design_font();
};

// A failure here names the missing family and keeps the rows from running, where it would only
// show up as a wrong drawn family.
void TestDesignFonts::initTestCase()
{
    // The set-up installs both stand-ins; neither design font is free.
    for (const char *family : {"Liberation Sans", "Comic Neue"})
        QVERIFY2(QFontDatabase::hasFamily(QString::fromLatin1(family)), family);
}

void TestDesignFonts::every_text_is_drawn_in_the_stand_in_of_its_design_font_data()
{
    // The names and types here must match the QFETCH calls in the test, and each row must stream
    // its values in this order.
    QTest::addColumn<bool>("about"); // a control of the About window, not of the main window
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("design");
    QTest::addColumn<QString>("drawn");
    QTest::addColumn<int>("pixelSize");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("italic");
    const QString small = QStringLiteral("MS Sans Serif");
    const QString large = QStringLiteral("Comic Sans MS");
    const QString sans = QStringLiteral("Liberation Sans");
    const QString comic = QStringLiteral("Comic Neue");
    QTest::newRow("Label4") << false << "Label4" << small << sans << 11 << false << false;
    QTest::newRow("LabelAcercaDe") << false << "LabelAcercaDe" << small << sans << 11 << false << true;
    QTest::newRow("BSalir") << false << "BSalir" << small << sans << 11 << false << false;
    QTest::newRow("Label1") << false << "Label1" << large << comic << 16 << true << false;
    QTest::newRow("Edit1") << false << "Edit1" << large << comic << 16 << true << false;
    QTest::newRow("About Label3") << true << "Label3" << small << sans << 11 << true << false;
}

void TestDesignFonts::every_text_is_drawn_in_the_stand_in_of_its_design_font()
{
    QFETCH(bool, about);
    QFETCH(QString, control);
    QFETCH(QString, design);
    QFETCH(QString, drawn);
    QFETCH(int, pixelSize);
    QFETCH(bool, bold);
    QFETCH(bool, italic);
    // The casts give both branches one type, and the name is then looked up in the chosen window
    // only.
    QWidget *window = about ? static_cast<QWidget *>(FormAcercaDe) : static_cast<QWidget *>(FormSandrel);
    const auto *widget = window->findChild<QWidget *>(control);
    QVERIFY(widget != nullptr);
    // font() keeps the family that was asked for, whether or not it is installed.
    QCOMPARE(widget->font().family(), design);
    // QFontInfo reports the font actually matched: for Label1, "Comic Sans MS" is asked for and
    // "Comic Neue" must come back, bold at 16 pixels.
    const QFontInfo info(widget->font());
    QCOMPARE(info.family(), drawn);
    QCOMPARE(info.pixelSize(), pixelSize);
    QCOMPARE(info.bold(), bold);
    QCOMPARE(info.italic(), italic);
}

SANDREL_UI_TEST_MAIN(TestDesignFonts)

#include "designfonts_test.moc"
