/*
 * Turns asset names into paths on disk, reads files whole under a size limit, and settles where
 * the game keeps its own data. Lookups go through find, which walks the search folders in order;
 * fullPath and fullSoundPath add a record of the request, while locateSound leaves none. The
 * writable folder is chosen and created lazily by writablePath, so setWritablePath just stores a
 * value and clears the ready flag. The free functions at the end pick a default asset pack from
 * the program's own location and two configured folders.
 */
#include "engine/platform/Files.hpp"

#include "engine/core/Log.hpp"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <pwd.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

#ifndef SD_ASSET_BUILD_DIR
#define SD_ASSET_BUILD_DIR ""
#endif
#ifndef SD_ASSET_INSTALL_DIR
#define SD_ASSET_INSTALL_DIR ""
#endif

namespace eng {

namespace {

// Compares whole path components: "a/../b" and "a/.." count, while "a..b" is an ordinary name and
// passes.
bool hasDotDot(const std::string& name) {
    size_t start = 0;
    while (start <= name.size()) {
        size_t slash = name.find('/', start);
        if (slash == std::string::npos) slash = name.size();
        if (name.compare(start, slash - start, "..") == 0 && slash - start == 2) return true;
        start = slash + 1;
    }
    return false;
}

// An empty dir gives the bare name back, which would then resolve against the current directory;
// find and namesStartingWith skip empty folders before they get here.
std::string join(const std::string& dir, const std::string& name) {
    if (dir.empty() || dir.back() == '/') return dir + name;
    return dir + "/" + name;
}

bool isDir(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string homeDir() {
    if (const char* h = std::getenv("HOME"); h && *h) return h;
    if (passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return "/tmp";
}

std::string defaultWritable() {
    // XDG says relative values are to be ignored.
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && x[0] == '/') return join(x, "schoolday/");
    return join(homeDir(), ".local/share/schoolday/");
}

// `dir` with each ".." taken as the kernel would where the folder before it
// exists, and dropped with that folder where it does not: "x/../dd" then
// makes "dd" and never a stray "x".
std::string withoutPhantomFolders(const std::string& dir) {
    namespace fs = std::filesystem;
    fs::path built;
    for (const fs::path& part : fs::path(dir)) {
        if (part == "..") {
            std::error_code ec;
            // ".." stays in the path when nothing precedes it, when the folder before it exists
            // (it may be a link, whose parent only the kernel knows), or when only the root is
            // left. Otherwise the missing folder is dropped: with no "x" on disk, "x/../dd" goes
            // "x", then "", then "dd".
            if (built.empty() || fs::is_directory(built, ec) || !built.has_relative_path())
                built /= part;
            else
                built = built.parent_path();
        } else if (!part.empty() && part != ".") {
            built /= part;
        }
    }
    std::string out = built.string();
    // A path that cancels out, such as "x/.." with no "x", becomes "."; writablePath calls back()
    // on the result, so it must not be empty.
    return out.empty() ? std::string(".") : out;
}

std::string exeDir(const std::string& argv0) {
    char buf[PATH_MAX];
    // readlink adds no terminating zero, so the string is built from the returned length. The
    // realpath fallback returns a buffer from malloc, which has to be freed here.
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    std::string exe;
    if (n > 0) {
        exe.assign(buf, size_t(n));
    } else if (char* real = ::realpath(argv0.c_str(), nullptr)) {
        exe = real;
        std::free(real);
    }
    size_t slash = exe.rfind('/');
    return slash == std::string::npos ? std::string() : exe.substr(0, slash);
}

} // namespace

Files& Files::get() {
    static Files files;
    return files;
}

bool Files::isFile(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool Files::readFile(const std::string& path, std::string& out, size_t maxBytes, std::string* why) {
    out.clear();
    // Shared failure exit: partial content is discarded, and errno is set last so that the string
    // work before it cannot overwrite the value callers read.
    auto refuse = [&](int err, const std::string& reason) {
        out.clear();
        if (why) *why = reason;
        errno = err;
        return false;
    };
    // Non-blocking open: a FIFO in a file's place must not hang the game.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return refuse(errno, std::strerror(errno));
    // fstat looks at the descriptor already open, so the checks apply to the very file that will
    // be read even if the path is replaced meanwhile.
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        // Saved before close, which may change errno.
        const int err = errno;
        ::close(fd);
        return refuse(err, std::strerror(err));
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return refuse(EINVAL,
                      S_ISDIR(st.st_mode) ? "it is a folder, not a file" : "it is not a regular file");
    }
    if (uint64_t(st.st_size) > maxBytes) {
        ::close(fd);
        return refuse(EFBIG, "it is " + std::to_string(uint64_t(st.st_size)) + " bytes, more than the " +
                                 std::to_string(maxBytes) + " allowed");
    }
    // The reported size is just a hint for the allocation; the loop below reads until end of file,
    // so a wrong or zero st_size does no harm.
    out.reserve(size_t(st.st_size));
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int err = errno;
            ::close(fd);
            return refuse(err, std::strerror(err));
        }
        if (n == 0) break;
        // A file that grows while it is read is held to the same limit.
        if (out.size() + size_t(n) > maxBytes) {
            ::close(fd);
            return refuse(EFBIG, "it grew beyond the " + std::to_string(maxBytes) + " bytes allowed");
        }
        out.append(buf, size_t(n));
    }
    ::close(fd);
    return true;
}

