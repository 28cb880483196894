/*
 * Drives TPowerCalculator through its key, mode and clear operations and compares the exact
 * sequence of view calls it makes, together with the values it keeps. A recording view stands in
 * for the window, and math-error reports go into the same list, so their order relative to the
 * echo and the result is checked too. Each entry helper empties that list, which makes every
 * expectation cover one step only. A table of cases then checks where a fault stops the second
 * entry and what survives it. Two last tests check the storing, dividing and multiplying rules on
 * extended values directly, without a calculator.
 */
#include "calculator.h"
#include "extendedvalue.h"
#include "faultrules.h"
#include "faults.h"
#include "recordingview.h"
#include "separators.h"

#include <gtest/gtest.h>

#include <ostream>

#include <cfloat>
#include <cmath>
#include <string>
#include <vector>

using sandrel::EntryField;
using sandrel::Separators;
using sandrel::TPowerCalculator;
using sandrel::testing::RecordingView;
using Calls = std::vector<std::string>;

namespace {

constexpr unsigned char kEnter = sandrel::kEnterKey;
constexpr unsigned char kEscape = sandrel::kEscapeKey;

// The calculator keeps a pointer to the view and a callback that captures the fixture. The view is
// declared before the calculator and is therefore destroyed after it.
class Calculator : public testing::Test
{
protected:
    void SetUp() override
    {
        calculator.setView(&view);
        // The prefix keeps a report apart from the view's own calls; kReport below must match
        // prefix and text together.
        calculator.setMathErrorReport([this](const std::string &text) { view.calls.push_back("report " + text); });
    }

    // When FieldKey throws, take() is not reached and the calls made so far stay in the view.
    // Tests that expect a fault fetch them with a take() of their own.
    Calls enterFirst(const char *text)
    {
        calculator.FieldKey(EntryField::First, kEnter, text);
        return view.take();
    }
    Calls enterSecond(const char *text)
    {
        calculator.FieldKey(EntryField::Second, kEnter, text);
        return view.take();
    }
    // Stores a first value whatever it is: a NaN faults at the acceptance test but stays stored.
    void storeFirst(const char *text)
    {
        try {
            calculator.ConfirmFirst(text);
        } catch (const sandrel::EInvalidOp &) {
        }
        // Drops the calls of the first entry, faulted or not, so that the next take() shows only
        // what the second entry does.
        view.take();
    }
    void selectMode(int mode)
    {
        calculator.SelectMode(mode);
        view.take();
    }

