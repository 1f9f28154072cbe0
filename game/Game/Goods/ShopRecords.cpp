/*
 * Turns rows of the shop, reward, suit, fight and exchange tables into records and carries out
 * what the player does with them. A static build fills a record and returns whether the row is
 * usable; a refused record may be half filled and must be dropped. The member functions then act
 * on a built record through the GoodsGame and GoodsManager singletons. Purchases check money,
 * place a copy of the good, pay, and ask for a save. Rewards go by the claim states in the goods
 * manager, fights by hero level and price.
 */
#include "game/Game/Goods/ShopRecords.h"

#include <algorithm>

#include "game/Base/tools/Tools.h"
#include "game/Game/GameData/GameDataManager.h"
#include "game/Game/GameInfo/GameInfo.h"
#include "game/Game/Goods/GoodsData.h"
#include "game/Game/Goods/GoodsGame.h"
#include "game/Game/Goods/GoodsManager.h"
#include "game/Game/Goods/SundryGood.h"
#include "game/Game/Storage/StorageManager.h"

namespace tw {

using namespace goodsdata;

namespace {

// Configuration text numbers passed to showConfigMessage, the first after a purchase and the
// second after a claimed reward.
constexpr int kGainedGoodsText = 127;
constexpr int kRewardText = 128;

const GameDataManager& data() { return GameDataManager::instance(); }

// The builders run without a game too (the data checker): no icon then.
CompactFrameID moneyIcon(int32_t kind) {
    GoodsGame* game = GoodsGame::current();
    return game ? game->moneyIcon(kind) : CompactFrameID();
}

// The icon is looked up when the record is built, so a record built without a current game keeps
// an empty one.
MoneyInfo money(int32_t kind, int32_t amount) {
    MoneyInfo info;
    info.kind = kind;
    info.amount = amount;
    info.icon = moneyIcon(kind);
    return info;
}

// Kind 0 is copper and kind 1 ingots. The builders that read a kind from a cell test it here,
// because the fights later choose the "not enough" code by it.
bool isMoneyKind(int32_t kind) { return kind == 0 || kind == 1; }

bool isCurrency(const std::shared_ptr<BaseGood>& good) {
    // The type test must stand before the cast: static_cast checks nothing, and reading another
    // kind of good as a SundryGood would be undefined behaviour.
    return good->getType() == BaseGood::eSundry && static_cast<const SundryGood&>(*good).isCurrency();
}

// A good of a kind and row that exist; null otherwise.
std::shared_ptr<BaseGood> makeGood(int32_t type, int32_t id) {
    // The type also serves as the table number for hasRow, so it is limited to the four kinds of
    // goods first. Otherwise an entry with some other number could match a row of an unrelated
    // table.
    switch (type) {
        case BaseGood::eSundry:
        case BaseGood::eEquipment:
        case BaseGood::eSoulFighter:
        case BaseGood::eSoulScrap:
            if (!hasRow(type, id)) return nullptr;
            return createGoodByType(type, id);
        default:
            return nullptr;
    }
}

// {type, id, least, most} list entries into goods with a count drawn in
// the range (currency goods keep their own amount); false for an entry
// that cannot be made or a range below 1 or reversed.
bool goodsOfList(int table, int32_t row, bool withScraps, std::vector<std::shared_ptr<BaseGood>>& out) {
    const int n = data().getRowListSize(table, row);
    for (int i = 0; i < n; ++i) {
        const int32_t least = data().getRowListItem2(table, row, i);
        const int32_t most = data().getRowListItem3(table, row, i);
        std::shared_ptr<BaseGood> good = makeGood(data().getRowListItem0(table, row, i), data().getRowListItem1(table, row, i));
        // This is tested before scraps are skipped, so a malformed scrap entry refuses the row
        // even when scraps are not wanted. On failure the goods already made stay in out.
        if (!good || least < 1 || most < least) return false;
        if (good->getType() == BaseGood::eSoulScrap && !withScraps) continue;
        if (!isCurrency(good)) {
            const int32_t span = most - least + 1;
            // The range includes both ends. With least 3 and most 5 the span is 3: a fraction of
            // 0.5 gives 1.5, cut to 1, so the count is 4. The min keeps a fraction of 1, or one
            // rounded up to it, from going past most.
            good->setProperty(BaseGood::kCount, least + std::min(span - 1, static_cast<int32_t>(Tools::randomFraction() * span)));
        }
        out.push_back(std::move(good));
    }
    return true;
}

// Money check, then the copy placed, then paid: 1 when short, else 0.
int32_t buyCopy(const MoneyInfo& price, const std::shared_ptr<BaseGood>& good) {
    // The order protects the player: a refused placement returns 1 before any money is spent, and
    // the save is asked for once both goods and money have changed. The result 1 therefore means
    // either too little money or a failed placement.
    GoodsGame& game = GoodsGame::get();
    if (!game.checkMoneyEnough(price)) return 1;
    // The record's good is the shop's pattern and must not enter the package itself. The same copy
    // goes to the message, which so describes the object that was placed.
    const std::shared_ptr<BaseGood> copy = good->cloneFull();
    if (GoodsManager::instance().addGoodToPackage(copy, true) != 0) return 1;
    game.spendMoney(price);
    game.requestSave();
    game.showConfigMessage(kGainedGoodsText, {copy});
    return 0;
}

}  // namespace

// ---- table 25 ----

bool IngotShopInfo::build(IngotShopInfo& record, int32_t row) {
    namespace column = tables::ingotshop;
    const int table = tables::kIngotShop;
    record.good = makeGood(BaseGood::eSundry, intCell(table, row, column::kGood));
    record.count = intCell(table, row, column::kCount);
    const int32_t ingots = intCell(table, row, column::kIngots);
    const int32_t copper = intCell(table, row, column::kCopper);
    if (!record.good || record.count < 1 || copper < 0) return false;
    record.name = textCell(table, row, column::kName);
    // Ingots win when both prices are set: ingots 5 and copper 500 cost 5 ingots, ingots 0 and
    // copper 500 cost 500 copper. With neither, the entry costs 0 copper.
    record.price = ingots >= 1 ? money(1, ingots) : money(0, copper);
    // For currency the count stays in the record only, and the good keeps its own amount.
    if (!isCurrency(record.good)) record.good->setProperty(BaseGood::kCount, record.count);
    return true;
}

// A record without a good answers 1 here, since buyCopy dereferences the pointer.
int32_t IngotShopInfo::buyWithMoney() const { return good ? buyCopy(price, good) : 1; }

// ---- table 27 ----

bool LotteryData::build(LotteryData& record, int32_t row) {
    namespace column = tables::lottery;
    const int table = tables::kLottery;
    record.goodType = intCell(table, row, column::kGoodType);
    record.goodId = intCell(table, row, column::kGoodId);
    record.kind = intCell(table, row, column::kKind);
    record.weight = intCell(table, row, column::kWeight);
    record.key = intCell(table, row, column::kKey);
    // The good is made from the two cells just read and is tested last, together with the kind, so
    // a refused record has its other fields filled already.
    record.good = makeGood(record.goodType, record.goodId);
    return record.good && (record.kind == 0 || record.kind == 1);
}

// ---- table 30 ----

bool RewardInfo::build(RewardInfo& record, int32_t row) {
    namespace column = tables::rewards;
    const int table = tables::kRewardCondition;
    record.condition = intCell(table, row, column::kCondition);
    // The range test relies on the conditions being numbered without gaps from 0 to 2; a new one
    // must extend the upper bound and get a case in canReceive.
    if (record.condition < eHeroLevel || record.condition > eSystemVariable) return false;
    record.title = textCell(table, row, column::kTitle);
    record.level = intCell(table, row, column::kLevel);
    record.purchase = intCell(table, row, column::kPurchase);
    record.variable = intCell(table, row, column::kVariable);
    record.threshold = intCell(table, row, column::kThreshold);
    // The variable cell matters only for this condition, so rows with another condition may hold
    // any number there. The bound keeps canReceive from asking for a variable that does not exist.
    if (record.condition == eSystemVariable &&
        (record.variable < 0 || record.variable >= data().getSystemVariateCount()))
        return false;
    record.allGoods.clear();
    // Counts are drawn once, here, so the amount shown is the amount granted. Scraps are kept in
    // allGoods whatever the start role.
    if (!goodsOfList(table, row, true, record.allGoods)) return false;
    // Both lists share the same good objects. The builder does not set index: the caller must do
    // so before canReceive or receive, or the record works on claim state 0.
    record.showGoods = record.allGoods;
    return true;
}

int32_t RewardInfo::canReceive() const {
    const std::vector<int32_t>& states = GoodsManager::instance().getReceiveTypes();
    // Received outranks the condition, so a claimed reward stays claimed even if its condition no
    // longer holds. An index outside the states falls through to the condition alone.
    if (index >= 0 && static_cast<size_t>(index) < states.size() && states[static_cast<size_t>(index)] == eReceived)
        return eReceived;
    const GoodsGame& game = GoodsGame::get();
    bool holds = false;
    // Being receivable is worked out afresh on each call and not stored. With a required level of
    // 25, a level 20 hero gets 0 and a level 25 hero gets 1.
    switch (condition) {
        case eHeroLevel: holds = game.heroValue(GoodsGame::kLevel) >= level; break;
        case ePurchaseTotal: holds = game.heroValue(GoodsGame::kPaidTotal) >= purchase; break;
        case eSystemVariable: holds = data().getSystemVariateValue(variable) >= threshold; break;
        default: break;
    }
    return holds ? eReceivable : eNotReceivable;
}

int32_t RewardInfo::receive() const {
    // This is a reference to the manager's own list, so the assignment further down changes the
    // shared claim state.
    std::vector<int32_t>& states = GoodsManager::instance().getReceiveTypes();
    // Both refusals come before anything is placed, so a result of 1 leaves packages and states
    // untouched.
    if (index < 0 || static_cast<size_t>(index) >= states.size()) return 1;
    if (states[static_cast<size_t>(index)] == eReceived) return 1;
    GoodsManager& goods = GoodsManager::instance();
    std::vector<std::shared_ptr<BaseGood>> gained;
    // A full bag sends the rest to the unlimited storage: a reward is never lost.
    for (const auto& good : showGoods) {
        // The goods as shown, not a new draw; the record keeps its own.
        std::shared_ptr<BaseGood> copy = good->clone();
        goods.addGoodToPackage(copy, true);
        gained.push_back(std::move(copy));
    }
    // The state is set before saveRewardData, so that the saved section can include this claim. It
    // also makes a second call return 1 at the top.
    states[static_cast<size_t>(index)] = eReceived;
    StorageManager::instance().saveRewardData();
    GoodsGame& game = GoodsGame::get();
    game.requestSave();
    game.showConfigMessage(kRewardText, gained);
    return 0;
}

// ---- table 23 ----

bool EquipmentSetInfo::build(EquipmentSetInfo& record, int32_t row) {
    namespace column = tables::setshop;
    const int table = tables::kSetShop;
    record.role = intCell(table, row, column::kRole);
    if (record.role != 0 && record.role != 1) return false;
    record.name = textCell(table, row, column::kName);
    record.equipmentInfos.clear();
    const int n = data().getRowListSize(table, row);
    for (int i = 0; i < n; ++i) {
        EquipmentInfo info;
        info.good = makeGood(data().getRowListItem0(table, row, i), data().getRowListItem1(table, row, i));
        const int32_t kind = data().getRowListItem2(table, row, i);
        const int32_t amount = data().getRowListItem3(table, row, i);
        // One bad piece refuses the whole set, so a set is never offered with parts missing. A
        // price of 0 is accepted.
        if (!info.good || info.good->getType() != BaseGood::eEquipment || !isMoneyKind(kind) || amount < 0)
            return false;
        info.price = money(kind, amount);
        record.equipmentInfos.push_back(std::move(info));
    }
    return true;
}

int32_t EquipmentInfo::buy() const { return good ? buyCopy(price, good) : 1; }

// ---- table 31 ----

bool EquipmentSetShowInfo::build(EquipmentSetShowInfo& record, int32_t row) {
    namespace column = tables::suitdisplay;
    const int table = tables::kSuitDisplay;
    record.role = intCell(table, row, column::kRole);
    if (record.role != 0 && record.role != 1) return false;
    record.name = textCell(table, row, column::kName);
    record.effect = intCell(table, row, column::kEffect);
    record.goods.clear();
    for (int c = column::kFirstGood; c <= column::kLastGood; ++c) {
        // Each column from the first to the last holds a {type, id} pair, and each must name a
        // real good. A suit with an empty slot is refused, not shown incomplete.
        std::shared_ptr<BaseGood> good = makeGood(pairFirst(table, row, c), pairSecond(table, row, c));
        if (!good) return false;
        record.goods.push_back(std::move(good));
    }
    return true;
}

// ---- table 33 ----

bool GodFightInfo::build(GodFightInfo& record, int32_t row) {
    namespace column = tables::godfight;
    const int table = tables::kGodFight;
    record.fightKey = intCell(table, row, column::kFight);
    record.levelKey = intCell(table, row, column::kLevel);
    const int32_t kind = intCell(table, row, column::kMoneyKind);
    if (record.fightKey < 0 || record.levelKey < 0 || !isMoneyKind(kind)) return false;
    record.name = textCell(table, row, column::kName);
    record.note = textCell(table, row, column::kNote);
    record.price = money(kind, intCell(table, row, column::kAmount));
    record.picture = CompactFrameID(1, pairFirst(table, row, column::kPicture),
                                    static_cast<unsigned>(pairSecond(table, row, column::kPicture)));
    GoodsGame* game = GoodsGame::current();
    // Outside pack mode 1, or without a current game, the two fields are not read from the row and
    // keep the values they had, -1 and 0 in a new record.
    if (game && game->packMode() == 1) {
        record.packKind = intCell(table, row, column::kPackKind);
        record.packArg = intCell(table, row, column::kPackArg);
    }
    record.scenes.clear();
    int64_t total = 0;
    const int n = data().getRowListSize(table, row);
    for (int i = 0; i < n; ++i) {
        Scene scene{data().getRowListItem0(table, row, i), data().getRowListItem1(table, row, i)};
        // Negative weights would make the running sum in startFight fall and break the draw. A
        // weight of 0 is allowed and means the scene is never drawn.
        if (scene.weight < 0) return false;
        total += scene.weight;
        record.scenes.push_back(scene);
    }
    // At least one scene must be drawable; this also refuses a row with an empty list.
    return total > 0;
}

int32_t GodFightInfo::startFight() const {
    GoodsGame& game = GoodsGame::get();
    // The level key doubles as the lowest hero level that may enter. It is tested before the
    // money, so a hero failing both gets the level message.
    if (game.heroValue(GoodsGame::kLevel) < levelKey) {
        game.showMessage(GameInfo::kLevelTooLow, 0);
        return GameInfo::kLevelTooLow;
    }
    if (!game.checkMoneyEnough(price)) return price.kind == 1 ? GameInfo::kNotEnoughIngots : GameInfo::kNotEnoughCopper;
    int32_t total = 0;
    for (const Scene& scene : scenes) total += scene.weight;
    // A record that was never built has no scenes. Leaving here protects scenes.front() below, and
    // comes before the payment, so nothing is charged.
    if (total <= 0) return GameInfo::kNothingDone;
    // One draw by weight: the first scene whose running sum passes it.
    const int32_t draw = std::min(total - 1, static_cast<int32_t>(Tools::randomFraction() * total));
    int32_t sum = 0;
    int32_t sceneID = scenes.front().sceneID;
    for (const Scene& scene : scenes) {
        sum += scene.weight;
        if (draw < sum) {
            sceneID = scene.sceneID;
            break;
        }
    }
    // The price is taken only now, after the refusals above can no longer happen.
    game.spendMoney(price);
    game.startLevel({sceneID, false});
    return 0;
}

// ---- table 37 ----

bool HelpInfo::build(HelpInfo& record, int32_t row) {
    namespace column = tables::help;
    record.text = textCell(tables::kHelp, row, column::kText);
    record.title = textCell(tables::kHelp, row, column::kTitle);
    // An empty title is accepted; just the text decides.
    return !record.text.empty();
}

// ---- table 42 ----

bool ArtifactExchange::build(ArtifactExchange& record, int32_t row) {
    namespace column = tables::relic;
    const int table = tables::kRelic;
    record.role_ = intCell(table, row, column::kRole);
    if (record.role_ != 0 && record.role_ != 1) return false;
    record.id_ = intCell(table, row, column::kId);
    record.name_ = textCell(table, row, column::kName);
    record.text_ = textCell(table, row, column::kText);
    record.picture1_ = CompactFrameID(1, pairFirst(table, row, column::kPicture1),
                                      static_cast<unsigned>(pairSecond(table, row, column::kPicture1)));
    record.picture2_ = CompactFrameID(1, pairFirst(table, row, column::kPicture2),
                                      static_cast<unsigned>(pairSecond(table, row, column::kPicture2)));
    record.value6_ = intCell(table, row, column::kValue6);
    // A negative first number means the exchange has no pay point, and payName_ and payPrice_ keep
    // their values. Otherwise the second number is the pay-point row, and a wrong one refuses the
    // record.
    if (pairFirst(table, row, column::kPayPoint) >= 0) {
        const int32_t payRow = pairSecond(table, row, column::kPayPoint);
        if (!hasRow(tables::kPayPoint, payRow)) return false;
        record.payName_ = textCell(tables::kPayPoint, payRow, column::kPayPointName);
        record.payPrice_ = intCell(tables::kPayPoint, payRow, column::kPayPointPrice);
    }
    record.price_ = money(1, intCell(table, row, column::kIngots));
    record.level_ = intCell(table, row, column::kLevel);
    // Scraps only when the player chooses the hero (no fixed start role).
    GoodsGame* game = GoodsGame::current();
    // Without a current game the scraps stay in, so the list is then the full one. With a fixed
    // role they are skipped, though their entries are still checked.
    const bool withScraps = !game || game->fixedHeroRole() == 100;
    record.goods_.clear();
    return goodsOfList(table, row, withScraps, record.goods_);
}

int32_t ArtifactExchange::exchange() const {
    GoodsManager& goods = GoodsManager::instance();
    // The goods are copied, so the same record can be exchanged again.
    for (const auto& good : goods_) goods.addGoodToPackage(good->cloneFull(), true);
    GoodsGame& game = GoodsGame::get();
    game.spendMoney(price_);
    game.requestSave();
    return 0;
}

// ---- table 45 ----

bool LevelChallengeInfo::build(LevelChallengeInfo& record, int32_t row) {
    namespace column = tables::challenge;
    const int table = tables::kLevelChallenge;
    const int32_t kind = intCell(table, row, column::kMoneyKind);
    const int32_t amount = intCell(table, row, column::kPrice);
    record.sceneID = intCell(table, row, column::kScene);
    // The kind must be valid because startFight picks its failure code from it. A price of 0
    // passes; scene -1, the record's default, does not.
    if (!isMoneyKind(kind) || amount < 0 || record.sceneID < 0) return false;
    record.level = intCell(table, row, column::kLevel);
    record.price = money(kind, amount);
    record.tickets = intCell(table, row, column::kTickets);
    record.text = textCell(table, row, column::kText);
    return true;
}

int32_t LevelChallengeInfo::startFight() const {
    GoodsGame& game = GoodsGame::get();
    // Tested before the ticket, so a hero below the level does not lose one.
    if (game.heroValue(GoodsGame::kLevel) < level) {
        game.showMessage(GameInfo::kLevelTooLow, 0);
        return GameInfo::kLevelTooLow;
    }
    GameDataManager& variables = GameDataManager::instance();
    // Tickets are counted in the system variable, not in the record's tickets field. One ticket
    // replaces the whole price: with 2 left the count drops to 1, and money is neither checked nor
    // spent, so a hero without any can still start.
    if (variables.getSystemVariateValue(kTicketVariable) >= 1) {
        variables.changeSystemVariateValue(kTicketVariable, -1);
    } else {
        if (!game.checkMoneyEnough(price))
            return price.kind == 1 ? GameInfo::kNotEnoughIngots : GameInfo::kNotEnoughCopper;
        // Reached only without a ticket and after the money check passed, so a start costs either
        // one ticket or the price, never both.
        game.spendMoney(price);
    }
    game.startLevel({sceneID, true});
    return 0;
}

}  // namespace tw
