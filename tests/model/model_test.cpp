// Random user sessions on the real main window, each action also applied to a model of the window
// driven by a calculator of its own; after every action the two must show the same.
#include "testsupport.h"
#include "usermodel.h"

#include <QApplication>
#include <QTimer>

#include <optional>
#include <vector>

using sandrel::test::Action;
using sandrel::test::ActionKind;
using sandrel::test::VisibleState;
using sandrel::test::WindowModel;

// Plays generated user actions on the real window through Qt events and on a model, and compares
// the visible state of both after each action. A session is first planned against a model alone,
// which gives a fixed list that can be replayed at will. Each replay builds a fresh window and
// model, so its outcome depends on the list and not on earlier replays. When a replay differs, the
// list is cut at that step, shrunk by further replays and reported with its seed.
class TestUserModel : public QObject, private sandrel::test::WindowFixture
{
    Q_OBJECT

private slots:
    void window_follows_the_calculator_in_random_sessions();

private:
    // The step is an index into the played list, counting skipped actions too, so the list can be
    // cut with it.
    struct Mismatch
    {
        int step;
        VisibleState window;
        VisibleState model;
    };

    // Plays the actions on fresh windows and a fresh model; the first step where they differ.
    std::optional<Mismatch> play(const std::vector<Action> &actions);
    // Drops actions one at a time while the failure stays, for a short sequence to show.
    std::vector<Action> shrink(std::vector<Action> actions);
    void perform(const Action &action);
    // Keys go through the window system's path, as a user's do, shortcuts included.
    static void pressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    static void typeText(const QString &text);
    VisibleState windowState(const sandrel::test::MessageBoxRecorder &boxes) const;
};

// An unset, unreadable, zero or negative variable gives the fallback, so a seed of 0 cannot be
// chosen this way.
int environmentNumber(const char *name, int fallback)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok && value > 0 ? value : fallback;
}

void TestUserModel::window_follows_the_calculator_in_random_sessions()
{
    // The defaults come from the build (tests/model/CMakeLists.txt).
    const int sessions = environmentNumber("SANDREL_MODEL_SESSIONS", SANDREL_MODEL_SESSIONS);
    const int actionsPerSession = environmentNumber("SANDREL_MODEL_ACTIONS", SANDREL_MODEL_ACTIONS);
    const int firstSeed = environmentNumber("SANDREL_MODEL_SEED", SANDREL_MODEL_SEED);
    int checked = 0;
    for (int session = 0; session < sessions; ++session) {
        // Sessions take consecutive seeds: with a first seed of 5, session 3 uses 8. Starting at
        // the reported seed with one session and the same number of actions replays a failure.
        const auto seed = static_cast<std::uint64_t>(firstSeed) + static_cast<std::uint64_t>(session);
        sandrel::test::ActionGenerator generator(seed);
        // The session is generated against the model, so that it can be played again exactly.
        WindowModel planner;
        std::vector<Action> actions;
        // Draws that do not apply in the planner's present state are dropped without counting, so
        // a session holds exactly the requested number of actions.
        while (static_cast<int>(actions.size()) < actionsPerSession) {
            const Action action = generator.next(planner.state());
            if (!planner.applies(action))
                continue;
            planner.apply(action);
            actions.push_back(action);
        }
        const std::optional<Mismatch> mismatch = play(actions);
        if (mismatch) {
            // Nothing after the failing step matters. The cut keeps that step as the last action,
            // as shrinking expects, and leaves at least one action in the list.
            actions.resize(static_cast<std::size_t>(mismatch->step) + 1);
            const std::vector<Action> shortest = shrink(actions);
            QString report =
                QStringLiteral("seed %1 fails at step %2; shortest failing sequence:\n").arg(seed).arg(mismatch->step);
            for (const Action &action : shortest)
                report += QStringLiteral("  ") + action.describe() + QLatin1Char('\n');
            // Shrinking returns only the actions, so one more replay fetches the two states for
            // the report.
            const std::optional<Mismatch> last = play(shortest);
            if (last)
                report += QStringLiteral("window: %1\nmodel:  %2").arg(last->window.describe(), last->model.describe());
            QFAIL(qPrintable(report));
        }
        checked += actionsPerSession;
    }
    qInfo("%d sessions, %d actions checked", sessions, checked);
}

std::optional<TestUserModel::Mismatch> TestUserModel::play(const std::vector<Action> &actions)
{
    sandrel::test::MessageBoxRecorder boxes;
    setUp();
    WindowModel model;
    std::optional<Mismatch> mismatch;
    for (std::size_t step = 0; step < actions.size() && !mismatch; ++step) {
        const Action &action = actions[step];
        // A planned list applies throughout, but shrinking may have removed an action that a later
        // one relied on. Such an action is skipped on both sides, which keeps window and model in
        // step.
        if (!model.applies(action))
            continue;
        perform(action);
        model.apply(action);
        const VisibleState shown = windowState(boxes);
        // A difference ends the loop through its condition instead of returning, so that the
        // window is still torn down below.
        if (!(shown == model.state()))
            mismatch = Mismatch{static_cast<int>(step), shown, model.state()};
    }
    tearDown();
    return mismatch;
}

