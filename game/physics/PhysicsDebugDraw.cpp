/*
 * Turns Box2D's debug callbacks into filled rectangles on the renderer. The node registers its
 * drawer with the world; in the draw pass it binds the renderer, lets the world call back into the
 * Draw methods, and unbinds again. World metres become pixels first, and the bound transform then
 * takes pixels to the target. Outlines, circles and axes all end in line, which holds the renderer
 * check for them.
 */
#include "game/physics/PhysicsDebugDraw.hpp"

#include "engine/render/Renderer.hpp"

#include <algorithm>
#include <cmath>

namespace {
constexpr float kLineWidth = 1.5f; // points of the design space
constexpr int kCircleSegments = 16;
constexpr float kFillAlpha = 0.3f;

eng::Color4B toColor(const b2Color& c, float alpha) {
    // Adding 0.5 before the cast rounds to nearest: 0.5 becomes 128, where plain truncation would
    // give 127.
    auto u8 = [](float v) { return static_cast<uint8_t>(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); };
    return {u8(c.r), u8(c.g), u8(c.b), u8(c.a * alpha)};
}
} // namespace

PhysicsDebugDraw::PhysicsDebugDraw(float ratio) : m_ratio(ratio) {
    SetFlags(BallFlight::kDebugFlags);
}

void PhysicsDebugDraw::bind(eng::Renderer& renderer, const eng::Affine& toTarget, float opacity) {
    m_renderer = &renderer;
    m_toTarget = toTarget;
    m_opacity = opacity;
    // The count restarts here and not in unbind, so it can still be read after the pass.
    m_drawn = 0;
}

void PhysicsDebugDraw::unbind() {
    m_renderer = nullptr;
}

// A segment is a thin rectangle along a -> b.
void PhysicsDebugDraw::line(eng::Vec2 a, eng::Vec2 b, const b2Color& color, float alpha) {
    if (!m_renderer) return;
    const float dx = b.x - a.x, dy = b.y - a.y;
    const float len = std::sqrt(dx * dx + dy * dy);
    // A zero length would divide by zero below; the negated test also turns away NaN.
    if (!(len > 0.f)) return;
    const float c = dx / len, s = dy / len;
    // Rotates the x axis onto the segment and moves the origin to a. For a = (10, 20) and b = (10,
    // 60), len is 40, c is 0 and s is 1, so the local point (40, 0) lands on (10, 60). The
    // rectangle starts half a line width below the axis to stay centred on it.
    const eng::Affine along{c, s, -s, c, a.x, a.y};
    eng::QuadStyle style;
    style.opacity = m_opacity;
    m_renderer->fillRect(eng::Rect(0.f, -kLineWidth / 2.f, len, kLineWidth), m_toTarget * along,
                         toColor(color, alpha), style);
    ++m_drawn;
}

void PhysicsDebugDraw::DrawPolygon(const b2Vec2* vertices, int32 vertexCount, const b2Color& color) {
    for (int32 i = 0; i < vertexCount; ++i)
        line(toPixels(vertices[i]), toPixels(vertices[(i + 1) % vertexCount]), color);
}

void PhysicsDebugDraw::DrawSolidPolygon(const b2Vec2* vertices, int32 vertexCount, const b2Color& color) {
    // Boxes (all this game makes) are parallelograms: the unit square mapped
    // onto three of their corners fills them exactly.
    if (m_renderer && vertexCount == 4) {
        const eng::Vec2 v0 = toPixels(vertices[0]), v1 = toPixels(vertices[1]), v3 = toPixels(vertices[3]);
        const eng::Vec2 v2 = toPixels(vertices[2]);
        // In a parallelogram both diagonals share a midpoint, so v1 + v3 equals v0 + v2; a
        // hundredth of a pixel is allowed for rounding.
        const bool parallelogram =
            std::fabs(v1.x + v3.x - v0.x - v2.x) < 0.01f && std::fabs(v1.y + v3.y - v0.y - v2.y) < 0.01f;
        if (parallelogram) {
            // Sends (0, 0) to v0, (1, 0) to v1 and (0, 1) to v3; (1, 1) then falls on v2 because
            // of the test above.
            const eng::Affine unit{v1.x - v0.x, v1.y - v0.y, v3.x - v0.x, v3.y - v0.y, v0.x, v0.y};
            eng::QuadStyle style;
            style.opacity = m_opacity;
            m_renderer->fillRect(eng::Rect(0.f, 0.f, 1.f, 1.f), m_toTarget * unit, toColor(color, kFillAlpha),
                                 style);
            ++m_drawn;
        }
    }
    // Drawn after the fill so the outline stays on top; other shapes get the outline alone.
    DrawPolygon(vertices, vertexCount, color);
}

