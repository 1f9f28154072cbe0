#pragma once

#include <cstdint>
#include <memory>

#include "game/Component/Animation/AniPlayer.h"

namespace tw {

// A price: money kind (0 copper, hero value 8; 1 ingots, hero value 9), the
// amount, and the icon of that money.
struct MoneyInfo {
    int32_t kind = 0;
    int32_t amount = 0;
    CompactFrameID icon;
};

// The base of every good, shared through std::shared_ptr. Built with the
// goods; this header declares what the game manager calls and grows with
// that issue.
class BaseGood {
public:
    enum GoodType : int32_t { eSundry = 1, eEquipment = 2, eSoulFighter = 11, eSoulScrap = 14 };

    virtual ~BaseGood();
    virtual int32_t getType() const;
    // The property without its in-memory bias; an absent key is a fatal check.
    int32_t getProperty(int32_t key) const;
    // A full copy of the good.
    std::shared_ptr<BaseGood> cloneFull() const;
};

class Equipment : public BaseGood {
public:
    // Puts the piece on when the hero and level fit, otherwise shows message
    // 5 or 4; answers the message code (0 when worn).
    int32_t doEquipOperation();
};

}  // namespace tw
