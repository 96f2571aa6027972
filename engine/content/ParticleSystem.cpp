// Particle systems read from plist files (the XML property lists particle
// editors write). Gravity-mode emitters only; particles live in the system's
// own node space, so moving or scaling the system carries its live particles.
//
// Keys read (all optional; a missing key keeps the ParticleDef default):
//   maxParticles                         int, most particles alive at once
//   duration                             seconds of emission, -1 = for ever
//   emissionRate                         particles per second; when absent,
//                                        maxParticles / particleLifespan
//   particleLifespan(+Variance)          seconds
//   angle(+Variance)                     degrees, counter-clockwise from +x
//   speed(+Variance)                     points per second
//   gravityx, gravityy                   points per second², y up
//   sourcePositionVariancex/y            half-extent of the emission area
//   radialAcceleration, radialAccelVariance
//   tangentialAcceleration, tangentialAccelVariance
//   startParticleSize(+Variance), finishParticleSize(+Variance)
//                                        points; finish -1 = keep the start size
//   rotationStart(+Variance), rotationEnd(+Variance)
//                                        degrees, clockwise like node rotation
//   startColorRed/Green/Blue/Alpha, startColorVarianceRed/Green/Blue/Alpha,
//   finishColorRed/Green/Blue/Alpha, finishColorVarianceRed/Green/Blue/Alpha
//                                        straight colour, 0..1
//   blendFuncSource, blendFuncDestination
//                                        GL enum numbers 0, 1, 768..775;
//                                        1/1 and 770/1 are additive
//   textureFileName                      image through the asset search path
//                                        (next to the plist first)
//   textureImageData                     base64 of a PNG, gzip- or
//                                        zlib-compressed or plain; used
//                                        when textureFileName is not found
//   emitterType                          only 0 (gravity); 1 (radius) is
//                                        logged and run as gravity
// Other keys (positions, names, radius-mode values) are ignored. Values may be
// <real>, <integer>, <string>, <true/> or <false/>. A file that is not a plist
// dictionary, or a numeric key that is not a finite number, is malformed: one
// log line and a system that draws nothing.
#include "engine/content/ParticleSystem.hpp"

#include "engine/core/Director.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Numbers.hpp"
#include "engine/platform/Files.hpp"
#include "engine/render/TextureCache.hpp"

#include <pugixml.hpp>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <unordered_map>
#include <zlib.h>

