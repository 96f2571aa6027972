/*
 * Reads particle definitions from property lists and runs the systems built from them, checking
 * parsed fields, log lines, particle counts and drawn pixels. The parsing tests put small XML
 * texts together with the fixture's helpers and either parse them directly or write them to the
 * asset folder and load them by name. The simulation tests mostly start from a one-particle
 * definition, add the system to the scene and step frames of 1/60 second, so expected positions
 * and counts follow from the number of frames. Base64 and zlib helpers produce the inline pictures
 * that a definition can carry.
 */
#include "ContentFixture.hpp"

#include "engine/content/ParticleSystem.hpp"
#include "engine/platform/Files.hpp"

#include <zlib.h>

#include <functional>

using namespace eng;
using namespace sdtest;

namespace {

// Builders for property list text, for a predictable one-particle definition and for raw PNG
// bytes.
class ParticleSystemTest : public ContentFixture {
protected:
    // A plist dictionary from ready-made "<key>k</key><real>v</real>" pieces.
    static std::string plist(const std::string& body) {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
               "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
               "<plist version=\"1.0\"><dict>\n" +
               body + "</dict></plist>\n";
    }
    // std::to_string writes six decimals, so 0.05 becomes 0.050000 and reads back as the same
    // float. A value with more decimals would not survive the trip.
    static std::string real(const std::string& key, float v) {
        return "<key>" + key + "</key><real>" + std::to_string(v) + "</real>\n";
    }
    static std::string text(const std::string& key, const std::string& v) {
        return "<key>" + key + "</key><string>" + v + "</string>\n";
    }

    // One opaque white square particle, no variance, emitted on the first frame.
    static ParticleDef single() {
        // At 1000 per second about 16 particles are due in the first frame, and the limit of 1
        // cuts that to a single one. Its life of 10 seconds outlasts the tests that leave it
        // unchanged, and the texture is built in memory, so no file is needed.
        ParticleDef d;
        d.maxParticles = 1;
        d.emissionRate = 1000.f;
        d.life = 10.f;
        d.speed = 0.f;
        d.startSize = 8.f;
        d.texture = Texture::fromImage(Image(8, 8, Color4B::WHITE), "square");
        return d;
    }

