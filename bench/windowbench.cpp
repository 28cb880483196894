// The ENTER-to-result path through the real main window on the offscreen platform: a key press in
// the second field, the calculator, and every update of the controls it causes.
#include "UnidadAcercaDe.h"
#include "UnidadSandrel.h"
#include "application.h"
#include "startup.h"

#include <benchmark/benchmark.h>

#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace {

void BM_EnterToResult(benchmark::State &state)
{
    auto *edit1 = FormSandrel->findChild<QLineEdit *>(QStringLiteral("Edit1"));
    auto *edit2 = FormSandrel->findChild<QLineEdit *>(QStringLiteral("Edit2"));
    auto *result = FormSandrel->findChild<QLabel *>(QStringLiteral("LabelResultado"));
    // The first value is confirmed once, outside the timing: confirming the second field leaves it
    // stored, so each iteration multiplies by the same 230.
    edit1->setText(QStringLiteral("230"));
    QTest::keyClick(edit1, Qt::Key_Return);
    for (auto _ : state) {
        // ENTER replaces the field's text with its echo, "1.5 A", so the plain number is put back
        // with the clock stopped.
        state.PauseTiming();
        edit2->setText(QStringLiteral("1.5"));
        state.ResumeTiming();
        QTest::keyClick(edit2, Qt::Key_Return);
        benchmark::DoNotOptimize(result->text());
    }
    // 230 * 1.5 = 345, shown with two decimals because it is at least 0.001. The point also
    // depends on the separators in force.
    if (result->text() != QStringLiteral("345.00 W"))
        state.SkipWithError("the window did not show the result");
}
BENCHMARK(BM_EnterToResult);

} // namespace

int main(int argc, char **argv)
{
    // Has to come before the application object is made, which is when Qt chooses its platform
    // plugin.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const sandrel::Separators separators = sandrel::ui::startModule();
    sandrel::ui::Application application(argv[0], separators);
    sandrel::ui::setUpApplication();
    application.createForm(FormSandrel);
    application.createForm(FormAcercaDe, FormSandrel);
    FormSandrel->show();
    if (!QTest::qWaitForWindowExposed(FormSandrel))
        return 1;

    benchmark::Initialize(&argc, argv);
    // The benchmark uses FormSandrel directly, so the form must exist by now.
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
