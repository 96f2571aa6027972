#pragma once
// Character skeletons written by the tests: a scratch folder on the search
// path (after the engine fixtures, whose page image the pairs share) and
// captured log lines.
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

// Every outfit slot of pupil 1..4's catalogue.
inline std::vector<std::string> outfitSlots(int pupil) {
    std::vector<std::string> slots;
    const bool boy = pupil == 1 || pupil == 3;
    for (int i = 0; i <= 5; ++i) {
        const std::string n = std::to_string(i);
        for (const char* s : {"Shoe_r", "Shoe_l", "Shirt_"}) slots.push_back(s + n);
        if (i >= 1) slots.push_back("Glass_" + n);
        if (boy || i == 0)
            for (const char* s : {"Pant_", "Slue_l", "Slue_r"}) slots.push_back(s + n);
    }
    if (pupil == 4) slots.push_back("Glass_0");
    return slots;
}

struct ScratchCharacters {
    sdtest::TempDir folder{"characters"};
    std::string dir = folder.path();
    std::vector<std::string> savedPaths;
    explicit ScratchCharacters(std::vector<std::string> before = {}) {
        savedPaths = eng::Files::get().searchPaths();
        before.push_back(dir);
        before.push_back(std::string(SD_TEST_FIXTURES) + "/skeleton");
        eng::Files::get().setSearchPaths(before);
    }
    ~ScratchCharacters() { eng::Files::get().setSearchPaths(savedPaths); }
    // A pair `name`.json / `name`.atlas with one drawn slot "Body" and the
    // given outfit slots (no attachment), all shown at setup.
    void writeCharacter(const std::string& name, const std::vector<std::string>& slots) const {
        std::string json = R"({ "skeleton": { "name": ")" + name +
                           R"(" }, "bones": [ { "name": "root" } ], "slots": [ )"
                           R"({ "name": "Body", "bone": "root", "attachment": "body" })";
        for (const std::string& s : slots) json += R"(, { "name": ")" + s + R"(", "bone": "root" })";
        json +=
            R"( ], "attachments": { "Body": { "body": { "region": "red", "width": 40, "height": 80 } } },)"
            R"( "animations": { "Idle": { "bones": { "root": { "rotate": [ { "time": 0 }, { "time": 1.5, "angle": 3 } ] } } } } })";
        std::ofstream(dir + "/" + name + ".json") << json;
        std::ofstream(dir + "/" + name + ".atlas")
            << "Fixture_Kid.png\nsize: 8, 4\nred\n  xy: 0, 0\n  size: 4, 4\n";
    }
};

} // namespace sdtest
