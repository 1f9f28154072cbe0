#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "game/Base/tools/PropertyValue.h"
#include "engine/2d/Node.h"
#include "engine/base/WeakRef.h"
#include "engine/math/Geometry.h"
#include "engine/math/Vec2.h"
#include "game/Base/id/IDBase.h"
#include "game/Base/tools/Tools.h"
#include "game/Component/AI/AIMachine.h"

namespace tw {

class AniPlayer;
class ControlFieldObject;

// The base of every object in a level (fighters, bullets, control fields,
// goods, nets...). It owns the object's place on the map, its animation
// player, its two AI machines and its properties, and ticks once per drawn
// frame from its own visit, just before it is drawn.
class GameObject : public SimpleCreateT<GameObject, engine::Node> {
public:
    // State bits; the named constants carry the top bit, which the flag
    // operations ignore with the bit below it.
    enum StateFlag : uint32_t {
        kFaceLeftFlag = 0x80000001u,  // faces left at creation and in cut-scene keys
        kVisibleFlag = 0x80000008u,   // once appeared, the node's visibility follows this
        kFrozenFlag = 0x80000020u,    // no AI, no script triggers, no own screen refresh
    };
    // Actor words with a meaning of their own; the top bit is masked off.
    enum DataWord : uint32_t {
        kWordActorType = 0,
        kWordStateFlags = 2,
        kWordScript = 5,
        kWordAction = 7,
        kWordSpawnX = 8,
        kWordSpawnY = 9,
        kWordRectLeft = 10,
        kWordDataRow = 14,
        kWordEntranceGroup = 0x80000000u | 17,
        kWordAppearMode = 18,
        kWordSpeakerName = 0x80000000u | 23,
    };
    enum Category : int32_t {
        kCategoryBase = 0,
        kCategoryScene = 1,
        kCategoryGoods = 2,
        kCategorySoulBullet = 3,
        kCategoryControlField = 4,
        kCategoryBodyPart = 5,
        kCategoryAfterImage = 6,
        kCategoryParticle = 7,
        kCategorySoulFighter = 8,
        kCategoryMapItem = 9,
    };
    using Machine = AIMachineT<AINameContext>;
    static constexpr int32_t kPropertyBias = 0x2F6B5A31;

    ~GameObject() override;

    // An object in no tree back in the state its constructor leaves: the
    // node's reset (children, the animation player among them, go), then
    // every field of the object as new. For the pools that hand objects out
    // again.
    void resetToNew();

    // Ticks, then draws unless hidden: an invisible object still ticks.
    void visit(engine::Renderer* renderer, const engine::Mat4& parentTransform, uint32_t parentFlags) override;
    using engine::Node::visit;
    void update(float delta) override;

    // ---- virtual slots, in order ----
    virtual void doLogic();                              // 1 the per-frame tick
    virtual void initAIByID(AIID id);                    // 2 builds the current machine
    virtual bool initByObjDataID(uint32_t id);           // 3 start values from the actor
    virtual void initAfterCreate();                      // 4 animation player, object data
    virtual void onReset(bool flag);                     // 5
    virtual bool isHero();                               // 6
    virtual bool isEnemy();                              // 7
    virtual void updateScreenPosition();                 // 8 moves and places the node
    virtual engine::Vec2 getCameraPoint();               // 9
    virtual void setHidden(bool hidden);                 // 10
    virtual void doKeyFrameLogicTo(GameObject* target);  // 11 attack key frame on a target
    virtual bool isAttackHitTo(GameObject* target);      // 12 contact effects; the answer is unused
    virtual void doAniFrameEventLogic();                 // 13
    virtual bool isInAttackDepth(GameObject* target);    // 14
    virtual void initObjectData();                       // 15
    virtual void addHeroCancelSkillEffect();             // 16
    virtual bool useSkillBySlot(int32_t slot);           // 17
    virtual void setAniPartImage(int32_t slot, int32_t image);  // 18
    virtual void initAniID();                            // 19

