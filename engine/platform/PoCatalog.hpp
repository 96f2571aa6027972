#pragma once
// A translation catalogue read from a gettext .po file (or its .pot template).
// Plain standard C++ with no logging, so the asset kit reads the same files with
// the same code; callers log `problems` themselves.
//
//   eng::PoCatalog fr = eng::PoCatalog::parse(text, "fr.po");
//   fr.find("Play")                  // "Jouer", or nullptr when untranslated
//   fr.find("Paul", "name")          // with a context
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace eng {

struct PoEntry {
    std::string context; // msgctxt, "" when none
    std::string id;      // msgid: the English text
    std::string str;     // msgstr: "" when not translated yet
    bool fuzzy = false;  // "#, fuzzy": a guess waiting for review, never shown
};

class PoCatalog {
public:
    // Parses a whole file. Entries that cannot be read, or whose translation
    // would be unsafe to show (broken UTF-8, placeholders that differ from the
    // English), are left out and described in problems(); the rest are kept.
    static PoCatalog parse(const std::string& text, const std::string& fileName);

    // The translation of (context, id), or nullptr when absent, empty or fuzzy.
    const std::string* find(const std::string& id, const std::string& context = {}) const;
    // Whether the catalogue lists (context, id) at all (a template lists
    // every text with an empty translation).
    bool has(const std::string& id, const std::string& context = {}) const;

    // Every entry in file order, the header (empty msgid) left out.
    const std::vector<PoEntry>& entries() const { return m_entries; }
    // The header's "Language:" field, "" when absent.
    const std::string& language() const { return m_language; }
    // Any header field ("X-Voice"), "" when absent.
    std::string header(const std::string& field) const;
    // "file:line: reason", one per entry left out.
    const std::vector<std::string>& problems() const { return m_problems; }

    static std::string key(const std::string& id, const std::string& context);

private:
    std::vector<PoEntry> m_entries;
    std::unordered_map<std::string, size_t> m_index; // key -> entry
    std::string m_language;
    std::string m_header;
    std::vector<std::string> m_problems;
};

// Placeholders are written {name}; the same set must appear in a translation.
std::vector<std::string> placeholdersOf(const std::string& text);
// Replaces each {name} with its value; unknown names are left as written.
std::string fillPlaceholders(const std::string& text,
                             const std::vector<std::pair<std::string, std::string>>& values);

bool isValidUtf8(const std::string& s);
// Number of code points; the first n code points (never half a character).
size_t utf8Length(const std::string& s);
std::string utf8Prefix(const std::string& s, size_t codePoints);

// FNV-1a of the English text: the stem of the spoken line's file name, the
// same in every language ("say_1a2b3c4d").
uint32_t textHash(const std::string& text);
std::string spokenFileStem(const std::string& englishText);

} // namespace eng
