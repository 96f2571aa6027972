#include "engine/render/PngDecoder.hpp"

#include "engine/core/Log.hpp"
#include "engine/render/PixelOps.hpp"

#include <png.h>
#include <zlib.h>
#if defined(SD_HAVE_LIBDEFLATE)
#include <libdeflate.h>
#endif
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

namespace eng {

namespace {

constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

uint32_t bigEndian32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// What the walk over the chunks learns on the way.
struct PngLayout {
    bool header = false; // an IHDR of the right length
    uint32_t width = 0, height = 0;
    uint8_t depth = 0, color = 0, compression = 0, filter = 0, interlace = 0;
    size_t idatBytes = 0;
    std::vector<std::pair<size_t, size_t>> idat; // offset and length of each IDAT's data
};

// The decoders print their own complaints about damaged files to stderr; a
// damaged or cut-short PNG is caught here first so the log gets one clear
// line instead. Returns "" when the chunk structure is sound, else why not.
std::string pngDamage(const uint8_t* p, size_t n, PngLayout& layout) {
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
        const uint8_t* data = type + 4;
        if (first && len == 13) {
            layout.header = true;
            layout.width = bigEndian32(data), layout.height = bigEndian32(data + 4);
            layout.depth = data[8], layout.color = data[9], layout.compression = data[10];
            layout.filter = data[11], layout.interlace = data[12];
        }
        if (std::memcmp(type, "IDAT", 4) == 0) {
            layout.idat.emplace_back(at + 8, len);
            layout.idatBytes += len;
        }
        at += size_t(len) + 12;
        first = false;
        if (std::memcmp(type, "IEND", 4) == 0) return {};
    }
}

// Whether the header asks for more than a picture from a file may have, or
// for more pixels than its compressed data could ever hold; judged before
// anything is allocated. "" when the size is fine.
std::string sizeRefusal(const PngLayout& layout) {
    if (!layout.header) return {}; // libpng names what is wrong
    const uint64_t w = layout.width, h = layout.height;
    if (w == 0 || h == 0 || w > uint64_t(PngDecoder::kMaxFileSide) ||
        h > uint64_t(PngDecoder::kMaxFileSide) || w * h > PngDecoder::kMaxFilePixels)
        return "size " + std::to_string(w) + " x " + std::to_string(h) + " is beyond the " +
               std::to_string(PngDecoder::kMaxFileSide) + " pixels a side and " +
               std::to_string(PngDecoder::kMaxFilePixels) + " pixels a picture read from a file may have";
    int channels = 0;
    switch (layout.color) {
    case 0:
    case 3:
        channels = 1;
        break;
    case 2:
        channels = 3;
        break;
    case 4:
        channels = 2;
        break;
    case 6:
        channels = 4;
        break;
    default:
        return {}; // libpng refuses it with its own reason
    }
    // Deflate packs at most about 1032 bytes into one; the filter byte of
    // each row counts too.
    const uint64_t filtered =
        h * ((w * uint64_t(channels) * std::max<uint64_t>(layout.depth, 1) + 7) / 8 + 1);
    if (filtered / 1032 > layout.idatBytes + 64)
        return "its data is far too short for its size " + std::to_string(w) + " x " + std::to_string(h);
    return {};
}

// --- our path: 8-bit RGBA, not interlaced ----------------------------------

#if defined(SD_HAVE_LIBDEFLATE)

struct DecompressorDeleter {
    void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};

libdeflate_decompressor* decompressor() {
    thread_local std::unique_ptr<libdeflate_decompressor, DecompressorDeleter> d(
        libdeflate_alloc_decompressor());
    return d.get();
}

// Bytewise a + b and floor((a + b) / 2) on four bytes in a word.
inline uint32_t addBytes(uint32_t a, uint32_t b) {
    return ((a & 0x7f7f7f7fu) + (b & 0x7f7f7f7fu)) ^ ((a ^ b) & 0x80808080u);
}
inline uint32_t averageBytes(uint32_t a, uint32_t b) {
    return (a & b) + (((a ^ b) & 0xfefefefeu) >> 1);
}

#if !defined(__SSE2__)
inline int paethByte(int a, int b, int c) {
    const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
    return pa <= pb && pa <= pc ? a : (pb <= pc ? b : c);
}
#endif

// Undoes one row's filter for four bytes per pixel. `in` may be `out` moved
// forward (the rows are undone in place): every pixel is read before the
// bytes under it are written. `up` is the row above, already undone.
bool unfilterRow(uint8_t type, const uint8_t* in, uint8_t* out, const uint8_t* up, size_t pixels) {
    switch (type) {
    case 0:
        std::memmove(out, in, pixels * 4);
        return true;
    case 1: {
        uint32_t a = 0;
        for (size_t i = 0; i < pixels; ++i) {
            a = addBytes(px::load(in + 4 * i), a);
            px::store(out + 4 * i, a);
        }
        return true;
    }
    case 2: {
        size_t i = 0;
#if defined(__SSE2__)
        for (; i + 4 <= pixels; i += 4) {
            const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 4 * i));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(up + 4 * i));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * i), _mm_add_epi8(x, b));
        }
