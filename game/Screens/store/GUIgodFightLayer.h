#pragma once

#include <vector>

#include "engine/base/Create.h"
#include "game/Component/UI/TWUILayer.h"
#include "game/Game/Goods/ShopRecords.h"

namespace tw {

class AniUIButton;

// A god fight's card: the god, its name, a note and the challenge's price.
// Pressing it starts the fight, or first offers its pay package in pack
// mode 1.
class GodFightBox : public TWUILayer {
public:
    static GodFightBox* create(int element, GodFightInfo record);
    int getZOrder() const { return zOrder_; }
    AniUIButton* getFrame() const { return frame_; }
    const GodFightInfo& getRecord() const { return record_; }

protected:
    friend struct engine::Creator;
    GodFightBox();
    bool initItem(int element, const GodFightInfo& record);

private:
    void press();

    int32_t zOrder_ = 50;
    GodFightInfo record_;
    AniUIButton* frame_ = nullptr;  // a child
};

// The god fights open at the hero's level, one card each. The fight of the
// last card pressed waits here while its offer is shown; the offer's
// pending action starts it (bought or not: the fight asks for its price
// itself). Tag 22.
class GUIgodFightLayer : public TWUILayer {
public:
    static constexpr int kForm = 44;
    enum Element { kBackground = 1, kCard = 3, kStepFrom = 4, kStepTo = 5, kClose = 7 };
    static constexpr int32_t kNoOffer = 7;

    static GUIgodFightLayer* create();
    ~GUIgodFightLayer() override;
    void onEnter() override;
    void onExit() override;

    const GodFightInfo& getCurrentFight() const { return currentFight_; }
    void setCurrentFight(const GodFightInfo& fight) { currentFight_ = fight; }
    const std::vector<GodFightBox*>& getCards() const { return cards_; }
    AniUIButton* getCloseButton() const { return closeButton_; }

protected:
    friend struct engine::Creator;
    GUIgodFightLayer();

private:
    GodFightInfo currentFight_;
    // Children of the screen.
    std::vector<GodFightBox*> cards_;
    AniUIButton* closeButton_ = nullptr;
};

}  // namespace tw
