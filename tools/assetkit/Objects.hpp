#pragma once
// Objects that several pictures share (a tool is both its panel icon and the
// thing under the finger). Each draws into a 100 x 100 box at the current
// transform; boxed() fits that box into a rectangle.
#include "tools/assetkit/Raster.hpp"

#include <functional>
#include <string>

namespace kit::obj {

void boxed(Canvas& c, float x, float y, float w, float h, const std::function<void()>& f);
// Recolours every pixel, keeping its coverage (shadows and silhouettes).
void silhouette(Canvas& c, Color col);

void tool(Canvas& c, const std::string& name);
void schoolItem(Canvas& c, int k); // 1..10
void fruit(Canvas& c, int k);      // 1..9
Color juiceColor(int k);           // 1..9, the fruit's juice
void hiddenItem(Canvas& c, int k); // 1..10
void litter(Canvas& c, int k, bool lab);
void sticker(Canvas& c, int k); // 1..6
// The six drawing subjects; as line art every mark is pure black.
void subject(Canvas& c, int k, bool lineArt, float line = 4);
void material(Canvas& c, int k, float w, float h); // 1..8, fills w x h

} // namespace kit::obj
