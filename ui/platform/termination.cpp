#include "termination.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace sandrel::ui {
namespace {

constexpr int kTerminationSignals[] = {SIGTERM, SIGHUP};

// The pipe through which the handler hands a signal to the event loop: [0] is read, [1] written.
int g_pipe[2] = {-1, -1};

// Runs in whichever thread the signal reaches, at any point of it: it only writes one byte, which
// is async-signal-safe, and leaves errno as the interrupted code had it.
extern "C" void onTerminationSignal(int)
{
    const int savedErrno = errno;
    const char byte = 1;
    // A full pipe already holds a request; nothing is lost by dropping this one.
    [[maybe_unused]] const ssize_t written = write(g_pipe[1], &byte, 1);
    errno = savedErrno;
}

} // namespace

void holdTerminationSignals()
{
    // Both ends close on exec and never block: the program's children inherit neither the pipe nor
    // a blocked signal, and a caught signal is reset to its default action by exec.
    if (g_pipe[0] < 0 && pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    struct sigaction action = {};
    action.sa_handler = onTerminationSignal;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    sigset_t unblocked;
    sigemptyset(&unblocked);
    for (const int number : kTerminationSignals) {
        sigaction(number, &action, nullptr);
        sigaddset(&unblocked, number);
    }
    // Blocked by whoever started the program, the signals would never reach the handler.
    pthread_sigmask(SIG_UNBLOCK, &unblocked, nullptr);
}

void endOnTerminationSignals()
{
    if (g_pipe[0] < 0)
        return;
    // A signal that came before the loop runs waits in the pipe and ends the loop as soon as it
    // starts.
    auto *notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] {
        char bytes[16];
        while (read(g_pipe[0], bytes, sizeof bytes) > 0) {
        }
        // exit() ends every running event loop, the About window's included.
        QCoreApplication::exit(0);
    });
}

} // namespace sandrel::ui
