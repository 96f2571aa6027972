#pragma once
// Small pictures answer a finger a little around them: each has a touch area
// of at least kMinTouchSide square about its centre. A touch on a picture
// itself always picks that picture, as before; one in the margin picks the
// nearest picture whose area holds it, so close neighbours split the space
// between them instead of one stealing the other's touches.
#include "engine/core/Math.hpp"
#include "engine/core/Node.hpp"

#include <vector>

// Points (the design frame's unit); a child's fingertip is about this wide.
constexpr float kMinTouchSide = 60.f;

// The node's box in its parent's space, grown about its centre to at least
// minSide along each axis.
eng::Rect touchArea(const eng::Node& node, float minSide = kMinTouchSide);

// Which of `nodes` a touch at `p` picks (all boxes in one parent space; null
// entries are not candidates): the first whose own box holds p, else the
// one with the nearest centre among those whose touch area holds p; -1 for none.
int pickTouched(const std::vector<const eng::Node*>& nodes, eng::Vec2 p, float minSide = kMinTouchSide);

// Only the margin: the nearest touch area holding p, ignoring the boxes
// themselves (for scenes that test the boxes in their own way first).
int pickInMargin(const std::vector<const eng::Node*>& nodes, eng::Vec2 p, float minSide = kMinTouchSide);
