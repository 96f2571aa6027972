/*
 * Turns a string into one texture. The text is cut into lines, each line is rendered to a map of
 * alpha values, and the maps are composed as shadow, outline and fill into an image that draw
 * places at its own offset. The setters change the definition and end in rebuild, which does the
 * layout and pixel work, so drawing only adds tint and opacity. Fonts and the bytes of their files
 * are shared by all labels through a cache inside openFont, while each label holds the line maps
 * of its last rebuild for the next one to search.
 */
#include "engine/content/Label.hpp"

#include "engine/core/Log.hpp"
#include "engine/platform/Files.hpp"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <tuple>
#include <vector>

namespace eng {

namespace {

// The lambda runs once and its result is kept: after a failed start the error is not logged again
// and every later openFont returns null.
bool ttfReady() {
    static const bool ok = [] {
        if (TTF_WasInit() || TTF_Init() == 0) return true;
        logError(std::string("SDL_ttf cannot start: ") + TTF_GetError());
        return false;
    }();
    return ok;
}

// Fonts live for the whole run: labels come and go with every scene, the
// handful of (file, size, outline) the game uses do not. Each outline width
// has a font of its own, since changing a font's outline throws away the
// glyphs it has rendered so far; and a font is read from memory, not from its
// file a glyph at a time.
struct FontCache {
    std::map<std::string, std::string> files; // by path; outlive the fonts made on them
    std::map<std::tuple<std::string, int, int>, TTF_Font*> fonts;
    FontCache() = default;
    FontCache(const FontCache&) = delete;
    FontCache& operator=(const FontCache&) = delete;
    // The body runs before the members are destroyed, so each font is closed while the bytes it
    // reads from still exist.
    ~FontCache() {
        for (auto& f : fonts) TTF_CloseFont(f.second);
    }
};

// The cache owns the returned font, so callers must not close it. Null means the label stays
// empty.
TTF_Font* openFont(const std::string& name, float size, int outline = 0) {
    static FontCache cache;
    auto& fonts = cache.fonts;
    // Failures are remembered, so each bad font is logged once.
    static std::set<std::string> missing, broken;
    // Typewriter labels rebuild many times a second: resolve each name once
    // per search path instead of asking the file system every time.
    static std::map<std::string, std::string> resolved;
    if (!ttfReady()) return nullptr;
    // The key is the name plus every search path, so a changed path list resolves the name afresh.
    // A name that is not found is not stored here and is looked up again on the next call.
    std::string where = name;
    for (const auto& dir : Files::get().searchPaths()) where += '\n' + dir;
    std::string path;
    if (auto r = resolved.find(where); r != resolved.end()) {
        path = r->second;
    } else {
        path = Files::get().fullPath(name);
        if (!path.empty()) resolved.emplace(where, path);
    }
    if (path.empty()) {
        if (missing.insert(name).second) logMissingAsset(name, "font not found, label left empty");
        return nullptr;
    }
    // Kept by path, not by size: once a file fails to read or open, sizes not opened yet fail as
    // well without another try.
    if (broken.count(path)) return nullptr;
    // Sizes are rounded to whole points, at least 1, so 31.6 and 32 share one font.
    const int pt = std::max(1, int(std::lround(size)));
    auto key = std::make_tuple(path, pt, outline);
    auto it = fonts.find(key);
    if (it != fonts.end()) return it->second;
    auto file = cache.files.find(path);
    if (file == cache.files.end()) {
        std::string bytes, why;
        if (!Files::readFile(path, bytes, Files::kMaxReadBytes, &why)) {
            logWarning("font \"" + name + "\": " + why + ", label left empty");
            broken.insert(path);
            return nullptr;
        }
        file = cache.files.emplace(path, std::move(bytes)).first;
    }
    // SDL reads these bytes in place without copying them, so the string must stay untouched in
    // cache.files. Adding other files to the map does not move it. The 1 passed below makes the
    // font close the stream itself.
    SDL_RWops* rw = SDL_RWFromConstMem(file->second.data(), int(file->second.size()));
    TTF_Font* font = rw ? TTF_OpenFontRW(rw, 1, pt) : nullptr;
    if (!font) {
        logWarning("font \"" + name + "\": " + TTF_GetError() + ", label left empty");
        broken.insert(path);
        return nullptr;
    }
    if (outline > 0) TTF_SetFontOutline(font, outline);
    fonts.emplace(key, font);
    return font;
}

int textWidth(TTF_Font* font, const std::string& s) {
    if (s.empty()) return 0;
    int w = 0, h = 0;
    if (TTF_SizeUTF8(font, s.c_str(), &w, &h) != 0) return 0;
    return w;
}

// Typewriter labels show byte prefixes; a character cut in half at the end is
// left out rather than drawn as a box.
std::string withoutCutCharacter(const std::string& s) {
    // Steps back over at most three continuation bytes, leaving lead one past the last character's
    // first byte. For "a" followed by E2 82, lead ends at 2, E2 needs 3 bytes and only 2 are
    // there, so "a" is returned.
    size_t lead = s.size();
    while (lead > 0 && (uint8_t(s[lead - 1]) & 0xC0) == 0x80 && s.size() - lead < 3) --lead;
    if (lead == 0) return s;
    const uint8_t c = uint8_t(s[lead - 1]);
    const size_t need = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    const size_t have = s.size() - lead + 1;
    return c >= 0xC0 && have < need ? s.substr(0, lead - 1) : s;
}

// Moves at least one byte, so malformed text cannot stall a loop. Called at the end of the string
// it returns size + 1, which ends the cutting loop in layoutLines.
size_t nextCodePoint(const std::string& s, size_t i) {
    ++i;
    while (i < s.size() && (uint8_t(s[i]) & 0xC0) == 0x80) ++i;
    return i;
}

// Greedy word wrap; a word longer than the line is cut between characters.
std::vector<std::string> layoutLines(TTF_Font* font, const std::string& text, bool wrap, int maxWidth) {
    // Each newline starts a new line even with nothing after it: "a\n" gives "a" and an empty
    // line, and an empty text gives one empty line.
    std::vector<std::string> lines;
    size_t start = 0;
    while (true) {
        size_t nl = text.find('\n', start);
        std::string para = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        if (!para.empty() && para.back() == '\r') para.pop_back();
        if (!wrap || maxWidth <= 0) {
            lines.push_back(para);
        } else {
            std::string line;
            size_t pos = 0;
            bool any = false;
            while (pos < para.size()) {
                size_t sp = para.find(' ', pos);
                std::string word = para.substr(pos, sp == std::string::npos ? std::string::npos : sp - pos);
                pos = sp == std::string::npos ? para.size() : sp + 1;
                // Two spaces in a row produce an empty word, so when wrapping, runs of spaces
                // shrink to one and leading spaces vanish.
                if (word.empty()) continue;
                std::string candidate = line.empty() ? word : line + " " + word;
                if (textWidth(font, candidate) <= maxWidth) {
                    line = candidate;
                    continue;
                }
                // any notes that this paragraph already gave a line. An empty paragraph still
                // needs one blank line at the end, but one whose text is already stored must not
                // gain an extra.
                if (!line.empty()) lines.push_back(line), any = true;
                // The first character is taken even when it alone is wider than the line. Every
                // turn therefore shortens the word, and the loop ends because an empty word has
                // width 0.
                while (textWidth(font, word) > maxWidth) {
                    size_t cut = nextCodePoint(word, 0);
                    for (size_t next = nextCodePoint(word, cut); next <= word.size();
                         next = nextCodePoint(word, next)) {
                        if (textWidth(font, word.substr(0, next)) > maxWidth) break;
                        cut = next;
                        if (next == word.size()) break;
                    }
                    lines.push_back(word.substr(0, cut)), any = true;
                    word = word.substr(cut);
                }
                line = word;
            }
            if (!line.empty() || !any) lines.push_back(line);
        }
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    return lines;
}

// Alpha coverage of one rendered line.
struct Coverage {
    // x and y are the top-left corner in the layout space of rebuild, with y down from the top of
    // the box. renderCoverage sets only the size and the alpha values; rebuild sets the position.
    int x = 0, y = 0, w = 0, h = 0;
    std::vector<uint8_t> a;
};

} // namespace

struct Label::Lines {
    struct Entry {
        // The plain font, even for an outline entry: the outline width beside it tells the two
        // apart.
        TTF_Font* font;
        int outline;
        std::string text;
        Coverage coverage;
        // A failed render is stored too, so a reused entry gives the same answer without asking
        // SDL_ttf again.
        bool ok;
        bool taken;
    };
    std::vector<Entry> entries;
};

namespace {

// Returns false for an empty line, which then keeps its row in the layout but has no map.
bool renderCoverage(TTF_Font* font, const std::string& text, Coverage& out) {
    if (text.empty()) return false;
    // Drawn in opaque white because only the alpha is kept; the real colours come in when rebuild
    // composes the picture.
    SDL_Surface* s = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
    if (!s) {
        logOnce(LogKind::Warning, std::string("label text cannot be drawn: ") + TTF_GetError());
        return false;
    }
    SDL_Surface* conv = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(s);
    if (!conv) return false;
    out.w = conv->w;
    out.h = conv->h;
    out.a.resize(size_t(out.w) * size_t(out.h));
    SDL_LockSurface(conv);
    for (int y = 0; y < out.h; ++y) {
        // Rows are found through pitch, since a surface row may be longer than its pixels. In
        // ARGB8888 the alpha is the top byte of the 32-bit value.
        auto row =
            reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(conv->pixels) + y * conv->pitch);
        for (int x = 0; x < out.w; ++x) out.a[size_t(y) * out.w + x] = uint8_t(row[x] >> 24);
    }
    SDL_UnlockSurface(conv);
    SDL_FreeSurface(conv);
    return true;
}

// ox and oy are the layout position of dst's first pixel: a map at x = -2 with ox = -4 starts in
// column 2. Where maps overlap the larger alpha wins, so neighbouring lines do not add up to a
// darker patch.
void blitMax(std::vector<uint8_t>& dst, int dw, int dh, const Coverage& c, int ox, int oy) {
    for (int y = 0; y < c.h; ++y) {
        int ty = c.y + y - oy;
        if (ty < 0 || ty >= dh) continue;
        for (int x = 0; x < c.w; ++x) {
            int tx = c.x + x - ox;
            if (tx < 0 || tx >= dw) continue;
            uint8_t& d = dst[size_t(ty) * dw + tx];
            d = std::max(d, c.a[size_t(y) * c.w + x]);
        }
    }
}

// Gathers one pixel with its colour already multiplied by alpha; each call to over lays a colour
// on top of what is there. A shadow of alpha 128 gives a = 0.50, and a half-covered white fill
// over it gives 0.5 + 0.50 * 0.5 = 0.75.
struct Premul {
    float r = 0, g = 0, b = 0, a = 0;
    void over(Color4B straight, float coverage) {
        float sa = straight.a / 255.f * coverage;
        if (sa <= 0.f) return;
        float k = 1.f - sa;
        r = straight.r / 255.f * sa + r * k;
        g = straight.g / 255.f * sa + g * k;
        b = straight.b / 255.f * sa + b * k;
        a = sa + a * k;
    }
};

uint8_t toByte(float v) {
    return uint8_t(std::lround(clampf(v, 0.f, 1.f) * 255.f));
}

} // namespace

Label::Label() = default;

std::shared_ptr<Label> Label::create(const LabelDef& def) {
    auto label = std::make_shared<Label>();
    label->m_def = def;
    label->rebuild();
    return label;
}

std::shared_ptr<Label> Label::create(const std::string& text, const std::string& fontFile, float size) {
    LabelDef def;
    def.text = text;
    def.fontFile = fontFile;
    def.fontSize = size;
    return create(def);
}

void Label::setString(const std::string& text) {
    // The same text is skipped only if it has a picture or is empty. A label that came out without
    // one, for example because its font was not found, is tried again.
    if (text == m_def.text && (m_texture || text.empty())) return;
    m_def.text = text;
    rebuild();
}

void Label::setTextColor(Color3B c) {
    m_def.color = c;
    rebuild();
}

void Label::enableOutline(Color4B c, int width) {
    m_def.outlineColor = c;
    m_def.outlineWidth = std::max(0, width);
    rebuild();
}

void Label::enableShadow(Color4B c, Vec2 offset) {
    m_def.shadow = true;
    m_def.shadowColor = c;
    m_def.shadowOffset = offset;
    rebuild();
}

void Label::setDimensions(float w, float h) {
    m_def.boxSize = Size(std::max(0.f, w), std::max(0.f, h));
    rebuild();
}

void Label::setAlignment(TextHAlign h, TextVAlign v) {
    m_def.hAlign = h;
    m_def.vAlign = v;
    rebuild();
}

// Clears the old picture first, so each early return leaves a label that draws nothing but still
// has a content size. Without a font that size is just the box, and with blank lines only it
// includes the room they take.
void Label::rebuild() {
    m_texture.reset();
    m_rect = Rect();
    m_inkOrigin = Vec2();
    m_inkSize = Size();
    const Size box = m_def.boxSize;
    setContentSize(box);

    if (m_def.fontFile.empty()) m_def.fontFile = "ARLRDBD.ttf";
    TTF_Font* font = openFont(m_def.fontFile, m_def.fontSize);
    if (!font) return;

    const int outline = std::max(0, m_def.outlineWidth);
    const bool wrap = m_def.wordWrap && box.width > 0.f;
    // The outline takes room on both sides: a box 200 wide with outline 3 wraps at 194. The result
    // is raised to at least 1 below, because layoutLines takes 0 or less as no wrapping.
    const int wrapWidth = int(std::floor(box.width)) - 2 * outline;
    const std::string text = withoutCutCharacter(m_def.text);
    std::vector<std::string> lines = layoutLines(font, text, wrap, std::max(1, wrapWidth));
    // layoutLines gives one empty line for an empty text, which would otherwise claim the height
    // of a line.
    if (text.empty()) lines.clear();

    const int lineSkip = std::max(1, TTF_FontLineSkip(font));
    int widest = 0;
    std::vector<int> widths;
    for (const auto& l : lines)
        widths.push_back(textWidth(font, l)), widest = std::max(widest, widths.back());
    // The outline is counted once around the whole block, not per line: 3 lines with a skip of 40
    // and outline 2 are 124 high.
    const int textW = lines.empty() ? 0 : widest + 2 * outline;
    const int textH = lines.empty() ? 0 : int(lines.size()) * lineSkip + 2 * outline;
    m_inkSize = Size(float(textW), float(textH));
    // Each axis is settled alone, so a box with only a width wraps there and takes its height from
    // the text.
    const float cw = box.width > 0.f ? box.width : float(textW);
    const float ch = box.height > 0.f ? box.height : float(textH);
    setContentSize(Size(cw, ch));
    if (lines.empty()) return;

    // Layout in content space, y down from the top of the box.
    int top = 0;
    // Text taller than the box gets a negative top and sticks out: 124 in a box of 100 starts at
    // -12 when centred and at -24 when aligned to the bottom.
    if (m_def.vAlign == TextVAlign::Center)
        top = int(std::floor((ch - textH) * 0.5f));
    else if (m_def.vAlign == TextVAlign::Bottom)
        top = int(std::floor(ch - textH));

    // Lines rendered last time, reused when the text, font and outline match.
    auto previous = std::move(m_lines);
    // The new list takes in only lines this rebuild asks for. The others go away with previous, so
    // the store does not grow as the text changes.
    m_lines = std::make_shared<Lines>();
    m_rendered = 0;
    auto render = [&](const std::string& line, int width, Coverage& out) {
        if (previous)
            for (auto& kept : previous->entries)
                if (kept.font == font && kept.outline == width && kept.text == line && !kept.taken) {
                    kept.taken = true;
                    out = kept.coverage;
                    const bool ok = kept.ok;
                    m_lines->entries.push_back(std::move(kept));
                    return ok;
                }
        ++m_rendered;
        Lines::Entry e{font, width, line, {}, false, false};
        // The font for this outline width is opened only when a line really has to be rendered.
        TTF_Font* drawn = width > 0 ? openFont(m_def.fontFile, m_def.fontSize, width) : font;
        e.ok = drawn && renderCoverage(drawn, line, e.coverage);
        out = e.coverage;
        m_lines->entries.push_back(std::move(e));
        return m_lines->entries.back().ok;
    };

    std::vector<Coverage> fills, outlines;
    for (size_t i = 0; i < lines.size(); ++i) {
        int x = outline;
        if (m_def.hAlign == TextHAlign::Center)
            x = int(std::floor((cw - widths[i]) * 0.5f));
        else if (m_def.hAlign == TextHAlign::Right)
            x = int(std::floor(cw - outline - widths[i]));
        const int y = top + outline + int(i) * lineSkip;
        Coverage fill;
        // A blank or failed line is left out, but y comes from the index, so the lines after it
        // keep their rows.
        if (!render(lines[i], 0, fill)) continue;
        fill.x = x;
        fill.y = y;
        fills.push_back(std::move(fill));
        if (outline > 0) {
            Coverage o;
            if (render(lines[i], outline, o)) {
                // The outlined picture is larger than the plain one by the outline width on every
                // side, so it starts that much further left and up to line up with the fill.
                o.x = x - outline;
                o.y = y - outline;
                outlines.push_back(std::move(o));
            }
        }
    }
    if (fills.empty()) return;

    const bool shadow = m_def.shadow && m_def.shadowColor.a > 0;
    const int sdx = int(std::lround(m_def.shadowOffset.x));
    const int sdy = int(-std::lround(m_def.shadowOffset.y)); // y up -> rows down
    // The extremes are placeholders that the first grow replaces; the check above guarantees at
    // least one fill.
    int minX = INT32_MAX, minY = INT32_MAX, maxX = INT32_MIN, maxY = INT32_MIN;
    auto grow = [&](const Coverage& c, int dx, int dy) {
        minX = std::min(minX, c.x + dx);
        minY = std::min(minY, c.y + dy);
        maxX = std::max(maxX, c.x + dx + c.w);
        maxY = std::max(maxY, c.y + dy + c.h);
    };
    for (const auto& c : fills) grow(c, 0, 0);
    for (const auto& c : outlines) grow(c, 0, 0);
    if (shadow) {
        for (const auto& c : fills) grow(c, sdx, sdy);
        for (const auto& c : outlines) grow(c, sdx, sdy);
    }
    const int w = maxX - minX, h = maxY - minY;
    if (w <= 0 || h <= 0) return;

    // Both maps cover the joint bounds of text, outline and shadow, so index 0 is layout point
    // (minX, minY).
    std::vector<uint8_t> fillCov(size_t(w) * h, 0), outlineCov(size_t(w) * h, 0);
    for (const auto& c : fills) blitMax(fillCov, w, h, c, minX, minY);
    for (const auto& c : outlines) blitMax(outlineCov, w, h, c, minX, minY);

    const Color4B fillColor(m_def.color, 255);
    Image img(w, h);
    uint8_t* px = img.data();
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const size_t i = size_t(y) * w + x;
            Premul p;
            if (shadow) {
                // Looks back from the shadow to the shape that casts it: with offset (2, -2) pixel
                // (10, 10) reads (8, 8). Fill and outline are joined by their maximum so they cast
                // one even shadow.
                int sx = x - sdx, sy = y - sdy;
                if (sx >= 0 && sx < w && sy >= 0 && sy < h) {
                    size_t j = size_t(sy) * w + sx;
                    p.over(m_def.shadowColor, std::max(fillCov[j], outlineCov[j]) / 255.f);
                }
            }
            // The order matters: the outline goes over the shadow, and the fill covers the inner
            // part of the outline.
            if (outlineCov[i]) p.over(m_def.outlineColor, outlineCov[i] / 255.f);
            if (fillCov[i]) p.over(fillColor, fillCov[i] / 255.f);
            uint8_t* o = px + i * 4;
            o[0] = toByte(p.r);
            o[1] = toByte(p.g);
            o[2] = toByte(p.b);
            o[3] = toByte(p.a);
        }
    }
    m_texture = Texture::fromImage(std::move(img), "<label>");
    m_rect = Rect(0, 0, float(w), float(h));
    // Turns the lowest row into a bottom edge with y up: maxY = 104 in content 100 high puts the
    // picture at y = -4.
    m_inkOrigin = Vec2(float(minX), ch - float(maxY));
}

void Label::draw(Renderer& renderer, const Affine& toTarget, const DrawState& state) {
    if (!m_texture) return;
    QuadStyle style;
    const Color3B c = getColor();
    // The label's own colour is multiplied by the inherited one, so white changes nothing: 255 *
    // 128 / 255 = 128. Neither needs a rebuild.
    style.tint = {uint8_t(c.r * state.color.r / 255), uint8_t(c.g * state.color.g / 255),
                  uint8_t(c.b * state.color.b / 255)};
    style.opacity = state.opacity * (getOpacity() / 255.f);
    style.blend = m_blend;
    style.filter = m_filter;
    renderer.drawTexture(*m_texture, toTarget * Affine::translation(m_inkOrigin.x, m_inkOrigin.y), style);
}

} // namespace eng
