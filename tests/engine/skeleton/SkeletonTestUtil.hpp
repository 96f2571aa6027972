#pragma once
// Shared bits of the skeleton tests: captured log lines, a scratch folder on
// the search path, and the fixture pair.
#include "engine/core/Log.hpp"
#include "engine/platform/Files.hpp"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace sktest {

struct LogCapture {
    std::vector<std::string> lines;
    eng::LogSink previous;
    LogCapture() {
        previous = eng::setLogSink([this](eng::LogKind, const std::string& l) { lines.push_back(l); });
    }
    ~LogCapture() { eng::setLogSink(previous); }
};

// A fresh folder searched after the fixtures; removed at the end.
struct ScratchAssets {
    std::string dir;
    std::vector<std::string> savedPaths;
    ScratchAssets() {
        char tmpl[] = "/tmp/sd-skeleton-XXXXXX";
        dir = ::mkdtemp(tmpl);
        savedPaths = eng::Files::get().searchPaths();
        eng::Files::get().setSearchPaths({std::string(SD_TEST_FIXTURES) + "/skeleton", dir});
    }
    ~ScratchAssets() {
        eng::Files::get().setSearchPaths(savedPaths);
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    void write(const std::string& name, const std::string& content) const {
        std::ofstream(dir + "/" + name, std::ios::binary) << content;
    }
};

} // namespace sktest
