// POSIX underneath: a FIFO must be opened without blocking (an open for reading waits for a
// writer), and the type must be asked of the very file that was opened, not of the name
// beforehand, which another process may replace in between. A device is refused by its name
// before it is opened.

#include "vlm_BoundedRead.h"

#include <algorithm>
#include <cerrno>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct TFileHandle {
    int Fd;
    ~TFileHandle() {
        if (Fd >= 0)
            ::close(Fd);
    }
};

TReadOutcome OpenFailure(int error) {
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return roMissing;
    case EACCES:
    case EPERM:
        return roNoPermission;
    case ELOOP:
        return roLinkLoop;
    default:
        return roUnreadable;
    }
}

} // namespace

TReadOutcome ReadBoundedFile(const std::string &fileName, std::string &bytes, uint64_t limit) {
    bytes.clear();
    // Nothing but a regular file is even opened (opening one may act: a tape rewinds, a terminal is
    // taken); the check on what was opened below stays the one that counts.
    struct stat named {};
    if (::stat(fileName.c_str(), &named) == 0 && !S_ISREG(named.st_mode))
        return roNotRegular;
    const TFileHandle file{::open(fileName.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)};
    if (file.Fd < 0)
        return OpenFailure(errno);
    struct stat info {};
    if (::fstat(file.Fd, &info) != 0)
        return roUnreadable;
    if (!S_ISREG(info.st_mode))
        return roNotRegular;
    if (static_cast<uint64_t>(info.st_size) > limit)
        return roTooLarge;
    // The size is only a hint: the file may grow or shrink while it is read, so reading stops
    // at the bound plus one byte whatever the size said.
    std::string read;
    read.resize(static_cast<size_t>(info.st_size) + 1);
    size_t have = 0;
    for (;;) {
        if (have == read.size()) {
            if (have > limit)
                return roTooLarge;
            read.resize(static_cast<size_t>(std::min<uint64_t>(limit + 1, 2 * have + 4096)));
        }
        const ssize_t n = ::read(file.Fd, read.data() + have, read.size() - have);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return roUnreadable;
        }
        if (n == 0)
            break;
        have += static_cast<size_t>(n);
    }
    if (have > limit)
        return roTooLarge;
    read.resize(have);
    bytes = std::move(read);
    return roRead;
}

TReadOutcome ProbeFile(const std::string &fileName) {
    struct stat info {};
    if (::stat(fileName.c_str(), &info) != 0)
        return OpenFailure(errno);
    if (!S_ISREG(info.st_mode))
        return roNotRegular;
    return ::access(fileName.c_str(), R_OK) == 0 ? roRead : roNoPermission;
}

std::string ReadOutcomeText(TReadOutcome outcome, uint64_t limit) {
    switch (outcome) {
    case roRead:
        return {};
    case roMissing:
        return "no such file";
    case roNotRegular:
        return "not a regular file";
    case roTooLarge:
        if (limit % (1024 * 1024) == 0)
            return "larger than " + std::to_string(limit / (1024 * 1024)) + " MB";
        return "larger than " + std::to_string(limit) + " bytes";
    case roNoPermission:
        return "permission denied";
    case roLinkLoop:
        return "a loop of symbolic links";
    case roUnreadable:
        break;
    }
    return "cannot be read";
}