namespace eng {

namespace {

// A corrupt file must not make us allocate for ever.
constexpr int kParticleCap = 20000;
constexpr size_t kInflateCap = 16u << 20;

uint32_t nextSeed() {
    // Each system draws its own sequence, the same on every run.
    static uint32_t count = 0;
    return 12345u + 7919u * count++;
}

using KeyValues = std::unordered_map<std::string, std::string>;

bool parseNumber(const std::string& text, float& out) {
    const char* begin = text.c_str();
    while (*begin == ' ' || *begin == '\t' || *begin == '\n' || *begin == '\r') ++begin;
    if (*begin == '\0') return false;
    char* end = nullptr;
    errno = 0;
    double v = std::strtod(begin, &end);
    while (end && (*end == ' ' || *end == '\t' || *end == '\n' || *end == '\r')) ++end;
    if (!end || *end != '\0' || errno == ERANGE || !fitsFloat(v)) return false;
    out = static_cast<float>(v);
    return true;
}

bool decodeBase64(const std::string& in, std::string& out) {
    auto value = [](char c) -> int {
        if (c >= 'A' && c <= 'Z') return c - 'A';
        if (c >= 'a' && c <= 'z') return c - 'a' + 26;
        if (c >= '0' && c <= '9') return c - '0' + 52;
        if (c == '+' || c == '-') return 62;
        if (c == '/' || c == '_') return 63;
        return -1;
    };
    out.clear();
    out.reserve(in.size() * 3 / 4);
    uint32_t acc = 0;
    int bits = 0;
    bool padded = false;
    for (char c : in) {
        if (c == ' ' || c == '\n' || c == '\r' || c == '\t') continue;
        if (c == '=') {
            padded = true;
            continue;
        }
        int v = value(c);
        if (v < 0 || padded) return false;
        acc = (acc << 6) | uint32_t(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(char((acc >> bits) & 0xff));
        }
    }
    return !out.empty();
}

bool isCompressed(const std::string& bytes) {
    if (bytes.size() < 2) return false;
    auto b0 = uint8_t(bytes[0]), b1 = uint8_t(bytes[1]);
    if (b0 == 0x1f && b1 == 0x8b) return true;             // gzip
    return (b0 & 0x0f) == 8 && ((b0 << 8) | b1) % 31 == 0; // zlib
}

// Empty string and a reason on failure.
std::string inflateBytes(const std::string& in, std::string& why) {
    z_stream zs{};
    if (inflateInit2(&zs, 15 + 32) != Z_OK) { // 32: accept gzip and zlib headers
        why = "zlib init failed";
        return {};
    }
    std::string out;
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    zs.avail_in = static_cast<uInt>(in.size());
    char buf[16384];
    int rc = Z_OK;
    while (rc == Z_OK) {
        zs.next_out = reinterpret_cast<Bytef*>(buf);
        zs.avail_out = sizeof buf;
        rc = inflate(&zs, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END) break;
        out.append(buf, sizeof buf - zs.avail_out);
        if (out.size() > kInflateCap) {
            rc = Z_MEM_ERROR;
            break;
        }
        if (rc == Z_OK && zs.avail_in == 0 && zs.avail_out != 0) {
            rc = Z_DATA_ERROR; // truncated stream
            break;
        }
    }
    inflateEnd(&zs);
    if (rc != Z_STREAM_END) {
        why = "compressed image data is corrupt";
        return {};
    }
    return out;
}

// Soft round dot, bright in the middle: the fallback particle picture.
Texture::Ptr makeDot(int size, float hardness, const char* name) {
    Image img(size, size);
    const float r = size * 0.5f;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            float dx = (x + 0.5f - r) / r, dy = (y + 0.5f - r) / r;
            float d = std::sqrt(dx * dx + dy * dy);
            if (d >= 1.f) continue;
            float a = 1.f - d;
            a = hardness * std::min(1.f, a * 3.f) + (1.f - hardness) * a * a;
            auto v = static_cast<uint8_t>(std::lround(clampf(a, 0.f, 1.f) * 255.f));
            img.setPixel(x, y, Color4B(v, v, v, v)); // white, premultiplied
        }
    }
    return Texture::fromImage(std::move(img), name);
}

Texture::Ptr softDot() {
    static Texture::Ptr tex = makeDot(32, 0.f, "<particle dot>");
    return tex;
}

Texture::Ptr snowFlake() {
    static Texture::Ptr tex = makeDot(32, 0.6f, "<snow flake>");
    return tex;
}

// GL blend enum -> factor. The source factor SrcAlpha means One here: our
// textures are premultiplied already.
bool blendFactor(int gl, bool source, BlendFactor& out) {
    switch (gl) {
    case 0:
        out = BlendFactor::Zero;
        return true;
    case 1:
        out = BlendFactor::One;
        return true;
    case 768:
        out = BlendFactor::SrcColor;
        return true;
    case 769:
        out = BlendFactor::OneMinusSrcColor;
        return true;
    case 770:
        out = source ? BlendFactor::One : BlendFactor::SrcAlpha;
        return true;
    case 771:
        out = BlendFactor::OneMinusSrcAlpha;
        return true;
    case 772:
        out = BlendFactor::DstAlpha;
        return true;
    case 773:
        out = BlendFactor::OneMinusDstAlpha;
        return true;
    case 774:
        out = BlendFactor::DstColor;
        return true;
    case 775:
        out = BlendFactor::OneMinusDstColor;
        return true;
    default:
        return false;
    }
}