    // ---- properties (read without the bias) ----
    // -1 for a kind never set.
    int32_t getObjPropertyValue(int32_t kind) const;
    // Adds delta to a present kind; kinds 0 and 2 stay within 0 and the
    // value of kinds 1 and 3. An absent kind stays absent.
    void changeObjProperty(int32_t kind, int32_t delta);
    // Writes a whole value (created when absent, not clamped).
    void setObjPropertyValue(int32_t kind, int32_t value);
    bool hasObjProperty(int32_t kind) const { return properties_.count(kind) != 0; }

    // ---- state bits ----
    bool hasStateFlags(uint32_t mask) const;
    void addStateFlags(uint32_t mask);
    void removeStateFlags(uint32_t mask);

    // ---- the actor ----
    // Word (low 8 bits of the argument) of the object's actor, or of the
    // fallback actor when the object has none; 0 past the actor data.
    int32_t getObjDataValue(uint32_t word) const;
    // The actor's area (words 10 to 13) as x, y, width, height; zero
    // without an actor.
    engine::Rect getObjDataRect() const;

    // ---- facing, boxes, frames ----
    // 1 faces right, 0 left (mirrored); other values are only stored.
    void setFaceDirection(int32_t dir);
    engine::Rect getBodyBox() const;
    engine::Rect getAttackBox() const;
    // The first tick of a frame that carries attribute bytes.
    bool isAttackFrameStart() const;
    void setAniFrameDelayOffset(int32_t ticks);
    int32_t getCurFrameHitFlag() const;
    int32_t getCurFrameHitStop() const;

    // ---- the steps of the tick ----
    void doAILogic();
    void resetMoveDelta() { moveDelta_ = engine::Vec2::ZERO; }
    void followTrailer();
    void doAppearLogic();
    void syncVisibility();
    void doScriptTriggerLogic();

    void setTargetGroups(const std::vector<GameObjGroupID>& groups) { targetGroups_ = groups; }

    Machine& getCurAIMachine() { return aiMachines_[curAIMachine_ == 1 ? 1 : 0]; }
    const Machine& getCurAIMachine() const { return aiMachines_[curAIMachine_ == 1 ? 1 : 0]; }
    Machine& getAIMachine(int32_t index) { return aiMachines_[index == 1 ? 1 : 0]; }
    AniPlayer* getAniPlayer() const { return aniPlayer_; }

    // ---- the object's state (the fields are protected: every kind of
    // level object moves and draws with them) ----
    // 1 faces right, 0 left.
    int32_t faceDirection() const { return faceDirection_; }
    const std::vector<GameObjGroupID>& targetGroups() const { return targetGroups_; }
    bool hiddenByScript() const { return hiddenByScript_; }
    void setHiddenByScript(bool value) { hiddenByScript_ = value; }
    uint32_t stateFlags() const { return stateFlags_; }
    const IDBase<unsigned int>& objDataID() const { return objDataID_; }
    void setObjDataID(const IDBase<unsigned int>& value) { objDataID_ = value; }
    int32_t fallbackDataID() const { return fallbackDataID_; }
    void setFallbackDataID(int32_t value) { fallbackDataID_ = value; }
    AIID aiID() const { return aiID_; }
    int32_t actorType() const { return actorType_; }
    int32_t scriptIndex() const { return scriptIndex_; }
    void setScriptIndex(int32_t value) { scriptIndex_ = value; }
    int32_t actorKind() const { return actorKind_; }
    void setActorKind(int32_t value) { actorKind_ = value; }
    int32_t dataRow() const { return dataRow_; }
    void setDataRow(int32_t value) { dataRow_ = value; }
    int32_t animationID() const { return animationID_; }
    void setAnimationID(int32_t value) { animationID_ = value; }
    int32_t actionID() const { return actionID_; }
    void setActionID(int32_t value) { actionID_ = value; }
    int32_t defaultActionID() const { return defaultActionID_; }
    int32_t fixedZOrder() const { return fixedZOrder_; }
    void setFixedZOrder(int32_t value) { fixedZOrder_ = value; }
    uint64_t cellMask() const { return cellMask_; }
    void setCellMask(uint64_t value) { cellMask_ = value; }
    const engine::Vec2& spawnPos() const { return spawnPos_; }
    void setSpawnPos(const engine::Vec2& value) { spawnPos_ = value; }
    const engine::Vec2& mapPos() const { return mapPos_; }
    void setMapPos(const engine::Vec2& value) { mapPos_ = value; }
    void setMapPosX(float x) { mapPos_.x = x; }
    GameObjGroupID groupID() const { return groupID_; }
    void setGroupID(GameObjGroupID value) { groupID_ = value; }
    int32_t objCategory() const { return objCategory_; }
    void setObjCategory(int32_t value) { objCategory_ = value; }
    int32_t scriptEntry() const { return scriptEntry_; }
    void setScriptEntry(int32_t value) { scriptEntry_ = value; }
    int16_t scriptCursor() const { return scriptCursor_; }
    void setScriptCursor(int16_t value) { scriptCursor_ = value; }
    bool scriptPending() const { return scriptPending_; }
    void setScriptPending(bool value) { scriptPending_ = value; }
    const engine::Vec2& moveDelta() const { return moveDelta_; }
    void setMoveDelta(const engine::Vec2& value) { moveDelta_ = value; }
    void setMoveDeltaX(float x) { moveDelta_.x = x; }
    void setMoveDeltaY(float y) { moveDelta_.y = y; }
    float heightOffset() const { return heightOffset_; }
    void setHeightOffset(float value) { heightOffset_ = value; }
    ControlFieldObject* controlField() const { return controlField_.get(); }
    void setControlField(ControlFieldObject* value);
    const PropertyStore& properties() const { return properties_; }
    int32_t trailerActorIndex() const { return trailerActorIndex_; }
    void setTrailerActorIndex(int32_t value) { trailerActorIndex_ = value; }
    void setTrailerKeyIndex(uint32_t value) { trailerKeyIndex_ = value; }
    int32_t visibleFrames() const { return visibleFrames_; }
    int32_t curAIMachine() const { return curAIMachine_; }

protected:
    friend struct engine::Creator;
    GameObject();

