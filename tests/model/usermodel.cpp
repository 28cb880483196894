/*
 * Predicts what the main window shows after each user action, and draws random actions to try on
 * it. apply handles typing and focus itself and passes confirmations, mode changes and new data to
 * the model's own calculator, which answers through the view methods; both write the same m_state.
 * apply does not check its action, so applies has to be asked first. A calculator exception
 * becomes a box text in that state. The generator reads the state only for the focus, so it can
 * propose actions that applies turns down.
 */
#include "usermodel.h"

#include "cp1252.h"
#include "errordisplay.h"
#include "faults.h"

#include <QList>

namespace sandrel::test {
namespace {

QString fromCp1252(const std::string &text)
{
    return QString::fromStdString(cp1252ToUtf8(text));
}

// The Tab order: the fields, the two buttons, and the checked mode button.
QStringList tabCycle(int checkedMode)
{
    // Only the checked mode button is a Tab stop, so the cycle has five entries in any mode; in
    // mode 2 the last is RadioButton2.
    return {QStringLiteral("Edit1"), QStringLiteral("Edit2"), QStringLiteral("BNuevosDatos"), QStringLiteral("BSalir"),
            QStringLiteral("RadioButton%1").arg(checkedMode)};
}

} // namespace

QString Action::describe() const
{
    switch (kind) {
    case ActionKind::Type:
        return QStringLiteral("type \"%1\"").arg(text);
    case ActionKind::Enter:
        return QStringLiteral("ENTER");
    case ActionKind::Space:
        return QStringLiteral("SPACE");
    case ActionKind::Tab:
        return number > 0 ? QStringLiteral("Tab") : QStringLiteral("Shift+Tab");
    case ActionKind::ClickMode:
        return QStringLiteral("click mode %1").arg(number);
    case ActionKind::ArrowMode:
        if (alt)
            return number > 0 ? QStringLiteral("Right") : QStringLiteral("Left");
        return number > 0 ? QStringLiteral("Down") : QStringLiteral("Up");
    case ActionKind::NewData:
        return alt ? QStringLiteral("Alt+N") : QStringLiteral("click Nuevos Datos");
    case ActionKind::About:
        return QStringLiteral("open and close the About window");
    }
    // Reached only by a value outside the enumerators, since each case above returns.
    return {};
}

QString VisibleState::describe() const
{
    // The first arg call fills %1 to %7 together and each later call takes the lowest markers
    // left, so the calls must stay in the order of %8 to %12.
    return QStringLiteral("Edit1 \"%1\" Edit2 \"%2\" Label1 \"%3\" Label2 \"%4\" Label3 \"%5\" result \"%6\" "
                          "percent \"%7\" progress %8 formula %9 mode %10 focus %11 boxes [%12]")
        .arg(edit1, edit2, label1, label2, label3, result, percent)
        .arg(progress)
        .arg(formula)
        .arg(checkedMode)
        .arg(focus, boxes.join(QStringLiteral(" | ")));
}

WindowModel::WindowModel()
{
    // The window's look at start, before the calculator has written anything.
    m_state.label1 = QStringLiteral("Tensión(U) [V]:");
    m_state.label2 = QStringLiteral("Intensidad(I) [A]:");
    m_state.label3 = QStringLiteral("Potencia(P) [W]:");
    m_state.result = QStringLiteral("[]");
    m_state.percent = QStringLiteral("[]");
    // Set directly rather than through focusField: Edit1 is still empty, so there is no text to
    // select.
    m_state.focus = QStringLiteral("Edit1");
    m_calculator.setView(this);
    // The callback captures this, so the model must stay where it is while the calculator can
    // report. Its text is read as UTF-8, unlike the texts of ShowText, which arrive in code page
    // 1252.
    m_calculator.setMathErrorReport(
        [this](const std::string &text) { m_state.boxes.append(QString::fromStdString(text)); });
}

void WindowModel::ShowText(ViewTarget target, const std::string &text)
{
    const QString shown = fromCp1252(text);
    switch (target) {
    case ViewTarget::FirstField:
        m_state.edit1 = shown;
        // A text written by the program is not selected, so the next typing does not replace it.
        m_allSelected[0] = false;
        break;
    case ViewTarget::SecondField:
        m_state.edit2 = shown;
        m_allSelected[1] = false;
        break;
    case ViewTarget::FirstQuantityLabel:
        m_state.label1 = shown;
        break;
    case ViewTarget::SecondQuantityLabel:
        m_state.label2 = shown;
        break;
    case ViewTarget::PowerQuantityLabel:
        m_state.label3 = shown;
        break;
    case ViewTarget::ResultLabel:
        m_state.result = shown;
        break;
    case ViewTarget::PercentLabel:
        m_state.percent = shown;
        break;
    case ViewTarget::NewDataButton:
        // The button's caption is not part of VisibleState, so a write to it is dropped.
        break;
    }
}

void WindowModel::ShowFormula(int picture, bool shown)
{
    // Hiding clears the picture only if it is the one shown, so the order of the calls does not
    // matter: from picture 1, "show 2, hide 1" and "hide 1, show 2" both end at 2.
    if (shown)
        m_state.formula = picture;
    else if (m_state.formula == picture)
        m_state.formula = 0;
}

void WindowModel::MoveFocus(ViewTarget target)
{
    if (target == ViewTarget::NewDataButton)
        m_state.focus = QStringLiteral("BNuevosDatos");
    else
        focusField(target == ViewTarget::FirstField ? QStringLiteral("Edit1") : QStringLiteral("Edit2"));
}

void WindowModel::focusField(const QString &name)
{
    // A field entered from the keyboard or by the program selects its whole text.
    m_state.focus = name;
    // Any name but Edit1 counts as the second field, so callers pass only the two field names.
    m_allSelected[name == QLatin1String("Edit1") ? 0 : 1] = true;
}

// Changes the calculator made to the state before it threw are kept; nothing is rolled back.
// Exceptions of other types pass through to the caller of apply.
void WindowModel::run(const std::function<void()> &operation)
{
    try {
        operation();
    } catch (const Exception &error) {
        m_state.boxes.append(ui::errorDisplayText(error.message()));
    }
}

void WindowModel::selectMode(int mode)
{
    // Set before the calculator runs, so the button stays checked even if SelectMode throws.
    m_state.checkedMode = mode;
    run([this, mode] { m_calculator.SelectMode(mode); });
}

bool WindowModel::applies(const Action &action) const
{
    const QString &focus = m_state.focus;
    switch (action.kind) {
    case ActionKind::Type:
        return focusInField();
    case ActionKind::Enter:
        // ENTER on the exit button would end the session.
        return focus != QLatin1String("BSalir");
    // apply models the space bar as new data wherever the focus is, so it is let through only on
    // that button.
    case ActionKind::Space:
        return focus == QLatin1String("BNuevosDatos");
    case ActionKind::ArrowMode:
        return focus.startsWith(QLatin1String("RadioButton"));
    case ActionKind::Tab:
    case ActionKind::ClickMode:
    case ActionKind::NewData:
    case ActionKind::About:
        return true;
    }
    return false;
}

void WindowModel::apply(const Action &action)
{
    switch (action.kind) {
    case ActionKind::Type: {
        const int field = m_state.focus == QLatin1String("Edit1") ? 0 : 1;
        QString &text = field == 0 ? m_state.edit1 : m_state.edit2;
        // Typing replaces a selected text and then clears the flag: with "10" selected, typing "2"
        // gives "2", and typing "5" after it gives "25".
        if (m_allSelected[static_cast<std::size_t>(field)])
            text.clear();
        m_allSelected[static_cast<std::size_t>(field)] = false;
        text += action.text;
        break;
    }
    // The calculator takes its text in code page 1252, so the field's text is converted back on
    // the way in, the reverse of ShowText.
    case ActionKind::Enter:
        if (m_state.focus == QLatin1String("Edit1"))
            run([this] {
                m_calculator.FieldKey(EntryField::First, kEnterKey, utf8ToCp1252(m_state.edit1.toStdString()));
            });
        else if (m_state.focus == QLatin1String("Edit2"))
            run([this] { m_calculator.FieldKey(EntryField::Second, 13, utf8ToCp1252(m_state.edit2.toStdString())); });
        else if (m_state.focus == QLatin1String("BNuevosDatos"))
            run([this] { m_calculator.NewData(); });
        break; // on a mode button ENTER does nothing
    case ActionKind::Space:
        run([this] { m_calculator.NewData(); });
        break;
    case ActionKind::Tab: {
        const QStringList cycle = tabCycle(m_state.checkedMode);
        const auto at = static_cast<int>(cycle.indexOf(m_state.focus));
        // Adding the size before the remainder keeps Shift+Tab from going negative: from Edit1, (0
        // - 1 + 5) % 5 = 4, the mode button; Tab from there gives (4 + 1 + 5) % 5 = 0, Edit1
        // again.
        const auto next = static_cast<int>((at + action.number + cycle.size()) % cycle.size());
        const QString &name = cycle.at(next);
        if (name.startsWith(QLatin1String("Edit")))
            focusField(name);
        else
            m_state.focus = name;
        break;
    }
    case ActionKind::ClickMode:
        // The click gives the button the focus; checking it resets the window and moves the focus on.
        m_state.focus = QStringLiteral("RadioButton%1").arg(action.number);
        // A click on the button already checked only moves the focus to it; the calculator is not
        // called and the data stay.
        if (action.number != m_state.checkedMode)
            selectMode(action.number);
        break;
    // For example, mode 3 with +1 gives (2 + 1 + 3) % 3 + 1 = 1, and mode 1 with -1 gives (0 - 1 +
    // 3) % 3 + 1 = 3.
    case ActionKind::ArrowMode:
        // Round the three: on from the last to the first, back from the first to the last.
        selectMode((m_state.checkedMode - 1 + action.number + 3) % 3 + 1);
        break;
    case ActionKind::NewData:
        run([this] { m_calculator.NewData(); });
        break;
    case ActionKind::About:
        break; // the focus comes back to where it was
    }
}

QString ActionGenerator::hardText()
{
    static const QList<QString> pieces = {
        "10",         "2",         "0",       "-5",   "12.5",      "1e200",  "1e154",  "1.35e154", "1.3e154",
        "+INF",       "-INF",      "+NAN",    "-NAN", "2e4932",    "1e999",  "1e-310", "0.001",    "12,5",
        "  7",        ".5",        "1e",      "abc",  "ó",         "1e-200", "-1e200", "+inf",     "0.0009",
        "999999.996", "1234.5678", "1e-5000", "-0",   "0.0009999", "1e155",  "3",      "4",        " V"};
    QString text = pieces.at(below(static_cast<int>(pieces.size())));
    // One time in four a second piece is joined on, which also makes malformed texts such as
    // "10abc".
    if (below(4) == 0)
        text += pieces.at(below(static_cast<int>(pieces.size())));
    // One time in six a plain random number replaces whatever was built above.
    if (below(6) == 0)
        text = QString::number(below(100000)) + (below(2) ? QStringLiteral(".") + QString::number(below(1000)) : "");
    return text;
}

Action ActionGenerator::next(const VisibleState &state)
{
    const bool inField = state.focus.startsWith(QLatin1String("Edit"));
    // One roll picks the action by cumulative percentages. Every draw advances m_random, so
    // adding, removing or reordering draws changes the session a seed produces.
    const int roll = below(100);
    if (inField && roll < 35)
        return {ActionKind::Type, hardText()};
    // Takes 25 in 100 in a field, but 60 in 100 elsewhere, where the typing branch is passed over.
    if (roll < 60)
        return {ActionKind::Enter, {}};
    if (roll < 70)
        return {ActionKind::Tab, {}, below(4) == 0 ? -1 : 1};
    if (roll < 80)
        return {ActionKind::ClickMode, {}, 1 + below(3)};
    // Braces evaluate from left to right, so the direction is drawn before the kind of arrow key.
    if (roll < 86)
        return {ActionKind::ArrowMode, {}, below(2) ? 1 : -1, below(2) == 0};
    if (roll < 92)
        return {ActionKind::NewData, {}, 0, below(2) == 0};
    if (roll < 97)
        return {ActionKind::Space, {}};
    if (roll < 98)
        return {ActionKind::About, {}};
    return {ActionKind::Tab, {}, 1};
}

} // namespace sandrel::test