#endif
        for (; i < pixels; ++i) px::store(out + 4 * i, addBytes(px::load(in + 4 * i), px::load(up + 4 * i)));
        return true;
    }
    case 3: {
        uint32_t a = 0;
        for (size_t i = 0; i < pixels; ++i) {
            a = addBytes(px::load(in + 4 * i), averageBytes(a, px::load(up + 4 * i)));
            px::store(out + 4 * i, a);
        }
        return true;
    }
    case 4: {
#if defined(__SSE2__)
        // One pixel per step in 16-bit lanes: the choice of neighbour is
        // made for each channel at once.
        const __m128i zero = _mm_setzero_si128();
        __m128i a = zero, c = zero;
        auto absolute = [](__m128i v) { return _mm_max_epi16(v, _mm_sub_epi16(_mm_setzero_si128(), v)); };
        for (size_t i = 0; i < pixels; ++i) {
            const __m128i b = _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(px::load(up + 4 * i))), zero);
            const __m128i x = _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(px::load(in + 4 * i))), zero);
            const __m128i pa = absolute(_mm_sub_epi16(b, c)), pb = absolute(_mm_sub_epi16(a, c));
            const __m128i pc = absolute(_mm_sub_epi16(_mm_add_epi16(a, b), _mm_add_epi16(c, c)));
            const __m128i smallest = _mm_min_epi16(pc, _mm_min_epi16(pa, pb));
            const __m128i takeA = _mm_cmpeq_epi16(smallest, pa);
            const __m128i takeB = _mm_andnot_si128(takeA, _mm_cmpeq_epi16(smallest, pb));
            const __m128i takeC = _mm_andnot_si128(_mm_or_si128(takeA, takeB), _mm_set1_epi16(-1));
            const __m128i nearest = _mm_or_si128(
                _mm_or_si128(_mm_and_si128(takeA, a), _mm_and_si128(takeB, b)), _mm_and_si128(takeC, c));
            // Bytes wrap (the high byte of each lane stays zero).
            a = _mm_add_epi8(x, nearest);
            c = b;
            px::store(out + 4 * i, uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(a, a))));
        }
#else
        uint8_t left[4] = {0, 0, 0, 0}, corner[4] = {0, 0, 0, 0};
        for (size_t i = 0; i < pixels; ++i)
            for (int k = 0; k < 4; ++k) {
                const uint8_t b = up[4 * i + k];
                left[k] = uint8_t(in[4 * i + k] + paethByte(left[k], b, corner[k]));
                corner[k] = b;
                out[4 * i + k] = left[k];
            }
#endif
        return true;
    }
    default:
        return false; // libpng says what is wrong with it
    }
}

// Decodes into `buf`: width * height * 4 bytes, plus `height` spare ones.
bool decodeRgba8(const uint8_t* bytes, const PngLayout& layout, uint8_t* buf) {
    const size_t w = layout.width, h = layout.height, stride = w * 4, filtered = h * (stride + 1);
    const uint8_t* in = bytes + layout.idat.front().first;
    std::vector<uint8_t> joined;
    if (layout.idat.size() > 1) {
        joined.reserve(layout.idatBytes);
        for (const auto& [offset, length] : layout.idat)
            joined.insert(joined.end(), bytes + offset, bytes + offset + length);
        in = joined.data();
    }
    // The filtered rows are a byte longer each: they land in the image's own
    // buffer, and each is undone into its final place just before it.
    size_t got = 0;
    if (libdeflate_zlib_decompress(decompressor(), in, layout.idatBytes, buf, filtered, &got) !=
            LIBDEFLATE_SUCCESS ||
        got != filtered)
        return false;
    const std::vector<uint8_t> zeros(stride, 0);
    for (size_t y = 0; y < h; ++y) {
        const uint8_t* src = buf + y * (stride + 1);
        uint8_t* dst = buf + y * stride;
        if (!unfilterRow(src[0], src + 1, dst, y ? dst - stride : zeros.data(), w)) return false;
        // The row above is no longer needed as a predictor.
        if (y) px::premultiplyRow(dst - stride, dst - stride, int(w));
    }
    if (h) px::premultiplyRow(buf + (h - 1) * stride, buf + (h - 1) * stride, int(w));
    return true;
}

