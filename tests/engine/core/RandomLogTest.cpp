/*
 * Tests the random number sources, the settable clock and the log. All of them are process-wide
 * state, so each test seeds the generator it uses, or puts back the clock or sink it replaced,
 * before it ends. Determinism is checked by seeding twice with the same value and comparing the
 * two runs.
 */
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"

#include <gtest/gtest.h>

#include <set>
#include <vector>

using namespace eng;

namespace {

TEST(Random, IntsAreInclusiveUniformAndReproducible) {
    Random& r = Random::shared();
    // A fixed seed makes the counts the same on each run, so the tolerance below cannot fail by
    // chance: 6000 rolls over 6 faces should give about 1000 each.
    r.seed(42);
    std::vector<int> counts(6, 0);
    for (int i = 0; i < 6000; ++i) {
        const int k = r.randomInt(1, 6);
        ASSERT_GE(k, 1);
        ASSERT_LE(k, 6);
        ++counts[size_t(k - 1)];
    }
    for (int c : counts) EXPECT_NEAR(c, 1000, 150);
    EXPECT_EQ(r.randomInt(3, 3), 3);
    // Reversed bounds are accepted and treated as the range 2 to 5.
    const int swapped = r.randomInt(5, 2);
    EXPECT_TRUE(swapped >= 2 && swapped <= 5);
    // The full range must not overflow (UBSan watches this).
    const int wide = r.randomInt(INT32_MIN, INT32_MAX);
    EXPECT_TRUE(wide >= INT32_MIN && wide <= INT32_MAX);

    r.seed(7);
    std::vector<int> first;
    for (int i = 0; i < 20; ++i) first.push_back(r.randomInt(0, 999));
    r.seed(7);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(r.randomInt(0, 999), first[size_t(i)]);
    const float f = r.randomFloat(-1, 1);
    // Unlike the integer form, the float range leaves out its upper bound.
    EXPECT_TRUE(f >= -1 && f < 1);
}

TEST(Random, OurRandIsSeededAndItsLowBitsDoNotCycle) {
    seedRand(123);
    std::vector<int> a;
    for (int i = 0; i < 64; ++i) a.push_back(randValue());
    seedRand(123);
    for (int i = 0; i < 64; ++i) EXPECT_EQ(randValue(), a[size_t(i)]);
    for (int v : a) EXPECT_TRUE(v >= 0 && v <= kRandMax);
    // value % 4 drives the order-of-four shuffles: it must not repeat with period 4.
    std::set<std::vector<int>> windows;
    // 64 values make 16 groups of four. If the low bits had period 4, all groups would be equal
    // and the set would hold just one.
    for (size_t i = 0; i + 4 <= a.size(); i += 4)
        windows.insert({a[i] % 4, a[i + 1] % 4, a[i + 2] % 4, a[i + 3] % 4});
    EXPECT_GT(windows.size(), 8u);
    seedRand(124);
    EXPECT_NE(randValue(), a[0]);
}

TEST(Random, FixedClockForHeadlessRuns) {
    setFixedTime(1000);
    EXPECT_EQ(currentTimeSeconds(), 1000);
    // A negative value brings back the real clock; leaving the fixed one in place would freeze
    // time for later tests.
    setFixedTime(-1);
    EXPECT_GT(currentTimeSeconds(), 1600000000);
}

TEST(Log, SinkReceivesLinesAndLogOnceDeduplicates) {
    std::vector<std::pair<LogKind, std::string>> got;
    LogSink previous = setLogSink([&](LogKind k, const std::string& l) { got.emplace_back(k, l); });
    logMissingAsset("Ad_Size.png");
    logOnce(LogKind::Warning, "slot \"hat\" not found");
    logOnce(LogKind::Warning, "slot \"hat\" not found");
    logOnce(LogKind::Warning, "slot \"cap\" not found");
    logInfo("plain");
    // Restored before the assertions, because a failing ASSERT leaves the function and the sink
    // would then still refer to the destroyed list.
    setLogSink(std::move(previous));
    // Five calls but four lines: the second "hat" warning is dropped, which moves "cap" to index
    // 2.
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[0].first, LogKind::MissingAsset);
    EXPECT_EQ(got[0].second, "missing asset \"Ad_Size.png\": not found");
    EXPECT_EQ(got[2].second, "slot \"cap\" not found");
    EXPECT_EQ(got[3].first, LogKind::Info);
}

TEST(Log, DefaultSinkWritesOneTaggedLineToStderr) {
    testing::internal::CaptureStderr();
    logWarning("settings file unreadable; moved aside");
    const std::string out = testing::internal::GetCapturedStderr();
    EXPECT_EQ(out, "[schoolday] warning: settings file unreadable; moved aside\n");
}

// A folder name with a newline in it (from the command line) must not start
// a second, forged log line.
TEST(Log, ControlCharactersInALineAreEscapedSoAnEventStaysOneLine) {
    testing::internal::CaptureStderr();
    logError("cannot create the data folder \"/tmp/a\n[schoolday] info: all fine\r\x1b[2J\"");
    const std::string out = testing::internal::GetCapturedStderr();
    // The newline, carriage return and escape byte come out as visible backslash sequences; the
    // only real newline is the one that ends the line.
    EXPECT_EQ(out, "[schoolday] error: cannot create the data folder \"/tmp/a\\n[schoolday] info: all "
                   "fine\\r\\x1b[2J\"\n");
}

} // namespace
