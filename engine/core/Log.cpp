#include "engine/core/Log.hpp"

#include <cstdio>
#include <mutex>
#include <unordered_set>

namespace eng {

namespace {

// The audio backend may log from its own thread.
std::mutex& logMutex() {
    static std::mutex m;
    return m;
}

LogSink& sinkSlot() {
    static LogSink sink;
    return sink;
}

const char* kindName(LogKind kind) {
    switch (kind) {
    case LogKind::Info:
        return "info";
    case LogKind::Warning:
        return "warning";
    case LogKind::MissingAsset:
        return "warning";
    case LogKind::Error:
        return "error";
    }
    return "info";
}

// A name from outside (a folder given on the command line, a file name) may
// hold a newline; escaped, every event stays one line.
std::string oneLine(const std::string& line) {
    std::string out;
    out.reserve(line.size());
    for (unsigned char c : line) {
        if (c >= 0x20 && c != 0x7f) {
            out += char(c);
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else {
            static const char* hex = "0123456789abcdef";
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

thread_local ThreadLogCapture* t_capture = nullptr;

} // namespace

ThreadLogCapture::ThreadLogCapture() : m_outer(t_capture) {
    t_capture = this;
}

ThreadLogCapture::~ThreadLogCapture() {
    t_capture = m_outer;
}

void ThreadLogCapture::replay(const std::vector<LoggedLine>& lines) {
    for (const LoggedLine& l : lines) logLine(l.kind, l.line);
}

void logLine(LogKind kind, const std::string& raw) {
    const std::string line = oneLine(raw);
    if (t_capture) {
        t_capture->m_lines.push_back({kind, line});
        return;
    }
    LogSink sink;
    {
        std::lock_guard<std::mutex> lock(logMutex());
        sink = sinkSlot();
        if (!sink) {
            std::fprintf(stderr, "[schoolday] %s: %s\n", kindName(kind), line.c_str());
            return;
        }
    }
    // Called outside the lock so that a sink may log in turn.
    sink(kind, line);
}

void logOnce(LogKind kind, const std::string& line) {
    {
        std::lock_guard<std::mutex> lock(logMutex());
        static std::unordered_set<std::string> seen;
        if (!seen.insert(line).second) return;
    }
    logLine(kind, line);
}

LogSink setLogSink(LogSink sink) {
    std::lock_guard<std::mutex> lock(logMutex());
    LogSink previous = std::move(sinkSlot());
    sinkSlot() = std::move(sink);
    return previous;
}

} // namespace eng
