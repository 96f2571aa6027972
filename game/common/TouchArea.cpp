/*
 * Finds which node a finger meant, trying exact bounding boxes first and then boxes enlarged to a
 * minimum side. Both passes skip null entries and return an index into the caller's list, or -1.
 */
#include "game/common/TouchArea.hpp"

#include <algorithm>
#include <limits>

eng::Rect touchArea(const eng::Node& node, float minSide) {
    const eng::Rect box = node.getBoundingBox();
    // A 40 x 100 box with minSide 60 becomes 60 x 100, gaining 10 on the left and right.
    const float w = std::max(box.size.width, minSide), h = std::max(box.size.height, minSide);
    return {{box.getMidX() - w / 2.f, box.getMidY() - h / 2.f}, eng::Size(w, h)};
}

int pickInMargin(const std::vector<const eng::Node*>& nodes, eng::Vec2 p, float minSide) {
    int best = -1;
    float bestDistance = std::numeric_limits<float>::max();
    for (size_t i = 0; i < nodes.size(); ++i) {
        if (!nodes[i]) continue;
        const eng::Rect area = touchArea(*nodes[i], minSide);
        if (!area.containsPoint(p)) continue;
        const eng::Rect box = nodes[i]->getBoundingBox();
        const float d = p.distance({box.getMidX(), box.getMidY()});
        // Strictly nearer, so on a tie the earlier node keeps the touch.
        if (d < bestDistance) {
            bestDistance = d;
            best = int(i);
        }
    }
    return best;
}

int pickTouched(const std::vector<const eng::Node*>& nodes, eng::Vec2 p, float minSide) {
    for (size_t i = 0; i < nodes.size(); ++i)
        if (nodes[i] && nodes[i]->getBoundingBox().containsPoint(p)) return int(i);
    return pickInMargin(nodes, p, minSide);
}
