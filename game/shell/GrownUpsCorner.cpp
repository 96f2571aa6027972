/*
 * Lays out the settings screen for adults and does its own hit testing. A passed check at the gate
 * pushes the scene; init() builds labels, buttons and a hidden confirmation cover, then attaches
 * the touch and key listeners. Touches go through tapAt(), which finds a button in m_buttons and
 * runs its callback. The cover's visibility decides which set of buttons answers, and m_closed
 * stops taps once the scene is on its way out through close() or chooseLanguage().
 */
#include "game/shell/GrownUpsCorner.hpp"

#include "engine/audio/AudioEngine.hpp"
#include "engine/content/Label.hpp"
#include "engine/content/Sprite.hpp"
#include "engine/core/Director.hpp"
#include "engine/core/Log.hpp"
#include "engine/platform/Language.hpp"
#include "game/common/CommanBridge.hpp"
#include "game/common/Sound.hpp"
#include "game/services/GameLanguage.hpp"
#include "game/services/ParentalGate.hpp"
#include "game/shell/Last_View.hpp"
#include "game/shell/Main_Scrren.hpp"

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace {

constexpr eng::Color4B kBackdrop{44, 84, 80, 255};
constexpr eng::Color4B kButton{236, 244, 240, 255};
constexpr eng::Color4B kWarn{244, 200, 180, 255};
// Phases are numbered from 1 to 12, the same numbers Level_Screen uses for its icons, so the loops
// below start at 1.
constexpr int kPhases = 12;

std::string percent(float v) {
    return std::to_string(int(std::lround(v * 100.f))) + "%";
}

} // namespace

void GrownUpsCorner::open(GrownUpsCornerDef def) {
    auto scene = eng::Scene::create();
    auto corner = eng::makeNode<GrownUpsCorner>();
    if (!corner->init(std::move(def))) return;
    scene->addChild(corner);
    eng::Director::get().pushScene(scene);
}

// The definition moves into the callback, because the answer may come after this call has
// returned. The lambda is mutable so that def can be moved on into open() instead of copied. A
// failed check opens nothing.
void GrownUpsCorner::openBehindGate(GrownUpsCornerDef def) {
    ParentalGate::open(
        {.purpose = "open the grown-ups' corner", .onAnswer = [def = std::move(def)](bool passed) mutable {
             if (passed) open(std::move(def));
         }});
}

void GrownUpsCorner::addDoor(eng::Node& title) {
    const eng::Size win = eng::Director::get().getWinSize();
    auto door = grownUpsButton("grownups_door", eng::tr("Grown-ups"), {win.width - 100, win.height - 34},
                               {180, 50}, {255, 255, 255, 150});
    title.addChild(door, 20);
    auto touches = eng::TouchAllAtOnceListener::create();
    // Held weakly, so the listener's callback does not keep the door alive once the title lets go
    // of it. A door that is gone or has no parent ignores the touch, and so does one with the gate
    // already open.
    std::weak_ptr<eng::Node> weak = door;
    touches->onTouchesBegan = [weak](const eng::TouchList& list) {
        auto d = weak.lock();
        if (!d || !d->getParent() || ParentalGate::isOpen()) return;
        // Each finger is tried until one hits. The bounding box is in the parent's coordinates, so
        // the touch is converted by the parent and not by the door.
        for (const eng::Touch* t : list)
            if (d->getBoundingBox().containsPoint(d->getParent()->convertToNodeSpace(t->getLocation()))) {
                eng::AudioEngine::get().playEffect("tap button.mp3");
                openBehindGate();
                return;
            }
    };
    door->addEventListener(touches);
}

void GrownUpsCorner::openEveryActivity() {
    // Opened, never set back: the last activity also counts 2 and 3 (done, finale seen).
    for (int n = 1; n <= kPhases; ++n)
        if (CommanBridge::GetPhaseProgress(n) < 1) CommanBridge::SetPhaseProgress(n, 1);
}

// Clears all twelve phases before setting phase 1 to 1, which leaves the same progress values as
// writeFirstLaunchDefaults(). The order matters: the loop would wipe phase 1 again if it came
// second.
void GrownUpsCorner::startTheDayAgain(bool deleteDrawings) {
    for (int n = 1; n <= kPhases; ++n) CommanBridge::SetPhaseProgress(n, 0);
    CommanBridge::SetPhaseProgress(1, 1);
    // The map scrolls in again as on the first day.
    CommanBridge::SetBoolUserDefault("IS_Scroll_First", false);
    if (!deleteDrawings) return;
    for (int n = 1; n <= 4; ++n) {
        // With an error_code, remove() reports failure here instead of throwing, and a missing
        // file is not an error, so a picture never painted passes silently. A real failure is
        // logged and the loop goes on to the next file.
        std::error_code ec;
        std::filesystem::remove(Last_View::drawingPath(n), ec);
        if (ec)
            eng::logWarning("cannot delete the drawing \"" + Last_View::drawingPath(n) +
                            "\": " + ec.message());
    }
}