std::string dirOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Collects the top-level <key>/<value> pairs of the plist dictionary.
// Returns the reason it could not, or "".
std::string readDictionary(const std::string& xml, KeyValues& out) {
    pugi::xml_document doc;
    pugi::xml_parse_result res = doc.load_buffer(xml.data(), xml.size());
    if (!res) return "XML error at byte " + std::to_string(res.offset) + ": " + res.description();
    pugi::xml_node dict = doc.child("plist").child("dict");
    if (!dict) dict = doc.child("dict");
    if (!dict) return "no <plist><dict> at the top";
    for (pugi::xml_node n = dict.first_child(); n; n = n.next_sibling()) {
        if (n.type() != pugi::node_element) continue;
        const std::string tag = n.name();
        if (tag != "key") return "<" + tag + "> where a <key> was expected";
        std::string key = n.child_value();
        pugi::xml_node v = n.next_sibling();
        while (v && v.type() != pugi::node_element) v = v.next_sibling();
        const std::string kind = v ? v.name() : "";
        if (kind.empty() || kind == "key") return "key \"" + key + "\" has no value";
        // Values are built first and moved in: GCC 12 misreads assigning a
        // char pointer here (a false -Wrestrict).
        std::string value;
        if (kind == "true")
            value = std::string(1, '1');
        else if (kind == "false")
            value = std::string(1, '0');
        else if (kind == "real" || kind == "integer" || kind == "string")
            value = std::string(v.child_value());
        out[key] = std::move(value); // arrays, nested dicts, dates: kept empty, not used by us
        n = v;
    }
    return {};
}

} // namespace

// --- plist ---------------------------------------------------------------------

bool ParticleSystem::parsePlist(const std::string& xmlText, const std::string& nameForLog, ParticleDef& out) {
    KeyValues kv;
    std::string why = readDictionary(xmlText, kv);
    if (!why.empty()) {
        logWarning("particle file \"" + nameForLog + "\": " + why);
        return false;
    }

    ParticleDef def;
    bool ok = true;
    auto num = [&](const char* key, float& field) {
        auto it = kv.find(key);
        if (it == kv.end() || !ok) return;
        if (!parseNumber(it->second, field)) {
            why = std::string("key \"") + key + "\" is not a number (\"" + it->second.substr(0, 40) + "\")";
            ok = false;
        }
    };
    auto color = [&](const char* prefix, Color4F& c) {
        std::string p(prefix);
        num((p + "Red").c_str(), c.r);
        num((p + "Green").c_str(), c.g);
        num((p + "Blue").c_str(), c.b);
        num((p + "Alpha").c_str(), c.a);
    };

    float maxParticles = float(def.maxParticles);
    num("maxParticles", maxParticles);
    num("duration", def.duration);
    num("particleLifespan", def.life);
    num("particleLifespanVariance", def.lifeVar);
    num("angle", def.angle);
    num("angleVariance", def.angleVar);
    num("speed", def.speed);
    num("speedVariance", def.speedVar);
    num("gravityx", def.gravity.x);
    num("gravityy", def.gravity.y);
    num("sourcePositionVariancex", def.sourcePosVar.x);
    num("sourcePositionVariancey", def.sourcePosVar.y);
    num("radialAcceleration", def.radialAccel);
    num("radialAccelVariance", def.radialAccelVar);
    num("tangentialAcceleration", def.tangentialAccel);
    num("tangentialAccelVariance", def.tangentialAccelVar);
    num("startParticleSize", def.startSize);
    num("startParticleSizeVariance", def.startSizeVar);
    num("finishParticleSize", def.endSize);
    num("finishParticleSizeVariance", def.endSizeVar);
    num("rotationStart", def.startSpin);
    num("rotationStartVariance", def.startSpinVar);
    num("rotationEnd", def.endSpin);
    num("rotationEndVariance", def.endSpinVar);
    color("startColor", def.startColor);
    color("startColorVariance", def.startColorVar);
    color("finishColor", def.endColor);
    color("finishColorVariance", def.endColorVar);

    float blendSrc = 1.f, blendDst = 771.f, emitterType = 0.f;
    num("blendFuncSource", blendSrc);
    num("blendFuncDestination", blendDst);
    num("emitterType", emitterType);

    bool hasRate = kv.count("emissionRate") != 0;
    num("emissionRate", def.emissionRate);
    if (!ok) {
        logWarning("particle file \"" + nameForLog + "\": " + why);
        return false;
    }

    if (maxParticles < 0.f) maxParticles = 0.f;
    if (maxParticles > float(kParticleCap)) {
        // Printed as a float: 1e30 particles is no long either.
        logWarning("particle file \"" + nameForLog + "\": maxParticles " + std::to_string(maxParticles) +
                   " capped at " + std::to_string(kParticleCap));
        maxParticles = float(kParticleCap);
    }
    def.maxParticles = int(maxParticles);
    if (def.life < 0.f) def.life = 0.f;
    if (!hasRate || def.emissionRate < 0.f)
        def.emissionRate = def.life > 0.f ? def.maxParticles / def.life : 0.f;

    // Additive pairs come first: with premultiplied textures they are the
    // same picture whether the source factor was One or SrcAlpha.
    // Blend factors are GL enums; anything an int cannot hold is no factor at all.
    const int src = fitsInt(blendSrc) ? int(blendSrc) : -1, dst = fitsInt(blendDst) ? int(blendDst) : -1;
    if ((src == 1 || src == 770) && dst == 1) {
        def.blend = BlendFunc::ADDITIVE;
    } else if ((src == 1 || src == 770) && dst == 771) {
        def.blend = BlendFunc::PREMULTIPLIED;
    } else {
        BlendFunc b;
        if (blendFactor(src, true, b.src) && blendFactor(dst, false, b.dst)) {
            def.blend = b;
        } else {
            logWarning("particle file \"" + nameForLog + "\": unknown blend pair " + std::to_string(src) +
                       "/" + std::to_string(dst) + ", drawing it normally");
            def.blend = BlendFunc::PREMULTIPLIED;
        }
    }
    if (std::trunc(emitterType) != 0.f) {
        logOnce(LogKind::Warning, "particle file \"" + nameForLog +
                                      "\": radius emitters are not supported, using gravity mode");
    }

    if (auto it = kv.find("textureFileName"); it != kv.end()) def.textureFile = it->second;

    // Inline picture: only needed when the named file cannot be found.
    auto data = kv.find("textureImageData");
    if (data != kv.end() && !data->second.empty()) {
        bool fileFound = false;
        if (!def.textureFile.empty()) {
            std::string near = dirOf(nameForLog) + def.textureFile;
            fileFound = Files::get().exists(near) || Files::get().exists(def.textureFile);
        }
        if (!fileFound) {
            std::string bytes, reason;
            if (!decodeBase64(data->second, bytes)) {
                reason = "textureImageData is not base64";
            } else if (isCompressed(bytes)) {
                bytes = inflateBytes(bytes, reason);
            }
            if (reason.empty()) {
                // loadMemory names the file and the reason itself when it fails.
                Image img = Image::loadMemory(bytes.data(), bytes.size(), nameForLog + " textureImageData");
                if (!img.empty()) def.texture = Texture::fromImage(std::move(img), def.textureFile);
            } else {
                logWarning("particle file \"" + nameForLog + "\": " + reason + ", using a plain dot");
            }
            if (!def.texture) def.texture = softDot();
        }
    }

    out = std::move(def);
    return true;
}

