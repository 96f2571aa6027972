/*
 * Checks how a skeleton is loaded from a JSON file and an atlas file, and how the atlas text is
 * parsed. loadSkeletonData reads the pair in place, or takes it over if preloadSkeletonData has
 * read it ahead at the same scale. Pairs read ahead are kept outside any one test, and
 * finishPreloadingSkeletons waits for the loader and returns how many are still held, so the tests
 * that read ahead end by checking that none is left. LogCapture collects the log lines, which must
 * come from the load and not from the reading ahead.
 */
#include "SkeletonTestUtil.hpp"

#include "engine/core/AheadLoader.hpp"
#include "engine/skeleton/SkeletonAtlas.hpp"
#include "engine/skeleton/SkeletonData.hpp"
#include "engine/skeleton/SkeletonNode.hpp"

#include <cstring>
#include <gtest/gtest.h>

using namespace eng;
using sdtest::LogCapture;
using sdtest::ScratchAssets;

TEST(SkeletonData, LoadsTheFixtureWithDurations) {
    ScratchAssets assets;
    LogCapture log;
    auto data = loadSkeletonData("Fixture_Kid.json", "Fixture_Kid.atlas");
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(log.lines().empty()) << log.first();
    EXPECT_EQ(data->name, "Fixture_Kid");
    ASSERT_EQ(data->bones.size(), 3u);
    // A parent is an index into the same bones list.
    EXPECT_EQ(data->bones[2].parent, 1);
    ASSERT_EQ(data->slots.size(), 3u);
    EXPECT_EQ(data->slots[0].name, "Body"); // draw order kept
    EXPECT_EQ(data->slots[2].setupAttachment, -1);
    ASSERT_EQ(data->pages.size(), 1u);
    ASSERT_NE(data->pages[0].texture, nullptr);
    EXPECT_EQ(data->pages[0].texture->width(), 8);
    EXPECT_TRUE(skeletonHasSlot(*data, "Hand"));
    EXPECT_FALSE(skeletonHasSlot(*data, "Tail"));

    const struct {
        const char* name;
        float seconds;
    } durations[] = {{"Pose", 2.f}, {"Wave", 1.f},  {"Jump", 0.5f},
                     {"Fade", 1.f}, {"Still", 0.f}, {"Nope", -1.f}};
    auto node = SkeletonNode::create(data);
    for (const auto& d : durations) {
        EXPECT_FLOAT_EQ(skeletonAnimationDuration(*data, d.name), d.seconds) << d.name;
        // For an unknown name the data function gives -1 and the node gives 0, so only the data
        // function tells "Nope" from the zero-length "Still".
        EXPECT_FLOAT_EQ(node->getAnimationDuration(d.name), std::max(d.seconds, 0.f)) << d.name;
    }
}

TEST(SkeletonData, ScaleAppliesToLengthsButNotToAnglesOrScales) {
    ScratchAssets assets;
    auto data = loadSkeletonData("Fixture_Kid.json", "Fixture_Kid.atlas", 2.f);
    ASSERT_NE(data, nullptr);
    auto node = SkeletonNode::create(data);
    // At scale 1 the body spans x -10 to 30 and y 0 to 40, and the hand reaches x 45, which makes
    // (-10, 0, 55, 40). Scale 2 doubles all four numbers.
    EXPECT_EQ(node->getSkeletonBounds(), Rect(-20, 0, 110, 80));
    node->setAnimation(0, "Pose", false);
    node->update(3.f); // translate (10, 0) doubled, rotate 90 and scale kept
    Affine hip = node->getBoneTransform("hip");
    // The hip is set up at (10, 20) and Pose moves it by (10, 0), so at scale 2 it lands on ((10 +
    // 10) * 2, 20 * 2). The value b is the sine of the 90 degree turn and stays 1.
    EXPECT_NEAR(hip.tx, 40.f, 1e-4);
    EXPECT_NEAR(hip.ty, 40.f, 1e-4);
    EXPECT_NEAR(hip.b, 1.f, 1e-5);
}

