/*
 * Checks that pictures survive a trip through a PNG file, that broken, foreign or oversized input
 * ends in an empty image with one log line, and that a failed or killed save leaves a whole
 * picture at its path. Good pictures are built in code with premultiplied colours, saved and read
 * back. Bad input is cut from a good file or assembled by pngChunk and pngClaiming, then handed to
 * the loader. Where log lines are counted, the LogCapture is created after the setup, so the count
 * belongs to the calls under test.
 */
#include "engine/render/Image.hpp"

#include "RenderTestUtil.hpp"
#include "support/engine/LogCapture.hpp"
#include "support/engine/TempDir.hpp"
#include "support/engine/WriteFaults.hpp"

#include <cerrno>
#include <random>
#include <zlib.h>

#include <fstream>

using namespace eng;

namespace {

// Straight colours with every kind of alpha survive a save and a load: the
// file holds straight alpha, the image premultiplied.
TEST(ImageTest, PngRoundTripKeepsAlpha) {
    sdtest::TempDir dir;
    const Color4B straight[] = {{255, 0, 0, 255}, {10, 200, 30, 128}, {255, 255, 255, 1},
                                {0, 0, 0, 0},     {90, 60, 30, 200},  {255, 128, 0, 64}};
    // Six columns and six colours: row 0 shows each colour once, so pixel (n, 0) below is
    // straight[n] premultiplied.
    Image img =
        sdtest::picture(6, 3, [&](int x, int y) { return Image::premultiply(straight[(x + y) % 6]); });
    ASSERT_TRUE(img.savePng(dir / "round.png"));
    const Image back = Image::loadFile(dir / "round.png");
    ASSERT_EQ(back.width(), 6);
    ASSERT_EQ(back.height(), 3);
    // The comparison is between premultiplied values. A straight channel may shift slightly on the
    // way through the file: 200 at alpha 128 is held as 100, which converts back to 199, and that
    // premultiplies to 100 again.
    EXPECT_EQ(sdtest::firstDifference(back, img), "");
    EXPECT_EQ(back.pixel(1, 0).a, 128);
    EXPECT_EQ(back.pixel(2, 0), Color4B(1, 1, 1, 1)) << "even the faintest alpha";
    EXPECT_EQ(back.pixel(0, 0), Color4B(255, 0, 0, 255)) << "top row first";
    EXPECT_FALSE(std::ifstream(dir / "round.png.part").good()) << "no temporary file left behind";
}

TEST(ImageTest, BrokenOrMissingFilesLogOneLineAndGiveAnEmptyImage) {
    sdtest::TempDir dir;
    Image good(8, 8, {1, 2, 3, 255});
    ASSERT_TRUE(good.savePng(dir / "good.png"));
    const std::string whole = sdtest::TempDir::read(dir / "good.png");
    struct {
        const char* name;
        std::string bytes; // "" = no file at all
    } cases[] = {
        {"garbage.png", "this is not a picture"},
        {"truncated.png", whole.substr(0, whole.size() / 2)},
        {"empty.png", std::string("\x89PNG\r\n\x1a\n", 8)},
        {"absent.png", ""},
    };
    for (const auto& c : cases) {
        // An entry without bytes gets only a path and nothing is written there, which makes it the
        // missing-file case.
        const std::string path = c.bytes.empty() ? dir / c.name : dir.write(c.name, c.bytes);
        sdtest::LogCapture log;
        const Image img = Image::loadFile(path);
        EXPECT_TRUE(img.empty()) << c.name;
        EXPECT_EQ(log.lines().size(), 1u) << c.name;
        EXPECT_EQ(log.count(c.name), 1u) << "the line names the file: " << c.name;
    }
    sdtest::LogCapture log;
    // In memory there is no path, so the name passed in is what the log line has to carry.
    EXPECT_TRUE(Image::loadMemory(whole.data(), whole.size() / 3, "photo in memory").empty());
    EXPECT_EQ(log.count("photo in memory"), 1u);
    // The same bytes uncut must load, which shows that the cut caused the failure above and not
    // the in-memory route.
    EXPECT_FALSE(Image::loadMemory(whole.data(), whole.size(), "whole").empty());
}

TEST(ImageTest, SaveFailuresAreReportedAndKeepTheOldFile) {
    sdtest::TempDir dir;
    Image first(2, 2, {255, 0, 0, 255});
    ASSERT_TRUE(first.savePng(dir / "photo.png"));
    sdtest::LogCapture log;
    EXPECT_FALSE(Image().savePng(dir / "photo.png"));
    EXPECT_FALSE(first.savePng(dir / "no-such-folder/photo.png"));
    // One line for the empty image and one for the missing folder; the successful save came before
    // the capture.
    EXPECT_EQ(log.lines().size(), 2u);
    EXPECT_EQ(Image::loadFile(dir / "photo.png").pixel(1, 1), Color4B(255, 0, 0, 255));
}

TEST(ImageTest, PixelAccessOutsideIsHarmless) {
    Image img(3, 2, {9, 9, 9, 9});
    // With plain row-by-row indexing these three would hit pixel -1 and, twice, pixel 6 of a
    // 6-pixel image (1 * 3 + 3 and 2 * 3 + 0), so the bounds check must look at x and y.
    img.setPixel(-1, 0, Color4B::WHITE);
    img.setPixel(3, 1, Color4B::WHITE);
    img.setPixel(0, 2, Color4B::WHITE);
    EXPECT_EQ(img.pixel(-1, 0), Color4B::TRANSPARENT);
    EXPECT_EQ(img.pixel(0, 2), Color4B::TRANSPARENT);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(img.pixel(x, y), Color4B(9, 9, 9, 9));
    EXPECT_TRUE(Image(-4, 5).empty());
    sdtest::LogCapture log;
    // 2^20 x 2^20 is 2^40 pixels, a count that wraps to 0 in 32 bits, so the size has to be judged
    // in a wider type.
    EXPECT_TRUE(Image(1 << 20, 1 << 20).empty()) << "refused, not allocated";
    EXPECT_EQ(log.lines().size(), 1u);
}

TEST(ImageTest, PremultiplyAndBack) {
    // 128 * 128 / 255 is 64.25, stored as 64.
    EXPECT_EQ(Image::premultiply({255, 128, 0, 128}), Color4B(128, 64, 0, 128));
    EXPECT_EQ(Image::premultiply({255, 255, 255, 0}), Color4B(0, 0, 0, 0));
    // 64 * 255 / 128 is 127.5, which has to round up to return the original 128.
    EXPECT_EQ(Image::unpremultiply({128, 64, 0, 128}), Color4B(255, 128, 0, 128));
    EXPECT_EQ(Image::unpremultiply({0, 0, 0, 0}), Color4B(0, 0, 0, 0));
    // A channel above its alpha cannot come from premultiplying. 200 * 255 / 100 would be 510 and
    // stops at 255, while 10 * 255 / 100 = 25.5 rounds to 26.
    EXPECT_EQ(Image::unpremultiply({200, 10, 0, 100}), Color4B(255, 26, 0, 100)) << "bad input is capped";
}

} // namespace

