#include "engine/render/PictureLoader.hpp"

#include <algorithm>
#include <unordered_set>

namespace eng {

PictureLoader::~PictureLoader() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
        m_queue.clear();
    }
    m_changed.notify_all();
    if (m_worker.joinable()) m_worker.join();
}

void PictureLoader::want(std::vector<Wanted> pictures) {
    if constexpr (!kThreaded) return;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::unordered_set<std::string> names;
        for (const Wanted& w : pictures) names.insert(w.name);
        for (auto it = m_ready.begin(); it != m_ready.end();)
            it = names.count(it->first) ? std::next(it) : m_ready.erase(it);
        m_queue.clear();
        for (Wanted& w : pictures)
            if (!m_ready.count(w.name) && w.name != m_busy) m_queue.push_back(std::move(w));
        if (m_queue.empty()) return;
        if (!m_worker.joinable()) m_worker = std::thread([this] { run(); });
    }
    m_changed.notify_all();
}

std::optional<PictureLoader::Decoded> PictureLoader::take(const std::string& name, const std::string& path) {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait(lock, [&] { return m_busy != name; });
    if (auto it = m_ready.find(name); it != m_ready.end()) {
        std::optional<Decoded> out;
        if (it->second.first == path) out = std::move(it->second.second);
        m_ready.erase(it);
        return out;
    }
    m_queue.erase(
        std::remove_if(m_queue.begin(), m_queue.end(), [&](const Wanted& w) { return w.name == name; }),
        m_queue.end());
    return std::nullopt;
}

void PictureLoader::finish() {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait(lock, [&] { return m_queue.empty() && m_busy.empty(); });
}

void PictureLoader::clear() {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_queue.clear();
    m_changed.wait(lock, [&] { return m_busy.empty(); });
    m_ready.clear();
}

size_t PictureLoader::readyCount() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_ready.size();
}

size_t PictureLoader::readyBytes() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    size_t bytes = 0;
    for (const auto& [name, entry] : m_ready) bytes += entry.second.image.byteSize();
    return bytes;
}

void PictureLoader::run() {
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [&] { return m_stop || !m_queue.empty(); });
        if (m_stop) return;
        Wanted job = std::move(m_queue.front());
        m_queue.pop_front();
        m_busy = job.name;
        lock.unlock();
        Decoded d;
        {
            ThreadLogCapture capture;
            d.image = Image::loadFile(job.path);
            d.log = capture.take();
        }
        lock.lock();
        m_ready[job.name] = {std::move(job.path), std::move(d)};
        m_busy.clear();
        m_changed.notify_all();
    }
}

} // namespace eng
