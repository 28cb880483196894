// The power calculator: the program's state and every decision about what the window shows.
#pragma once

#include "extended.h"
#include "power.h"
#include "separators.h"

#include <string>
#include <string_view>

namespace sandrel {

// What the calculator changes, named by role; the window binds each role to one control.
enum class ViewTarget {
    FirstField,
    SecondField,
    FirstQuantityLabel,
    SecondQuantityLabel,
    PowerQuantityLabel,
    ResultLabel,
    PercentLabel,
    NewDataButton,
};

// Implemented by the window. Each call takes effect at once, before the calculator's next step, so
// that a fault leaves the earlier updates in place.
class TCalculatorView
{
public:
    virtual ~TCalculatorView() = default;

    // Text targets: the two fields and the five labels. Texts are Windows-1252 bytes.
    virtual void ShowText(ViewTarget target, const std::string &text) = 0;
    // Position 0, 1 or 2 of a progress bar whose range is 0 to 2.
    virtual void ShowProgress(int position) = 0;
    // Formula picture 1, 2 or 3.
    virtual void ShowFormula(int picture, bool shown) = 0;
    // Focus targets: FirstField, SecondField, NewDataButton.
    virtual void MoveFocus(ViewTarget target) = 0;
    // The main window is to close, which ends the program.
    virtual void RequestClose() = 0;
};

enum class EntryField { First, Second };

// The two characters of an entry field that the calculator acts on: ENTER confirms, ESC ends the program.
constexpr unsigned char kEnterKey = 13;
constexpr unsigned char kEscapeKey = 27;

class TPowerCalculator
{
public:
    // The separators its texts are written with: the ones in force when it is made.
    explicit TPowerCalculator(const Separators &separators) : m_separators(separators) {}

    // The separators in force from now on, after a change of the regional settings. Texts already shown
    // keep the separators they were written with.
    void setSeparators(const Separators &separators) { m_separators = separators; }
    const Separators &separators() const { return m_separators; }
    // The view must outlive its use by the calculator; null detaches it.
    void setView(TCalculatorView *view) { m_view = view; }
    // Where the power function reports a square out of range.
    void setMathErrorReport(MathErrorReport report) { m_report = std::move(report); }

    void SelectMode(int mode);
    void FieldKey(EntryField field, unsigned char key, std::string_view text);
    void ConfirmFirst(std::string_view text);
    void ConfirmSecond(std::string_view text);
    void NewData();

    int mode() const { return m_mode; }
    double firstValue() const { return m_firstValue; }
    double secondValue() const { return m_secondValue; }
    double powerValue() const { return m_powerValue; }
    const std::string &resultText() const { return m_resultText; }
    int entryProgress() const { return m_entryProgress; }

private:
    TCalculatorView &view() const;
    // Reads a field's value into `value` and shows its echo, or empties the field when the value is
    // rejected; returns whether it was accepted.
    bool confirmValue(double &value, ViewTarget field, std::string_view text, const char *suffix);
    const char *suffix(EntryField field) const;
    void showProgress(int progress);
    Extended computePower() const;

    std::string echoText(double value) const;
    std::string formatResult(double power) const;

    TCalculatorView *m_view = nullptr;
    MathErrorReport m_report;
    Separators m_separators;

    int m_mode = 1;
    double m_firstValue = 0.0;
    double m_secondValue = 0.0;
    double m_powerValue = 0.0;
    std::string m_resultText;
    int m_entryProgress = 0;
};

} // namespace sandrel
