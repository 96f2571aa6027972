#pragma once
// A fresh folder under $TMPDIR (else /tmp) for one test, removed with
// everything in it. The one way tests make scratch folders: a failed
// mkdtemp fails the test that asked, with the reason, instead of handing
// out an empty path that later writes would resolve against the working
// folder.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace sdtest {

class TempDir {
public:
    // `tag` names the folder ("schoolday-<tag>-XXXXXX") so a leftover is traceable.
    explicit TempDir(const std::string& tag = "test") {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/schoolday-" + tag + "-XXXXXX";
        if (char* made = ::mkdtemp(pattern.data()))
            m_path = made;
        else
            ADD_FAILURE() << "cannot make a temporary folder from " << pattern << ": "
                          << std::strerror(errno);
    }
    ~TempDir() {
        std::error_code ec;
        if (!m_path.empty()) std::filesystem::remove_all(m_path, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // Empty when the folder could not be made (the test has failed already).
    const std::string& path() const { return m_path; }
    bool ok() const { return !m_path.empty(); }
    std::string operator/(const std::string& name) const { return m_path + "/" + name; }

    // Writes `bytes` to `name` (folders made as needed) and returns the full path.
    std::string write(const std::string& name, const std::string& bytes) const {
        std::string full = *this / name;
        std::filesystem::create_directories(std::filesystem::path(full).parent_path());
        std::ofstream(full, std::ios::binary) << bytes;
        return full;
    }
    static std::string read(const std::string& full) {
        std::ifstream in(full, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

private:
    std::string m_path;
};

} // namespace sdtest
