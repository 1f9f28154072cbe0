#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/base/RefPtr.h"
#include "game/Game/SceneObject/GameObject.h"

namespace engine {
class Action;
class Label;
class ParticleSystemQuad;
}  // namespace engine

namespace tw {

class BaseGood;
class SceneObject;

// Something lying on the ground for the hero: one good thrown out of a
// monster, or a heap of copper. It flies, bounces and comes to rest slightly
// lifted over its shadow, with the good's name under it. A copper heap
// glides to a hero who comes near and credits itself on contact; a good is
// taken by the pick-up action, which finds it in the manager's goods list.
// One that has gone is kept, with its name label and its grow-in, for the
// next drop.
class GoodObject : public GameObject {
public:
    static constexpr int32_t kObjectType = 102;
    // The state the pick-up asks of a goods object; set at creation, kept.
    static constexpr int32_t kGoodsState = kCategoryGoods;
    static constexpr const char* kGlowFile = "partical/goodBlueEffect.plist";
    static constexpr const char* kLabelFont = "fonts/msyh.ttf";

    static GoodObject* create();
    // Goods objects kept until `count` are, with their label and grow-in,
    // made ahead with a level.
    static void reserve(size_t count);
    // Equipment glows kept until `count` are, made ahead with a level: a
    // glow is a file read and parsed.
    static void reserveGlows(size_t count);

    // Makes the object a copper heap of that amount.
    void setMoney(int32_t amount);
    int32_t getMoney() const { return money_; }
    // Shows the good: its name in its quality colour, a smaller icon, and a
    // glow for equipment of quality 1 or more.
    void setLinkedGood(std::shared_ptr<BaseGood> good);
    const std::shared_ptr<BaseGood>& getLinkedGood() const { return linkedGood_; }
    // Throws the object; ignored while it flies. An up of 1 or more throws
    // it down at ten times that; sideways and depth speeds add up.
    void initFloatingMotion(bool flying, int32_t up, int32_t dx, int32_t dy);
    // Grows from its size to 1.0 in 0.1 s, as a drop enters.
    void growIn();
    // Leaves the goods list at once, so that nothing picks it up twice; the
    // scene-graph removal waits for the end of the scheduler step.
    void removeFromGameObjManager();
    // A yellow line over the hero that rises and fades (copper taken, bag
    // full).
    static void showTextOverHero(SceneObject* hero, const std::string& text);

    bool isFlying() const { return flying_; }
    float getLiftOffset() const { return liftOffset_; }
    engine::Label* getNameLabel() const { return nameLabel_.get(); }
    AniPlayer* getShadow() const { return shadow_; }
    engine::ParticleSystemQuad* getGlow() const { return glow_; }

    // ---- overrides ----
    void onExit() override;
    void doLogic() override;
    void initAfterCreate() override;
    void updateScreenPosition() override;
    void initObjectData() override {}
    bool keptForReuse() override;

    // The throw, in map points per tick.
    float floatSpeedY_ = 0;  // added to the height; negative is upwards
    float floatAccelY_ = 0;  // added to floatSpeedY_, itself growing
    float hitSpeedX_ = 0;
    float hitSpeedY_ = 0;  // along the depth

protected:
    friend struct engine::Creator;
    // Out of line: the held label and actions are complete only there.
    GoodObject();
    ~GoodObject() override;

    // The name label and the grow-in, made at the first use.
    void makeParts();
    void doFloatingLogic();
    void updateNameLabel();
    void updateShadow();
    void doCheckHeroAndAddMoneyLogic();
    void updateAniSpeed();

    // The children below are owned by this node; the label is held here
    // too, so that a kept object keeps it for its next good.
    engine::RefPtr<engine::Label> nameLabel_;
    std::shared_ptr<BaseGood> linkedGood_;
    bool flying_ = false;
    float liftOffset_ = 0;   // how far the icon rests above the ground line
    float labelOffset_ = 0;  // from the icon down to the name label
    AniPlayer* shadow_ = nullptr;
    int32_t money_ = 0;
    engine::ParticleSystemQuad* glow_ = nullptr;
    engine::RefPtr<engine::Action> grow_;
};

}  // namespace tw
