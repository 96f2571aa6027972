// The grown-ups' check writes its number in the grown-up's language; the
// irregular corners of each language are where such code goes wrong.
#include "game/services/NumberWords.hpp"

#include <gtest/gtest.h>

// The rows sit where a spelling rule changes. French cent takes its s only when a multiple ends
// there, so 200 is "deux cents" but 217 is "deux cent dix-sept", and quatre-vingts loses its s the
// same way between 180 and 181. Spanish 100 is cien, but ciento once something follows. German
// puts the units before the tens, as in einhunderteinundzwanzig for 121.
TEST(NumberWords, EachLanguageWritesItsOwnNumbers) {
    struct Case {
        const char* language;
        int n;
        const char* words;
    } cases[] = {
        {"fr", 100, "cent"},
        {"fr", 101, "cent un"},
        {"fr", 121, "cent vingt et un"},
        {"fr", 171, "cent soixante et onze"},
        {"fr", 177, "cent soixante-dix-sept"},
        {"fr", 180, "cent quatre-vingts"},
        {"fr", 181, "cent quatre-vingt-un"},
        {"fr", 199, "cent quatre-vingt-dix-neuf"},
        {"fr", 200, "deux cents"},
        {"fr", 217, "deux cent dix-sept"},
        {"fr", 999, "neuf cent quatre-vingt-dix-neuf"},
        {"es", 100, "cien"},
        {"es", 101, "ciento uno"},
        {"es", 115, "ciento quince"},
        {"es", 122, "ciento veintidós"},
        {"es", 130, "ciento treinta"},
        {"es", 147, "ciento cuarenta y siete"},
        {"es", 500, "quinientos"},
        {"es", 716, "setecientos dieciséis"},
        {"es", 999, "novecientos noventa y nueve"},
        {"de", 100, "einhundert"},
        {"de", 101, "einhunderteins"},
        {"de", 111, "einhundertelf"},
        {"de", 121, "einhunderteinundzwanzig"},
        {"de", 317, "dreihundertsiebzehn"},
        {"de", 430, "vierhundertdreißig"},
        {"de", 776, "siebenhundertsechsundsiebzig"},
        {"de", 999, "neunhundertneunundneunzig"},
    };
    for (const Case& c : cases) EXPECT_EQ(numberWords(c.language, c.n), c.words) << c.language << " " << c.n;
    // Outside the rules: the caller writes English.
    EXPECT_EQ(numberWords("en", 412), "");
    // One past the table's largest number, 999, the result is an empty string and not a partial
    // text, so a caller can test for it.
    EXPECT_EQ(numberWords("fr", 1000), "");
    EXPECT_EQ(numberWords("de", -1), "");
}
