// Number text reads and writes the same way in every build, the browser's
// (whose library lacks the floating-point from_chars) included.
#include "engine/core/Chars.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

TEST(Chars, ReadsWhatFromCharsReadsAndRefusesTheRest) {
    struct Case {
        const char* text;
        bool ok;
        double value;
        size_t used; // characters consumed when ok
    };
    const Case cases[] = {
        {"0.5", true, 0.5, 3},    {"-12.25", true, -12.25, 6}, {"1e3", true, 1000, 3}, {".5", true, 0.5, 2},
        {"3 apples", true, 3, 1}, {"+1", false, 0, 0},         {" 1", false, 0, 0},    {"0x10", true, 0, 1},
        {"", false, 0, 0},        {"-", false, 0, 0},          {"abc", false, 0, 0},
    };
    for (const Case& c : cases) {
        const std::string s = c.text;
        // None of the readable cases has the value -7, so it marks d as untouched: a refused text
        // must leave it there, and an accepted one must overwrite it.
        double d = -7;
        auto [p, ec] = eng::fromChars(s.data(), s.data() + s.size(), d);
        EXPECT_EQ(ec == std::errc(), c.ok) << '"' << c.text << '"';
        if (c.ok) {
            EXPECT_DOUBLE_EQ(d, c.value) << c.text;
            // Reading stops at the first character that cannot continue the number, and p points
            // there: "3 apples" uses 1 character, and "0x10" gives 0 from its first digit because
            // hex is not read.
            EXPECT_EQ(size_t(p - s.data()), c.used) << c.text;
        } else {
            EXPECT_EQ(d, -7) << "changed on failure: " << c.text;
        }
    }
    float f = 0;
    const std::string big = "1e60";
    // 1e60 would fit a double, but a float ends near 3.4e38, so the float overload has to report
    // the overflow itself.
    EXPECT_EQ(eng::fromChars(big.data(), big.data() + big.size(), f).ec, std::errc::result_out_of_range);
}

TEST(Chars, WritesTheShortestTextThatReadsBackExactly) {
    // 16777217 is 2^24 + 1, which a float cannot hold, so that literal is already 16777216 before
    // it is written.
    for (float v : {0.1f, 1.f / 3.f, 1136.f, -0.f, 1e-7f, 3.4028235e38f, 16777217.f, 0.3f}) {
        char buf[64];
        auto [end, ec] = eng::toChars(buf, buf + sizeof buf, v);
        ASSERT_EQ(ec, std::errc());
        float back = 0;
        ASSERT_EQ(eng::fromChars(buf, end, back).ec, std::errc()) << std::string(buf, end);
        EXPECT_EQ(back, v) << std::string(buf, end);
    }
    char buf[64];
    auto [end, ec] = eng::toChars(buf, buf + sizeof buf, 0.1f);
    EXPECT_EQ(std::string(buf, end), "0.1");
    char tiny[2];
    // Even ".125" needs four characters, so two bytes must give an error, not cut-off text.
    EXPECT_EQ(eng::toChars(tiny, tiny + sizeof tiny, 0.125f).ec, std::errc::value_too_large);
}

} // namespace
