// A stand-in for the calculator while the core cannot yet be compiled without the x87 extended
// format: the same operations and the same order of view calls, computed in plain doubles with rough
// text layouts. It exists only so that the page can be built and tried; the site is built from the
// real core (SANDREL_WEB_STUB=OFF) whenever the compiler can take it.
#include "calculator.h"
#include "faults.h"
#include "separators.h"

#include <array>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace sandrel {

// Squares in double, so a magnitude above about 1.34e154 becomes infinite. The report, when set,
// is called first; infinity is then returned, not thrown, and the caller decides what the overflow
// means.
long double PowerSquare(double x, const MathErrorReport &report)
{
    const double square = x * x;
    if (std::isinf(square)) {
        if (report)
            report("pow: OVERFLOW error");
        return HUGE_VALL;
    }
    return square;
}

namespace {
struct ModeTexts
{
    const char *firstSuffix, *secondSuffix, *firstLabel, *secondLabel;
};
const std::array<ModeTexts, 3> kModes = {{
    {" V", " A", "Tensi\xF3n(U) [V]:", "Intensidad(I) [A]:"},
    {" Ohms", " A", "Resistencia(R) [Ohms]:", "Intensidad(I) [A]:"},
    {" V", " Ohms", "Tensi\xF3n(U) [V]:", "Resistencia(R) [Ohms]:"},
}};
const std::array<const char *, 3> kPercent = {"0%", "50%", "100%"};

std::string withDecimal(std::string text)
{
    for (char &c : text)
        if (c == '.')
            c = currentSeparators().decimal;
    return text;
}
std::string layout(const char *format, double value)
{
    // Holds the longest "%.2f" result: a double near 1.8e308 has 309 digits before the point.
    char buffer[400];
    std::snprintf(buffer, sizeof buffer, format, value);
    return withDecimal(buffer);
}
} // namespace

TCalculatorView &TPowerCalculator::view() const
{
    return *m_view;
}

// Progress indexes kPercent unchecked, so it must stay within 0 to 2: nothing confirmed, first
// value confirmed, result shown.
void TPowerCalculator::showProgress(int progress)
{
    m_entryProgress = progress;
    view().ShowProgress(progress);
    view().ShowText(ViewTarget::PercentLabel, kPercent[static_cast<std::size_t>(progress)]);
}

// The mode must be 1 to 3, as mode - 1 picks the row of kModes; suffix() and computePower() read
// the stored copy at each confirmation.
void TPowerCalculator::SelectMode(int mode)
{
    m_mode = mode;
    const ModeTexts &texts = kModes[static_cast<std::size_t>(mode - 1)];
    view().ShowText(ViewTarget::FirstQuantityLabel, texts.firstLabel);
    view().ShowText(ViewTarget::SecondQuantityLabel, texts.secondLabel);
    view().ShowText(ViewTarget::PowerQuantityLabel, "Potencia(P) [W]:");
    view().ShowText(ViewTarget::ResultLabel, "");
    view().ShowText(ViewTarget::FirstField, "");
    view().ShowText(ViewTarget::SecondField, "");
    showProgress(0);
    for (int picture = 1; picture <= 3; ++picture)
        view().ShowFormula(picture, picture == mode);
    view().MoveFocus(ViewTarget::FirstField);
}

void TPowerCalculator::FieldKey(EntryField field, unsigned char key, std::string_view text)
{
    if (key == kEscapeKey)
        view().RequestClose();
    else if (key == kEnterKey)
        field == EntryField::First ? ConfirmFirst(text) : ConfirmSecond(text);
}

// strtod reads the leading number and ignores the rest, so "230 V" gives 230, while empty text
// gives 0 and is turned down. A rejected entry has already overwritten value.
bool TPowerCalculator::confirmValue(double &value, ViewTarget field, std::string_view text, const char *unit)
{
    value = std::strtod(std::string(text).c_str(), nullptr);
    // Written as a negation so that NaN fails too; value <= 0.0 would let it pass.
    if (!(value > 0.0)) {
        view().ShowText(field, "");
        return false;
    }
    view().ShowText(field, layout("%.15g", value) + unit);
    return true;
}

const char *TPowerCalculator::suffix(EntryField field) const
{
    const ModeTexts &texts = kModes[static_cast<std::size_t>(m_mode - 1)];
    return field == EntryField::First ? texts.firstSuffix : texts.secondSuffix;
}

void TPowerCalculator::ConfirmFirst(std::string_view text)
{
    if (!confirmValue(m_firstValue, ViewTarget::FirstField, text, suffix(EntryField::First)))
        return;
    showProgress(1);
    view().MoveFocus(ViewTarget::SecondField);
}

// The field is rewritten before the power is computed, so its new text stays when EOverflow leaves
// here, as do the earlier result and progress.
void TPowerCalculator::ConfirmSecond(std::string_view text)
{
    if (!confirmValue(m_secondValue, ViewTarget::SecondField, text, suffix(EntryField::Second)))
        return;
    const long double power = computePower();
    if (std::isinf(power) && m_mode == 1)
        throw EOverflow();
    m_powerValue = static_cast<double>(power);
    // An infinite square in mode 2 or 3 ends up here as "INF". With a point as separator, 230 V
    // times 2 A gives "460.00" and a power of 0.0005 gives "5.00E-04".
    m_resultText = std::isinf(m_powerValue) ? "INF" : layout(m_powerValue >= 0.001 ? "%.2f" : "%.2E", m_powerValue);
    view().ShowText(ViewTarget::ResultLabel, m_resultText + " W");
    showProgress(2);
    view().MoveFocus(ViewTarget::NewDataButton);
}

// Mode 2 turns 10 Ohms and 3 A into 9 * 10 = 90 W, mode 3 turns 230 V and 100 Ohms into 52900 /
// 100 = 529 W. The divisor is above zero because ConfirmSecond has just passed it through
// confirmValue.
long double TPowerCalculator::computePower() const
{
    switch (m_mode) {
    case 1:
        return static_cast<long double>(m_firstValue) * m_secondValue;
    case 2:
        return PowerSquare(m_secondValue, m_report) * m_firstValue;
    default:
        return PowerSquare(m_firstValue, m_report) / m_secondValue;
    }
}

// Leaves m_mode alone, so labels, units and formula picture stay as SelectMode set them.
void TPowerCalculator::NewData()
{
    view().ShowText(ViewTarget::FirstField, "");
    view().ShowText(ViewTarget::SecondField, "");
    view().ShowText(ViewTarget::ResultLabel, "");
    showProgress(0);
    view().MoveFocus(ViewTarget::FirstField);
}

} // namespace sandrel
