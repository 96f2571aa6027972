// PNG decoding: every pixel layout the format has, every row filter of the
// common one, and damage that only the decoder can see.
#include "engine/render/Image.hpp"

#include "RenderTestUtil.hpp"
#include "support/engine/LogCapture.hpp"
#include "support/engine/TempDir.hpp"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

using namespace eng;

namespace {

// --- a small PNG writer: stored (uncompressed) deflate blocks ---------------

uint32_t crc32Of(const std::string& bytes) {
    // Bit-by-bit CRC-32 with the reflected polynomial that PNG uses. Starting from all ones and
    // inverting at the end are part of the definition, so a decoder would reject chunks without
    // them.
    uint32_t c = 0xffffffffu;
    for (unsigned char b : bytes) {
        c ^= b;
        for (int k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320u ^ (c >> 1) : c >> 1;
    }
    return c ^ 0xffffffffu;
}

void put32(std::string& out, uint32_t v) {
    // PNG integers are big-endian: 6 becomes 00 00 00 06.
    for (int sh = 24; sh >= 0; sh -= 8) out += char(v >> sh & 0xff);
}

std::string chunk(const char* type, const std::string& data) {
    std::string out;
    // The length counts the data alone, while the CRC further down covers type and data.
    put32(out, uint32_t(data.size()));
    const std::string body = std::string(type, 4) + data;
    out += body;
    put32(out, crc32Of(body));
    return out;
}

// Wraps raw in a valid zlib stream without compressing it: a two-byte header, stored blocks, then
// the Adler-32 of the raw bytes. The bytes stay as given, so a test controls exactly what the
// decoder unpacks.
std::string zlibStored(const std::string& raw) {
    std::string out = "\x78\x01";
    size_t at = 0;
    // A do loop, so that empty input still gets the one final block a deflate stream needs.
    do {
        // A stored block has a 16-bit length, so 65535 bytes is its maximum.
        const size_t n = std::min<size_t>(raw.size() - at, 65535);
        // Bit 0 marks the last block and the two type bits stay 0 for stored. Padding to a byte
        // boundary fills the rest of the byte.
        out += char(at + n == raw.size() ? 1 : 0);
        // The length and then its complement, both low byte first: 100 gives 64 00 9b ff.
        out += char(n & 0xff), out += char(n >> 8), out += char(~n & 0xff), out += char((~n >> 8) & 0xff);
        out += raw.substr(at, n);
        at += n;
    } while (at < raw.size());
    uint32_t a = 1, b = 0;
    // The order matters, since b adds the a just updated. A single byte of value 1 gives a = 2, b
    // = 2 and the checksum 00 02 00 02.
    for (unsigned char c : raw) a = (a + c) % 65521, b = (b + a) % 65521;
    put32(out, b << 16 | a);
    return out;
}

// Describes one PNG for encode() to write. The cases fill it by position, so the order of the
// fields is part of its use. The row callback returns count samples at x0, x0 + dx and so on,
// which lets one function serve plain rows (0, 1, width) and the sparse rows of interlaced passes.
struct PngLayout {
    int width, height, depth, color, interlace = 0;
    std::string palette, transparency; // PLTE and tRNS data, if any
    // Bytes of one row of samples (packed as the format wants), filters not applied.
    std::function<std::string(int y, int x0, int dx, int count)> row;
    // Row filter for non-interlaced rows, 0..4 (8-bit RGBA only beyond 0).
    std::function<int(int y)> filter = [](int) { return 0; };
    // The number of pieces the compressed stream is cut into. encode() divides by it, so it must
    // be at least 1.
    int idatChunks = 1;
};

uint8_t paeth(int a, int b, int c) {
    // Distances of a, b and c from the estimate a + b - c, simplified. With a = 50, b = 60, c = 40
    // the estimate is 70, the distances are 20, 10 and 30, and b wins. Ties go to a, then b; the
    // decoder must break them the same way.
    const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
    return uint8_t(pa <= pb && pa <= pc ? a : (pb <= pc ? b : c));
}

// Applies filter `f` to `raw` given the unfiltered row above (bpp bytes per pixel).
std::string filtered(int f, const std::string& raw, const std::string& above, int bpp) {
    std::string out(raw.size(), '\0');
    for (size_t i = 0; i < raw.size(); ++i) {
        // Neighbours outside the picture count as 0: no left pixel for the first bpp bytes, no row
        // above for the first row. The casts keep bytes above 127 from turning negative.
        const int a = i >= size_t(bpp) ? uint8_t(raw[i - bpp]) : 0, b = above.empty() ? 0 : uint8_t(above[i]);
        const int c = i >= size_t(bpp) && !above.empty() ? uint8_t(above[i - bpp]) : 0;
        // Filters 1 to 4 are left, above, average and Paeth. The average is taken in int, so 200
        // and 100 give 150 without wrapping.
        const int pred = f == 1 ? a : f == 2 ? b : f == 3 ? (a + b) / 2 : f == 4 ? paeth(a, b, c) : 0;
        // The difference wraps modulo 256: 5 predicted as 10 is stored as 251, and the decoder's
        // 251 + 10 wraps back to 5.
        out[i] = char(uint8_t(raw[i]) - pred);
    }
    return out;
}

// Builds the whole file: header, filtered rows joined into one scan, the zlib stream around them,
// then the chunks in the order the format demands, with the palette before its transparency and
// both before the image data.
std::string encode(const PngLayout& s) {
    std::string header;
    put32(header, uint32_t(s.width));
    put32(header, uint32_t(s.height));
    header += char(s.depth), header += char(s.color), header += '\0', header += '\0',
        header += char(s.interlace);
    std::string scan;
    if (!s.interlace) {
        std::string above;
        for (int y = 0; y < s.height; ++y) {
            const std::string raw = s.row(y, 0, 1, s.width);
            const int f = s.filter(y);
            // The fixed 4 is the pixel size of 8-bit RGBA, so other layouts must keep filter 0,
            // for which the pixel size has no effect.
            scan += char(f) + filtered(f, raw, above, 4);
            above = raw;
        }
    } else {
        // The seven Adam7 passes, each as first x, first y, x step, y step.
        const int pass[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
        for (const auto& p : pass) {
            // Columns in this pass, rounded up. For width 11, pass 0 has 2 (x = 0 and 8) and pass
            // 1 has 1 (x = 4). A pass without columns must write nothing, not even filter bytes.
            const int count = (s.width - p[0] + p[2] - 1) / p[2];
            for (int y = p[1]; y < s.height && count > 0; y += p[3])
                scan += '\0' + s.row(y, p[0], p[2], count);
        }
    }
    const std::string z = zlibStored(scan);
    std::string png = "\x89PNG\r\n\x1a\n" + chunk("IHDR", header);
    if (!s.palette.empty()) png += chunk("PLTE", s.palette);
    if (!s.transparency.empty()) png += chunk("tRNS", s.transparency);
    // The extra 1 keeps the count from exceeding idatChunks: 300 bytes in 5 pieces gives 61, 61,
    // 61, 61 and 56. The cuts ignore row boundaries, because the decoder must join the pieces into
    // one stream.
    const size_t piece = z.size() / size_t(s.idatChunks) + 1;
    for (size_t at = 0; at < z.size(); at += piece) png += chunk("IDAT", z.substr(at, piece));
    return png + chunk("IEND", "");
}

// Straight colour of the test picture at (x, y): small steps and jumps, so
// the predictors meet ties and wrap-arounds.
Color4B colourAt(int x, int y) {
    // A hash of the position and nothing else, so the same function supplies the samples to encode
    // and the colours to expect.
    uint32_t h = uint32_t(x * 73856093) ^ uint32_t(y * 19349663);
    h ^= h >> 13, h *= 0x5bd1e995u, h ^= h >> 15;
    auto channel = [&](int shift, int base) {
        // Three hash bits give a step of 0 to 7, and bit 28 decides for the whole pixel whether it
        // is multiplied by 33, up to 231. The cast wraps sums above 255.
        return uint8_t(base + int(h >> shift & 7) * ((h >> 28) & 1 ? 33 : 1));
    };
    return {channel(0, x * 37 + y * 11), channel(3, 200 - x * 13), channel(6, y * 50 + 5),
            channel(9, (x + 2 * y) * 29)};
}

std::string rgba8Row(int y, int x0, int dx, int count) {
    std::string r;
    for (int i = 0; i < count; ++i) {
        const Color4B c = colourAt(x0 + i * dx, y);
        r += char(c.r), r += char(c.g), r += char(c.b), r += char(c.a);
    }
    return r;
}

Image decode(const std::string& bytes, const std::string& name = "test.png") {
    return Image::loadMemory(bytes.data(), bytes.size(), name);
}

void expectPicture(const Image& img, int w, int h, const std::function<Color4B(int, int)>& straight,
                   const std::string& what) {
    // A failed ASSERT leaves only this helper, not the test that called it, so loops over cases go
    // on to the next one.
    ASSERT_EQ(img.width(), w) << what;
    ASSERT_EQ(img.height(), h) << what;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            ASSERT_EQ(img.pixel(x, y), Image::premultiply(straight(x, y)))
                << what << " at " << x << ", " << y;
}

// The layout the game ships: 8-bit RGBA, every filter, a row width that
// leaves tails, the data split over several chunks.
TEST(PngDecoderTest, EightBitRgbaDecodesThroughEveryRowFilter) {
    for (int first = 0; first < 5; ++first) {
        PngLayout s{7, 10, 8, 6};
        s.row = rgba8Row;
        // Starting each run at a different filter puts each of the five on row 0 once, where there
        // is no row above to predict from.
        s.filter = [first](int y) { return (first + y) % 5; };
        s.idatChunks = 1 + first;
        expectPicture(decode(encode(s)), 7, 10, colourAt, "filters from " + std::to_string(first));
    }
}

// Every other layout, with what each must read as (straight colours).
TEST(PngDecoderTest, OtherLayoutsDecodeToStraightRgbaThenPremultiply) {
    // The last two entries are opaque because the tRNS data of the palette case has two bytes;
    // entries beyond its end default to alpha 255.
    const Color4B palette[4] = {{255, 0, 0, 0}, {0, 255, 0, 128}, {0, 0, 255, 255}, {250, 250, 10, 255}};
    struct Case {
        const char* name;
        PngLayout layout;
        std::function<Color4B(int, int)> want;
    };
    auto grey = [](int x, int y) { return uint8_t((x * 3 + y) % 4); };
    const Case cases[] = {
        {"grey, 2 bits",
         {5, 3, 2, 0, 0, "", "",
          [&](int y, int x0, int dx, int n) {
              std::string r((size_t(n) + 3) / 4, '\0');
              // Four samples to a byte with the leftmost in the top bits: shifts 6, 4, 2, 0. Five
              // samples need (5 + 3) / 4 = 2 bytes.
              for (int i = 0; i < n; ++i) r[size_t(i) / 4] |= char(grey(x0 + i * dx, y) << (6 - 2 * (i % 4)));
              return r;
          }},
         [&](int x, int y) {
             // Scales 0..3 to the full range: 3 * 85 = 255.
             const uint8_t v = uint8_t(grey(x, y) * 85);
             return Color4B{v, v, v, 255};
         }},
        {"grey with a transparent shade",
         {4, 2, 8, 0, 0, "", std::string("\0\x40", 2),
          [](int y, int x0, int dx, int n) {
              std::string r;
              // 0x40 matches the tRNS shade, which is stored as 16 bits (00 40) even for 8-bit
              // samples.
              for (int i = 0; i < n; ++i) r += char((x0 + i * dx + y) % 2 ? 0x40 : 0x90);
              return r;
          }},
         [](int x, int y) {
             // With alpha 0 the shade vanishes in premultiplying, so what this really checks is
             // the transparency.
             return (x + y) % 2 ? Color4B{0x40, 0x40, 0x40, 0} : Color4B{0x90, 0x90, 0x90, 255};
         }},
        {"grey and alpha",
         {3, 2, 8, 4, 0, "", "",
          [](int y, int x0, int dx, int n) {
              std::string r;
              for (int i = 0; i < n; ++i) r += char(60 * (x0 + i * dx)), r += char(100 + 70 * y);
              return r;
          }},
         [](int x, int y) {
             const uint8_t v = uint8_t(60 * x);
             return Color4B{v, v, v, uint8_t(100 + 70 * y)};
         }},
        {"rgb with a transparent colour",
         {3, 2, 8, 2, 0, "", std::string("\0\x0a\0\x14\0\x1e", 6),
          [](int y, int x0, int dx, int n) {
              std::string r;
              for (int i = 0; i < n; ++i) {
                  // Pixels on the diagonal carry exactly the tRNS colour 10, 20, 30; the others
                  // must stay opaque.
                  const bool key = (x0 + i * dx) == y;
                  r += key ? std::string("\x0a\x14\x1e") : std::string("\x50\x60\x70");
              }
              return r;
          }},
         [](int x, int y) {
             return x == y ? Color4B{10, 20, 30, 0} : Color4B{0x50, 0x60, 0x70, 255};
         }},
        {"palette, 4 bits, with alpha",
         {5, 2, 4, 3, 0, std::string("\xff\0\0\0\xff\0\0\0\xff\xfa\xfa\x0a", 12), std::string("\0\x80", 2),
          [](int y, int x0, int dx, int n) {
              // Two samples to a byte, the first in the high half. Five samples take 3 bytes,
              // leaving the last low half unused.
              std::string r((size_t(n) + 1) / 2, '\0');
              for (int i = 0; i < n; ++i)
                  r[size_t(i) / 2] |= char(((x0 + i * dx + y) % 4) << (i % 2 ? 0 : 4));
              return r;
          }},
         [&](int x, int y) { return palette[(x + y) % 4]; }},
        {"rgba, 16 bits",
         {3, 2, 16, 6, 0, "", "",
          [](int y, int x0, int dx, int n) {
              std::string r;
              for (int i = 0; i < n; ++i) {
                  const Color4B c = colourAt(x0 + i * dx, y);
                  // 16-bit samples are stored high byte first.
                  for (uint8_t v : {c.r, c.g, c.b, c.a}) r += char(v), r += char(0x7f); // low bytes dropped
              }
              return r;
          }},
         colourAt},
        {"rgba, interlaced", {11, 9, 8, 6, 1, "", "", rgba8Row}, colourAt},
    };
    for (const Case& c : cases) {
        sdtest::LogCapture log;
        expectPicture(decode(encode(c.layout)), c.layout.width, c.layout.height, c.want, c.name);
        // Valid layouts must decode silently as well as correctly.
        EXPECT_TRUE(log.lines().empty()) << c.name;
    }
}

// Damage inside sound chunks (their CRCs are right): one line naming the
// file, an empty picture, whichever decoder meets it.
TEST(PngDecoderTest, DamageInsideTheImageDataIsOneLogLine) {
    PngLayout good{6, 4, 8, 6};
    good.row = rgba8Row;
    const std::string whole = encode(good);
    // Proves that the writer makes a loadable file, so the failures below come from the damage.
    ASSERT_FALSE(decode(whole).empty());

    std::string header;
    put32(header, 6), put32(header, 4);
    header += std::string("\x08\x06\0\0\0", 5);
    // Checksums are computed over the damaged rows, so they match and the fault shows only when
    // the rows are interpreted.
    auto withRows = [&](const std::string& scan) {
        return "\x89PNG\r\n\x1a\n" + chunk("IHDR", header) + chunk("IDAT", zlibStored(scan)) +
               chunk("IEND", "");
    };
    std::string rows;
    // Each row is 1 filter byte plus 6 * 4 samples, 25 bytes, so row 2 starts at offset 50 and the
    // picture has 100 bytes.
    for (int y = 0; y < 4; ++y) rows += '\0' + rgba8Row(y, 0, 1, 6);
    std::string unknownFilter = rows;
    unknownFilter[2 * 25] = 7; // row 2 asks for filter 7
    // The short case ends 15 bytes into row 1. In the junk case the zlib header is valid, but the
    // low three bits of 0xff ask for block type 3, which deflate reserves.
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"unknown-filter.png", withRows(unknownFilter)},
        {"short-rows.png", withRows(rows.substr(0, 40))},
        {"not-deflate.png", "\x89PNG\r\n\x1a\n" + chunk("IHDR", header) +
                                chunk("IDAT", "\x78\x01\xff\xfe junk") + chunk("IEND", "")},
        {"huge.png",
         [] {
             std::string h;
             put32(h, 100000), put32(h, 100000);
             h += std::string("\x08\x06\0\0\0", 5);
             return "\x89PNG\r\n\x1a\n" + chunk("IHDR", h) + chunk("IEND", "");
         }()},
    };
    for (const auto& c : cases) {
        sdtest::LogCapture log;
        EXPECT_TRUE(decode(c.bytes, c.name).empty()) << c.name;
        EXPECT_EQ(log.lines().size(), 1u) << c.name;
        EXPECT_EQ(log.count(c.name), 1u) << c.name;
    }
}

} // namespace
