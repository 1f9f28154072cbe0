/*
 * Reads a map item from its table row, wakes it once its unlocking mission leaves state 0, and
 * turns taps and traced missions into requests to ObjectWorld. initObjectData fills the entry
 * lists, mission ids and markers that the later steps use; initAfterCreate and then each doLogic
 * run updateMissionState, which does its waking work once per activation. Gates go through
 * openDungeonEntries and towers through openTower, and either way the item's offer pair is handed
 * over after the request.
 */
#include "game/Game/SceneObject/MapObject.h"

#include "engine/base/Console.h"
#include "engine/base/Create.h"
#include "engine/base/EventDispatcher.h"
#include "engine/base/EventListenerTouch.h"
#include "engine/platform/Touch.h"
#include "game/Component/Animation/AniPlayer.h"
#include "game/Game/GameData/GameDataManager.h"
#include "game/Game/GameData/Tables.h"
#include "game/Game/Goods/BaseGood.h"
#include "game/Game/SceneObject/ObjectWorld.h"

namespace tw {

namespace {

namespace mcol = tables::mapitem;

int32_t missionState(int32_t id) { return TranScript::missionStateOf(id); }
int32_t missionType(int32_t id) { return TranScript::missionTypeOf(id); }
// States 1 and 5 count as running; state 2 matters only for the side marker of a switch or tower.
bool stateRuns(int32_t state) { return state == 1 || state == 5; }

// A missing or short config pair falls back to animation -1 and action 0. The result may be null,
// so callers check it.
AniPlayer* makeMarker(int32_t column, const engine::Vec2& at) {
    const std::vector<int>* pair = GameDataManager::instance().getPairData(tables::kConfig, tables::config::kRow, column);
    const int32_t animation = pair && pair->size() >= 2 ? (*pair)[0] : -1;
    const int32_t action = pair && pair->size() >= 2 ? (*pair)[1] : 0;
    AniPlayer* marker = AniPlayer::create(CompactFrameID(1, animation, static_cast<unsigned int>(action)), at);
    if (marker) marker->setVisible(false);
    return marker;
}

}  // namespace

MapObject* MapObject::create() {
    return engine::createWith<MapObject>([](MapObject* o) { return o->init(); });
}

// Both lists exist from the start, so they can be dereferenced even for an item that never reads
// its row.
MapObject::MapObject() {
    entryLists_[0] = std::make_shared<std::vector<TranScript>>();
    entryLists_[1] = std::make_shared<std::vector<TranScript>>();
}

void MapObject::initObjectData() {
    if (dataRow_ < 0) {
        // The checker refuses such data; the item stays inert.
        engine::log("map item: negative data row %d, the item stays inert", dataRow_);
        // The unlock mission is still -1 here, so updateMissionState never activates the item and
        // onTap returns early.
        return;
    }
    const GameDataManager& data = GameDataManager::instance();
    const int t = tables::kMapItem;
    const int r = dataRow_;
    unlockMissionId_ = data.getIntData(t, r, mcol::kUnlockMission, -1);
    sceneValue_ = data.getIntData(t, r, mcol::kSceneValue, -1);

    // Only the pair's second value is used, and -1 there means no entry: (3, 120) appends 120, (3,
    // -1) appends nothing.
    auto addEntry = [&](std::vector<TranScript>& list, int column) {
        const std::vector<int>* pair = data.getPairData(t, r, column);
        if (pair && pair->size() >= 2 && (*pair)[1] != -1) list.emplace_back((*pair)[1]);
    };
    for (int c = mcol::kFirstEntry; c <= mcol::kLastEntry; ++c) addEntry(*entryLists_[0], c);
    addEntry(*entryLists_[0], mcol::kExtraEntry1);
    addEntry(*entryLists_[0], mcol::kExtraEntry2);
    for (int c = mcol::kFirstSecondEntry; c <= mcol::kLastSecondEntry; ++c) addEntry(*entryLists_[1], c);

    const int n = data.getRowListSize(t, r);
    for (int i = 0; i < n; ++i) missionIds_.push_back(data.getRowListItem1(t, r, i));

    // Over the item's head, like a fighter's markers.
    const engine::Rect body = getBodyBox();
    // Distance from the item's map position up to its body's top: position y 400 and top 250 put
    // the markers 150 above the node.
    const engine::Vec2 head(0, aniPlayer_ ? mapPos_.y - body.origin.y : 0);
    markerMain_ = makeMarker(tables::config::kMarkerMain, head);
    markerSide_ = makeMarker(tables::config::kMarkerSide, head);
    if (markerMain_) addChild(markerMain_, 1000);
    if (markerSide_) addChild(markerSide_, 1000);

    const int32_t kind = data.getIntData(t, r, mcol::kKind, -1);
    // A kind outside 0 to 2 leaves the item inert.
    if (kind >= kGate && kind <= kTower) itemType_ = kind;
    if (itemType_ == kTower) {
        towerItemCount_ = data.getIntData(t, r, mcol::kTowerCount);
        const std::vector<int>* good = data.getPairData(t, r, mcol::kTowerGood);
        if (good && good->size() >= 2) towerItem_ = createGoodByType((*good)[0], (*good)[1]);
    }

    const ObjectWorld& world = ObjectWorld::get();
    // The offer pair and the entry flag are read in opposite cases, so an item never takes both
    // from its row; an unread offer stays 7, 7.
    if (!world.isFirstGiftGate() && world.getPackMode() == 1) {
        offerKind_ = data.getIntData(t, r, mcol::kOfferKind, 7);
        offerValue_ = data.getIntData(t, r, mcol::kOfferValue, 7);
    }
    if (world.isFirstGiftGate()) entryFlag_ = data.getIntData(t, r, mcol::kEntryFlag) == 1;
}

void MapObject::initAfterCreate() {
    GameObject::initAfterCreate();
    objCategory_ = kCategoryMapItem;
    updateMissionState();
    auto* listener = engine::EventListenerTouchOneByOne::create();
    // The touch stays available to other listeners. onTap tests the end point again, so a finger
    // that slid off the body opens nothing.
    listener->setSwallowTouches(false);
    listener->onTouchBegan = [this](engine::Touch* touch, engine::Event*) { return hitsTouch(touch->getLocation()); };
    listener->onTouchEnded = [this](engine::Touch* touch, engine::Event*) { onTap(touch->getLocation()); };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
}

void MapObject::doLogic() {
    GameObject::doLogic();
    updateMissionState();
    doScriptTriggerLogic();
}

// While isActivated_ holds, everything below is skipped; otherwise the camera move and the opening
// would repeat at every step. Falling back to state 0 clears the flag, so a later start wakes the
// item again.
void MapObject::updateMissionState() {
    if (unlockMissionId_ == -1 || missionState(unlockMissionId_) == 0) {
        isActivated_ = false;
        return;
    }
    if (isActivated_) return;
    isActivated_ = true;
    // The awake look is the action after the base one: actionID_ 4 plays 5.
    if (aniPlayer_) aniPlayer_->setAction(actionID_ + 1);
    // The loop dereferences both markers. Without them nothing opens by itself, but the item is
    // already active and still answers taps.
    if (!markerMain_ || !markerSide_) return;

    ObjectWorld& world = ObjectWorld::get();
    for (int32_t m : missionIds_) {
        const int32_t type = missionType(m), state = missionState(m);
        if (itemType_ == kSwitch || itemType_ == kTower) {
            if (type == 1 && state == 2) {
                markerSide_->setVisible(true);
            } else if (type == 0 && stateRuns(state)) {
                markerMain_->setVisible(true);
                // A pending delayed callback holds back the camera and the tower screen, not the
                // marker.
                if (!world.hasDelayedCallback()) {
                    world.setCameraFixedPoint(engine::Vec2(mapPos_.x, 0), false);
                    if (itemType_ == kTower) openTower();
                }
            }
        } else if (itemType_ == kGate && stateRuns(state)) {
            if (type == 0) {
                markerMain_->setVisible(true);
                // Gates that come alive together (two steps of the main road
                // at once): the first one's list opens, the others wait for
                // a tap, and its offer stays the one of the list shown.
                const Entries waiting = world.waitingDungeonEntries();
                // Compares pointers, not contents: a match means the waiting request is this
                // item's own.
                if (!waiting || waiting == entryLists_[0]) {
                    if (!world.hasDelayedCallback()) openDungeonEntries(-1);
                    copyOfferValues();
                }
            } else if (type == 1) {
                markerSide_->setVisible(true);
            }
        }
        // The main marker wins and ends the search: a gate listing a running type 1 mission before
        // a running type 0 one shows the side marker, then hides it again.
        if (markerMain_->isVisible()) {
            markerSide_->setVisible(false);
            break;
        }
    }
}

// GL y grows upward, so y 700 becomes 20 from the top; a body at map x 1500 under a view starting
// at 1200 is tested at 300.
bool MapObject::hitsTouch(const engine::Vec2& glPoint) const {
    // Screen points from the top, against the body where the camera shows it.
    const engine::Vec2 p(glPoint.x, 720.0f - glPoint.y);
    const engine::Vec2 origin = ObjectWorld::get().getViewOrigin();
    engine::Rect body = getBodyBox();
    body.origin.x -= origin.x;
    body.origin.y -= origin.y;
    return body.containsPoint(p);
}

void MapObject::onTap(const engine::Vec2& glPoint) {
    if (!isActivated_ || !hitsTouch(glPoint)) return;
    switch (itemType_) {
        case kGate:
            openDungeonEntries(-1);
            copyOfferValues();
            break;
        case kSwitch:
            // A switch opens no screen and leaves the offer alone; it only publishes its scene
            // value.
            GameDataManager::instance().setSystemVariateValue(1, sceneValue_);
            break;
        case kTower:
            openTower();
            break;
        default:
            break;  // an inert item ignores taps
    }
}

bool MapObject::traceMission(int32_t missionId) {
    if (missionId == -1 || itemType_ == kSwitch || itemType_ == kInert) return false;
    for (int32_t m : missionIds_) {
        if (m != missionId) continue;
        const int32_t type = missionType(m);
        // The first listed match decides, whether it opens or not.
        if (!stateRuns(missionState(m)) || (type != 0 && type != 1)) return false;
        if (itemType_ == kTower) {
            // openTower does not move the camera, so it is eased here; openDungeonEntries does
            // this itself for a gate.
            ObjectWorld::get().setCameraFixedPoint(engine::Vec2(mapPos_.x, 0), true);
            openTower();
        } else {
            openDungeonEntries(missionId);
            copyOfferValues();
        }
        return true;
    }
    return false;
}

void MapObject::openDungeonEntries(int32_t entryMission) {
    ObjectWorld& world = ObjectWorld::get();
    world.setCameraFixedPoint(engine::Vec2(mapPos_.x, 0), entryMission != -1);
    // Passing the list pointers themselves is what lets updateMissionState recognise its own
    // request.
    world.requestDungeonSelection(entryMission, entryLists_[0], entryLists_[1], entryFlag_);
}

void MapObject::openTower() {
    ObjectWorld::get().openDemonTower(GoodsCountInfo(towerItem_, towerItemCount_), sceneValue_);
    copyOfferValues();
}

void MapObject::copyOfferValues() { ObjectWorld::get().setDungeonOffer(offerKind_, offerValue_); }

}  // namespace tw
