#pragma once
// The grown-ups' corner, behind the grown-ups' check: open every activity at
// once (for a classroom), start the day again (confirmed, the drawings kept
// or deleted as chosen), and the music and sound volumes. Everything it
// changes is stored at once like the other settings.
//
// Reached from the title's "Grown-ups" door, which asks the check first:
//
//   GrownUpsCorner::addDoor(*this);        // in the title's init()
//   ...
//   GrownUpsCorner::openBehindGate();      // what the door does
//
// It is its own scene, pushed over the title and popped by "Back to the game".
#include "engine/core/Event.hpp"
#include "engine/core/Scene.hpp"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace eng {
class Label;
}

struct GrownUpsCornerDef {
    std::function<void()> onClosed; // after the corner has gone
    bool languageChanged = false;   // the title is made anew when the corner closes
};

class GrownUpsCorner : public eng::Layer {
public:
    static void open(GrownUpsCornerDef def = {});
    // The check, then the corner when it is passed.
    static void openBehindGate(GrownUpsCornerDef def = {});
    // A small "Grown-ups" button in the top right corner of `title`, named
    // "grownups_door", that calls openBehindGate.
    static void addDoor(eng::Node& title);

    const char* typeName() const override { return "GrownUpsCorner"; }
    bool init(GrownUpsCornerDef def);

    static constexpr float kVolumeStep = 0.1f;

    // What the corner's buttons do.
    static void openEveryActivity();
    // Every activity closed but the first; with `deleteDrawings` the four
    // paintings of the drawing lesson are removed from the data folder.
    static void startTheDayAgain(bool deleteDrawings);

    // Buttons are named: "corner_open_all", "corner_reset", "corner_music_down",
    // "corner_music_up", "corner_sound_down", "corner_sound_up", "corner_lang_<code>"
    // (one per language of the pack), "corner_back";
    // the confirmation's "corner_reset_keep", "corner_reset_delete", "corner_reset_cancel".
private:
    struct Button {
        std::string name;
        std::shared_ptr<eng::Node> node;
        std::function<void()> onTap;
        bool inConfirm = false;
    };
    std::shared_ptr<eng::Node> addButton(eng::Node& parent, const std::string& name,
                                         const std::string& caption, eng::Vec2 at, eng::Size size,
                                         std::function<void()> onTap, bool inConfirm = false);
    void showConfirm(bool shown);
    void showVolumes();
    void changeVolume(bool music, float by);
    void tapAt(eng::Vec2 p);
    void chooseLanguage(const std::string& code);
    void close();

    GrownUpsCornerDef m_def;
    bool m_closed = false;
    std::vector<Button> m_buttons;
    std::shared_ptr<eng::Node> m_confirm;
    std::shared_ptr<eng::Label> m_status, m_music, m_sound;
    std::shared_ptr<eng::TouchAllAtOnceListener> m_touches;
    std::shared_ptr<eng::KeyListener> m_backKey;
};