#endif // SD_HAVE_LIBDEFLATE

// --- libpng, for every other layout ----------------------------------------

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
    png_set_user_limits(job.png, PngDecoder::kMaxFileSide, PngDecoder::kMaxFileSide);
    // pngDamage() has checked every chunk's CRC already.
    png_set_crc_action(job.png, PNG_CRC_QUIET_USE, PNG_CRC_QUIET_USE);
    png_read_info(job.png, job.info);
    png_uint_32 w = 0, h = 0;
    int depth = 0, color = 0;
    png_get_IHDR(job.png, job.info, &w, &h, &depth, &color, nullptr, nullptr, nullptr);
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

} // namespace

bool PngDecoder::looksLikePng(const void* bytes, size_t size) {
    return size >= 4 && std::memcmp(bytes, kSignature, 4) == 0;
}

Image PngDecoder::decode(const uint8_t* bytes, size_t size, const std::string& nameForLog) {
    auto fail = [&](const std::string& why) {
        logWarning("cannot read image \"" + nameForLog + "\": " + why);
        return Image();
    };
    PngLayout layout;
    if (std::string why = pngDamage(bytes, size, layout); !why.empty()) return fail(why);
    if (std::string why = sizeRefusal(layout); !why.empty()) return fail(why);
#if defined(SD_HAVE_LIBDEFLATE)
    if (layout.header && layout.depth == 8 && layout.color == 6 && layout.compression == 0 &&
        layout.filter == 0 && layout.interlace == 0 && !layout.idat.empty()) {
        Image img(int(layout.width), int(layout.height), Image::Unfilled{}, layout.height);
        if (decodeRgba8(bytes, layout, img.data())) {
            img.trimSlack();
            return img;
        }
        // Whatever stopped it, libpng decides (and names the fault).
    }
#endif
    PngJob job({bytes, size, 0});
    if (!pngReadHeader(job)) return fail(job.error);
    Image img(job.width, job.height, Image::Unfilled{});
    if (!pngReadPixels(job, img.data())) return fail(job.error);
    return img;
}

namespace {

void pngWrite(png_structp png, png_bytep data, size_t n) {
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), n);
}

void pngFlush(png_structp) {}

// Everything between setjmp and a longjmp lives here, as for reading.
struct PngWriteJob {
    png_structp png = nullptr;
    png_infop info = nullptr;
    char error[256] = "";
    std::vector<uint8_t> row;

    PngWriteJob() = default;
    PngWriteJob(const PngWriteJob&) = delete;
    PngWriteJob& operator=(const PngWriteJob&) = delete;
    ~PngWriteJob() {
        if (png) png_destroy_write_struct(&png, info ? &info : nullptr);
    }
};

void pngWriteError(png_structp png, png_const_charp message) {
    auto* job = static_cast<PngWriteJob*>(png_get_error_ptr(png));
    std::snprintf(job->error, sizeof job->error, "%s", message && *message ? message : "cannot encode PNG");
    png_longjmp(png, 1);
}

bool pngWriteAll(PngWriteJob& job, const Image& image, std::string& out) {
    if (setjmp(png_jmpbuf(job.png))) return false;
    png_set_write_fn(job.png, &out, pngWrite, pngFlush);
    png_set_IHDR(job.png, job.info, png_uint_32(image.width()), png_uint_32(image.height()), 8,
                 PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(job.png, job.info);
    const size_t stride = size_t(image.width()) * 4;
    for (int y = 0; y < image.height(); ++y) {
        px::unpremultiplyRow(job.row.data(), image.data() + size_t(y) * stride, image.width());
        png_write_row(job.png, job.row.data());
    }
    png_write_end(job.png, job.info);
    return true;
}

} // namespace

bool encodePng(const Image& image, std::string& out, std::string& why) {
    out.clear();
    if (image.empty()) {
        why = "the picture is empty";
        return false;
    }
    PngWriteJob job;
    job.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &job, pngWriteError, pngWarning);
    if (job.png) job.info = png_create_info_struct(job.png);
    if (!job.png || !job.info) {
        why = "out of memory";
        return false;
    }
    job.row.resize(size_t(image.width()) * 4);
    out.reserve(size_t(image.width()) * size_t(image.height()));
    if (!pngWriteAll(job, image, out)) {
        why = job.error;
        out.clear();
        return false;
    }
    return true;
}

} // namespace eng
