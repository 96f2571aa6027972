#include "engine/platform/InstanceLock.hpp"

#include "engine/core/Log.hpp"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace eng {

namespace {

std::string inFolder(const std::string& dir, const char* name) {
    std::string path = dir;
    if (!path.empty() && path.back() != '/') path += '/';
    return path + name;
}

// False when the path does not fit a socket address (about 100 bytes).
bool socketAddress(const std::string& path, sockaddr_un& addr) {
    std::memset(&addr, 0, sizeof addr);
    addr.sun_family = AF_UNIX;
    if (path.size() >= sizeof addr.sun_path) return false;
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    return true;
}

} // namespace

InstanceLock::~InstanceLock() {
    release();
}

InstanceLock::Result InstanceLock::acquire(const std::string& dataDir, bool listen) {
    release();
    const std::string path = inFolder(dataDir, "schoolday.lock");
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
    if (!listen) return Result::Acquired;

    // Holding the lock, any socket file left there is a dead game's.
    const std::string sock = inFolder(dataDir, "schoolday.sock");
    sockaddr_un addr;
    if (!socketAddress(sock, addr)) {
        logInfo("data folder path too long for the bring-to-front socket; a second start will only say so");
        return Result::Acquired;
    }
    ::unlink(sock.c_str());
    int s = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (s >= 0 && ::bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 && ::listen(s, 4) == 0) {
        ::chmod(sock.c_str(), 0600); // only this user may ask
        m_listen = s;
        m_socketPath = sock;
    } else {
        logInfo("no bring-to-front socket at \"" + sock + "\": " + std::strerror(errno));
        if (s >= 0) ::close(s);
    }
    return Result::Acquired;
}

void InstanceLock::release() {
    if (m_listen >= 0) {
        ::close(m_listen);
        ::unlink(m_socketPath.c_str());
        m_listen = -1;
        m_socketPath.clear();
    }
    if (m_fd < 0) return;
    ::close(m_fd); // closing drops the lock
    m_fd = -1;
}

bool InstanceLock::takeRaiseRequests() {
    if (m_listen < 0) return false;
    bool asked = false;
    // What was sent does not matter: a connection is the request.
    for (int c; (c = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC)) >= 0;) {
        ::close(c);
        asked = true;
    }
    return asked;
}

bool InstanceLock::askToRaise(const std::string& dataDir) {
    sockaddr_un addr;
    if (!socketAddress(inFolder(dataDir, "schoolday.sock"), addr)) return false;
    int s = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0) return false;
    bool ok = ::connect(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    if (ok) {
        const char line[] = "raise\n";
        ok = ::send(s, line, sizeof line - 1, MSG_NOSIGNAL) == ssize_t(sizeof line - 1);
    }
    ::close(s);
    return ok;
}

} // namespace eng
