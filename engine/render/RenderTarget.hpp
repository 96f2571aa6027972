#pragma once
// An off-screen picture that nodes can be drawn into (the painting canvas,
// photos of drawings, screen captures).
#include "engine/core/Node.hpp"
#include "engine/render/Texture.hpp"

#include <string>

namespace eng {

class RenderTarget : public Node {
public:
    // Size in pixels = size in points.
    static std::shared_ptr<RenderTarget> create(int width, int height);
    RenderTarget(int width, int height);
    const char* typeName() const override { return "RenderTarget"; }
    std::string textureName() const override { return "<render target>"; }

    void clear(Color4B straight);
    // Draws `node` as if this target were a scene of its size (node positions
    // are in the target's pixel space, y up). Renders at once.
    void drawNode(Node& node);
    // Picture read back, top row first.
    Image readImage() const { return m_texture->image(); }
    // Saves a PNG into the writable directory (or to an absolute path).
    bool savePng(const std::string& fileName) const;
    Texture::Ptr texture() const { return m_texture; }

    // The target is drawn like a sprite of its size, anchor (0.5, 0.5).
    void draw(Renderer& renderer, const Affine& toTarget, const DrawState& state) override;

private:
    Texture::Ptr m_texture;
    bool m_drawing = false; // drawNode in progress: the target does not draw itself into itself
};

// Captures the running scene into `fileName` in the writable directory on the
// next frame, then calls done(ok, fullPath) on a later frame.
void captureScreen(const std::string& fileName, std::function<void(bool ok, const std::string& path)> done);

} // namespace eng
