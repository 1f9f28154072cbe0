#pragma once

#include <memory>

#include "engine/base/WeakRef.h"
#include "game/Component/UI/TWUILayer.h"
#include "game/Game/Goods/BaseGood.h"
#include "game/Game/Scene/GUIgoodWikiLayer.h"

namespace tw {

// What the strengthen, inlay and refine screens share around their own
// widgets: the enter step (tag, back key, the hub's growth hooks), every
// touch taken, the list filled again when goods change, the goods popup,
// and the close step, after which the screen drops the choices it left in
// the goods manager.
class GrowthScreen : public TWUILayer, public GoodsPopupParent {
public:
    void onEnter() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void refreshGoods() override;
    void showGoodWiki(BaseGood::GoodOperationGUIType type, const std::shared_ptr<BaseGood>& good,
                      posType place) override;
    // The close button's and the back key's step.
    void close();

    GUIgoodWikiLayer* getWikiLayer() const { return openPopup(wikiLayer_); }

protected:
    GrowthScreen(engine::Touch::DispatchMode mode, int tag) : TWUILayer(mode), tag_(tag) {}

    virtual void refreshPackageList() = 0;
    // Clears what the screen chose in the goods manager.
    virtual void dropChoices() = 0;

    engine::WeakRef<GUIgoodWikiLayer> wikiLayer_;

private:
    int tag_;
};

}  // namespace tw
