#include "cli/StandardStreams.h"

#include <cerrno>

#include <fcntl.h>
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

} // namespace nolvar::cli
