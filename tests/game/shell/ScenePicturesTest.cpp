// The pictures decoded ahead for a scene are the ones it opens with: every
// picture only one scene (a phase, the title, an experiment) asks for while it
// is being built carries one of that scene's prefixes, so a renamed or new
// picture cannot silently fall back to decoding in the frame of the tap.
#include "engine/platform/Files.hpp"
#include "engine/render/TextureCache.hpp"
#include "game/common/Navigate.hpp"
#include "game/phases/Exp_1.hpp"
#include "game/phases/Exp_2.hpp"
#include "game/phases/Exp_3.hpp"
#include "game/shell/Level_Screen.hpp"
#include "game/shell/Main_Scrren.hpp"
#include "support/game/GameHarness.hpp"

#include <map>
#include <set>

namespace {

class ScenePictures : public sdtest::GameHarness {};

TEST_F(ScenePictures, EachScenesOwnPicturesCarryItsPrefixes) {
    prepareGame();
    struct Ahead {
        std::string name;
        SceneFactory make;
        std::vector<std::string> prefixes;
    };
    std::vector<Ahead> scenes;
    for (int n = 1; n <= kPhaseCount; ++n)
        scenes.push_back(
            {"phase " + std::to_string(n), [n] { return createPhaseScene(n); }, phasePicturePrefixes(n)});
    scenes.push_back({"the title", [] { return Main_Scrren::createScene(); }, titlePicturePrefixes()});
    scenes.push_back({"experiment 1", [] { return Exp_1::createScene(); }, experimentPicturePrefixes(1)});
    scenes.push_back({"experiment 2", [] { return Exp_2::createScene(); }, experimentPicturePrefixes(2)});
    scenes.push_back({"experiment 3", [] { return Exp_3::createScene(); }, experimentPicturePrefixes(3)});

    eng::Files& files = eng::Files::get();
    std::map<std::string, std::set<std::string>> asked;
    std::map<std::string, int> scenesAsking;
    for (const Ahead& a : scenes) {
        eng::TextureCache::shared().removeAllTextures(); // every picture is asked for afresh
        files.clearRequests();
        files.setRecordRequests(true);
        ASSERT_NE(a.make(), nullptr) << a.name;
        files.setRecordRequests(false);
        for (const std::string& name : files.requests())
            if (name.ends_with(".png") && asked[a.name].insert(name).second) ++scenesAsking[name];
    }
    for (const Ahead& a : scenes) {
        size_t own = 0, covered = 0;
        for (const std::string& name : asked[a.name]) {
            bool hit = false;
            for (const std::string& p : a.prefixes) hit = hit || name.starts_with(p);
            if (hit) ++covered;
            if (scenesAsking[name] > 1) continue; // shared: cached by the time the child gets here
            ++own;
            EXPECT_TRUE(hit) << a.name << " opens with \"" << name << "\", which no prefix of it names";
        }
        EXPECT_GT(own, 0u) << a.name;
        EXPECT_GT(covered, 0u) << "no prefix of " << a.name << " names a picture it opens with";
    }
}

// The child's tap on the map starts the phase's pictures, and the phase takes
// them when it opens half a second later.
TEST_F(ScenePictures, TheMapsTapDecodesThePhaseBeforeItOpens) {
    prepareGame();
    setSettingBool("IS_Scroll_First", true);
    openScene(&Level_Screen::createScene);
    step(2.05f);
    Level_Screen* map = layer<Level_Screen>();
    ASSERT_NE(map, nullptr);
    eng::PictureLoader& loader = eng::TextureCache::shared().loader();
    ASSERT_EQ(loader.readyCount(), 0u);
    tapNode(map->icons[1].get());
    loader.finish();
    const size_t decoded = loader.readyCount();
    EXPECT_GT(decoded, 5u);
    EXPECT_EQ(eng::TextureCache::shared().get("View_1_BG.png"), nullptr); // not before the phase asks
    ASSERT_TRUE(stepUntil([&] { return sceneName() == "View_1"; }, 1.f));
    EXPECT_NE(eng::TextureCache::shared().get("View_1_BG.png"), nullptr);
    EXPECT_LT(loader.readyCount(), decoded);
}

} // namespace
