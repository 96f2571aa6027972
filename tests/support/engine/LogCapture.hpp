#pragma once
// Collects log lines for the life of the object instead of printing them.
#include "engine/core/Log.hpp"

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

namespace sdtest {

class LogCapture {
public:
    LogCapture() {
        m_previous = eng::setLogSink([this](eng::LogKind, const std::string& line) {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_lines.push_back(line);
        });
    }
    ~LogCapture() { eng::setLogSink(m_previous); }

    std::vector<std::string> lines() const {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_lines;
    }
    // Lines that contain `text`.
    size_t count(const std::string& text) const {
        std::lock_guard<std::mutex> lock(m_mutex);
        return size_t(std::count_if(m_lines.begin(), m_lines.end(),
                                    [&](const std::string& l) { return l.find(text) != std::string::npos; }));
    }
    void clear() {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_lines.clear();
    }

private:
    mutable std::mutex m_mutex;
    std::vector<std::string> m_lines;
    eng::LogSink m_previous;
};

} // namespace sdtest
