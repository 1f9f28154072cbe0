#pragma once

#include <cstdint>

#include "engine/2d/Node.h"
#include "engine/base/RefPtr.h"
#include "engine/renderer/CustomCommand.h"
#include "engine/renderer/GroupCommand.h"

namespace engine {

// The stencil and depth-write state a stencil clipping level changes,
// taken before it draws its stencil and put back after its children.
struct SavedStencilState {
    bool stencilEnabled = false;
    int32_t writeMask = ~0;
    int32_t func = 0x0207;  // GL_ALWAYS
    int32_t ref = 0;
    int32_t valueMask = ~0;
    int32_t fail = 0x1E00;  // GL_KEEP
    int32_t passDepthFail = 0x1E00;
    int32_t passDepthPass = 0x1E00;
    bool depthWrite = true;

    void save();
    // Everything but the depth-write mask, which goes back once the stencil
    // is drawn.
    void restoreStencil() const;
    void restoreDepthWrite() const;
};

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
    // Depth of the stencil clipping being drawn, minus one. Every kind of
    // stencil clipping (these nodes, and widgets that clip) takes its bit
    // from this one count, so that nesting one kind in the other keeps both.
    static int getCurrentLayer() { return layer_; }
    static int enterStencilLayer() { return ++layer_; }
    static void leaveStencilLayer() { --layer_; }

    // Runs the current stencil operation on every pixel of the viewport:
    // how a clipping level clears its bit without a full stencil clear.
    static void drawFullScreenQuadClearStencil();

protected:
    friend struct Creator;
    ClippingNode() = default;

    void onBeforeVisit();
    void onAfterDrawStencil();
    void onAfterVisit();

    RefPtr<Node> stencil_;
    float alphaThreshold_ = 0.0f;
    bool inverted_ = false;

    SavedStencilState saved_;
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
