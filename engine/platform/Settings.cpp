/*
 * Keeps typed values in a map and mirrors them in a tab-separated text file. The constructor loads
 * the file or moves an unreadable one aside; getters and setters then work on memory alone, and
 * changes reach the disk only through flush. serialize and parseText are each other's inverse and
 * must change together. m_stored and m_storedFile remember whether the file still matches the map,
 * which lets flush skip needless writes.
 */
#include "engine/platform/Settings.hpp"

#include "engine/core/Chars.hpp"
#include "engine/core/Log.hpp"
#include "engine/platform/AtomicFile.hpp"
#include "engine/platform/Files.hpp"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace eng {

namespace {

// Bumped only when old builds could no longer read the file.
constexpr const char* kHeader = "# schoolday settings v1";
// A real file is a few hundred bytes; this is far above any, and small
// enough to read at start-up without a pause.
constexpr size_t kMaxSettingsBytes = size_t(1) << 20;

std::unique_ptr<Settings>& installed() {
    static std::unique_ptr<Settings> s;
    return s;
}

// Tabs and newlines separate fields and lines in the file, so they must not appear raw inside a
// key or value. The backslash is escaped too, or a literal "\t" in a value would read back as a
// tab.
void escapeInto(std::string& out, const std::string& s) {
    for (char c : s) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            out += c;
        }
    }
}

// Strict on purpose of the format: an escape that escapeInto does not write, or a lone backslash
// at the end, fails the whole string.
bool unescape(const std::string& s, std::string& out) {
    out.clear();
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '\\') {
            out += s[i];
            continue;
        }
        if (++i == s.size()) return false;
        switch (s[i]) {
        case '\\':
            out += '\\';
            break;
        case 't':
            out += '\t';
            break;
        case 'n':
            out += '\n';
            break;
        case 'r':
            out += '\r';
            break;
        default:
            return false;
        }
    }
    return true;
}

template <class T> bool parseNumber(const std::string& s, T& out) {
    if (s.empty()) return false;
    const char* end = s.data() + s.size();
    auto [p, ec] = fromChars(s.data(), end, out);
    // The number must fill the whole string, so "12x" fails although it starts with digits.
    return ec == std::errc() && p == end;
}

// Parses into `out`; on failure `why` says where.
bool parseText(const std::string& text, std::unordered_map<std::string, Settings::Value>& out,
               std::string& why) {
    out.clear();
    size_t pos = 0;
    int lineNo = 0;
    while (pos < text.size()) {
        size_t nl = text.find('\n', pos);
        ++lineNo;
        // Every line ends with a newline, so a cut-off file never parses.
        if (nl == std::string::npos) {
            why = "line " + std::to_string(lineNo) + " is cut off";
            return false;
        }
        std::string line = text.substr(pos, nl - pos);
        pos = nl + 1;
        if (lineNo == 1) {
            if (line != kHeader) {
                why = "unknown header";
                return false;
            }
            continue;
        }
        size_t t1 = line.find('\t');
        size_t t2 = t1 == std::string::npos ? t1 : line.find('\t', t1 + 1);
        // Exactly two raw tabs are allowed, since those inside keys and values are escaped. In
        // "int<TAB>volume<TAB>7" they are at 3 and 10, so the key is the six characters from 4 and
        // the value starts at 11.
        if (t2 == std::string::npos || line.find('\t', t2 + 1) != std::string::npos) {
            why = "line " + std::to_string(lineNo) + " is not type, key and value";
            return false;
        }
        std::string type = line.substr(0, t1), key, value;
        if (!unescape(line.substr(t1 + 1, t2 - t1 - 1), key) || !unescape(line.substr(t2 + 1), value)) {
            why = "line " + std::to_string(lineNo) + " has a bad escape";
            return false;
        }
        bool ok = true;
        if (type == "bool") {
            ok = value == "true" || value == "false";
            // The value is stored before `ok` is looked at, so a failed parse leaves entries in
            // `out`. The constructor clears them, and Settings::parse works on a map of its own.
            out[key] = value == "true";
        } else if (type == "int") {
            int v = 0;
            ok = parseNumber(value, v);
            out[key] = v;
        } else if (type == "float") {
            float v = 0;
            ok = parseNumber(value, v);
            out[key] = v;
        } else if (type == "string") {
            out[key] = value;
        } else {
            ok = false;
        }
        if (!ok) {
            why = "line " + std::to_string(lineNo) + " has a bad " + type + " value";
            return false;
        }
    }
    // Only empty text gets here with no line counted; a file holding just the header is valid and
    // gives no settings.
    if (lineNo == 0) {
        why = "file is empty";
        return false;
    }
    return true;
}

