#include "engine/render/Image.hpp"

#include "engine/core/Log.hpp"
#include "engine/platform/Files.hpp"
#include "engine/render/PixelOps.hpp"
#include "engine/render/PngDecoder.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

namespace eng {

namespace {

constexpr int kMaxSide = 16384;
constexpr size_t kMaxBytes = size_t(1) << 30;

struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

std::string sdlReason() {
    const char* e = IMG_GetError();
    return e && *e ? e : "unreadable image data";
}

// Takes ownership of `loaded` (may be null) and converts it to premultiplied RGBA.
Image fromSurface(SDL_Surface* loaded, const std::string& name) {
    SurfacePtr raw(loaded);
    if (!raw) {
        logWarning("cannot read image \"" + name + "\": " + sdlReason());
        return {};
    }
    if (!Image::sizeAllowed(raw->w, raw->h)) {
        logWarning("cannot read image \"" + name + "\": size " + std::to_string(raw->w) + " x " +
                   std::to_string(raw->h) + " out of range");
        return {};
    }
    SurfacePtr rgba(SDL_ConvertSurfaceFormat(raw.get(), SDL_PIXELFORMAT_RGBA32, 0));
    if (!rgba) {
        logWarning("cannot read image \"" + name + "\": " + std::string(SDL_GetError()));
        return {};
    }
    Image img(rgba->w, rgba->h);
    if (SDL_MUSTLOCK(rgba.get())) SDL_LockSurface(rgba.get());
    const auto* src = static_cast<const uint8_t*>(rgba->pixels);
    for (int y = 0; y < rgba->h; ++y)
        px::premultiplyRow(img.data() + size_t(y) * size_t(img.width()) * 4,
                           src + size_t(y) * size_t(rgba->pitch), rgba->w);
    if (SDL_MUSTLOCK(rgba.get())) SDL_UnlockSurface(rgba.get());
    return img;
}

} // namespace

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
    std::string bytes;
    if (!Files::readFile(path, bytes)) {
        logWarning("cannot read image \"" + path + "\": " + std::strerror(errno));
        return {};
    }
    return loadMemory(bytes.data(), bytes.size(), path);
}

Image Image::loadMemory(const void* bytes, size_t size, const std::string& nameForLog) {
    if (!bytes || size == 0 || size > size_t(INT32_MAX)) {
        logWarning("cannot read image \"" + nameForLog + "\": no data");
        return {};
    }
    if (PngDecoder::looksLikePng(bytes, size))
        return PngDecoder::decode(static_cast<const uint8_t*>(bytes), size, nameForLog);
    SDL_RWops* rw = SDL_RWFromConstMem(bytes, int(size));
    if (!rw) {
        logWarning("cannot read image \"" + nameForLog + "\": " + std::string(SDL_GetError()));
        return {};
    }
    return fromSurface(IMG_Load_RW(rw, 1), nameForLog);
}

bool Image::savePng(const std::string& path) const {
    if (empty()) {
        logWarning("cannot save \"" + path + "\": the picture is empty");
        return false;
    }
    SurfacePtr surf(SDL_CreateRGBSurfaceWithFormat(0, m_width, m_height, 32, SDL_PIXELFORMAT_RGBA32));
    if (!surf) {
        logWarning("cannot save \"" + path + "\": " + std::string(SDL_GetError()));
        return false;
    }
    auto* dst = static_cast<uint8_t*>(surf->pixels);
    for (int y = 0; y < m_height; ++y)
        px::unpremultiplyRow(dst + size_t(y) * size_t(surf->pitch), data() + size_t(y) * size_t(m_width) * 4,
                             m_width);
    // Written beside the old file and renamed over it, so a crash mid-save
    // keeps the previous picture instead of a torn one.
    const std::string tmp = path + ".part";
    if (IMG_SavePNG(surf.get(), tmp.c_str()) != 0) {
        logWarning("cannot save \"" + path + "\": " + sdlReason());
        std::remove(tmp.c_str());
        return false;
    }
    if (int fd = ::open(tmp.c_str(), O_RDONLY); fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
    if (std::rename(tmp.c_str(), path.c_str()) != 0) {
        logWarning("cannot save \"" + path + "\": " + std::string(std::strerror(errno)));
        std::remove(tmp.c_str());
        return false;
    }
    Files::get().noteStored();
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
