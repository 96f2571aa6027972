// The animations every character shares (idle, blinks, cheering, the ball
// player's throw and the keeper's dive), keyed on the rig's bone names.
#include "tools/assetkit/CharacterRig.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace kit::chars {

using nlohmann::ordered_json;

namespace {

// Builds a character's animations as json: for each name, lists of timed keys for bones and for
// slot colours. An Anim collects one animation through chainable calls that take KeyT lists, small
// helpers add the motions used several times, and pupilAnimations fills a fresh Anim per name and
// stores its json in the result. In a KeyT, a holds the angle, the x value or the opacity, and b
// the y value where there is one. Each bone timeline ends at the animation's length on the value
// it started from, so that a repeat shows no jump; keep this when changing keys.
struct KeyT {
    float t;
    float a, b;
    bool stepped = false;
};

// Timelines are filed by bone or slot and then by kind. A rotation and a translation of one bone
// live side by side, but a second call of the same kind for the same bone replaces the first list.
class Anim {
public:
    Anim& rot(const std::string& bone, std::vector<KeyT> k) { return set(bone, "rotate", std::move(k)); }
    Anim& tr(const std::string& bone, std::vector<KeyT> k) { return set(bone, "translate", std::move(k)); }
    Anim& sc(const std::string& bone, std::vector<KeyT> k) { return set(bone, "scale", std::move(k)); }
    // Opacity is written as white with a varying last pair of hex digits. Values outside 0 to 1
    // are clamped first, so the pair always fits; 0.5 rounds from 127.5 to 128 and gives ffffff80.
    Anim& alpha(const std::string& slot, std::vector<KeyT> k) {
        ordered_json arr = ordered_json::array();
        for (const auto& q : k) {
            char hex[16];
            std::snprintf(hex, sizeof hex, "ffffff%02x", int(std::lround(std::clamp(q.a, 0.f, 1.f) * 255)));
            ordered_json e = {{"time", q.t}, {"color", hex}};
            if (q.stepped) e["curve"] = "stepped";
            arr.push_back(e);
        }
        m_slots[slot]["color"] = arr;
        return *this;
    }
    // A group without timelines is left out rather than written empty, so a reader has to test for
    // it, as duration in the skeleton test does.
    ordered_json json() const {
        ordered_json j;
        if (!m_bones.empty()) j["bones"] = m_bones;
        if (!m_slots.empty()) j["slots"] = m_slots;
        return j;
    }

private:
    // Rotation writes a as the angle and drops b, while the other kinds write both as x and y. A
    // scale key therefore needs 1, not 0, on an axis that should stay as it is.
    Anim& set(const std::string& bone, const char* kind, std::vector<KeyT> k) {
        ordered_json arr = ordered_json::array();
        for (const auto& q : k) {
            ordered_json e = {{"time", q.t}};
            if (std::string(kind) == "rotate")
                e["angle"] = q.a;
            else {
                e["x"] = q.a;
                e["y"] = q.b;
            }
            if (q.stepped) e["curve"] = "stepped";
            arr.push_back(e);
        }
        m_bones[bone][kind] = arr;
        return *this;
    }
    // ordered_json keeps insertion order, so bones are written in the order of their first call.
    ordered_json m_bones = ordered_json::object();
    ordered_json m_slots = ordered_json::object();
};

// Blinks: the closed-eye slot shows briefly at the given times.
void blinks(Anim& a, float len, std::initializer_list<float> at) {
    // With a length of 1.6 and a blink at 1.2 the keys are 0 off, 1.2 on, 1.32 off and 1.6 off.
    // The given times must rise, lie at least 0.12 apart and leave 0.12 before the end, or the
    // keys fall out of order.
    std::vector<KeyT> k{{0, 0, 0, true}};
    for (float t : at) {
        k.push_back({t, 1, 0, true});
        k.push_back({t + 0.12f, 0, 0, true});
    }
    k.push_back({len, 0, 0, true});
    a.alpha("Blink", k);
}

// The peak lies at half the length, 0.8 for 1.6. The arms take opposite signs because they mirror
// each other.
void breathe(Anim& a, float len) {
    a.sc("torso", {{0, 1, 1}, {len / 2, 1, 1.025f}, {len, 1, 1}});
    a.rot("head", {{0, 0, 0}, {len / 2, 2, 0}, {len, 0, 0}});
    a.rot("arm_l", {{0, 0, 0}, {len / 2, -3, 0}, {len, 0, 0}});
    a.rot("arm_r", {{0, 0, 0}, {len / 2, 3, 0}, {len, 0, 0}});
}

void happyFace(Anim& a, float len) {
    a.alpha("Mouth_happy", {{0, 1, 0, true}, {len - 0.05f, 0, 0, true}, {len, 0, 0, true}});
}

} // namespace

