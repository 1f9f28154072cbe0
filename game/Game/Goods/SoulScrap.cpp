/*
 * Turns scraps into a soul fighter, either by using up enough of them or by paying for the fighter
 * directly. A scrap's row names the fighter it belongs to, and its icon, description and figure
 * are read from that fighter's row, while its name is its own. Composing and buying follow the
 * same path: check the payment, build the fighter, check for room, place it, and only then take
 * the payment and ask for a save.
 */
#include "game/Game/Goods/SoulScrap.h"

#include <algorithm>

#include "game/Game/GameInfo/GameInfo.h"
#include "game/Game/Goods/GoodsData.h"
#include "game/Game/Goods/GoodsGame.h"
#include "game/Game/Goods/GoodsManager.h"
#include "game/Game/Goods/SoulFighter.h"

namespace tw {

using namespace goodsdata;

namespace {
// Scraps belong in the item bag.
constexpr int32_t kItemBag = 1;
}  // namespace

std::shared_ptr<BaseGood> SoulScrap::create(int32_t type, int32_t id) {
    return makePooled<SoulScrap>([&](void* at) { return new (at) SoulScrap(type, id); });
}

std::shared_ptr<BaseGood> SoulScrap::create(int32_t type, int32_t id, const SavedRow& row) {
    return makePooled<SoulScrap>([&](void* at) { return new (at) SoulScrap(type, id, row); });
}

// The scrap's own step never sets kId, which the getters depend on, and it runs second so that its
// row values replace the base ones.
SoulScrap::SoulScrap(int32_t type, int32_t id) {
    BaseGood::initProperties(type, id);
    SoulScrap::initProperties(type, id);
}

SoulScrap::SoulScrap(int32_t type, int32_t id, const SavedRow& row) : SoulScrap(type, id) {
    SoulScrap::loadProperties(type, id, row);
}

SoulScrap::~SoulScrap() = default;

void SoulScrap::initProperties(int32_t type, int32_t id) {
    namespace column = tables::soulscrap;
    setProperty(kPackage, kItemBag);
    setProperty(kStackLimit, intCell(type, id, column::kStackLimit));
    setProperty(kCount, 1);
    setProperty(kPrice, intCell(type, id, column::kPrice));
    setProperty(kQuality, intCell(type, id, column::kQuality));
    setProperty(kRowValue9, intCell(type, id, column::kRowValue9));
    setProperty(kScrapsNeeded, intCell(type, id, column::kScrapsNeeded));
}

// The fighter cell is a pair of type and row, and only the row is returned. The callers here pair
// it with eSoulFighter, while newFighter reads the type from the cell as well.
int32_t SoulScrap::getFighterId() const { return pairSecond(getType(), getProperty(kId), tables::soulscrap::kFighter); }

// Creates a fresh scrap of the same row, whose count starts at 1, and then takes over this one's
// properties.
std::shared_ptr<BaseGood> SoulScrap::clone() const {
    std::shared_ptr<BaseGood> copy = create(getType(), getProperty(kId));
    static_cast<SoulScrap&>(*copy).copyPropertiesFrom(*this);
    return copy;
}

std::shared_ptr<BaseGood> SoulScrap::cloneFull() const { return clone(); }

// Reads the fighter's table directly, so no fighter has to be built just to draw a scrap.
CompactFrameID SoulScrap::getIcon() const {
    const int32_t action = pairSecond(eSoulFighter, getFighterId(), tables::soulfighter::kCardIcon);
    return CompactFrameID(1, SoulFighter::kCardIconAnimation, static_cast<unsigned>(action));
}

std::string SoulScrap::getName() const { return textCell(getType(), getProperty(kId), tables::soulscrap::kName); }

std::string SoulScrap::getDescription() const {
    return textCell(eSoulFighter, getFighterId(), tables::soulfighter::kDescription);
}

// In the bag a scrap can only be sold; composing is not offered as an operation. The three work
// screens get an empty list, and other screens follow the base class.
std::vector<BaseGood::GoodOperationType> SoulScrap::getOperationTypes(GoodOperationGUIType screen) {
    switch (screen) {
        case eBagGUI: return {eSell};
        case eStrengthenGUI:
        case eInlayGUI:
        case eRefineGUI: return {};
        default: return BaseGood::getOperationTypes(screen);
    }
}

BaseGood::OperationFunction SoulScrap::getOperationFunction(GoodOperationGUIType screen,
                                                            GoodOperationType operation) {
    SoulScrap* self = this;
    switch (screen) {
        case eBagGUI:
            // The function holds a bare pointer, so it may be called only while the scrap is
            // alive.
            if (operation == eSell) return [self] { return self->doSoldOperation(); };
            return {};
        case eStrengthenGUI:
        case eInlayGUI:
        case eRefineGUI: return {};
        default: return BaseGood::getOperationFunction(screen, operation);
    }
}

CompactFrameID SoulScrap::getFigureAnimation() const {
    namespace column = tables::soulfighter;
    const int32_t fighter = getFighterId();
    return CompactFrameID(0, pairFirst(eSoulFighter, fighter, column::kFigureAnimation),
                          static_cast<unsigned>(pairSecond(eSoulFighter, fighter, column::kFigureAnimation)));
}

namespace {

// A new fighter of the scrap's row, or null.
std::shared_ptr<BaseGood> newFighter(int32_t scrapType, int32_t scrapId) {
    namespace column = tables::soulscrap;
    return createGoodByType(pairFirst(scrapType, scrapId, column::kFighter),
                            pairSecond(scrapType, scrapId, column::kFighter));
}

// Whether the fighter's package can take it; message 7 when not.
bool roomFor(const std::shared_ptr<BaseGood>& fighter) {
    // A fighter that could not be created counts as having no room, so a caller that passes this
    // test holds a real fighter. Needing 1 cell with 1 empty is enough.
    if (fighter && GoodsManager::instance().getPackageEmptyCellCountByGood(fighter) >= fighter->getNeedCellCount())
        return true;
    GoodsGame::get().showMessage(GameInfo::kBagFull, 0);
    return false;
}

}  // namespace

int32_t SoulScrap::compose() {
    GoodsGame& game = GoodsGame::get();
    GoodsManager& goods = GoodsManager::instance();
    // Holds a reference of its own for the whole call, so the scrap outlives the removal of its
    // stack below.
    const std::shared_ptr<BaseGood> self = shared_from_this();
    const int32_t need = getProperty(kScrapsNeeded);
    // Counts what the manager holds of this kind of scrap, not just this object's count. With 30
    // needed, 29 fail and 30 pass.
    if (goods.getGoodCountInfo(self).count < need) {
        game.showMessage(GameInfo::kSoulMaterialShort, 0);
        return 1;
    }
    const std::shared_ptr<BaseGood> fighter = newFighter(getType(), getProperty(kId));
    if (!roomFor(fighter)) return GameInfo::kBagFull;
    // Placing can still fail after the room check. Returning here keeps the scraps, since they are
    // removed on the next line.
    if (goods.addGoodToPackage(fighter, false) != 0) return GameInfo::kBagFull;
    goods.removeGood(self, need, 1);
    game.requestSave();
    return 0;
}

// The kind is fixed at 1, which buyFighter charges as ingots, and the amount comes from the
// fighter's row, not the scrap's. The icon is filled in only while a game is running.
MoneyInfo SoulScrap::getBuyFighterCost() const {
    MoneyInfo cost;
    cost.kind = 1;
    cost.amount = intCell(eSoulFighter, getFighterId(), tables::soulfighter::kBuyPrice);
    if (GoodsGame* game = GoodsGame::current()) cost.icon = game->moneyIcon(1);
    return cost;
}

int32_t SoulScrap::buyFighter() {
    GoodsGame& game = GoodsGame::get();
    const MoneyInfo cost = getBuyFighterCost();
    if (cost.kind != 0 && cost.kind != 1) return 1;
    const GoodsGame::HeroValue money = cost.kind == 1 ? GoodsGame::kIngots : GoodsGame::kCopper;
    // Computed in 64 bits so that the difference cannot overflow. With 50 held and a cost of 80,
    // rest is -30 and the message shows 30; a rest of exactly 0 still buys.
    const int64_t rest = int64_t(game.heroValue(money)) - cost.amount;
    if (rest < 0) {
        game.showMessage(cost.kind == 1 ? GameInfo::kNotEnoughIngots : GameInfo::kNotEnoughCopper,
                         static_cast<int32_t>(std::min<int64_t>(-rest, INT32_MAX)));
        return 1;
    }
    const std::shared_ptr<BaseGood> fighter = newFighter(getType(), getProperty(kId));
    if (!roomFor(fighter)) return GameInfo::kBagFull;
    if (GoodsManager::instance().addGoodToPackage(fighter, false) != 0) return GameInfo::kBagFull;
    // Comes after the placing, so each early return above leaves the hero's money as it was.
    game.spendMoney(cost);
    game.requestSave();
    return 0;
}

}  // namespace tw
