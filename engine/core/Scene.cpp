#include "engine/core/Scene.hpp"

#include "engine/core/Director.hpp"

namespace eng {

namespace {
Size designFrame() {
    return Director::exists() ? Director::get().getWinSize() : Size(1136, 640);
}
} // namespace

std::shared_ptr<Layer> Layer::create() {
    return std::make_shared<Layer>();
}

Layer::Layer() {
    setContentSize(designFrame());
}

std::shared_ptr<Scene> Scene::create() {
    return std::make_shared<Scene>();
}

Scene::Scene() {
    setContentSize(designFrame());
}

Node* Scene::getMainLayer() const {
    // The first child added, whatever z the others were given since.
    Node* first = nullptr;
    for (const Ptr& c : m_children)
        if (!first || c->getOrderOfArrival() < first->getOrderOfArrival()) first = c.get();
    return first;
}

} // namespace eng