void PhysicsDebugDraw::DrawCircle(const b2Vec2& center, float radius, const b2Color& color) {
    const eng::Vec2 c = toPixels(center);
    const float r = radius * m_ratio;
    eng::Vec2 prev(c.x + r, c.y);
    for (int i = 1; i <= kCircleSegments; ++i) {
        // Sixteen chords of 22.5 degrees run slightly inside the true circle: at a radius of 30 px
        // the widest gap is about 0.6 px.
        const float t = 2.f * eng::kPi * float(i) / float(kCircleSegments);
        const eng::Vec2 next(c.x + r * std::cos(t), c.y + r * std::sin(t));
        line(prev, next, color);
        prev = next;
    }
}

void PhysicsDebugDraw::DrawSolidCircle(const b2Vec2& center, float radius, const b2Vec2& axis,
                                       const b2Color& color) {
    DrawCircle(center, radius, color);
    const eng::Vec2 c = toPixels(center);
    // The spoke follows the body's axis and makes its rotation visible, which the outline hardly
    // shows.
    line(c, {c.x + axis.x * radius * m_ratio, c.y + axis.y * radius * m_ratio}, color);
}

void PhysicsDebugDraw::DrawSegment(const b2Vec2& p1, const b2Vec2& p2, const b2Color& color) {
    line(toPixels(p1), toPixels(p2), color);
}

void PhysicsDebugDraw::DrawTransform(const b2Transform& xf) {
    // In metres: 12.8 px at the default ratio.
    const float axisScale = 0.4f;
    const b2Vec2 p = xf.p;
    DrawSegment(p, p + axisScale * xf.q.GetXAxis(), b2Color(1.f, 0.f, 0.f));
    DrawSegment(p, p + axisScale * xf.q.GetYAxis(), b2Color(0.f, 1.f, 0.f));
}

void PhysicsDebugDraw::DrawPoint(const b2Vec2& p, float size, const b2Color& color) {
    if (!m_renderer) return;
    const eng::Vec2 c = toPixels(p);
    eng::QuadStyle style;
    style.opacity = m_opacity;
    // Only the centre is scaled by the ratio; size is already in pixels.
    m_renderer->fillRect(eng::Rect(c.x - size / 2.f, c.y - size / 2.f, size, size), m_toTarget,
                         toColor(color, 1.f), style);
    ++m_drawn;
}

// --- the node ------------------------------------------------------------------

std::shared_ptr<PhysicsDebugNode> PhysicsDebugNode::create(b2World* world) {
    auto node = eng::makeNode<PhysicsDebugNode>();
    node->setWorld(world);
    return node;
}

void PhysicsDebugNode::setWorld(b2World* world) {
    // The world keeps a raw pointer to the drawer, so the old world is released before the new one
    // takes it.
    if (m_world) m_world->SetDebugDraw(nullptr);
    m_world = world;
    if (m_world) m_world->SetDebugDraw(&m_drawer);
}

void PhysicsDebugNode::draw(eng::Renderer& renderer, const eng::Affine& toTarget,
                            const eng::DrawState& state) {
    if (!m_world) return;
    m_drawer.bind(renderer, toTarget, state.opacity);
    m_world->DebugDraw();
    m_drawer.unbind();
}
