#pragma once
// The row of buttons in the top-left corner of every phase: the main button
// opens and closes the row of next (leave the phase), sound (music and effects
// together) and photo (save the screen and share it). The panel also answers
// the back key. A phase adds it at z 100 and places it at design (-320, 80).
#include "engine/content/Menu.hpp"
#include "engine/core/Event.hpp"
#include "engine/core/Scene.hpp"
#include "game/common/GameLayer.hpp"

#include <memory>
#include <string>

class SettingPanel : public GameLayer {
public:
    static constexpr int kMainTag = 101;
    static constexpr int kNextTag = 102;
    static constexpr int kSoundTag = 103;
    static constexpr int kPhotoTag = 104;
    static constexpr const char* kPhotoFile = "Saved_Image.png";

    static std::shared_ptr<SettingPanel> create();
    SettingPanel();
    ~SettingPanel() override;
    const char* typeName() const override { return "SettingPanel"; }

    // create() calls init: clears isReviewRunning, builds the four buttons
    // and the key listener.
    bool init();
    // Menu callback of all four buttons.
    void settingAction(eng::MenuItemImage* sender);
    // A finished phase calls this (usually scheduled): opens the row and makes
    // the next button pulse.
    void penal_open();
    void level_btn_effect();
    void jellyEffect(eng::Node* sender);
    void enablePanel(); // next, sound and photo
    void disablePanel();
    void enableAll(); // all four; phases disable them while a popup is open
    void disableAll();
    void showPanel();
    void hidePanel();
    // Next: to the finale once after phase 12 is finished, else through the
    // loading screen to the map.
    void navigationLevel();
    // End of a photo: shares it when ok; either way the panel comes back, and
    // a failed photo frees the photo button at once.
    void afterCaptured(bool ok, const std::string& path);

    int row_open = 0;   // 1 while the row is fanned out
    int row_layout = 2; // the only layout: the row fans out to the right

    std::shared_ptr<eng::Menu> menu;
    std::shared_ptr<eng::MenuItemImage> main_button;
    std::shared_ptr<eng::MenuItemImage> next_button;
    std::shared_ptr<eng::MenuItemImage> sound_button;
    std::shared_ptr<eng::MenuItemImage> photo_button;

private:
    void openRow();
    void closeRow();
    void onKeyReleased(eng::KeyCode key) override;
    eng::MenuItemImage* rowButton(int i) const; // 0 next, 1 sound, 2 photo
    bool m_capturePending = false;
};
