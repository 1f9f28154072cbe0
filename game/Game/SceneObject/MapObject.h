#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "game/Game/SceneObject/GameObject.h"
#include "game/Game/SceneObject/TranScript.h"

namespace engine {
class EventListenerTouchOneByOne;
}

namespace tw {

class AniPlayer;
class BaseGood;

// A map item of the world map: a dungeon gate, a switch or a demon tower,
// read from its row of the map item table (the actor's data row). It comes
// alive once its unlocking mission has started, marks itself while one of
// its missions runs, and opens its screen when tapped or when a mission of
// its own is traced.
class MapObject : public GameObject {
public:
    static constexpr int32_t kObjectType = 104;
    // -1: a kind the data does not know; the item stays inert.
    enum ItemType : int32_t { kInert = -1, kGate = 0, kSwitch = 1, kTower = 2 };
    using Entries = std::shared_ptr<std::vector<TranScript>>;

    // Null when the node's init fails.
    static MapObject* create();

    void doLogic() override;
    void initAfterCreate() override;
    void initObjectData() override;

    // Opens the item that belongs to a traced mission: false for -1, a
    // switch, a mission it does not list or one that does not run.
    bool traceMission(int32_t missionId);
    // The gate's selection opens on the next frame; the camera goes to the
    // gate (smoothly when a mission was traced).
    void openDungeonEntries(int32_t entryMission);
    // Whether a touch at a point of the GL view hits the item's body, with
    // the camera's offset.
    bool hitsTouch(const engine::Vec2& glPoint) const;
    // A touch ended there: an active item opens.
    void onTap(const engine::Vec2& glPoint);

    int32_t getItemType() const { return itemType_; }
    bool isActivated() const { return isActivated_; }
    const Entries& getEntries(int32_t list) const { return entryLists_[list == 1 ? 1 : 0]; }
    const std::vector<int32_t>& getMissionIds() const { return missionIds_; }
    AniPlayer* getMainMarker() const { return markerMain_; }
    AniPlayer* getSideMarker() const { return markerSide_; }

protected:
    friend struct engine::Creator;
    MapObject();

private:
    void updateMissionState();
    void openTower();
    void copyOfferValues();

    int32_t itemType_ = kInert;
    std::shared_ptr<BaseGood> towerItem_;
    int32_t towerItemCount_ = 0;
    int32_t unlockMissionId_ = -1;
    int32_t sceneValue_ = -1;
    Entries entryLists_[2];
    std::vector<int32_t> missionIds_;
    bool entryFlag_ = false;
    int32_t offerKind_ = 7;
    int32_t offerValue_ = 7;
    bool isActivated_ = false;
    AniPlayer* markerMain_ = nullptr;  // children: live as long as the item
    AniPlayer* markerSide_ = nullptr;
};

}  // namespace tw
