// Reading the user's regional symbols: the numeric locale the C library would use, and its symbols
// decoded from the locale's own character set as the C library decodes them.
#include "userlocale.h"

#include <QTest>

#include <cstdlib>

using sandrel::RegionalSymbols;

namespace {

// Sets LC_ALL for as long as it lives.
class ScopedLcAll
{
public:
    explicit ScopedLcAll(const char *value)
    {
        if (const char *saved = std::getenv("LC_ALL"))
            m_saved = saved;
        setenv("LC_ALL", value, 1);
    }
    ~ScopedLcAll()
    {
        if (m_saved)
            setenv("LC_ALL", m_saved->c_str(), 1);
        else
            unsetenv("LC_ALL");
    }
    ScopedLcAll(const ScopedLcAll &) = delete;
    ScopedLcAll &operator=(const ScopedLcAll &) = delete;

private:
    std::optional<std::string> m_saved;
};

RegionalSymbols symbolsUnder(const char *lcAll)
{
    const ScopedLcAll scoped(lcAll);
    return sandrel::ui::userLocaleSymbols();
}

} // namespace

class TestUserLocale : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void symbols_follow_the_numeric_locale_variables();
    void a_locale_that_does_not_exist_gives_unreadable_symbols();
    void utf8_symbols_are_decoded_as_the_c_library_decodes_them_data();
    void utf8_symbols_are_decoded_as_the_c_library_decodes_them();

private:
    locale_t m_utf8 = static_cast<locale_t>(nullptr);
};

void TestUserLocale::initTestCase()
{
    // The C locales always exist.
    m_utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    QVERIFY(m_utf8 != static_cast<locale_t>(nullptr));
}

void TestUserLocale::cleanupTestCase()
{
    freelocale(m_utf8);
}

void TestUserLocale::symbols_follow_the_numeric_locale_variables()
{
    // The C locales' decimal point is "." and their grouping symbol is empty.
    for (const char *name : {"C", "C.UTF-8"}) {
        const RegionalSymbols symbols = symbolsUnder(name);
        QVERIFY(symbols.decimal.readable);
        QCOMPARE(symbols.decimal.text, std::string("."));
        QVERIFY(symbols.thousands.readable);
        QCOMPARE(symbols.thousands.text, std::string());
        QCOMPARE(sandrel::separatorsFrom(symbols), (sandrel::Separators{'.', '\0'}));
    }
}

void TestUserLocale::a_locale_that_does_not_exist_gives_unreadable_symbols()
{
    const RegionalSymbols symbols = symbolsUnder("no_SUCH.locale");
    QVERIFY(!symbols.decimal.readable);
    QVERIFY(!symbols.thousands.readable);
    QCOMPARE(sandrel::separatorsFrom(symbols), sandrel::Separators{});
}

void TestUserLocale::utf8_symbols_are_decoded_as_the_c_library_decodes_them_data()
{
    QTest::addColumn<QByteArray>("symbol");
    QTest::addColumn<bool>("readable");
    QTest::addColumn<QByteArray>("windowsText");
    QTest::newRow("comma") << QByteArray(",") << true << QByteArray(",");
    QTest::newRow("empty") << QByteArray("") << true << QByteArray("");
    QTest::newRow("no-break space") << QByteArray("\xC2\xA0") << true << QByteArray("\xA0");
    QTest::newRow("apostrophe and point") << QByteArray("'.") << true << QByteArray("'.");
    QTest::newRow("right single quotation mark") << QByteArray("\xE2\x80\x99") << true << QByteArray("\x92");
    QTest::newRow("question mark") << QByteArray("?") << true << QByteArray("?");
    // No Windows-1252 byte: the narrow no-break space that some locales group with.
    QTest::newRow("narrow no-break space") << QByteArray("\xE2\x80\xAF") << false << QByteArray();
    // Malformed: an overlong full stop, an overlong in three bytes, a sequence cut short, a lone
    // continuation byte, a surrogate, a byte that never occurs in UTF-8.
    QTest::newRow("overlong full stop") << QByteArray("\xC0\xAE") << false << QByteArray();
    QTest::newRow("overlong in three bytes") << QByteArray("\xE0\x80\xAE") << false << QByteArray();
    QTest::newRow("cut short") << QByteArray("\xC2") << false << QByteArray();
    QTest::newRow("continuation alone") << QByteArray("\xA0") << false << QByteArray();
    QTest::newRow("surrogate") << QByteArray("\xED\xA0\x80") << false << QByteArray();
    QTest::newRow("never in UTF-8") << QByteArray("\xFF") << false << QByteArray();
}

void TestUserLocale::utf8_symbols_are_decoded_as_the_c_library_decodes_them()
{
    QFETCH(QByteArray, symbol);
    QFETCH(bool, readable);
    QFETCH(QByteArray, windowsText);
    const std::optional<std::string> text =
        sandrel::ui::windowsTextFromLocale(std::string_view(symbol.constData(), std::size_t(symbol.size())), m_utf8);
    QCOMPARE(text.has_value(), readable);
    if (text)
        QCOMPARE(QByteArray::fromStdString(*text), windowsText);
}

QTEST_APPLESS_MAIN(TestUserLocale)

#include "userlocale_test.moc"
