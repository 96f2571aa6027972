#pragma once
// Draws a Box2D world's shapes at 32 pixels per metre: outlines (and a light
// fill for boxes and circles) through our renderer. PhysicsDebugNode is the
// node that hands the drawer the renderer and its transform in the draw pass;
// put it in the layer whose space is the world's (the scene's, in pixels).
#include "engine/core/Node.hpp"
#include "game/physics/BallFlight.hpp"

#include <box2d/box2d.h>

namespace eng {
class Renderer;
}

class PhysicsDebugDraw : public b2Draw {
public:
    explicit PhysicsDebugDraw(float ratio = kPtmRatio);

    // Drawing goes to `renderer` through `toTarget` (pixel space to target)
    // until unbind; unbound, every call does nothing.
    void bind(eng::Renderer& renderer, const eng::Affine& toTarget, float opacity);
    void unbind();
    bool isBound() const { return m_renderer != nullptr; }

    void DrawPolygon(const b2Vec2* vertices, int32 vertexCount, const b2Color& color) override;
    void DrawSolidPolygon(const b2Vec2* vertices, int32 vertexCount, const b2Color& color) override;
    void DrawCircle(const b2Vec2& center, float radius, const b2Color& color) override;
    void DrawSolidCircle(const b2Vec2& center, float radius, const b2Vec2& axis,
                         const b2Color& color) override;
    void DrawSegment(const b2Vec2& p1, const b2Vec2& p2, const b2Color& color) override;
    void DrawTransform(const b2Transform& xf) override;
    void DrawPoint(const b2Vec2& p, float size, const b2Color& color) override;

    // How many primitives reached the renderer since the last bind (tests).
    int drawn() const { return m_drawn; }

private:
    eng::Vec2 toPixels(const b2Vec2& p) const { return {p.x * m_ratio, p.y * m_ratio}; }
    void line(eng::Vec2 a, eng::Vec2 b, const b2Color& color, float alpha = 1.f);
    float m_ratio;
    eng::Renderer* m_renderer = nullptr;
    eng::Affine m_toTarget;
    float m_opacity = 1.f;
    int m_drawn = 0;
};

// Draws `world` in the draw pass of the node's parent (after the parent's own
// drawing when given a high z). The world must outlive the node or be cleared
// with setWorld(nullptr).
class PhysicsDebugNode : public eng::Node {
public:
    static std::shared_ptr<PhysicsDebugNode> create(b2World* world);
    const char* typeName() const override { return "PhysicsDebugNode"; }
    void setWorld(b2World* world);
    PhysicsDebugDraw& drawer() { return m_drawer; }
    void draw(eng::Renderer& renderer, const eng::Affine& toTarget, const eng::DrawState& state) override;

private:
    b2World* m_world = nullptr;
    PhysicsDebugDraw m_drawer;
};
