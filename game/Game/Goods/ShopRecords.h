#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/Component/Animation/AniPlayer.h"
#include "game/Game/Goods/BaseGood.h"

namespace tw {

// The offers, rewards and fights the screens show, one record per data
// table row. Each has a builder, build(record, row), that fills the record
// from its row and answers whether the row is usable; the goods manager
// leaves the rows it refuses out of its lists.

// A shop entry of data table 25: a sundry good, how many, and its price in
// ingots (column 2, when at least 1) or else copper (column 4).
struct IngotShopInfo {
    std::string name;
    MoneyInfo price;
    int32_t count = 0;
    std::shared_ptr<BaseGood> good;  // its count is the entry's (currency goods keep their amount)

    // Refused: no such sundry good, a count below 1, a negative price.
    static bool build(IngotShopInfo& record, int32_t row);
    // 1 when the hero cannot pay (message 13 or 22); otherwise the good
    // with its count into the packages, paid once placed, message 127; 0.
    int32_t buyWithMoney() const;
};

// A lottery pool entry of data table 27: which pool (kind 0 or 1) and key.
struct LotteryData {
    int32_t goodType = 0;
    int32_t goodId = 0;
    int32_t kind = 0;
    int32_t weight = 0;
    int32_t key = 0;
    std::shared_ptr<BaseGood> good;

    // Refused: a kind other than 0 or 1, a good that cannot be made.
    static bool build(LotteryData& record, int32_t row);
};

// A reward's claim state, one per reward record.
enum ReceiveType : int32_t { eNotReceivable = 0, eReceivable = 1, eReceived = 2 };

// A claimable reward of data table 30.
struct RewardInfo {
    enum Condition : int32_t { eHeroLevel = 0, ePurchaseTotal = 1, eSystemVariable = 2 };

    int32_t condition = eHeroLevel;
    std::string title;
    std::vector<std::shared_ptr<BaseGood>> showGoods;  // refilled for the hero in play
    std::vector<std::shared_ptr<BaseGood>> allGoods;   // counts drawn when the tables load
    int32_t index = 0;  // in the reward list and the claim states
    int32_t level = 0;
    int32_t purchase = 0;
    int32_t variable = -1;
    int32_t threshold = 0;

    // Refused: an unknown condition, a good that cannot be made, a count
    // range below 1 or reversed.
    static bool build(RewardInfo& record, int32_t row);
    // 2 received, 1 its condition holds, else 0.
    int32_t canReceive() const;
    // The goods shown into the packages (what does not fit into the
    // unlimited storage), the state 2, the reward section saved, message
    // 128; 0. A reward already received grants nothing again: 1. The
    // condition is the caller's to test.
    int32_t receive() const;
};

// One piece of a set sold whole: its price and the equipment.
struct EquipmentInfo {
    MoneyInfo price;
    std::shared_ptr<BaseGood> good;

    // 1 when the hero cannot pay (message 13 or 22); otherwise a full copy
    // into the packages (overflow allowed), paid once placed, message 127;
    // 0.
    int32_t buy() const;
};

// An equipment set of data table 23 for one hero role.
struct EquipmentSetInfo {
    std::string name;
    int32_t role = 0;
    std::vector<EquipmentInfo> equipmentInfos;

    const std::vector<EquipmentInfo>& getEquipmentInfos() const { return equipmentInfos; }
    // Refused: a role other than 0 or 1, a piece that is not equipment, a
    // money kind other than 0 or 1, a negative price.
    static bool build(EquipmentSetInfo& record, int32_t row);
};

// A suit shown on the first-purchase screens, data table 31.
struct EquipmentSetShowInfo {
    int32_t role = 0;
    std::string name;
    int32_t effect = 0;
    std::vector<std::shared_ptr<BaseGood>> goods;

    // Refused: a role other than 0 or 1, a good that cannot be made.
    static bool build(EquipmentSetShowInfo& record, int32_t row);
};

// A god fight of data table 33, filed by fight key and level key.
struct GodFightInfo {
    struct Scene {
        int32_t sceneID = 0;
        int32_t weight = 0;
    };
    std::string name;
    std::string note;
    int32_t fightKey = -1;
    int32_t levelKey = -1;
    MoneyInfo price;
    CompactFrameID picture;
    int32_t packKind = -1;  // pack mode 1 only
    int32_t packArg = 0;
    std::vector<Scene> scenes;

    // Refused: a negative fight or level key, a money kind other than 0 or
    // 1, no scene of positive weight.
    static bool build(GodFightInfo& record, int32_t row);
    // 0 started (the loading screen comes); 4 below the level key, 13 / 22
    // when the price cannot be paid (each with its message).
    int32_t startFight() const;
};

// A help entry of data table 37.
struct HelpInfo {
    std::string title;
    std::string text;

    // Refused: an empty text.
    static bool build(HelpInfo& record, int32_t row);
};

// A relic exchange of data table 42 (pack mode 1).
struct ArtifactExchange {
    int32_t id_ = -1;
    std::string name_;
    std::string text_;
    CompactFrameID picture1_;
    CompactFrameID picture2_;
    int32_t value6_ = 0;
    int32_t role_ = -1;
    std::string payName_;
    int32_t payPrice_ = -1;  // the price number of its pay point
    MoneyInfo price_;
    int32_t level_ = 0;
    std::vector<std::shared_ptr<BaseGood>> goods_;

    // Refused: a role other than 0 or 1, a good that cannot be made, a pay
    // point row that does not exist.
    static bool build(ArtifactExchange& record, int32_t row);
    // Copies of the goods into the packages, the price spent; 0. The money
    // is the caller's to check.
    int32_t exchange() const;
};

// A level challenge of data table 45.
struct LevelChallengeInfo {
    int32_t level = 0;
    MoneyInfo price;
    int32_t tickets = 0;
    std::string text;
    int32_t sceneID = -1;

    static bool build(LevelChallengeInfo& record, int32_t row);
    // 0 started (a free ticket used, else the price paid); 4 below the
    // level, 13 / 22 when the price cannot be paid (each with its message).
    int32_t startFight() const;
    // System variable of the free tickets.
    static constexpr int kTicketVariable = 98;
};

}  // namespace tw