    // Goes through a real file because the fixture writes pictures only to disk. The file is
    // removed afterwards, so the picture is available only as the returned bytes.
    std::string pngBytes(int w, int h) {
        writePng("inline-source.png", w, h, Color4B(10, 20, 30, 255));
        std::string bytes;
        // EXPECT is used because the ASSERT macros return without a value and do not compile in a
        // function that returns a string.
        EXPECT_TRUE(Files::readFile(path("inline-source.png"), bytes));
        std::filesystem::remove(path("inline-source.png"));
        return bytes;
    }
};

// Three bytes form 24 bits, written as four letters of 6 bits each. A remainder of one or two
// bytes is filled up with zero bits and padded with = signs.
std::string base64(const std::string& in) {
    static const char* abc = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    size_t i = 0;
    for (; i + 2 < in.size(); i += 3) {
        // The casts to uint8_t matter: where char is signed, a byte above 127 would be negative
        // and would set all the higher bits of v.
        uint32_t v = uint8_t(in[i]) << 16 | uint8_t(in[i + 1]) << 8 | uint8_t(in[i + 2]);
        for (int s = 18; s >= 0; s -= 6) out += abc[(v >> s) & 63];
    }
    if (i < in.size()) {
        // For "Hi" v is 0x486900, which gives the indexes 18, 6 and 36 and so the text "SGk=".
        // With a single byte left, the third letter becomes = as well.
        uint32_t v = uint8_t(in[i]) << 16 | (i + 1 < in.size() ? uint8_t(in[i + 1]) << 8 : 0);
        out += abc[(v >> 18) & 63];
        out += abc[(v >> 12) & 63];
        out += i + 1 < in.size() ? abc[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

// windowBits 31: gzip wrapper, 15: zlib wrapper.
std::string compress(const std::string& in, int windowBits) {
    // Zeroing the struct leaves the allocator fields null, which makes zlib use its own allocation
    // functions.
    z_stream zs{};
    deflateInit2(&zs, 9, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY);
    // deflateBound gives an upper limit for the compressed size, so one call with Z_FINISH can
    // write the whole stream. The unused tail is cut off below.
    std::string out(deflateBound(&zs, in.size()) + 32, '\0');
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    zs.avail_in = uInt(in.size());
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = uInt(out.size());
    deflate(&zs, Z_FINISH);
    out.resize(zs.total_out);
    deflateEnd(&zs);
    return out;
}

} // namespace

TEST_F(ParticleSystemTest, PlistKeysOfEveryKindAreRead) {
    // Each row holds a key, the value written for it and the field that must receive it. A base
    // value and its variance differ wherever both are listed, so mixing up the two would show.
    struct Key {
        const char* name;
        float value;
        std::function<float(const ParticleDef&)> field;
    } keys[] = {
        {"duration", 2.5f, [](const ParticleDef& d) { return d.duration; }},
        {"emissionRate", 33.f, [](const ParticleDef& d) { return d.emissionRate; }},
        {"particleLifespan", 1.5f, [](const ParticleDef& d) { return d.life; }},
        {"particleLifespanVariance", 0.25f, [](const ParticleDef& d) { return d.lifeVar; }},
        {"angle", 45.f, [](const ParticleDef& d) { return d.angle; }},
        {"angleVariance", 10.f, [](const ParticleDef& d) { return d.angleVar; }},
        {"speed", 120.f, [](const ParticleDef& d) { return d.speed; }},
        {"speedVariance", 15.f, [](const ParticleDef& d) { return d.speedVar; }},
        {"gravityx", 3.f, [](const ParticleDef& d) { return d.gravity.x; }},
        {"gravityy", -90.f, [](const ParticleDef& d) { return d.gravity.y; }},
        {"sourcePositionVariancex", 40.f, [](const ParticleDef& d) { return d.sourcePosVar.x; }},
        {"sourcePositionVariancey", 7.f, [](const ParticleDef& d) { return d.sourcePosVar.y; }},
        {"radialAcceleration", -5.f, [](const ParticleDef& d) { return d.radialAccel; }},
        {"radialAccelVariance", 2.f, [](const ParticleDef& d) { return d.radialAccelVar; }},
        {"tangentialAcceleration", 6.f, [](const ParticleDef& d) { return d.tangentialAccel; }},
        {"tangentialAccelVariance", 1.f, [](const ParticleDef& d) { return d.tangentialAccelVar; }},
        {"startParticleSize", 30.f, [](const ParticleDef& d) { return d.startSize; }},
        {"startParticleSizeVariance", 4.f, [](const ParticleDef& d) { return d.startSizeVar; }},
        {"finishParticleSize", 5.f, [](const ParticleDef& d) { return d.endSize; }},
        {"finishParticleSizeVariance", 1.f, [](const ParticleDef& d) { return d.endSizeVar; }},
        {"rotationStart", 10.f, [](const ParticleDef& d) { return d.startSpin; }},
        {"rotationStartVariance", 20.f, [](const ParticleDef& d) { return d.startSpinVar; }},
        {"rotationEnd", 180.f, [](const ParticleDef& d) { return d.endSpin; }},
        {"rotationEndVariance", 30.f, [](const ParticleDef& d) { return d.endSpinVar; }},
        {"startColorRed", 0.9f, [](const ParticleDef& d) { return d.startColor.r; }},
        {"startColorGreen", 0.8f, [](const ParticleDef& d) { return d.startColor.g; }},
        {"startColorBlue", 0.7f, [](const ParticleDef& d) { return d.startColor.b; }},
        {"startColorAlpha", 0.6f, [](const ParticleDef& d) { return d.startColor.a; }},
        {"startColorVarianceRed", 0.1f, [](const ParticleDef& d) { return d.startColorVar.r; }},
        {"startColorVarianceAlpha", 0.2f, [](const ParticleDef& d) { return d.startColorVar.a; }},
        {"finishColorGreen", 0.3f, [](const ParticleDef& d) { return d.endColor.g; }},
        {"finishColorAlpha", 0.f, [](const ParticleDef& d) { return d.endColor.a; }},
        {"finishColorVarianceBlue", 0.05f, [](const ParticleDef& d) { return d.endColorVar.b; }},
    };
    // Besides the reals this covers an integer, a number given as a string, a boolean, and keys
    // such as configName. The empty log at the end shows that none of them causes a message.
    std::string body =
        "<key>maxParticles</key><integer>250</integer>\n" + text("textureFileName", "spark.png") +
        "<key>configName</key><string>ignored</string>\n" + "<key>absolutePosition</key><true/>\n" +
        text("blendFuncSource", "770") + "<key>blendFuncDestination</key><integer>1</integer>\n";
    for (const auto& k : keys) body += real(k.name, k.value);
    ParticleDef d;
    ASSERT_TRUE(ParticleSystem::parsePlist(plist(body), "all.plist", d));
    EXPECT_EQ(d.maxParticles, 250);
    EXPECT_EQ(d.textureFile, "spark.png");
    EXPECT_EQ(d.blend, BlendFunc::ADDITIVE);
    for (const auto& k : keys) EXPECT_FLOAT_EQ(k.field(d), k.value) << k.name;
    EXPECT_TRUE(log.lines().empty());

    // Without an emission rate: enough to keep maxParticles alive.
    ASSERT_TRUE(ParticleSystem::parsePlist(
        plist("<key>maxParticles</key><integer>60</integer>" + real("particleLifespan", 2.f)), "rate.plist",
        d));
    // 60 particles living 2 seconds each need 60 / 2 = 30 new ones per second. The definition
    // still held 33 from the first parse, so the derived rate must replace it.
    EXPECT_FLOAT_EQ(d.emissionRate, 30.f);
}

// Sources 1 and 770 have to end in the same blend when paired with the same destination, 1 or 771.
// The other rows map each number to its own factor.
TEST_F(ParticleSystemTest, BlendPairsMapOntoPremultipliedDrawing) {
    struct Case {
        int src, dst;
        BlendFunc want;
    } cases[] = {
        {1, 1, BlendFunc::ADDITIVE},
        {770, 1, BlendFunc::ADDITIVE},
        {770, 771, BlendFunc::PREMULTIPLIED},
        {1, 771, BlendFunc::PREMULTIPLIED},
        {774, 0, {BlendFactor::DstColor, BlendFactor::Zero}},
        {0, 773, {BlendFactor::Zero, BlendFactor::OneMinusDstAlpha}},
        {768, 769, {BlendFactor::SrcColor, BlendFactor::OneMinusSrcColor}},
        {772, 775, {BlendFactor::DstAlpha, BlendFactor::OneMinusDstColor}},
    };
    for (const auto& c : cases) {
        ParticleDef d;
        // The factors are written as reals here, such as 774.000000, while the test above gives
        // them as a string and an integer.
        std::string body = real("blendFuncSource", float(c.src)) + real("blendFuncDestination", float(c.dst));
        ASSERT_TRUE(ParticleSystem::parsePlist(plist(body), "blend.plist", d));
        EXPECT_EQ(d.blend, c.want) << c.src << "/" << c.dst;
    }
    // An unknown number: one line, drawn normally.
    ParticleDef d;
    // Only the source is given. An unknown number does not fail the parse: the blend falls back as
    // a whole, and the log line names the file.
    ASSERT_TRUE(ParticleSystem::parsePlist(plist(real("blendFuncSource", 9999.f)), "odd-blend.plist", d));
    EXPECT_EQ(d.blend, BlendFunc::PREMULTIPLIED);
    EXPECT_EQ(logsMentioning("odd-blend.plist"), 1u);
}

TEST_F(ParticleSystemTest, MalformedOrMissingFileLogsOneLineAndDrawsNothing) {
    struct Case {
        const char* file;
        const char* xml; // nullptr: no file at all
    } cases[] = {
        {"missing.plist", nullptr},
        {"empty.plist", ""},
        {"not-xml.plist", "<plist><dict><key>speed</key"},
        {"no-dict.plist", "<plist><array/></plist>"},
        {"no-value.plist", "<plist><dict><key>speed</key></dict></plist>"},
        {"two-keys.plist", "<plist><dict><key>a</key><key>b</key><real>1</real></dict></plist>"},
        {"stray-value.plist", "<plist><dict><real>1</real></dict></plist>"},
        {"not-a-number.plist", "<plist><dict><key>speed</key><string>fast</string></dict></plist>"},
        {"infinite.plist", "<plist><dict><key>maxParticles</key><real>inf</real></dict></plist>"},
    };
    for (const auto& c : cases) {
        // An empty text still creates a file, so an empty file and a missing one are separate
        // cases.
        if (c.xml) writeText(c.file, c.xml);
        log.clear();
        auto ps = ParticleSystem::create(c.file);
        // create returns an object even when loading fails, so callers can use it without a null
        // check. It is merely empty and inactive.
        EXPECT_TRUE(ps->isEmpty()) << c.file;
        EXPECT_FALSE(ps->isActive()) << c.file;
        EXPECT_EQ(log.lines().size(), 1u) << c.file;
        EXPECT_EQ(logsMentioning(c.file), 1u) << c.file;
        scene->addChild(ps);
        // A reset must not start a system that failed to load. Half a second of frames would let
        // it emit if it did.
        ps->resetSystem();
        step(30);
        EXPECT_EQ(ps->getParticleCount(), 0u) << c.file;
        EXPECT_TRUE(inkOf(drawNode(*ps, 64, 64)).empty()) << c.file;
    }
}

// Numbers a double holds but a float or an int does not: refused as
// malformed where no float can hold them, kept within the game's bounds
// where they fit a float but not what they are converted to.
TEST_F(ParticleSystemTest, NumbersBeyondFloatOrIntRangeAreNeverConvertedBlindly) {
    // The values are kept as text because a float could not hold the larger ones, and they must
    // reach the parser unchanged.
    struct Case {
        const char* key;
        const char* value;
        bool parses;
    } cases[] = {
        {"maxParticles", "1e39", false},        {"speed", "-3.5e38", false},
        {"startParticleSize", "1e300", false},  {"maxParticles", "1e30", true},
        {"emitterType", "1e30", true},          {"blendFuncSource", "3e9", true},
        {"blendFuncDestination", "-3e9", true},
    };
    for (const auto& c : cases) {
        // Names the key and value in any failure inside this round, since the checks below do not
        // print them.
        SCOPED_TRACE(std::string(c.key) + " " + c.value);
        ParticleDef d;
        log.clear();
        const std::string body = "<key>" + std::string(c.key) + "</key><real>" + c.value + "</real>\n";
        // A float ends near 3.4e38, so 1e39 and -3.5e38 are refused. 1e30 fits a float but no int,
        // so it parses and has to be limited before it is converted.
        EXPECT_EQ(ParticleSystem::parsePlist(plist(body), "range.plist", d), c.parses);
        EXPECT_LE(log.lines().size(), 1u);
        // After a refused parse the contents of d are left unchecked.
        if (!c.parses) continue;
        // For the row with 1e30 particles this shows the limit at work. The other rows check that
        // the count they did not set is in range too.
        EXPECT_LE(d.maxParticles, 20000);
        EXPECT_GE(d.maxParticles, 0);
        EXPECT_EQ(d.blend, BlendFunc::PREMULTIPLIED); // an unknown factor draws normally
    }
}

TEST_F(ParticleSystemTest, PictureComesFromTheFileOrInlineData) {
    // The inline picture is 5 wide and the file below is 3 wide, so the width of the resulting
    // texture tells which source was used.
    const std::string png = pngBytes(5, 7);
    writePng("spark.png", 3, 3, Color4B::WHITE);
    // Inline data may be a plain, gzip or zlib wrapped PNG. A named file that does not exist is no
    // error while inline data can replace it, hence no log line for not-shipped.png. Unusable
    // data, or a missing file without data, costs one line and gives the built-in dot.
    struct Case {
        const char* name;
        std::string textureFile, data;
        int width; // 32: the built-in dot
        size_t logLines;
    } cases[] = {
        {"file", "spark.png", "", 3, 0},
        {"file wins over data", "spark.png", base64(png), 3, 0},
        {"plain png", "", base64(png), 5, 0},
        {"gzip png", "not-shipped.png", base64(compress(png, 31)), 5, 0},
        {"zlib png", "", base64(compress(png, 15)), 5, 0},
        {"not base64", "", "@@@@", 32, 1},
        {"corrupt gzip", "", base64(compress(png, 31).substr(0, 40)), 32, 1},
        {"not an image", "", base64("hello, this is not a picture"), 32, 1},
        {"nothing", "", "", 32, 0},
        {"missing file", "gone-particle.png", "", 32, 1},
    };
    for (const auto& c : cases) {
        std::string body = real("maxParticles", 5);
        // An empty string in the table means that the key is left out, not that it is written with
        // an empty value.
        if (!c.textureFile.empty()) body += text("textureFileName", c.textureFile);
        if (!c.data.empty()) body += text("textureImageData", c.data);
        // Each case overwrites the same file name, so create has to read the file again every
        // time.
        writeText("tex.plist", plist(body));
        log.clear();
        auto ps = ParticleSystem::create("tex.plist");
        // A picture that cannot be loaded does not make the system empty, unlike a property list
        // that cannot be read.
        EXPECT_FALSE(ps->isEmpty()) << c.name;
        ASSERT_TRUE(ps->def().texture) << c.name;
        EXPECT_EQ(ps->def().texture->width(), c.width) << c.name;
        EXPECT_EQ(log.lines().size(), c.logLines) << c.name;
    }
}

TEST_F(ParticleSystemTest, StopEndsEmissionAndResetStartsAgain) {
    ParticleDef d = single();
    d.maxParticles = 50;
    d.emissionRate = 20.f;
    d.life = 1.f;
    auto ps = ParticleSystem::createWithDef(d);
    scene->addChild(ps);
    step(30);
    // 30 frames are half a second, and 20 per second gives 10 particles. None has died yet,
    // because each lives for 1 second.
    EXPECT_NEAR(double(ps->getParticleCount()), 10.0, 1.0);

    ps->stopSystem();
    EXPECT_FALSE(ps->isActive());
    size_t last = ps->getParticleCount();
    // 70 frames are longer than the 1 second life, so the last particle born before the stop is
    // gone by the end. Until then the count may only fall.
    for (int i = 0; i < 70; ++i) {
        step(1);
        EXPECT_LE(ps->getParticleCount(), last);
        last = ps->getParticleCount();
    }
    EXPECT_EQ(last, 0u);
    EXPECT_EQ(ps->getParent(), scene.get()); // not removed unless asked

    ps->resetSystem();
    EXPECT_TRUE(ps->isActive());
    step(15);
    EXPECT_GT(ps->getParticleCount(), 0u);
    ps->resetSystem();
    // The reset clears live particles at once, before another frame runs.
    EXPECT_EQ(ps->getParticleCount(), 0u);

    // Never more than maxParticles; a duration ends emission by itself.
    ps->def().maxParticles = 8;
    // The rate is far more than 8 particles need, so the limit decides the count. A life of 2
    // seconds outlasts the emission time of 0.5.
    ps->setEmissionRate(1000.f);
    ps->setLife(2.f);
    ps->def().duration = 0.5f;
    ps->resetSystem();
    for (int i = 0; i < 60; ++i) {
        step(1);
        EXPECT_LE(ps->getParticleCount(), 8u);
    }
    // One second has passed. Emission ended halfway through, but the 8 particles are still alive,
    // so inactive does not mean empty.
    EXPECT_EQ(ps->getParticleCount(), 8u);
    EXPECT_FALSE(ps->isActive());

    // Removes itself once stopped and empty, when asked to.
    ps->setAutoRemoveOnFinish(true);
    step(30);
    EXPECT_EQ(ps->getParent(), scene.get()); // its particles live for 2 s
    // That makes 130 frames since the reset, about 2.17 seconds. The particles have died by now,
    // and the system takes itself out of the scene.
    step(40);
    EXPECT_EQ(ps->getParent(), nullptr);
}

TEST_F(ParticleSystemTest, ParticlesMoveWithSpeedAngleAndGravityInTheSystemSpace) {
    struct Case {
        const char* name;
        float angle, speed;
        Vec2 gravity;
        // Up-left is 100 * cos 135 = -70.7 and 100 * sin 135 = 70.7. Falling from rest is half of
        // 100 * 1 * 1, which is 50 down.
        Vec2 after1s; // offset from the emitter, points, y up
    } cases[] = {
        {"right", 0.f, 120.f, {}, {120, 0}},
        {"up-left", 135.f, 100.f, {}, {-70.7f, 70.7f}},
        {"falling", 0.f, 0.f, {0, -100.f}, {0, -50.f}},
    };
    for (const auto& c : cases) {
        ParticleDef d = single();
        d.angle = c.angle;
        d.speed = c.speed;
        d.gravity = c.gravity;
        auto ps = ParticleSystem::createWithDef(d);
        ps->setPosition(400, 300);
        scene->addChild(ps);
        // One frame for the birth and 60 for the movement make exactly one second of travel.
        step(61); // the particle is born on the first frame
        Ink ink = inkOf(drawNode(*scene, 1136, 640), 128);
        ASSERT_FALSE(ink.empty()) << c.name;
        EXPECT_NEAR(ink.centreX(), 400 + c.after1s.x, 4.f) << c.name;
        // Picture rows run down while scene y runs up, so the centre is turned over by subtracting
        // it from the height of 640.
        EXPECT_NEAR(640 - ink.centreY(), 300 + c.after1s.y, 4.f) << c.name;

        // Live particles belong to the system: they move with it.
        ps->setPosition(500, 300);
        // No frame runs between the two pictures, so the shift of 100 comes from the system's
        // position alone and not from any movement of the particle.
        Ink moved = inkOf(drawNode(*scene, 1136, 640), 128);
        EXPECT_NEAR(moved.centreX() - ink.centreX(), 100.f, 0.5f) << c.name;
        // The whole scene is drawn, so a system left behind would add its ink to the next case.
        ps->removeFromParent();
    }
}

TEST_F(ParticleSystemTest, ColourAndSizeChangeOverALife) {
    ParticleDef d = single();
    d.life = 1.f;
    d.startColor = {1, 0, 0, 1};
    d.endColor = {0, 0, 1, 1};
    d.startSize = 4.f;
    d.endSize = 20.f;
    auto ps = ParticleSystem::createWithDef(d);
    ps->setPosition(50, 50);
    scene->addChild(ps);
    // Born on the first frame, the particle is 6 frames old, a tenth of its life. Its red is about
    // 229, its blue about 25 and its size 4 + 16 * 0.1 = 5.6.
    step(7);
    Image early = drawNode(*ps, 100, 100);
    // Now 54 frames old, nine tenths of its life: red is down to about 25, blue is up to about 230
    // and the size is about 18.4.
    step(48);
    Image late = drawNode(*ps, 100, 100);
    Color4B a = early.pixel(50, 50), b = late.pixel(50, 50);
    EXPECT_GT(a.r, 200);
    EXPECT_LT(a.b, 50);
    EXPECT_LT(b.r, 60);
    EXPECT_GT(b.b, 190);
    EXPECT_LT(inkOf(early).maxX - inkOf(early).minX, 8);
    EXPECT_GT(inkOf(late).maxX - inkOf(late).minX, 14);
}

TEST_F(ParticleSystemTest, AdditiveBlendingAddsLight) {
    ParticleDef d = single();
    d.startColor = d.endColor = {0, 1, 0, 1};
    d.startSize = 16.f;
    for (bool additive : {false, true}) {
        auto ps = ParticleSystem::createWithDef(d);
        ps->setBlendAdditive(additive);
        ps->setPosition(20, 20);
        scene->addChild(ps);
        step(2);
        // The opaque green square lies over a red background of 200. Normal drawing covers the
        // red, leaving 0, while additive drawing keeps the 200 and adds the green to it.
        Color4B p = drawNode(*ps, 40, 40, Color4B(200, 0, 0, 255)).pixel(20, 20);
        EXPECT_EQ(p.g, 255) << additive;
        EXPECT_EQ(p.r, additive ? 200 : 0) << additive;
        ps->removeFromParent();
    }
}

TEST_F(ParticleSystemTest, SnowFallsAcrossTheFrame) {
    auto snow = ParticleSystem::createSnow();
    snow->setSpeed(50.f);
    // The emitter sits at the middle of the width and above the 640 high frame, so flakes have to
    // drift down into view.
    snow->setPosition(568, 900);
    scene->addChild(snow);
    // Twenty seconds of frames let the snow settle into a steady fall. At 50 points per second a
    // straight drop from 900 to the top edge alone takes about 5 seconds.
    step(60 * 20);
    EXPECT_GT(snow->getParticleCount(), 50u);
    Image img = drawNode(*scene, 1136, 640);
    // Flakes are white and spread over the whole width.
    Ink ink = inkOf(img, 64);
    ASSERT_FALSE(ink.empty());
    // Ink is needed near both sides, within 200 pixels of each edge, and below the middle row, so
    // flakes bunched under the emitter would not pass.
    EXPECT_LT(ink.minX, 200);
    EXPECT_GT(ink.maxX, 936);
    EXPECT_GT(ink.maxY, 320);
    // Every third pixel in both directions is enough to catch a tinted flake and keeps the loop
    // short.
    for (int y = 0; y < 640; y += 3)
        for (int x = 0; x < 1136; x += 3) {
            Color4B p = img.pixel(x, y);
            // Equal channels hold for white at any opacity and for empty pixels, so faded flakes
            // pass too. ASSERT stops at the first tinted pixel instead of reporting thousands.
            ASSERT_TRUE(p.r == p.g && p.g == p.b) << x << "," << y;
        }
    EXPECT_TRUE(log.lines().empty());
}
