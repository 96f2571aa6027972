#pragma once
// Faults at chosen steps of the atomic writer (engine/platform/AtomicFile):
// a step that fails as on a full disk, or a process killed exactly there.
// Deterministic, so a kill test does not depend on how fast the disk is.
#include "engine/platform/AtomicFile.hpp"

#include <csignal>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace sdtest {

// A step, and for Write the chunk (0 = before the first byte).
struct WritePoint {
    eng::WriteStep step;
    int chunk = 0;
    std::string name() const {
        return std::string(eng::writeStepName(step)) +
               (step == eng::WriteStep::Write ? " " + std::to_string(chunk) : "");
    }
    bool matches(eng::WriteStep s, size_t written) const {
        return s == step && (step != eng::WriteStep::Write || written >= size_t(chunk) * 64 * 1024);
    }
};

// Every point of one write of `chunks` 64 KB chunks, from before the open to after the rename.
inline std::vector<WritePoint> everyWritePoint(int chunks) {
    std::vector<WritePoint> out = {{eng::WriteStep::Open}};
    for (int c = 0; c < chunks; ++c) out.push_back({eng::WriteStep::Write, c});
    for (auto s : {eng::WriteStep::Sync, eng::WriteStep::Close, eng::WriteStep::Rename,
                   eng::WriteStep::SyncFolder, eng::WriteStep::Done})
        out.push_back({s});
    return out;
}

// While alive, the writer's step `at` fails with `err` (ENOSPC: a full disk).
class FailWritesAt {
public:
    FailWritesAt(WritePoint at, int err) {
        eng::setWriteFaultHook(
            [at, err](eng::WriteStep s, size_t written) { return at.matches(s, written) ? err : 0; });
    }
    ~FailWritesAt() { eng::setWriteFaultHook(nullptr); }
    FailWritesAt(const FailWritesAt&) = delete;
    FailWritesAt& operator=(const FailWritesAt&) = delete;
};

// Runs `write` in a child process that is killed with SIGKILL at `at`.
// True when it died there (false: it finished, or failed otherwise).
inline bool killedAt(WritePoint at, const std::function<void()>& write) {
    const pid_t pid = ::fork();
    if (pid < 0) return false;
    if (pid == 0) {
        eng::setWriteFaultHook([at](eng::WriteStep s, size_t written) {
            if (at.matches(s, written)) ::raise(SIGKILL);
            return 0;
        });
        write();
        ::_exit(0);
    }
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid) return false;
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

} // namespace sdtest
