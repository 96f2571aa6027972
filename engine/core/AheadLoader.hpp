#pragma once
// Reads files the game will ask for soon on a thread of its own, so the frame
// that asks takes a ready result instead of reading and decoding in place.
// Everything but the worker runs on the main thread. What a file gives, and
// what it logs, is the same whether the worker got to it or not: take() waits
// for a file being read, and hands back nothing for one still waiting its
// turn (the caller reads it in place). Where there are no threads (a browser
// build without them) nothing is read ahead.
#include "engine/core/Log.hpp"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
#define SD_LOADER_THREAD 0
#else
#define SD_LOADER_THREAD 1
#endif

namespace eng {

template <class T> class AheadLoader {
public:
    struct Done {
        T value;
        std::vector<LoggedLine> log; // what reading it in place would have logged
    };
    struct Wanted {
        std::string name;
        std::string path;
    };
    // Runs on the worker: must touch nothing the main thread changes.
    using Read = std::function<T(const Wanted& file)>;

    static constexpr bool kThreaded = SD_LOADER_THREAD != 0;

    explicit AheadLoader(Read read) : m_read(std::move(read)) {}
    ~AheadLoader() {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
            m_queue.clear();
        }
        m_changed.notify_all();
        if (m_worker.joinable()) m_worker.join();
    }
    AheadLoader(const AheadLoader&) = delete;
    AheadLoader& operator=(const AheadLoader&) = delete;

    // The files to read next, in order. Replaces what was still waiting, and
    // forgets results that are not in the list (a scene change before the
    // reading ended).
    void want(std::vector<Wanted> files) { queue(std::move(files), true); }
    // Adds files after those waiting, keeping every result not taken yet.
    void add(std::vector<Wanted> files) { queue(std::move(files), false); }

    // The result for `name` read from `path`: waits while the worker is on
    // it; nothing when it was never wanted, is still waiting its turn (taken
    // out of the queue) or came from another path.
    std::optional<Done> take(const std::string& name, const std::string& path) {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [&] { return m_busy != name; });
        if (auto it = m_ready.find(name); it != m_ready.end()) {
            std::optional<Done> out;
            if (it->second.first == path) out = std::move(it->second.second);
            m_ready.erase(it);
            return out;
        }
        m_queue.erase(
            std::remove_if(m_queue.begin(), m_queue.end(), [&](const Wanted& w) { return w.name == name; }),
            m_queue.end());
        return std::nullopt;
    }
    // Waits until the worker has nothing left to do.
    void finish() {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [&] { return m_queue.empty() && m_busy.empty(); });
    }
    // Forgets everything waiting and read.
    void clear() {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_queue.clear();
        m_changed.wait(lock, [&] { return m_busy.empty(); });
        m_ready.clear();
    }
    // Results that wait to be taken.
    size_t readyCount() const {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_ready.size();
    }
    // Visits every result waiting to be taken (under the lock: keep it short).
    void forEachReady(const std::function<void(const T&)>& visit) const {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (const auto& entry : m_ready) visit(entry.second.second.value);
    }

private:
    void queue(std::vector<Wanted> files, bool replace) {
        if constexpr (!kThreaded) return;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (replace) {
                std::unordered_set<std::string> names;
                for (const Wanted& w : files) names.insert(w.name);
                for (auto it = m_ready.begin(); it != m_ready.end();)
                    it = names.count(it->first) ? std::next(it) : m_ready.erase(it);
                m_queue.clear();
                // The one being read is kept only if it is still wanted.
                m_busyWanted = names.count(m_busy) > 0;
            }
            for (Wanted& w : files) {
                if (w.name == m_busy) m_busyWanted = true;
                const bool queued = std::any_of(m_queue.begin(), m_queue.end(),
                                                [&](const Wanted& q) { return q.name == w.name; });
                if (!queued && !m_ready.count(w.name) && w.name != m_busy) m_queue.push_back(std::move(w));
            }
            if (m_queue.empty()) return;
            if (!m_worker.joinable()) m_worker = std::thread([this] { run(); });
        }
        m_changed.notify_all();
    }

    void run() {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            m_changed.wait(lock, [&] { return m_stop || !m_queue.empty(); });
            if (m_stop) return;
            Wanted job = std::move(m_queue.front());
            m_queue.pop_front();
            m_busy = job.name;
            m_busyWanted = true;
            lock.unlock();
            Done d;
            {
                ThreadLogCapture capture;
                d.value = m_read(job);
                d.log = capture.take();
            }
            lock.lock();
            if (m_busyWanted) m_ready[job.name] = {std::move(job.path), std::move(d)};
            m_busy.clear();
            m_changed.notify_all();
        }
    }

    Read m_read;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Wanted> m_queue;
    std::string m_busy;                                                    // the name being read, or ""
    bool m_busyWanted = true;                                              // still in the wish list
    std::unordered_map<std::string, std::pair<std::string, Done>> m_ready; // name -> path, result
    std::thread m_worker;
    bool m_stop = false;
};

} // namespace eng
