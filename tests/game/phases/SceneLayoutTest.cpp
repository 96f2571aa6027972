// How scenes lay their pictures out when they run: what the game places at
// run time must not cover the words a child reads.
#include "engine/content/Label.hpp"
#include "engine/skeleton/SkeletonNode.hpp"
#include "game/phases/View_9.hpp"
#include "game/services/SettingPanel.hpp"
#include "support/game/GameHarness.hpp"

using eng::Vec2;

namespace {

class SceneLayout : public sdtest::GameHarness {};

// The settings row fans out along the top of every phase; on the exam's
// board it must leave the first pupil's name whole.
TEST_F(SceneLayout, TheOpenedSettingsRowLeavesTheExamBoardsNamesWhole) {
    View_9* v = openPhase<View_9>(9);
    ASSERT_NE(v, nullptr);
    ASSERT_TRUE(v->settings_panel);
    step(1.5f);
    tapNode(v->settings_panel->main_button.get());
    step(1.f);
    ASSERT_EQ(v->settings_panel->row_open, 1);
    shot("settings_row");
    SettingPanel& panel = *v->settings_panel;
    // The teacher's eyes (84 x 34, 62 up the head bone): the row may pass
    // over her hair, not her face.
    const Vec2 eyes =
        v->teacher->convertToWorldSpace(v->teacher->getBoneTransform("head").apply({0.f, 62.f}));
    const eng::Rect eyesBox(eyes.x - 42.f, eyes.y - 17.f, 84.f, 34.f);
    for (const eng::MenuItemImage* b :
         {panel.next_button.get(), panel.sound_button.get(), panel.photo_button.get()}) {
        const eng::Rect button = sceneBox(b);
        EXPECT_FALSE(button.intersectsRect(eyesBox)) << b->textureName() << " over the teacher's eyes";
        for (int k = 1; k <= View_9::kPupils; ++k) {
            ASSERT_TRUE(v->name_labels[size_t(k)]);
            EXPECT_FALSE(button.intersectsRect(sceneBox(v->name_labels[size_t(k)].get())))
                << b->textureName() << " over the name of pupil " << k;
        }
    }
}

} // namespace