// --- creation --------------------------------------------------------------------

ParticleSystem::ParticleSystem() {
    m_rng.seed(nextSeed());
}

std::shared_ptr<ParticleSystem> ParticleSystem::create(const std::string& plistFile) {
    auto ps = std::make_shared<ParticleSystem>();
    std::string path = Files::get().fullPath(plistFile);
    std::string xml;
    ParticleDef def;
    if (path.empty()) {
        logMissingAsset(plistFile);
    } else if (!Files::readFile(path, xml)) {
        logWarning("particle file \"" + plistFile + "\": cannot be read");
    } else if (parsePlist(xml, plistFile, def)) {
        if (!def.texture && !def.textureFile.empty()) {
            std::string near = dirOf(plistFile) + def.textureFile;
            TextureCache& cache = TextureCache::shared();
            if (near != def.textureFile && Files::get().exists(near)) def.texture = cache.addImage(near);
            if (!def.texture) def.texture = cache.addImage(def.textureFile); // logs a missing file
        }
        if (!def.texture) def.texture = softDot();
        ps->m_def = std::move(def);
        ps->m_particles.reserve(size_t(std::min(ps->m_def.maxParticles, 1024)));
        return ps;
    }
    ps->m_empty = true;
    ps->m_active = false;
    ps->m_def.maxParticles = 0;
    ps->m_def.emissionRate = 0.f;
    return ps;
}

