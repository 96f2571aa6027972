/*
 * Dresses pupil skeletons and checks the alpha of their outfit slots afterwards. The fixture
 * writes and loads four characters per test, and nodes are then created from that shared data. The
 * choice of clothes travels through the global arrays Check_Top, Check_Shoes and Check_Glass,
 * which must be filled before dressPupil or applyBaseLook is called and are zeroed again after
 * each table row and each test. Captured log lines show whether a call complained.
 */
#include "CharacterFixture.hpp"

#include "game/services/Outfits.hpp"
#include "game/services/SkeletonCache.hpp"
#include "game/services/Spine_Helper.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

using sdtest::LogCapture;
using sdtest::outfitSlots;
using sdtest::ScratchCharacters;

namespace {

// Pupils with every outfit slot of their catalogue, all shown at setup.
class PupilsTest : public ::testing::Test {
protected:
    // The character files must be on disk before loadSkeletonData asks for them by name. A failed
    // ASSERT here also keeps the test body from running, so the tests can use data[1] to data[4]
    // without checking for null.
    void SetUp() override {
        for (int k = 1; k <= 4; ++k) {
            scratch.writeCharacter(pupilSkeletonName(k), outfitSlots(k));
            data[k] = eng::loadSkeletonData(std::string(pupilSkeletonName(k)) + ".json",
                                            std::string(pupilSkeletonName(k)) + ".atlas");
            ASSERT_NE(data[k], nullptr);
        }
    }
    // The arrays are globals and outlive the fixture; without this a choice made in one test would
    // dress the pupils of the next.
    void TearDown() override { resetOutfits(); }
    static void resetOutfits() {
        std::fill(std::begin(Check_Top), std::end(Check_Top), 0);
        std::fill(std::begin(Check_Shoes), std::end(Check_Shoes), 0);
        std::fill(std::begin(Check_Glass), std::end(Check_Glass), 0);
    }
    ScratchCharacters scratch;
    // Indexed by pupil number, 1 to 4; element 0 stays null.
    std::shared_ptr<const eng::SkeletonData> data[5];
};

using Slots = std::vector<std::string>;
// Selects the call a row makes: dressPupil for the dress-up, dressPupil for the finale, or
// applyBaseLook.
enum class How { Dress, Finale, BaseLook };

struct DressCase {
    const char* label;
    int pupil, t, s, g;
    How how;
    Slots hiddenBefore; // set to alpha 0 before dressing
    Slots shown;        // alpha 1 afterwards
    Slots kept;         // left as they were; every other outfit slot ends hidden
};

bool has(const Slots& list, const std::string& s) {
    return std::find(list.begin(), list.end(), s) != list.end();
}

} // namespace

