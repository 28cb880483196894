// What a user does to the main window, and a model of what the window then shows, computed by a
// calculator of its own through a view that keeps the visible state.
#pragma once

#include "calculator.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <random>
#include <vector>

namespace sandrel::test {

enum class ActionKind {
    Type,      // types a text into the focused entry field
    Enter,     // presses ENTER on the focused control
    Space,     // presses the space bar on the focused push button
    Tab,       // Tab, or Shift+Tab
    ClickMode, // clicks a mode button with the mouse
    ArrowMode, // moves round the mode buttons with an arrow key
    NewData,   // Alt+N, or a click on the new-data button
    About,     // opens the About window and closes it
};

struct Action
{
    ActionKind kind;
    QString text;     // Type: the text
    int number = 0;   // ClickMode: the mode; ArrowMode: +1 (Down, Right) or -1 (Up, Left); Tab: +1 or -1 (Shift)
    bool alt = false; // NewData: by Alt+N rather than a click; ArrowMode: Right or Left rather than Down or Up

    QString describe() const;
};

// Everything the window shows that the calculator decides, plus the focus and the boxes shown.
struct VisibleState
{
    QString edit1, edit2, label1, label2, label3, result, percent;
    int progress = 0;
    int formula = 1;
    int checkedMode = 1;
    QString focus;
    QStringList boxes;

    bool operator==(const VisibleState &) const = default;
    QString describe() const;
};

// The window as it should be: the calculator's calls applied to the visible state, and what the
// platform does to it (typing into a field, focus moves, selection on entering a field).
class WindowModel : private TCalculatorView
{
public:
    WindowModel();

    const VisibleState &state() const { return m_state; }
    // Whether the action makes sense in the current state; one that does not is skipped.
    bool applies(const Action &action) const;
    void apply(const Action &action);

private:
    void ShowText(ViewTarget target, const std::string &text) override;
    void ShowProgress(int position) override { m_state.progress = position; }
    void ShowFormula(int picture, bool shown) override;
    void MoveFocus(ViewTarget target) override;
    void RequestClose() override {}

    bool focusInField() const
    {
        return m_state.focus == QLatin1String("Edit1") || m_state.focus == QLatin1String("Edit2");
    }
    void focusField(const QString &name);
    void run(const std::function<void()> &operation);
    void selectMode(int mode);

    // The separators the window fixture puts in force.
    TPowerCalculator m_calculator{Separators{'.', ','}};
    VisibleState m_state;
    std::array<bool, 2> m_allSelected{}; // the whole text of Edit1, Edit2 is selected
    // Where typing goes in Edit1, Edit2: a text the program writes puts it at the start.
    std::array<qsizetype, 2> m_cursor{};
};

// A seeded generator of user sessions, with texts that reach every branch and fault of the calculator.
class ActionGenerator
{
public:
    explicit ActionGenerator(std::uint64_t seed) : m_random(seed) {}
    Action next(const VisibleState &state);

private:
    QString hardText();
    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_random); }

    std::mt19937_64 m_random;
};

} // namespace sandrel::test
