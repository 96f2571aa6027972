// Built against eng_core and nothing else: if core ever reaches into another
// module of ours, this program stops linking.
#include "engine/core/Action.hpp"
#include "engine/core/Director.hpp"
#include "engine/core/Node.hpp"
#include "engine/core/Scene.hpp"

#include <cstdio>

int main() {
    eng::Director& director = eng::Director::create({1136, 640}, {1136, 640});
    auto scene = eng::Scene::create();
    auto node = eng::Node::create();
    scene->addChild(node);
    director.runWithScene(scene);
    node->runAction(eng::act::moveBy(0.5f, eng::Vec2(10, 0)));
    for (int i = 0; i < 60; ++i) director.mainLoop(1.f / 60.f);
    const bool moved = node->getPosition().x > 9.9f;
    eng::Director::destroy();
    std::puts(moved ? "core runs alone" : "core did not run the action");
    return moved ? 0 : 1;
}
