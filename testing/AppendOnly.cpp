#include "testing/AppendOnly.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <utility>

namespace nolvar::test {

bool setAppendOnly(const std::filesystem::path& folder, bool on)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    int flags = 0; // the calls take an int, whatever their names say
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
        flags = on ? flags | FS_APPEND_FL : flags & ~FS_APPEND_FL;
        done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return done;
}

AppendOnlyFolder::AppendOnlyFolder(std::filesystem::path folder) : folder_(std::move(folder))
{
    marked_ = setAppendOnly(folder_, true);
}

AppendOnlyFolder::~AppendOnlyFolder()
{
    if (marked_) setAppendOnly(folder_, false);
}

} // namespace nolvar::test
