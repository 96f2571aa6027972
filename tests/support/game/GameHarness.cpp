/*
 * Runs the game, or one scene of it, in a headless host and lets a test drive it by frames,
 * touches and keys, then read back nodes, pixels, sounds, settings and log lines. The services
 * start first, then the host, then either the real application or the same preparation done by
 * hand with a scene put straight into the director. Teardown runs the other way round and clears
 * the globals, which would outlive the test. AutomationSession instead starts the built program as
 * a child process and talks to it over two pipes, one answer line per command.
 */
#include "support/game/GameHarness.hpp"

#include "engine/audio/AudioEngine.hpp"
#include "engine/content/Label.hpp"
#include "engine/content/Sprite.hpp"
#include "engine/core/Director.hpp"
#include "engine/platform/Files.hpp"
#include "engine/platform/Language.hpp"
#include "engine/platform/Platform.hpp"
#include "engine/platform/Settings.hpp"
#include "engine/render/Image.hpp"
#include "engine/render/SceneRender.hpp"
#include "game/common/AdService.hpp"
#include "game/common/CommanBridge.hpp"
#include "game/common/Globals.hpp"
#include "game/common/Navigate.hpp"
#include "game/common/TouchArea.hpp"
#include "game/services/GameLanguage.hpp"
#include "game/services/Instructions.hpp"
#include "game/services/Outfits.hpp"
#include "game/services/PhaseScene.hpp"
#include "game/services/SkeletonCache.hpp"
#include "game/shell/Game_Application.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <utility>

// Handed to posix_spawn below, so the child program runs with the test's own environment.
extern char** environ;

