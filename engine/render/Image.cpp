#include "engine/render/Image.hpp"

#include "engine/core/AheadLoader.hpp"
#include "engine/core/Log.hpp"
#include "engine/platform/AtomicFile.hpp"
#include "engine/platform/Files.hpp"
#include "engine/render/PixelOps.hpp"
#include "engine/render/PngDecoder.hpp"

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace eng {

namespace {

constexpr int kMaxSide = 16384;
constexpr size_t kMaxBytes = size_t(1) << 30;
// Far above the largest PNG the pack or a photo makes (about 100 KB).
constexpr size_t kMaxFileBytes = size_t(64) << 20;

// Gives large pixel buffers back on a thread of its own. Never destroyed:
// pictures are dropped during the process's own teardown too.
template <class Pixels> class Disposer {
public:
    static constexpr size_t kLarge = size_t(128) << 10;

    static void give(Pixels&& pixels) noexcept {
        if constexpr (AheadLoader<int>::kThreaded) {
            static Disposer* d = new Disposer;
            try {
                std::lock_guard<std::mutex> lock(d->m_mutex);
                d->m_queue.push_back(std::move(pixels));
                if (!d->m_started) {
                    std::thread([self = d] { self->run(); }).detach();
                    d->m_started = true;
                }
            } catch (...) {
                return; // no thread or no room: the buffer is freed here after all
            }
            d->m_wake.notify_one();
        }
    }

private:
    void run() {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [&] { return !m_queue.empty(); });
            std::vector<Pixels> gone;
            gone.swap(m_queue);
            lock.unlock();
            gone.clear();
            lock.lock();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::vector<Pixels> m_queue;
    bool m_started = false;
};

} // namespace

void Image::retire() noexcept {
    if (m_pixels.capacity() < Disposer<decltype(m_pixels)>::kLarge) return;
    Disposer<decltype(m_pixels)>::give(std::move(m_pixels));
}

Image& Image::operator=(const Image& other) {
    if (this == &other) return *this;
    retire();
    m_width = other.m_width;
    m_height = other.m_height;
    m_pixels = other.m_pixels;
    return *this;
}

Image& Image::operator=(Image&& other) noexcept {
    if (this == &other) return *this;
    retire();
    m_width = other.m_width;
    m_height = other.m_height;
    m_pixels = std::move(other.m_pixels);
    return *this;
}

bool Image::sizeAllowed(int w, int h) {
    return w > 0 && h > 0 && w <= kMaxSide && h <= kMaxSide && size_t(w) * size_t(h) * 4 <= kMaxBytes;
}

Image::Image(int width, int height, Unfilled, size_t slack) : m_width(width), m_height(height) {
    const size_t bytes = size_t(width) * size_t(height) * 4;
    m_pixels.reserve(bytes + slack);
    m_pixels.resize(bytes + slack);
}

Image::Image(int width, int height, Color4B fill) {
    if (width <= 0 || height <= 0) return;
    if (!sizeAllowed(width, height)) {
        logError("image of " + std::to_string(width) + " x " + std::to_string(height) +
                 " refused: too large");
        return;
    }
    m_width = width;
    m_height = height;
    m_pixels.resize(size_t(width) * size_t(height) * 4);
    this->fill(fill);
}

Color4B Image::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return Color4B::TRANSPARENT;
    const uint8_t* p = m_pixels.data() + (size_t(y) * size_t(m_width) + size_t(x)) * 4;
    return {p[0], p[1], p[2], p[3]};
}

void Image::setPixel(int x, int y, Color4B c) {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return;
    uint8_t* p = m_pixels.data() + (size_t(y) * size_t(m_width) + size_t(x)) * 4;
    p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
}

void Image::fill(Color4B c) {
    if (m_pixels.empty()) return;
    const uint32_t v = px::pack(c.r, c.g, c.b, c.a);
    if (c.r == c.g && c.g == c.b && c.b == c.a) {
        std::memset(m_pixels.data(), c.r, m_pixels.size());
        return;
    }
    // One row by hand, the rest copied from it.
    const size_t row = size_t(m_width) * 4;
    for (size_t i = 0; i < row; i += 4) px::store(m_pixels.data() + i, v);
    for (size_t off = row; off < m_pixels.size(); off += row)
        std::memcpy(m_pixels.data() + off, m_pixels.data(), row);
}

Image Image::loadFile(const std::string& path) {
    if (path.empty()) {
        logWarning("cannot read image \"\": no file name");
        return {};
    }
    // A FIFO, a device or a runaway file is refused before it is read.
    std::string bytes, why;
    if (!Files::readFile(path, bytes, kMaxFileBytes, &why)) {
        logWarning("cannot read image \"" + path + "\": " + why);
        return {};
    }
    return loadMemory(bytes.data(), bytes.size(), path);
}

Image Image::loadMemory(const void* bytes, size_t size, const std::string& nameForLog) {
    if (!bytes || size == 0) {
        logWarning("cannot read image \"" + nameForLog + "\": no data");
        return {};
    }
    // Every picture of the pack, every photo and every inline particle
    // picture is a PNG. Other formats are refused here rather than handed to
    // decoders whose size checks come after they have allocated.
    if (!PngDecoder::looksLikePng(bytes, size)) {
        logWarning("cannot read image \"" + nameForLog + "\": not a PNG file");
        return {};
    }
    return PngDecoder::decode(static_cast<const uint8_t*>(bytes), size, nameForLog);
}

bool Image::savePng(const std::string& path) const {
    std::string bytes, why;
    // Written beside the old file, synced and renamed over it: a crash or a
    // full disk keeps the previous picture instead of an empty or torn one.
    if (!encodePng(*this, bytes, why) || !replaceFile(path, bytes, ".part", why)) {
        logWarning("cannot save \"" + path + "\": " + why);
        return false;
    }
    return true;
}

Color4B Image::premultiply(Color4B s) {
    uint32_t v = px::premultiply(px::pack(s.r, s.g, s.b, s.a));
    return {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
}

Color4B Image::unpremultiply(Color4B p) {
    uint32_t v = px::unpremultiply(px::pack(p.r, p.g, p.b, p.a));
    return {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
}

} // namespace eng