std::vector<Action> TestUserModel::shrink(std::vector<Action> actions)
{
    // Greedy: try to drop each action but the last, from the end, and keep every drop that still fails.
    for (std::size_t i = actions.size() - 1; i-- > 0;) {
        std::vector<Action> candidate = actions;
        candidate.erase(candidate.begin() + static_cast<std::ptrdiff_t>(i));
        if (const std::optional<Mismatch> m = play(candidate)) {
            // The shorter list may fail earlier than before, so it is cut again after its failing
            // step.
            candidate.resize(static_cast<std::size_t>(m->step) + 1);
            actions = candidate;
            // The cut may leave the index past the end. If dropping index 3 leaves 2 actions, it
            // becomes 1 and the next round tries index 0.
            i = std::min(i, actions.size() - 1);
        }
    }
    return actions;
}

void TestUserModel::pressKey(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QTest::keyClick(FormSandrel->windowHandle(), key, modifiers);
}

void TestUserModel::typeText(const QString &text)
{
    for (const QChar character : text) {
        // Qt's key codes for ASCII letters and digits equal their upper-case character codes, so
        // 'a' is sent as Qt::Key_A. The event's text keeps the character as typed.
        const Qt::Key key = character.isDigit() || character.isLetter()
                                ? static_cast<Qt::Key>(character.toUpper().unicode())
                                : Qt::Key_unknown;
        // A letter such as 'é' passes the test above but lies outside ASCII, so only its text
        // identifies it.
        const Qt::Key sent = character.unicode() < 0x80 ? key : Qt::Key_unknown;
        QTest::sendKeyEvent(QTest::Press, FormSandrel->windowHandle(), sent, QString(character), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, FormSandrel->windowHandle(), sent, QString(character), Qt::NoModifier);
    }
}

void TestUserModel::perform(const Action &action)
{
    switch (action.kind) {
    case ActionKind::Type:
        typeText(action.text);
        break;
    case ActionKind::Enter:
        pressKey(Qt::Key_Return);
        break;
    case ActionKind::Space:
        pressKey(Qt::Key_Space);
        break;
    case ActionKind::Tab:
        // The sign of the number gives the direction, here and for the arrow keys.
        if (action.number > 0)
            pressKey(Qt::Key_Tab);
        else
            pressKey(Qt::Key_Backtab, Qt::ShiftModifier);
        break;
    case ActionKind::ClickMode:
        chooseMode(action.number);
        break;
    case ActionKind::ArrowMode:
        if (action.alt)
            pressKey(action.number > 0 ? Qt::Key_Right : Qt::Key_Left);
        else
            pressKey(action.number > 0 ? Qt::Key_Down : Qt::Key_Up);
        break;
    case ActionKind::NewData:
        if (action.alt)
            pressKey(Qt::Key_N, Qt::AltModifier);
        else
            QTest::mouseClick(button("BNuevosDatos"), Qt::LeftButton);
        break;
    case ActionKind::About:
        // Queued before the click, so that the window gets closed from the event loop even if the
        // click does not return until then.
        QTimer::singleShot(0, FormSandrel, [] {
            QTRY_VERIFY(FormAcercaDe->isVisible());
            FormAcercaDe->close();
        });
        QTest::mouseClick(label("Image1"), Qt::LeftButton, Qt::NoModifier, QPoint(16, 16));
        // Later keys and the focus reading need the main window active again, which may take a few
        // events.
        QTRY_COMPARE(QApplication::activeWindow(), FormSandrel);
        break;
    }
}

VisibleState TestUserModel::windowState(const sandrel::test::MessageBoxRecorder &boxes) const
{
    VisibleState state;
    state.edit1 = edit1()->text();
    state.edit2 = edit2()->text();
    state.label1 = label("Label1")->text();
    state.label2 = label("Label2")->text();
    state.label3 = label("Label3")->text();
    state.result = label("LabelResultado")->text();
    state.percent = label("LabelBar")->text();
    state.progress = progressBar()->value();
    state.formula = 0;
    for (int picture = 1; picture <= 3; ++picture) {
        const auto *formula = FormSandrel->findChild<QWidget *>(QStringLiteral("Formula%1").arg(picture));
        // Gives 0 for no formula, its number for a single one and -1 for several: with 1 and 2
        // visible the value goes from 0 to 1 to -1, and a third leaves it at -1. Visibility is
        // asked relative to the main window, so it does not depend on that window being shown
        // itself.
        if (formula->isVisibleTo(FormSandrel))
            state.formula = state.formula == 0 ? picture : -1;
    }
    for (int mode = 1; mode <= 3; ++mode) {
        if (modeButton(mode)->isChecked())
            state.checkedMode = mode;
    }
    state.focus = focusName();
    state.boxes = boxes.texts();
    return state;
}

SANDREL_UI_TEST_MAIN(TestUserModel)

#include "model_test.moc"
