/*
 * Turns the text of a gettext catalogue into a searchable table, with the UTF-8, placeholder and
 * hash helpers that go with it. The parser walks the text once, gathers one entry at a time, and
 * checks and stores it when the next one begins or the text ends. Entries sit in file order in a
 * vector, and a map leads from context and id to their position. A malformed entry adds a problem
 * line and the walk goes on.
 */
#include "engine/platform/PoCatalog.hpp"

#include <algorithm>
#include <cstdio>

namespace eng {

namespace {

// Reads a quoted string starting at s[i] == '"'; false on a bad escape or a
// missing closing quote.
bool readQuoted(const std::string& s, size_t i, std::string& out, std::string& why) {
    // `out` is appended to and keeps partial text on failure, so callers pass a fresh string and
    // use it only when the result is true.
    if (i >= s.size() || s[i] != '"') return why = "expected a quoted string", false;
    for (++i; i < s.size(); ++i) {
        char c = s[i];
        if (c == '"') {
            // Only blanks may follow the closing quote.
            for (size_t k = i + 1; k < s.size(); ++k)
                if (s[k] != ' ' && s[k] != '\t' && s[k] != '\r')
                    return why = "text after the closing quote", false;
            return true;
        }
        if (c != '\\') {
            out += c;
            continue;
        }
        if (++i >= s.size()) break;
        switch (s[i]) {
        case 'n':
            out += '\n';
            break;
        case 't':
            out += '\t';
            break;
        case 'r':
            out += '\r';
            break;
        case '"':
            out += '"';
            break;
        case '\\':
            out += '\\';
            break;
        default:
            return why = std::string("unknown escape \\") + s[i], false;
        }
    }
    return why = "missing closing quote", false;
}

std::string trimmed(const std::string& s) {
    size_t a = 0, e = s.size();
    while (a < e && (s[a] == ' ' || s[a] == '\t' || s[a] == '\r')) ++a;
    while (e > a && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r')) --e;
    return s.substr(a, e - a);
}

// The first line that starts with the exact name and a colon wins. Asking for "Language" skips
// "Language-Team: ..." because the character after the name is '-'.
std::string headerField(const std::string& header, const std::string& name) {
    size_t start = 0;
    while (start < header.size()) {
        size_t end = header.find('\n', start);
        if (end == std::string::npos) end = header.size();
        std::string line = header.substr(start, end - start);
        if (line.size() > name.size() && line.compare(0, name.size(), name) == 0 && line[name.size()] == ':')
            return trimmed(line.substr(name.size() + 1));
        start = end + 1;
    }
    return {};
}

} // namespace

// Storing and looking up both build their key here: id "Paul" with context "name" becomes "name",
// byte 4, "Paul".
std::string PoCatalog::key(const std::string& id, const std::string& context) {
    // gettext's own separator between context and id.
    return context.empty() ? id : context + '\x04' + id;
}

PoCatalog PoCatalog::parse(const std::string& text, const std::string& fileName) {
    PoCatalog cat;
    enum class Field { None, Ctx, Id, Plural, Str, OtherStr };
    PoEntry cur;
    // `broken` mutes the rest of an entry that already has its problem line. `nextFuzzy` lives
    // outside `cur` because the fuzzy comment precedes its entry, and a flush in between resets
    // `cur`.
    bool haveId = false, haveStr = false, broken = false, nextFuzzy = false;
    int entryLine = 0;
    Field field = Field::None;

    auto problem = [&](int line, const std::string& why) {
        cat.m_problems.push_back(fileName + ":" + std::to_string(line) + ": " + why);
    };
    // Ends the current entry: reports or stores it, then clears the state. With nothing gathered
    // it only resets, and a broken entry is dropped without a second report.
    auto flush = [&] {
        if (!broken && haveId && !haveStr) problem(entryLine, "msgid without msgstr");
        if (!broken && haveId && haveStr) {
            if (cur.id.empty() && cur.context.empty()) {
                cat.m_header = cur.str;
                cat.m_language = headerField(cur.str, "Language");
                std::string type = headerField(cur.str, "Content-Type");
                if (!type.empty() && type.find("charset=UTF-8") == std::string::npos &&
                    type.find("charset=utf-8") == std::string::npos)
                    problem(entryLine, "the file must be UTF-8 (" + type + ")");
            } else if (!isValidUtf8(cur.id) || !isValidUtf8(cur.str) || !isValidUtf8(cur.context)) {
                problem(entryLine, "not UTF-8: \"" + cur.id + "\"");
            } else if (!cur.str.empty() && placeholdersOf(cur.str) != placeholdersOf(cur.id)) {
                // The game fills {name} into the text; a translation that names
                // other fields would show braces to a child.
                problem(entryLine, "placeholders differ from the English in \"" + cur.id + "\"");
            } else if (cat.m_index.count(key(cur.id, cur.context))) {
                problem(entryLine, "\"" + cur.id + "\" is listed twice");
            } else {
                // The size before push_back is the position the new entry will get, so the index
                // is filled first. Positions, unlike pointers, stay right when the vector grows.
                cat.m_index.emplace(key(cur.id, cur.context), cat.m_entries.size());
                cat.m_entries.push_back(cur);
            }
        }
        cur = PoEntry{};
        haveId = haveStr = broken = false;
        field = Field::None;
    };

    int lineNo = 0;
    size_t start = 0;
    // With `<=`, text that ends in a newline yields one last empty line, which leaves through the
    // break below. Empty text takes the same way out.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = trimmed(text.substr(start, end - start));
        start = end + 1;
        ++lineNo;
        // Left in place, the byte order mark would stick to the first word and make it an unknown
        // keyword.
        if (lineNo == 1 && line.compare(0, 3, "\xEF\xBB\xBF") == 0) line = line.substr(3);
        if (line.empty()) {
            if (end >= text.size()) break;
            continue;
        }
        if (line[0] == '#') {
            // A comment after a complete entry starts the next one.
            if (haveStr) flush();
            if (line.compare(0, 2, "#,") == 0 && line.find("fuzzy") != std::string::npos) nextFuzzy = true;
            continue;
        }
        std::string why;
        // A line that starts with a quote continues the field last read: msgid "" followed by
        // "Good " and "morning" gives the id "Good morning".
        if (line[0] == '"') {
            if (broken) continue;
            std::string piece;
            if (field == Field::None) {
                why = "a string outside any entry";
            } else if (readQuoted(line, 0, piece, why)) {
                if (field == Field::Ctx) cur.context += piece;
                if (field == Field::Id) cur.id += piece;
                if (field == Field::Str) cur.str += piece;
                continue;
            }
            problem(lineNo, why);
            broken = true;
            continue;
        }
        size_t sp = line.find_first_of(" \t");
        std::string word = line.substr(0, sp);
        size_t q = sp == std::string::npos ? line.size() : line.find_first_not_of(" \t", sp);
        if (q == std::string::npos) q = line.size();
        Field next = Field::None;
        if (word == "msgctxt")
            next = Field::Ctx;
        else if (word == "msgid")
            next = Field::Id;
        else if (word == "msgid_plural")
            next = Field::Plural;
        else if (word == "msgstr" || word == "msgstr[0]")
            next = Field::Str;
        else if (word.compare(0, 7, "msgstr[") == 0)
            next = Field::OtherStr;
        if (next == Field::None) {
            // A finished entry is stored before the bad keyword is reported; one still waiting for
            // its translation is lost with it.
            if (haveStr) flush();
            problem(lineNo, "unknown keyword \"" + word + "\"");
            broken = true;
            continue;
        }
        // msgctxt or msgid after a translation: a new entry begins.
        // An entry left without its translation ends here too, so the next one is kept.
        if ((next == Field::Ctx || next == Field::Id) && (haveStr || broken || haveId)) flush();
        // A second translation line belongs to no entry.
        if (next == Field::Str && haveStr) flush();
        if (next == Field::Ctx || (next == Field::Id && field == Field::None)) {
            entryLine = lineNo;
            cur.fuzzy = nextFuzzy;
            nextFuzzy = false;
        }
        if (broken) continue;
        // After the flush above, a second msgstr finds haveId false and is reported here, while
        // the entry before it is already stored.
        if ((next == Field::Ctx && (haveId || !cur.context.empty())) || (next == Field::Id && haveId) ||
            ((next == Field::Str || next == Field::Plural) && !haveId)) {
            problem(lineNo, "\"" + word + "\" out of order");
            broken = true;
            continue;
        }
        std::string value;
        if (!readQuoted(line, q, value, why)) {
            problem(lineNo, why);
            broken = true;
            continue;
        }
        field = next;
        if (next == Field::Ctx) cur.context = value;
        if (next == Field::Id) cur.id = value, haveId = true;
        if (next == Field::Str) cur.str = value, haveStr = true;
        if (next == Field::OtherStr) haveStr = true; // plural forms beyond the first are not used
        if (end >= text.size()) break;
    }
    flush();
    return cat;
}

// The pointer leads into m_entries, so it must not outlive the catalogue.
const std::string* PoCatalog::find(const std::string& id, const std::string& context) const {
    auto it = m_index.find(key(id, context));
    if (it == m_index.end()) return nullptr;
    const PoEntry& e = m_entries[it->second];
    return e.str.empty() || e.fuzzy ? nullptr : &e.str;
}

std::string PoCatalog::header(const std::string& field) const {
    return headerField(m_header, field);
}

bool PoCatalog::has(const std::string& id, const std::string& context) const {
    return m_index.count(key(id, context)) != 0;
}

// Names are sorted with repeats kept, so parse can compare texts whatever their word order: "{b}
// of {a}" and "{a}: {b}" match, but using {a} twice in only one of them is a difference.
std::vector<std::string> placeholdersOf(const std::string& text) {
    std::vector<std::string> names;
    size_t i = 0;
    while ((i = text.find('{', i)) != std::string::npos) {
        size_t close = text.find('}', i);
        if (close == std::string::npos) break;
        names.push_back(text.substr(i + 1, close - i - 1));
        i = close + 1;
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Works in a single pass and does not search inserted values again, so a value that itself
// contains "{x}" appears as it is. A '{' that is never closed is copied with the rest of the text.
std::string fillPlaceholders(const std::string& text,
                             const std::vector<std::pair<std::string, std::string>>& values) {
    std::string out;
    size_t i = 0;
    while (i < text.size()) {
        size_t open = text.find('{', i);
        size_t close = open == std::string::npos ? open : text.find('}', open);
        if (close == std::string::npos) {
            out += text.substr(i);
            break;
        }
        out += text.substr(i, open - i);
        std::string name = text.substr(open + 1, close - open - 1);
        auto it = std::find_if(values.begin(), values.end(), [&](const auto& v) { return v.first == name; });
        out += it != values.end() ? it->second : text.substr(open, close - open + 1);
        i = close + 1;
    }
    return out;
}

bool isValidUtf8(const std::string& s) {
    size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // Number of continuation bytes the lead byte calls for; 9 marks a byte that cannot start a
        // character.
        size_t n = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : 9;
        if (n == 9 || i + n >= s.size() + (n == 0 ? 1 : 0)) return false;
        uint32_t cp = n == 0 ? c : n == 1 ? (c & 0x1f) : n == 2 ? (c & 0x0f) : (c & 0x07);
        for (size_t k = 1; k <= n; ++k) {
            unsigned char d = static_cast<unsigned char>(s[i + k]);
            if ((d >> 6) != 2) return false;
            cp = (cp << 6) | (d & 0x3f);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not text.
        static const uint32_t kMin[4] = {0, 0x80, 0x800, 0x10000};
        // The bytes C0 80 decode to 0, below kMin[1] = 0x80, so they are refused as overlong; ED
        // A0 80 decodes to 0xD800, a surrogate.
        if (cp < kMin[n] || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) return false;
        i += n + 1;
    }
    return true;
}

size_t utf8Length(const std::string& s) {
    size_t n = 0;
    for (char c : s)
        if ((static_cast<unsigned char>(c) & 0xc0) != 0x80) ++n;
    return n;
}

// Cuts where the next character would start: for "née" and 2, the third lead byte is at index 3,
// so the first three bytes, "né", are returned. Shorter text comes back whole.
std::string utf8Prefix(const std::string& s, size_t codePoints) {
    size_t seen = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        if ((static_cast<unsigned char>(s[i]) & 0xc0) != 0x80) {
            if (seen == codePoints) return s.substr(0, i);
            ++seen;
        }
    }
    return s;
}

uint32_t textHash(const std::string& text) {
    uint32_t h = 2166136261u;
    for (char c : text) {
        // Without the cast, a platform with signed char would extend the sign of bytes above 0x7F
        // and give accented text another hash.
        h ^= static_cast<unsigned char>(c);
        h *= 16777619u;
    }
    return h;
}

std::string spokenFileStem(const std::string& englishText) {
    char buf[16];
    // Zero padding keeps the hash at eight digits, so every stem has twelve characters.
    std::snprintf(buf, sizeof buf, "%08x", textHash(englishText));
    return std::string("say_") + buf;
}

} // namespace eng