    RecordingView view;
    TPowerCalculator calculator{Separators{'.', ','}};
};

// Follows progress from 0 to 1 to 2 and back to 0, with 10 V * 2 A = 20 W as the result.
TEST_F(Calculator, ComputesOnePowerStepByStepAndClearsForNewData)
{
    EXPECT_EQ(enterFirst("10"),
              (Calls{"text FirstField '10 V'", "progress 1", "text PercentLabel '50%'", "focus SecondField"}));
    EXPECT_EQ(enterSecond("2"), (Calls{"text SecondField '2 A'", "text ResultLabel '20.00 W'", "progress 2",
                                       "text PercentLabel '100%'", "focus NewDataButton"}));
    EXPECT_EQ(calculator.powerValue(), 20.0);
    EXPECT_EQ(calculator.resultText(), "20.00");
    EXPECT_EQ(calculator.entryProgress(), 2);

    calculator.NewData();
    EXPECT_EQ(view.take(), (Calls{"text FirstField ''", "text SecondField ''", "text ResultLabel ''", "progress 0",
                                  "text PercentLabel '0%'", "focus FirstField"}));
    // Clearing the window keeps every stored value.
    EXPECT_EQ(calculator.firstValue(), 10.0);
    EXPECT_EQ(calculator.secondValue(), 2.0);
    EXPECT_EQ(calculator.resultText(), "20.00");
}

TEST_F(Calculator, SelectModeResetsTheWindowForThatModeEvenWhenItIsCurrent)
{
    // Indexed by mode - 1. \xF3 is the accented o as a Windows-1252 byte; the escape ends there
    // because the n after it is no hexadecimal digit.
    const Calls expected[] = {
        {"text FirstQuantityLabel 'Tensi\xF3n(U) [V]:'", "text SecondQuantityLabel 'Intensidad(I) [A]:'"},
        {"text FirstQuantityLabel 'Resistencia(R) [Ohms]:'", "text SecondQuantityLabel 'Intensidad(I) [A]:'"},
        {"text FirstQuantityLabel 'Tensi\xF3n(U) [V]:'", "text SecondQuantityLabel 'Resistencia(R) [Ohms]:'"},
    };
    // Stored once before the loop; the check for 7.0 at its end shows that no mode change clears
    // the first value.
    enterFirst("7");
    // The second 3 selects the mode already in force, which must send the same full reset.
    for (int mode : {1, 2, 3, 3}) {
        calculator.SelectMode(mode);
        Calls calls = expected[mode - 1];
        calls.insert(calls.end(),
                     {"text PowerQuantityLabel 'Potencia(P) [W]:'", "text ResultLabel ''", "text FirstField ''",
                      "text SecondField ''", "progress 0", "text PercentLabel '0%'"});
        // All three pictures are set on each change, so exactly the one of the current mode is
        // left showing.
        for (int picture = 1; picture <= 3; ++picture)
            calls.push_back("formula " + std::to_string(picture) + (picture == mode ? " shown" : " hidden"));
        calls.push_back("focus FirstField");
        EXPECT_EQ(view.take(), calls) << "mode " << mode;
        EXPECT_EQ(calculator.mode(), mode);
        EXPECT_EQ(calculator.firstValue(), 7.0);
    }
}

TEST_F(Calculator, UsesTheSuffixesOfTheCurrentMode)
{
    selectMode(2);
    EXPECT_EQ(enterFirst("2").front(), "text FirstField '2 Ohms'");
    EXPECT_EQ(enterSecond("3")[0], "text SecondField '3 A'");
    EXPECT_EQ(calculator.resultText(), "18.00"); // R * I^2
    selectMode(3);
    EXPECT_EQ(enterFirst("3").front(), "text FirstField '3 V'");
    EXPECT_EQ(enterSecond("2")[0], "text SecondField '2 Ohms'");
    // The first value is squared: 3^2 / 2 = 4.5.
    EXPECT_EQ(calculator.resultText(), "4.50"); // U^2 / R
}

TEST_F(Calculator, RejectsZeroNegativeAndNoNumberButStoresThem)
{
    struct Rejected
    {
        const char *text;
        double stored;
    };
    // Text without a digit reads as zero, and a lone minus as minus zero. The comparison of stored
    // values uses ==, which holds -0.0 and 0.0 equal, so the sign of that zero is not checked.
    for (const Rejected r : {Rejected{"", 0.0}, Rejected{"abc", 0.0}, Rejected{"-5", -5.0}, Rejected{"-", -0.0},
                             Rejected{"-INF", -INFINITY}}) {
        // A rejected entry only blanks its field: no progress step and no focus change. For the
        // second field it also means that no result is computed.
        EXPECT_EQ(enterFirst(r.text), (Calls{"text FirstField ''"})) << r.text;
        EXPECT_EQ(calculator.firstValue(), r.stored) << r.text;
        EXPECT_EQ(enterSecond(r.text), (Calls{"text SecondField ''"})) << r.text;
        EXPECT_EQ(calculator.secondValue(), r.stored) << r.text;
    }
    EXPECT_EQ(calculator.entryProgress(), 0);
}

TEST_F(Calculator, ComputesWithARejectedFirstValue)
{
    enterFirst("-5");
    // Index 1 is the result label, which follows the echo at index 0. Rejection did not remove the
    // stored -5, so the power is -5 * 2 = -10.
    EXPECT_EQ(enterSecond("2")[1], "text ResultLabel '-10.00 W'");
    selectMode(3);
    // The first value is still -5 after the mode change: (-5)^2 / 2 = 12.5.
    enterSecond("2");
    EXPECT_EQ(calculator.resultText(), "12.50");
    // A stored negative infinity meets a finite partner without a fault.
    selectMode(1);
    enterFirst("-INF");
    EXPECT_EQ(enterSecond("5")[1], "text ResultLabel '-INF W'");
}

TEST_F(Calculator, ConfirmingOnlyTheSecondValueUsesTheFirstStoredBefore)
{
    // Nothing was entered first, so the initial first value of 0 takes part: 0 * 2 = 0, shown in
    // the exponent layout.
    EXPECT_EQ(enterSecond("2"), (Calls{"text SecondField '2 A'", "text ResultLabel '0.00E+00 W'", "progress 2",
                                       "text PercentLabel '100%'", "focus NewDataButton"}));
    enterFirst("12");
    calculator.NewData();
    selectMode(2); // the voltage typed in mode 1 serves as the resistance
    // Neither NewData nor the mode change clears the 12, so the result is 12 * 3^2 = 108.
    enterSecond("3");
    EXPECT_EQ(calculator.resultText(), "108.00");
}

TEST_F(Calculator, EscapeRequestsTheCloseAndReadsNothing)
{
    enterFirst("10");
    calculator.FieldKey(EntryField::First, kEscape, "99");
    // Reading 2e4932 would raise EOverflow, as it does on ENTER in a later test. That nothing is
    // thrown here shows that Escape leaves the text unread.
    calculator.FieldKey(EntryField::Second, kEscape, "2e4932");
    EXPECT_EQ(view.take(), (Calls{"close", "close"}));
    EXPECT_EQ(calculator.firstValue(), 10.0);
    // Other keys neither store the 5 nor touch the view. The characters are written as int because
    // the braced list needs one common element type.
    for (const int key : {int{'1'}, int{'.'}, int{' '}, 8, 9, 0xF3})
        calculator.FieldKey(EntryField::First, static_cast<unsigned char>(key), "5");
    EXPECT_TRUE(view.take().empty());
    EXPECT_EQ(calculator.firstValue(), 10.0);
}

TEST_F(Calculator, ConfirmingAnEchoReadsItBack)
{
    enterFirst("12.5");
    // Reading stops at the blank before the unit, so an echo gives back its number.
    EXPECT_EQ(enterFirst("12.5 V").front(), "text FirstField '12.5 V'");
    calculator.setSeparators(Separators{',', '.'});
    // The separators affect only the writing. Reading takes the point as its decimal mark whatever
    // they are, so 12.5 is echoed with a comma, while the comma in the next entry ends the number
    // at 12.
    EXPECT_EQ(enterFirst("12.5").front(), "text FirstField '12,5 V'");
    EXPECT_EQ(enterFirst("12,5 V").front(), "text FirstField '12 V'");
    EXPECT_EQ(calculator.firstValue(), 12.0);
}

TEST_F(Calculator, ConfirmingTheFirstValueAfterAResultGoesBackToHalfway)
{
    enterFirst("10");
    enterSecond("2");
    // Progress falls from 2 to 1 and the result label gets no call; the stored result text stays
    // until the next computation replaces it.
    EXPECT_EQ(enterFirst("3"),
              (Calls{"text FirstField '3 V'", "progress 1", "text PercentLabel '50%'", "focus SecondField"}));
    EXPECT_EQ(calculator.resultText(), "20.00");
}

TEST_F(Calculator, ChoosesTheLayoutByTheStoredPower)
{
    struct Layout
    {
        const char *first;
        const char *second;
        const char *result;
    };
    // The pairs bracket the magnitude 0.001: a power of 0.001 still gets two decimals and shows as
    // 0.00, while 0.0009999 goes to the exponent layout and rounds to 1.00E-03. 1e-200 * 1e-200 is
    // too small for a double and is stored as zero, and -0 * 3 is shown without a sign. 1234 *
    // 1000 = 1234000 is large enough for the general layout, giving 1.234E6. The entries -1 and -0
    // are rejected but still take part.
    for (const Layout l :
         {Layout{"1", "0.001", "0.00"}, Layout{"-1", "0.001", "0.00"}, Layout{"1", "0.0009999", "1.00E-03"},
          Layout{"-1", "0.0009999", "-1.00E-03"}, Layout{"1", "0.004", "0.00"}, Layout{"1", "0.0009", "9.00E-04"},
          Layout{"1e-200", "1e-200", "0.00E+00"}, Layout{"-0", "3", "0.00E+00"}, Layout{"1e154", "1e154", "1E308"},
          Layout{"1234", "1000", "1.234E6"}}) {
        enterFirst(l.first);
        enterSecond(l.second);
        EXPECT_EQ(calculator.resultText(), l.result) << l.first << " * " << l.second;
    }
}

enum class Fault { None, InvalidOp, Overflow };

// One second entry and its outcome. The calls listed end where the fault strikes; an empty list
// means that it came before the echo.
struct FaultCase
{
    const char *name;
    int mode;
    const char *first;
    const char *second;
    Fault fault;
    Calls calls;           // of the second ENTER, math-error reports included
    bool nanPower = false; // the power computed is a NaN, stored before the format rule faults

