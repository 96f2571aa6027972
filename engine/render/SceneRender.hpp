#pragma once
// Drawing the director's scenes is the render module's job, so engine/core
// never needs a pixel.
#include "engine/render/Image.hpp"

namespace eng {

class Director;
class Renderer;

// Draws the running scene (and a fade in progress) into `target`: the design
// space is mapped onto the whole target, whatever its size.
void drawScene(Director& director, Image& target);
// The same through a renderer the caller set up (clips, recording).
void drawScene(Director& director, Renderer& renderer, Size targetPixels);

} // namespace eng
