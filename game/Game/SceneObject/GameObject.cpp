/*
 * Runs a map object's tick from its draw: visit() calls doLogic(), which follows cut-scene keys,
 * decides whether the object appears, runs its AI machine and moves it. The object's place is
 * mapPos_, in map points; moveOnMap() changes it by moveDelta_ within level ends, lock area and
 * walls, then derives the node's position and draw order from it. Start values of a level's actor
 * are read through objDataID_, so initByObjDataID() comes before initAfterCreate(), which makes
 * the animation player from the ids found. State flags link the steps: the frozen flag stops the
 * AI, and the visible flag drives the node once the object has appeared.
 */
#include "game/Game/SceneObject/GameObject.h"

#include <algorithm>

#include "engine/base/RefPtr.h"
#include "game/Component/AI/AIMachineIniter.h"
#include "game/Component/Animation/AniData.h"
#include "game/Component/Animation/AniPlayer.h"
#include "game/Component/Resource/ResourceLoader.h"
#include "game/Game/GameData/GameDataManager.h"
#include "game/Game/GameData/Tables.h"
#include "game/Game/SceneObject/ControlFieldObject.h"
#include "game/Game/SceneObject/GameObjectManager.h"
#include "game/Game/SceneObject/ObjectWorld.h"

namespace tw {

namespace {

constexpr uint32_t kFlagBits = 0x3FFFFFFFu;  // the two top bits of a mask are ignored

// Unsigned arithmetic makes an overflow wrap instead of being undefined, and unbiased() wraps back
// to the same value.
int32_t biased(int32_t value) {
    return static_cast<int32_t>(static_cast<uint32_t>(value) + static_cast<uint32_t>(GameObject::kPropertyBias));
}
int32_t unbiased(int32_t stored) {
    return static_cast<int32_t>(static_cast<uint32_t>(stored) - static_cast<uint32_t>(GameObject::kPropertyBias));
}

// One 9-byte key frame of a cut-scene actor.
struct TrailerKey {
    int32_t frame, action, x, y, flags;
};

// The 16-bit fields have their high byte first: bytes 0x01 0x2C give 300, and 0xFF 0xF6 give -10
// through the int16_t cast. The bytes are stored signed, so u() makes them unsigned before they
// are joined. Byte 3 is not read.
TrailerKey trailerKey(const TWVectorT<signed char>& bytes, uint32_t k) {
    auto u = [&](uint32_t i) { return static_cast<uint8_t>(bytes[9 * k + i]); };
    TrailerKey key;
    key.frame = static_cast<int16_t>(u(0) << 8 | u(1));
    key.action = u(2);
    key.x = static_cast<int16_t>(u(4) << 8 | u(5));
    key.y = static_cast<int16_t>(u(6) << 8 | u(7));
    key.flags = u(8);
    return key;
}

}  // namespace

GameObject::GameObject() {
    aiMachines_[0].context.owner = this;
    aiMachines_[1].context.owner = this;
    // An attack sets the groups on every swing: room made here keeps a
    // fighter's first swing in a level from allocating.
    targetGroups_.reserve(4);
}

GameObject::~GameObject() {
    // A listed object that is freed (removed from the scene by someone else)
    // must not be found by the next target search.
    if (GameObjectManager::exists()) GameObjectManager::instance().forgetObject(this);
}

// Puts the fields back to their starting values for another use. A field added to the class needs
// a line here as well, or its old value carries over into the next use.
void GameObject::resetToNew() {
    engine::Node::resetToNew();
    aniPlayer_ = nullptr;  // was a child
    hiddenByScript_ = false;
    stateFlags_ = 0;
    objDataID_ = IDBase<unsigned int>();
    fallbackDataID_ = -1;
    aiID_ = -1;
    actorType_ = 0;
    scriptIndex_ = -1;
    actorKind_ = -1;
    dataRow_ = 0;
    animationID_ = -1;
    actionID_ = 0;
    defaultActionID_ = 0;
    fixedZOrder_ = -1;
    cellMask_ = 0;
    appeared_ = false;
    faceDirection_ = 1;
    spawnPos_ = mapPos_ = moveDelta_ = engine::Vec2();
    groupID_ = -1;
    objCategory_ = kCategoryBase;
    scriptEntry_ = 0;
    scriptCursor_ = 0;
    scriptPending_ = false;
    heightOffset_ = 0;
    appearCounter_ = 0;
    controlField_.reset();
    targetGroups_.clear();  // its room kept
    properties_.clear();
    trailerActorIndex_ = -1;
    // followTrailer() clamps this to the last key, so a first search starts there and steps back.
    trailerKeyIndex_ = 0xFFFFFFFFu;
    visibleFrames_ = 0;
    curAIMachine_ = 0;
    // Replacing a machine whole also clears its owner, which has to be set again.
    for (Machine& machine : aiMachines_) {
        machine = Machine();
        machine.context.owner = this;
    }
}

void GameObject::setControlField(ControlFieldObject* field) { controlField_ = field; }

void GameObject::visit(engine::Renderer* renderer, const engine::Mat4& parentTransform, uint32_t parentFlags) {
    // The tick may take the object out of its parent, which could free it
    // in the middle of this call.
    engine::RefPtr<GameObject> self(this);
    // The tick runs for hidden objects too, since it is what lets them appear; one shown by it is
    // drawn in this same visit.
    doLogic();
    if (!isVisible()) return;
    engine::Node::visit(renderer, parentTransform, parentFlags);
}

void GameObject::update(float delta) { engine::Node::update(delta); }

// ------------------------------------------------------------ the tick

void GameObject::doLogic() {
    // Counts ticks in a row that began with the object visible; one hidden tick starts it over.
    visibleFrames_ = isVisible() ? visibleFrames_ + 1 : 0;
    resetMoveDelta();
    // Comes before syncVisibility(), which then applies a visible flag changed by a key within the
    // same tick.
    followTrailer();
    doAppearLogic();
    syncVisibility();
    // A frozen object runs no AI but is still placed, so it stays right on screen while the view
    // moves.
    if (isVisible() && hasStateFlags(kFrozenFlag)) updateScreenPosition();
    if (!hasStateFlags(kFrozenFlag)) {
        doAILogic();
        // Asked again because the AI may just have hidden or frozen the object.
        if (isVisible() && !hasStateFlags(kFrozenFlag)) updateScreenPosition();
    }
}

void GameObject::doAILogic() {
    Machine& machine = getCurAIMachine();
    if (ObjectWorld::get().isAIPaused() || machine.empty()) return;
    machine.run();
}

// Places the object along its cut-scene keys. The search starts at the key found last time and
// walks either way: with keys at frames 0, 10 and 30 and frame 20 wanted, it goes from the last
// key back to the one at 10 and stops, as 20 lies between the two. On a key's own frame the key's
// flags, place and action apply; otherwise the place is interpolated.
void GameObject::followTrailer() {
    if (trailerActorIndex_ == -1) return;
    const ObjectWorld::Trailer t = ObjectWorld::get().getTrailer();
    if (t.id == -1 || t.frame == -1) return;
    const auto& scene = ResourceLoader::scene();
    const TWVectorT<signed char>& bytes =
        scene.trailerKeyFrames[static_cast<uint32_t>(t.id)][static_cast<uint32_t>(trailerActorIndex_)];
    const uint32_t count = bytes.getSize() / SceneResourceTables::kKeyFrameBytes;
    if (count == 0) return;
    uint32_t k = std::min(trailerKeyIndex_, count - 1);
    const int32_t F = t.frame;
    const int32_t lastFrame = trailerKey(bytes, count - 1).frame;
    bool exact = false;
    for (;;) {
        const int32_t fk = trailerKey(bytes, k).frame;
        if (F == fk) {
            exact = true;
            break;
        }
        // Past the last key the search stays on it. This test also keeps the step forward below
        // inside the table.
        if (F > lastFrame) {
            k = count - 1;
            break;
        }
        if (k + 1 < count && fk < F && F < trailerKey(bytes, k + 1).frame) break;
        if (F < fk) {
            if (k == 0) return;  // before the first key: nothing to follow yet
            --k;
        } else {
            ++k;
        }
    }
    trailerKeyIndex_ = k;
    const TrailerKey key = trailerKey(bytes, k);
    // There are two ticks to a key frame, and the key itself applies on the even one; the odd one
    // goes on to the interpolation below.
    if (exact && t.ticks % 2 == 0) {
        if (key.flags & 2) {
            removeStateFlags(kVisibleFlag);
            setVisible(false);
        } else {
            // Sets just the flag: syncVisibility() shows the node later in the tick, if the object
            // has appeared and no script hides it.
            addStateFlags(kVisibleFlag);
        }
        if (key.flags & 1) {
            addStateFlags(kFaceLeftFlag);
            setFaceDirection(0);
        } else {
            removeStateFlags(kFaceLeftFlag);
            setFaceDirection(1);
        }
        // Bit 8 ends the following before this key's place and action are used, so the object
        // stays where it was.
        if (key.flags & 8) {
            trailerActorIndex_ = -1;
            return;
        }
        // Bit 4 drops and hides each object that reaches such a key, except the one whose actor id
        // the trailer names.
        if ((key.flags & 4) && !(objDataID_.valid() && static_cast<int32_t>(objDataID_.raw()) == t.actorID)) {
            trailerActorIndex_ = -1;
            removeStateFlags(kVisibleFlag);
            setVisible(false);
            return;
        }
        mapPos_ = engine::Vec2(float(key.x), float(key.y));
        if (aniPlayer_) {
            // Flags and frame index are cleared first, so that the key's action does not go on
            // from the frame of the one before.
            aniPlayer_->playFlags_ = 0;
            aniPlayer_->curFrame_.frameIndex.setValue(0);
            actionID_ = key.action;
            aniPlayer_->setAction(key.action);
        }
        return;
    }
    if (k + 1 >= count) return;
    const TrailerKey next = trailerKey(bytes, k + 1);
    // Ticks since the key, out of the ticks between both keys. With keys at frames 10 and 14 and x
    // going from 100 to 180, tick 21 gives 1 of 8, so x is 110.
    const int32_t tick = t.ticks - 2 * key.frame;
    const int32_t d = 2 * (next.frame - key.frame);
    // Two keys on the same frame would divide by zero.
    if (d == 0) return;
    mapPos_ = engine::Vec2(float(key.x) + float(tick * (next.x - key.x)) / float(d),
                           float(key.y) + float(tick * (next.y - key.y)) / float(d));
}

// Decides when the object first shows. appeared_ latches the answer: once it is set, the tests are
// not made again and syncVisibility() takes over.
void GameObject::doAppearLogic() {
    // An object with a fallback actor shows on its first tick, without a test.
    if (fallbackDataID_ != -1) {
        if (!appeared_) {
            setVisible(true);
            appeared_ = true;
        }
        return;
    }
    if (hiddenByScript_ || appeared_) return;
    ObjectWorld& world = ObjectWorld::get();
    const engine::Rect view = world.getViewRect();
    const uint64_t viewMask = getMapCellMask(view);
    const int32_t kind = ResourceLoader::globals().actorTypeKinds[static_cast<uint32_t>(actorType_)];
    if (kind != 4) {
        // Bit 4 in the actor's data shows it at once. Otherwise its data rectangle must meet the
        // view and its cell mask must share a cell with it. Until then it is hidden but not frozen
        // here, so its AI can already run.
        const bool shows = (getObjDataValue(kWordStateFlags) & 4) ||
                           (view.intersectsRect(getObjDataRect()) && (cellMask_ & viewMask) != 0);
        if (shows) {
            setVisible(true);
            appeared_ = true;
        } else {
            setVisible(false);
        }
        return;
    }
    bool shows = false;
    const int32_t mode = getObjDataValue(kWordAppearMode);
    // Modes 1 to 4 wait for an activated control field, 5 shows at once, and other values keep the
    // object hidden and frozen.
    if (mode >= 1 && mode <= 4) {
        if (controlField_ && controlField_->isActivated()) {
            switch (mode) {
                case 1:
                    shows = true;
                    break;
                case 2: {
                    GameObject* hero = world.getHero();
                    shows = hero && getObjDataRect().containsPoint(hero->mapPos_);
                    break;
                }
                case 3: {
                    GameObject* watched =
                        GameObjectManager::instance().getLevelObject(static_cast<uint32_t>(getObjDataValue(20)));
                    // A missing property reads as -1, so a watched object without property 0
                    // passes for a limit of 0 or more.
                    shows = watched && watched->getObjPropertyValue(0) <= getObjDataValue(21);
                    break;
                }
                default:
                    // Mode 4 counts ticks while the field is activated: with 60 in word 19 the
                    // object shows on the 60th. The count is kept when the field goes inactive.
                    shows = ++appearCounter_ >= getObjDataValue(19);
                    break;
            }
        }
    } else if (mode == 5) {
        shows = true;
    }
    if (!shows) {
        setVisible(false);
        // Freezing here makes doLogic() skip the AI in this same tick.
        addStateFlags(kFrozenFlag);
        return;
    }
    setVisible(true);
    appeared_ = true;
    // Unfrozen before the AI step of this tick, so an entrance group chosen below can start at
    // once.
    removeStateFlags(kFrozenFlag);
    const int32_t entrance = getObjDataValue(kWordEntranceGroup);
    if (entrance == 2) getCurAIMachine().changeGroup("chuchang2");
    else if (entrance == 1) getCurAIMachine().changeGroup("chuchang1");
}

void GameObject::syncVisibility() {
    // An object hidden by script is left out, or its visible flag would show it again on the next
    // tick.
    if (appeared_ && !hiddenByScript_) setVisible(hasStateFlags(kVisibleFlag));
}

void GameObject::doScriptTriggerLogic() {
    if (hasStateFlags(kFrozenFlag)) return;
    ObjectWorld::get().runScriptTriggers(this);
}

void GameObject::updateScreenPosition() {
    moveOnMap(getBodyBox());
    // The height lifts just the figure; walls and draw order go by mapPos_. Map y grows downwards
    // and node y upwards, hence the sign: a height of -30 draws the figure 30 above its ground
    // point.
    if (aniPlayer_) aniPlayer_->setPosition(0, -heightOffset_);
}

// Moves along x and then y, each cut short by walls. The box is the one before the move, and just
// its left edge and width are used here; y is limited by walls alone.
void GameObject::moveOnMap(const engine::Rect& b) {
    ObjectWorld& world = ObjectWorld::get();
    float dx = moveDelta_.x, dy = moveDelta_.y;
    const engine::Size map = world.getMapSize();
    // On a map 1000 wide, a box at 950 with width 40 may move by 9 but not by 10. Only a step
    // towards the end it touches is refused, so an object beyond an end can come back.
    const bool blocked = (b.origin.x + dx < 1 && dx <= 0) || (b.origin.x + dx + b.size.width >= map.width && dx >= 0);
    bool allowed = true;
    if (world.getLockMode() != 0) {
        const engine::Rect L = world.getLockRect();
        // The same rule for the locked area: each side stops steps towards it and lets steps away
        // from it through.
        allowed = (b.origin.x + b.size.width + dx < L.origin.x + L.size.width || dx < 0) &&
                  (L.origin.x < b.origin.x + dx || dx > 0);
    }
    const float s = world.getMoveScale();
    if (!blocked && allowed) {
        const float w = world.findWallX(mapPos_.x, mapPos_.x + dx, mapPos_.y);
        if (w != -1) {
            dx = w - mapPos_.x;
            // The cut step is written back, so that code reading moveDelta_ after the move sees
            // the wall's effect. It stays unscaled; the move scale applies to mapPos_ alone.
            moveDelta_.x = dx;
        }
        mapPos_.x += s * dx;
    }
    // Uses the x just reached, so the y wall is looked up in the new column.
    const float w = world.findWallY(mapPos_.y, mapPos_.y + dy, mapPos_.x);
    if (w != -1) {
        dy = w - mapPos_.y;
        moveDelta_.y = dy;
    }
    mapPos_.y += s * dy;

    const engine::Vec2 origin = world.getViewOrigin();
    const engine::Vec2 gl = Tools::ConvertPointToGL(mapPos_);
    setPosition(gl.x - origin.x, gl.y + origin.y);
    // Objects further down the map draw in front: y 212.7 gives order 212. A fixed order of 0 or
    // more replaces this.
    const int32_t z = fixedZOrder_ < 0 ? static_cast<int32_t>(mapPos_.y) : fixedZOrder_;
    if (getLocalZOrder() != z) setLocalZOrder(z);
}

// ------------------------------------------------------------ set-up

void GameObject::initAIByID(AIID id) { AIMachineIniter<AINameContext>::initByAIID(getCurAIMachine(), id); }

void GameObject::copyActorStartValues(uint32_t id) {
    // Set first: the reads below find the actor's words through it.
    objDataID_.setValue(id);
    stateFlags_ = static_cast<uint32_t>(getObjDataValue(kWordStateFlags));
    actorType_ = getObjDataValue(kWordActorType);
    spawnPos_ = engine::Vec2(float(getObjDataValue(kWordSpawnX)), float(getObjDataValue(kWordSpawnY)));
    mapPos_ = spawnPos_;
    scriptIndex_ = getObjDataValue(kWordScript);
    dataRow_ = getObjDataValue(kWordDataRow);
    // The kind first: the hero's figure comes from its role, not its actor type.
    actorKind_ = ResourceLoader::globals().actorTypeKinds[static_cast<uint32_t>(actorType_)];
    initAniID();
    actionID_ = defaultActionID_ = getObjDataValue(kWordAction);
}

bool GameObject::initByObjDataID(uint32_t id) {
    copyActorStartValues(id);
    const int32_t objectType =
        ResourceLoader::globals().actorTypeObjectTypes[static_cast<uint32_t>(actorType_)];
    // Types 1 to 99 map to AI ids 0 to 98, so type 7 runs AI 6.
    if (objectType > 0 && objectType < 100) aiID_ = objectType - 1;
    if (isEnemy() && dataRow_ >= 0) {
        const int32_t v = GameDataManager::instance().getIntData(tables::kMonster, dataRow_, tables::monster::kAI, -1);
        // An enemy's own table row wins over its type; a missing or negative entry keeps the
        // type's AI.
        if (v >= 0) aiID_ = v;
    }
    if (aiID_ != -1) initAIByID(aiID_);
    getCurAIMachine().setFirstGroup();
    return true;
}

void GameObject::initAfterCreate() {
    // Makes no second player, and none when the level has not loaded the animation; the methods
    // below that need one check for null.
    if (!aniPlayer_ && animationID_ != -1 &&
        ResourceLoader::globals().levelAnimations[static_cast<uint32_t>(animationID_)] != nullptr) {
        aniPlayer_ = AniPlayer::create(CompactFrameID(0, animationID_, static_cast<unsigned int>(actionID_)),
                                       engine::Vec2::ZERO);
        if (aniPlayer_) {
            addChild(aniPlayer_);
            setPosition(Tools::ConvertPointToGL(mapPos_));
            // Has to follow the player's creation, since the flip is made on the player.
            setFaceDirection(hasStateFlags(kFaceLeftFlag) ? 0 : 1);
        }
    }
    // Set before the hook, so that a subclass can choose its own category in initObjectData().
    objCategory_ = kCategoryBase;
    initObjectData();
}

void GameObject::initAniID() {
    animationID_ = ResourceLoader::globals().actorTypeAnimationIDs[static_cast<uint32_t>(actorType_)];
}

// ------------------------------------------------------------ hooks of the subclasses

void GameObject::onReset(bool) {}
bool GameObject::isHero() { return false; }
bool GameObject::isEnemy() { return false; }
engine::Vec2 GameObject::getCameraPoint() { return mapPos_; }

void GameObject::setHidden(bool hidden) {
    hiddenByScript_ = hidden;
    // Showing takes effect at once, but for an object that has appeared the next tick goes back to
    // its visible flag.
    setVisible(!hidden);
}

void GameObject::doKeyFrameLogicTo(GameObject*) {}
bool GameObject::isAttackHitTo(GameObject*) { return false; }
void GameObject::doAniFrameEventLogic() {}
bool GameObject::isInAttackDepth(GameObject*) { return false; }
void GameObject::initObjectData() {}
void GameObject::addHeroCancelSkillEffect() {}
bool GameObject::useSkillBySlot(int32_t) { return false; }

void GameObject::setAniPartImage(int32_t slot, int32_t image) {
    if (aniPlayer_) aniPlayer_->setPartImage(slot, image, 0);
}

// ------------------------------------------------------------ properties and flags

int32_t GameObject::getObjPropertyValue(int32_t kind) const {
    const PropertyValue* p = properties_.find(kind);
    return p ? unbiased(p->stored) : -1;
}

// Adds to a property that exists; a missing one is not created. Kinds 0 and 2 are held between 0
// and the value of the next kind: 80 of 100 plus 30 gives 100, and minus 90 gives 0.
void GameObject::changeObjProperty(int32_t kind, int32_t delta) {
    PropertyValue* p = properties_.find(kind);
    if (!p) return;
    int32_t v = static_cast<int32_t>(static_cast<uint32_t>(unbiased(p->stored)) + static_cast<uint32_t>(delta));
    if (kind == 0 || kind == 2) {
        const int32_t max = getObjPropertyValue(kind + 1);
        if (v > max) v = max;
        // Comes after the upper limit, so a missing maximum, read as -1, ends as 0.
        if (v < 0) v = 0;
    }
    p->stored = biased(v);
}

// Creates the property if needed and applies no limit, unlike changeObjProperty().
void GameObject::setObjPropertyValue(int32_t kind, int32_t value) { properties_[kind].stored = biased(value); }

bool GameObject::hasStateFlags(uint32_t mask) const {
    mask &= kFlagBits;
    // All bits asked for must be set: flags 5 pass a mask of 4 but not 6. A mask left empty
    // passes.
    return (stateFlags_ & mask) == mask;
}
void GameObject::addStateFlags(uint32_t mask) { stateFlags_ |= mask & kFlagBits; }
void GameObject::removeStateFlags(uint32_t mask) { stateFlags_ &= ~(mask & kFlagBits); }

// ------------------------------------------------------------ the actor

int32_t GameObject::dataActor() const {
    const auto& scene = ResourceLoader::scene();
    // An id outside the scene's actor table falls back to the other actor, which may be -1.
    if (objDataID_.valid() && objDataID_.raw() < scene.sceneActorStarts.getSize())
        return static_cast<int32_t>(objDataID_.raw());
    return fallbackDataID_;
}

int32_t GameObject::getObjDataValue(uint32_t word) const {
    const auto& scene = ResourceLoader::scene();
    const int32_t actor = dataActor();
    if (actor < 0 || actor >= scene.sceneActorStarts.getSizeInt32()) return 0;
    // The actor's start plus the word number: start 500 and word 19 read entry 519. Just the low 8
    // bits of the word count, and a place outside the data reads as 0.
    const int64_t at = int64_t(scene.sceneActorStarts[static_cast<uint32_t>(actor)]) + (word & 0xFF);
    if (at < 0 || at >= scene.sceneActorData.getSizeInt32()) return 0;
    return scene.sceneActorData[static_cast<uint32_t>(at)];
}

engine::Rect GameObject::getObjDataRect() const {
    // Asks for the object's own id, so one that has just a fallback actor gets an empty rectangle.
    if (!objDataID_.valid()) return engine::Rect(0, 0, 0, 0);
    const int32_t left = getObjDataValue(kWordRectLeft), top = getObjDataValue(kWordRectLeft + 1);
    const int32_t right = getObjDataValue(kWordRectLeft + 2), bottom = getObjDataValue(kWordRectLeft + 3);
    // The words hold edges, not sizes: 100, 50, 180, 90 becomes 80 wide and 40 high.
    return engine::Rect(float(left), float(top), float(right - left), float(bottom - top));
}

// ------------------------------------------------------------ facing, boxes, frames

void GameObject::setFaceDirection(int32_t dir) {
    // 0 faces left, drawn mirrored, and 1 faces right; another value is stored but leaves the flip
    // as it was.
    faceDirection_ = dir;
    if (!aniPlayer_) return;
    if (dir == 0) aniPlayer_->setFlipX(true);
    else if (dir == 1) aniPlayer_->setFlipX(false);
}

namespace {

engine::Rect frameBox(const AniPlayer* player, int kind, const engine::Vec2& at) {
    TWVectorT<short> box = player->getCurFrameBox(kind);
    const short left = box[0], top = box[1], right = box[2], bottom = box[3];
    // Four zeros mean the frame has no attack box. Without this an empty box would lie at the
    // object's own point.
    if (kind == 2 && left == 0 && top == 0 && right == 0 && bottom == 0) return engine::Rect(0, 0, 0, 0);
    return engine::Rect(float(left) + at.x, float(top) + at.y, float(right - left), float(bottom - top));
}

}  // namespace

engine::Rect GameObject::getBodyBox() const {
    if (!aniPlayer_) return engine::Rect(-1, -1, 0, 0);
    // The height is added to y, so the box follows a lifted figure, not its ground point.
    return frameBox(aniPlayer_, 1, engine::Vec2(mapPos_.x, mapPos_.y + heightOffset_));
}

engine::Rect GameObject::getAttackBox() const {
    if (!aniPlayer_) return engine::Rect(0, 0, 0, 0);
    return frameBox(aniPlayer_, 2, engine::Vec2(mapPos_.x, mapPos_.y + heightOffset_));
}

bool GameObject::isAttackFrameStart() const {
    // A flagged frame can last many ticks; a frame time of 0 limits the answer to its start.
    return aniPlayer_ && aniPlayer_->hasCurFrameFlags() && aniPlayer_->getFrameTime() == 0.0f;
}

void GameObject::setAniFrameDelayOffset(int32_t ticks) {
    if (aniPlayer_) aniPlayer_->setFrameDelayOffset(ticks);
}

namespace {

// The second 16-bit word of the current frame's sequence entry (formats
// before the attribute bytes); 0 outside the tables.
int32_t oldFrameWord(const AniPlayer* player) {
    const AniData* data = player->getAniData();
    const int action = player->curAction(), frame = player->curFrameIndex();
    if (!data || action < 0 || frame < 0 || action >= data->actionFirstWord.getSizeInt32()) return 0;
    // Each frame takes two words: an action starting at word 40 has the second word of frame 3 at
    // 47.
    const int64_t at = int64_t(data->actionFirstWord[static_cast<uint32_t>(action)]) + 2 * frame + 1;
    if (at < 0 || at >= data->sequenceFrames.getSizeInt32()) return 0;
    // Read as unsigned, so that the shift for the top four bits gives 0 to 15 and not a negative
    // number.
    return static_cast<uint16_t>(data->sequenceFrames[static_cast<uint32_t>(at)]);
}

}  // namespace

int32_t GameObject::getCurFrameHitFlag() const {
    if (!aniPlayer_) return 0;
    // Old formats pack both values into one word: 0x3A52 holds hit flag 3 in its top four bits and
    // hit stop 5 in bits 4 to 7.
    if (animationFormatVersion < AniData::kDetailVersion) return oldFrameWord(aniPlayer_) >> 12;
    return aniPlayer_->getCurFrameAttr4();
}

int32_t GameObject::getCurFrameHitStop() const {
    if (!aniPlayer_) return 0;
    if (animationFormatVersion < AniData::kDetailVersion) return (oldFrameWord(aniPlayer_) >> 4) & 15;
    return aniPlayer_->getCurFrameAttr2();
}

}  // namespace tw
