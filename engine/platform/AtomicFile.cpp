#include "engine/platform/AtomicFile.hpp"

#include "engine/platform/Files.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace eng {

namespace {

// Small enough that a kill can land between two chunks of a photo.
constexpr size_t kChunk = 64 * 1024;
const char* const kSuffixes[] = {".tmp", ".part"};

WriteFaultHook& hookSlot() {
    static WriteFaultHook hook;
    return hook;
}

int injected(WriteStep step, size_t written = 0) {
    const WriteFaultHook& hook = hookSlot();
    return hook ? hook(step, written) : 0;
}

std::string dirOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// O_EXCL with O_NOFOLLOW: a link planted at the temporary name is never
// followed, so its target is never written.
int createExclusive(const std::string& name) {
    return ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
}

// Opens a fresh temporary for `path` and says which name it got. What a
// killed writer left at the usual name is removed first (a file or a link,
// never what it points at); when that name is blocked by something that
// cannot be removed, such as a folder with files in it, a name of our own
// beside it is used instead.
int openTemporary(const std::string& path, const std::string& suffix, bool makeFolder, std::string& tmp) {
    tmp = path + suffix;
    int fd = createExclusive(tmp);
    if (fd < 0 && errno == ENOENT && makeFolder) {
        // The data folder was removed while the game ran; make it again.
        std::error_code ec;
        std::filesystem::create_directories(dirOf(path), ec);
        fd = createExclusive(tmp);
    }
    if (fd >= 0 || errno != EEXIST) return fd;
    if (::unlink(tmp.c_str()) == 0 || ::rmdir(tmp.c_str()) == 0) {
        fd = createExclusive(tmp);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    static unsigned serial = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        tmp = path + suffix + "-" + std::to_string(::getpid()) + "-" + std::to_string(++serial);
        fd = createExclusive(tmp);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

bool isOurTemporary(const std::string& name) {
    for (const char* suffix : kSuffixes) {
        const size_t n = std::strlen(suffix);
        const size_t at = name.rfind(suffix);
        if (at == std::string::npos || at == 0) continue;
        if (at + n == name.size()) return true;
        // "<name><suffix>-<pid>-<serial>"
        const std::string rest = name.substr(at + n);
        if (rest.size() >= 4 && rest[0] == '-' &&
            rest.find_first_not_of("0123456789-", 1) == std::string::npos)
            return true;
    }
    return false;
}

} // namespace

const char* writeStepName(WriteStep step) {
    switch (step) {
    case WriteStep::Open:
        return "open";
    case WriteStep::Write:
        return "write";
    case WriteStep::Sync:
        return "sync";
    case WriteStep::Close:
        return "close";
    case WriteStep::Rename:
        return "rename";
    case WriteStep::SyncFolder:
        return "folder sync";
    case WriteStep::Done:
        return "done";
    }
    return "?";
}

void setWriteFaultHook(WriteFaultHook hook) {
    hookSlot() = std::move(hook);
}

bool replaceFile(const std::string& path, std::string_view data, const std::string& tempSuffix,
                 std::string& why, bool makeFolder) {
    why.clear();
    std::string tmp;
    int err = injected(WriteStep::Open);
    int fd = -1;
    if (!err) {
        fd = openTemporary(path, tempSuffix, makeFolder, tmp);
        if (fd < 0) err = errno;
    }
    if (fd < 0) {
        why = std::string("cannot create a temporary beside it: ") + std::strerror(err);
        return false;
    }
    WriteStep failed = WriteStep::Done;
    size_t done = 0;
    while (!err && done < data.size()) {
        if ((err = injected(WriteStep::Write, done))) break;
        const ssize_t n = ::write(fd, data.data() + done, std::min(kChunk, data.size() - done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) err = errno;
        // A write that takes nothing is a full disk by another name.
        else if (n == 0)
            err = ENOSPC;
        else
            done += size_t(n);
    }
    if (err) failed = WriteStep::Write;
    if (!err && ((err = injected(WriteStep::Sync)) || (::fsync(fd) != 0 && (err = errno))))
        failed = WriteStep::Sync;
    // Close always runs (the descriptor is ours); its result counts too, as
    // some file systems only report a full disk there.
    const int closeErr = injected(WriteStep::Close);
    if (::close(fd) != 0 && !err) err = errno, failed = WriteStep::Close;
    if (closeErr && !err) err = closeErr, failed = WriteStep::Close;
    if (!err &&
        ((err = injected(WriteStep::Rename)) || (::rename(tmp.c_str(), path.c_str()) != 0 && (err = errno))))
        failed = WriteStep::Rename;
    if (err) {
        ::unlink(tmp.c_str());
        why = std::string(writeStepName(failed)) + " failed: " + std::strerror(err);
        return false;
    }
    // The rename is durable only once the folder itself is synced. The new
    // file is in place whatever this says, so it does not fail the write.
    if (!injected(WriteStep::SyncFolder)) {
        const int dfd = ::open(dirOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dfd >= 0) {
            ::fsync(dfd);
            ::close(dfd);
        }
    }
    injected(WriteStep::Done);
    Files::get().noteStored();
    return true;
}

int removeWriteLeftovers(const std::string& dir) {
    DIR* d = ::opendir(dir.c_str());
    if (!d) return 0;
    int removed = 0;
    const std::string base = dir.empty() || dir.back() == '/' ? dir : dir + "/";
    while (dirent* e = ::readdir(d)) {
        const std::string name = e->d_name;
        if (!isOurTemporary(name)) continue;
        struct stat st {};
        const std::string full = base + name;
        // lstat: a link is removed itself and never followed.
        if (::lstat(full.c_str(), &st) != 0) continue;
        if ((S_ISREG(st.st_mode) || S_ISLNK(st.st_mode)) && ::unlink(full.c_str()) == 0)
            ++removed;
        else if (S_ISDIR(st.st_mode) && ::rmdir(full.c_str()) == 0)
            ++removed;
    }
    ::closedir(d);
    return removed;
}

} // namespace eng
