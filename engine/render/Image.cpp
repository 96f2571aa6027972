#include "engine/render/Image.hpp"

#include "engine/core/Log.hpp"
#include "engine/platform/Files.hpp"
#include "engine/render/PixelOps.hpp"

#include <SDL.h>
#include <SDL_image.h>
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

namespace eng {

namespace {

// Far beyond any picture the game draws; stops a hostile header from asking
// for gigabytes.
constexpr int kMaxSide = 16384;
constexpr size_t kMaxBytes = size_t(1) << 30;

bool sizeAllowed(int w, int h) {
    return w > 0 && h > 0 && w <= kMaxSide && h <= kMaxSide && size_t(w) * size_t(h) * 4 <= kMaxBytes;
}

struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

uint32_t bigEndian32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// The decoder prints its own complaints about damaged files to stderr; a
// damaged or cut-short PNG is caught here first so the log gets one clear
// line instead. Returns "" when the chunk structure is sound, else why not.
std::string pngDamage(const uint8_t* p, size_t n) {
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (n < 4 || std::memcmp(p, kSignature, 4) != 0) return {}; // not a PNG: the decoder decides
    if (n < 8 || std::memcmp(p, kSignature, 8) != 0) return "damaged file signature";
    size_t at = 8;
    bool first = true;
    while (true) {
        if (n - at < 12) return "the file is cut short";
        const uint32_t len = bigEndian32(p + at);
        if (len > 0x7fffffffu || n - at - 12 < len) return "the file is cut short";
        const uint8_t* type = p + at + 4;
        for (int i = 0; i < 4; ++i)
            if (!std::isalpha(type[i])) return "damaged chunk";
        if (first && std::memcmp(type, "IHDR", 4) != 0) return "no header";
        if (::crc32(0L, type, uInt(len) + 4) != bigEndian32(type + 4 + len))
            return "damaged data in chunk " + std::string(reinterpret_cast<const char*>(type), 4);
        at += size_t(len) + 12;
        first = false;
        if (std::memcmp(type, "IEND", 4) == 0) return {};
    }
}

// --- PNG through libpng, straight into the image's rows --------------------

struct PngSource {
    const uint8_t* bytes;
    size_t size;
    size_t at;
};

// Everything the decoder touches between setjmp and a longjmp lives here, in
// memory the caller owns, so nothing is left in a stale register.
struct PngJob {
    PngSource source;
    png_structp png = nullptr;
    png_infop info = nullptr;
    int width = 0, height = 0, passes = 1;
    char error[256] = "";

