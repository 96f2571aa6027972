#pragma once
// Shared bits of the skeleton tests: captured log lines, a scratch folder on
// the search path, and the fixture pair.
#include "engine/core/Log.hpp"
#include "engine/platform/Files.hpp"
#include "support/engine/LogCapture.hpp"
#include "support/engine/TempDir.hpp"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace sdtest {

// A fresh folder searched after the fixtures; removed at the end.
struct ScratchAssets {
    sdtest::TempDir folder{"skeleton"};
    std::string dir = folder.path();
    std::vector<std::string> savedPaths;
    ScratchAssets() {
        savedPaths = eng::Files::get().searchPaths();
        eng::Files::get().setSearchPaths({std::string(SD_TEST_FIXTURES) + "/skeleton", dir});
    }
    ~ScratchAssets() { eng::Files::get().setSearchPaths(savedPaths); }
    void write(const std::string& name, const std::string& content) const {
        std::ofstream(dir + "/" + name, std::ios::binary) << content;
    }
};

} // namespace sdtest