    // The start values every level object copies from its actor's words:
    // data id, state flags, type, spawn and map position, script, data row,
    // animation, action and kind.
    void copyActorStartValues(uint32_t id);
    // The actor whose words this object reads: its own, else the fallback.
    int32_t dataActor() const;
    // Moves the map position by the frame's move (map ends, camera lock,
    // walls, the move scale) with `box` as the object's extent, and places
    // the node and its z order.
    void moveOnMap(const engine::Rect& box);

    bool hiddenByScript_ = false;
    uint32_t stateFlags_ = 0;
    IDBase<unsigned int> objDataID_;  // the actor id: the level index
    int32_t fallbackDataID_ = -1;     // -1 level actors; 0 objects made at run time
    AIID aiID_ = -1;
    int32_t actorType_ = 0;
    int32_t scriptIndex_ = -1;
    int32_t actorKind_ = -1;  // 3 hero, 4 enemy
    int32_t dataRow_ = 0;     // actor word 14: row of game data table 3 or 4
    int32_t animationID_ = -1;
    int32_t actionID_ = 0;
    int32_t defaultActionID_ = 0;
    int32_t fixedZOrder_ = -1;  // negative: the z order follows the map y
    uint64_t cellMask_ = 0;
    bool appeared_ = false;
    int32_t faceDirection_ = 1;
    engine::Vec2 spawnPos_;
    engine::Vec2 mapPos_;  // map pixels, origin top left, y downwards
    AniPlayer* aniPlayer_ = nullptr;  // a child node: lives as long as the object
    GameObjGroupID groupID_ = -1;
    int32_t objCategory_ = kCategoryBase;
    int32_t scriptEntry_ = 0;
    int16_t scriptCursor_ = 0;
    bool scriptPending_ = false;
    engine::Vec2 moveDelta_;
    float heightOffset_ = 0;  // negative is higher
    int32_t appearCounter_ = 0;
    // The area the object belongs to; a level object that can go first.
    engine::WeakRef<ControlFieldObject> controlField_;
    std::vector<GameObjGroupID> targetGroups_;
    PropertyStore properties_;
    int32_t trailerActorIndex_ = -1;
    uint32_t trailerKeyIndex_ = 0xFFFFFFFFu;
    int32_t visibleFrames_ = 0;
    int32_t curAIMachine_ = 0;
    Machine aiMachines_[2];
};

}  // namespace tw
