/*
 * Flies a homing orb from a killed fighter to a target and turns the touch into charge for the
 * companion. initObjectData copies what it needs from the bullet table and the owner; after that
 * doLogic drives two states, the first action playing out and then the flight. A touch merely
 * hides the orb: a repeating check notices the hiding and posts the removal, and the posted work
 * adds the energy. Exits that earn nothing post their removal themselves, before the check can.
 * Orbs are recycled through a pool, so a reused one must start with the same fields as a new one.
 */
#include "game/Game/SceneObject/SoulBullet.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <typeinfo>

#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/RefPtr.h"
#include "game/Base/exit/FatalCheck.h"
#include "game/Base/tools/ObjectPool.h"
#include "game/Game/GameData/Tables.h"
#include "game/Game/SceneObject/FighterData.h"
#include "game/Game/SceneObject/GameObjectManager.h"
#include "game/Game/SceneObject/ObjectWorld.h"
#include "game/Game/SceneObject/SoulObject.h"

namespace tw {

namespace {

// Bullet table columns an orb reads.
namespace column {
// The two action cells each hold an animation id and an action id. Their order matters: they
// become entries 0 and 1 of aniGroupIDs_, which state_ indexes.
constexpr int32_t kFirstAction = 2;
constexpr int32_t kFlightAction = 3;
constexpr int32_t kSpeed = 6;        // tenths
constexpr int32_t kLaunchAngle = 8;  // tenths of a degree
constexpr int32_t kTargetGroup = 15;
constexpr int32_t kDepthBand = 17;
}  // namespace column

constexpr float kRadiansPerDegree = 3.14159265358979f / 180.0f;
// What is a frame's depth box and depth value.
constexpr int kDepthKind = 3;
constexpr int kAttackBoxKind = 2;
// A table value of -1 becomes this when cast to unsigned.
constexpr unsigned int kNoAction = 0xFFFFFFFFu;

bool inGroups(const GameObject* o, const std::vector<GameObjGroupID>& groups) {
    for (GameObjGroupID g : groups)
        if (o->groupID() == g) return true;
    return false;
}

// Headings are degrees and a positive sine lowers y: heading 90 at speed 5 gives about (0, -5),
// heading 0 gives (5, 0).
engine::Vec2 headingMove(int32_t heading, float speed) {
    const float rad = static_cast<float>(heading) * kRadiansPerDegree;
    return engine::Vec2(std::cos(rad) * speed, -std::sin(rad) * speed);
}

// Height of the body's middle over the feet: negative is higher.
float bodyHeight(const GameObject* o) {
    // With the feet at y 300 and a box from 200 that is 100 high, the middle is 250 and the result
    // -50.
    const engine::Rect box = o->getBodyBox();
    return box.origin.y + box.size.height / 2 - o->mapPos().y;
}

}  // namespace

using OrbPool = ObjectPool<SoulBullet>;

SoulBullet::SoulBullet(uint32_t orbObjectID) { objDataID_ = IDBase<unsigned int>(orbObjectID); }

SoulBullet::~SoulBullet() = default;

// A kept orb does not pass through the constructor again, so its data id is set by hand and init
// runs a second time on the same object.
SoulBullet* SoulBullet::create(uint32_t orbObjectID) {
    SoulBullet* kept = OrbPool::instance().take();
    if (!kept) return CreateT<SoulBullet, GameObject>::create(orbObjectID);
    kept->objDataID_ = IDBase<unsigned int>(orbObjectID);
    if (!kept->init()) {
        std::fprintf(stderr, "%s:%d:%s\n", "game/Game/SceneObject/SoulBullet.cpp", __LINE__, "init failed");
        std::fflush(stderr);
        std::abort();
    }
    kept->autorelease();
    return kept;
}

bool SoulBullet::keptForReuse() {
    // A subclass would be handed out as a plain orb.
    if (typeid(*this) != typeid(SoulBullet) || !OrbPool::exists()) return false;
    // What the destructors would do: out of the lists, no schedules,
    // listeners or children left.
    if (GameObjectManager::exists()) GameObjectManager::instance().forgetObject(this);
    resetToNew();
    // The orb's own fields return to their starting values one by one; a field added to the class
    // needs its line here, or the next orb starts with the last one's value. arrivalCheck_ is left
    // alone on purpose, and targetGroups_ is overwritten by initObjectData.
    state_ = 0;
    speed_ = launchAngle_ = speedX_ = speedY_ = heightLimit_ = 0;
    heading_ = 0;
    depthBand_ = kDefaultDepthBand;
    owner_.reset();
    aniGroupIDs_.clear();  // its room kept
    shadow_ = nullptr;     // was a child
    removalPosted_ = false;
    return OrbPool::instance().keep(this);
}

bool SoulBullet::init() { return GameObject::init(); }

void SoulBullet::reserve(size_t count) {
    OrbPool::instance().reserve(count, [](SoulBullet* o) {
        o->aniGroupIDs_.reserve(2);  // its flight's two entries
        o->makeArrivalCheck();
    });
}

void SoulBullet::makeArrivalCheck() {
    if (arrivalCheck_) return;
    // The callback receives the node that runs the action and captures nothing, so the action
    // holds no reference back to its orb and stays usable from one flight to the next.
    arrivalCheck_ = engine::RepeatForever::create(engine::Sequence::create(
        engine::DelayTime::create(0),
        engine::CallFuncN::create([](engine::Node* node) { static_cast<SoulBullet*>(node)->checkArrival(); }), nullptr));
}

// Expects the data id to be set already, since it is the row for all the table reads below.
void SoulBullet::initObjectData(GameObject* owner) {
    TW_CHECK(owner);
    owner_ = owner;
    const int32_t row = static_cast<int32_t>(objDataID_.raw());

    aniGroupIDs_.clear();
    for (int32_t col : {column::kFirstAction, column::kFlightAction}) {
        const std::vector<int>& pair = fighterdata::pairCell(tables::kBullet, row, col);
        aniGroupIDs_.emplace_back(0, pair[0], static_cast<unsigned int>(pair[1]));
    }
    // A row with no playable entry flies without a figure.
    for (size_t i = 0; i < aniGroupIDs_.size(); ++i) {
        const CompactFrameID& entry = aniGroupIDs_[i];
        // The first playable entry supplies the figure and its index becomes the state. If entry 0
        // is empty, the orb starts in state 1 and flies from its first step.
        if (entry.animationId == -1 || entry.actionId.raw() == kNoAction) continue;
        animationID_ = entry.animationId;
        actionID_ = static_cast<int32_t>(entry.actionId.raw());
        GameObject::initAfterCreate();
        setState(static_cast<int32_t>(i));
        break;
    }
    objCategory_ = kCategorySoulBullet;
    // Without a figure an orb can neither be seen nor touch anything: it
    // leaves at once, crediting nobody.
    const bool figureless = aniPlayer_ == nullptr;

    setFaceDirection(owner->faceDirection());
    mapPos_ = owner->mapPos();
    spawnPos_ = owner->mapPos();
    heightOffset_ = bodyHeight(owner);
    heightLimit_ = -heightOffset_;

    // Speed cell 100 and angle cell 450 mean speed 10 at 45 degrees: speedX_ is about 7.07 and
    // speedY_ is 7. The vertical part is a whole, unsigned step size, because flightStep chooses
    // its direction.
    speed_ = static_cast<float>(fighterdata::intCell(tables::kBullet, row, column::kSpeed)) / 10.0f;
    launchAngle_ = static_cast<float>(fighterdata::intCell(tables::kBullet, row, column::kLaunchAngle)) / 10.0f;
    speedX_ = std::cos(launchAngle_ * kRadiansPerDegree) * speed_;
    speedY_ = std::fabs(std::trunc(std::sin(launchAngle_ * kRadiansPerDegree) * speed_));

    // Starts within about 90 degrees either side of heading 0, whichever way the owner faces: a
    // fraction of 0 gives -90, 0.75 gives 45. flightStep then bends the course.
    heading_ = static_cast<int32_t>(Tools::randomFraction() * 181.0f - 90.0f);
    moveDelta_ = headingMove(heading_, speedX_);

    const int32_t band = fighterdata::intCell(tables::kBullet, row, column::kDepthBand);
    depthBand_ = band == 0 ? kDefaultDepthBand : band;
    targetGroups_ = {fighterdata::intCell(tables::kBullet, row, column::kTargetGroup)};

    // The limit only scales the shadow and must exceed the height. An owner's middle at -60 and a
    // tallest target half of 80 give 80 + 50 = 130, so the shadow starts at -60 / 130 + 1, about
    // 0.54, and grows towards 1 as the orb sinks.
    float tallest = 0;
    for (GameObject* o : GameObjectManager::instance().getActorObjects())
        if (inGroups(o, targetGroups_)) tallest = std::max(tallest, std::trunc(o->getBodyBox().size.height / 2));
    heightLimit_ = std::max(heightLimit_, tallest) + 50.0f;

    if (!shadow_) {
        const std::vector<int>& pair =
            fighterdata::pairCell(tables::kConfig, tables::config::kRow, tables::config::kShadow);
        shadow_ = AniPlayer::create(CompactFrameID(0, pair[0], static_cast<unsigned int>(pair[1])), engine::Vec2::ZERO);
        if (shadow_) {
            shadow_->setScale(heightOffset_ / heightLimit_ + 1.0f);
            addChild(shadow_, -1);
        }
    }

    GameObjectManager::instance().postAddObject(this);
    // Copied now because the owner is held weakly and may be gone when the orb arrives.
    setObjPropertyValue(kEnergyProperty, owner->getObjPropertyValue(kEnergyProperty));
    makeArrivalCheck();
    stopAction(arrivalCheck_.get());  // one run at a time
    runAction(arrivalCheck_.get());
    // Invisibility normally counts as an arrival. Posting the uncredited removal here sets
    // removalPosted_ first, so the credited one from checkArrival is dropped.
    if (figureless) {
        setVisible(false);
        postRemoval(false);
    }
}

// The state changes even when its entry has no action; the figure then goes on with the action it
// had.
void SoulBullet::setState(int32_t state) {
    TW_CHECK(state<static_cast<int>(aniGroupIDs_.size()));
    state_ = state;
    const CompactFrameID& entry = aniGroupIDs_[static_cast<size_t>(state)];
    if (entry.actionId.raw() == kNoAction) return;
    actionID_ = static_cast<int32_t>(entry.actionId.raw());
    if (aniPlayer_) aniPlayer_->setAction(actionID_);
}

void SoulBullet::checkArrival() {
    if (isVisible()) return;
    postRemoval(true);
}

// The first call decides whether there is credit; later calls do nothing.
void SoulBullet::postRemoval(bool credit) {
    if (removalPosted_) return;
    removalPosted_ = true;
    // The post holds the orb until it runs.
    Tools::pushFunctionToEngineThread(this, [this, credit] {
        // The companion is judged when the post runs, not at the touch. Energy that comes when the
        // charge is already full is lost, while a charge of 95 out of 100 still takes all of 10
        // and reaches 105.
        if (credit && ObjectWorld::installed()) {
            SoulObject* soul = ObjectWorld::get().getSoulObject();
            if (soul && soul->isVisible() && soul->getCharge() < soul->getFullCharge())
                soul->addCharge(getObjPropertyValue(kEnergyProperty));
        }
        GameObjectManager::instance().removeObject(this);
    });
}

void SoulBullet::doLogic() {
    const engine::Vec2 origin = ObjectWorld::get().getViewOrigin();
    const engine::Vec2 gl = Tools::ConvertPointToGL(mapPos_);
    setPosition(gl.x - origin.x, gl.y + origin.y);
    // A negative fixed order means sorting by map y, so an orb with a larger y is drawn in front.
    const int32_t z = fixedZOrder_ < 0 ? static_cast<int32_t>(mapPos_.y) : fixedZOrder_;
    if (getLocalZOrder() != z) setLocalZOrder(z);
    // The node stays at the ground point, with the shadow; the figure alone is raised, a height of
    // -60 putting it 60 up.
    if (aniPlayer_) aniPlayer_->setPosition(0, -heightOffset_);

    if (state_ == 0) {
        if (aniPlayer_ && (aniPlayer_->playFlags_ & AniPlayer::kFinished)) setState(1);
    } else if (state_ == 1) {
        flightStep();
        touchTest();
    }
}

void SoulBullet::flightStep() {
    ObjectWorld& world = ObjectWorld::get();
    const engine::Size map = world.getMapSize();
    GameObject* target = nullptr;
    int32_t nearest = 0;
    // The target is chosen afresh each step. Distances are cut to whole units, a tie keeps the
    // first one found, and objects a map width or more away are ignored.
    for (GameObject* o : GameObjectManager::instance().getActorObjects()) {
        if (!inGroups(o, targetGroups_)) continue;
        const int32_t d = static_cast<int32_t>(mapPos_.distance(o->mapPos()));
        if (static_cast<float>(d) >= map.width) continue;
        if (!target || d < nearest) {
            target = o;
            nearest = d;
        }
    }

    const float r = Tools::randomFraction();
    if (target) {
        // Gives the bearing in the same sense as heading_: a target straight towards smaller y
        // gives 90, the direction headingMove takes for 90.
        float a = std::atan2(mapPos_.x - target->mapPos().x, mapPos_.y - target->mapPos().y) * 180.0f / 3.14f + 90.0f;
        if (a < 0) a += 360.0f;
        const int32_t d = static_cast<int32_t>(a - static_cast<float>(heading_));
        if (std::abs(d) <= 24) {
            heading_ = static_cast<int32_t>(a);
        } else {
            // Beyond 24 degrees the orb turns by a random step of at least 25, which makes the
            // curve. A difference of 181 or more means the other way round is shorter: from
            // heading 10 to bearing 350 the difference is 340, so a step of 25 gives -15, which
            // becomes 345 below.
            int32_t turn = static_cast<int32_t>(r * 6.0f + 25.0f);
            if (d < 0) turn = -turn;
            heading_ += std::abs(d) < 181 ? turn : -turn;
        }
    }
    if (heading_ < 0) heading_ += 360;
    heading_ %= 360;
    moveDelta_ = headingMove(heading_, speedX_);

    if (target) {
        const float th = bodyHeight(target);
        // Closes the gap by speedY_ and lands exactly once it is within one step, so the height
        // does not swing around the target's: from -60 to -50 with step 7 it goes -53, then -50.
        const int32_t diff = static_cast<int32_t>(heightOffset_ - th);
        if (static_cast<float>(std::abs(diff)) <= speedY_) heightOffset_ = th;
        else heightOffset_ += heightOffset_ > th ? -speedY_ : speedY_;
    }
    mapPos_ += moveDelta_;
    if (aniPlayer_) aniPlayer_->setRotation(static_cast<float>(faceDirection_ == 0 ? 180 - heading_ : -heading_));
    if (shadow_) shadow_->setScale(heightOffset_ / heightLimit_ + 1.0f);

    // With nothing to fly to the orb keeps its heading; off the map it is
    // gone, crediting nobody.
    if (!target && (mapPos_.x < 0 || mapPos_.y < 0 || mapPos_.x > map.width || mapPos_.y > map.height)) {
        // Hidden and posted in one step, so checkArrival comes too late to credit it.
        setVisible(false);
        postRemoval(false);
    }
}

void SoulBullet::touchTest() {
    const engine::Rect attack = getAttackBox();
    for (GameObject* o : GameObjectManager::instance().getActorObjects()) {
        if (!inGroups(o, targetGroups_)) continue;
        // Overlapping boxes are not enough: the target must also stand within the orb's depth, or
        // it would be hit from another row of the ground.
        if (isInAttackDepth(o) && Tools::isIntersectsRect(attack, o->getBodyBox())) setHidden(true);
    }
}

// Takes the most specific source available: the current frame's depth box, then the frame's depth
// value, then the row's band.
bool SoulBullet::isInAttackDepth(GameObject* target) {
    if (aniPlayer_ && aniPlayer_->hasCurFrameRect(kDepthKind)) {
        engine::Rect box = aniPlayer_->getCurFrameRect(kDepthKind);
        if (faceDirection_ == 0) box.origin.x = -box.size.width - box.origin.x;
        box.origin += mapPos_;
        return target->mapPos().y >= box.origin.y && target->mapPos().y <= box.origin.y + box.size.height;
    }
    // The fraction is cut off, so a gap of 50.9 still passes a band of 50.
    const int32_t gap = static_cast<int32_t>(std::fabs(getPositionY() - target->getPositionY()));
    if (aniPlayer_ && aniPlayer_->hasCurFrameValue(kDepthKind)) {
        const int32_t value = aniPlayer_->getCurFrameValue(kDepthKind);
        // A frame value of 0 means no depth limit, unlike a 0 in the table row, which selects the
        // default band.
        return value == 0 || gap <= value;
    }
    return gap <= depthBand_;
}

}  // namespace tw