namespace {

std::string pngChunk(const char* type, const std::string& data) {
    std::string out;
    // The length field counts the data alone, without type or CRC, and goes out most significant
    // byte first.
    const uint32_t n = uint32_t(data.size());
    for (int i = 3; i >= 0; --i) out += char(n >> (8 * i));
    const std::string body = std::string(type, 4) + data;
    out += body;
    // The CRC covers type and data but not the length, hence the separate body string.
    const uint32_t crc = uint32_t(::crc32(0, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size())));
    for (int i = 3; i >= 0; --i) out += char(crc >> (8 * i));
    return out;
}

// A PNG whose header says w x h (colour type `color`) with `raw` bytes of deflated zeros as its data.
std::string pngClaiming(uint32_t w, uint32_t h, int color, size_t raw) {
    std::string ihdr;
    for (uint32_t v : {w, h})
        for (int i = 3; i >= 0; --i) ihdr += char(v >> (8 * i));
    // Bit depth 8, the colour type, then zero for compression, filter method and interlace, which
    // completes the 13 bytes of IHDR.
    ihdr += std::string{char(8), char(color), 0, 0, 0};
    const std::string zeros(raw, '\0');
    // On entry to compress, size is the room available; on return it is the length used, and the
    // resize below trims to it. The zeros also serve as filter byte 0 at the start of each row.
    uLongf size = compressBound(uLong(raw));
    std::string packed(size, '\0');
    compress(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(zeros.data()),
             uLong(raw));
    packed.resize(size);
    return "\x89PNG\r\n\x1a\n" + pngChunk("IHDR", ihdr) + pngChunk("IDAT", packed) + pngChunk("IEND", "");
}

} // namespace