bool GrownUpsCorner::init(GrownUpsCornerDef def) {
    m_def = std::move(def);
    const eng::Size win = eng::Director::get().getWinSize();
    const float mid = win.width / 2;
    addChild(eng::ColorLayer::create(kBackdrop, win.width, win.height));

    auto title = grownUpsText(eng::tr("Grown-ups' corner"), 40.f, {255, 255, 255});
    title->setPosition(mid, 590);
    addChild(title, 1);
    // Empty until a callback reports its result here. It lies at z 1 under the cover at z 10, so
    // the text set after a reset is seen once the cover is hidden.
    m_status = grownUpsText("", 24.f, {255, 236, 170});
    m_status->setPosition(mid, 540);
    addChild(m_status, 1);

    addButton(*this, "corner_open_all", eng::tr("Open every activity"), {mid, 470}, {520, 64}, [this] {
        openEveryActivity();
        m_status->setString(eng::tr("Every activity is open."));
    });
    addButton(*this, "corner_reset", eng::tr("Start the day again..."), {mid, 390}, {520, 64},
              [this] { showConfirm(true); });

    m_music = grownUpsText("", 30.f, {255, 255, 255});
    m_music->setPosition(mid, 300);
    addChild(m_music, 1);
    addButton(*this, "corner_music_down", "-", {mid - 260, 300}, {80, 64},
              [this] { changeVolume(true, -kVolumeStep); });
    addButton(*this, "corner_music_up", "+", {mid + 260, 300}, {80, 64},
              [this] { changeVolume(true, kVolumeStep); });
    m_sound = grownUpsText("", 30.f, {255, 255, 255});
    m_sound->setPosition(mid, 215);
    addChild(m_sound, 1);
    addButton(*this, "corner_sound_down", "-", {mid - 260, 215}, {80, 64},
              [this] { changeVolume(false, -kVolumeStep); });
    addButton(*this, "corner_sound_up", "+", {mid + 260, 215}, {80, 64},
              [this] { changeVolume(false, kVolumeStep); });
    showVolumes();

    // Each language under its own name, so anyone can find theirs.
    const std::vector<std::string> codes = eng::Language::get().available();
    // Buttons shrink when there are many languages. At a width of 1136, three codes would allow
    // 338 each and are held to 240, while six get about 169. The max() avoids a division by zero
    // when the list is empty.
    const float width = std::min(240.f, (win.width - 120.f) / float(std::max<size_t>(1, codes.size())));
    for (size_t k = 0; k < codes.size(); ++k) {
        const std::string code = codes[k];
        // Centres the row around mid with gaps of 12. Three buttons of 240 at mid 568 land on 316,
        // 568 and 820.
        const float x = mid + (float(k) - float(codes.size() - 1) / 2.f) * (width + 12.f);
        auto button = addButton(*this, "corner_lang_" + code, eng::Language::get().nativeName(code), {x, 130},
                                {width, 64}, [this, code] { chooseLanguage(code); });
        if (code == eng::Language::get().current()) button->setColor({255, 236, 170});
    }

    addButton(*this, "corner_back", eng::tr("Back to the game"), {mid, 50}, {360, 64}, [this] { close(); });

    // The confirmation covers everything while it is up.
    m_confirm = eng::Node::create();
    m_confirm->setContentSize(win);
    m_confirm->setName("corner_confirm");
    m_confirm->addChild(eng::ColorLayer::create({20, 30, 34, 255}, win.width, win.height));
    auto question = grownUpsText(eng::tr("Start the day again? Every activity closes but the first."), 28.f,
                                 {255, 255, 255});
    question->setPosition(mid, 470);
    m_confirm->addChild(question);
    addButton(
        *m_confirm, "corner_reset_keep", eng::tr("Yes, keep the drawings"), {mid, 370}, {560, 64},
        [this] {
            startTheDayAgain(false);
            showConfirm(false);
            m_status->setString(eng::tr("A new day: the drawings are kept."));
        },
        true);
    addButton(
        *m_confirm, "corner_reset_delete", eng::tr("Yes, and delete the drawings"), {mid, 285}, {560, 64},
        [this] {
            startTheDayAgain(true);
            showConfirm(false);
            m_status->setString(eng::tr("A new day: the drawings are deleted."));
        },
        true);
    addButton(
        *m_confirm, "corner_reset_cancel", eng::tr("No, leave everything as it is"), {mid, 160}, {560, 64},
        [this] { showConfirm(false); }, true);
    addChild(m_confirm, 10);
    // tapAt() and the Back key read this visibility, so the cover has to exist and be hidden
    // before the listeners are attached.
    showConfirm(false);

    m_touches = eng::TouchAllAtOnceListener::create();
    m_touches->onTouchesBegan = [this](const eng::TouchList& list) {
        if (!list.empty()) tapAt(convertToNodeSpace(list.front()->getLocation()));
    };
    addEventListener(m_touches);
    m_backKey = eng::KeyListener::create();
    // Back steps out one level at a time: it drops the confirmation first, without resetting
    // anything, and leaves the corner only when no confirmation is up.
    m_backKey->onKeyReleased = [this](eng::KeyCode k) {
        if (k != eng::KeyCode::Back) return;
        if (m_confirm->isVisible())
            showConfirm(false);
        else
            close();
    };
    addEventListener(m_backKey);
    return true;
}

