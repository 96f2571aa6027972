// Review pages for the skeletons: each character posed from the files the
// kit wrote (so the pack is read back the way the game reads it), in its
// base look, dressed in every outfit, and caught mid-animation.
#include "tools/assetkit/Draw.hpp"
#include "tools/assetkit/Kit.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace kit {

namespace {

// Setup pose of one bone relative to its parent, with rot in degrees. An empty parent marks a
// root.
struct Bone {
    std::string name, parent;
    float x = 0, y = 0, rot = 0, sx = 1, sy = 1;
};

struct Rgn {
    int x = 0, y = 0, w = 0, h = 0;
};

struct Skel {
    // Kept in file order; a parent has to come before its children because pose() builds the world
    // transforms in a single pass.
    std::vector<Bone> bones;
    nlohmann::json doc;
    std::map<std::string, Rgn> regions;
    Canvas page{1, 1};
};

// Fills s from the .json, the .atlas and the page image the atlas names. A file that won't open or
// parse gives false, and s may then be partly filled.
bool loadSkel(const std::string& dir, const std::string& name, Skel& s) {
    std::ifstream fj(std::filesystem::path(dir) / (name + ".json"));
    std::ifstream fa(std::filesystem::path(dir) / (name + ".atlas"));
    if (!fj || !fa) return false;
    try {
        fj >> s.doc;
    } catch (...) {
        return false;
    }
    for (const auto& b : s.doc["bones"]) {
        Bone bn;
        bn.name = b["name"];
        bn.parent = b.value("parent", "");
        bn.x = b.value("x", 0.f);
        bn.y = b.value("y", 0.f);
        bn.rot = b.value("rotation", 0.f);
        bn.sx = b.value("scaleX", 1.f);
        bn.sy = b.value("scaleY", 1.f);
        s.bones.push_back(bn);
    }
    // The first non-empty line names the page image. After that an unindented line without a colon
    // starts a region, and xy and size lines belong to the latest one. A page-level size comes
    // while cur is still empty and is skipped.
    std::string line, cur, pageFile;
    while (std::getline(fa, line)) {
        if (line.empty()) continue;
        if (pageFile.empty()) {
            pageFile = line;
            continue;
        }
        if (line[0] != ' ' && line.find(':') == std::string::npos) {
            cur = line;
            continue;
        }
        int a = 0, b = 0;
        if (!cur.empty() && std::sscanf(line.c_str(), "  xy: %d, %d", &a, &b) == 2) {
            s.regions[cur].x = a;
            s.regions[cur].y = b;
        } else if (!cur.empty() && std::sscanf(line.c_str(), "  size: %d, %d", &a, &b) == 2) {
            s.regions[cur].w = a;
            s.regions[cur].h = b;
        }
    }
    SDL_Surface* raw = IMG_Load((std::filesystem::path(dir) / pageFile).string().c_str());
    if (!raw) return false;
    SDL_Surface* px = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    if (!px) return false;
    // Blending onto a fresh transparent canvas turns the straight-alpha pixels into the
    // premultiplied form that drawImage() samples.
    s.page = Canvas(px->w, px->h);
    SDL_LockSurface(px);
    s.page.blendRGBA(static_cast<unsigned char*>(px->pixels), px->pitch, px->w, px->h, 0, 0);
    SDL_UnlockSurface(px);
    SDL_FreeSurface(px);
    return true;
}

// Value of a timeline at t: linear between keys unless the earlier is stepped.
bool sample(const nlohmann::json& keys, float t, const char* a, const char* b, float& va, float& vb) {
    // Without keys va and vb are left untouched, so the caller has to test the result before using
    // them.
    if (!keys.is_array() || keys.empty()) return false;
    const auto* prev = &keys[0];
    // Before the first key its value holds, and past the last key the last value does; nothing
    // wraps.
    if (t <= keys[0]["time"].get<float>()) {
        va = keys[0].value(a, 0.f);
        vb = b ? keys[0].value(b, 0.f) : 0;
        return true;
    }
    for (const auto& k : keys) {
        float kt = k["time"].get<float>();
        if (kt >= t) {
            float pt = (*prev)["time"].get<float>();
            // With keys 0 at 0 s and 10 at 0.5 s, t = 0.2 gives f = 0.4 and a value of 4. A
            // stepped key forces f to 0, which holds the earlier value until t passes the next
            // key.
            float f = (kt > pt && prev->value("curve", "") != "stepped") ? (t - pt) / (kt - pt) : 0.f;
            va = prev->value(a, 0.f) + (k.value(a, 0.f) - prev->value(a, 0.f)) * f;
            vb = b ? prev->value(b, 0.f) + (k.value(b, 0.f) - prev->value(b, 0.f)) * f : 0;
            return true;
        }
        prev = &k;
    }
    va = prev->value(a, 0.f);
    vb = b ? prev->value(b, 0.f) : 0;
    return true;
}

// Takes the last key at or before t without blending towards the next; a time before the first key
// uses the first. Without keys the result is def.
float slotAlpha(const nlohmann::json& keys, float t, float def) {
    if (!keys.is_array() || keys.empty()) return def;
    const nlohmann::json* best = &keys[0];
    for (const auto& k : keys)
        if (k["time"].get<float>() <= t) best = &k;
    std::string c = (*best)["color"];
    unsigned v = 255;
    // The alpha is the last pair of rrggbbaa: ffffff80 reads 80 hex, 128, and gives about 0.5.
    // With only six digits nothing is parsed and v stays 255, opaque.
    std::sscanf(c.c_str() + 6, "%2x", &v);
    return v / 255.f;
}

// Draws the skeleton with its root at (x, y) of the canvas, y up, scaled.
void pose(Canvas& c, const Skel& s, float x, float y, float scale,
          const std::map<std::string, float>& alphaOverride, const std::string& anim, float t) {
    const nlohmann::json* a = nullptr;
    if (!anim.empty() && s.doc["animations"].contains(anim)) a = &s.doc["animations"][anim];
    std::map<std::string, Affine> world;
    // Skeleton space is y up; the picture is y down.
    Affine base = Affine::scale(scale, -scale).then(Affine::translate(x, y));
    for (const auto& b : s.bones) {
        float bx = b.x, by = b.y, rot = b.rot, sx = b.sx, sy = b.sy;
        if (a && (*a).contains("bones") && (*a)["bones"].contains(b.name)) {
            const auto& tl = (*a)["bones"][b.name];
            float va, vb;
            // Timeline values are relative to the setup pose: rotation and translation add to it,
            // scale multiplies it. A setup rotation of 30 with a sampled angle of 10 poses at 40.
            if (tl.contains("rotate") && sample(tl["rotate"], t, "angle", nullptr, va, vb)) rot += va;
            if (tl.contains("translate") && sample(tl["translate"], t, "x", "y", va, vb)) {
                bx += va;
                by += vb;
            }
            if (tl.contains("scale") && sample(tl["scale"], t, "x", "y", va, vb)) {
                sx *= va;
                sy *= vb;
            }
        }
        // Counter-clockwise in y-up space.
        float r = rot * 3.14159265f / 180.f;
        Affine local = {std::cos(r) * sx, std::sin(r) * sx, -std::sin(r) * sy, std::cos(r) * sy, bx, by};
        // A root hangs from base, which carries the page position, the scale and the y flip; other
        // bones inherit them through their parent.
        Affine parent = b.parent.empty() ? base : world[b.parent];
        world[b.name] = local.then(parent);
    }
    // Slots are painted in file order, later ones on top. For the alpha, an animation's colour
    // timeline beats alphaOverride, which beats a setup colour ending in 00.
    for (const auto& sl : s.doc["slots"]) {
        std::string name = sl["name"];
        float alpha = 1;
        auto it = alphaOverride.find(name);
        if (it != alphaOverride.end()) alpha = it->second;
        if (a && (*a).contains("slots") && (*a)["slots"].contains(name))
            alpha = slotAlpha((*a)["slots"][name]["color"], t, alpha);
        else if (it == alphaOverride.end() && sl.value("color", "ffffffff").substr(6) == "00")
            alpha = 0;
        // These two stay hidden unless the current animation has its own slot entry for them,
        // whatever the override or setup colour says.
        if (name == "Blink" || name == "Mouth_happy") {
            if (!(a && (*a).contains("slots") && (*a)["slots"].contains(name))) alpha = 0;
        }
        if (alpha <= 0 || !sl.contains("attachment")) continue;
        const auto& att = s.doc["attachments"][name][sl["attachment"].get<std::string>()];
        std::string region = att.value("region", sl["attachment"].get<std::string>());
        auto rg = s.regions.find(region);
        if (rg == s.regions.end()) continue;
        float w = att["width"], h = att["height"];
        // Region pixel (u, v), v down, onto the attachment rectangle centred at (x, y).
        Affine toRect = Affine::translate(-rg->second.w / 2.f, -rg->second.h / 2.f)
                            .then(Affine::scale(w / rg->second.w, -h / rg->second.h))
                            .then(Affine::translate(att.value("x", 0.f), att.value("y", 0.f)));
        c.drawImage(s.page, rg->second.x, rg->second.y, rg->second.w, rg->second.h,
                    toRect.then(world[sl["bone"].get<std::string>()]), alpha);
    }
}

// Switches off each clothing slot the skeleton has, then turns the chosen set back on; other slots
// stay out of the map and keep their setup visibility. For a boy, top 2, shoes 1 and glass 0 leave
// Shirt_2, Pant_2, Slue_l2, Slue_r2, Shoe_l1 and Shoe_r1 visible.
std::map<std::string, float> dressed(const Skel& s, int top, int shoes, int glass, bool girl) {
    std::map<std::string, float> a;
    for (const auto& sl : s.doc["slots"]) {
        std::string n = sl["name"];
        for (const char* pre : {"Shirt_", "Pant_", "Slue_l", "Slue_r", "Shoe_l", "Shoe_r", "Glass_"})
            if (n.rfind(pre, 0) == 0) a[n] = 0;
    }
    auto show = [&](const std::string& n) {
        if (a.count(n)) a[n] = 1;
    };
    if (glass > 0) show("Glass_" + std::to_string(glass));
    show("Shoe_l" + std::to_string(shoes));
    show("Shoe_r" + std::to_string(shoes));
    show("Shirt_" + std::to_string(top));
    // For girls only top 0 comes with Pant_ and Slue_ slots; with the other tops these stay
    // hidden.
    if (!girl) {
        show("Pant_" + std::to_string(top));
        show("Slue_l" + std::to_string(top));
        show("Slue_r" + std::to_string(top));
    } else if (top == 0) {
        show("Pant_0");
        show("Slue_l0");
        show("Slue_r0");
    }
    if (s.doc["skeleton"]["name"] == "Char_Girl_2") show("Glass_0");
    return a;
}

} // namespace

