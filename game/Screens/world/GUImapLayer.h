#pragma once

#include <cstdint>
#include <vector>

#include "engine/base/WeakRef.h"
#include "engine/math/Vec2.h"
#include "game/Component/UI/TWUILayer.h"

namespace engine {
struct Creator;
}

namespace tw {

class AniUIButton;
class TWUIManageLayer;

// The world map's screen (tag 7): its buttons (store, rewards, missions,
// options, two scroll arrows and three panels that stop touches) and the
// sideways scroll of the view. The camera follows nothing here: a drag or an
// arrow press moves its fixed point by a decaying series of steps. The layer
// claims every touch that reaches it without swallowing it, so a touch on a
// gate both drags the view and reaches the gate. The back key opens the
// exit box.
class GUImapLayer : public TWUILayer {
public:
    static constexpr int kForm = 34;
    static constexpr int kPanelA = 1, kStore = 2, kDecorationA = 3, kDecorationB = 4, kRewards = 5, kPanelB = 6,
                         kPanelC = 7, kDecorationC = 8, kMissions = 9, kOptions = 10, kScrollLeft = 11,
                         kScrollRight = 12;
    // No more is added while this much scroll is pending.
    static constexpr int32_t kMaxPending = 50;
    static constexpr int32_t kArrowStep = 25;
    static constexpr int32_t kFirstStep = 5;
    static constexpr int32_t kLastStep = 2;

    static const std::vector<int>& usedElements();

    static GUImapLayer* create(engine::Touch::DispatchMode mode);
    ~GUImapLayer() override;

    void onEnter() override;
    void visit(engine::Renderer* renderer, const engine::Mat4& parentTransform, uint32_t parentFlags) override;
    using TWUILayer::visit;
    bool init() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch*, engine::Event*) override {}
    void onTouchCancelled(engine::Touch*, engine::Event*) override {}

    void initUI();
    // The back key: the exit box, as in the hub.
    void onBackKey();
    // One frame of the scroll: half the pending offset moves the camera's
    // fixed point; the map's edge cancels the rest.
    void updateDragScroll();

    int32_t getDragOffset() const { return dragOffset_; }
    int32_t getDragStep() const { return dragStep_; }
    AniUIButton* getButton(int element) const;

protected:
    friend struct engine::Creator;
    explicit GUImapLayer(engine::Touch::DispatchMode mode);

private:
    AniUIButton* createButton(int form, int element, bool enabled, bool looping, bool swallow);
    void openScreen(TWUILayer* screen);
    void addScroll(int32_t amount);

    engine::WeakRef<TWUIManageLayer> manageLayer_;
    engine::Vec2 lastTouch_;
    int32_t dragOffset_ = 0;
    int32_t dragStep_ = 0;
    // Children of the layer by element (null where none), gone with it.
    std::vector<AniUIButton*> buttons_;
};

}  // namespace tw