// Creates the button and records it with its callback for tapAt(). inConfirm has to match the
// parent, true for children of m_confirm, or the button would answer while it cannot be seen. The
// warning colour is picked by name, so renaming "corner_reset_delete" loses it.
std::shared_ptr<eng::Node> GrownUpsCorner::addButton(eng::Node& parent, const std::string& name,
                                                     const std::string& caption, eng::Vec2 at, eng::Size size,
                                                     std::function<void()> onTap, bool inConfirm) {
    auto node = grownUpsButton(name, caption, at, size, name == "corner_reset_delete" ? kWarn : kButton);
    parent.addChild(node, 2);
    m_buttons.push_back({name, node, std::move(onTap), inConfirm});
    return node;
}

// Runs the callback of the first matching button in order of creation, then stops. Buttons stay in
// the list while hidden, so the inConfirm test is what keeps the main buttons quiet under the
// cover.
void GrownUpsCorner::tapAt(eng::Vec2 p) {
    if (m_closed) return;
    const bool confirming = m_confirm->isVisible();
    for (const Button& b : m_buttons) {
        if (b.inConfirm != confirming) continue;
        // Confirmation buttons sit in the full-screen cover at the origin.
        if (!b.node->getBoundingBox().containsPoint(p)) continue;
        eng::AudioEngine::get().playEffect("tap button.mp3");
        b.onTap();
        return;
    }
}

void GrownUpsCorner::showConfirm(bool shown) {
    m_confirm->setVisible(shown);
}

void GrownUpsCorner::showVolumes() {
    m_music->setString(eng::fillPlaceholders(eng::tr("Music {level}"), {{"level", percent(musicVolume())}}));
    m_sound->setString(
        eng::fillPlaceholders(eng::tr("Sounds {level}"), {{"level", percent(effectsVolume())}}));
}

// setVolumes() takes both levels, so the one that is not being changed is passed back as it was
// read.
void GrownUpsCorner::changeVolume(bool music, float by) {
    float m = musicVolume(), e = effectsVolume();
    // Whole steps, so ten presses always reach 0 or 100%.
    auto stepTo = [by](float v) {
        // The sum snaps to the step before the clamp: 0.47 going up gives 0.57, which is 5.7
        // steps, rounded to 6, so 0.6. Going down from 0 gives -0.1, which is clamped to 0.
        return std::clamp(std::round((v + by) / kVolumeStep) * kVolumeStep, 0.f, 1.f);
    };
    if (music)
        m = stepTo(m);
    else
        e = stepTo(e);
    setVolumes(m, e);
    showVolumes();
}

void GrownUpsCorner::chooseLanguage(const std::string& code) {
    if (m_closed || code == eng::Language::get().current()) return;
    // The switch comes before the new corner is built, because init() fetches its captions through
    // eng::tr().
    switchGameLanguage(code);
    // The corner again in the new words; the title under it is made anew on the way out.
    m_closed = true;
    m_touches->setEnabled(false);
    m_backKey->setEnabled(false);
    // The copy carries onClosed over to the new corner, so it runs when that one closes and not at
    // a change of language. Once set, the flag survives further changes.
    GrownUpsCornerDef def = m_def;
    def.languageChanged = true;
    auto scene = eng::Scene::create();
    auto corner = eng::makeNode<GrownUpsCorner>();
    if (!corner->init(std::move(def))) return;
    scene->addChild(corner);
    // Replaced, not pushed, so the title stays directly beneath and the single popScene() in
    // close() reaches it.
    eng::Director::get().replaceScene(scene);
}

void GrownUpsCorner::close() {
    if (m_closed) return;
    // Set before the pop, so a second tap or key press cannot pop the title as well.
    m_closed = true;
    m_touches->setEnabled(false);
    m_backKey->setEnabled(false);
    eng::Director::get().popScene();
    // The pop has to come first: replaceScene() acts on the scene on top, which is the title only
    // after the corner has gone.
    if (m_def.languageChanged) eng::Director::get().replaceScene(Main_Scrren::createScene());
    if (m_def.onClosed) m_def.onClosed();
}