// Draws one row per skeleton and one cell per shot, returning 0 on success and 1 on failure. The
// first skeleton that cannot be read ends the run before the image is saved.
int skeletonSheet(const std::vector<std::string>& names, const std::string& dir, const std::string& file) {
    const int cellW = 200, cellH = 300, cols = 9;
    Canvas sheet(cols * cellW, int(names.size()) * cellH);
    sheet.clear(Color::rgb(236, 240, 236));
    int row = 0;
    for (const auto& n : names) {
        Skel s;
        if (!loadSkel(dir, n, s)) {
            std::fprintf(stderr, "assetkit: cannot read skeleton %s back\n", n.c_str());
            return 1;
        }
        bool pupil = n.rfind("Char_Boy", 0) == 0 || n.rfind("Char_Girl", 0) == 0;
        bool girl = n.rfind("Char_Girl", 0) == 0;
        float baseY = row * cellH + cellH - 30.f;
        struct Shot {
            std::string label, anim;
            float t;
            int top, shoes, glass;
        };
        std::vector<Shot> shots;
        // A pupil gets 1 + 5 + 3 = 9 shots, exactly the number of columns; a further one would be
        // cut off by the drawing loop.
        if (pupil) {
            shots.push_back({"base", "Idle", 0, 0, 0, 0});
            for (int k = 1; k <= 5; ++k) shots.push_back({"outfit " + std::to_string(k), "", 0, k, k, k});
            shots.push_back({"Happy", "Happy", 0.4f, 0, 0, 0});
            shots.push_back({"Up", "Up", 0.5f, 2, 1, 0});
            shots.push_back({"Happy_EB", "Happy_EB", 0.2f, 3, 2, 1});
        } else {
            // Other skeletons show the setup pose and at most 8 animations, again filling 9
            // columns. A top of -1 skips dressed(), so visibility comes from the file.
            const nlohmann::json& anims = s.doc["animations"];
            shots.push_back({"setup", "", 0, -1, 0, 0});
            int k = 0;
            for (auto it = anims.begin(); it != anims.end() && k < 8; ++it, ++k)
                shots.push_back({it.key(), it.key(), 0.4f, -1, 0, 0});
        }
        for (size_t i = 0; i < shots.size() && i < size_t(cols); ++i) {
            float cx = i * cellW + cellW / 2.f;
            std::map<std::string, float> al;
            if (shots[i].top >= 0 && pupil)
                al = dressed(s, shots[i].top, shots[i].shoes, shots[i].glass, girl);
            draw::groundShadow(sheet, cx, baseY, 50, 8);
            pose(sheet, s, cx, baseY, 0.5f, al, shots[i].anim, shots[i].t);
            TextStyle st;
            st.size = 13;
            st.color = Color::rgb(30, 30, 40);
            drawText(sheet, n + " " + shots[i].label, cx, baseY + 16, st, cellW - 6.f);
        }
        ++row;
    }
    std::string err;
    if (!sheet.savePng(file, err)) {
        std::fprintf(stderr, "assetkit: %s: %s\n", file.c_str(), err.c_str());
        return 1;
    }
    std::printf("assetkit: skeleton sheet %s\n", file.c_str());
    return 0;
}

} // namespace kit
