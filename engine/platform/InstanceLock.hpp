#pragma once
// One running game per data folder: an advisory lock on "schoolday.lock" in
// it, held for the life of the object. The kernel drops it when the process
// ends, however it ends, so a crash never leaves the folder locked.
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

    Result acquire(const std::string& dataDir);
    void release();
    bool held() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

} // namespace eng