std::string timeStamp() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

} // namespace

// Without an installed store, the first call creates one with an empty path: it takes values as
// usual, but its flush returns false.
Settings& Settings::get() {
    auto& s = installed();
    if (!s) {
        logOnce(LogKind::Warning, "settings: no store installed; values are kept in memory only");
        s = std::make_unique<Settings>(std::string());
    }
    return *s;
}

// The previous store is destroyed without a flush, so its unsaved changes are lost and references
// obtained from get() become invalid.
void Settings::install(std::unique_ptr<Settings> s) {
    installed() = std::move(s);
}

// lstat describes a link itself, not its target, so a link put in the file's place counts as a
// different file. A failed call gives the all-zero identity.
Settings::FileIdentity Settings::fileIdentity(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return {};
    return {uint64_t(st.st_dev), uint64_t(st.st_ino), int64_t(st.st_size), int64_t(st.st_mtim.tv_sec),
            int64_t(st.st_mtim.tv_nsec)};
}

Settings::Settings(std::string path) : m_path(std::move(path)) {
    if (m_path.empty()) return;
    // A temporary left by a writer that died mid-flush is never the real
    // file (unlink removes a link planted there, not what it points at).
    ::unlink((m_path + ".tmp").c_str());

    struct stat st {};
    // m_stored is still false on this path, so the first flush creates the file even if no value
    // was set.
    if (::lstat(m_path.c_str(), &st) != 0 && errno == ENOENT) return; // first launch

    // Only a regular file of a sane size is read: anything else (a FIFO, a
    // link to a device, a folder, a runaway file) is moved aside like a
    // corrupt one.
    std::string text, why;
    if (Files::readFile(m_path, text, kMaxSettingsBytes, &why) && parseText(text, m_values, why)) {
        m_stored = true;
        m_storedFile = fileIdentity(m_path);
        return;
    }
    // parseText may have filled in the lines before the bad one; a half-read file must not mix
    // with the defaults.
    m_values.clear();

    // Keep the old file for a person to look at; never overwrite an earlier one.
    std::string aside = m_path + ".bad-" + timeStamp();
    // The stamp only resolves seconds, so a second bad file within the same second gets "-1", then
    // "-2", until a name is free.
    for (int n = 1; ::access(aside.c_str(), F_OK) == 0; ++n)
        aside = m_path + ".bad-" + timeStamp() + "-" + std::to_string(n);
    if (::rename(m_path.c_str(), aside.c_str()) == 0)
        logWarning("settings \"" + m_path + "\" unreadable (" + why + "); moved to \"" + aside +
                   "\", starting from defaults");
    else
        logWarning("settings \"" + m_path + "\" unreadable (" + why + ") and could not be moved aside (" +
                   std::strerror(errno) + "); starting from defaults");
}

// An int counts as true unless it is 0; a stored float or string gives the default.
bool Settings::getBool(const std::string& key, bool def) const {
    auto it = m_values.find(key);
    if (it == m_values.end()) return def;
    if (auto* v = std::get_if<bool>(&it->second)) return *v;
    if (auto* v = std::get_if<int>(&it->second)) return *v != 0;
    return def;
}

int Settings::getInt(const std::string& key, int def) const {
    auto it = m_values.find(key);
    if (it == m_values.end()) return def;
    if (auto* v = std::get_if<int>(&it->second)) return *v;
    if (auto* v = std::get_if<bool>(&it->second)) return *v ? 1 : 0;
    return def;
}

// Accepts a stored int, though above 2^24 a float cannot hold each one: 16777217 comes back as
// 16777216. A stored bool gives the default.
float Settings::getFloat(const std::string& key, float def) const {
    auto it = m_values.find(key);
    if (it == m_values.end()) return def;
    if (auto* v = std::get_if<float>(&it->second)) return *v;
    if (auto* v = std::get_if<int>(&it->second)) return float(*v);
    return def;
}