    // GoogleTest finds this by argument-dependent lookup and prints the case name instead of the
    // bytes of the struct.
    friend void PrintTo(const FaultCase &c, std::ostream *out) { *out << c.name; }
};

// Calculator already derives from testing::Test, so only the parameter interface is added;
// testing::TestWithParam would bring in a second Test base.
class CalculatorFaults : public Calculator, public testing::WithParamInterface<FaultCase>
{
};

const std::string kReport = "report pow: OVERFLOW error";

TEST_P(CalculatorFaults, StopAtTheFaultingStepAndKeepWhatCameBefore)
{
    const FaultCase &c = GetParam();
    // An earlier computation, whose power value and result text a fault must leave in place.
    enterFirst("3");
    // 3 * 4 = 12 in the initial mode leaves 12.00, the text that is looked for after a fault.
    enterSecond("4");
    selectMode(c.mode);
    storeFirst(c.first);
    // Taken after the mode change, which resets progress to 0, and after the first entry, which
    // raises it to 1 only when accepted. A first value of 0 or NaN leaves it at 0.
    const int progress = calculator.entryProgress();
    const double power = calculator.powerValue();
    Fault raised = Fault::None;
    // An exception of another type is not caught here and fails the test.
    try {
        calculator.FieldKey(EntryField::Second, kEnter, c.second);
    } catch (const sandrel::EInvalidOp &e) {
        EXPECT_STREQ(e.what(), "Invalid floating point operation");
        raised = Fault::InvalidOp;
    } catch (const sandrel::EOverflow &e) {
        EXPECT_STREQ(e.what(), "Floating point overflow");
        raised = Fault::Overflow;
    }
    EXPECT_EQ(raised, c.fault);
    EXPECT_EQ(view.take(), c.calls);
    // Only faults need these checks; on success the expected calls already hold the new result and
    // progress.
    if (c.fault != Fault::None) {
        EXPECT_EQ(calculator.resultText(), "12.00");
        EXPECT_EQ(calculator.entryProgress(), progress);
        // A fault of the computation leaves the power value as it was; a NaN power is stored first and
        // faults at the format rule.
        if (c.nanPower)
            EXPECT_TRUE(std::isnan(calculator.powerValue()));
        else
            EXPECT_EQ(calculator.powerValue(), power);
    }
}

// What follows a successful computation after the echo and the result label.
Calls completed(const char *echo, const char *result, bool reported = false)
{
    Calls calls{std::string("text SecondField '") + echo + "'"};
    // The report belongs between echo and result, because the square is computed after the field
    // is echoed and before the label is written.
    if (reported)
        calls.push_back(kReport);
    calls.insert(calls.end(), {std::string("text ResultLabel '") + result + "'", "progress 2",
                               "text PercentLabel '100%'", "focus NewDataButton"});
    return calls;
}

// Where a value goes out of range decides the outcome. In mode 2, 1.3e154 squared is 1.69e308 and
// fits a double, but doubled to 3.38e308 it faults when stored; 1.35e154 squared is about
// 1.82e308, already too large, so the power function reports it and goes on with infinity. A NaN
// base is likewise reported and gives infinity, whereas a NaN factor reaches the stored power.
// 1e999 fits the extended range and becomes an infinite double without a fault; 2e4932 does not
// fit and faults during reading, before any echo.
INSTANTIATE_TEST_SUITE_P(
    Cases, CalculatorFaults,
    testing::Values(
        FaultCase{"ProductBeyondTheDoubleRange", 1, "1e200", "1e200", Fault::Overflow, {"text SecondField '1E200 A'"}},
        FaultCase{"ProductJustBeyond", 1, "1e155", "1e154", Fault::Overflow, {"text SecondField '1E154 A'"}},
        FaultCase{"FiniteSquareTimesTwo", 2, "2", "1.3e154", Fault::Overflow, {"text SecondField '1.3E154 A'"}},
        FaultCase{"SquareOutOfRange", 2, "2", "1.35e154", Fault::None, completed("1.35E154 A", "INF W", true)},
        FaultCase{"HugeBaseInModeThree", 3, "1e200", "5", Fault::None, completed("5 Ohms", "INF W", true)},
        FaultCase{"DivisionBySubnormal",
                  3,
                  "1",
                  "1e-310",
                  Fault::Overflow,
                  {"text SecondField '9.99999999999997E-311 Ohms'"}},
        FaultCase{"ZeroTimesInfinity", 1, "0", "+INF", Fault::InvalidOp, {"text SecondField 'INF A'"}},
        FaultCase{"InfiniteSquareTimesZero", 2, "0", "+INF", Fault::InvalidOp, {"text SecondField 'INF A'", kReport}},
        FaultCase{"ZeroSquareOverInfinity", 3, "0", "+INF", Fault::None, completed("INF Ohms", "0.00E+00 W")},
        FaultCase{
            "InfinityOverInfinity", 3, "+INF", "+INF", Fault::InvalidOp, {"text SecondField 'INF Ohms'", kReport}},
        FaultCase{
            "VanishingSquareTimesInfinity", 2, "+INF", "1e-200", Fault::InvalidOp, {"text SecondField '1E-200 A'"}},
        FaultCase{"NegativeBaseSquaredIsPositive", 3, "-1e200", "1", Fault::None, completed("1 Ohms", "INF W", true)},
        FaultCase{"NaNTimesValue", 1, "+NAN", "2", Fault::InvalidOp, {"text SecondField '2 A'"}, true},
        FaultCase{"ValueSquaredTimesNaN", 2, "-NAN", "2", Fault::InvalidOp, {"text SecondField '2 A'"}, true},
        FaultCase{"NaNSquared", 3, "+NAN", "2", Fault::None, completed("2 Ohms", "INF W", true)},
        FaultCase{"SecondTextBeyondTheExtendedRange", 1, "3", "2e4932", Fault::Overflow, {}},
        FaultCase{
            "InfiniteSecondValue",
            1,
            "3",
            "1e999",
            Fault::None,
            completed("INF A", "INF W"),
        }),
    [](const testing::TestParamInfo<FaultCase> &param) { return std::string(param.param.name); });

TEST_F(Calculator, NaNEntryFaultsAtTheAcceptanceTestWithTheFieldUnchanged)
{
    EXPECT_THROW(enterFirst("+NAN"), sandrel::EInvalidOp);
    // The throw skipped the take() inside enterFirst, so any call made before the fault would
    // still be here.
    EXPECT_TRUE(view.take().empty());
    EXPECT_TRUE(std::isnan(calculator.firstValue()));
    // Naming EMathError also checks that the fault can be caught through that more general type.
    EXPECT_THROW(enterSecond("-NAN"), sandrel::EMathError);
    EXPECT_TRUE(view.take().empty());
    EXPECT_TRUE(std::isnan(calculator.secondValue()));
}

TEST_F(Calculator, NaNPowerIsStoredBeforeTheFormatRuleFaults)
{
    enterFirst("10");
    enterSecond("2");
    storeFirst("+NAN");
    // NaN * 2 is itself no fault, so the power is replaced by NaN; the throw comes before a new
    // result text is stored.
    EXPECT_THROW(enterSecond("2"), sandrel::EInvalidOp);
    EXPECT_TRUE(std::isnan(calculator.powerValue()));
    EXPECT_EQ(calculator.resultText(), "20.00");
}

TEST_F(Calculator, AFaultLeavesTheEarlierStateAndTheNextEntryWorks)
{
    enterFirst("10");
    enterSecond("2");
    // An accepted first entry after a result puts progress back to 1, the value that must remain
    // after the fault.
    enterFirst("1e200");
    EXPECT_THROW(enterSecond("1e200"), sandrel::EOverflow);
    EXPECT_EQ(view.take(), (Calls{"text SecondField '1E200 A'"}));
    EXPECT_EQ(calculator.powerValue(), 20.0);
    // The second value is stored before the power is computed, so it is the new one although the
    // power is still 20.
    EXPECT_EQ(calculator.secondValue(), 1e200);
    EXPECT_EQ(calculator.entryProgress(), 1);
    EXPECT_EQ(calculator.resultText(), "20.00");

    // Here the fault comes while the text is read, before anything is stored, so the first value
    // stays 1e200.
    EXPECT_THROW(enterFirst("2e4932"), sandrel::EOverflow);
    EXPECT_EQ(calculator.firstValue(), 1e200);
    EXPECT_TRUE(view.take().empty());
    EXPECT_EQ(enterFirst("1e999").front(), "text FirstField 'INF V'");
    EXPECT_EQ(enterFirst("3").front(), "text FirstField '3 V'");
    EXPECT_EQ(enterSecond("4")[1], "text ResultLabel '12.00 W'");
}

TEST(FaultRules, StoringOverflowsOnlyWhereRoundingPassesTheLargestDouble)
{
    using sandrel::testing::toExtended;
    const long double largest = DBL_MAX;
    // The largest double is 2^1024 - 2^971, and half its spacing is 2^970, so this value lies
    // midway between it and 2^1024; the tie goes to the even neighbour, 2^1024. It needs a long
    // double wider than a double.
    const long double halfway = 0x1p+1024L - 0x1p+970L; // rounds up to 2^1024
    // 2^960 is one step of a 64-bit significand at this size, so this is the nearest extended
    // value below the midpoint, and it rounds down.
    EXPECT_EQ(sandrel::storeAsDouble(toExtended(halfway - 0x1p+960L)), DBL_MAX);
    EXPECT_EQ(sandrel::storeAsDouble(toExtended(largest)), DBL_MAX);
    EXPECT_THROW(sandrel::storeAsDouble(toExtended(halfway)), sandrel::EOverflow);
    EXPECT_THROW(sandrel::storeAsDouble(toExtended(-halfway)), sandrel::EOverflow);
    // An operand that is already infinite is stored as it is; only a finite value that rounds past
    // the largest double faults.
    EXPECT_EQ(sandrel::storeAsDouble(toExtended(-INFINITY)), -INFINITY);
    EXPECT_EQ(sandrel::storeAsDouble(toExtended(0x1p-1100L)), 0.0); // underflow is silent
}

TEST(FaultRules, DivisionFaultsFollowIeeeInvalidAndZeroDivide)
{
    const auto x = [](double d) { return sandrel::Extended::fromDouble(d); };
    // 0 / 0 counts as an invalid operation, not as a division by zero, which needs a finite
    // nonzero dividend as in 1 / 0.
    EXPECT_THROW(sandrel::checkedDivide(x(0.0), x(0.0)), sandrel::EInvalidOp);
    EXPECT_THROW(sandrel::checkedDivide(x(INFINITY), x(-INFINITY)), sandrel::EInvalidOp);
    EXPECT_THROW(sandrel::checkedDivide(x(1.0), x(0.0)), sandrel::EZeroDivide);
    // Infinity divided by zero is an exact infinity under IEEE 754 and raises nothing.
    EXPECT_EQ(sandrel::checkedDivide(x(INFINITY), x(0.0)), x(INFINITY));
    EXPECT_THROW(sandrel::checkedMultiply(x(-0.0), x(INFINITY)), sandrel::EInvalidOp);
    // A NaN operand passes through quietly, which is why a NaN power in the calculator faults only
    // at the later format rule.
    EXPECT_TRUE(sandrel::checkedMultiply(x(NAN), x(INFINITY)).isNaN());
}

} // namespace
