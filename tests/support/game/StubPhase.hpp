#pragma once
// Stands in for phase scenes in tests of the shell: a scene whose main layer
// reports "StubPhase_<n>", put into the phase table for the life of the object.
#include "engine/core/Scene.hpp"
#include "game/common/Navigate.hpp"

#include <string>

namespace sdtest {

class StubPhaseLayer : public eng::Layer {
public:
    explicit StubPhaseLayer(int n) : m_name("StubPhase_" + std::to_string(n)) {}
    const char* typeName() const override { return m_name.c_str(); }

private:
    std::string m_name;
};

class StubPhases {
public:
    explicit StubPhases(std::initializer_list<int> phases) {
        for (int n : phases) {
            m_saved.emplace_back(n, registeredPhase(n));
            registerPhase(n, [n] {
                auto scene = eng::Scene::create();
                scene->addChild(eng::makeNode<StubPhaseLayer>(n));
                return scene;
            });
        }
    }
    ~StubPhases() {
        for (auto& [n, f] : m_saved) registerPhase(n, f);
    }
    StubPhases(const StubPhases&) = delete;
    StubPhases& operator=(const StubPhases&) = delete;

private:
    std::vector<std::pair<int, SceneFactory>> m_saved;
};

} // namespace sdtest
