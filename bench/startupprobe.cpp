// Starts a program and measures the time from exec to the first mapping of a top-level window of its own on the X
// server, and its resident memory once the window is up. Prints "<milliseconds> <kilobytes>" and answers 0; answers
// 1, with the reason on standard error and nothing on standard output, when the program cannot be started, ends or
// crashes before mapping a window, or maps none before the deadline.
//
//   startupprobe [--settle MS] [--timeout SECONDS] PROGRAM [ARGS...]
//
// --settle: how long to wait after the mapping before reading the memory (300 ms); --timeout: the deadline for the
// window, from exec (20 s). PROGRAM is looked up on PATH when it has no slash.
//
// A window is the program's when the X server says that the connection which created it belongs to the program's
// process: the X-Resource extension reads that process id from the connection's socket, so it holds for any client
// on the same machine and needs no help from it, unlike the _NET_WM_PID property that a client may leave out or that
// a window of another client carries too. Other clients' windows (a window manager's frames, a second program on the
// same display) are not counted.
#include <xcb/res.h>
#include <xcb/xcb.h>

#include <poll.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

namespace {

constexpr int kDefaultSettleMs = 300;
constexpr int kDefaultTimeoutSeconds = 20;
// How long a program asked to end (SIGTERM) may take before it is killed.
constexpr int kEndGraceMs = 5000;

double nowMs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

long residentKilobytes(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    }
    return -1;
}

struct FreeDeleter
{
    void operator()(void *pointer) const { std::free(pointer); }
};
template<typename T> using XcbReply = std::unique_ptr<T, FreeDeleter>;

// The process id of the client that created the window, as the X server knows it; 0 when it does not know (a
// window already destroyed, a client on another machine).
pid_t windowOwner(xcb_connection_t *connection, xcb_window_t window)
{
    xcb_res_client_id_spec_t spec{window, XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID};
    const XcbReply<xcb_res_query_client_ids_reply_t> reply(
        xcb_res_query_client_ids_reply(connection, xcb_res_query_client_ids(connection, 1, &spec), nullptr));
    if (!reply)
        return 0;
    for (auto ids = xcb_res_query_client_ids_ids_iterator(reply.get()); ids.rem > 0;
         xcb_res_client_id_value_next(&ids)) {
        if ((ids.data->spec.mask & XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID) != 0 && ids.data->length == 4)
            return static_cast<pid_t>(*xcb_res_client_id_value_value(ids.data));
    }
    return 0;
}

bool isViewable(xcb_connection_t *connection, xcb_window_t window)
{
    const XcbReply<xcb_get_window_attributes_reply_t> reply(
        xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, window), nullptr));
    return reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
}

// A file descriptor that becomes readable when the process ends, so that poll() waits for the end and for the X
// server at once. Through syscall(): glibc 2.36's <sys/pidfd.h> declares pidfd_open without C linkage for C++.
int openProcessDescriptor(pid_t pid)
{
    return static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
}

std::string describeEnd(int status)
{
    if (WIFEXITED(status))
        return "ended with status " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status))
        return std::string("was killed by signal ") + std::to_string(WTERMSIG(status)) + " (" +
               strsignal(WTERMSIG(status)) + ")";
    return "ended";
}

// Asks the program to end, and kills it when it has not ended after the grace time.
void endProgram(pid_t pid, int pidfd)
{
    kill(pid, SIGTERM);
    pollfd ended{pidfd, POLLIN, 0};
    if (poll(&ended, 1, kEndGraceMs) == 0)
        kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

// Starts the program; returns its process id, or -1 with the reason in errno when exec failed. A pipe closed on
// exec tells the two apart: it reaches end of file on a successful exec, and carries errno otherwise.
pid_t startProgram(char **argv)
{
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0)
        return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        close(report[0]);
        execvp(argv[0], argv);
        const int error = errno;
        [[maybe_unused]] const ssize_t written = write(report[1], &error, sizeof error);
        _exit(127);
    }
    close(report[1]);
    int error = 0;
    ssize_t got = 0;
    do
        got = read(report[0], &error, sizeof error);
    while (got < 0 && errno == EINTR);
    close(report[0]);
    if (pid < 0)
        return -1;
    if (got == sizeof error) {
        waitpid(pid, nullptr, 0);
        errno = error;
        return -1;
    }
    return pid;
}