// What a file may ask for is judged from its header, before anything is
// decoded: a small file cannot cost gigabytes, and anything that is not a
// PNG is refused instead of being tried by other decoders.
TEST(ImageTest, OversizedOrForeignPicturesAreRefusedBeforeDecoding) {
    struct Case {
        const char* name;
        std::string bytes;
        const char* reason;
    };
    // The explicit lengths matter: this header starts with a zero byte, so a plain literal would
    // give an empty string.
    const std::string tga =
        std::string("\0\0\2\0\0\0\0\0\0\0\0\0\xff\xff\xff\xff\x20\0", 18) + std::string(18, '\0');
    // Decoded as RGBA, 16384 x 16384 would take 1 GiB and 8192 x 8192 256 MiB. The 4000 x 4000 RGB
    // case needs 4000 * 12001 bytes of rows but carries 1000.
    const std::vector<Case> cases = {
        {"16384 x 16384 in a small file", pngClaiming(16384, 16384, 6, 4096), "beyond"},
        {"8192 x 8192 RGBA", pngClaiming(8192, 8192, 6, 4096), "beyond"},
        {"a side of 2^31 - 1", pngClaiming(0x7fffffff, 1, 3, 16), "beyond"},
        {"4000 x 4000 with too little data", pngClaiming(4000, 4000, 2, 1000), "too short"},
        {"a TGA header asking for 65535 x 65535", tga, "not a PNG"},
        {"a JPEG start", std::string("\xff\xd8\xff\xe0\0\x10JFIF\0", 11) + std::string(64, 'x'), "not a PNG"},
    };
    for (const Case& c : cases) {
        sdtest::LogCapture log;
        EXPECT_TRUE(Image::loadMemory(c.bytes.data(), c.bytes.size(), c.name).empty()) << c.name;
        // Has to be an ASSERT, because the next line indexes the first log line.
        ASSERT_EQ(log.lines().size(), 1u) << c.name;
        EXPECT_NE(log.lines()[0].find(c.reason), std::string::npos) << c.name << ": " << log.lines()[0];
    }
    // The largest picture a file may hold still reads.
    const std::string big = pngClaiming(4096, 4096, 6, size_t(4096) * (4096 * 4 + 1));
    EXPECT_EQ(Image::loadMemory(big.data(), big.size(), "4096 x 4096").width(), 4096);
}

// A photo killed at every step of its save: the previous photo or the new
// one, whole, never a torn or empty file.
TEST(ImageTest, PhotoKilledMidSaveIsTheOldOrTheNewPicture) {
    sdtest::TempDir dir;
    const std::string path = dir / "Saved_Image.png";
    // Noise, so the file spans several write chunks.
    Image oldShot(300, 300), newShot(300, 300);
    // A fixed seed gives the same noise on each run. Old and new put it in different channels, so
    // the two pictures cannot be confused.
    std::mt19937 rng(7);
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 300; ++x) {
            const uint8_t v = uint8_t(rng());
            oldShot.setPixel(x, y, {v, uint8_t(v / 2), 0, 255});
            newShot.setPixel(x, y, {0, v, uint8_t(v / 3), 255});
        }
    ASSERT_TRUE(oldShot.savePng(path));
    const std::string oldBytes = sdtest::TempDir::read(path);
    // Confirms that the noise really made a file longer than two 64 KiB pieces, so that kills in
    // later writes have something to interrupt.
    ASSERT_GT(oldBytes.size(), size_t(2 * 64 * 1024));
    for (const sdtest::WritePoint& at : sdtest::everyWritePoint(3)) {
        // An earlier round may have left the new picture in place, so each round starts from the
        // old one again.
        ASSERT_TRUE(oldShot.savePng(path));
        ASSERT_TRUE(sdtest::killedAt(at, [&] { newShot.savePng(path); })) << at.name();
        const Image now = Image::loadFile(path);
        // An empty image must stop here: comparing zero bytes succeeds, so it would count as both
        // old and new.
        ASSERT_EQ(now.width(), 300) << at.name();
        const bool isOld = std::equal(now.data(), now.data() + now.byteSize(), oldShot.data());
        const bool isNew = std::equal(now.data(), now.data() + now.byteSize(), newShot.data());
        EXPECT_TRUE(isOld || isNew) << at.name();
    }
}

// A full disk at any step: false, one line, and the previous photo stays.
TEST(ImageTest, SaveOnAFullDiskKeepsThePreviousPicture) {
    sdtest::TempDir dir;
    const std::string path = dir / "Drawing_Photo_1.png";
    ASSERT_TRUE(Image(4, 4, {255, 0, 0, 255}).savePng(path));
    for (auto step :
         {WriteStep::Open, WriteStep::Write, WriteStep::Sync, WriteStep::Close, WriteStep::Rename}) {
        // The fault lasts for one round of the loop, so each step of the save is tried on its own.
        sdtest::FailWritesAt full({step}, ENOSPC);
        sdtest::LogCapture log;
        EXPECT_FALSE(Image(4, 4, {0, 0, 255, 255}).savePng(path)) << writeStepName(step);
        EXPECT_EQ(log.lines().size(), 1u) << writeStepName(step);
        // The old picture is red and the refused one blue. One file serves all rounds, so a step
        // that damaged it would show at once.
        EXPECT_EQ(Image::loadFile(path).pixel(2, 2), Color4B(255, 0, 0, 255)) << writeStepName(step);
    }
}
