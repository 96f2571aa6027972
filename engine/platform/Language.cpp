/*
 * Translates the game's English texts and keeps track of those it could not translate. use loads
 * the catalogue for a language and points the file search at the matching variant folder, so text
 * and pictures switch together. tr checks a text against the template, loaded on first need,
 * before it looks in the current catalogue, and falls back to the English on either failure.
 */
#include "engine/platform/Language.hpp"

#include "engine/core/Log.hpp"
#include "engine/platform/Files.hpp"

#include <algorithm>
#include <cstdlib>

namespace eng {

namespace {

constexpr const char* kTemplate = "lang/schoolday.pot";
constexpr const char* kList = "lang/LINGUAS";

std::string catalogueName(const std::string& code) {
    return "lang/" + code + ".po";
}

// Reads a catalogue through the asset search path; one log line for a file
// with entries left out (the rest of it is used).
bool readCatalogue(const std::string& name, PoCatalog& out, bool quietIfMissing) {
    // A failed read leaves `out` untouched, and use counts on its catalogue still being empty
    // then. Callers that handle a missing catalogue themselves ask for quiet.
    std::string path = Files::get().fullPath(name);
    std::string text;
    if (path.empty() || !Files::readFile(path, text)) {
        if (!quietIfMissing) logWarning("cannot read the catalogue \"" + name + "\"");
        return false;
    }
    out = PoCatalog::parse(text, name);
    const auto& problems = out.problems();
    if (!problems.empty())
        logWarning(name + ": " + std::to_string(problems.size()) + " entr" +
                   (problems.size() == 1 ? "y" : "ies") +
                   " left out, shown in English (first: " + problems.front() + ")");
    return true;
}

} // namespace

Language& Language::get() {
    static Language language;
    return language;
}

std::string Language::normalise(const std::string& locale) {
    // language[_territory][.codeset][@modifier], or a web tag like "pt-BR".
    std::string code;
    // Stops at the first separator, so "pt-BR" gives "pt". What remains is two or three lower-case
    // letters or nothing, which lets use build a file name from it without further checks.
    for (char c : locale) {
        if (c == '_' || c == '-' || c == '.' || c == '@') break;
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        if (c < 'a' || c > 'z') return {};
        code += c;
    }
    if (code.size() < 2 || code.size() > 3) return {}; // "C", "POSIX", junk
    return code;
}

std::string Language::systemLocaleFromEnvironment() {
    // A variable set to an empty value counts as unset and the next one is tried.
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* v = std::getenv(var); v && *v) return v;
    return {};
}

std::vector<std::string> Language::available() const {
    // English is in the list even when the pack's list cannot be read.
    std::vector<std::string> codes{"en"};
    std::string path = Files::get().fullPath(kList), text;
    if (path.empty() || !Files::readFile(path, text)) return codes;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find_first_of(" \t\r\n", start);
        if (end == std::string::npos) end = text.size();
        // Entries are reduced to bare codes, so "pt_BR" and "pt" are listed once. Two separators
        // in a row give an empty piece, which normalise turns into "" and the next test drops.
        std::string code = normalise(text.substr(start, end - start));
        if (!code.empty() && std::find(codes.begin(), codes.end(), code) == codes.end())
            codes.push_back(code);
        start = end + 1;
    }
    return codes;
}

std::string Language::use(const std::string& requested) {
    std::string code = normalise(requested);
    PoCatalog catalogue;
    // An empty request means English without a warning; text that yields no code gets one.
    if (code.empty() || code == "en") {
        if (!requested.empty() && code.empty())
            logWarning("language \"" + requested + "\" is not a language code; playing in English");
        code = "en";
    } else if (!readCatalogue(catalogueName(code), catalogue, true)) {
        logWarning("no catalogue for language \"" + requested + "\"; playing in English");
        code = "en";
    }
    // Members change only after the outcome is known. For English the still empty local catalogue
    // replaces the previous language's, and the variant folder is cleared.
    m_code = code;
    m_catalog = std::move(catalogue);
    Files::get().setVariantFolder(code == "en" ? std::string() : code);
    return m_code;
}

bool Language::loadTemplate() const {
    // The flag is set before reading, so a missing template is tried and logged once rather than
    // for each text. The search folders must be in place before the first lookup, or reset called
    // afterwards.
    if (!m_templateTried) {
        m_templateTried = true;
        readCatalogue(kTemplate, m_template, false);
    }
    return !m_template.entries().empty();
}

bool Language::known(const std::string& english, const std::string& context) const {
    return loadTemplate() && m_template.has(english, context);
}

void Language::recordMiss(const std::string& english, const std::string& context) {
    // With code "fr", context "menu" and text "Play" the entry reads "fr: menu|Play"; the code in
    // front keeps misses of different languages apart.
    std::string what = m_code + ": " + (context.empty() ? "" : context + "|") + english;
    if (std::find(m_misses.begin(), m_misses.end(), what) != m_misses.end()) return;
    m_misses.push_back(what);
    logOnce(LogKind::Warning, "untranslated text (" + what + ")");
}

std::string Language::tr(const std::string& english, const std::string& context) {
    if (english.empty()) return english;
    // The template is checked even in English, so a text it does not list shows up as a miss
    // without switching language. Such a text stays English even if the catalogue has it.
    if (!known(english, context)) {
        recordMiss(english, context);
        return english;
    }
    if (m_code == "en") return english;
    if (const std::string* s = m_catalog.find(english, context)) return *s;
    recordMiss(english, context);
    return english;
}

std::string Language::nativeName(const std::string& code) const {
    if (code == "en") return "English";
    // Reads the other language's catalogue afresh on each call and leaves the current one alone.
    // The name is the translation of "English" under the context "language"; without it the code
    // is shown.
    PoCatalog catalogue;
    if (!readCatalogue(catalogueName(code), catalogue, true)) return code;
    const std::string* name = catalogue.find("English", "language");
    return name ? *name : code;
}

void Language::clearMisses() {
    m_misses.clear();
}

void Language::reset() {
    m_code = "en";
    m_catalog = PoCatalog{};
    m_template = PoCatalog{};
    // Must be cleared along with the template, or it would never be read again and every text
    // would count as unknown. The system locale and the requested code are kept.
    m_templateTried = false;
    m_misses.clear();
    Files::get().setVariantFolder({});
}

std::string tr(const std::string& english, const std::string& context) {
    return Language::get().tr(english, context);
}

} // namespace eng
