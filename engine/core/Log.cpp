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

} // namespace

void logLine(LogKind kind, const std::string& line) {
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
