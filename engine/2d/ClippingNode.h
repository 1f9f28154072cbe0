#pragma once

#include <cstdint>

#include "engine/2d/Node.h"
#include "engine/base/RefPtr.h"
#include "engine/renderer/CustomCommand.h"
#include "engine/renderer/GroupCommand.h"

namespace engine {

// Draws its children only where (inverted: only where not) its stencil node
// draws. Each nesting level owns one bit of the stencil buffer; all GL work
// runs in custom commands inside the node's own render group.
class ClippingNode : public Node {
public:
    static ClippingNode* create();
    static ClippingNode* create(Node* stencil);

    ~ClippingNode() override;

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    void onExitTransitionDidStart() override;
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;
    bool init() override;

    virtual bool init(Node* stencil);

    Node* getStencil() const { return stencil_; }
    void setStencil(Node* stencil);
    float getAlphaThreshold() const { return alphaThreshold_; }
    void setAlphaThreshold(float alphaThreshold) { alphaThreshold_ = alphaThreshold; }
    bool isInverted() const { return inverted_; }
    void setInverted(bool inverted) { inverted_ = inverted; }

    // Stencil bits of the surface, read once by the first init (-1 before).
    static int getStencilBits() { return stencilBits_; }
    // Depth of the clipping node being drawn, minus one.
    static int getCurrentLayer() { return layer_; }

protected:
    friend struct Creator;
    ClippingNode() = default;

    void onBeforeVisit();
    void onAfterDrawStencil();
    void onAfterVisit();
    void drawFullScreenQuadClearStencil();

    RefPtr<Node> stencil_;
    float alphaThreshold_ = 0.0f;
    bool inverted_ = false;

    bool currentStencilEnabled_ = false;
    int32_t currentStencilWriteMask_ = ~0;
    int32_t currentStencilFunc_ = 0x0207;  // GL_ALWAYS
    int32_t currentStencilRef_ = 0;
    int32_t currentStencilValueMask_ = ~0;
    int32_t currentStencilFail_ = 0x1E00;  // GL_KEEP
    int32_t currentStencilPassDepthFail_ = 0x1E00;
    int32_t currentStencilPassDepthPass_ = 0x1E00;
    bool currentDepthWriteMask_ = true;
    bool currentAlphaTestEnabled_ = false;
    int32_t currentAlphaTestFunc_ = 0x0207;
    float currentAlphaTestRef_ = 1.0f;
    uint32_t mask_layer_le_ = 0;

    GroupCommand groupCommand_;
    CustomCommand beforeVisitCmd_;
    CustomCommand afterDrawStencilCmd_;
    CustomCommand afterVisitCmd_;

    static int stencilBits_;
    static int layer_;

private:
    ClippingNode(const ClippingNode&) = delete;
    ClippingNode& operator=(const ClippingNode&) = delete;
};

}  // namespace engine
