#pragma once
// One running game per data folder: an advisory lock on "schoolday.lock" in
// it, held for the life of the object. The kernel drops it when the process
// ends, however it ends, so a crash never leaves the folder locked.
// The holder also listens on "schoolday.sock" beside it, so a second start
// can ask the running game to come to the front instead of opening another.
#include <string>

namespace eng {

class InstanceLock {
public:
    enum class Result {
        Acquired,
        HeldElsewhere, // another running game has the folder
        Unavailable,   // no lock file could be made (logged); the game goes on unguarded
    };
    InstanceLock() = default;
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // With `listen`, the holder takes requests to come forward (takeRaiseRequests).
    Result acquire(const std::string& dataDir, bool listen = true);
    void release();
    bool held() const { return m_fd >= 0; }

    // Whether a second start asked since the last call (never blocks).
    bool takeRaiseRequests();
    // A second start: asks the game holding `dataDir` to come forward.
    // False when nobody answers there.
    static bool askToRaise(const std::string& dataDir);

private:
    int m_fd = -1;
    int m_listen = -1;
    std::string m_socketPath;
};

} // namespace eng