std::string Files::find(const std::string& name) const {
    if (name.empty()) return {};
    if (name[0] == '/') return isFile(name) ? name : std::string();
    // Names come from the game, but a name must never reach outside a search folder.
    if (hasDotDot(name)) {
        logOnce(LogKind::Warning, "refusing file name \"" + name + "\": it climbs out of the asset folders");
        return {};
    }
    // Folder order outranks language. With folders A then B and variant "fr", the name "x.png" is
    // tried as A/fr/x.png, A/x.png, B/fr/x.png, B/x.png, so a plain file in A hides the French one
    // in B.
    for (const auto& dir : m_search) {
        if (dir.empty()) continue;
        if (!m_variant.empty()) {
            std::string v = join(join(dir, m_variant), name);
            if (isFile(v)) return v;
        }
        std::string p = join(dir, name);
        if (isFile(p)) return p;
    }
    return {};
}

void Files::record(const std::string& name, bool found) const {
    // Absolute paths are the game's own files (photos), not names in the pack.
    if (!m_record || name.empty() || name[0] == '/') return;
    // The sets weed out repeats and the vectors keep the order of asking. Misses have a set of
    // their own because a name found earlier can fail later, after the folders change; once listed
    // as a miss it stays until clearRequests.
    if (m_seen.insert(name).second) m_requests.push_back(name);
    if (!found && m_missed.insert(name).second) m_misses.push_back(name);
}

void Files::clearRequests() {
    m_requests.clear();
    m_misses.clear();
    m_seen.clear();
    m_missed.clear();
}

std::vector<std::string> Files::namesStartingWith(const std::string& prefix,
                                                  const std::string& suffix) const {
    // The set both sorts the names and merges one that occurs in several folders.
    std::set<std::string> names;
    auto scan = [&](const std::string& dir) {
        std::error_code ec;
        // With the error code overloads a missing or unreadable folder ends the scan quietly
        // instead of throwing.
        for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
            const std::string n = it->path().filename().string();
            // The length test comes first: it keeps the subtraction for the suffix from wrapping,
            // and stops prefix and suffix from sharing characters ("ab" and "bc" do not match
            // "abc").
            if (n.size() >= prefix.size() + suffix.size() && n.compare(0, prefix.size(), prefix) == 0 &&
                n.compare(n.size() - suffix.size(), suffix.size(), suffix) == 0)
                names.insert(n);
        }
    };
    for (const auto& dir : m_search) {
        if (dir.empty()) continue;
        if (!m_variant.empty()) scan(join(dir, m_variant));
        scan(dir);
    }
    return {names.begin(), names.end()};
}

