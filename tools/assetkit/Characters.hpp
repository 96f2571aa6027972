#pragma once
// The characters: the four pupils with their outfit catalogue, the teacher,
// the ball player and the goalkeeper. The same drawing code makes the
// skeleton page regions and the dress-up panel thumbnails, so a thumbnail
// always shows the piece the pupil will wear.
#include "tools/assetkit/Raster.hpp"

#include <string>

namespace kit::chars {

// cat: "top", "pants", "sleeve", "shoe", "glasses"; pupil 1..4; index 0..5.
void drawPiece(Canvas& c, int pupil, const std::string& cat, int index);
// A dress-up panel button showing the piece on a soft card.
void drawThumb(Canvas& c, int pupil, const std::string& cat, int index);
// A pupil's face for the chooser buttons.
void drawFace(Canvas& c, int pupil, float cx, float cy, float r);

} // namespace kit::chars