TEST_F(PupilsTest, DressingShowsExactlyTheChoiceSlotBySlot) {
    // The bitwise OR of the three choices is 0 only if each of them is 0, so one comparison per
    // index covers the three arrays.
    for (int k = 0; k < 10; ++k) // launch state: every pupil in index 0
        EXPECT_EQ(Check_Top[k] | Check_Shoes[k] | Check_Glass[k], 0) << k;

    const Slots boyBase = {"Shoe_r0", "Shoe_l0", "Pant_0", "Slue_l0", "Slue_r0", "Shirt_0"};
    const Slots girlBase = {"Shoe_r0", "Shoe_l0", "Shirt_0", "Slue_l0", "Slue_r0"};
    const DressCase cases[] = {
        {"boy 3, top 2, shoes 0, no glasses",
         3,
         2,
         0,
         0,
         How::Dress,
         {},
         {"Pant_2", "Slue_l2", "Slue_r2", "Shirt_2", "Shoe_r0", "Shoe_l0"},
         {}},
        {"girl 2, top 0, trousers shown before", 2, 0, 0, 0, How::Dress, {}, girlBase, {"Pant_0"}},
        {"girl 2, top 0, trousers hidden before", 2, 0, 0, 0, How::Dress, {"Pant_0"}, girlBase, {"Pant_0"}},
        {"girl 2, a dress replaces the trousers",
         2,
         3,
         1,
         4,
         How::Dress,
         {},
         {"Shirt_3", "Shoe_r1", "Shoe_l1", "Glass_4"},
         {}},
        {"pupil 4's chosen glasses replace her own in the dress-up",
         4,
         0,
         2,
         5,
         How::Dress,
         {},
         {"Shirt_0", "Slue_l0", "Slue_r0", "Shoe_r2", "Shoe_l2", "Glass_5"},
         {"Pant_0"}},
        {"pupil 4 without a choice keeps her own glasses in the dress-up",
         4,
         0,
         0,
         0,
         How::Dress,
         {},
         {"Shirt_0", "Slue_l0", "Slue_r0", "Shoe_r0", "Shoe_l0"},
         {"Glass_0", "Pant_0"}},
        {"pupil 4 wears only her chosen glasses in the finale",
         4,
         1,
         0,
         2,
         How::Finale,
         {},
         {"Glass_2", "Shirt_1", "Shoe_r0", "Shoe_l0"},
         {}},
        {"relaunch finale, pupil 1 in index 0", 1, 0, 0, 0, How::Finale, {}, boyBase, {}},
        {"relaunch finale, pupil 2 in index 0 without trousers", 2, 0, 0, 0, How::Finale, {}, girlBase, {}},
        {"relaunch finale, pupil 3 in index 0", 3, 0, 0, 0, How::Finale, {}, boyBase, {}},
        {"relaunch finale, pupil 4 in index 0 with Glass_0",
         4,
         0,
         0,
         0,
         How::Finale,
         {},
         {"Shoe_r0", "Shoe_l0", "Shirt_0", "Slue_l0", "Slue_r0", "Glass_0"},
         {}},
        {"base look of boy 1 leaves index 0 as it is", 1, 0, 0, 0, How::BaseLook, {"Shirt_0"}, {}, boyBase},
        {"base look of girl 4 leaves index 0 as it is",
         4,
         0,
         0,
         0,
         How::BaseLook,
         {"Pant_0"},
         {},
         {"Shoe_r0", "Shoe_l0", "Shirt_0", "Pant_0", "Slue_l0", "Slue_r0", "Glass_0"}},
    };
    // Rows are independent: each gets a new node, its own log capture and cleared choices at the
    // end.
    for (const DressCase& c : cases) {
        SCOPED_TRACE(c.label);
        LogCapture log;
        auto pupil = eng::SkeletonNode::create(data[c.pupil]);
        // Hiding a slot first tells "left alone" from "shown again". Pant_0 of girl 2 must stay at
        // 0 when it was hidden before, although her top 0 goes with visible trousers when they
        // were shown.
        for (const std::string& s : c.hiddenBefore) pupil->setSlotAlpha(s, 0.f);
        // dressPupil receives just the node and the pupil number, so the choices have to be in the
        // arrays by now.
        Check_Top[c.pupil] = c.t;
        Check_Shoes[c.pupil] = c.s;
        Check_Glass[c.pupil] = c.g;
        if (c.how == How::BaseLook)
            applyBaseLook(pupil.get(), c.pupil);
        else
            dressPupil(pupil.get(), c.pupil, c.how == How::Finale ? DressFor::Finale : DressFor::DressUp);
        for (const std::string& slot : outfitSlots(c.pupil)) {
            // A slot in shown must be 1 whatever it was before; a slot in kept is 1 unless the row
            // hid it first; the rest must be 0. For girl 2 with top 0, Shirt_0 gives 1 from shown,
            // Pant_0 gives 1 from kept, and Shirt_1, in neither list, gives 0.
            float expected = has(c.shown, slot)                                ? 1.f
                             : has(c.kept, slot) && !has(c.hiddenBefore, slot) ? 1.f
                                                                               : 0.f;
            EXPECT_FLOAT_EQ(pupil->getSlotAlpha(slot), expected) << slot;
        }
        EXPECT_TRUE(log.lines().empty()) << log.first(); // the procedure names only slots the pupil has
        resetOutfits();
    }
}

// A null node, a pupil number above the range and one below it must leave the slots alone. Shirt_3
// still has the alpha 1 of its setup, so neither call on the real node has hidden it.
TEST_F(PupilsTest, DressingBadInputIsIgnored) {
    LogCapture log;
    dressPupil(nullptr, 1);
    auto pupil = eng::SkeletonNode::create(data[1]);
    dressPupil(pupil.get(), 7);
    applyBaseLook(pupil.get(), 0);
    EXPECT_FLOAT_EQ(pupil->getSlotAlpha("Shirt_3"), 1.f);
    // Two lines for three calls: not each refusal is logged.
    EXPECT_EQ(log.lines().size(), 2u);
}

TEST_F(PupilsTest, SpineHelperSetsAlphaAndReadsDurations) {
    auto pupil = eng::SkeletonNode::create(data[2]);
    Spine_Helper helper; // stateless: any instance serves
    helper.Hide_Sloat(pupil.get(), "Shirt_1");
    EXPECT_FLOAT_EQ(pupil->getSlotAlpha("Shirt_1"), 0.f);
    Spine_Helper::Show_Sloat(pupil.get(), "Shirt_1");
    EXPECT_FLOAT_EQ(pupil->getSlotAlpha("Shirt_1"), 1.f);
    // Opacity is clamped to 0..1, so 2 is stored as 1 and -1 as 0, while 0.4 passes unchanged.
    const struct { float a, expected; } opacities[] = {{0.4f, 0.4f}, {0.f, 0.f}, {2.f, 1.f}, {-1.f, 0.f}};
    for (const auto& o : opacities) {
        Spine_Helper::Sloat_opecity(pupil.get(), "Shoe_l3", o.a);
        EXPECT_FLOAT_EQ(pupil->getSlotAlpha("Shoe_l3"), o.expected) << o.a;
    }
    EXPECT_FLOAT_EQ(Spine_Helper::GetANimatonDuration(pupil.get(), "Idle"), 1.5f);

    // Capture starts after the valid calls, so the count below belongs to the four bad ones: an
    // unknown animation, an unknown slot, a null node and a null slot name. An unknown animation
    // has duration 0.
    LogCapture log;
    EXPECT_FLOAT_EQ(Spine_Helper::GetANimatonDuration(pupil.get(), "Cartwheel_S"), 0.f);
    Spine_Helper::Sloat_opecity(pupil.get(), "Hat_S", 1.f);
    Spine_Helper::Hide_Sloat(nullptr, "Shirt_1");
    Spine_Helper::Show_Sloat(pupil.get(), nullptr);
    EXPECT_EQ(log.lines().size(), 2u);
}
