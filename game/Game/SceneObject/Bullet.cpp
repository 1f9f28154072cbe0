// A bullet's creation, flight and hit detection; what a hit does to the
// target is in BulletHit.cpp.

#include "game/Game/SceneObject/Bullet.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <typeinfo>

#include "engine/base/Console.h"
#include "engine/base/Create.h"
#include "game/Base/exit/FatalCheck.h"
#include "game/Base/tools/Tools.h"
#include "game/Component/Animation/AniPlayer.h"
#include "game/Component/Resource/ResourceLoader.h"
#include "game/Game/GameData/GameDataManager.h"
#include "game/Game/GameData/Tables.h"
#include "game/Game/SceneObject/AttackGeometry.h"
#include "game/Game/SceneObject/GameObjectManager.h"
#include "game/Base/tools/ObjectPool.h"
#include "game/Game/SceneObject/ObjectWorld.h"

namespace tw {

namespace {

constexpr float kDegToRad = 0.017453292f;
// Degrees from atan2 use 3.14 as a float, not pi.
const double kRadToDeg = 180.0 / double(3.14f);

int32_t cell(int32_t id, int32_t column) {
    return GameDataManager::instance().getIntData(tables::kBullet, id, column, 0);
}

// The animation of a state: (animation id, action id), -1 halves for a
// missing state.
CompactFrameID stateAnimation(int32_t id, int32_t column) {
    const std::vector<int>* pair = GameDataManager::instance().getPairData(tables::kBullet, id, column);
    CompactFrameID f;
    f.source = 0;
    f.animationId = pair && pair->size() >= 2 ? (*pair)[0] : -1;
    const int action = pair && pair->size() >= 2 ? (*pair)[1] : -1;
    // A negative action is left unset rather than cast to a huge unsigned number, and isMissing
    // then reports the state as missing.
    if (action >= 0) f.actionId.setValue(static_cast<unsigned int>(action));
    f.frameIndex.setValue(0);
    return f;
}

bool isMissing(const CompactFrameID& f) { return f.animationId == -1 || !f.actionId.valid(); }

float rad(float degrees) { return degrees * kDegToRad; }

}  // namespace

using BulletPool = ObjectPool<Bullet>;

Bullet* Bullet::create(int32_t bulletID) {
    if (Bullet* kept = BulletPool::instance().take()) {
        // A pooled bullet was reset when it was kept, so it goes through init and initRow like a
        // new one. The reference that take hands over is passed to the autorelease pool on success
        // and given up below on failure.
        if (kept->init() && kept->initRow(bulletID)) {
            kept->autorelease();
            return kept;
        }
        kept->release();  // back to the pool
        return nullptr;
    }
    return engine::createWith<Bullet>([bulletID](Bullet* b) { return b->init() && b->initRow(bulletID); });
}

bool Bullet::keptForReuse() {
    // A subclass would be handed out as a plain bullet.
    if (typeid(*this) != typeid(Bullet) || !BulletPool::exists()) return false;
    // What the destructors would do: out of the lists, no schedules,
    // listeners or children left.
    if (GameObjectManager::exists()) GameObjectManager::instance().forgetObject(this);
    // The reset comes before keep, so a waiting bullet holds no owner, shadow or flight values
    // from its last use.
    resetToNew();
    return BulletPool::instance().keep(this);
}

// Has to match the initial values in the class declaration. A field added there but not here would
// carry its value from one flight into the next when the pool hands the bullet out again.
void Bullet::resetToNew() {
    GameObject::resetToNew();
    bulletID_ = -1;
    removalPosted_ = false;
    state_ = kLaunch;
    positionMode_ = 1;
    delayActive_ = false;
    delay_ = 0;
    movement_ = kStraight;
    startSpeed_ = acceleration_ = accelerationAngle_ = directionAngle_ = gravity_ = 0;
    speed_ = verticalSpeed_ = topHeight_ = 0;
    heading_ = 0;
    hitTick_ = 0;
    hitInterval_ = 1;
    firstTargetTaken_ = false;
    passesThrough_ = false;
    multiTarget_ = true;
    depthRange_ = 50;
    critical_ = false;
    energyAction_ = -1;
    lifeMode_ = kUntilOffMap;
    lifeFrames_ = lifeCounter_ = 0;
    budgetActive_ = false;
    budget_ = 0;
    wallSensitive_ = true;
    fading_ = false;
    resetRotation_ = true;
    owner_.reset();
    aniGroupIDs_ = {};
    shadow_ = nullptr;  // was a child
}

Bullet* Bullet::fire(int32_t bulletID, GameObject* owner) {
    Bullet* b = create(bulletID);
    if (!b) return nullptr;
    b->initObjectData(owner);
    // The bullet is already autoreleased, so a refused one needs no release here. removalPosted_
    // doubles as the sign that placement failed.
    return b->removalPosted_ || b->getAniPlayer() == nullptr ? nullptr : b;
}

Bullet::~Bullet() = default;

bool Bullet::initRow(int32_t bulletID) {
    bulletID_ = bulletID;
    aniGroupIDs_ = {stateAnimation(bulletID, tables::bullet::kLaunchAnimation),
                    stateAnimation(bulletID, tables::bullet::kFlightAnimation),
                    stateAnimation(bulletID, tables::bullet::kEndAnimation)};
    for (const CompactFrameID& f : aniGroupIDs_)
        if (!isMissing(f)) return true;
    // The tick cannot run without an animation: such a row is refused.
    engine::log("bullet row %d has no animation for any state: not created", bulletID);
    return false;
}

// ------------------------------------------------------------ creation

void Bullet::initObjectData(GameObject* owner) {
    // Stored first because initPostion and readFlight both take the owner from owner_.
    owner_ = owner;
    if (!owner || !initPostion()) {
        removalPosted_ = true;  // never joins the level
        return;
    }
    // Has to follow initPostion: the flight values depend on the facing, map position and height
    // set there.
    readFlight();
}

bool Bullet::initPostion() {
    GameObject* owner = owner_.get();
    // A row may leave states out. The bullet starts in the first one that has an animation, so a
    // row without a launch animation begins directly in flight.
    size_t first = 0;
    while (first < aniGroupIDs_.size() && isMissing(aniGroupIDs_[first])) ++first;
    if (first == aniGroupIDs_.size()) return false;
    // Both ids are set before initAfterCreate, after which aniPlayer_ is expected to exist.
    animationID_ = aniGroupIDs_[first].animationId;
    actionID_ = static_cast<int32_t>(aniGroupIDs_[first].actionId.raw());
    GameObject::initAfterCreate();
    objCategory_ = kCategoryBase;
    if (!aniPlayer_) {
        engine::log("bullet row %d: animation %d is not loaded", bulletID_, animationID_);
        return false;
    }
    setState(static_cast<int32_t>(first));

    // With 1 in column 20 only the field is written and setFaceDirection is bypassed. The aim and
    // the mirrored rectangles still follow the owner's facing.
    if (cell(bulletID_, 20) == 1) faceDirection_ = owner->faceDirection();
    else setFaceDirection(owner->faceDirection());

    // The spawn point: the owner's frame marks it with rectangle 2 (and
    // rectangle 5 for its depth), else it is the owner's foot.
    engine::Vec2 p = owner->mapPos();
    const AniPlayer* op = owner->getAniPlayer();
    const bool mirrored = faceDirection_ == 0;
    if (op && op->hasCurFrameRect(2)) {
        const engine::Rect r2 = placeFrameRect(op->getCurFrameRect(2), owner->mapPos(), mirrored);
        if (op->hasCurFrameRect(5)) {
            const engine::Rect r5 = placeFrameRect(op->getCurFrameRect(5), owner->mapPos(), mirrored);
            p = engine::Vec2(r2.getMidX(), r5.getMidY());
        } else {
            p = engine::Vec2(r2.getMidX(), owner->mapPos().y);
        }
        // Negative heights are above the ground. A rectangle centred at y 140 over a spawn point
        // at y 200 gives -60, while one centred at 210 is clamped to 0, since flightStep ends a
        // bullet whose height is positive.
        heightOffset_ = std::min(r2.getMidY() - p.y, 0.0f);
    } else {
        heightOffset_ = owner->getBodyBox().getMidY() - p.y;
    }
    // The starting height is the first value for the top of the flight; computeTopHeight builds on
    // it.
    topHeight_ = -heightOffset_;

    ObjectWorld& world = ObjectWorld::get();
    positionMode_ = cell(bulletID_, 18);
    // Mode 1 moves only the ground point to the hero. The height worked out from the owner's frame
    // stays as it is.
    if (positionMode_ == 1) {
        if (GameObject* hero = world.getHero()) p = hero->mapPos();
    }
    // Each search covers the way between the spawn point and the owner's foot, and -1 means no
    // wall was found. The y search uses the x already corrected by the first one.
    const float wallX = world.findWallX(p.x, owner->mapPos().x, p.y);
    if (wallX != -1) p.x = wallX;
    const float wallY = world.findWallY(p.y, owner->mapPos().y, p.x);
    if (wallY != -1) p.y = wallY;
    wallSensitive_ = cell(bulletID_, 23) != 1;
    // A row with 1 in column 23 is not refused here: its bullet starts at the wall position
    // instead.
    if ((wallX != -1 || wallY != -1) && wallSensitive_) return false;
    mapPos_ = spawnPos_ = p;

    if (op && op->hasCurFrameValue(13)) {
        const int32_t v = op->getCurFrameValue(13);
        // Two ticks for each unit of the frame value: 3 gives a wait of 6 ticks. With 0 or less
        // the bullet is not hidden and starts at once.
        delay_ = 2 * v;
        if (v >= 1) {
            delayActive_ = true;
            setVisible(false);
        }
    }
    // Joins the level at the end of the scheduler step: the object list is
    // being walked now.
    GameObjectManager::instance().postAddObject(this);
    return true;
}

void Bullet::readFlight() {
    GameObject* owner = owner_.get();
    const int32_t id = bulletID_;
    movement_ = cell(id, 4);
    if (movement_ < 0) movement_ = kStraight;
    // The table holds speeds, accelerations and angles in tenths, so 125 is read as 12.5.
    startSpeed_ = float(cell(id, 6)) / 10.0f;
    acceleration_ = float(cell(id, 7)) / 10.0f;
    accelerationAngle_ = float(cell(id, 8)) / 10.0f;
    directionAngle_ = float(cell(id, 9)) / 10.0f;
    gravity_ = float(cell(id, 10)) / 10.0f;
    const double accAngle = rad(accelerationAngle_);

    if (movement_ == kHoming) {
        speed_ = float(std::cos(accAngle) * startSpeed_);
        // The cast drops the fraction, so a vertical part below 1 becomes 0. For homing this is an
        // unsigned rate of climb or descent, and move picks the direction.
        verticalSpeed_ = float(std::abs(static_cast<int32_t>(std::sin(accAngle) * startSpeed_)));
        // A random start within about 90 degrees of straight ahead. Facing 0 adds 180, which turns
        // the fan to the left.
        heading_ = static_cast<int32_t>(Tools::randomFraction() * 181.0f - 90.0f);
        if (faceDirection_ == 0) heading_ += 180;
        // Kept within 0 to 359 from the start: a negative heading would make
        // the first turn towards a target a few degrees off go the long way.
        if (heading_ < 0) heading_ += 360;
        const double h = rad(float(heading_));
        moveDelta_ = engine::Vec2(float(std::cos(h) * speed_), float(-std::sin(h) * speed_));
    } else {
        // Any other movement value leaves speed_ at 0, so moveDelta_ comes out as zero here and
        // only a step from a frame event can move the bullet.
        if (movement_ == kStraight) {
            speed_ = float(std::cos(accAngle) * startSpeed_);
            // Negated because up is negative in heightOffset_: a positive angle makes the bullet
            // rise.
            verticalSpeed_ = float(-(std::sin(accAngle) * startSpeed_));
        }
        // Mirrors an angle that points against the facing. Facing left, 30 becomes 150; facing
        // right, 150 becomes 30. Exactly 90 stays.
        if (faceDirection_ == 0 && directionAngle_ < 90) directionAngle_ = 180 - directionAngle_;
        else if (faceDirection_ == 1 && directionAngle_ > 90) directionAngle_ = 180 - directionAngle_;
        const double d = rad(directionAngle_);
        moveDelta_ = engine::Vec2(float(std::cos(d) * speed_), float(-std::sin(d) * speed_));
    }

    // Owners of group -1 aim at group 3, those of group 1 at group 2, and owners of other groups
    // at group 1.
    if (owner->groupID() == -1) targetGroups_ = {3};
    else if (owner->groupID() == 1) targetGroups_ = {2};
    else targetGroups_ = {1};

    if (cell(id, 22) != 1) {
        // Needed before the shadow is made, because its scale divides by topHeight_.
        computeTopHeight();
        const std::vector<int>* pair =
            GameDataManager::instance().getPairData(tables::kConfig, tables::config::kRow, tables::config::kShadow);
        const auto& animations = ResourceLoader::globals().levelAnimations;
        // The configured pair is checked for its length, for an index inside the list and for a
        // loaded animation. If a check fails the bullet simply has no shadow.
        if (pair && pair->size() >= 2 && (*pair)[0] >= 0 && (*pair)[0] < animations.getSizeInt32() &&
            animations[static_cast<uint32_t>((*pair)[0])] && (*pair)[1] >= 0) {
            shadow_ = AniPlayer::create(CompactFrameID(0, (*pair)[0], static_cast<unsigned int>((*pair)[1])),
                                        engine::Vec2::ZERO);
            if (shadow_) {
                // The shadow shrinks with height: with a top of 100, a height of -50 gives 0.5 and
                // the ground gives 1. A top of 0 would divide by zero, so it uses 1.
                shadow_->setScale(topHeight_ != 0 ? heightOffset_ / topHeight_ + 1.0f : 1.0f);
                addChild(shadow_);
            }
        }
    }

    // Copied at firing time, so these values remain with the bullet even if the owner leaves the
    // level during the flight.
    for (int32_t kind : {12, 4, 13, 10, 8})
        if (owner->hasObjProperty(kind)) setObjPropertyValue(kind, owner->getObjPropertyValue(kind));

    hitInterval_ = cell(id, 21);
    // hitTest raises its counter before comparing, so the counter is already 1 at the first test
    // and an interval of 0 would not match.
    if (hitInterval_ == 0) hitInterval_ = 1;
    passesThrough_ = cell(id, 12) != 1;
    multiTarget_ = cell(id, 17) != 1;
    depthRange_ = cell(id, 17);
    if (depthRange_ == 0) depthRange_ = 50;
    lifeMode_ = cell(id, 11);
    lifeFrames_ = cell(id, 13);
    budget_ = cell(id, 5);
    // A budget of 0 means that steering has no time limit.
    budgetActive_ = budget_ != 0;
    resetRotation_ = cell(id, 24) != 1;
}

void Bullet::computeTopHeight() {
    if (movement_ == kHoming) {
        float highest = 0;
        // The top is at least half the height of the tallest possible target, as a homing bullet
        // aims at the middle of a body.
        for (GameObject* o : GameObjectManager::instance().getActorObjects()) {
            if (!inTargetGroups(o)) continue;
            highest = std::max(highest, float(static_cast<int32_t>(o->getBodyBox().size.height * 0.5f)));
        }
        if (highest > topHeight_) topHeight_ = highest;
    } else {
        float v = verticalSpeed_;
        // The same change of vertical speed per tick as in move, so this forecast follows the real
        // flight.
        const float a = gravity_ + float(std::sin(double(rad(-accelerationAngle_))) * acceleration_);
        // With no downward pull a rising bullet would not turn round and the loop below would not
        // end, so the distance to the bottom edge of the map is used instead.
        if (a <= 0) {
            topHeight_ = ObjectWorld::get().getMapSize().height - mapPos_.y;
        } else {
            // Starting at -10 with a pull of 4, the speeds are -6, -2 and 2. The top gains 6 and
            // 2, then loses 2 in the step that ends the loop, a net gain of 6.
            while (v < 0) {
                v += a;
                topHeight_ -= v;
            }
        }
    }
    topHeight_ += 50;
}

void Bullet::setState(int32_t state) {
    TW_CHECK(state < static_cast<int>(aniGroupIDs_.size()));
    state_ = state;
    const CompactFrameID& f = aniGroupIDs_[static_cast<size_t>(state)];
    // A state without an action still becomes the current state, but the player goes on with the
    // action it had.
    if (f.actionId.valid() && aniPlayer_) {
        actionID_ = static_cast<int32_t>(f.actionId.raw());
        aniPlayer_->setAction(actionID_);
    }
    // move sets the rotation during flight and does not run in kEnd, so the last flight angle
    // would otherwise remain on the end animation. Column 24 set to 1 keeps that angle.
    if (resetRotation_ && state == kEnd && aniPlayer_) aniPlayer_->setRotation(0);
}

bool Bullet::inTargetGroups(const GameObject* o) const {
    for (GameObjGroupID g : targetGroups_)
        if (o->groupID() == g) return true;
    return false;
}

// ------------------------------------------------------------ the tick

void Bullet::setHidden(bool hidden) {
    GameObject::setHidden(hidden);
    // Leaves the level at the end of the scheduler step: the list may be
    // being walked now.
    if (hidden && !removalPosted_) {
        removalPosted_ = true;
        GameObjectManager::instance().postRemoveObject(this);
    }
}

void Bullet::doLogic() {
    if (hiddenByScript_) return;
    ObjectWorld& world = ObjectWorld::get();
    if (delayActive_) {
        const int32_t old = delay_--;
        // A delay of 6 reaches 0 on the sixth tick, which still returns; the bullet first shows
        // and acts on the seventh.
        if (delay_ == 0 || old < 1) {
            delayActive_ = false;
            // The hero may have moved during the wait, so the position is taken again at its end.
            if (positionMode_ == 1) {
                if (GameObject* hero = world.getHero()) mapPos_ = spawnPos_ = hero->mapPos();
            }
        }
        return;
    }
    setVisible(true);
    const engine::Vec2 origin = world.getViewOrigin();
    // The node is placed before flightStep moves the bullet, so the position on screen is the one
    // reached in the previous tick.
    const engine::Vec2 gl = Tools::ConvertPointToGL(mapPos_);
    const engine::Vec2 at(gl.x - origin.x, gl.y + origin.y);
    if (getPosition() != at) setPosition(at);
    // Map y serves as drawing order, which puts objects lower on the screen in front. A fixed
    // order of 0 or more replaces it.
    const int32_t z = fixedZOrder_ >= 0 ? fixedZOrder_ : static_cast<int32_t>(mapPos_.y);
    if (getLocalZOrder() != z) setLocalZOrder(z);
    // Node y grows upwards while heights are negative above the ground: a height of -40 draws the
    // animation 40 above the foot.
    if (aniPlayer_) aniPlayer_->setPosition(0, -heightOffset_);

    // A slow motion set by a frame event holds the bullets' own speed.
    if (aniPlayer_ && world.getSlowMotionMode() == 0) {
        const float factor = world.getMoveScale();
        if (factor == 1.0f) {
            aniPlayer_->ownSpeedEnabled_ = false;
            aniPlayer_->ownSpeed_ = 0.3f;
        } else {
            aniPlayer_->ownSpeedEnabled_ = true;
            aniPlayer_->ownSpeed_ = factor;
        }
    }

    energyAction_ = -1;
    doAniFrameEventLogic();

    const bool finished = aniPlayer_ && (aniPlayer_->playFlags_ & AniPlayer::kFinished) != 0;
    switch (state_) {
        case kLaunch:
            // Only the state changes in this tick; flightStep first runs in the next one.
            if (finished) setState(kFlight);
            break;
        case kFlight:
            flightStep();
            break;
        default:
            // The end animation can hit as well.
            if (!hitTest()) firstTargetTaken_ = false;
            if (shadow_) shadow_->setVisible(false);
            if (finished) setHidden(true);
            break;
    }
}

void Bullet::flightStep() {
    move();
    // A bullet that is fading at a wall skips its hit test but still goes through the ground and
    // lifetime checks below.
    if (wallFade()) {
        if (!hitTest()) firstTargetTaken_ = false;
        else if (!passesThrough_) setState(kEnd);
    }
    if (heightOffset_ > 0) {
        // Under the ground.
        heightOffset_ = 0;
        setState(kEnd);
        return;
    }
    switch (lifeMode_) {
        case kUntilAnimationEnds:
            if (aniPlayer_ && (aniPlayer_->playFlags_ & AniPlayer::kFinished)) setHidden(true);
            break;
        case kForFrames:
            // The old count is compared: with 3 frames, the counts 0, 1 and 2 pass and the fourth
            // flight tick ends the flight. That tick has already moved and tested for hits.
            if (lifeCounter_++ >= lifeFrames_) setState(kEnd);
            break;
        case kUntilOffMap: {
            const engine::Rect b = getBodyBox();
            const engine::Size map = ObjectWorld::get().getMapSize();
            // The whole body box has to be past an edge; a bullet that is partly on the map stays.
            if (b.origin.x + b.size.width < 0 || b.origin.y + b.size.height < 0 || b.origin.x > map.width ||
                b.origin.y > map.height)
                setHidden(true);
            break;
        }
        default:
            break;
    }
}

GameObject* Bullet::findHomingTarget() const {
    const float limit = ObjectWorld::get().getMapSize().width;
    GameObject* best = nullptr;
    int32_t bestDistance = 0;
    for (GameObject* o : GameObjectManager::instance().getActorObjects()) {
        if (!inTargetGroups(o)) continue;
        const int32_t d = static_cast<int32_t>((mapPos_ - o->mapPos()).length());
        if (float(d) >= limit) continue;
        // Distances are whole numbers here, and on a tie the object earlier in the list is kept.
        if (!best || d < bestDistance) {
            best = o;
            bestDistance = d;
        }
    }
    return best;
}

void Bullet::move() {
    bool steer = true;
    if (budgetActive_) {
        --budget_;
        // A budget of 3 allows three steered ticks. After that moveDelta_ and the height stay as
        // they are and the bullet drifts on.
        if (budget_ < 0) steer = false;
    }
    const double accAngle = rad(accelerationAngle_);
    if (steer && movement_ == kHoming) {
        GameObject* target = findHomingTarget();
        const float r = Tools::randomFraction();
        // Without a target the bullet keeps its heading.
        if (target) {
            // Gives the angle in heading_'s terms: 0 is right, 90 is up the map and 180 is left.
            double a = std::atan2(double(mapPos_.x - target->mapPos().x), double(mapPos_.y - target->mapPos().y)) *
                           kRadToDeg +
                       90.0;
            if (a < 0) a += 360.0;
            const int32_t d = static_cast<int32_t>(a - double(heading_));
            // Within 4 degrees the heading snaps to the target; the turning steps below start at 5
            // and would swing past it.
            if (std::abs(d) <= 4) {
                heading_ = static_cast<int32_t>(a);
            } else {
                const int32_t s = static_cast<int32_t>(r * 6.0f + 5.0f);
                const int32_t sign = d > 0 ? 1 : -1;
                // Turns the shorter way round. From 350 towards 10, d is -340, so the sign is
                // reversed and the heading goes up through 360 instead of back through 180.
                heading_ += std::abs(d) < 181 ? sign * s : -sign * s;
            }
            if (heading_ < 0) heading_ += 360;
            heading_ %= 360;
        }
        speed_ += float(std::cos(accAngle) * acceleration_);
        const double h = rad(float(heading_));
        moveDelta_ = engine::Vec2(float(std::cos(h) * speed_), float(-std::sin(h) * speed_));
        verticalSpeed_ += float(std::abs(static_cast<int32_t>(std::sin(accAngle) * acceleration_)));
        if (target) {
            const float g = target->getBodyBox().getMidY() - target->mapPos().y;
            const int32_t e = static_cast<int32_t>(heightOffset_ - g);
            // Takes over the exact height once it is within one step, so the bullet does not hop
            // above and below it. From -80 towards -30 at rate 8, the next height is -72.
            if (float(std::abs(e)) <= verticalSpeed_) heightOffset_ = g;
            else if (e >= 0) heightOffset_ -= verticalSpeed_;
            else heightOffset_ += verticalSpeed_;
        }
    } else if (steer && movement_ == kStraight) {
        speed_ += float(std::cos(accAngle) * acceleration_);
        const double d = rad(directionAngle_);
        moveDelta_ = engine::Vec2(float(std::cos(d) * speed_), float(-std::sin(d) * speed_));
        verticalSpeed_ = gravity_ + float(double(verticalSpeed_) - std::sin(accAngle) * acceleration_);
        // The vertical speed is added to the map y step, so the heading follows the path seen on
        // screen: straight up gives 90, and straight down gives -90, wrapped to 270.
        double a = std::atan2(double(-moveDelta_.x), double(-(moveDelta_.y + verticalSpeed_))) * kRadToDeg + 90.0;
        heading_ = static_cast<int32_t>(a);
        if (heading_ < 0) heading_ += 360;
        heightOffset_ += verticalSpeed_;
    }
    mapPos_ += moveDelta_;
    if (aniPlayer_) {
        // Facing left, the turn is measured from 180, so a bullet flying straight left with
        // heading 180 is not rotated.
        float rotation = faceDirection_ == 1 ? float(-heading_) : float(180 - heading_);
        // A bullet at rest has no direction of travel, so an old heading must not tilt it.
        if (moveDelta_.x == 0 && moveDelta_.y == 0 && verticalSpeed_ == 0) rotation = 0;
        aniPlayer_->setRotation(rotation);
    }
    if (shadow_) shadow_->setScale(topHeight_ != 0 ? heightOffset_ / topHeight_ + 1.0f : 1.0f);
}

bool Bullet::wallFade() {
    // Homing bullets and rows that ignore walls do not fade and may hit on every flight tick.
    if (movement_ != kStraight || !wallSensitive_) return true;
    if (fading_) {
        const int32_t opacity = (aniPlayer_ ? aniPlayer_->getOpacity() : 0) - 10;
        // From full opacity 255, 25 steps lead to 5 and the next gives -5, which removes the
        // bullet. Testing first keeps a negative value out of the unsigned cast.
        if (opacity < 0) setHidden(true);
        else if (aniPlayer_) aniPlayer_->setOpacity(static_cast<uint8_t>(opacity));
        return false;
    }
    ObjectWorld& world = ObjectWorld::get();
    // Headings 1 to 179 point up the screen and look for zone 1 at 5 below the bullet; 181 to 359
    // point down and look for zone 2 at 5 above. The level headings 0 and 180 start no fade.
    if (heading_ >= 1 && heading_ <= 179) {
        if (world.getDepthZone(engine::Vec2(mapPos_.x, mapPos_.y + 5)) == 1) fading_ = true;
    } else if (heading_ >= 181 && heading_ <= 359) {
        if (world.getDepthZone(engine::Vec2(mapPos_.x, mapPos_.y - 5)) == 2) fading_ = true;
    }
    // Already false in the tick that starts the fade, so that tick cannot hit either.
    return !fading_;
}

// ------------------------------------------------------------ hit detection

bool Bullet::hitTest() {
    if (!isAttackFrameStart()) return false;
    // Counts attack key frames, not ticks: an interval of 3 tests on every third one.
    if (++hitTick_ != hitInterval_) return false;
    hitTick_ = 0;
    const engine::Rect attack = getAttackBox();
    bool hit = false;
    // By index: a hit may add to the list (a sub-bullet posts its add, but
    // the list can still grow through a direct add).
    const std::vector<GameObject*>& objects = GameObjectManager::instance().getActorObjects();
    for (size_t i = 0; i < objects.size(); ++i) {
        GameObject* o = objects[i];
        if (!inTargetGroups(o)) continue;
        isAttackHitTo(o);
        if (o == this || !o->isVisible() || !isInAttackDepth(o)) continue;
        if (!Tools::isIntersectsRect(o->getBodyBox(), attack)) continue;
        // Set even when firstTargetTaken_ holds back the effect, so the caller still learns of the
        // overlap.
        hit = true;
        if (!firstTargetTaken_) doKeyFrameLogicTo(o);
    }
    return hit;
}

// The band is inclusive: with a range of 50, a target exactly 50 away is in reach.
bool Bullet::isInAttackDepth(GameObject* target) { return isInFrameDepth(this, target, depthRange_, true); }

void Bullet::doAniFrameEventLogic() {
    if (!isAttackFrameStart()) return;
    const int32_t step = aniPlayer_->getCurFrameAttr3();
    // A steered straight or homing bullet recomputes moveDelta_ in move, which replaces this step.
    // It carries a bullet whose steering budget is spent or whose movement value is another one.
    if (step != 0) moveDelta_.x = float(faceDirection_ == 0 ? -step : step);
    ObjectWorld& world = ObjectWorld::get();
    if (aniPlayer_->hasCurFrameValue(11))
        world.shakeScreen(aniPlayer_->getCurFrameValue(9), aniPlayer_->getCurFrameValue(10),
                          aniPlayer_->getCurFrameValue(11));
    // This bullet is the owner of the new one, which therefore takes its spawn rectangles, facing
    // and target groups from here. The result can be dropped, as fire has already posted a placed
    // bullet to the level.
    if (aniPlayer_->hasCurFrameValue(2)) fire(aniPlayer_->getCurFrameValue(2), this);
    // The frame value is a percentage: 50 sets a factor of 0.5.
    if (aniPlayer_->hasCurFrameValue(4)) world.setSlowMotion(float(aniPlayer_->getCurFrameValue(4)) / 100.0f, 1);
}

}  // namespace tw
