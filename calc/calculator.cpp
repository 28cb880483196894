#include "calculator.h"

#include "faultrules.h"
#include "formatvalue.h"
#include "parsefieldvalue.h"

#include <array>
#include <cassert>

namespace sandrel {
namespace {

// The texts of one mode, Windows-1252 bytes. Each unit suffix begins with a blank.
struct ModeTexts
{
    const char *firstSuffix;
    const char *secondSuffix;
    const char *firstLabel;
    const char *secondLabel;
};

// "\xF3" is o with acute accent in Windows-1252; the string is split after it so that the next
// letter cannot be read as part of the escape.
constexpr std::array<ModeTexts, 3> kModes = {{
    {" V", " A",
     "Tensi\xF3"
     "n(U) [V]:",
     "Intensidad(I) [A]:"},
    {" Ohms", " A", "Resistencia(R) [Ohms]:", "Intensidad(I) [A]:"},
    {" V", " Ohms",
     "Tensi\xF3"
     "n(U) [V]:",
     "Resistencia(R) [Ohms]:"},
}};
constexpr const char *kPowerLabel = "Potencia(P) [W]:";
constexpr const char *kResultSuffix = " W";
constexpr std::array<const char *, 3> kPercentTexts = {"0%", "50%", "100%"};
constexpr int kFormulaCount = 3;

// Results of at least this magnitude use the fixed-decimal layout; smaller ones, zero included, the
// scientific one. The bounds are the doubles nearest to +-0.001.
constexpr double kFixedLayoutBound = 0.001;

bool isAccepted(double value)
{
    return orderedGreater(value, 0.0);
}

} // namespace

std::string TPowerCalculator::echoText(double value) const
{
    return FormatValue(value, TFloatFormat::ffGeneral, 15, 0, m_separators);
}

std::string TPowerCalculator::formatResult(double power) const
{
    if (orderedGreaterOrEqual(power, kFixedLayoutBound) || orderedLessOrEqual(power, -kFixedLayoutBound))
        return FormatValue(power, TFloatFormat::ffNumber, 6, 2, m_separators);
    return FormatValue(power, TFloatFormat::ffExponent, 3, 2, m_separators);
}

TCalculatorView &TPowerCalculator::view() const
{
    assert(m_view != nullptr && "the calculator is driven before its window exists");
    return *m_view;
}

void TPowerCalculator::showProgress(int progress)
{
    m_entryProgress = progress;
    view().ShowProgress(progress);
    view().ShowText(ViewTarget::PercentLabel, kPercentTexts[static_cast<std::size_t>(progress)]);
}

void TPowerCalculator::SelectMode(int mode)
{
    assert(mode >= 1 && mode <= kFormulaCount);
    m_mode = mode;
    const ModeTexts &texts = kModes[static_cast<std::size_t>(mode - 1)];
    view().ShowText(ViewTarget::FirstQuantityLabel, texts.firstLabel);
    view().ShowText(ViewTarget::SecondQuantityLabel, texts.secondLabel);
    view().ShowText(ViewTarget::PowerQuantityLabel, kPowerLabel);
    view().ShowText(ViewTarget::ResultLabel, "");
    view().ShowText(ViewTarget::FirstField, "");
    view().ShowText(ViewTarget::SecondField, "");
    showProgress(0);
    for (int picture = 1; picture <= kFormulaCount; ++picture)
        view().ShowFormula(picture, picture == mode);
    view().MoveFocus(ViewTarget::FirstField);
}

void TPowerCalculator::FieldKey(EntryField field, unsigned char key, std::string_view text)
{
    if (key == kEscapeKey) {
        view().RequestClose();
    } else if (key == kEnterKey) {
        if (field == EntryField::First)
            ConfirmFirst(text);
        else
            ConfirmSecond(text);
    }
}

bool TPowerCalculator::confirmValue(double &value, ViewTarget field, std::string_view text, const char *suffix)
{
    // Stored before the test: a rejected number is still used by the next computation.
    value = ParseFieldValue(text);
    if (!isAccepted(value)) {
        view().ShowText(field, "");
        return false;
    }
    view().ShowText(field, echoText(value) + suffix);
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

void TPowerCalculator::ConfirmSecond(std::string_view text)
{
    if (!confirmValue(m_secondValue, ViewTarget::SecondField, text, suffix(EntryField::Second)))
        return;
    m_powerValue = storeAsDouble(computePower());
    m_resultText = formatResult(m_powerValue);
    view().ShowText(ViewTarget::ResultLabel, m_resultText + kResultSuffix);
    showProgress(2);
    view().MoveFocus(ViewTarget::NewDataButton);
}

Extended TPowerCalculator::computePower() const
{
    // Whatever the first field last stored, accepted or not; the progress is not consulted.
    const Extended first = Extended::fromDouble(m_firstValue);
    const Extended second = Extended::fromDouble(m_secondValue);
    switch (m_mode) {
    case 1:
        return checkedMultiply(first, second);
    case 2:
        return checkedMultiply(PowerSquare(m_secondValue, m_report), first);
    default:
        return checkedDivide(PowerSquare(m_firstValue, m_report), second);
    }
}

void TPowerCalculator::NewData()
{
    view().ShowText(ViewTarget::FirstField, "");
    view().ShowText(ViewTarget::SecondField, "");
    view().ShowText(ViewTarget::ResultLabel, "");
    showProgress(0);
    view().MoveFocus(ViewTarget::FirstField);
}

} // namespace sandrel
