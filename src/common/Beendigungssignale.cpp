/*
 * Turns SIGINT and SIGTERM into a call of an ordinary function on a separate thread. The handler
 * writes the signal number as one byte into a pipe, and a detached thread blocks on the other end
 * and runs the callback, which may therefore do things a signal handler must not. The pipe is
 * shared by the whole process, so setting up belongs at the start and happens once.
 */
#include "common/Beendigungssignale.h"

#include <QtGlobal>

#include <cerrno>
#include <csignal>
#include <thread>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

#ifdef Q_OS_UNIX
// -1 means not set up; BeendigungssignaleBehaupten then does nothing.
int signalPipe[2] = {-1, -1};

void weiterreichen(int sig) {
    // write() may change errno, and the interrupted code may be about to read it.
    const int errnoVorher = errno;
    const unsigned char nr = static_cast<unsigned char>(sig);
    // Async-signal-safe; a full pipe only means a signal is already queued.
    [[maybe_unused]] const ssize_t n = ::write(signalPipe[1], &nr, 1);
    errno = errnoVorher;
}
#endif

} // namespace

void BeendigungssignaleAbfangen(std::function<void(int)> beiSignal) {
#ifdef Q_OS_UNIX
    if (::pipe(signalPipe) != 0) {
        qWarning("SIGINT/SIGTERM keep their default handling: no pipe");
        return;
    }
    for (int fd : signalPipe)
        ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    std::thread([beiSignal = std::move(beiSignal)] {
        for (;;) {
            unsigned char nr = 0;
            const ssize_t n = ::read(signalPipe[0], &nr, 1);
            if (n == 1)
                beiSignal(nr);
            else if (n == 0 || errno != EINTR)
                return;
        }
    }).detach();
    // Comes last, so the pipe exists before a handler can write to it.
    BeendigungssignaleBehaupten();
#else
    Q_UNUSED(beiSignal);
#endif
}

void BeendigungssignaleBehaupten() {
#ifdef Q_OS_UNIX
    if (signalPipe[1] < 0)
        return;
    struct sigaction sa {};
    sa.sa_handler = weiterreichen;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (int sig : {SIGINT, SIGTERM})
        ::sigaction(sig, &sa, nullptr);
#endif
}

int SignalExitcode(int signal) {
    // Shell convention: SIGINT (2) gives 130, SIGTERM (15) gives 143.
    return 128 + signal;
}
