#pragma once
// The hint and feedback layer every scene adds: a pointing hand, a pulsing
// sparkle and a fading hand that show what to do next, sparkles with a sound
// (and now and then a spoken praise) where something was done right, and the
// full-screen celebration at the end of a phase. Positions are in the
// coordinates of the layer's parent (the layer sits at its origin).
#include "engine/content/ParticleSystem.hpp"
#include "engine/content/Sprite.hpp"
#include "engine/core/Scene.hpp"

#include <memory>

class helper_class : public eng::Layer {
public:
    // Make the layer, add it to its scene, then call Hint_main once.
    static std::shared_ptr<helper_class> create();
    helper_class();
    const char* typeName() const override { return "helper_class"; }

    // --- static feedback (no instance needed) ----------------------------------
    static void Tap_sound();                                   // "tap button.mp3"
    static void Scale_in_out_once(eng::Node* node);            // 0.93 and back, 0.2 + 0.2 s
    static void Scale_in_out(eng::Node* node);                 // 0.9 and back, 0.4 + 0.4 s, for ever
    static void Scale_in_out_2(eng::Node* node, float s);      // s - 0.1 and back to s, for ever
    static void Scale_in_out_2_once(eng::Node* node, float s); // the same, once

    // --- hints -------------------------------------------------------------
    // Creates the three hint sprites, invisible, at z 1000000.
    void Hint_main();
    // Stops and hides all three hints.
    void hide_hint();
    // Shows the hand again; its motion goes on.
    void show_hint();
    void start_hint();
    // The hand slides (x0, y0) -> (x1, y1) in t and back in t, for ever;
    // visible after `delay`. Rotation in degrees.
    void one_way_hint(float t, float x0, float y0, float x1, float y1, float delay, float rotation);
    // As one_way_hint, but the hand jumps back.
    void one_way_hint_2(float t, float x0, float y0, float x1, float y1, float delay, float rotation);
    // Pulses at design (x, y), visible after `delay`: the hand, the sparkle,
    // and the fading hand (fades in and out, fingertip at (x, y)).
    void blink_hint_Hand(float delay, float x, float y);
    // The same hand beside `target` (layer space) instead of over it: the
    // fingertip rests on its lower-right corner and the hand hangs below
    // and to the right, so the child still sees what to press.
    void blink_hint_Hand_beside(float delay, const eng::Rect& target);
    // The middle half of a picture's box: the target for a round badge or a
    // picture drawn with a margin, whose box corner lies off the drawing.
    static eng::Rect middleHalf(const eng::Rect& box);
    // Where that hand goes, in layer space.
    // Mirrored, it hangs to the left from the lower-left corner (chosen
    // where the right would leave the screen).
    eng::Vec2 handBeside(const eng::Rect& target, bool mirrored = false);
    void blink_hint(float delay, float x, float y);
    void blink_hint_2(float delay, float x, float y);

    // --- rewards -----------------------------------------------------------
    // Sparkle at pos after `delay` with "particle_sparkle.mp3" or
    // "particle_1.mp3"; about every second one is followed by a spoken praise
    // while appreciation_mode <= 2.
    void parti_main(eng::Vec2 pos, float delay);
    // Sparkle of a random kind with "particle.mp3"; no praise.
    void parti_main_two(eng::Vec2 pos, float delay);
    // "Complete_Particle.plist" falling from above the top edge, with "cheer.mp3".
    void parti_full_main(float delay);

    // 0, 1 or 2 allow the praise after parti_main; larger values suppress it.
    int appreciation_mode = 0;

    std::shared_ptr<eng::Sprite> hint_hand;        // "hand_indigation.png"
    std::shared_ptr<eng::Sprite> hint_sparkle;     // "particle_hint.png"
    std::shared_ptr<eng::Sprite> hint_hand_fading; // "hand_indigation.png", anchor (0.1, 0.9)
    std::shared_ptr<eng::ParticleSystem> sparkle_particle;
    std::shared_ptr<eng::ParticleSystem> sparkle_particle_two;
    std::shared_ptr<eng::ParticleSystem> full_particle;

private:
    void slideHint(float t, float back, float x0, float y0, float x1, float y1, float delay, float rotation);
    void startSparkle();
};