int usage()
{
    std::fprintf(stderr, "usage: startupprobe [--settle MS] [--timeout SECONDS] PROGRAM [ARGS...]\n");
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    int settleMs = kDefaultSettleMs;
    int timeoutSeconds = kDefaultTimeoutSeconds;
    int first = 1;
    while (first + 1 < argc && argv[first][0] == '-') {
        if (std::strcmp(argv[first], "--settle") == 0)
            settleMs = std::atoi(argv[first + 1]);
        else if (std::strcmp(argv[first], "--timeout") == 0)
            timeoutSeconds = std::atoi(argv[first + 1]);
        else
            return usage();
        first += 2;
    }
    if (first >= argc || timeoutSeconds <= 0)
        return usage();
    const char *program = argv[first];

    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "startupprobe: no X display\n");
        return 2;
    }
    const xcb_query_extension_reply_t *resources = xcb_get_extension_data(connection, &xcb_res_id);
    if (resources == nullptr || resources->present == 0) {
        std::fprintf(stderr, "startupprobe: the X server has no X-Resource extension to tell whose a window is\n");
        return 2;
    }
    // The program must not inherit the probe's connection.
    fcntl(xcb_get_file_descriptor(connection), F_SETFD, FD_CLOEXEC);
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const std::uint32_t rootMask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection, screen->root, XCB_CW_EVENT_MASK, &rootMask);
    xcb_flush(connection);

    const double start = nowMs();
    const double deadline = start + timeoutSeconds * 1e3;
    const pid_t pid = startProgram(argv + first);
    if (pid < 0) {
        std::fprintf(stderr, "startupprobe: cannot start %s: %s\n", program, std::strerror(errno));
        return 1;
    }
    const int pidfd = openProcessDescriptor(pid);
    if (pidfd < 0) {
        std::fprintf(stderr, "startupprobe: cannot watch process %d: %s\n", pid, std::strerror(errno));
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        return 2;
    }

    // A top-level window is created as a child of the root, which reports it; a window manager may then reparent it
    // into a frame before it is mapped, so each of the program's windows is also watched itself.
    const auto isProgramsWindow = [&](xcb_window_t window) { return windowOwner(connection, window) == pid; };
    double mapped = -1;
    bool ended = false;
    while (mapped < 0) {
        while (xcb_generic_event_t *event = xcb_poll_for_event(connection)) {
            const double received = nowMs();
            const std::uint8_t type = event->response_type & 0x7F;
            if (type == XCB_CREATE_NOTIFY) {
                const xcb_window_t window = reinterpret_cast<xcb_create_notify_event_t *>(event)->window;
                if (isProgramsWindow(window)) {
                    const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
                    xcb_change_window_attributes(connection, window, XCB_CW_EVENT_MASK, &mask);
                    // Mapped before the watch took effect, the window may have reported its mapping to no one.
                    if (isViewable(connection, window))
                        mapped = received;
                }
            } else if (type == XCB_MAP_NOTIFY) {
                if (isProgramsWindow(reinterpret_cast<xcb_map_notify_event_t *>(event)->window))
                    mapped = received;
            }
            std::free(event);
            if (mapped >= 0)
                break;
        }
        if (mapped >= 0)
            break;
        // Only once the events that came before the end are read: a window mapped just before a crash counts.
        if (ended) {
            int status = 0;
            waitpid(pid, &status, 0);
            std::fprintf(stderr, "startupprobe: %s %s before mapping a window\n", program, describeEnd(status).c_str());
            return 1;
        }
        if (xcb_connection_has_error(connection)) {
            std::fprintf(stderr, "startupprobe: the X connection broke\n");
            endProgram(pid, pidfd);
            return 2;
        }
        const double left = deadline - nowMs();
        if (left <= 0) {
            std::fprintf(stderr, "startupprobe: %s mapped no window within %d s\n", program, timeoutSeconds);
            endProgram(pid, pidfd);
            return 1;
        }
        pollfd watched[2] = {{xcb_get_file_descriptor(connection), POLLIN, 0}, {pidfd, POLLIN, 0}};
        poll(watched, 2, static_cast<int>(left) + 1);
        ended = (watched[1].revents & POLLIN) != 0;
    }

    std::this_thread::sleep_for(std::chrono::milliseconds(settleMs));
    const long rss = residentKilobytes(pid);
    endProgram(pid, pidfd);
    close(pidfd);
    xcb_disconnect(connection);
    std::printf("%.2f %ld\n", mapped - start, rss);
    return 0;
}
