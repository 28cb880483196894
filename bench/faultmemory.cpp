// The resident memory a fault costs: rounds of "1e200 ENTER 1e200 ENTER, OK on the box" in mode 1,
// through the real main window and the real message box, each box dismissed with its OK button.
// Prints the resident set after the warm-up rounds and after all rounds:
//     faultmemory [ROUNDS [WARM-UP]]
#include "UnidadAcercaDe.h"
#include "UnidadSandrel.h"
#include "application.h"
#include "startup.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <unistd.h>

namespace {

long residentKiB()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLong() * (sysconf(_SC_PAGESIZE) / 1024) : -1;
}

} // namespace

int main(int argc, char *argv[])
{
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 5000;
    const int warmUp = argc > 2 ? std::atoi(argv[2]) : 100;
    const sandrel::Separators separators = sandrel::ui::startModule();
    sandrel::ui::Application application(argv[0], separators);
    sandrel::ui::setUpApplication();
    application.createForm(FormSandrel);
    application.createForm(FormAcercaDe);
    FormSandrel->show();
    FormSandrel->activateWindow();
    if (!QTest::qWaitForWindowActive(FormSandrel))
        return 1;

    // Presses OK on every box as soon as it is up, from inside its modal loop.
    int boxes = 0;
    QTimer okPresser;
    okPresser.setInterval(1);
    QObject::connect(&okPresser, &QTimer::timeout, [&boxes] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            ++boxes;
            box->button(QMessageBox::Ok)->click();
        }
    });
    okPresser.start();
    long afterWarmUp = 0;
    const long atStart = residentKiB();
    for (int round = 1; round <= rounds; ++round) {
        // Typed as a user types, into whichever field has the focus. After a fault it stays in the
        // second field, and what is typed goes in front of that field's echo, which then reads as
        // infinity without a fault: a box comes every other round.
        for (int entry = 0; entry < 2; ++entry) {
            QWidget *field = FormSandrel->focusWidget();
            QTest::keyClicks(field, QStringLiteral("1e200"));
            // An overflow shows the box; this returns once OK has closed it.
            QTest::keyClick(field, Qt::Key_Return);
            QCoreApplication::processEvents();
        }
        if (round == warmUp)
            afterWarmUp = residentKiB();
    }
    const long atEnd = residentKiB();
    std::printf("rounds %d, boxes %d\n", rounds, boxes);
    std::printf("resident KiB: start %ld, after %d rounds %ld, after %d rounds %ld\n", atStart, warmUp, afterWarmUp,
                rounds, atEnd);
    std::printf("growth after the warm-up: %ld KiB, %.1f bytes a round\n", atEnd - afterWarmUp,
                1024.0 * static_cast<double>(atEnd - afterWarmUp) / (rounds - warmUp));
    return 2 * boxes >= rounds ? 0 : 1;
}