std::shared_ptr<ParticleSystem> ParticleSystem::createWithDef(const ParticleDef& def) {
    auto ps = std::make_shared<ParticleSystem>();
    ps->m_def = def;
    ps->m_def.maxParticles = std::clamp(def.maxParticles, 0, kParticleCap);
    if (ps->m_def.emissionRate <= 0.f && ps->m_def.life > 0.f)
        ps->m_def.emissionRate = ps->m_def.maxParticles / ps->m_def.life;
    if (!ps->m_def.texture && !ps->m_def.textureFile.empty())
        ps->m_def.texture = TextureCache::shared().addImage(ps->m_def.textureFile);
    if (!ps->m_def.texture) ps->m_def.texture = softDot();
    return ps;
}

std::shared_ptr<ParticleSystem> ParticleSystem::createSnow() {
    // Placed by the caller just above the frame; flakes start anywhere across
    // its width and drift down slowly for long enough to cross it.
    ParticleDef d;
    d.maxParticles = 300;
    d.duration = -1.f;
    d.life = 30.f;
    d.lifeVar = 6.f;
    d.emissionRate = 8.f;
    d.angle = -90.f;
    d.angleVar = 8.f;
    d.speed = 20.f;
    d.speedVar = 6.f;
    d.gravity = {0.f, -2.f};
    d.sourcePosVar = {568.f, 0.f};
    d.radialAccel = 0.f;
    d.radialAccelVar = 0.f;
    d.tangentialAccel = 0.f;
    d.tangentialAccelVar = 1.5f;
    d.startSize = 9.f;
    d.startSizeVar = 5.f;
    d.endSize = -1.f;
    d.startSpin = 0.f;
    d.startSpinVar = 180.f;
    d.endSpin = 0.f;
    d.endSpinVar = 180.f;
    d.startColor = {1.f, 1.f, 1.f, 0.95f};
    d.startColorVar = {0.f, 0.f, 0.f, 0.05f};
    d.endColor = {1.f, 1.f, 1.f, 0.75f};
    d.endColorVar = {0.f, 0.f, 0.f, 0.1f};
    d.blend = BlendFunc::PREMULTIPLIED;
    d.texture = snowFlake();
    return createWithDef(d);
}

// --- running -----------------------------------------------------------------------

void ParticleSystem::stopSystem() {
    m_active = false;
    m_emitCounter = 0.f;
}

void ParticleSystem::resetSystem() {
    if (m_empty) return;
    m_particles.clear();
    m_active = true;
    m_elapsed = 0.f;
    m_emitCounter = 0.f;
}

void ParticleSystem::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

void ParticleSystem::emit() {
    // Uniform in [-1, 1], from our own generator so every library draws the same.
    auto rnd = [this] {
        constexpr double span = double(std::minstd_rand::max() - std::minstd_rand::min());
        return float(double(m_rng() - std::minstd_rand::min()) / span * 2.0 - 1.0);
    };
    const ParticleDef& d = m_def;
    Particle p{};
    p.timeToLive = std::max(0.f, d.life + d.lifeVar * rnd());
    if (p.timeToLive <= 0.f) return;
    p.pos = {d.sourcePosVar.x * rnd(), d.sourcePosVar.y * rnd()};

    auto vary = [&](Color4F base, Color4F var) {
        return Color4F{clampf(base.r + var.r * rnd(), 0.f, 1.f), clampf(base.g + var.g * rnd(), 0.f, 1.f),
                       clampf(base.b + var.b * rnd(), 0.f, 1.f), clampf(base.a + var.a * rnd(), 0.f, 1.f)};
    };
    Color4F start = vary(d.startColor, d.startColorVar);
    Color4F end = vary(d.endColor, d.endColorVar);
    const float inv = 1.f / p.timeToLive;
    p.color = start;
    p.deltaColor = {(end.r - start.r) * inv, (end.g - start.g) * inv, (end.b - start.b) * inv,
                    (end.a - start.a) * inv};

    p.size = std::max(0.f, d.startSize + d.startSizeVar * rnd());
    if (d.endSize < 0.f) {
        p.deltaSize = 0.f;
    } else {
        float endSize = std::max(0.f, d.endSize + d.endSizeVar * rnd());
        p.deltaSize = (endSize - p.size) * inv;
    }
    p.rotation = d.startSpin + d.startSpinVar * rnd();
    float endSpin = d.endSpin + d.endSpinVar * rnd();
    p.deltaRotation = (endSpin - p.rotation) * inv;

    float a = degToRad(d.angle + d.angleVar * rnd());
    float speed = d.speed + d.speedVar * rnd();
    p.dir = {std::cos(a) * speed, std::sin(a) * speed};
    p.radialAccel = d.radialAccel + d.radialAccelVar * rnd();
    p.tangentialAccel = d.tangentialAccel + d.tangentialAccelVar * rnd();
    m_particles.push_back(p);
}

