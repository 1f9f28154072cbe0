#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/2d/Layer.h"
#include "engine/base/Create.h"

namespace tw {

class TWUILayer;

// The screens of a game scene as a stack: each push takes the next z-order
// and the input focus, only screens whose z-order equals the top's take
// touches. It also hides and shows all screens around story scenes and
// dialogue, broadcasts the per-frame and goods-changed hooks and ticks the
// screens once per frame. Every child is a TWUILayer.
class TWUIManageLayer : public engine::Layer {
public:
    // Registers itself as the game manager's screen stack.
    static TWUIManageLayer* create();

    ~TWUIManageLayer() override;

    void onExit() override;
    void draw(engine::Renderer* renderer, const engine::Mat4& transform, uint32_t flags) override;
    using engine::Layer::draw;
    void visit(engine::Renderer* renderer, const engine::Mat4& parentTransform, uint32_t parentFlags) override;
    using engine::Layer::visit;
    void update(float delta) override;

    void addUILayer(TWUILayer* layer);
    // After the screen goes, the top is the highest z-order left (0 when
    // none) and the focus follows it.
    void removeUILayer(TWUILayer* layer);
    void showUILayer(TWUILayer* layer);
    void showOnlyUILayer(int zOrder, bool visible);
    void hideOtherUILayers(bool visible);
    // One snapshot of the screens' visibility, by screen: a save while one is
    // pending keeps the first; the restore gives each screen that is still
    // there its recorded visibility and forgets the snapshot.
    void saveVisibility(bool visible);
    void restoreVisibility();
    void refreshInputFocus();
    void doLayersLogic();
    void refreshLayersGoods();

    int32_t getTopZOrder() const { return topZOrder_; }
    bool isVisibilitySaved() const { return visibilitySaved_; }

protected:
    friend struct engine::Creator;
    TWUIManageLayer() = default;

private:
    // The focus rule for one screen.
    void applyFocus(TWUILayer* screen);
    template <typename F>
    void forEachScreen(F&& f);

    bool visibilitySaved_ = false;
    // Screen identity (its object id, never reused) and its visibility.
    std::vector<std::pair<uint32_t, bool>> savedVisibility_;
    int32_t topZOrder_ = 0;
};

}  // namespace tw