    explicit PngJob(PngSource s) : source(s) {}
    PngJob(const PngJob&) = delete;
    PngJob& operator=(const PngJob&) = delete;
    ~PngJob() {
        if (png) png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    }
};

void pngError(png_structp png, png_const_charp message) {
    auto* job = static_cast<PngJob*>(png_get_error_ptr(png));
    std::snprintf(job->error, sizeof job->error, "%s", message && *message ? message : "unreadable PNG data");
    png_longjmp(png, 1);
}

// A file that decodes is fine; one that fails says why in its one log line.
void pngWarning(png_structp, png_const_charp) {}

void pngRead(png_structp png, png_bytep out, size_t n) {
    auto* src = static_cast<PngSource*>(png_get_io_ptr(png));
    if (src->size - src->at < n) png_error(png, "the file is cut short");
    std::memcpy(out, src->bytes + src->at, n);
    src->at += n;
}

// Reads the header and asks libpng for RGBA bytes: palettes and grey
// expanded, 16-bit channels cut to 8, a transparent colour key made alpha,
// opaque alpha added where the file has none.
bool pngReadHeader(PngJob& job) {
    job.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &job, pngError, pngWarning);
    if (job.png) job.info = png_create_info_struct(job.png);
    if (!job.png || !job.info) {
        std::snprintf(job.error, sizeof job.error, "out of memory");
        return false;
    }
    if (setjmp(png_jmpbuf(job.png))) return false;
    png_set_read_fn(job.png, &job.source, pngRead);
    png_set_user_limits(job.png, kMaxSide, kMaxSide);
    // pngDamage() has checked every chunk's CRC, and the CRCs cover the
    // compressed data too: checking them again, or zlib's own sum, buys nothing.
    png_set_crc_action(job.png, PNG_CRC_QUIET_USE, PNG_CRC_QUIET_USE);
#if defined(PNG_IGNORE_ADLER32)
    png_set_option(job.png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
#endif
    png_read_info(job.png, job.info);
    png_uint_32 w = 0, h = 0;
    int depth = 0, color = 0;
    png_get_IHDR(job.png, job.info, &w, &h, &depth, &color, nullptr, nullptr, nullptr);
    if (!sizeAllowed(int(w), int(h))) {
        std::snprintf(job.error, sizeof job.error, "size %u x %u out of range", unsigned(w), unsigned(h));
        return false;
    }
    const bool keyed = png_get_valid(job.png, job.info, PNG_INFO_tRNS) != 0;
    if (depth == 16) png_set_strip_16(job.png);
    if (color == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(job.png);
    if (color == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(job.png);
    if (keyed) png_set_tRNS_to_alpha(job.png);
    if (color == PNG_COLOR_TYPE_GRAY || color == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(job.png);
    if (!(color & PNG_COLOR_MASK_ALPHA) && !keyed) png_set_filler(job.png, 0xff, PNG_FILLER_AFTER);
    job.passes = png_set_interlace_handling(job.png);
    png_read_update_info(job.png, job.info);
    if (png_get_rowbytes(job.png, job.info) != size_t(w) * 4) {
        std::snprintf(job.error, sizeof job.error, "unsupported pixel layout");
        return false;
    }
    job.width = int(w), job.height = int(h);
    return true;
}

// Decodes into `pixels` (width * height * 4 bytes) and premultiplies.
bool pngReadPixels(PngJob& job, uint8_t* pixels) {
    if (setjmp(png_jmpbuf(job.png))) return false;
    const size_t stride = size_t(job.width) * 4;
    if (job.passes == 1) {
        for (int y = 0; y < job.height; ++y) {
            uint8_t* row = pixels + size_t(y) * stride;
            png_read_row(job.png, row, nullptr);
            px::premultiplyRow(row, row, job.width); // while the row is still in cache
        }
        return true;
    }
    // Interlaced: each pass adds pixels to rows already begun.
    std::memset(pixels, 0, stride * size_t(job.height));
    for (int pass = 0; pass < job.passes; ++pass)
        for (int y = 0; y < job.height; ++y) png_read_row(job.png, pixels + size_t(y) * stride, nullptr);
    for (int y = 0; y < job.height; ++y) {
        uint8_t* row = pixels + size_t(y) * stride;
        px::premultiplyRow(row, row, job.width);
    }
    return true;
}

bool isPng(const void* bytes, size_t size) {
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    return size >= 8 && std::memcmp(bytes, kSignature, 8) == 0;
}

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
    if (!sizeAllowed(raw->w, raw->h)) {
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

Image::Image(int width, int height, Unfilled) : m_width(width), m_height(height) {
    m_pixels.resize(size_t(width) * size_t(height) * 4);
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
    if (std::string why = pngDamage(static_cast<const uint8_t*>(bytes), size); !why.empty()) {
        logWarning("cannot read image \"" + nameForLog + "\": " + why);
        return {};
    }
    if (isPng(bytes, size)) {
        PngJob job({static_cast<const uint8_t*>(bytes), size, 0});
        if (!pngReadHeader(job)) {
            logWarning("cannot read image \"" + nameForLog + "\": " + job.error);
            return {};
        }
        Image img(job.width, job.height, Unfilled{});
        if (!pngReadPixels(job, img.data())) {
            logWarning("cannot read image \"" + nameForLog + "\": " + job.error);
            return {};
        }
        return img;
    }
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