// The pupil set is built for everyone, so keepers, teachers and the ball player carry it too.
// ballPlayer adds four names, keeper adds Move and replaces Idle, and teacher changes Idle_EB
// alone.
ordered_json pupilAnimations(bool ballPlayer, bool keeper, bool teacher) {
    ordered_json anims = ordered_json::object();
    {
        Anim a;
        breathe(a, 1.6f);
        blinks(a, 1.6f, {1.2f});
        anims["Idle"] = a.json();
    }
    {
        Anim a;
        a.rot("head", {{0, 0, 0}, {0.6f, -5, 0}, {1.2f, 0, 0}});
        a.sc("torso", {{0, 1, 1}, {0.6f, 1, 1.02f}, {1.2f, 1, 1}});
        blinks(a, 1.2f, {0.3f, 0.75f});
        // The mouth shows from 0.2 to 0.4 and from 0.6 to 0.8; stepped keys make it flip instead
        // of fade.
        if (teacher)
            a.alpha("Mouth_happy", {{0, 0, 0, true},
                                    {0.2f, 1, 0, true},
                                    {0.4f, 0, 0, true},
                                    {0.6f, 1, 0, true},
                                    {0.8f, 0, 0, true},
                                    {1.2f, 0, 0, true}});
        anims["Idle_EB"] = a.json();
    }
    {
        Anim a;
        // Equal keys at 0.35 and 0.7 hold the pose; with one key the return would start at once.
        a.tr("head", {{0, 0, 0}, {0.35f, 0, -10}, {0.7f, 0, -10}, {1.0f, 0, 0}});
        a.rot("head", {{0, 0, 0}, {0.35f, -8, 0}, {0.7f, -8, 0}, {1.0f, 0, 0}});
        a.sc("torso", {{0, 1, 1}, {0.35f, 1, 0.95f}, {0.7f, 1, 0.95f}, {1.0f, 1, 1}});
        a.rot("arm_l", {{0, 0, 0}, {0.35f, 14, 0}, {0.7f, 14, 0}, {1.0f, 0, 0}});
        a.rot("arm_r", {{0, 0, 0}, {0.35f, -14, 0}, {0.7f, -14, 0}, {1.0f, 0, 0}});
        anims["Down"] = a.json();
    }
    {
        Anim a;
        a.rot("torso", {{0, 0, 0}, {0.4f, -7, 0}, {0.7f, -7, 0}, {1.0f, 0, 0}});
        a.rot("head", {{0, 0, 0}, {0.4f, -12, 0}, {0.7f, -12, 0}, {1.0f, 0, 0}});
        a.rot("arm_r", {{0, 0, 0}, {0.4f, 28, 0}, {0.7f, 28, 0}, {1.0f, 0, 0}});
        anims["Right"] = a.json();
    }
    {
        Anim a;
        // Once raised, the arm swings between 150 and 165 until 0.75, which makes the wave.
        a.rot("arm_r",
              {{0, 0, 0}, {0.3f, 160, 0}, {0.45f, 150, 0}, {0.6f, 165, 0}, {0.75f, 155, 0}, {1.0f, 0, 0}});
        a.rot("fore_r", {{0, 0, 0}, {0.3f, -15, 0}, {0.75f, -15, 0}, {1.0f, 0, 0}});
        a.tr("head", {{0, 0, 0}, {0.3f, 0, 6}, {0.75f, 0, 6}, {1.0f, 0, 0}});
        a.rot("head", {{0, 0, 0}, {0.3f, 6, 0}, {0.75f, 6, 0}, {1.0f, 0, 0}});
        anims["Up"] = a.json();
    }
    {
        Anim a;
        // A crouch to -10, a hop to 46 and a small dip to -6 after landing. The torso scale below
        // is keyed to the same times, so move the two together.
        a.tr("hip", {{0, 0, 0}, {0.15f, 0, -10}, {0.4f, 0, 46}, {0.65f, 0, 0}, {0.75f, 0, -6}, {1.0f, 0, 0}});
        a.rot("arm_l", {{0, 0, 0}, {0.15f, -20, 0}, {0.4f, -150, 0}, {0.7f, -140, 0}, {1.0f, 0, 0}});
        a.rot("arm_r", {{0, 0, 0}, {0.15f, 20, 0}, {0.4f, 150, 0}, {0.7f, 140, 0}, {1.0f, 0, 0}});
        // Width goes against height: wider and lower in the crouch and on landing, narrower and
        // taller in the air.
        a.sc("torso", {{0, 1, 1},
                       {0.15f, 1.04f, 0.95f},
                       {0.4f, 0.97f, 1.04f},
                       {0.65f, 1, 1},
                       {0.75f, 1.03f, 0.97f},
                       {1.0f, 1, 1}});
        happyFace(a, 1.0f);
        anims["Happy"] = a.json();
    }
    {
        Anim a;
        // Upper arms and forearms, left and right, get the same times with opposite angles, so the
        // sides stay mirrored.
        std::vector<KeyT> al{{0, 0, 0}}, ar{{0, 0, 0}}, fl{{0, 0, 0}}, fr{{0, 0, 0}};
        for (int i = 0; i < 4; ++i) {
            // The beats fall at 0.15, 0.4, 0.65 and 0.9, each eased 0.12 later, so the last key is
            // at 1.02. A fifth round would add one at 1.27, past the closing key at 1.2.
            float t = 0.15f + i * 0.25f;
            al.push_back({t, 38, 0});
            ar.push_back({t, -38, 0});
            fl.push_back({t, 62, 0});
            fr.push_back({t, -62, 0});
            al.push_back({t + 0.12f, 28, 0});
            ar.push_back({t + 0.12f, -28, 0});
            fl.push_back({t + 0.12f, 40, 0});
            fr.push_back({t + 0.12f, -40, 0});
        }
        al.push_back({1.2f, 0, 0});
        ar.push_back({1.2f, 0, 0});
        fl.push_back({1.2f, 0, 0});
        fr.push_back({1.2f, 0, 0});
        a.rot("arm_l", al).rot("arm_r", ar).rot("fore_l", fl).rot("fore_r", fr);
        a.tr("hip", {{0, 0, 0}, {0.3f, 0, 8}, {0.6f, 0, 0}, {0.9f, 0, 8}, {1.2f, 0, 0}});
        happyFace(a, 1.2f);
        anims["Happy_EB"] = a.json();
    }
    {
        Anim a;
        // The hip sways to 12 and then to -12. The torso leans at the same times and the head
        // turns against it, 6 to its 8.
        a.tr("hip", {{0, 0, 0}, {0.35f, 12, 4}, {0.7f, 0, 0}, {1.05f, -12, 4}, {1.4f, 0, 0}});
        a.rot("torso", {{0, 0, 0}, {0.35f, 8, 0}, {0.7f, 0, 0}, {1.05f, -8, 0}, {1.4f, 0, 0}});
        a.rot("head", {{0, 0, 0}, {0.35f, -6, 0}, {0.7f, 0, 0}, {1.05f, 6, 0}, {1.4f, 0, 0}});
        // The arms take turns: left is at -120 while right is at 20, both pass 60 in size at 0.7,
        // then right reaches 120.
        a.rot("arm_l", {{0, 0, 0}, {0.35f, -120, 0}, {0.7f, -60, 0}, {1.05f, -20, 0}, {1.4f, 0, 0}});
        a.rot("arm_r", {{0, 0, 0}, {0.35f, 20, 0}, {0.7f, 60, 0}, {1.05f, 120, 0}, {1.4f, 0, 0}});
        a.rot("fore_l", {{0, 0, 0}, {0.35f, -30, 0}, {1.05f, 0, 0}, {1.4f, 0, 0}});
        a.rot("fore_r", {{0, 0, 0}, {0.35f, 0, 0}, {1.05f, 30, 0}, {1.4f, 0, 0}});
        happyFace(a, 1.4f);
        anims["Move_1"] = a.json();
    }
    {
        Anim a;
        // The first and last keys hold the playing pose rather than rest, so the arms do not drop
        // between repeats.
        a.rot("arm_r", {{0, 30, 0}, {0.2f, 50, 0}, {0.4f, 30, 0}, {0.6f, 50, 0}, {0.8f, 30, 0}});
        a.rot("fore_r", {{0, 50, 0}, {0.2f, 75, 0}, {0.4f, 50, 0}, {0.6f, 75, 0}, {0.8f, 50, 0}});
        a.rot("arm_l", {{0, -35, 0}, {0.8f, -35, 0}});
        a.rot("fore_l", {{0, -55, 0}, {0.4f, -60, 0}, {0.8f, -55, 0}});
        a.rot("head", {{0, 0, 0}, {0.2f, 4, 0}, {0.4f, 0, 0}, {0.6f, 4, 0}, {0.8f, 0, 0}});
        anims["Play"] = a.json();
    }
    {
        Anim a;
        // The arms work in opposition: the left goes from 30 to 55 in size while the right goes
        // from 55 to 30.
        a.rot("arm_l", {{0, -30, 0}, {0.2f, -55, 0}, {0.4f, -30, 0}, {0.6f, -55, 0}, {0.8f, -30, 0}});
        a.rot("arm_r", {{0, 55, 0}, {0.2f, 30, 0}, {0.4f, 55, 0}, {0.6f, 30, 0}, {0.8f, 55, 0}});
        a.rot("fore_l", {{0, -40, 0}, {0.8f, -40, 0}});
        a.rot("fore_r", {{0, 40, 0}, {0.8f, 40, 0}});
        a.tr("head", {{0, 0, 0}, {0.2f, 0, -4}, {0.4f, 0, 0}, {0.6f, 0, -4}, {0.8f, 0, 0}});
        happyFace(a, 0.8f);
        anims["Play_EB"] = a.json();
    }
    // Keep these four names as spelled: the skeleton test asks for them in Char_Ball.
    if (ballPlayer) {
        {
            Anim a;
            a.tr("hip", {{0, 0, 0}, {0.7f, 0, -6}, {1.4f, 0, 0}});
            a.tr("ball", {{0, 0, 0}, {0.7f, 0, -6}, {1.4f, 0, 0}});
            blinks(a, 1.4f, {1.0f});
            anims["Idle_3"] = a.json();
        }
        {
            Anim a;
            a.tr("hip", {{0, 0, 0}, {0.3f, 0, -10}, {0.6f, 0, 0}, {0.9f, 0, -10}, {1.2f, 0, 0}});
            // The ball goes down 16 to the hip's 10, on the same times, so both reach their low
            // points together.
            a.tr("ball", {{0, 0, 0}, {0.3f, 0, -16}, {0.6f, 0, 0}, {0.9f, 0, -16}, {1.2f, 0, 0}});
            a.rot("head", {{0, 0, 0}, {0.6f, 5, 0}, {1.2f, 0, 0}});
            blinks(a, 1.2f, {0.4f});
            anims["Idle_EB3"] = a.json();
        }
        {
            Anim a;
            a.rot("arm_l", {{0, 0, 0}, {0.3f, -150, 0}, {0.9f, -150, 0}, {1.2f, 0, 0}});
            a.rot("arm_r", {{0, 0, 0}, {0.3f, 130, 0}, {0.9f, 130, 0}, {1.2f, 0, 0}});
            a.tr("hip", {{0, 0, 0}, {0.3f, 0, 20}, {0.5f, 0, 0}, {1.2f, 0, 0}});
            happyFace(a, 1.2f);
            anims["Idle2"] = a.json();
        }
        {
            Anim a;
            a.rot("head", {{0, 0, 0}, {0.5f, -6, 0}, {1.0f, 0, 0}});
            a.rot("arm_l", {{0, 0, 0}, {0.5f, -40, 0}, {1.0f, 0, 0}});
            a.rot("arm_r", {{0, 0, 0}, {0.5f, 20, 0}, {1.0f, 0, 0}});
            blinks(a, 1.0f, {0.5f});
            anims["Idle_EB2"] = a.json();
        }
    }
    // Overwrites the Idle stored above; Idle_EB stays the shared one.
    if (keeper) {
        Anim idle;
        idle.tr("hip", {{0, 0, 0}, {0.3f, 0, -8}, {0.6f, 0, 0}, {0.9f, 0, -8}, {1.2f, 0, 0}});
        idle.rot("head", {{0, 0, 0}, {0.6f, 3, 0}, {1.2f, 0, 0}});
        blinks(idle, 1.2f, {0.8f});
        anims["Idle"] = idle.json();
        Anim move;
        // The hip is down again at 0.7, and the last 0.2 brings the arms back from 60 to their
        // ready angle of 40.
        move.tr("hip", {{0, 0, 0}, {0.15f, 0, -14}, {0.4f, 0, 60}, {0.7f, 0, 0}, {0.9f, 0, 0}});
        move.rot("torso", {{0, 0, 0}, {0.4f, -12, 0}, {0.7f, 0, 0}, {0.9f, 0, 0}});
        move.rot("arm_l", {{0, -40, 0}, {0.4f, -165, 0}, {0.7f, -60, 0}, {0.9f, -40, 0}});
        move.rot("arm_r", {{0, 40, 0}, {0.4f, 165, 0}, {0.7f, 60, 0}, {0.9f, 40, 0}});
        happyFace(move, 0.9f);
        anims["Move"] = move.json();
    }
    return anims;
}

} // namespace kit::chars
