#pragma once
// Finding files by name through the asset search path, and the writable
// directory for settings and photos.
#include <string>
#include <vector>

namespace eng {

class Files {
public:
    static Files& get();

    // Searched in order; the override folder first, then the default pack.
    void setSearchPaths(std::vector<std::string> dirs) { m_search = std::move(dirs); }
    void addSearchPath(const std::string& dir) { m_search.push_back(dir); }
    const std::vector<std::string>& searchPaths() const { return m_search; }

    // Full path of `name` (a bare file name or relative path), or "" when no
    // search path has it. Absolute paths are returned when they exist.
    std::string fullPath(const std::string& name) const;
    bool exists(const std::string& name) const { return !fullPath(name).empty(); }
    // Sounds: a missing "x.mp3" falls back to "x.ogg", then "x.wav".
    std::string fullSoundPath(const std::string& name) const;

    // Created on first use; $XDG_DATA_HOME/schoolday/ (or ~/.local/share/...)
    // unless set by --data-dir. Always ends with '/'.
    const std::string& writablePath();
    void setWritablePath(const std::string& dir);

    static bool isFile(const std::string& path);
    static bool readFile(const std::string& path, std::string& out);
    // Names every file the game asked for (hit or miss), for the asset audit.
    void setRecordRequests(bool on) { m_record = on; }
    const std::vector<std::string>& requests() const { return m_requests; }

private:
    std::vector<std::string> m_search;
    std::string m_writable;
    bool m_record = false;
    mutable std::vector<std::string> m_requests;
};

// Where the default asset pack lives: next to the build tree or the install.
std::string findDefaultAssetDir(const std::string& argv0);

} // namespace eng