bool ParticleSystem::needsNextUpdate() const {
    // A finished system still has its removal to do.
    return !m_empty && (m_active || !m_particles.empty() || (m_autoRemove && getParent()));
}

void ParticleSystem::update(float dt) {
    if (m_empty || dt <= 0.f) return;
    const size_t cap = size_t(m_def.maxParticles);
    if (m_active && m_def.emissionRate > 0.f) {
        const float interval = 1.f / m_def.emissionRate;
        // Only count time while there is room, so a full system does not
        // burst when particles die.
        if (m_particles.size() < cap) m_emitCounter += dt;
        while (m_particles.size() < cap && m_emitCounter > interval) {
            emit();
            m_emitCounter -= interval;
        }
        if (m_particles.size() >= cap) m_emitCounter = std::min(m_emitCounter, interval);
        m_elapsed += dt;
        if (m_def.duration >= 0.f && m_elapsed > m_def.duration) stopSystem();
    } else if (m_active) {
        m_elapsed += dt;
        if (m_def.duration >= 0.f && m_elapsed > m_def.duration) stopSystem();
    }

    size_t live = 0;
    for (size_t i = 0; i < m_particles.size(); ++i) {
        Particle p = m_particles[i];
        p.timeToLive -= dt;
        if (p.timeToLive <= 0.f) continue;
        Vec2 radial;
        float len = p.pos.length();
        if (len > 0.f) radial = p.pos / len;
        // Counter-clockwise perpendicular of the radial direction.
        Vec2 tangential(-radial.y, radial.x);
        Vec2 accel = radial * p.radialAccel + tangential * p.tangentialAccel + m_def.gravity;
        p.dir += accel * dt;
        p.pos += p.dir * dt;
        p.color.r = clampf(p.color.r + p.deltaColor.r * dt, 0.f, 1.f);
        p.color.g = clampf(p.color.g + p.deltaColor.g * dt, 0.f, 1.f);
        p.color.b = clampf(p.color.b + p.deltaColor.b * dt, 0.f, 1.f);
        p.color.a = clampf(p.color.a + p.deltaColor.a * dt, 0.f, 1.f);
        p.size = std::max(0.f, p.size + p.deltaSize * dt);
        p.rotation += p.deltaRotation * dt;
        m_particles[live++] = p;
    }
    m_particles.resize(live);

    if (m_autoRemove && !m_active && m_particles.empty() && getParent()) removeFromParent();
}

void ParticleSystem::draw(Renderer& renderer, const Affine& toTarget, const DrawState& state) {
    if (m_empty || m_particles.empty() || !m_def.texture || m_def.texture->width() == 0) return;
    const Texture& tex = *m_def.texture;
    const float tw = float(tex.width()), th = float(tex.height());
    const float opacity = state.opacity * (getOpacity() / 255.f);
    if (opacity <= 0.f) return;
    const Color3B c = getColor();
    const float tintR = c.r * state.color.r / 255.f, tintG = c.g * state.color.g / 255.f,
                tintB = c.b * state.color.b / 255.f;
    const Affine center = Affine::translation(-tw * 0.5f, -th * 0.5f);

    QuadStyle style;
    style.blend = m_def.blend;
    style.filter = Filter::Bilinear;
    for (const Particle& p : m_particles) {
        if (p.size <= 0.f || p.color.a <= 0.f) continue;
        style.opacity = opacity * p.color.a;
        style.tint = {uint8_t(std::lround(p.color.r * tintR)), uint8_t(std::lround(p.color.g * tintG)),
                      uint8_t(std::lround(p.color.b * tintB))};
        Affine local = Affine::translation(p.pos.x, p.pos.y) * Affine::rotationCW(p.rotation) *
                       Affine::scaling(p.size / tw, p.size / th) * center;
        renderer.drawTexture(tex, toTarget * local, style);
    }
}

} // namespace eng
