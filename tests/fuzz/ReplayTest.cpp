// Every input that once broke a reader (found by the fuzzers, kept under
// regressions/<target>/) is read again by the same entry the fuzzer used;
// a crash, a sanitizer report or a broken invariant fails the suite.
#include "FuzzTargets.hpp"

#include "engine/core/Director.hpp"
#include "engine/core/Node.hpp"
#include "engine/platform/Files.hpp"
#include "engine/platform/Settings.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

namespace fs = std::filesystem;

class FuzzReplay : public ::testing::TestWithParam<sdfuzz::Target> {};

TEST_P(FuzzReplay, EveryKeptInputIsReadWithoutHarm) {
    const fs::path dir = fs::path(SD_FUZZ_REGRESSIONS) / GetParam().name;
    if (!fs::is_directory(dir)) GTEST_SKIP() << "no kept inputs for " << GetParam().name;
    int replayed = 0;
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), {}};
        SCOPED_TRACE(entry.path().string());
        EXPECT_EQ(GetParam().entry(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), 0);
        ++replayed;
    }
    EXPECT_GT(replayed, 0) << dir;
}

int line(const std::string& text) {
    return sdfuzz::automation(reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

std::string runningLayer() {
    const eng::Scene* scene = eng::Director::get().getRunningScene();
    const eng::Node* layer = scene ? scene->getMainLayer() : nullptr;
    return layer ? layer->typeName() : std::string();
}

// One game serves a million lines, so no line may leave it slower or deaf
// for the ones after: keys a line stores are not kept, a game sent to the
// background takes touches again, a scene left for another comes back.
TEST(FuzzAutomation, LinesLeaveNoStateThatGrowsOrBlindsTheNextOnes) {
    line("scene");
    const auto before = eng::Settings::get().values();
    ASSERT_EQ(runningLayer(), "View_1");
    for (int i = 0; i < 200; ++i)
        line("set-setting fuzz_key_" + std::to_string(i) + " int " + std::to_string(i));
    EXPECT_EQ(eng::Settings::get().values().size(), before.size());
    EXPECT_FALSE(eng::Settings::get().raw("fuzz_key_7").has_value());
    std::string onDisk;
    ASSERT_TRUE(eng::Files::readFile(eng::Settings::get().path(), onDisk, 1 << 20, nullptr));
    EXPECT_EQ(onDisk.find("fuzz_key_"), std::string::npos);

    line("background");
    EXPECT_TRUE(eng::Director::get().isAnimating()) << "the game stayed in the background";

    // The back key leaves the phase; after its share of lines the phase is back.
    for (int i = 0; i < 4 && runningLayer() == "View_1"; ++i) line("key back");
    line("step 0.25");
    ASSERT_NE(runningLayer(), "View_1") << "the back key did not leave the phase";
    for (long i = 0; i <= sdfuzz::kAutomationLinesAway; ++i) line("scene");
    EXPECT_EQ(runningLayer(), "View_1");
}

INSTANTIATE_TEST_SUITE_P(Readers, FuzzReplay, ::testing::ValuesIn(sdfuzz::targets()),
                         [](const auto& p) { return std::string(p.param.name); });

} // namespace
