/*
 * Turns a caption into pixels on a Canvas: the string is translated, its size is reduced to fit,
 * SDL_ttf renders it to a coverage mask, and that mask is blended in the style's colour. The
 * helpers font, renderMask and measure share the font cache and take no lock themselves, so
 * callers hold g_fontMutex. The font path has to be set before the first lookup, because opened
 * sizes stay cached.
 */
#include "tools/assetkit/Text.hpp"
#include "tools/assetkit/Languages.hpp"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cmath>
#include <map>
#include <mutex>

namespace kit {

namespace {
std::mutex g_fontMutex;
std::string g_fontPath;
std::map<int, TTF_Font*> g_fonts;

// A failed open is cached as null too, so a size that could not be opened is not tried again.
TTF_Font* font(int size) {
    auto it = g_fonts.find(size);
    if (it != g_fonts.end()) return it->second;
    TTF_Font* f = TTF_OpenFont(g_fontPath.c_str(), size);
    g_fonts[size] = f;
    return f;
}

// Renders one string to an 8-bit coverage mask (the surface's alpha).
bool renderMask(const std::string& text, int size, int outline, std::vector<unsigned char>& mask, int& w,
                int& h) {
    TTF_Font* f = font(size);
    if (!f || text.empty()) return false;
    // The outline is state on the shared cached font. It goes back to 0 straight after rendering,
    // or later measurements and fill passes would use outlined glyphs.
    TTF_SetFontOutline(f, outline);
    SDL_Surface* s = TTF_RenderUTF8_Blended(f, text.c_str(), SDL_Color{255, 255, 255, 255});
    TTF_SetFontOutline(f, 0);
    if (!s) return false;
    SDL_Surface* conv = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    if (!conv) return false;
    w = conv->w;
    h = conv->h;
    mask.assign(size_t(w) * h, 0);
    SDL_LockSurface(conv);
    for (int y = 0; y < h; ++y) {
        // Rows are stepped by pitch, which may exceed w * 4, while the mask is packed with no
        // padding. RGBA32 fixes the byte order, so alpha is byte 3.
        const unsigned char* row = static_cast<const unsigned char*>(conv->pixels) + size_t(y) * conv->pitch;
        for (int x = 0; x < w; ++x) mask[size_t(y) * w + x] = row[x * 4 + 3];
    }
    SDL_UnlockSurface(conv);
    SDL_FreeSurface(conv);
    return true;
}

float measure(const std::string& text, int size) {
    TTF_Font* f = font(size);
    int w = 0, h = 0;
    if (!f || TTF_SizeUTF8(f, text.c_str(), &w, &h) != 0) return 0;
    return float(w);
}

void drawAt(Canvas& c, const std::string& english, float x, float cy, TextStyle st, bool centred,
            float maxWidth) {
    const std::string text = localise(english);
    std::lock_guard<std::mutex> lock(g_fontMutex);
    const Affine& m = c.transform();
    float sc = m.meanScale();
    int size = std::max(6, int(std::lround(st.size * sc)));
    // maxWidth is in canvas units and the limit in pixels. Shrinking stops at size 8, so a long
    // text can still end up wider than the limit.
    float limit = maxWidth * sc;
    if (maxWidth > 0)
        while (size > 8 && measure(text, size) + 2 * st.outline * sc > limit) size -= 1;
    Pt p = m.apply({x, cy});
    {
        // A word cut off by the edge of its picture or its box reads as a fault in any language.
        const float inkW = measure(text, size) + 2 * st.outline * sc;
        const float left = centred ? p.x - inkW * 0.5f : p.x - st.outline * sc;
        const bool inPicture = left >= -1.f && left + inkW <= float(c.width()) + 1.f;
        noteDrawnText(english, text, inPicture && (maxWidth <= 0 || inkW <= limit + 1.f));
    }
    int ol = int(std::lround(st.outline * sc));
    std::vector<unsigned char> mask;
    int w = 0, h = 0;
    // The outlined mask goes down first and the fill covers its middle. It starts ol pixels
    // further left so both passes line up.
    if (ol > 0 && renderMask(text, size, ol, mask, w, h)) {
        float left = centred ? p.x - w * 0.5f : p.x - ol;
        c.blendAlphaMask(mask.data(), w, w, h, int(std::lround(left)), int(std::lround(p.y - h * 0.5f)),
                         st.outlineColor);
    }
    if (renderMask(text, size, 0, mask, w, h)) {
        float left = centred ? p.x - w * 0.5f : p.x;
        c.blendAlphaMask(mask.data(), w, w, h, int(std::lround(left)), int(std::lround(p.y - h * 0.5f)),
                         st.color);
    }
}
} // namespace

void setCaptionFont(const std::string& ttfPath) {
    std::lock_guard<std::mutex> lock(g_fontMutex);
    g_fontPath = ttfPath;
    if (!TTF_WasInit()) TTF_Init();
}

bool captionFontOk() {
    std::lock_guard<std::mutex> lock(g_fontMutex);
    return font(24) != nullptr;
}

void drawText(Canvas& c, const std::string& text, float cx, float cy, TextStyle st, float maxWidth) {
    drawAt(c, text, cx, cy, st, true, maxWidth);
}

void drawTextLeft(Canvas& c, const std::string& text, float x, float cy, TextStyle st) {
    drawAt(c, text, x, cy, st, false, 0);
}

float textWidth(const std::string& text, float size) {
    // Measures the translated text, without canvas scale or outline.
    const std::string shown = localise(text);
    std::lock_guard<std::mutex> lock(g_fontMutex);
    return measure(shown, int(std::lround(size)));
}

} // namespace kit
