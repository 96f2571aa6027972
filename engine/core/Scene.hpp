#pragma once
#include "engine/core/Node.hpp"

namespace eng {

// A layer: a full-screen node, anchor (0, 0), its content size the design size.
class Layer : public Node {
public:
    static std::shared_ptr<Layer> create();
    Layer();
    const char* typeName() const override { return "Layer"; }
};

// Root of a graph the director runs. Its first child is the "main layer"
// whose class name the automation `scene` command reports.
class Scene : public Node {
public:
    static std::shared_ptr<Scene> create();
    Scene();
    const char* typeName() const override { return "Scene"; }
    // First child, or nullptr.
    Node* getMainLayer() const;
};

} // namespace eng
