// The splash and the loading screen: a 3 s bar, then the next scene.
#include "support/game/GameHarness.hpp"

#include "engine/content/ProgressBar.hpp"
#include "engine/platform/Files.hpp"
#include "game/common/AdService.hpp"
#include "game/common/Globals.hpp"
#include "game/common/Navigate.hpp"
#include "game/services/SkeletonCache.hpp"
#include "game/shell/Loading_Screen.hpp"
#include "game/shell/SplashScreen.hpp"

#include <algorithm>

namespace {

class BarScreens : public sdtest::GameHarness {
protected:
    // Gives -1 when there is no bar, so a missing bar cannot pass for an empty one at 0.
    float barPercent() {
        auto bars = findAllOf<eng::ProgressBar>();
        return bars.empty() ? -1.f : bars.front()->getPercentage();
    }
};

bool has(const std::vector<std::string>& v, const std::string& s) {
    return std::find(v.begin(), v.end(), s) != v.end();
}

TEST_F(BarScreens, SplashLoadsTheCharactersThenOpensTheTitle) {
    // An earlier test may have left the cache full, and the check at 0.45 s needs it empty.
    skeleRendererCache.clear();
    launchGame();
    EXPECT_EQ(sceneName(), "SplashScreen");
    for (const char* file : {"SP_Bg.png", "Progress_bar_back.png", "Progress_bar_Front.png", "Ad_Size.png"})
        EXPECT_NE(findTexture(file), nullptr) << file;
    EXPECT_FLOAT_EQ(barPercent(), 0.f);

    step(0.45f);
    EXPECT_TRUE(skeleRendererCache.empty());
    step(0.1f); // 0.55 s: the cache is filled inside the splash
    EXPECT_EQ(skeleRendererCache.size(), 7u);
    EXPECT_TRUE(takeAdCalls().empty());
    step(0.5f); // 1.05 s
    EXPECT_EQ(takeAdCalls(), std::vector<std::string>{"setPackageName org.schoolday.game"});

    step(1.5f); // 2.55 s: the bar is about five sixths full
    // 2.55 s of 3 s is 85 percent, with two points of leeway.
    EXPECT_NEAR(barPercent(), 85.f, 2.f);
    backKey(); // nothing to go back to
    EXPECT_EQ(sceneName(), "SplashScreen");
    tap(568, 320);
    EXPECT_EQ(sceneName(), "SplashScreen");

    // The back key and the tap are counted as one frame of 1/60 s each, so two frames are taken
    // off: 2.55 + 0.55 gives the 3.1 s.
    step(0.55f - 2.f / 60.f); // 3.1 s: the title, without a fade
    EXPECT_EQ(sceneName(), "Main_Scrren");
    EXPECT_FALSE(eng::Director::get().isInTransition());
    auto ads = takeAdCalls();
    EXPECT_EQ(ads.size(), 2u);
    // The two calls may come in either order; the size check above rules out a third.
    EXPECT_TRUE(has(ads, "setUpNetworks") && has(ads, "requestAdOrder"));
}

TEST_F(BarScreens, LoadingScreenTakesTheFullThreeSecondsToTheMap) {
    // Set beforehand so that the check after opening proves the loading screen clears it.
    isReviewRunning = true;
    openScene(&Loading_Screen::createScene);
    EXPECT_FALSE(isReviewRunning);
    EXPECT_EQ(sceneName(), "Loading_Screen");

    step(2.65f);
    EXPECT_TRUE(takeAdCalls().empty());
    backKey();
    tap(568, 320);
    EXPECT_EQ(sceneName(), "Loading_Screen");
    // 2.65 s, two input frames and this step make 2.73 s, so the ad call has to fall in the last
    // 0.08 s.
    step(0.05f); // 2.73 s
    EXPECT_EQ(takeAdCalls(), std::vector<std::string>{"showFullAd"});

    EXPECT_TRUE(stepUntil([&] { return sceneName() == "Level_Screen"; }, 1.f));
    EXPECT_NEAR(now(), 3.0, 2.0 / 60.0);
    EXPECT_FALSE(eng::Director::get().isInTransition()); // no fade into the map
}

TEST_F(BarScreens, LoadingScreenHoldsUntilThePackHasArrived) {
    openScene(&Loading_Screen::createScene);
    // Five seconds is well past the 3 s bar: it fills up, yet the scene must stay. The flag sits
    // in the shared eng::Files object, so it has to be true again before the test ends.
    eng::Files::get().setPackComplete(false);
    step(5.f);
    EXPECT_EQ(sceneName(), "Loading_Screen");
    EXPECT_FLOAT_EQ(barPercent(), 100.f);
    eng::Files::get().setPackComplete(true);
    EXPECT_TRUE(stepUntil([&] { return sceneName() == "Level_Screen"; }, 0.5f));
    step(1.f);
    EXPECT_EQ(sceneName(), "Level_Screen"); // opened once, not again on every tick
}

} // namespace
