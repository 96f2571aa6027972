#include "engine/platform/InstanceLock.hpp"

#include "engine/core/Log.hpp"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace eng {

InstanceLock::~InstanceLock() {
    release();
}

InstanceLock::Result InstanceLock::acquire(const std::string& dataDir) {
    release();
    std::string path = dataDir;
    if (!path.empty() && path.back() != '/') path += '/';
    path += "schoolday.lock";
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        logWarning("cannot make the lock file \"" + path + "\": " + std::strerror(errno));
        return Result::Unavailable;
    }
    // flock, not fcntl locks: those are per process and would let a second
    // game in the same process (tests) through.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        int err = errno;
        ::close(fd);
        if (err == EWOULDBLOCK) return Result::HeldElsewhere;
        logWarning("cannot lock \"" + path + "\": " + std::strerror(err));
        return Result::Unavailable;
    }
    m_fd = fd;
    return Result::Acquired;
}

void InstanceLock::release() {
    if (m_fd < 0) return;
    ::close(m_fd); // closing drops the lock
    m_fd = -1;
}

} // namespace eng
