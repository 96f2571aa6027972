// Resting: a host may skip the ticks of a still game until its next timer or
// the next input, then hand over the time gone. What the game answers about
// itself, and that a rested run shows the same game on the same frames.
#include "HostFixture.hpp"
#include "engine/content/ParticleSystem.hpp"
#include "engine/content/ScrollView.hpp"
#include "engine/content/Sprite.hpp"
#include "engine/core/Action.hpp"
#include "engine/host/FrameStep.hpp"
#include "engine/platform/Files.hpp"
#include "engine/platform/Platform.hpp"
#include "engine/skeleton/SkeletonNode.hpp"

#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <string>
#include <vector>

using sdtest::HostTest;
namespace act = eng::act;

namespace {

// The answer when no timer or running work asks for a tick: the game can rest until input comes.
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kFrame = 1.0 / 60.0;

// The helpers are public because the case table's lambdas reach them through a RestTest reference,
// which protected access would refuse.
class RestTest : public HostTest {
public:
    void SetUp() override {
        HostTest::SetUp();
        // Replaces the fixture's own search paths, so skeleton files are found by bare name.
        eng::Files::get().setSearchPaths({std::string(SD_TEST_FIXTURES) + "/skeleton"});
        host->step(0.1f); // the probe scene is in and settled
    }
    eng::Layer& layer() { return *app.layer; }
    // Keeps a node alive that belongs to no scene; without an owner it would be gone before the
    // question is asked.
    std::shared_ptr<eng::Node> offstage;
    void frame() { host->frame(); }
    std::shared_ptr<eng::SkeletonNode> kid() {
        auto k = eng::SkeletonNode::create(eng::loadSkeletonData("Fixture_Kid.json", "Fixture_Kid.atlas"));
        layer().addChild(k);
        return k;
    }
};

TEST_F(RestTest, EachKindOfWorkSaysWhenItNeedsTheNextTick) {
    struct Case {
        const char* name;
        std::function<void(RestTest&)> make;
        // Zero runs no frame at all, so the question is put while the work is still waiting.
        float wait; // seconds stepped after making it
        // Zero means the very next tick is needed. A finite value is what is left of a timer: a
        // hint due in 2 s, asked about after 0.5 s, leaves 1.5.
        double still;
    };
    // Turns a function on the layer into one on the test, looking the layer up at the call, since
    // it is replaced after each case.
    auto onLayer = [](auto fn) { return [fn](RestTest& t) { fn(t.layer()); }; };
    const Case cases[] = {
        {"nothing at all", [](RestTest&) {}, 0.f, kInf},
        {"a hint in two seconds", onLayer([](eng::Layer& l) { l.scheduleOnce([](float) {}, 2.f, "hint"); }),
         0.5f, 1.5},
        {"a repeating half-second timer",
         onLayer([](eng::Layer& l) { l.schedule([](float) {}, 0.5f, "tick"); }), 0.2f, 0.3},
        {"a timer of every frame", onLayer([](eng::Layer& l) { l.schedule([](float) {}, 0.f, "each"); }),
         0.2f, 0.0},
        {"a timer of a node not shown yet",
         [](RestTest& t) {
             // Its timer would have 0.3 s left if it ran, but a node outside the running scene
             // gets no ticks and so must not shorten the rest.
             t.offstage = eng::Node::create();
             t.offstage->scheduleOnce([](float) {}, 0.5f, "later");
         },
         0.2f, kInf},
        {"a running action", onLayer([](eng::Layer& l) {
             l.runAction(act::moveBy(1.f, {10, 0}));
         }),
         0.5f, 0.0},
        {"an action that ended", onLayer([](eng::Layer& l) {
             // The move is over after 0.2 s, well inside the 0.5 s stepped, so it must no longer
             // hold the game awake.
             l.runAction(act::moveBy(0.2f, {10, 0}));
         }),
         0.5f, kInf},
        // Actions are not looked into: a waiting sequence still ticks.
        {"a delay action", onLayer([](eng::Layer& l) { l.runAction(act::delay(5.f)); }), 0.5f, 0.0},
        {"a scene change", [](RestTest&) { eng::Director::get().replaceScene(eng::Scene::create()); }, 0.f,
         0.0},
        {"a fade under way",
         [](RestTest&) { eng::Director::get().replaceSceneWithFade(eng::Scene::create(), 1.f); }, 0.3f, 0.0},
        {"a fade that ended",
         [](RestTest&) { eng::Director::get().replaceSceneWithFade(eng::Scene::create(), 0.2f); }, 0.5f,
         kInf},
        {"a per-frame update that says nothing", onLayer([](eng::Layer& l) {
             // A plain node cannot tell whether its update matters, so the answer has to be zero;
             // resting would lose calls.
             auto n = eng::Node::create();
             l.addChild(n);
             n->scheduleUpdate();
         }),
         0.1f, 0.0},
        {"a particle system emitting",
         onLayer([](eng::Layer& l) { l.addChild(eng::ParticleSystem::createSnow()); }), 0.5f, 0.0},
        {"a particle system whose last particle died", onLayer([](eng::Layer& l) {
             eng::ParticleDef def;
             // Emitting stops at 0.1 s and a particle lives 0.2 s, so the last is gone at about
             // 0.3 s, well before the question at 1 s.
             def.duration = 0.1f;
             def.life = 0.2f;
             l.addChild(eng::ParticleSystem::createWithDef(def));
         }),
         1.f, kInf},
        {"a scroll view at rest", onLayer([](eng::Layer& l) {
             l.addChild(eng::ScrollView::create({100, 100}));
         }),
         0.2f, kInf},
        {"a scroll view scrolling", onLayer([](eng::Layer& l) {
             auto sv = eng::ScrollView::create({100, 100});
             // The content must be wider than the view, here 400 against 100, or there would be
             // nowhere to scroll.
             sv->setInnerContainerSize({400, 100});
             l.addChild(sv);
             sv->scrollToPercentHorizontal(100.f, 1.f);
         }),
         0.3f, 0.0},
        {"a skeleton with no track", [](RestTest& t) { t.kid(); }, 0.2f, kInf},
        {"a skeleton looping", [](RestTest& t) { t.kid()->setAnimation(0, "Wave", true); }, 2.5f, 0.0},
        {"a skeleton in a one-shot", [](RestTest& t) { t.kid()->setAnimation(0, "Jump", false); }, 0.2f, 0.0},
        {"a skeleton holding the end of a one-shot",
         [](RestTest& t) { t.kid()->setAnimation(0, "Jump", false); }, 0.7f, kInf},
        {"a skeleton with an entry queued after a one-shot",
         [](RestTest& t) {
             auto k = t.kid();
             // Jump has ended by 0.7 s, as the case before shows, but the queued entry still has
             // to start, so the skeleton may not rest.
             k->setAnimation(0, "Jump", false);
             k->addAnimation(0, "Wave", false, 1.f);
         },
         0.7f, 0.0},
        {"a platform reply waiting",
         [](RestTest& t) {
             t.frame();
             eng::Platform::get().call("sharePhoto", "/tmp/none.png"); // ends on the next frame
         },
         0.f, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.make(*this);
        host->step(c.wait);
        // Timers move in whole frames, so finite answers may be off by up to a frame and a half,
        // 0.025 s. Infinity is checked on its own, since a difference of infinities is not a
        // number.
        const double still = eng::stillFor();
        if (std::isinf(c.still))
            EXPECT_TRUE(std::isinf(still)) << still;
        else
            EXPECT_NEAR(still, c.still, 1.5 * kFrame);
        // A clean slate: a fresh scene with nothing pending.
        auto scene = eng::Scene::create();
        // The app must point at the new layer, because the next case adds its work through it.
        app.layer = std::make_shared<sdtest::ProbeLayer>();
        scene->addChild(app.layer);
        eng::Director::get().replaceScene(scene);
        // Six frames let the scene change happen and any waiting reply arrive.
        host->step(0.1f);
        // Stops the whole table, because work left over would falsify the cases after it.
        ASSERT_TRUE(std::isinf(eng::stillFor())) << "left work behind";
    }
}

// A hint that comes after three seconds without a touch and blinks; a touch
// sends the box along and the kid jumps, and puts the hint off again.
struct HintScene {
    std::shared_ptr<eng::Scene> scene = eng::Scene::create();
    std::shared_ptr<eng::Layer> layer = eng::Layer::create();
    std::shared_ptr<eng::Sprite> box, hint;
    std::shared_ptr<eng::SkeletonNode> kid;

    HintScene() {
        scene->addChild(layer);
        auto square = [](eng::Color4B c) {
            // The picture is made in memory, so the squares need no file.
            return eng::Sprite::createWithTexture(eng::Texture::fromImage(eng::Image(40, 40, c)));
        };
        box = square(eng::Color4B(200, 40, 40, 255));
        box->setPosition(100, 100);
        layer->addChild(box);
        hint = square(eng::Color4B(40, 40, 200, 255));
        hint->setPosition(600, 300);
        hint->setVisible(false);
        layer->addChild(hint);
        kid = eng::SkeletonNode::create(eng::loadSkeletonData("Fixture_Kid.json", "Fixture_Kid.atlas"));
        kid->setPosition(400, 100);
        layer->addChild(kid);
        auto listener = eng::TouchAllAtOnceListener::create();
        // The handlers hold a plain this, so the struct must stay in place for as long as the
        // scene can get a touch or its hint timer can fire.
        listener->onTouchesBegan = [this](const eng::TouchList&) {
            box->runAction(act::moveBy(0.5f, {200, 0}));
            kid->setAnimation(0, "Jump", false);
            // The blink has to stop before the hint is hidden, or it would go on switching it
            // visible again.
            hint->stopAllActions();
            hint->setVisible(false);
            putOffHint();
        };
        layer->addEventListener(listener);
        putOffHint();
    }
    void putOffHint() {
        // Scheduling again under the same key starts the wait over, so the three seconds count
        // from the latest touch.
        layer->scheduleOnce(
            [this](float) {
                hint->setVisible(true);
                hint->runAction(act::blink(1.f, 3));
            },
            3.f, "hint");
    }
    // What a player could see on this frame.
    std::string seen() const {
        char line[128];
        // One value for each thing that moves: the hint's blink, the box's path and the kid's jump
        // through its hip. A tick wrongly skipped in any of them changes the line.
        std::snprintf(line, sizeof line, "hint %d box %.2f kid %.2f", int(hint->isVisible()),
                      box->getPositionX(), kid->getBoneTransform("hip").ty);
        return line;
    }
};

TEST_F(RestTest, ARestedRunShowsTheSameGameOnTheSameFrames) {
    struct Run {
        std::vector<std::string> frames;
        uint64_t ticks = 0;
        std::vector<uint8_t> pixels;
    };
    // Plays one fixed script on a new scene and returns what was seen. Both runs get the same
    // touches on the same frames, so resting is the one thing that differs.
    auto play = [this](bool resting) {
        HintScene hs;
        eng::Director::get().replaceScene(hs.scene);
        // Lets the scene change take effect before resting is set and counting begins.
        host->frame();
        host->setResting(resting);
        Run run;
        const uint64_t ticksBefore = host->ticks();
        // The observer is called for frames that were rested through as well, or the two lists
        // could not match in length. It refers to locals of this function, so it is taken off
        // before the return.
        host->setFrameObserver([&] { run.frames.push_back(hs.seen()); });
        // Frame by frame, so a rest runs on into the touch that ends it.
        auto frames = [this](int n) {
            for (int i = 0; i < n; ++i) host->frame();
        };
        // Down and up fall on separate frames. Each tap sends the box 200 further, from 100 to 300
        // and then to 500.
        auto tap = [&] {
            host->touchDown({50, 50});
            frames(1);
            host->touchUp({50, 50});
            frames(1);
        };
        frames(60);
        tap();
        // 150 frames are 2.5 s, less than the hint's three, so the second tap puts it off before
        // it shows.
        frames(150);
        tap();
        // Six seconds: three of waiting, one of blinking and about two of standing still.
        frames(360); // the hint comes, blinks and stays
        host->setFrameObserver(nullptr);
        // Read before the screenshot, so that nothing the screenshot does can count towards the
        // run.
        run.ticks = host->ticks() - ticksBefore;
        const eng::Image& shot = host->screenshot();
        // Four bytes a pixel, copied out because screenshot() returns a reference and the next run
        // draws on the same host.
        run.pixels.assign(shot.data(), shot.data() + size_t(shot.width()) * size_t(shot.height()) * 4);
        host->setResting(false);
        return run;
    };
    const Run ticking = play(false);
    const Run rested = play(true);
    // Has to hold first, as the loop uses one index for both lists.
    ASSERT_EQ(rested.frames.size(), ticking.frames.size());
    for (size_t i = 0; i < ticking.frames.size(); ++i)
        ASSERT_EQ(rested.frames[i], ticking.frames[i]) << "frame " << i;
    EXPECT_TRUE(rested.pixels == ticking.pixels);
    // The hint did come, and the rested run skipped most of the still frames.
    EXPECT_NE(ticking.frames.back().find("hint 1"), std::string::npos);
    // The script is 574 frames. Two jumps of under 0.7 s and one second of blinking keep about 144
    // of them busy, so staying under half leaves ample room.
    EXPECT_LT(rested.ticks * 2, ticking.ticks) << rested.ticks << " of " << ticking.ticks;
}

} // namespace
