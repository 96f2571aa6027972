#pragma once
// Particle systems configured from plist files (see ParticleSystem.cpp for the
// keys read) or from a definition struct, plus a built-in snow effect.
#include "engine/content/Sprite.hpp"

#include <random>
#include <vector>

namespace eng {

struct ParticleDef {
    int maxParticles = 100;
    float duration = -1.f;     // seconds of emission, -1 = for ever
    float emissionRate = 10.f; // particles per second (0: maxParticles / life)
    float life = 1.f, lifeVar = 0.f;
    float angle = 90.f, angleVar = 0.f; // degrees, counter-clockwise from +x
    float speed = 100.f, speedVar = 0.f;
    Vec2 gravity;
    Vec2 sourcePosVar; // emission area half-extent
    float radialAccel = 0.f, radialAccelVar = 0.f;
    float tangentialAccel = 0.f, tangentialAccelVar = 0.f;
    float startSize = 16.f, startSizeVar = 0.f, endSize = -1.f, endSizeVar = 0.f; // -1: same as start
    float startSpin = 0.f, startSpinVar = 0.f, endSpin = 0.f, endSpinVar = 0.f;
    Color4F startColor, startColorVar{0, 0, 0, 0}, endColor, endColorVar{0, 0, 0, 0};
    BlendFunc blend = BlendFunc::PREMULTIPLIED;
    std::string textureFile; // found through the search path
    Texture::Ptr texture;    // or given directly (inline image data)
};

class ParticleSystem : public Node {
public:
    // A missing or malformed file logs one line and yields an empty system
    // that emits nothing.
    static std::shared_ptr<ParticleSystem> create(const std::string& plistFile);
    static std::shared_ptr<ParticleSystem> createWithDef(const ParticleDef& def);
    // Built-in snowfall over the width of the design space.
    static std::shared_ptr<ParticleSystem> createSnow();
    ParticleSystem();
    const char* typeName() const override { return "ParticleSystem"; }
    std::string textureName() const override { return m_def.textureFile; }

    static bool parsePlist(const std::string& xmlText, const std::string& nameForLog, ParticleDef& out);

    void stopSystem();  // stops emitting; live particles fade out
    void resetSystem(); // clears and starts emitting again
    bool isActive() const { return m_active; }
    size_t getParticleCount() const { return m_particles.size(); }
    bool isEmpty() const { return m_empty; } // made from a bad file
    // Removes itself when it has stopped and no particle is left.
    void setAutoRemoveOnFinish(bool r) { m_autoRemove = r; }

    ParticleDef& def() { return m_def; }
    void setEmissionRate(float r) { m_def.emissionRate = r; }
    void setLife(float l) { m_def.life = l; }
    void setSpeed(float s) { m_def.speed = s; }
    void setSpeedVar(float s) { m_def.speedVar = s; }
    void setAngle(float a) { m_def.angle = a; }
    void setGravity(Vec2 g) { m_def.gravity = g; }
    void setStartSize(float s) { m_def.startSize = s; }
    void setEndSize(float s) { m_def.endSize = s; }
    void setStartColor(Color4F c) { m_def.startColor = c; }
    void setEndColor(Color4F c) { m_def.endColor = c; }
    void setBlendAdditive(bool a) { m_def.blend = a ? BlendFunc::ADDITIVE : BlendFunc::PREMULTIPLIED; }

    void onEnter() override;
    void update(float dt) override;
    // At rest once it emits no more and every particle is gone.
    bool needsNextUpdate() const override;
    void draw(Renderer& renderer, const Affine& toTarget, const DrawState& state) override;

private:
    struct Particle {
        Vec2 pos, dir;
        float radialAccel, tangentialAccel;
        Color4F color, deltaColor;
        float size, deltaSize, rotation, deltaRotation, timeToLive;
    };
    void emit();
    ParticleDef m_def;
    std::vector<Particle> m_particles;
    float m_emitCounter = 0.f, m_elapsed = 0.f;
    bool m_active = true, m_empty = false, m_autoRemove = false;
    std::minstd_rand m_rng{12345};
};

} // namespace eng
