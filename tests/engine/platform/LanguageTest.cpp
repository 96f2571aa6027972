// Catalogues as translators write them, and the language the game picks:
// broken entries are left out one by one, translations are never shown half
// or with the wrong fields, and a language the pack lacks plays in English.
#include "engine/platform/Language.hpp"
#include "engine/platform/Files.hpp"
#include "engine/platform/PoCatalog.hpp"
#include "support/engine/LogCapture.hpp"
#include "support/engine/TempDir.hpp"

#include <gtest/gtest.h>

using eng::Language;
using eng::PoCatalog;

namespace {

// The entry with the empty msgid carries the catalogue's header fields. It ends in a blank line,
// so the tests can append entries straight after it.
const char* const kHeader =
    "msgid \"\"\nmsgstr \"\"\n\"Language: fr\\n\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n"
    "\"X-Voice: fr+f3\\n\"\n\n";

// One catalogue holds each form that must parse without a complaint: comments, a context, strings
// continued over several lines, escapes, a fuzzy entry, an empty translation and plural forms.
TEST(PoCatalog, ReadsWhatTranslatorsToolsWrite) {
    const std::string text =
        std::string(kHeader) +
        "# a translator's note\n"
        "#. an extracted comment\n"
        "msgid \"Play\"\nmsgstr \"Jouer\"\n\n"
        "msgctxt \"name\"\nmsgid \"Emily\"\nmsgstr \"Émilie\"\n\n"
        "msgid \"\"\n\"Two \"\n\"lines\"\nmsgstr \"\"\n\"Deux \"\n\"lignes\"\n\n"
        "msgid \"Say \\\"hi\\\"\\n\\tnow\\\\\"\nmsgstr \"Dis \\\"salut\\\"\\n\\tmaintenant\\\\\"\n\n"
        "#, fuzzy\nmsgid \"Done\"\nmsgstr \"Fini?\"\n\n"
        "msgid \"More\"\nmsgstr \"\"\n\n"
        "msgid \"Puzzles\"\nmsgid_plural \"Puzzles\"\nmsgstr[0] \"Jeu\"\nmsgstr[1] \"Jeux\"\n";
    PoCatalog po = PoCatalog::parse(text, "fr.po");
    // The message after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(po.problems().empty()) << po.problems().front();
    EXPECT_EQ(po.language(), "fr");
    EXPECT_EQ(po.header("X-Voice"), "fr+f3");

    struct Case {
        const char* id;
        const char* context;
        const char* want; // nullptr: shown in English
    } cases[] = {
        {"Play", "", "Jouer"},
        {"Emily", "name", "Émilie"},
        {"Emily", "", nullptr}, // the context is part of the key
        {"Two lines", "", "Deux lignes"},
        {"Say \"hi\"\n\tnow\\", "", "Dis \"salut\"\n\tmaintenant\\"},
        {"Done", "", nullptr}, // a fuzzy guess is not shown
        {"More", "", nullptr}, // not translated yet
        {"Puzzles", "", "Jeu"},
        {"Absent", "", nullptr},
    };
    for (const Case& c : cases) {
        // A null result means there is no translation to show. It covers an entry that is absent,
        // fuzzy or still empty, so a caller needs one test for all three.
        const std::string* got = po.find(c.id, c.context);
        if (c.want) {
            ASSERT_NE(got, nullptr) << c.id;
            EXPECT_EQ(*got, c.want) << c.id;
        } else {
            EXPECT_EQ(got, nullptr) << c.id;
        }
    }
    // has() asks whether the text is listed, find() whether it can be shown. "More" is listed with
    // an empty translation, so the two differ.
    EXPECT_TRUE(po.has("More")); // listed, so a template knows it
    // Play, Emily, Two lines, Say, Done, More and Puzzles: the fuzzy and the empty entry count,
    // the header does not, and a plural pair is one entry.
    EXPECT_EQ(po.entries().size(), 7u);
}

TEST(PoCatalog, ABrokenEntryIsLeftOutAndTheRestIsKept) {
    struct Case {
        const char* name;
        const char* entry;
    } cases[] = {
        {"missing closing quote", "msgid \"Oops\nmsgstr \"Zut\"\n"},
        {"unknown escape", "msgid \"Oops\"\nmsgstr \"Z\\qut\"\n"},
        {"text after the quote", "msgid \"Oops\"\nmsgstr \"Zut\" extra\n"},
        {"unknown keyword", "msgid \"Oops\"\nmsgtxt \"Zut\"\n"},
        {"no translation line", "msgid \"Oops\"\n\n"},
        {"translation of nothing", "msgstr \"Zut\"\n"},
        {"broken UTF-8", "msgid \"Oops\"\nmsgstr \"Z\xC3\"\n"},
        {"overlong UTF-8", "msgid \"Oops\"\nmsgstr \"\xC0\xAF\"\n"},
        {"other placeholder", "msgid \"Hi {name}\"\nmsgstr \"Salut {nom}\"\n"},
        {"lost placeholder", "msgid \"Hi {name}\"\nmsgstr \"Salut\"\n"},
        {"listed twice", "msgid \"Play\"\nmsgstr \"Jouer encore\"\n"},
    };
    for (const Case& c : cases) {
        // The broken entry sits between two good ones, so the test sees both that earlier entries
        // survive and that the parser finds its footing again afterwards.
        const std::string text = std::string(kHeader) + "msgid \"Play\"\nmsgstr \"Jouer\"\n\n" + c.entry +
                                 "\nmsgid \"Done\"\nmsgstr \"Fini\"\n";
        PoCatalog po = PoCatalog::parse(text, "fr.po");
        // One problem per broken entry, even where the fault upsets more than one of its lines.
        ASSERT_EQ(po.problems().size(), 1u) << c.name << ": " << po.problems().back();
        EXPECT_NE(po.problems()[0].find("fr.po:"), std::string::npos) << po.problems()[0];
        ASSERT_NE(po.find("Play"), nullptr) << c.name;
        // In the "listed twice" case this shows that the first translation wins: "Jouer", not
        // "Jouer encore".
        EXPECT_EQ(*po.find("Play"), "Jouer") << c.name;
        ASSERT_NE(po.find("Done"), nullptr) << c.name;
        EXPECT_EQ(po.find("Oops"), nullptr) << c.name;
        // With "Salut {nom}" the name would never be filled in, and with "Salut" it would be lost,
        // so a translation whose placeholders differ from the original is dropped.
        EXPECT_EQ(po.find("Hi {name}"), nullptr) << c.name;
    }
    // Not a catalogue at all: nothing, and no crash.
    for (const char* junk : {"", "\"", "msgid", "\xff\xfe\x00garbage",
                             "msgid \"\"\nmsgstr \"\"\n\"Content-Type: "
                             "text/plain; charset=ISO-8859-1\\n\"\n"}) {
        PoCatalog po = PoCatalog::parse(junk, "junk.po");
        EXPECT_TRUE(po.entries().empty());
    }
    // A declared charset other than UTF-8 rejects the catalogue as a whole, with a single problem
    // to report.
    EXPECT_EQ(PoCatalog::parse(
                  "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=ISO-8859-1\\n\"\n", "x.po")
                  .problems()
                  .size(),
              1u);
}

TEST(Utf8, TypingNeverShowsHalfALetter) {
    // The literal is split before the "a" because a hex escape takes in every hex digit that
    // follows: "\x95a" would be read as one escape.
    const std::string word = "é✓\xF0\x9F\x8D\x95"
                             "a"; // 2-, 3- and 4-byte letters, then ASCII
    // Letters are counted, not bytes: 2 + 3 + 4 + 1 = 10 bytes make 4 letters.
    EXPECT_EQ(eng::utf8Length(word), 4u);
    const char* prefixes[] = {"",
                              "é",
                              "é✓",
                              "é✓\xF0\x9F\x8D\x95",
                              "é✓\xF0\x9F\x8D\x95"
                              "a",
                              "é✓\xF0\x9F\x8D\x95"
                              "a"};
    // n counts letters too, so n = 2 gives the first five bytes. The last step, n = 5, asks for
    // more than the four there are and must return the whole word.
    for (size_t n = 0; n < 6; ++n) {
        EXPECT_EQ(eng::utf8Prefix(word, n), prefixes[n]) << n;
        EXPECT_TRUE(eng::isValidUtf8(eng::utf8Prefix(word, n))) << n;
    }
    // In turn: a continuation byte with no lead, a lead byte with nothing after it, a surrogate
    // (U+D800), a value past the last code point (U+110000), and a three-byte letter missing its
    // last byte.
    for (const char* bad : {"\x80", "a\xC3", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xE2\x82"})
        EXPECT_FALSE(eng::isValidUtf8(bad)) << bad;
}

TEST(Placeholders, AreFilledByNameAndUnknownOnesStay) {
    EXPECT_EQ(eng::fillPlaceholders("{name} : Okay", {{"name", "Paul"}}), "Paul : Okay");
    EXPECT_EQ(eng::fillPlaceholders("{a}{b}{a}", {{"a", "1"}, {"b", "2"}}), "121");
    // Neither an unknown name nor a brace that is never closed is an error; both stay in the text
    // as they are.
    EXPECT_EQ(eng::fillPlaceholders("{who} and {", {{"name", "x"}}), "{who} and {");
    // A value is never read for placeholders again.
    EXPECT_EQ(eng::fillPlaceholders("{name}", {{"name", "{name}{name}"}}), "{name}{name}");
}

// The language layer over a small pack of its own.
class LanguageTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_saved = eng::Files::get().searchPaths();
        // The template lists the texts that can be translated. "Done" is in it but left empty in
        // fr.po below, and "Not listed" is in neither, which gives the tests both kinds of missing
        // text.
        pack.write("lang/schoolday.pot",
                   "msgid \"\"\nmsgstr \"\"\n\nmsgid \"Play\"\nmsgstr \"\"\n\nmsgid "
                   "\"Done\"\nmsgstr \"\"\n\nmsgctxt \"language\"\nmsgid \"English\"\nmsgstr \"\"\n");
        pack.write("lang/fr.po", std::string(kHeader) +
                                     "msgid \"Play\"\nmsgstr \"Jouer\"\n\nmsgid \"Done\"\nmsgstr \"\"\n\n"
                                     "msgctxt \"language\"\nmsgid \"English\"\nmsgstr \"Français\"\n");
        pack.write("lang/LINGUAS", "fr\n");
        // Each file's content says which variant it is, so a test can tell by reading it which one
        // the lookup chose.
        pack.write("sign.png", "english sign");
        pack.write("fr/sign.png", "french sign");
        pack.write("plain.png", "no words");
        pack.write("fr/cheer.wav", "french cheer");
        pack.write("cheer.wav", "english cheer");
        // The search path is set before the reset, so that whatever the language layer reads from
        // then on comes from this pack.
        eng::Files::get().setSearchPaths({pack.path()});
        Language::get().reset();
    }
    // Language and Files both outlive the fixture. Without this, a later test could start in
    // French or search this test's folder.
    void TearDown() override {
        Language::get().reset();
        eng::Files::get().setSearchPaths(m_saved);
    }
    sdtest::TempDir pack;

private:
    std::vector<std::string> m_saved;
};

TEST_F(LanguageTest, LocalesOfEverySortNameTheirLanguage) {
    struct Case {
        const char* locale;
        const char* code;
    } cases[] = {{"fr", "fr"},         {"fr_FR.UTF-8", "fr"},
                 {"de_AT@euro", "de"}, {"es-419", "es"},
                 {"EN-gb", "en"},      {"C", ""},
                 {"POSIX", ""},        {"", ""},
                 {"fr/../../x", ""},   {"12", ""},
                 {"abcd_EF", ""}};
    // Only the part before the region, charset or modifier counts, in lower case: "EN-gb" gives
    // "en". The code goes into paths such as lang/fr.po and fr/sign.png, so "fr/../../x" must give
    // nothing rather than "fr" or a path.
    for (const Case& c : cases) EXPECT_EQ(Language::normalise(c.locale), c.code) << c.locale;
}

TEST_F(LanguageTest, PicturesAndSoundsComeInTheLanguageOneFileAtATime) {
    EXPECT_EQ(Language::get().use("fr_CA.UTF-8"), "fr");
    auto contents = [](const std::string& name) {
        return sdtest::TempDir::read(eng::Files::get().fullPath(name));
    };
    EXPECT_EQ(contents("sign.png"), "french sign");
    EXPECT_EQ(contents("plain.png"), "no words"); // no French variant: the English one
    // Two fallbacks meet here: cheer.mp3 is missing in both languages, and the French wav must be
    // found before the English one.
    EXPECT_EQ(sdtest::TempDir::read(eng::Files::get().fullSoundPath("cheer.mp3")), "french cheer");
    EXPECT_EQ(Language::get().tr("Play"), "Jouer");
    EXPECT_EQ(Language::get().nativeName("fr"), "Français");
    // English is offered although LINGUAS names only "fr".
    EXPECT_EQ(Language::get().available(), (std::vector<std::string>{"en", "fr"}));

    Language::get().use("en");
    EXPECT_EQ(contents("sign.png"), "english sign");
    EXPECT_EQ(Language::get().tr("Play"), "Play");
    // In English the text asked for is already the answer, so it is no miss.
    EXPECT_TRUE(Language::get().misses().empty());
}

TEST_F(LanguageTest, AnUnknownLanguagePlaysInEnglishWithOneLogLine) {
    for (const char* asked : {"xx", "it_IT.UTF-8", "not a language"}) {
        sdtest::LogCapture log;
        // Starting from French makes the fall back to English a real change. The log is already
        // capturing, so the single line expected below also shows that choosing French logs
        // nothing.
        Language::get().use("fr");
        EXPECT_EQ(Language::get().use(asked), "en") << asked;
        EXPECT_EQ(log.lines().size(), 1u) << asked;
        EXPECT_NE(log.lines().front().find("English"), std::string::npos);
        // If the French folder stayed in use, English texts would appear beside French pictures.
        EXPECT_EQ(eng::Files::get().variantFolder(), "");
        EXPECT_EQ(Language::get().tr("Play"), "Play");
    }
}

TEST_F(LanguageTest, TextsTheCatalogueLacksAreShownInEnglishAndCounted) {
    Language::get().use("fr");
    // Captured only after the language is chosen, so the log holds nothing but what tr() writes.
    sdtest::LogCapture log;
    EXPECT_EQ(Language::get().tr("Done"), "Done");             // listed, not translated
    EXPECT_EQ(Language::get().tr("Not listed"), "Not listed"); // not in the template at all
    EXPECT_EQ(Language::get().tr("Done"), "Done");
    // Misses carry the language code and keep the order of first asking; the second "Done" adds
    // nothing.
    EXPECT_EQ(Language::get().misses(), (std::vector<std::string>{"fr: Done", "fr: Not listed"}));
    EXPECT_EQ(log.count("untranslated"), 2u); // once each, however often asked
}

TEST_F(LanguageTest, ABrokenCatalogueKeepsItsGoodEntries) {
    // Replaces the catalogue from SetUp before use() asks for French. The translation of "Play"
    // lacks its closing quote.
    pack.write("lang/fr.po",
               std::string(kHeader) + "msgid \"Play\"\nmsgstr \"Jou\n\nmsgid \"Done\"\nmsgstr \"Fini\"\n");
    sdtest::LogCapture log;
    EXPECT_EQ(Language::get().use("fr"), "fr");
    EXPECT_EQ(log.count("lang/fr.po"), 1u);
    EXPECT_EQ(Language::get().tr("Done"), "Fini");
    EXPECT_EQ(Language::get().tr("Play"), "Play");
}

} // namespace
