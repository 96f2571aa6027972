// The pack in every language: each catalogue translates every text of the
// template, every word drawn into a picture is in the template and still fits
// its picture in every language, and every spoken line is there in every voice.
#include "PackSupport.hpp"

#include "engine/platform/PoCatalog.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>

using namespace sdtest;
namespace fs = std::filesystem;

namespace {

eng::PoCatalog readCatalogue(const std::string& path) {
    return eng::PoCatalog::parse(slurp(path), fs::path(path).filename().string());
}

// Every language of the repository: each "<code>.po" beside the template.
std::map<std::string, eng::PoCatalog> languages() {
    std::map<std::string, eng::PoCatalog> out;
    for (const auto& f : fs::directory_iterator(SD_LANG_DIR))
        if (f.path().extension() == ".po") out[f.path().stem().string()] = readCatalogue(f.path().string());
    return out;
}

const eng::PoCatalog& pot() {
    static const eng::PoCatalog p = readCatalogue(std::string(SD_LANG_DIR) + "/schoolday.pot");
    return p;
}

TEST(Catalogues, EveryLanguageTranslatesEveryTextOfTheTemplate) {
    ASSERT_TRUE(pot().problems().empty()) << pot().problems().front();
    ASSERT_GT(pot().entries().size(), 100u);
    const auto langs = languages();
    ASSERT_GE(langs.size(), 3u) << "French, Spanish and German at least";
    for (const auto& [code, po] : langs) {
        SCOPED_TRACE(code + ".po");
        EXPECT_TRUE(po.problems().empty()) << po.problems().front();
        EXPECT_EQ(po.language(), code) << "the header's Language: field";
        for (const auto& e : pot().entries())
            EXPECT_NE(po.find(e.id, e.context), nullptr) << "untranslated: [" << e.context << "] " << e.id;
        // A text the game no longer uses would only mislead a translator.
        for (const auto& e : po.entries())
            EXPECT_TRUE(pot().has(e.id, e.context)) << "not in the template: [" << e.context << "] " << e.id;
        // The pack carries the same file, and its list names the language.
        EXPECT_EQ(slurp(packPath("lang/" + code + ".po")),
                  slurp(std::string(SD_LANG_DIR) + "/" + code + ".po"));
        EXPECT_NE(slurp(packPath("lang/LINGUAS")).find(code + "\n"), std::string::npos);
    }
}

struct Drawn {
    std::string file, lang, text, shown;
    bool fits;
};

std::vector<Drawn> drawnTexts() {
    std::vector<Drawn> out;
    const auto j = nlohmann::json::parse(slurp(packPath("lang/pictures.json")), nullptr, false);
    if (!j.is_array()) return out;
    for (const auto& d : j)
        out.push_back({d.value("file", ""), d.value("lang", ""), d.value("text", ""), d.value("shown", ""),
                       d.value("fits", false)});
    return out;
}

TEST(Catalogues, EveryWordDrawnIntoAPictureIsInTheTemplate) {
    const auto drawn = drawnTexts();
    ASSERT_FALSE(drawn.empty()) << "the kit writes lang/pictures.json";
    std::set<std::string> missing;
    for (const auto& d : drawn)
        // Single letters (the poles of a magnet, the title's letters one by one) read the same everywhere.
        if (d.lang == "en" && eng::utf8Length(d.text) > 1 && !pot().has(d.text)) missing.insert(d.text);
    std::string list;
    for (const auto& m : missing) list += "\n  " + m;
    EXPECT_TRUE(missing.empty()) << "drawn into pictures but not in lang/schoolday.pot:" << list;
}

TEST(Catalogues, PictureWordsFitInEveryLanguageAndEachLanguageHasItsPicture) {
    const auto drawn = drawnTexts();
    std::set<std::pair<std::string, std::string>> fitsInEnglish; // (file, text)
    for (const auto& d : drawn)
        if (d.lang == "en" && d.fits) fitsInEnglish.insert({d.file, d.text});
    const auto langs = languages();
    size_t variants = 0;
    for (const auto& d : drawn) {
        if (d.lang == "en") continue;
        SCOPED_TRACE(d.lang + "/" + d.file + ": \"" + d.shown + "\"");
        // Words that run off the edge on purpose (a panorama cut into parts)
        // are judged by the English.
        if (fitsInEnglish.count({d.file, d.text})) {
            EXPECT_TRUE(d.fits) << "does not fit its picture";
        }
        const std::string* want = langs.at(d.lang).find(d.text);
        EXPECT_EQ(d.shown, want ? *want : d.text) << "drawn with other words than the catalogue's";
    }
    // Every picture whose words change has its variant, at the English size.
    std::set<std::pair<std::string, std::string>> seen;
    for (const auto& d : drawn) {
        if (d.lang == "en" || !seen.insert({d.lang, d.file}).second) continue;
        ++variants;
        const Picture en = loadPng(packPath(d.file)), v = loadPng(packPath(d.lang + "/" + d.file));
        EXPECT_GT(v.w, 0) << d.lang << "/" << d.file << " missing";
        EXPECT_EQ(v.w, en.w) << d.file;
        EXPECT_EQ(v.h, en.h) << d.file;
    }
    EXPECT_GT(variants, 3u * 20u) << "at least twenty worded pictures per language";
}

TEST(Speech, ThePackSpeaksEveryLineInEveryLanguage) {
    // Praise keeps its own names; every other spoken line is named after its English.
    std::map<std::string, std::string> praise; // text -> file
    const auto doc = nlohmann::json::parse(slurp(SD_ASSET_MANIFEST));
    for (const auto& e : doc["entries"]) {
        if (e.value("recipe", "") != "speech") continue;
        const std::string pattern = e.value("name", "");
        const std::string stem = pattern.substr(0, pattern.find("%d")),
                          tail = pattern.substr(pattern.find("%d") + 2);
        for (const auto& [k, v] : e["per"].items())
            praise[v.value("text", "")] = stem + k + tail.substr(0, tail.rfind('.')) + ".wav";
    }
    ASSERT_EQ(praise.size(), 10u);
    const bool voice = fs::exists("/usr/bin/espeak-ng");
    size_t lines = 0;
    for (const auto& e : pot().entries()) {
        if (e.context != "spoken") continue;
        ++lines;
        const std::string file = praise.count(e.id) ? praise[e.id] : eng::spokenFileStem(e.id) + ".wav";
        const std::string english = slurp(packPath(file));
        EXPECT_TRUE(readWav(packPath(file)).ok) << file << " (" << e.id << ")";
        for (const auto& [code, po] : languages()) {
            SCOPED_TRACE(code + "/" + file + " (" + e.id + ")");
            const Wav w = readWav(packPath(code + "/" + file));
            ASSERT_TRUE(w.ok) << "missing or not a WAV";
            EXPECT_GT(w.seconds, 0.3);
            EXPECT_LT(w.seconds, 8.0) << "a line for a child is short";
            // With a speech engine each language has its own voice; without one every line is the chime.
            if (voice) {
                EXPECT_NE(slurp(packPath(code + "/" + file)), english);
            }
        }
    }
    EXPECT_GT(lines, 50u);
}

} // namespace
