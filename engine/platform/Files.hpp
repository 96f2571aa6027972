#pragma once
// Finding files by name through the asset search path, and the writable
// directory for settings and photos.
#include <functional>
#include <string>
#include <unordered_set>
#include <vector>

namespace eng {

class Files {
public:
    static Files& get();

    // Searched in order; the override folder first, then the default pack.
    void setSearchPaths(std::vector<std::string> dirs) { m_search = std::move(dirs); }
    void addSearchPath(const std::string& dir) { m_search.push_back(dir); }
    const std::vector<std::string>& searchPaths() const { return m_search; }
    // Language variants: with "fr" set, each search folder's "fr/<name>" is
    // tried before its "<name>", so a picture or sound with words in it comes
    // in French where the pack has it, and in English where it does not.
    void setVariantFolder(std::string folder) { m_variant = std::move(folder); }
    const std::string& variantFolder() const { return m_variant; }

    // Full path of `name` (a bare file name or relative path), or "" when no
    // search path has it. Absolute paths are returned when they exist.
    std::string fullPath(const std::string& name) const;
    bool exists(const std::string& name) const { return !fullPath(name).empty(); }
    // Where `name` would resolve, without counting as a request (a guess
    // ahead of time must not show up in the asset audit).
    std::string locate(const std::string& name) const { return find(name); }
    // Bare names of the pack's files that start with `prefix` and end with
    // `suffix`, over every search folder (and language variant), sorted.
    std::vector<std::string> namesStartingWith(const std::string& prefix, const std::string& suffix) const;
    // Sounds: a missing "x.mp3" falls back to "x.ogg", then "x.wav".
    std::string fullSoundPath(const std::string& name) const;
    // The same, without counting as a request (a sound read ahead).
    std::string locateSound(const std::string& name) const;

    // Created on first use; $XDG_DATA_HOME/schoolday/ (or ~/.local/share/...)
    // unless set by --data-dir. Always ends with '/'.
    const std::string& writablePath();
    void setWritablePath(const std::string& dir);

    // Told after each file the game stores for good (settings, drawings), so a
    // host that keeps the writable folder elsewhere (the browser's database)
    // can copy it there at once.
    void setStoredHook(std::function<void()> hook) { m_storedHook = std::move(hook); }
    void noteStored() const {
        if (m_storedHook) m_storedHook();
    }

    // False while part of the pack is still on its way (the browser fetches
    // all but the title's files after the game has started); screens that
    // lead into the rest wait for it.
    void setPackComplete(bool complete) { m_packComplete = complete; }
    bool packComplete() const { return m_packComplete; }

    static bool isFile(const std::string& path);
    // Whole file into `out`; false (errno set, nothing logged) when unreadable,
    // so callers can say what the file was for. Only a regular file of at
    // most `maxBytes` is read: a FIFO would block for ever and a link to a
    // device never ends (EINVAL), a bigger file gives EFBIG. `why`, when
    // given, gets the reason in words.
    static constexpr size_t kMaxReadBytes = size_t(256) << 20;
    static bool readFile(const std::string& path, std::string& out, size_t maxBytes = kMaxReadBytes,
                         std::string* why = nullptr);
    // Names every file the game asked for (hit or miss), for the asset audit.
    // Each name is listed once, in the order first asked; absolute paths
    // (photos in the data folder) are not pack names and are left out.
    void setRecordRequests(bool on) { m_record = on; }
    const std::vector<std::string>& requests() const { return m_requests; }
    // The recorded names that no search path could resolve.
    const std::vector<std::string>& misses() const { return m_misses; }
    void clearRequests();

private:
    std::string find(const std::string& name) const;
    void record(const std::string& name, bool found) const;

    std::vector<std::string> m_search;
    std::function<void()> m_storedHook;
    bool m_packComplete = true;
    std::string m_variant;
    std::string m_writable;
    bool m_writableReady = false;
    bool m_record = false;
    mutable std::vector<std::string> m_requests;
    mutable std::vector<std::string> m_misses;
    mutable std::unordered_set<std::string> m_seen;
    mutable std::unordered_set<std::string> m_missed;
};

// Where the default asset pack lives: the pack installed beside the program
// (<exe dir>/../share/schoolday/assets) first, so an installed copy never reads
// the tree it was built in; the build tree's pack when the program runs from
// that tree; else the configured install folder.
std::string findDefaultAssetDir(const std::string& argv0);
// The same search for a program in `exeDir` with the candidates given (tests).
std::string findDefaultAssetDirFor(const std::string& exeDir, const std::string& buildDir,
                                   const std::string& installDir);

} // namespace eng
