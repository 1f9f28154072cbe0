#pragma once

#include "engine/2d/Node.h"

namespace engine {

// A node with a second list of children: the parts a composite node builds
// for itself, kept out of getChildren, removeAllChildren and the name search,
// but visited, entered, exited, cleaned up and tinted like children.
class ProtectedNode : public Node {
public:
    ~ProtectedNode() override;

    virtual void addProtectedChild(Node* child);
    virtual void addProtectedChild(Node* child, int localZOrder);
    virtual void addProtectedChild(Node* child, int localZOrder, int tag);
    virtual Node* getProtectedChildByTag(int tag);
    virtual void removeProtectedChild(Node* child, bool cleanup = true);
    virtual void removeProtectedChildByTag(int tag, bool cleanup = true);
    virtual void removeAllProtectedChildren();
    virtual void removeAllProtectedChildrenWithCleanup(bool cleanup);
    virtual void reorderProtectedChild(Node* child, int localZOrder);
    virtual void sortAllProtectedChildren();

    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;
    using Node::visit;

    void cleanup() override;
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    void onExitTransitionDidStart() override;

    void updateDisplayedOpacity(uint8_t parentOpacity) override;
    void updateDisplayedColor(const Color3B& parentColor) override;
    void disableCascadeColor() override;
    void disableCascadeOpacity() override;

    const Vector<Node*>& getProtectedChildren() const { return protectedChildren_; }

protected:
    ProtectedNode();

    // Sorts both child lists and visits, with the model-view matrix already
    // loaded: children below zero, protected children below zero, this
    // node's draw, then the rest of each list.
    void visitInZOrder(Renderer* renderer, uint32_t flags);

    Vector<Node*> protectedChildren_;
    bool reorderProtectedChildDirty_ = false;
};

}  // namespace engine
