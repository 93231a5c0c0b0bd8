#include "cli/StandardStreams.h"

#include <cerrno>
#include <csignal>
#include <ctime>

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

namespace nolvar::cli {

void holdClosedStandardStreams()
{
    // open() takes the lowest free number, so the streams are filled in order.
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        const int held = ::open("/dev/null", O_RDONLY);
        if (held >= 0 && held != fd) ::close(held);
    }
}

void flushNow(std::FILE* out)
{
    sigset_t brokenPipe, previous;
    sigemptyset(&brokenPipe);
    sigaddset(&brokenPipe, SIGPIPE);
    // A signal the caller already blocks is the caller's to deal with: left as it is.
    if (::pthread_sigmask(SIG_BLOCK, &brokenPipe, &previous) != 0 || sigismember(&previous, SIGPIPE)) {
        std::fflush(out);
        return;
    }
    std::fflush(out);
    // The write's signal is aimed at this thread and waits, blocked, until it is taken here.
    sigset_t pending;
    if (::sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE)) {
        const timespec noWait{};
        while (::sigtimedwait(&brokenPipe, nullptr, &noWait) < 0 && errno == EINTR) {}
    }
    ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

} // namespace nolvar::cli
