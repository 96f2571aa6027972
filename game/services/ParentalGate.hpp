#pragma once
// The grown-ups' check in front of everything that leaves the game (the store
// page, sharing a photo) and in front of the grown-ups' corner. It asks for a
// three-digit number written out in words, typed on a keypad and confirmed
// with OK. A child who cannot read yet gets nowhere by tapping about: a
// fourth digit or a wrong number is a miss, three misses close the gate, and
// Cancel or the back key close it at once. Closed without the answer, the
// game carries on as if nothing had been asked.
//
// It is its own scene, pushed over the running one and popped when it closes:
//
//   ParentalGate::open({
//       .purpose = "share this photo",
//       .onAnswer = [](bool passed) { if (passed) ...go ahead...; },
//   });
//
// The platform asks it through ParentalGate::platformGate() (installed by the
// application), so the game's own calls stay as they are.
#include "engine/core/Event.hpp"
#include "engine/core/Scene.hpp"
#include "engine/platform/Platform.hpp"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace eng {
class Label;
}

// The plain look the gate and the grown-ups' corner share: text, and a
// button as a coloured box with its caption, named `name`, centred on `at`.
std::shared_ptr<eng::Label> grownUpsText(const std::string& s, float size, eng::Color3B colour,
                                         float width = 0.f);
std::shared_ptr<eng::Node> grownUpsButton(const std::string& name, const std::string& caption, eng::Vec2 at,
                                          eng::Size size, eng::Color4B colour);

struct ParentalGateDef {
    std::string purpose;                // finishes "To ..., type the number"
    std::function<void(bool)> onAnswer; // once, after the gate has closed
    int misses = 3;                     // wrong answers before it closes
};

class ParentalGate : public eng::Layer {
public:
    // Pushes the gate over the running scene. While one is open a second
    // question is refused at once (its onAnswer(false)), never stacked.
    static void open(ParentalGateDef def);
    // The gate as the platform's check for calls that leave the game.
    static eng::Platform::Gate platformGate();
    static bool isOpen();

    ~ParentalGate() override;
    const char* typeName() const override { return "ParentalGate"; }
    bool init(ParentalGateDef def);

    // "four hundred and twelve" (0..999).
    static std::string numberInWords(int n);
    int asked() const { return m_asked; }
    const std::string& typed() const { return m_typed; }

    // Key nodes are named "gate_key_0".."gate_key_9", "gate_key_ok", "gate_cancel".
    static constexpr int kDigits = 3;

private:
    struct Key {
        std::string value; // "0".."9", "ok", "cancel"
        std::shared_ptr<eng::Node> node;
    };
    void addKey(const std::string& value, const std::string& caption, eng::Vec2 at, eng::Size size);
    void press(const std::string& value);
    void ask();
    void miss();
    void showTyped();
    void close(bool passed);

    ParentalGateDef m_def;
    int m_asked = 0;
    int m_misses = 0;
    bool m_closed = false;
    std::string m_typed;
    std::vector<Key> m_keys;
    std::shared_ptr<eng::Label> m_question, m_entry, m_note;
    std::shared_ptr<eng::TouchAllAtOnceListener> m_touches;
    std::shared_ptr<eng::KeyListener> m_backKey;
};
