#pragma once
// The stored settings: typed values under string keys in a small text file.
// Every flush writes a temporary file, syncs it and renames it over the old
// one, so a crash at any moment leaves the old or the new version.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <variant>

namespace eng {

class Settings {
public:
    using Value = std::variant<bool, int, float, std::string>;

    // The process-wide store (installed by the host or a test fixture).
    static Settings& get();
    static void install(std::unique_ptr<Settings> s);

    // Reads `path`. An unreadable or corrupt file is moved aside (".bad"
    // suffix) with one log line, and the store starts empty.
    explicit Settings(std::string path);

    bool getBool(const std::string& key, bool def = false) const;
    int getInt(const std::string& key, int def = 0) const;
    float getFloat(const std::string& key, float def = 0.f) const;
    std::string getString(const std::string& key, const std::string& def = {}) const;
    void setBool(const std::string& key, bool v);
    void setInt(const std::string& key, int v);
    void setFloat(const std::string& key, float v);
    void setString(const std::string& key, const std::string& v);
    // Returns false (and logs) when the file could not be written. Writes
    // nothing when the file already holds every value (a value set again
    // to what it was changes nothing).
    bool flush();

    std::optional<Value> raw(const std::string& key) const;
    const std::string& path() const { return m_path; }
    const std::unordered_map<std::string, Value>& values() const { return m_values; }

    // Text form: one "type<TAB>key<TAB>value" line per key, escaped.
    static std::string serialize(const std::unordered_map<std::string, Value>& values);
    static bool parse(const std::string& text, std::unordered_map<std::string, Value>& out);

private:
    // What tells the file we wrote or read from any other (none: all zero).
    struct FileIdentity {
        uint64_t device = 0, inode = 0;
        int64_t size = 0, seconds = 0, nanoseconds = 0;
        bool operator==(const FileIdentity&) const = default;
    };
    static FileIdentity fileIdentity(const std::string& path);
    void assign(const std::string& key, Value v);

    std::string m_path;
    std::unordered_map<std::string, Value> m_values;
    bool m_stored = false;     // the file holds m_values as they are ...
    FileIdentity m_storedFile; // ... if it is still this one
};

} // namespace eng