namespace {

const char* kAtlas = "Fixture_Kid.png\nsize: 8, 4\nred\n  xy: 0, 0\n  size: 4, 4\n";

// The first two arguments are the insides of the arrays, without brackets. The last one goes in
// right after the slots array, so unless it is empty it must begin with a comma.
std::string skeletonJson(const std::string& bones, const std::string& slots, const std::string& rest = "") {
    return R"({ "bones": [ )" + bones + R"( ], "slots": [ )" + slots + " ]" + rest + " }";
}
const std::string kBones = R"({ "name": "root" }, { "name": "hip", "parent": "root", "x": 1 })";
// The slot asks for the attachment "body", so a skeleton with these slots loads only when kAttach,
// or something like it, defines that attachment.
const std::string kSlots = R"({ "name": "Body", "bone": "hip", "attachment": "body" })";
const std::string kAttach = R"(, "attachments": { "Body": { "body": { "region": "red" } } })";

struct BadCase {
    const char* label;
    std::string json;  // empty: the json file is not written
    std::string atlas; // empty: the atlas file is not written
    // Holds just the extension, "json" or "atlas", which is joined to the base name when the log
    // line is searched.
    const char* file;  // the file the log line must name
    const char* reason;
};

} // namespace

TEST(SkeletonData, BrokenFilesLogOneLineAndGiveNothing) {
    const std::string ok = skeletonJson(kBones, kSlots, kAttach);
    // Each row has a single fault, so the one line expected can only be about that. "parent listed
    // later" fails although bone "b" exists, because a parent must come before its children. An
    // attachment that names no region looks for one with its own name, and kAtlas has "red" but no
    // "body".
    const BadCase cases[] = {
        {"missing json", "", kAtlas, "json", "not found"},
        {"missing atlas", ok, "", "atlas", "not found"},
        {"malformed json", R"({ "bones": [ { "name": "root" )", kAtlas, "json", "malformed JSON"},
        {"json not an object", "[1, 2]", kAtlas, "json", "not a JSON object"},
        {"no bones", R"({ "slots": [] })", kAtlas, "json", "bones"},
        {"unknown parent", skeletonJson(R"({ "name": "root" }, { "name": "hip", "parent": "ghost" })", ""),
         kAtlas, "json", "unknown parent bone \"ghost\""},
        {"parent listed later",
         skeletonJson(
             R"({ "name": "root" }, { "name": "a", "parent": "b" }, { "name": "b", "parent": "root" })", ""),
         kAtlas, "json", "unknown parent bone \"b\""},
        {"slot on unknown bone", skeletonJson(kBones, R"({ "name": "Body", "bone": "leg" })"), kAtlas, "json",
         "unknown bone \"leg\""},
        {"region missing from atlas",
         skeletonJson(kBones, kSlots, R"(, "attachments": { "Body": { "body": { "region": "blue" } } })"),
         kAtlas, "json", "no region \"blue\""},
        {"attachment named by the atlas default",
         skeletonJson(kBones, kSlots, R"(, "attachments": { "Body": { "body": {} } })"), kAtlas, "json",
         "no region \"body\""},
        {"non-numeric bone value", skeletonJson(R"({ "name": "root", "x": "ten" })", ""), kAtlas, "json",
         "\"x\" is not a number"},
        {"non-numeric key time",
         skeletonJson(
             kBones, "",
             R"(, "animations": { "A": { "bones": { "hip": { "rotate": [ { "time": "soon" } ] } } } })"),
         kAtlas, "json", "\"time\" is not a number"},
        {"bad colour", skeletonJson(kBones, R"({ "name": "Body", "bone": "hip", "color": "white" })"), kAtlas,
         "json", "colour \"white\""},
        {"setup attachment unknown", skeletonJson(kBones, kSlots), kAtlas, "json",
         "unknown attachment \"body\""},
        {"non-numeric atlas value", ok, "Fixture_Kid.png\nred\n  xy: a, b\n  size: 4, 4\n", "atlas",
         "xy of region \"red\" is not two numbers"},
        {"atlas region without size", ok, "Fixture_Kid.png\nred\n  xy: 0, 0\n", "atlas", "has no size"},
    };
    // Read in place, read ahead to the end, and asked for while being read
    // ahead: the same one line each time, said when the pair is loaded.
    enum class Ahead { None, Finished, Racing };
    // Runs on through all three passes, so each of the 48 runs gets file names of its own: Bad_0
    // to Bad_15 in place, Bad_16 to Bad_31 read ahead, Bad_32 to Bad_47 while being read ahead.
    int i = 0;
    for (const Ahead ahead : {Ahead::None, Ahead::Finished, Ahead::Racing})
        for (const BadCase& c : cases) {
            SCOPED_TRACE(std::string(c.label) + (ahead == Ahead::None       ? ", in place"
                                                 : ahead == Ahead::Finished ? ", read ahead"
                                                                            : ", while read ahead"));
            ScratchAssets assets;
            std::string base = "Bad_" + std::to_string(i++);
            if (!c.json.empty()) assets.write(base + ".json", c.json);
            if (!c.atlas.empty()) assets.write(base + ".atlas", c.atlas);
            LogCapture log;
            if (ahead != Ahead::None) preloadSkeletonData({{base + ".json", base + ".atlas"}});
            if (ahead == Ahead::Finished) {
                finishPreloadingSkeletons();
                // The fault has been met by now, but its line must wait until the pair is asked
                // for.
                EXPECT_TRUE(log.lines().empty()) << log.first();
            }
            std::shared_ptr<const SkeletonData> data;
            EXPECT_NO_THROW(data = loadSkeletonData(base + ".json", base + ".atlas"));
            EXPECT_EQ(data, nullptr);
            // Stops the test here when the count is wrong, since the checks below index the first
            // line.
            ASSERT_EQ(log.lines().size(), 1u);
            EXPECT_NE(log.lines()[0].find(base + "." + c.file), std::string::npos) << log.lines()[0];
            EXPECT_NE(log.lines()[0].find(c.reason), std::string::npos) << log.lines()[0];
            // A failed load must use up the pair read ahead too, or it would be counted in the
            // next run.
            EXPECT_EQ(finishPreloadingSkeletons(), 0u) << "a pair read ahead was left behind";
        }
}

