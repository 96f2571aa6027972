/*
 * Backs an off-screen picture with a texture whose image is written on the CPU, and takes captures
 * of the running scene. Drawing into the picture builds a temporary renderer over that image and
 * walks a node tree at once; drawing the picture itself hands the same texture to whichever
 * renderer is passed in. One flag, set for the length of the walk, keeps those two paths from
 * overlapping. Captures instead run through two one-shot timers on the scene: the first renders
 * and saves, the second reports.
 */
#include "engine/render/RenderTarget.hpp"
#include "engine/render/SceneRender.hpp"

#include "engine/core/Director.hpp"
#include "engine/core/Log.hpp"
#include "engine/platform/Files.hpp"
#include "engine/render/Renderer.hpp"

#include <algorithm>

namespace eng {

namespace {

std::string outputPath(const std::string& fileName) {
    if (!fileName.empty() && fileName.front() == '/') return fileName;
    return Files::get().writablePath() + fileName;
}

// Adding 127 before dividing rounds to the nearest value: 100 * 150 = 15000 gives 59, where plain
// division would give 58. A factor of 255 leaves the other unchanged.
uint8_t mulColor(uint8_t a, uint8_t b) {
    return uint8_t((unsigned(a) * b + 127) / 255);
}

} // namespace

std::shared_ptr<RenderTarget> RenderTarget::create(int width, int height) {
    return std::make_shared<RenderTarget>(width, height);
}

// Negative sizes become 0, which leaves an empty image that drawNode and draw both skip.
RenderTarget::RenderTarget(int width, int height)
    : m_texture(Texture::fromImage(Image(std::max(width, 0), std::max(height, 0)), "<render target>")) {
    setContentSize(m_texture->size());
    setAnchorPoint({0.5f, 0.5f});
}

void RenderTarget::clear(Color4B straight) {
    m_texture->mutableImage().fill(Image::premultiply(straight));
}

void RenderTarget::drawNode(Node& node) {
    if (m_drawing) {
        logWarning("RenderTarget::drawNode: already drawing into this target; ignored");
        return;
    }
    Image& img = m_texture->mutableImage();
    if (img.empty()) return;
    m_drawing = true;
    Renderer renderer(img);
    // The target's own y-up space: (0, 0) is the bottom-left pixel corner.
    const Affine toPixels{1.f, 0.f, 0.f, -1.f, 0.f, float(img.height())};
    // With a height of 100, y = 0 maps to pixel edge 100 and y = 100 to edge 0. The default
    // DrawState means no opacity or colour is passed down from the node's parents.
    node.visit(renderer, toPixels, DrawState{});
    m_drawing = false;
}

bool RenderTarget::savePng(const std::string& fileName) const {
    if (fileName.empty()) {
        logWarning("RenderTarget::savePng: no file name");
        return false;
    }
    return m_texture->image().savePng(outputPath(fileName));
}

void RenderTarget::draw(Renderer& renderer, const Affine& toTarget, const DrawState& state) {
    // If the visited tree contains this target, drawing it would read the image being written.
    if (m_drawing || m_texture->image().empty()) return;
    QuadStyle style;
    style.opacity = state.opacity * (float(getOpacity()) / 255.f);
    const Color3B c = getColor();
    style.tint = {mulColor(c.r, state.color.r), mulColor(c.g, state.color.g), mulColor(c.b, state.color.b)};
    renderer.drawTexture(*m_texture, toTarget, style);
}

void captureScreen(const std::string& fileName, std::function<void(bool ok, const std::string& path)> done) {
    const std::string path = fileName.empty() ? std::string() : outputPath(fileName);
    Scene* scene = Director::exists() ? Director::get().getRunningScene() : nullptr;
    if (path.empty() || !scene) {
        logWarning("captureScreen \"" + fileName +
                   "\": " + (path.empty() ? "no file name" : "no running scene"));
        // On this path done runs before captureScreen returns, not on a later frame.
        if (done) done(false, path);
        return;
    }
    // The timers belong to the running scene: if it is replaced before they
    // fire, `done` (which usually captures that scene's layer) is dropped
    // with them instead of being called on a dead object.
    static unsigned serial = 0;
    const std::string key = "captureScreen#" + std::to_string(++serial);
    scene->scheduleOnce(
        [scene, path, key, done = std::move(done)](float) mutable {
            Director& director = Director::get();
            // A photo has the window's pixels, as the player sees it.
            Size window = director.getFrameSize();
            // Written as a negated test so that a NaN size also falls back to the design size.
            if (!(window.width >= 1.f && window.height >= 1.f)) window = director.getWinSize();
            Image shot(int(window.width), int(window.height), Color4B::BLACK);
            drawScene(director, shot);
            const bool ok = shot.savePng(path); // logs why when it cannot
            scene->scheduleOnce(
                [ok, path, done = std::move(done)](float) {
                    if (done) done(ok, path);
                },
                0.f, key + ".done");
        },
        0.f, key);
}

} // namespace eng
