// The game manager's operations on the player's goods.

#include "engine/math/Geometry.h"
#include "game/Component/UI/ScreenTable.h"
#include "game/Component/UI/UIManageLayer.h"
#include "game/Component/UI/UIConstants.h"
#include "game/Game/GameData/GameDataManager.h"
#include "game/Game/GameState/GameManager.h"
#include "game/Game/GameState/GameStateManager.h"
#include "game/Game/Goods/BaseGood.h"
#include "game/Game/Goods/Equipment.h"
#include "game/Game/Goods/GoodPackage.h"
#include "game/Game/Goods/GoodsGame.h"
#include "game/Game/Goods/GoodsManager.h"
#include "game/Game/Goods/GoodsScreens.h"
#include "game/Game/Goods/SundryGood.h"
#include "game/Game/Mission/MissionManager.h"
#include "game/Game/Scene/GUIreminderLayer.h"
#include "game/Game/SceneObject/SceneObject.h"
#include "game/Game/Wiki/GameInfoManager.h"
#include "game/Game/Wiki/WikiMarkup.h"

namespace tw {

namespace {

// The property index under which addGoodsToBag reads a good's type.
constexpr int kGoodTypeProperty = 1;

// Turns a configured string into centred markup text. The results can be joined, as the sell and
// resolve boxes do with two pieces of different size and colour.
std::string configText(int index, int size, int colour) {
    return makeWikiText(GameDataManager::instance().getConfigString(index), size, colour, true, kWikiCentred, false);
}

constexpr int32_t kExperienceProperty = 6;  // of the hero object

// A fighter sent to battle, or called back, shows or hides the companion.
void soulShowInBattle(GameObject* soul, bool show) { soul->setVisible(show); }

// The game as the goods see it.
class GameGoods : public GoodsGame {
public:
    // These methods forward to the game manager, fetched on each call. The object has no state of
    // its own, so it can be created or dropped at any time.
    int32_t heroValue(HeroValue key) const override { return game().getHeroInfo(key); }
    // The notification is on, so a change of copper or ingots plays the sound and requests a save
    // in changeHeroInfo.
    void changeHeroValue(HeroValue key, int32_t delta) override { game().changeHeroInfo(key, delta, true); }
    // Not a silent test: when copper or ingots fall short, the game manager also shows the
    // message, so the goods need not show one.
    bool checkMoneyEnough(const MoneyInfo& price) override { return game().checkMoneyEnough(price); }
    void syncUnlockedCellCounts() override { game().syncUnlockedCellCounts(); }
    void requestSave() override { game().requestSave(); }
    void showMessage(int32_t code, int32_t amount) override { game().showGameInfo(GameInfo::info(code), amount); }
    bool isAutoUseGoods() const override { return game().isAutoUseGoods(); }
    bool isInLevel() const override { return game().getGameMode() == GameManager::kLevelMode; }
    // The number is cast without a check, so the goods' presets and the game manager's must keep
    // the same numbering. The slots below rely on the same agreement.
    int32_t preset(Preset which) const override { return game().getEquipPreset(GameManager::EquipPreset(which)); }
    std::shared_ptr<BaseGood> wornGood(int32_t slot) const override {
        return game().getHeroEquipmentByDetailType(GameManager::HeroEquipInfo(slot));
    }
    // A null good empties the slot, since setHeroEquipment then erases the entry.
    void setWornGood(int32_t slot, std::shared_ptr<BaseGood> good) override {
        game().setHeroEquipment(GameManager::HeroEquipInfo(slot), std::move(good));
    }
    // Returns a separate list that shares the goods, so a caller can change the worn slots while
    // walking through it.
    std::vector<std::shared_ptr<BaseGood>> wornGoods() const override {
        std::vector<std::shared_ptr<BaseGood>> goods;
        for (const auto& [slot, good] : game().getHeroEquipments()) goods.push_back(good);
        return goods;
    }
    // Goes through the hero object's property, so the amount is not applied when the scene has no
    // hero.
    void heroGainsExperience(int32_t amount) override {
        if (SceneObject* hero = game().getHeroObject()) hero->changeObjProperty(kExperienceProperty, amount);
    }
    void setHeroPartImage(int32_t partSlot, int32_t image) override {
        if (SceneObject* hero = game().getHeroObject()) hero->setAniPartImage(partSlot, image);
    }
    void refreshHeroAfterEquip() override {
        if (game().getHeroObject()) game().refreshHeroAfterEquip(false);
    }
    int32_t packMode() const override { return game().getPackMode(); }
    int32_t fixedHeroRole() const override { return game().getFixedHeroRole(); }
    CompactFrameID moneyIcon(int32_t kind) const override { return game().getMoneyIcon(kind); }
    // Takes the price without looking at the balance; ask checkMoneyEnough first.
    void spendMoney(const MoneyInfo& price) override { game().spendMoney(price); }
    void confirmWithGood(int32_t configString, const CompactFrameID& icon, int32_t count,
                         std::function<void()> onSure) override {
        // The box takes over the action and runs it only when the player confirms, so whatever the
        // confirmation is for belongs in onSure and not after this call.
        GUIreminderLayer* box = GUIreminderLayer::createWithSureAndItem(
            configText(configString, 25, kWikiYellow), icon, count,
            [onSure = std::move(onSure)](engine::Ref*) {
                if (onSure) onSure();
            },
            engine::Size(400, 200), kBoxImage);
        // Needs both the box and the layer for boxes; without either, nothing appears and onSure
        // is not called.
        if (engine::Node* boxes = game().getBoxLayer(); box && boxes) boxes->addChild(box, 10);
    }
    void showConfigMessage(int32_t configString, const std::vector<std::shared_ptr<BaseGood>>& goods) override {
        game().showConfigTextMessage(configString, goods, engine::Size(400, 200));
    }
    bool pushScreen(TWUILayer* screen) override { return screen::push(game().getUIManager(), screen); }
    void offerSoulLevelUp(const std::shared_ptr<BaseGood>&) override { game().showSoulLevelUpOffer(); }
    void showSoulObject(bool show) override {
        // The companion is left alone outside a level, where the hub may hold a hidden placeholder
        // as its soul object.
        if (GameObject* soul = game().getSoulObject(); soul && isInLevel()) soulShowInBattle(soul, show);
    }
    // The scene and the challenge flag are set before the state changes, so they are in place when
    // loading begins.
    void startLevel(const LevelStart& start) override {
        game().setNextSceneID(start.sceneID);
        game().setChallengeMode(start.challenge);
        GameStateManager::instance().setGameState(GameStateManager::kLevelLoading, false);
    }

private:
    static GameManager& game() { return GameManager::instance(); }
};

}  // namespace

// Callers get only the interface and own the object; the class itself stays private to this code.
std::unique_ptr<GoodsGame> GameManager::makeGoodsGame() { return std::make_unique<GameGoods>(); }

// The open screens, asked by the goods. The screen stack comes with the
// game's screens; a run without one (tools, tests) has nobody to ask.
void GoodsScreens::refreshGoods() {
    if (TWUIManageLayer* stack = GameManager::instance().getUIManager()) stack->refreshLayersGoods();
}

void GoodsScreens::selectSoulCard(int32_t card) { screen::selectSoulCard(card); }

// Builds new goods on each call and puts nothing into a bag, so it also serves to show a reward
// beforehand. The list can be shorter than the table's entries, because unknown goods and
// equipment for another role are left out.
std::vector<std::shared_ptr<BaseGood>> GameManager::getMissionRewardGoods(int32_t missionID) const {
    std::vector<std::shared_ptr<BaseGood>> goods;
    const int32_t role = getHeroInfo(kRole);
    for (const MissionManager::RewardEntry& entry : MissionManager::instance().getMissionRewardEntriesByID(missionID)) {
        std::shared_ptr<BaseGood> good = createGoodByType(entry.goodType, entry.goodId);
        if (!good) continue;
        // Equipment counts only for the hero's own role. In the second branch the type is tested
        // before the cast, so only a sundry good is ever treated as one.
        if (good->getType() == BaseGood::eEquipment) {
            if (good->getProperty(BaseGood::kHeroRole) != role) continue;
            good->setProperty(BaseGood::kCount, entry.count);
        } else if (good->getType() != BaseGood::eSundry || !std::static_pointer_cast<SundryGood>(good)->isCurrency()) {
            // Copper, ingots and experience keep the amount their row gives.
            good->setProperty(BaseGood::kCount, entry.count);
        }
        goods.push_back(std::move(good));
    }
    return goods;
}

// Pays out experience and copper, then the goods, and shows the finish screen last. It does not
// check whether the mission was already paid, so each call grants everything again.
void GameManager::grantMissionRewards(int32_t missionID) {
    const MissionManager& missions = MissionManager::instance();
    changeHeroInfo(kExperience, missions.getMissionRewardExpByID(missionID), true);
    // With notification on, a copper reward other than zero plays the sound and requests a save;
    // the experience above triggers neither.
    changeHeroInfo(kCopper, missions.getMissionRewardMoneyByID(missionID), true);
    // What the bags cannot hold goes to the unlimited storage: a reward is never lost.
    for (const auto& good : getMissionRewardGoods(missionID)) GoodsManager::instance().addGoodToPackage(good, true);
    showFinishLayer(missionID);
}

void GameManager::showFinishLayer(int32_t missionID) {
    if (TWUIManageLayer* stack = getUIManager()) screen::push(stack, screen::finish(missionID));
}

// Rounds the shortage up to a multiple of four that is larger than the shortage itself. Six pieces
// for three empty cells lack 3 and unlock 4; eight pieces for four empty cells lack 4 and unlock
// 8. When all pieces fit, the result is 0.
int32_t GameManager::cellsToUnlockFor(int32_t equipmentCount, int32_t emptyCells) {
    if (equipmentCount <= emptyCells) return 0;
    const int32_t missing = equipmentCount - emptyCells;
    return (missing / 4) * 4 + 4;
}

// Adds copies of the given goods to the bags and first unlocks equipment cells if the pieces would
// not fit. The caller's goods stay unchanged, and null entries are skipped.
void GameManager::addGoodsToBag(const std::vector<std::shared_ptr<BaseGood>>& goods) {
    GoodsManager& manager = GoodsManager::instance();
    // Only equipment is counted, at one cell per piece, because only the equipment bag is enlarged
    // here.
    int32_t equipment = 0;
    for (const auto& good : goods) {
        if (good && good->getProperty(kGoodTypeProperty) == BaseGood::eEquipment) ++equipment;
    }
    const int32_t empty = manager.getPackageEmptyCellCount(GoodsManager::kEquipmentBag);
    const std::shared_ptr<GoodPackage> bag = manager.getPackage(GoodsManager::kEquipmentBag);
    // A bag whose cells are all unlocked cannot grow, so it is left as it is.
    if (equipment > empty && bag && bag->getUnlockCellCount() < bag->getRowCount() * bag->getColumnCount()) {
        bag->addUnlockCellCount(cellsToUnlockFor(equipment, empty));
        // Copies the new cell count into the hero values, which would otherwise still hold the old
        // one.
        syncUnlockedCellCounts();
    }
    for (const auto& good : goods) {
        if (!good) continue;
        // A copy of the good as received (its rolled attributes kept).
        std::shared_ptr<BaseGood> copy = good->clone();
        manager.addGoodToPackage(copy, true);
        // Works on the copy, which is the piece now in the package, and only after it was added.
        if (copy->getType() == BaseGood::eEquipment) std::static_pointer_cast<Equipment>(copy)->doEquipOperation();
    }
}

// Asks first and sells only after the player confirms. If nothing could be sold, a second box says
// so.
void GameManager::sellAllGoodByPackageType(int32_t packageType) {
    const std::string text = configText(2013, 25, kWikiYellow) + configText(2014, 20, kWikiGreen);
    // The selling waits for the end of the frame, after the box's own touch
    // handling.
    showReminderBox(3, text, [packageType](engine::Ref*) {
        // The type is captured by value because this runs after the call, and possibly the box, is
        // gone.
        Tools::pushFunctionToEngineThread([packageType] {
            if (GoodsManager::instance().sellAllGoodByPackageType(packageType) == GameInfo::kNothingSold) {
                GameManager::instance().showReminderBox(
                    0, GameInfoManager::instance().makePropertyKindText(GameInfo::kNothingSold), nullptr,
                    engine::Size(400, 200));
            }
        });
    }, engine::Size(400, 200));
}

// Breaks up the equipment after a confirmation, then lists what was gained in a second box. As
// with selling, the work is queued from the button's handler.
void GameManager::resolveAllEquip() {
    const std::string text = configText(2015, 25, kWikiYellow) + configText(2014, 20, kWikiGreen);
    showReminderBox(3, text, [](engine::Ref*) {
        Tools::pushFunctionToEngineThread([] {
            GameManager& game = GameManager::instance();
            GoodsManager::ResolveResult result = GoodsManager::instance().resolveAllEquip();
            // Returns before the result box is built, so the player does not see an empty list.
            if (result.code == GameInfo::kNothingToResolve) {
                game.showGameInfo(GameInfo::kNothingToResolve, 0);
                return;
            }
            std::vector<std::shared_ptr<BaseGood>> gained;
            for (const auto& good : result.goods) {
                // Null entries are dropped before the box is made, because its width is worked out
                // from the number of goods.
                if (good) gained.push_back(good);
            }
            GUIreminderLayer* box =
                game.showReminderBox(2, configText(2022, 25, kWikiYellow) + makeWikiLF(10), nullptr,
                                     engine::Size(GUIreminderLayer::widthForGoods(400, gained.size()), 250));
            game.showGoodsList(box, gained);
        });
    }, engine::Size(400, 200));
}

// Shows the copper shortage text with two offers. A purchase starts only from a button's callback,
// never from opening the box.
void GameManager::showSoulLevelUpOffer() {
    // Two buy buttons of the box buttons' form: the level itself, or the
    // experience pack that brings copper.
    constexpr int kButtonForm = 61;
    GUIreminderLayer::ReminderUIbuttonInfo level{kButtonForm, 9, [] {
        GameManager::instance().startOfferPurchase("DouHunShengJi", "");
    }};
    GUIreminderLayer::ReminderUIbuttonInfo pack{kButtonForm, 7, [] {
        GameManager::instance().startOfferPurchase("ChaoZhiLiBao", "5元经验礼包计费点");
    }};
    GUIreminderLayer* box = GUIreminderLayer::createWithButtons(
        GameInfoManager::instance().makePropertyKindText(GameInfo::kNotEnoughCopper), {level, pack},
        engine::Size(500, 300), kBoxImage);
    if (!box) return;
    // Lets the player close the box without choosing either offer.
    box->addExitButton();
    if (engine::Node* boxes = getBoxLayer()) boxes->addChild(box, 10);
}

// Does nothing in a scene without a hero. The argument is handed on to the hero's own
// recalculation.
void GameManager::refreshHeroAfterEquip(bool setHpMp) {
    if (SceneObject* hero = getHeroObject()) hero->refreshHeroProperty(setHpMp, false, true);
}

}  // namespace tw
