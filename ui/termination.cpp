#include "termination.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <sys/signalfd.h>
#include <unistd.h>

namespace sandrel::ui {
namespace {

sigset_t terminationSignals()
{
    sigset_t held;
    sigemptyset(&held);
    sigaddset(&held, SIGTERM);
    sigaddset(&held, SIGHUP);
    return held;
}

} // namespace

void holdTerminationSignals()
{
    const sigset_t held = terminationSignals();
    pthread_sigmask(SIG_BLOCK, &held, nullptr);
}

void endOnTerminationSignals()
{
    // A signalfd turns the held signals into something the event loop can read: no code runs in a
    // signal handler, where almost nothing is safe.
    const sigset_t held = terminationSignals();
    const int descriptor = signalfd(-1, &held, SFD_NONBLOCK | SFD_CLOEXEC);
    if (descriptor < 0)
        return;
    auto *notifier = new QSocketNotifier(descriptor, QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [descriptor] {
        signalfd_siginfo info;
        while (read(descriptor, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
        }
        // exit() ends every running event loop, the About window's included.
        QCoreApplication::exit(0);
    });
}

} // namespace sandrel::ui
