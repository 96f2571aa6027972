#pragma once
// One line per event, to stderr. A sink can be installed so tests can turn
// missing-asset lines into failures.
#include <functional>
#include <string>
#include <vector>

namespace eng {

enum class LogKind { Info, Warning, MissingAsset, Error };

void logLine(LogKind kind, const std::string& line);
inline void logInfo(const std::string& line) {
    logLine(LogKind::Info, line);
}
inline void logWarning(const std::string& line) {
    logLine(LogKind::Warning, line);
}
inline void logError(const std::string& line) {
    logLine(LogKind::Error, line);
}
// A file the game asked for by name and that no search path holds.
inline void logMissingAsset(const std::string& file, const std::string& why = "not found") {
    logLine(LogKind::MissingAsset, "missing asset \"" + file + "\": " + why);
}
// Logs the line only the first time this exact line is seen in the process.
void logOnce(LogKind kind, const std::string& line);

using LogSink = std::function<void(LogKind, const std::string&)>;
// Replaces the sink (nullptr restores stderr). Returns the previous one.
LogSink setLogSink(LogSink sink);

// Sinks are not thread-safe: a worker thread collects its lines while one of
// these lives on it, and the main thread logs them later with replay().
struct LoggedLine {
    LogKind kind;
    std::string line;
};
class ThreadLogCapture {
public:
    ThreadLogCapture();
    ~ThreadLogCapture();
    ThreadLogCapture(const ThreadLogCapture&) = delete;
    ThreadLogCapture& operator=(const ThreadLogCapture&) = delete;
    std::vector<LoggedLine> take() { return std::move(m_lines); }
    static void replay(const std::vector<LoggedLine>& lines);

private:
    friend void logLine(LogKind, const std::string&);
    std::vector<LoggedLine> m_lines;
    ThreadLogCapture* m_outer;
};

} // namespace eng
