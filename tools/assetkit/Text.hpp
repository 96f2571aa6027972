#pragma once
// Captions with SDL2_ttf. The font library is not thread-safe, so every call
// takes one lock; the glyph work is small next to the painting.
#include "tools/assetkit/Raster.hpp"

#include <string>

namespace kit {

struct TextStyle {
    float size = 32;
    Color color = Color::rgb(60, 40, 30);
    float outline = 0; // pixels of outline around the glyphs
    Color outlineColor = Color::rgb(255, 255, 255);
};

// The font every caption uses; set once before any drawing.
void setCaptionFont(const std::string& ttfPath);
bool captionFontOk();
// Draws text centred on (cx, cy) in the canvas's current translation and
// scale; shrinks the size until the text fits maxWidth (0: no limit).
void drawText(Canvas& c, const std::string& text, float cx, float cy, TextStyle st, float maxWidth = 0);
// Left edge at x, vertically centred on cy.
void drawTextLeft(Canvas& c, const std::string& text, float x, float cy, TextStyle st);
float textWidth(const std::string& text, float size);

} // namespace kit
