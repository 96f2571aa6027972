#pragma once
// The voice that tells a child who cannot read yet what to do. Each step of an
// activity calls instruct("Put the rubbish in the bin!") with the English line;
// the pack holds the line spoken in every language ("say_<hash>", see
// eng::spokenFileStem), so the current language's voice says it. Praise goes
// through the same voice, so two lines never overlap: an instruction asked for
// while another line is being said waits for it (older waiting instructions are
// dropped); praise is said at once, cutting short what was being said, and a
// cut instruction is said again after it. A tap on a pupil or the
// teacher says the current instruction again. The voice is a sound effect, so
// the sound switch silences it with the rest.
#include "engine/core/Node.hpp"

#include <memory>
#include <string>
#include <vector>

class Voice {
public:
    static Voice& get();

    // A new step begins: says the line (after a short pause, so praise for the
    // step just finished goes first) and keeps it for a repeat.
    void instruct(const std::string& english);
    // Praise and other ready-made speech files ("appreciation_3.mp3").
    void sayFile(const std::string& file);
    // The current instruction again, unless the voice is busy.
    void repeat();

    const std::string& current() const { return m_current; }
    // The file a line is spoken from: "say_1a2b3c4d.mp3".
    static std::string fileFor(const std::string& english);
    bool speaking() const;
    // Forgets the current line and anything waiting (a new scene, tests).
    void reset();

    // Characters a tap on which repeats the instruction (pupils, the teacher).
    void addSpeaker(const std::shared_ptr<eng::Node>& node);
    // True (and repeats) when the touch at this scene point lands on one.
    bool touchAt(eng::Vec2 scenePoint);
    // Lets a tap on a speaker repeat the line in `layer`'s scene, whatever the
    // scene's own touch gate says.
    static void listenForRepeat(eng::Node& layer);

private:
    struct Line {
        std::string file;
        bool praise = false;
    };
    void enqueue(Line line, float settle);
    void speakNext();
    void wake(float delay);
    double now() const;

    std::vector<Line> m_waiting;
    std::string m_current;
    double m_busyUntil = 0;
    double m_startedAt = 0;
    int m_playing = -1; // effect id of the line being said
    std::string m_playingFile;
    bool m_speakingPraise = false;
    std::shared_ptr<eng::Node> m_clock; // owns the voice's timer, in no scene
    std::vector<std::weak_ptr<eng::Node>> m_speakers;
};

// Shorthand for the phases: Voice::get().instruct(english).
void instruct(const std::string& english);