namespace sdtest {

GameHarness::GameHarness() = default;
GameHarness::~GameHarness() = default;

void GameHarness::SetUp() {
    resetGlobals();
    eng::Language::get().reset(); // every test starts in English, with nothing said
    Voice::get().reset();
    for (int k = 0; k < 10; ++k) Check_Top[k] = Check_Shoes[k] = Check_Glass[k] = 0;
    AdService::install(nullptr);
    // Only recorded here: startServices passes the options on, so a change made before it still
    // counts. The data folder belongs to this test, which keeps stored settings from leaking into
    // the next one.
    m_options = eng::HostOptions{};
    m_options.defaultAssetDir = SD_ASSET_BUILD_DIR;
    m_options.dataDir = m_dir.path();
    m_options.seed = 1u;
    // Set up before any service starts, so start-up lines are caught too. The flag is read for
    // each line, so a test can allow missing assets for just a part of its run.
    m_log.emplace([this](eng::LogKind kind, const std::string& line) {
        if (kind == eng::LogKind::MissingAsset && m_failOnMissing) ADD_FAILURE() << line;
    });
}

void GameHarness::TearDown() {
    // The average is over the compared frames only, and the check for more than zero also guards
    // the division.
    if (m_redrawFrames > 0)
        RecordProperty("redraw_checked_frames", std::to_string(m_redrawFrames) + " frames, " +
                                                    std::to_string(m_redrawPainted / m_redrawFrames) +
                                                    " pixels painted per frame");
    if (m_host && m_resting)
        RecordProperty("rested_frames", std::to_string(m_host->frameCount() - m_host->ticks()) + " of " +
                                            std::to_string(m_host->frameCount()));
    // The application ends the audio while the services still exist.
    m_app.reset();
    // The host was built on the services, so it goes before they do.
    m_host.reset();
    if (m_servicesUp) eng::tearDownServices();
    m_servicesUp = false;
    AdService::install(nullptr);
    resetGlobals();
    eng::Language::get().reset();
    Voice::get().reset();
    m_log.reset(); // after the teardown, whose lines are the test's too
}

// Later calls return at once, so launchGame, prepareGame and useLanguage can each call this
// without knowing what ran before.
void GameHarness::startServices() {
    if (m_servicesUp) return;
    ASSERT_FALSE(m_dir.path().empty()) << "no temporary folder";
    ASSERT_TRUE(eng::setUpServices(m_options, true));
    // Set before the host is built, so TearDown still ends the services if that throws.
    m_servicesUp = true;
    m_host = std::make_unique<eng::HeadlessHost>(m_options);
    // The value is a frame interval: 4 compares every fourth frame. Zero, a negative number or
    // text that is no number leaves the check off.
    if (const char* check = std::getenv("SD_REDRAW_CHECK")) {
        m_redrawEvery = std::atoi(check);
        if (m_redrawEvery > 0) checkRedrawEveryFrame();
    }
    // SD_HOST_RESTS=1: the host rests through still frames as the window does;
    // every scene test must see the same game.
    if (const char* rests = std::getenv("SD_HOST_RESTS"); rests && std::atoi(rests) > 0) {
        m_resting = true;
        m_host->setResting(true);
    }
}

// Compares the host's picture with a full redraw byte for byte, at the interval in m_redrawEvery.
// It stops comparing after the first difference, so one fault gives one failure and not one per
// frame.
void GameHarness::checkRedrawEveryFrame() {
    m_host->setFrameObserver([this] {
        if (m_redrawFailed || ++m_redrawTick % m_redrawEvery != 0) return;
        // The screen repaints only what changed; a full redraw of the same
        // frame must give the very same pixels.
        const eng::Image& partial = m_host->screenshot();
        // The reference image is kept from one compared frame to the next and made anew only when
        // the size changes.
        if (m_reference.width() != partial.width() || m_reference.height() != partial.height())
            m_reference = eng::Image(partial.width(), partial.height());
        eng::drawScene(eng::Director::get(), m_reference);
        ++m_redrawFrames;
        m_redrawPainted += m_host->screen()->paintedPixels();
        if (std::memcmp(partial.data(), m_reference.data(), partial.byteSize()) == 0) return;
        m_redrawFailed = true;
        // The loop needs no end check: the buffers are known to differ, so some group of four
        // bytes must stop it.
        size_t at = 0;
        while (std::memcmp(partial.data() + at, m_reference.data() + at, 4) == 0) at += 4;
        // The offset counts bytes, four to a pixel. With a width of 1136, offset 4560 is pixel
        // 1140, which is x 4 in row 1.
        const int x = int(at / 4) % partial.width(), y = int(at / 4) / partial.width();
        auto hex = [](const uint8_t* p) {
            char b[16];
            std::snprintf(b, sizeof b, "%02x%02x%02x%02x", p[0], p[1], p[2], p[3]);
            return std::string(b);
        };
        ADD_FAILURE() << "frame " << m_redrawFrames << " of " << sceneName()
                      << ": the partial redraw differs at (" << x << ", " << y
                      << "): " << hex(partial.data() + at) << " instead of " << hex(m_reference.data() + at);
    });
}

// Here the application does its own set-up; prepareGame is the way to open a scene without it.
void GameHarness::launchGame() {
    startServices();
    m_app = std::make_unique<Game_Application>();
    ASSERT_TRUE(m_host->launch(*m_app));
}

// Like closing the program and starting it again: the globals are cleared, but the data folder
// stays, so the second run finds what the first one stored there. The log also carries on over
// both runs.
void GameHarness::relaunch() {
    m_app.reset();
    m_host.reset();
    if (m_servicesUp) eng::tearDownServices();
    m_servicesUp = false;
    resetGlobals();
    for (int k = 0; k < 10; ++k) Check_Top[k] = Check_Shoes[k] = Check_Glass[k] = 0;
    launchGame();
}

void GameHarness::prepareGame() {
    // Running services alone do not mean the game is prepared, since useLanguage starts only
    // those. A screen width above zero is taken as the sign that the rest was done too.
    if (m_servicesUp && screenSize.width > 0.f) return;
    startServices();
    Game_Application::adaptScreen(eng::Director::get().getFrameSize());
    CommanBridge::SetFloatUserDefault("AdScaleRatio", 1.f);
    Game_Application::writeFirstLaunchDefaults();
    // Must follow the defaults: in a fresh data folder there is nothing to apply until they are
    // written.
    Game_Application::applyStoredSettings();
    eng::Platform::get().onShareEnded = [] { CommanBridge::shareDone(); };
    fillSkeletonCache();
}

void GameHarness::openScene(const std::function<std::shared_ptr<eng::Scene>()>& make) {
    // Comes before make is called, so a scene can use the services, the screen size and the
    // skeleton cache while it is being built.
    prepareGame();
    std::shared_ptr<eng::Scene> s = make ? make() : nullptr;
    ASSERT_TRUE(s != nullptr);
    eng::Director& director = eng::Director::get();
    if (!director.getRunningScene()) {
        director.runWithScene(s);
    } else {
        director.replaceScene(s);
        // One frame lets the replacement take effect, so mainLayer finds the new scene on return.
        // The first scene of a test is started without running a frame here.
        frames(1);
    }
}

eng::Node* GameHarness::openPhaseScene(int n) {
    prepareGame();
    // Progress and phase number are set before createPhaseScene runs, so the scene can already
    // read them while it is built. Earlier phases need not be finished.
    CommanBridge::SetPhaseProgress(n, 1);
    Which_Phase = n;
    if (!hasPhase(n)) {
        ADD_FAILURE() << "phase " << n << " is not built into the game";
        return nullptr;
    }
    openScene([n] { return createPhaseScene(n); });
    return mainLayer();
}

// --- time --------------------------------------------------------------------

void GameHarness::step(float seconds) {
    m_host->step(seconds);
}

void GameHarness::frames(int n) {
    for (int i = 0; i < n; ++i) m_host->frame();
    // Done once, after the last frame and before the test looks at the scene; stepUntil keeps the
    // same order.
    m_host->catchUp();
}

bool GameHarness::stepUntil(const std::function<bool()>& done, float maxSeconds) {
    // Rounds to whole frames: 1.5 s gives int(90.5), so 90. With zero seconds no frame runs and
    // only the first check decides.
    const int limit = int(maxSeconds * 60.f + 0.5f);
    // Tried before the first frame, so a condition that already holds costs no game time. It is
    // tried again after each frame, so one met on the very last frame still counts.
    bool met = done();
    for (int i = 0; i < limit && !met; ++i) {
        m_host->frame();
        met = done();
    }
    m_host->catchUp();
    return met;
}

double GameHarness::now() const {
    return m_host ? m_host->time() : 0.0;
}

// --- input -------------------------------------------------------------------

void GameHarness::down(eng::Vec2 p) {
    m_host->touchDown(p);
    // Gives the touch a frame of its own, so a following move or up is a separate step for the
    // game.
    m_host->frame();
}

void GameHarness::move(eng::Vec2 p) {
    m_host->touchMove(p);
    m_host->frame();
}

void GameHarness::up(eng::Vec2 p) {
    m_host->touchUp(p);
    m_host->frame();
}

void GameHarness::tap(eng::Vec2 p) {
    m_host->tap(p);
}

void GameHarness::drag(eng::Vec2 from, eng::Vec2 to, float seconds) {
    m_host->drag(from, to, seconds);
}

// Moves one finger through the points without lifting it. Each leg takes the same number of frames
// whatever its length, so the finger is faster on long legs. A single point becomes a press and a
// release.
void GameHarness::dragPath(const std::vector<eng::Vec2>& points, float secondsPerLeg) {
    if (points.empty()) return;
    m_host->touchDown(points.front());
    m_host->frame();
    // 0.1 s gives int(6.5), so 6 moves. At least one move is kept, so a leg of zero seconds still
    // reaches its end.
    const int perLeg = std::max(1, int(secondsPerLeg * 60.f + 0.5f));
    for (size_t leg = 1; leg < points.size(); ++leg) {
        const eng::Vec2 a = points[leg - 1], b = points[leg];
        // Starts at 1 because the finger is already at a. With 6 moves, the third is halfway and
        // the sixth is at b.
        for (int i = 1; i <= perLeg; ++i) {
            m_host->touchMove(a + (b - a) * (float(i) / float(perLeg)));
            m_host->frame();
        }
    }
    m_host->touchUp(points.back());
    m_host->frame();
}

void GameHarness::backKey() {
    m_host->backKey();
}
void GameHarness::enterBackground() {
    m_host->enterBackground();
}
void GameHarness::enterForeground() {
    m_host->enterForeground();
}

// --- the running scene -----------------------------------------------------------

eng::Scene* GameHarness::scene() const {
    // Can be asked before the services have made a director; the lookups built on it then find
    // nothing instead of failing.
    return eng::Director::exists() ? eng::Director::get().getRunningScene() : nullptr;
}

eng::Node* GameHarness::mainLayer() const {
    eng::Scene* s = scene();
    return s ? s->getMainLayer() : nullptr;
}

std::string GameHarness::sceneName() const {
    eng::Node* l = mainLayer();
    // A scene goes by the type of its main layer, such as "Level_Screen". Without a scene or layer
    // the name is empty, which still works in comparisons and messages.
    return l ? l->typeName() : std::string();
}

// Lists a parent before its children, and findTexture and findType return the first hit in that
// order. Hidden nodes are included. The pointers own nothing, so they are good only while the
// scene keeps the nodes, and pred must not change the tree during the walk.
std::vector<eng::Node*> GameHarness::findAll(const std::function<bool(eng::Node*)>& pred) const {
    std::vector<eng::Node*> out;
    std::function<void(eng::Node*)> walk = [&](eng::Node* n) {
        if (pred(n)) out.push_back(n);
        for (const auto& c : n->getChildren()) walk(c.get());
    };
    if (eng::Scene* s = scene()) walk(s);
    return out;
}

std::vector<eng::Node*> GameHarness::findAllTexture(const std::string& file) const {
    return findAll([&](eng::Node* n) {
        // For "a.png" the path "/x/a.png" matches but "/x/ba.png" does not, because a slash must
        // stand right before the name. The strict size test comes first and keeps that index in
        // range.
        const std::string t = n->textureName();
        if (t == file) return true;
        // Photos are drawn from full paths.
        return t.size() > file.size() && t.compare(t.size() - file.size(), file.size(), file) == 0 &&
               t[t.size() - file.size() - 1] == '/';
    });
}

eng::Node* GameHarness::findTexture(const std::string& file) const {
    auto all = findAllTexture(file);
    return all.empty() ? nullptr : all.front();
}

eng::Node* GameHarness::findType(const std::string& typeName) const {
    auto all = findAll([&](eng::Node* n) { return typeName == n->typeName(); });
    return all.empty() ? nullptr : all.front();
}

eng::Rect GameHarness::sceneBox(const eng::Node* node) {
    if (!node) return {};
    // A bounding box is in the parent's space, so the parent's transform takes it to the scene;
    // the node's own would count its position twice.
    const eng::Node* parent = node->getParent();
    return parent ? parent->getNodeToWorldTransform().applyRect(node->getBoundingBox())
                  : node->getBoundingBox();
}

eng::Vec2 GameHarness::center(const eng::Node* node) {
    const eng::Rect r = sceneBox(node);
    return {r.getMidX(), r.getMidY()};
}

void GameHarness::tapNode(const eng::Node* node) {
    if (!node) {
        ADD_FAILURE() << "tapNode: no node";
        return;
    }
    // Worked out from where the node is now, so let a moving node settle first. Nothing here
    // checks that it can be seen; isShown does that.
    tap(center(node));
}

bool GameHarness::isShown(const eng::Node* node) {
    if (!node || PhaseScene::isParked(node)) return false;
    // One hidden ancestor hides everything below it, so the whole chain up to the scene must be
    // visible.
    for (const eng::Node* n = node; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

// Finds points that only the enlarged touch area catches: the middle of each of its sides, a
// little inward. If the box spans x 0 to 100 and the area -20 to 120, the side points are at
// -19.75 and 119.75. A side that is not enlarged gives a point inside the box, which is dropped.
std::vector<eng::Vec2> GameHarness::touchMargin(const eng::Node* node) {
    std::vector<eng::Vec2> out;
    if (!node) return out;
    const eng::Rect box = node->getBoundingBox(), area = touchArea(*node);
    const float in = 0.25f; // inside the area's edge
    const eng::Vec2 c(box.getMidX(), box.getMidY());
    const eng::Vec2 candidates[] = {{area.getMinX() + in, c.y},
                                    {area.getMaxX() - in, c.y},
                                    {c.x, area.getMinY() + in},
                                    {c.x, area.getMaxY() - in}};
    const eng::Node* parent = node->getParent();
    // Box and area are compared in the parent's space; the points are returned in scene
    // coordinates, ready for tap.
    for (eng::Vec2 q : candidates)
        if (!box.containsPoint(q)) out.push_back(parent ? parent->getNodeToWorldTransform().apply(q) : q);
    return out;
}

// Keeps the margin points that none of the other nodes' touch areas cover, so a tap there can be
// meant for this node alone. The list may hold null or the node itself; both are passed over.
std::vector<eng::Vec2> GameHarness::ownMargin(const eng::Node* node,
                                              const std::vector<const eng::Node*>& others) {
    std::vector<eng::Vec2> out;
    for (eng::Vec2 q : touchMargin(node)) {
        bool alone = true;
        for (const eng::Node* o : others) {
            if (!o || o == node) continue;
            const eng::Node* parent = o->getParent();
            const eng::Rect area = touchArea(*o);
            // The nodes may have different parents, so each area is brought to the scene before it
            // is compared.
            const eng::Rect inScene = parent ? parent->getNodeToWorldTransform().applyRect(area) : area;
            alone = alone && !inScene.containsPoint(q);
        }
        if (alone) out.push_back(q);
    }
    return out;
}

eng::Rect GameHarness::inkBox(const eng::Label* label) {
    if (!label) return {};
    const eng::Rect ink = label->inkBox();
    // Without this, a label with no ink would come back as an empty box at a real position in the
    // scene.
    if (ink.size.width <= 0.f || ink.size.height <= 0.f) return {};
    // The ink box is in the label's own space, so here it is the label's transform and not its
    // parent's.
    return label->getNodeToWorldTransform().applyRect(ink);
}

eng::Vec2 GameHarness::fingertip(const eng::Node* hand) {
    if (!hand) return {};
    // The picture's fingertip, where the fading hand has its anchor.
    const eng::Size s = hand->getContentSize();
    const auto* sprite = dynamic_cast<const eng::Sprite*>(hand);
    const bool mirrored = sprite && sprite->isFlippedX();
    // A picture of 100 by 80 has its tip at (10, 72), or at (90, 72) when flipped. The flip is
    // worked in by hand because it is a property of the sprite, read separately from the
    // transform.
    const eng::Vec2 local((mirrored ? 0.9f : 0.1f) * s.width, 0.9f * s.height);
    return hand->getNodeToWorldTransform().apply(local);
}

::testing::AssertionResult GameHarness::pointsBeside(const eng::Node* hand, const eng::Rect& target) {
    if (!hand) return ::testing::AssertionFailure() << "no hand";
    const eng::Vec2 tip = fingertip(hand);
    const eng::Rect box = sceneBox(hand);
    // Width and height of the overlap are negative when the boxes lie apart. Both must be positive
    // below, or two negatives would multiply into a false cover.
    const float w = std::min(box.getMaxX(), target.getMaxX()) - std::max(box.getMinX(), target.getMinX());
    const float h = std::min(box.getMaxY(), target.getMaxY()) - std::max(box.getMinY(), target.getMinY());
    // An overlap of 30 by 50 on a target of 100 by 100 is 0.15, under the limit of 0.2. The
    // division is reached only with a real overlap, so the target's area is not zero then.
    const float covered = w > 0.f && h > 0.f ? w * h / (target.size.width * target.size.height) : 0.f;
    if (!target.containsPoint(tip))
        return ::testing::AssertionFailure()
               << "the fingertip at (" << tip.x << ", " << tip.y << ") is not on the target ["
               << target.getMinX() << ", " << target.getMinY() << ", " << target.getMaxX() << ", "
               << target.getMaxY() << "]";
    if (covered > 0.2f)
        return ::testing::AssertionFailure()
               << "the hand covers " << int(covered * 100.f) << "% of the target";
    return ::testing::AssertionSuccess();
}

// --- what the game did -------------------------------------------------------------

std::vector<std::string> GameHarness::takeSounds() {
    // Spoken instructions come on their own clock; they are kept for takeSpoken.
    std::vector<std::string> effects;
    // Taking the list empties it, so lines for the other caller must be put aside here or they
    // would be lost.
    for (auto& s : eng::AudioEngine::get().takePlayed())
        (s.rfind("say_", 0) == 0 ? m_spoken : effects).push_back(std::move(s));
    return effects;
}
std::vector<std::string> GameHarness::takeSpoken() {
    // The effects returned here are dropped. A test that wants both must call takeSounds first.
    takeSounds();
    return std::exchange(m_spoken, {});
}
void GameHarness::useLanguage(const std::string& code) {
    // A test may choose the language before it opens anything.
    startServices();
    switchGameLanguage(code);
}
std::vector<std::string> GameHarness::takeCalls() {
    return eng::Platform::get().takeCalls();
}
std::vector<std::string> GameHarness::takeAdCalls() {
    return AdService::get().takeCalls();
}

std::vector<std::string> GameHarness::logLines() const {
    return m_log ? m_log->lines() : std::vector<std::string>();
}

bool GameHarness::logged(const std::string& part) const {
    return m_log && m_log->contains(part);
}

template <> bool GameHarness::setting<bool>(const std::string& key) const {
    return eng::Settings::get().getBool(key);
}
template <> int GameHarness::setting<int>(const std::string& key) const {
    return eng::Settings::get().getInt(key);
}
template <> float GameHarness::setting<float>(const std::string& key) const {
    return eng::Settings::get().getFloat(key);
}
template <> std::string GameHarness::setting<std::string>(const std::string& key) const {
    return eng::Settings::get().getString(key);
}

bool GameHarness::hasSetting(const std::string& key) const {
    // Tells a key that was never stored from one that holds zero, false or empty text.
    return eng::Settings::get().raw(key).has_value();
}
void GameHarness::setSettingInt(const std::string& key, int v) {
    // Writes through the bridge the game uses, while setting reads straight from Settings.
    CommanBridge::SetIntUserDefault(key, v);
}
void GameHarness::setSettingBool(const std::string& key, bool v) {
    CommanBridge::SetBoolUserDefault(key, v);
}
void GameHarness::setSettingFloat(const std::string& key, float v) {
    CommanBridge::SetFloatUserDefault(key, v);
}

void GameHarness::shot(const std::string& name) {
    const char* dir = std::getenv("SD_SHOT_DIR");
    if (!dir || !*dir || !m_host) return;
    // On the map, shot("open") gives Level_Screen_open.png. The same name used twice in one scene
    // means the same file, so give each picture its own.
    const std::string file = std::string(dir) + "/" + sceneName() + "_" + name + ".png";
    EXPECT_TRUE(m_host->screenshot().savePng(file)) << "cannot write " << file;
}

std::string GameHarness::dataDir() const {
    return eng::Files::get().writablePath();
}

::testing::AssertionResult isInside(const eng::Rect& inner, const eng::Rect& outer) {
    auto show = [](const eng::Rect& r) {
        return "[" + std::to_string(int(r.getMinX())) + ".." + std::to_string(int(r.getMaxX())) + " x " +
               std::to_string(int(r.getMinY())) + ".." + std::to_string(int(r.getMaxY())) + "]";
    };
    // Edges that coincide count as inside. The exact values are compared and only the message cuts
    // them to whole numbers, so 100.4 against 100 fails though both print as 100.
    if (inner.getMinX() >= outer.getMinX() && inner.getMaxX() <= outer.getMaxX() &&
        inner.getMinY() >= outer.getMinY() && inner.getMaxY() <= outer.getMaxY())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << show(inner) << " is not inside " << show(outer);
}

// --- the program itself ---------------------------------------------------------------

AutomationSession::AutomationSession(const std::string& dataDir, unsigned seed,
                                     const std::vector<std::string>& extraArgs) {
    // A program that died must fail the test, not kill it through the pipe.
    std::signal(SIGPIPE, SIG_IGN);
    int in[2], out[2];
    if (::pipe(in) != 0 || ::pipe(out) != 0) {
        ADD_FAILURE() << "pipe: " << std::strerror(errno);
        // No process id is set on this path, so send and the destructor do nothing.
        return;
    }
    const std::string log = dataDir + "/automation.log";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    // Error output goes to a file, so it cannot mix with the answers on standard output.
    posix_spawn_file_actions_addopen(&actions, 2, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // The actions run in order, so the pipe ends are closed only after they were copied to 0 and
    // 1. A child that kept in[1] would never see its input end.
    for (int fd : {in[0], in[1], out[0], out[1]}) posix_spawn_file_actions_addclose(&actions, fd);

    const std::string exe = SD_SCHOOLDAY_EXE, seedText = std::to_string(seed);
    std::vector<std::string> args = {exe,     "--headless", "--automation", "--data-dir",
                                     dataDir, "--seed",     seedText};
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    // These pointers lead into the strings of args, which must stay unchanged until the spawn. The
    // list has to end with a null pointer.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    pid_t pid = 0;
    // The error comes back as the return value and not through errno, so rc is what the message
    // below explains.
    const int rc = posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv.data(), environ);
    // The child's pipe ends are closed here next. If this process kept out[1], a read in send
    // would wait for ever once the program had died.
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    if (rc != 0) {
        ::close(in[1]);
        ::close(out[0]);
        ADD_FAILURE() << "cannot start " << exe << ": " << std::strerror(rc);
        return;
    }
    m_pid = pid;
    m_in = in[1];
    m_out = out[0];
}

AutomationSession::~AutomationSession() {
    if (m_pid <= 0) return;
    // Also waits for the answer or the end of the output, so the pipes are not closed on a program
    // still replying.
    send("quit");
    ::close(m_in);
    ::close(m_out);
    int status = 0;
    ::waitpid(m_pid, &status, 0);
    // A crash at some point in the session fails the test here, even if nobody looked at the empty
    // answers.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "schoolday ended with status " << status;
}

// The command must be a single line: a newline inside it would make two commands, and later
// answers would no longer match. An empty result can also mean that the program is gone.
std::string AutomationSession::send(const std::string& command) {
    if (m_pid <= 0) return {};
    const std::string line = command + "\n";
    // A pipe may take only a part of the line at a time, so the rest is sent until nothing is
    // left.
    for (size_t done = 0; done < line.size();) {
        const ssize_t n = ::write(m_in, line.data() + done, line.size() - done);
        if (n <= 0) return {};
        done += size_t(n);
    }
    for (;;) {
        // The buffer is searched before reading, because one read can bring half a line or
        // several. From "ok" followed by a newline and "re", the call returns "ok" and leaves "re"
        // for the next one.
        const size_t nl = m_buffer.find('\n');
        if (nl != std::string::npos) {
            std::string answer = m_buffer.substr(0, nl);
            m_buffer.erase(0, nl + 1);
            return answer;
        }
        char buf[65536];
        const ssize_t n = ::read(m_out, buf, sizeof buf);
        if (n <= 0) return {};
        m_buffer.append(buf, size_t(n));
    }
}

std::vector<std::string> runAutomation(const std::vector<std::string>& commands, const std::string& dataDir,
                                       unsigned seed) {
    std::vector<std::string> answers;
    AutomationSession session(dataDir, seed);
    // Answers stay in step with the commands: if the program dies, the remaining ones are empty
    // but the count still matches.
    for (const auto& c : commands) answers.push_back(session.send(c));
    return answers;
}

} // namespace sdtest