std::string Settings::getString(const std::string& key, const std::string& def) const {
    auto it = m_values.find(key);
    if (it == m_values.end()) return def;
    if (auto* v = std::get_if<std::string>(&it->second)) return *v;
    return def;
}

// The comparison covers the type as well as the value: replacing int 1 with bool true is a change,
// since the file's type column differs. A NaN never equals itself, so setting one again marks the
// store as changed each time.
void Settings::assign(const std::string& key, Value v) {
    auto [it, added] = m_values.try_emplace(key, v);
    if (!added && it->second == v) return; // the file needs no new version
    it->second = std::move(v);
    m_stored = false;
}

void Settings::setBool(const std::string& key, bool v) {
    assign(key, v);
}
void Settings::setInt(const std::string& key, int v) {
    assign(key, v);
}
void Settings::setFloat(const std::string& key, float v) {
    assign(key, v);
}
void Settings::setString(const std::string& key, const std::string& v) {
    assign(key, v);
}

// Returns a copy with its stored type, and unlike the getters tells a missing key from one that
// holds a default-like value.
std::optional<Settings::Value> Settings::raw(const std::string& key) const {
    auto it = m_values.find(key);
    if (it == m_values.end()) return std::nullopt;
    return it->second;
}

bool Settings::flush() {
    if (m_path.empty()) {
        logOnce(LogKind::Warning, "settings: no file to flush to; values are kept in memory only");
        return false;
    }
    // Nothing changed since the file was read or written, and it is still
    // that file: writing (and syncing) the same bytes again would only stall
    // the frame that asks.
    if (m_stored && fileIdentity(m_path) == m_storedFile) return true;
    std::string why;
    // The ".tmp" suffix must match the name the constructor unlinks. On failure m_stored and
    // m_storedFile stay as they were, so the next flush tries again.
    if (!replaceFile(m_path, serialize(m_values), ".tmp", why, true)) {
        logError("cannot write settings \"" + m_path + "\": " + why);
        return false;
    }
    m_stored = true;
    // Read after the replacement, because the new file has its own identity; the old one would
    // make the next flush write again.
    m_storedFile = fileIdentity(m_path);
    return true;
}

std::string Settings::serialize(const std::unordered_map<std::string, Value>& values) {
    // Sorted, so the same settings always give the same file.
    std::vector<const std::pair<const std::string, Value>*> sorted;
    // Pointers spare copying the values; they hold because the map is not changed while they are
    // in use.
    sorted.reserve(values.size());
    for (auto& kv : values) sorted.push_back(&kv);
    std::sort(sorted.begin(), sorted.end(), [](auto* a, auto* b) { return a->first < b->first; });

    std::string out = kHeader;
    out += '\n';
    for (auto* kv : sorted) {
        const Value& v = kv->second;
        std::string value;
        const char* type = "string";
        if (auto* b = std::get_if<bool>(&v)) {
            type = "bool";
            value = *b ? "true" : "false";
        } else if (auto* i = std::get_if<int>(&v)) {
            type = "int";
            value = std::to_string(*i);
        } else if (auto* f = std::get_if<float>(&v)) {
            type = "float";
            char buf[64];
            auto [p, ec] = toChars(buf, buf + sizeof buf, *f); // shortest form that reads back exactly
            // `p` marks the end of the digits. If the conversion fails the value stays empty,
            // which parseNumber refuses on reading.
            value.assign(buf, ec == std::errc() ? p : buf);
        } else {
            value = std::get<std::string>(v);
        }
        out += type;
        out += '\t';
        escapeInto(out, kv->first);
        out += '\t';
        escapeInto(out, value);
        out += '\n';
    }
    return out;
}

// `out` is replaced only after the whole text was read, so on failure the caller's map keeps its
// contents.
bool Settings::parse(const std::string& text, std::unordered_map<std::string, Value>& out) {
    std::string why;
    std::unordered_map<std::string, Value> parsed;
    if (!parseText(text, parsed, why)) return false;
    out = std::move(parsed);
    return true;
}

} // namespace eng
