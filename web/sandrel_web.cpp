// The page's side of the calculator: a plain C interface that the page's script calls, and the
// calculator view and math-error report that call back into the script.
//
// Texts cross the boundary as UTF-8; the core's own conversions turn them into and out of
// Windows-1252. Every call runs inside the error guard that the desktop shell puts around each window
// message: a fault leaves the operation as an exception, the guard hands its message to the page's
// error display, and the updates the view had already received stay.
#include "calculator.h"
#include "cp1252.h"
#include "faults.h"
#include "separators.h"

#include <emscripten/emscripten.h>

#include <exception>
#include <string>

extern "C" {
// Implemented by the page's script (library.js). Each call is queued there in order, so that a
// blocking report holds back what the core does after it.
void sandrelShowText(int target, const char *text);
void sandrelShowProgress(int position);
void sandrelShowFormula(int picture, int shown);
void sandrelMoveFocus(int target);
void sandrelRequestClose();
void sandrelMathErrorReport(const char *text);
void sandrelErrorDisplay(const char *text);
}

namespace {

using sandrel::ViewTarget;

class PageView final : public sandrel::TCalculatorView
{
public:
    void ShowText(ViewTarget target, const std::string &text) override
    {
        sandrelShowText(static_cast<int>(target), sandrel::cp1252ToUtf8(text).c_str());
    }
    void ShowProgress(int position) override { sandrelShowProgress(position); }
    void ShowFormula(int picture, bool shown) override { sandrelShowFormula(picture, shown ? 1 : 0); }
    void MoveFocus(ViewTarget target) override { sandrelMoveFocus(static_cast<int>(target)); }
    void RequestClose() override { sandrelRequestClose(); }
};

// What the page's side holds for the page's whole life: the view, the page's one copy of the separators,
// replaced each time the page hands in the browser's symbols, and the calculator that writes with them.
class PageState
{
public:
    PageState() : m_calculator(m_separators)
    {
        m_calculator.setView(&m_view);
        m_calculator.setMathErrorReport(
            [](const std::string &text) { sandrelMathErrorReport(sandrel::cp1252ToUtf8(text).c_str()); });
    }
    PageState(const PageState &) = delete;
    PageState &operator=(const PageState &) = delete;

    sandrel::TPowerCalculator &calculator() { return m_calculator; }
    const sandrel::Separators &separators() const { return m_separators; }
    void replaceSeparators(const sandrel::Separators &separators)
    {
        m_separators = separators;
        m_calculator.setSeparators(m_separators);
    }

private:
    PageView m_view;
    sandrel::Separators m_separators; // the defaults until the page hands in the browser's symbols
    sandrel::TPowerCalculator m_calculator;
};

PageState &page()
{
    static PageState state;
    return state;
}

sandrel::TPowerCalculator &calculator()
{
    return page().calculator();
}

// The error display's text: a message whose last byte lies above the full stop gets one appended.
std::string errorDisplayText(std::string text)
{
    constexpr unsigned char kFullStop = 0x2E;
    if (!text.empty() && static_cast<unsigned char>(text.back()) > kFullStop)
        text += '.';
    return text;
}

template<typename Operation> void guarded(Operation operation)
{
    try {
        operation();
    } catch (const sandrel::EAbort &) {
        // Silent by definition.
    } catch (const std::exception &error) {
        sandrelErrorDisplay(sandrel::cp1252ToUtf8(errorDisplayText(error.what())).c_str());
    }
}

// The core decodes the page's UTF-8 and applies the same separator rules as on the desktop.
sandrel::RegionalSymbol symbol(int readable, const char *utf8)
{
    return readable != 0 ? sandrel::symbolFromUtf8(utf8) : sandrel::RegionalSymbol{};
}

} // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE void sandrel_select_mode(int mode)
{
    guarded([mode] { calculator().SelectMode(mode); });
}

// field: 0 first, 1 second; key: the typed character's Windows-1252 code; text: the field's text.
EMSCRIPTEN_KEEPALIVE void sandrel_field_key(int field, int key, const char *text)
{
    guarded([=] {
        const std::string bytes = sandrel::utf8ToCp1252(text);
        calculator().FieldKey(field == 0 ? sandrel::EntryField::First : sandrel::EntryField::Second,
                              static_cast<unsigned char>(key), bytes);
    });
}

EMSCRIPTEN_KEEPALIVE void sandrel_new_data()
{
    guarded([] { calculator().NewData(); });
}

// The browser's decimal and group symbols, as UTF-8; a symbol that could not be read at all has
// readable 0. The core's separator rules make the page's separators of them, in force for the texts
// written from now on.
EMSCRIPTEN_KEEPALIVE void sandrel_load_separators(int decimalReadable, const char *decimal, int groupReadable,
                                                  const char *group)
{
    guarded([=] {
        page().replaceSeparators(
            sandrel::separatorsFrom({symbol(decimalReadable, decimal), symbol(groupReadable, group)}));
    });
}

// The separators in force, as Windows-1252 codes (0 for none): decimal * 256 + thousands.
EMSCRIPTEN_KEEPALIVE int sandrel_separators()
{
    const sandrel::Separators &current = page().separators();
    return static_cast<unsigned char>(current.decimal) * 256 + static_cast<unsigned char>(current.thousands);
}

} // extern "C"
