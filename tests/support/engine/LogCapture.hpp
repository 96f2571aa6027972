#pragma once
// Collects log lines for the life of the object instead of printing them;
// the sink that was set before comes back at the end. The one way tests
// look at what the game logged.
//
//   sdtest::LogCapture log;
//   loadSkeletonData("Broken.json", "Broken.atlas");
//   ASSERT_EQ(log.lines().size(), 1u);
#include "engine/core/Log.hpp"

#include <algorithm>
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace sdtest {

class LogCapture {
public:
    // `also` sees every line as it arrives (the game harness fails a test on
    // a missing asset the moment it is logged).
    explicit LogCapture(std::function<void(eng::LogKind, const std::string&)> also = {})
        : m_also(std::move(also)) {
        m_previous = eng::setLogSink([this](eng::LogKind kind, const std::string& line) {
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_entries.emplace_back(kind, line);
            }
            if (m_also) m_also(kind, line);
        });
    }
    ~LogCapture() { eng::setLogSink(m_previous); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // Every line so far, in order.
    std::vector<std::string> lines() const {
        return select([](eng::LogKind) { return true; });
    }
    // Warnings, missing assets and errors: what says something went wrong.
    std::vector<std::string> problems() const {
        return select([](eng::LogKind k) { return k != eng::LogKind::Info; });
    }
    // Lines that contain `text`.
    size_t count(const std::string& text) const {
        std::lock_guard<std::mutex> lock(m_mutex);
        return size_t(std::count_if(m_entries.begin(), m_entries.end(),
                                    [&](const auto& e) { return e.second.find(text) != std::string::npos; }));
    }
    bool contains(const std::string& text) const { return count(text) > 0; }
    // The first line, or "" (for failure messages).
    std::string first() const {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_entries.empty() ? std::string() : m_entries.front().second;
    }
    void clear() {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_entries.clear();
    }

private:
    template <class Pred> std::vector<std::string> select(Pred keep) const {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::vector<std::string> out;
        for (const auto& [kind, line] : m_entries)
            if (keep(kind)) out.push_back(line);
        return out;
    }

    mutable std::mutex m_mutex;
    std::vector<std::pair<eng::LogKind, std::string>> m_entries;
    std::function<void(eng::LogKind, const std::string&)> m_also;
    eng::LogSink m_previous;
};

} // namespace sdtest
