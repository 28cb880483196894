// A calculator view that records every call as one line of text, in order.
#pragma once

#include "calculator.h"

#include <string>
#include <utility>
#include <vector>

namespace sandrel::testing {

// Turns calls on the calculator's view into short text lines, so that a test can compare what was
// shown, and in which order, with a list of strings. Each override appends one line to a shared
// list, naming its target through the switch here. Taking the list hands it over and leaves an
// empty one, so the next take holds later calls alone.
inline const char *targetName(ViewTarget target)
{
    switch (target) {
    case ViewTarget::FirstField:
        return "FirstField";
    case ViewTarget::SecondField:
        return "SecondField";
    case ViewTarget::FirstQuantityLabel:
        return "FirstQuantityLabel";
    case ViewTarget::SecondQuantityLabel:
        return "SecondQuantityLabel";
    case ViewTarget::PowerQuantityLabel:
        return "PowerQuantityLabel";
    case ViewTarget::ResultLabel:
        return "ResultLabel";
    case ViewTarget::PercentLabel:
        return "PercentLabel";
    case ViewTarget::NewDataButton:
        return "NewDataButton";
    }
    // Reached by a value that matches no enumerator, so that a line is still recorded.
    return "?";
}

class RecordingView : public TCalculatorView
{
public:
    void ShowText(ViewTarget target, const std::string &text) override
    {
        // The quotes make an empty text or outer spaces visible, as in: text ResultLabel ''
        calls.push_back(std::string("text ") + targetName(target) + " '" + text + "'");
    }
    void ShowProgress(int position) override { calls.push_back("progress " + std::to_string(position)); }
    void ShowFormula(int picture, bool shown) override
    {
        calls.push_back("formula " + std::to_string(picture) + (shown ? " shown" : " hidden"));
    }
    void MoveFocus(ViewTarget target) override { calls.push_back(std::string("focus ") + targetName(target)); }
    void RequestClose() override { calls.push_back("close"); }

    // The calls since the last take.
    std::vector<std::string> take() { return std::exchange(calls, {}); }

    std::vector<std::string> calls;
};

} // namespace sandrel::testing