// A pair read ahead gives the very data it gives read in place, at the scale
// asked for; read ahead at another scale it is read again.
TEST(SkeletonData, APairReadAheadIsThePairReadInPlace) {
    // Without threads (the browser build) nothing waits read ahead.
    const size_t kReadAhead = AheadLoader<int>::kThreaded ? 1u : 0u;
    ScratchAssets assets;
    // The list sizes are asserted before the elements are compared, so a shorter list ends the
    // comparison instead of being read past its end. Floats are compared exactly, as both ways of
    // reading must give the same values.
    const auto same = [](const SkeletonData& a, const SkeletonData& b) {
        EXPECT_EQ(a.name, b.name);
        EXPECT_EQ(a.width, b.width);
        ASSERT_EQ(a.bones.size(), b.bones.size());
        for (size_t k = 0; k < a.bones.size(); ++k) {
            EXPECT_EQ(a.bones[k].name, b.bones[k].name);
            EXPECT_EQ(a.bones[k].x, b.bones[k].x);
            EXPECT_EQ(a.bones[k].y, b.bones[k].y);
        }
        ASSERT_EQ(a.slots.size(), b.slots.size());
        for (size_t k = 0; k < a.slots.size(); ++k) {
            ASSERT_EQ(a.slots[k].attachments.size(), b.slots[k].attachments.size());
            for (size_t m = 0; m < a.slots[k].attachments.size(); ++m)
                EXPECT_EQ(a.slots[k].attachments[m].regionToBone, b.slots[k].attachments[m].regionToBone);
        }
        ASSERT_EQ(a.animations.size(), b.animations.size());
        for (size_t k = 0; k < a.animations.size(); ++k) {
            EXPECT_EQ(a.animations[k].duration, b.animations[k].duration);
            EXPECT_EQ(a.animations[k].timelines.size(), b.animations[k].timelines.size());
        }
        ASSERT_EQ(a.pages.size(), b.pages.size());
        ASSERT_NE(b.pages[0].texture, nullptr);
        const Image &pa = a.pages[0].texture->image(), &pb = b.pages[0].texture->image();
        // Equal sizes come first because memcmp reads pa.byteSize() bytes from both images.
        ASSERT_EQ(pa.byteSize(), pb.byteSize());
        EXPECT_EQ(std::memcmp(pa.data(), pb.data(), pa.byteSize()), 0);
    };
    for (const float scale : {1.f, 2.f}) {
        SCOPED_TRACE(scale);
        // Loaded before anything is read ahead at this scale, so this copy is read in place.
        auto inPlace = loadSkeletonData("Fixture_Kid.json", "Fixture_Kid.atlas", scale);
        ASSERT_NE(inPlace, nullptr);
        preloadSkeletonData({{"Fixture_Kid.json", "Fixture_Kid.atlas"}}, scale);
        EXPECT_EQ(finishPreloadingSkeletons(), kReadAhead);
        auto ahead = loadSkeletonData("Fixture_Kid.json", "Fixture_Kid.atlas", scale);
        ASSERT_NE(ahead, nullptr);
        // The load has taken the waiting pair, so the count falls from kReadAhead to 0. This shows
        // that ahead did not come from a second read in place.
        EXPECT_EQ(finishPreloadingSkeletons(), 0u);
        same(*inPlace, *ahead);
    }
    preloadSkeletonData({{"Fixture_Kid.json", "Fixture_Kid.atlas"}}, 1.f);
    finishPreloadingSkeletons();
    auto doubled = loadSkeletonData("Fixture_Kid.json", "Fixture_Kid.atlas", 2.f);
    ASSERT_NE(doubled, nullptr);
    // A load at scale 2 leaves the pair read at scale 1 where it is, so it still counts as
    // waiting.
    EXPECT_EQ(finishPreloadingSkeletons(), kReadAhead) << "the pair at scale 1 is not the one asked for";
    same(*loadSkeletonData("Fixture_Kid.json", "Fixture_Kid.atlas", 2.f), *doubled);
    // Drops the scale 1 pair that no one asked for, so it is not left to later tests.
    forgetPreloadedSkeletons();
    EXPECT_EQ(finishPreloadingSkeletons(), 0u);
}