std::string Files::fullPath(const std::string& name) const {
    std::string p = find(name);
    record(name, !p.empty());
    return p;
}

std::string Files::fullSoundPath(const std::string& name) const {
    // The fallbacks run inside locateSound, unrecorded, so "x.mp3" served by "x.wav" is listed
    // once as "x.mp3" and is no miss.
    std::string p = locateSound(name);
    record(name, !p.empty());
    return p;
}

std::string Files::locateSound(const std::string& name) const {
    std::string p = find(name);
    size_t dot = name.rfind('.');
    std::string ext = dot == std::string::npos ? std::string() : name.substr(dot);
    // Without a dot, substr takes the whole name and ext is empty, so neither fallback applies.
    std::string stem = name.substr(0, dot);
    // The pack writes WAV; original names ask for MP3 (then OGG).
    if (p.empty() && ext == ".mp3") p = find(stem + ".ogg");
    if (p.empty() && (ext == ".mp3" || ext == ".ogg")) p = find(stem + ".wav");
    return p;
}

const std::string& Files::writablePath() {
    // An empty value means the default, so setWritablePath("") goes back to it.
    if (m_writable.empty()) m_writable = defaultWritable();
    // The flag is set only once the folder has been created or found; after a failure the path is
    // still returned, and the next call tries again.
    if (!m_writableReady) {
        m_writable = withoutPhantomFolders(m_writable);
        if (m_writable.back() != '/') m_writable += '/';
        std::error_code ec;
        std::filesystem::create_directories(m_writable, ec);
        if (ec)
            logOnce(LogKind::Error, "cannot create the data folder \"" + m_writable + "\": " + ec.message());
        else
            m_writableReady = true;
    }
    return m_writable;
}

void Files::setWritablePath(const std::string& dir) {
    m_writable = dir;
    m_writableReady = false;
}

namespace {

// Resolves links in the part of the path that exists and tidies the rest, so folders not yet made
// can be compared too; on error the path comes back unchanged.
std::string canonicalOr(const std::string& p) {
    std::error_code ec;
    auto canon = std::filesystem::weakly_canonical(p, ec);
    return ec ? p : canon.string();
}

// Whether `dir` is `root` or lies below it.
bool isWithin(const std::string& dir, const std::string& root) {
    // Both sides end in "/" before comparing, so "/a/build2" is not taken to lie in "/a/build",
    // while "/a/build" itself is. An empty root must be turned away first, or it would become "/"
    // and match every absolute folder.
    std::string d = canonicalOr(dir), r = canonicalOr(root);
    if (r.empty()) return false;
    if (r.back() != '/') r += '/';
    return (d + '/').compare(0, r.size(), r) == 0;
}

} // namespace

std::string findDefaultAssetDirFor(const std::string& exeDir, const std::string& buildDir,
                                   const std::string& installDir) {
    std::string beside = exeDir.empty() ? std::string() : canonicalOr(exeDir + "/../share/schoolday/assets");
    if (!beside.empty() && isDir(beside)) return beside;
    // The build tree is the folder that holds the pack "assets".
    std::string buildRoot = std::filesystem::path(buildDir).parent_path().string();
    if (!exeDir.empty() && isWithin(exeDir, buildRoot) && isDir(buildDir)) return buildDir;
    if (isDir(installDir)) return installDir;
    // Nothing was found, yet a path is still returned, so callers cannot take the result as proof
    // that the folder exists.
    std::string expected = beside.empty() ? installDir : beside;
    logWarning("default asset pack not found (looked in \"" + expected + "\"" +
               (expected == installDir ? std::string() : " and \"" + installDir + "\"") + ")");
    return expected;
}

std::string findDefaultAssetDir(const std::string& argv0) {
    return findDefaultAssetDirFor(exeDir(argv0), SD_ASSET_BUILD_DIR, SD_ASSET_INSTALL_DIR);
}

} // namespace eng
