// The built program driven through its automation protocol, as a bot or QA
// would: from a fresh data folder through the splash, the title, the loading
// screen and the map, the back keys, and a photo from a phase's panel.
#include "support/game/GameHarness.hpp"

#include "game/shell/Level_Screen.hpp"

#include <nlohmann/json.hpp>

#include <filesystem>

namespace {

using json = nlohmann::json;

class AutomationPlaythrough : public ::testing::Test {
protected:
    json send(const std::string& command) {
        const std::string line = session.send(command);
        json answer = json::parse(line, nullptr, false);
        EXPECT_FALSE(answer.is_discarded()) << command << " -> " << line;
        EXPECT_TRUE(answer.value("ok", false)) << command << " -> " << line;
        return answer;
    }
    std::string scene() { return send("scene").value("scene", ""); }
    std::vector<std::string> calls() { return send("bridge").value("calls", std::vector<std::string>{}); }
    // Centre of the first node drawing `texture`, in design coordinates.
    std::optional<eng::Vec2> find(const std::string& texture) {
        const json tree = send("nodes");
        for (const json& n : tree["nodes"])
            if (n.value("texture", "") == texture && n.value("visible", false)) {
                const json& b = n["box"];
                return eng::Vec2{b[0].get<float>() + b[2].get<float>() / 2,
                                 b[1].get<float>() + b[3].get<float>() / 2};
            }
        return std::nullopt;
    }
    void tap(eng::Vec2 p) { send("tap " + std::to_string(p.x) + " " + std::to_string(p.y)); }

    sdtest::TempDir dir;
    sdtest::AutomationSession session{dir.path(), 1};
};

TEST_F(AutomationPlaythrough, FromAFreshInstallToTheMapAndBackWithAPhoto) {
    ASSERT_TRUE(session.running());
    send("step 0.1");
    EXPECT_EQ(scene(), "SplashScreen");
    EXPECT_EQ(send("setting Which_Phase_Done_1")["value"], 1);
    EXPECT_EQ(send("setting Which_Phase_Done_2")["value"], 0);
    send("step 3.1");
    EXPECT_EQ(scene(), "Main_Scrren");

    // The title's back key asks the platform to confirm leaving.
    send("step 1.1");
    calls();
    send("key back");
    EXPECT_EQ(calls(), std::vector<std::string>{"showExitPop"});
    EXPECT_EQ(scene(), "Main_Scrren");

    // Play, once the entry is over.
    send("step 3.2");
    auto play = find("mainscreen_Play_2.png");
    ASSERT_TRUE(play);
    tap(*play);
    send("step 1.1");
    EXPECT_EQ(scene(), "Loading_Screen");
    send("key back"); // does nothing here
    send("step 0.6");
    EXPECT_EQ(scene(), "Loading_Screen");
    send("step 2.5");
    EXPECT_EQ(scene(), "Level_Screen");
    EXPECT_EQ(send("setting IS_Scroll_First")["value"], true);

    // The map's back key leads to the title.
    send("step 5.1");
    send("key back");
    EXPECT_EQ(scene(), "Main_Scrren");

    // A phase, opened from the map like a child does.
    const int phase = 1;
    send("set-setting Which_Phase_Done_" + std::to_string(phase) + " int 1");
    send("step 4.5");
    tap(*find("mainscreen_Play_2.png"));
    send("step 4.2");
    ASSERT_EQ(scene(), "Level_Screen");
    send("step 2.1"); // later visits only scroll in
    tap(Level_Screen::iconPosition(phase) + eng::Vec2{Level_Screen::kRest, 0});
    send("step 1.1");
    ASSERT_EQ(scene(), "View_" + std::to_string(phase));

    auto mainButton = find("setting_1.png");
    ASSERT_TRUE(mainButton);
    EXPECT_NEAR(mainButton->x, 64, 1);
    EXPECT_NEAR(mainButton->y, 592, 1);
    tap(*mainButton);
    send("step 0.6");
    auto photo = find("setting_4.png");
    ASSERT_TRUE(photo);
    calls();
    tap(*photo);
    send("step 0.3");
    const std::string saved = dir.path() + "/Saved_Image.png";
    EXPECT_TRUE(std::filesystem::is_regular_file(saved));
    const auto bridge = calls();
    EXPECT_NE(std::find(bridge.begin(), bridge.end(), "showLoadingBar"), bridge.end());
    EXPECT_NE(std::find(bridge.begin(), bridge.end(), "sharePhoto " + saved), bridge.end()) << bridge.size();

    // The phase's back key leads through the loading screen to the map.
    send("step 1");
    send("key back");
    EXPECT_EQ(scene(), "Loading_Screen");
    send("step 3.2");
    EXPECT_EQ(scene(), "Level_Screen");
}

} // namespace