TEST(SkeletonData, AMissingPageStillGivesAnAnimatedSkeleton) {
    ScratchAssets assets;
    assets.write("NoPage.json", skeletonJson(kBones, kSlots, kAttach));
    // The atlas is well formed, but the picture it names is not written. That costs one log line
    // and a null texture, not the whole skeleton.
    assets.write("NoPage.atlas", "NoPage.png\nred\n  xy: 0, 0\n  size: 4, 4\n");
    LogCapture log;
    auto data = loadSkeletonData("NoPage.json", "NoPage.atlas");
    ASSERT_NE(data, nullptr);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("NoPage.png"), std::string::npos) << log.lines()[0];
    EXPECT_EQ(data->pages[0].texture, nullptr);
    auto node = SkeletonNode::create(data);
    // The size comes from the region's 4 by 4 entry in the atlas, so the bounds need no texture.
    EXPECT_EQ(node->getSkeletonBounds().size, Size(4, 4)); // still hit-testable
}

TEST(SkeletonAtlas, ParsesPagesRegionsAndIgnoresUnknownKeys) {
    // Mixes line ends, a leading blank line and unknown keys. A blank line ends a page, so
    // "two.png" is read as the next page and not as a region. "size" belongs to the page until a
    // region is named, and region "b" has no xy, which puts it at (0, 0).
    const std::string text =
        "\r\none.png\r\nsize: 64, 32\r\nformat: RGBA8888\r\na\r\n  xy: 1, 2\r\n  size: 3, 4\r\n"
        "  note: ignored\r\n\r\ntwo.png\r\nb\r\n  size: 5, 6\r\n";
    SkeletonAtlas atlas;
    std::string error;
    ASSERT_TRUE(SkeletonAtlas::parse(text, atlas, error)) << error;
    ASSERT_EQ(atlas.pages, (std::vector<std::string>{"one.png", "two.png"}));
    ASSERT_EQ(atlas.regions.size(), 2u);
    // The lookup by [] would add an empty entry for a name that is not there, so the count is
    // asserted first.
    EXPECT_EQ(atlas.regions["a"].page, 0);
    EXPECT_EQ(atlas.regions["a"].source, Rect(1, 2, 3, 4));
    EXPECT_EQ(atlas.regions["b"].page, 1);
    EXPECT_EQ(atlas.regions["b"].source, Rect(0, 0, 5, 6));

    EXPECT_FALSE(SkeletonAtlas::parse("one.png\na\n  size: 4, 4\na\n  size: 4, 4\n", atlas, error));
    EXPECT_NE(error.find("line 4"), std::string::npos) << error;
}
