/*
 * Charges goods for entry to a tower scene and starts that entry. initRewardItem stores the cost
 * and the scene and shows the cost. A press on the enter button then leads to enterDemonTower,
 * either directly or by way of a pack offer. That method checks and takes the goods, then records
 * the scene id in the game's data. While the screen is entered it keeps a retry hook open in the
 * screen table, so the same entry step can also be started from outside the screen.
 */
#include "game/Screens/world/GUItownDemonTower.h"

#include <string>

#include "engine/base/Console.h"
#include "game/Component/UI/ScreenTable.h"
#include "game/Component/UI/UIBuilders.h"
#include "game/Component/UI/UIButtonVariants.h"
#include "game/Component/UI/UIConstants.h"
#include "game/Component/UI/UIManageLayer.h"
#include "game/Game/GameData/GameDataManager.h"
#include "game/Game/GameInfo/GameInfo.h"
#include "game/Game/GameState/GameManager.h"
#include "game/Game/Goods/GoodsManager.h"

namespace tw {

namespace {

constexpr int kTowerWhite = 0xffffff;
constexpr int kTowerCentred = 1;
constexpr int kTowerTitleString = 121;
constexpr int kTowerTitleFontSize = 28;
constexpr int kTowerCountFontSize = 24;
// Too few entry goods held.
constexpr int32_t kTowerItemsShort = 27;
// The offer kind that means no offer, and the pending action that retries
// the entry screens after the offer.
constexpr int32_t kTowerNoOffer = 7;
constexpr int32_t kTowerRetryAction = 1;

}  // namespace

const std::vector<int>& GUItownDemonTower::usedElements() {
    static const std::vector<int> elements = {kFrame, kTitle, kClose, kEnter, kCount, kIcon};
    return elements;
}

GUItownDemonTower::GUItownDemonTower() : TWUILayer(engine::Touch::DispatchMode::ONE_BY_ONE) { swallowTouches_ = true; }

GUItownDemonTower::~GUItownDemonTower() = default;

GUItownDemonTower* GUItownDemonTower::create() {
    return engine::createWith<GUItownDemonTower>([](GUItownDemonTower* s) { return s->init(); });
}

// A null good leaves out the icon, but the count is drawn all the same. Each call adds new widgets
// without removing earlier ones, so it is meant to run once per screen.
void GUItownDemonTower::initRewardItem(const GoodsCountInfo& entryItem, int32_t sceneId) {
    entryItem_ = entryItem;
    sceneId_ = sceneId;
    if (entryItem_.good) {
        AniUIButton* icon = AniUIButton::createWithInfo(kForm, kIcon, entryItem_.good->getIcon(), false);
        if (icon) {
            icon->setTouchEnabled(false);
            addChild(icon, icon->getElementZOrder());
        }
    }
    StringUIButton* count = createStringButton(FormID(kForm), kCount, std::to_string(entryItem_.count), nullptr,
                                               kTowerWhite, kTowerCountFontSize, kTowerCentred);
    if (count) {
        count->setSwallowTouches(false);
        addChild(count, count->getElementZOrder());
    }
}

void GUItownDemonTower::onEnter() {
    TWUILayer::onEnter();
    setBackKeyEnabled(true);
    setTag(kTagDemonTower);
    // Opened on every enter, ahead of the first-enter test, because onExit closes it each time;
    // the widgets below are built only once. The hook runs enterDemonTower and not onEnterClicked,
    // so a retry does not put up the offer again.
    screenTable().demonTowerRetry.open(this, [this] { enterDemonTower(); });
    if (!firstEnter()) return;
    const FormID form(kForm);
    createAniButton(form, kFrame, this, {.swallow = true, .pressFeedback = true});
    createStringButton(form, kTitle, GameDataManager::instance().getConfigString(kTowerTitleString), this, kTowerWhite,
                       kTowerTitleFontSize, kTowerCentred);
    enterButton_ = createAniButton(form, kEnter, this, {.touchEnabled = true, .swallow = true, .pressFeedback = true});
    if (enterButton_) enterButton_->setClickCallback([this](engine::Ref*) { onEnterClicked(); });
    closeButton_ = createAniButton(form, kClose, this, {.touchEnabled = true, .swallow = true, .pressFeedback = true});
    if (closeButton_) closeButton_->setClickCallback([this](engine::Ref*) { close(); });
}

void GUItownDemonTower::onExit() {
    // The hook's lambda holds a bare pointer to this screen, so it must not stay open after the
    // screen has left.
    screenTable().demonTowerRetry.close(this);
    TWUILayer::onExit();
}

// The offer needs pack mode 1 and a kind that is neither negative nor 7. With kind -1 or 7, or
// when showPayPackageLayer returns false, the press goes straight to the entry.
void GUItownDemonTower::onEnterClicked() {
    GameManager& game = GameManager::instance();
    const int32_t kind = game.getDungeonOfferKind();
    // A shown offer resumes the entry through the pending action, bought
    // or declined; the screen stays open under it meanwhile.
    if (game.getPackMode() == 1 && kind >= 0 && kind != kTowerNoOffer &&
        game.showPayPackageLayer(kind, kTowerRetryAction))
        return;
    enterDemonTower();
}

void GUItownDemonTower::enterDemonTower() {
    // Popping may free the screen; it is read to the end first.
    engine::RefPtr<GUItownDemonTower> keep(this);
    GameManager& game = GameManager::instance();
    GoodsManager& goods = GoodsManager::instance();
    // No good counts as 0 held, so a positive cost without a good is refused as too few. With a
    // cost of 3, holding 2 is refused and holding 3 goes on to the scene check.
    const int32_t held = entryItem_.good ? goods.getGoodCountInfo(entryItem_.good).count : 0;
    if (held < entryItem_.count) {
        game.showGameInfo(static_cast<GameInfo::info>(kTowerItemsShort), 0);
    } else if (sceneId_ < 0) {
        // Checked before anything is consumed: the goods stay for a valid tower.
        engine::log("%s", kInvalidSceneLog);
    } else if (entryItem_.count > 0 && entryItem_.good && goods.removeGood(entryItem_.good, entryItem_.count, 1) != 0) {
        engine::log("demon tower: %d entry goods could not be taken, not entered", entryItem_.count);
    } else {
        // Reached only with a scene id of 0 or more and the goods already taken, or with a cost of
        // 0, which skips the removal. Nothing of the game's entry state changes before this point,
        // so a failed removal leaves it as it was.
        game.setFreshEntry(true);
        screen::resetRevivePrice();
        game.setGameTimer(0);
        GameDataManager::instance().setSystemVariateValue(1, sceneId_);
    }
    // Refused and failed entries come here too, so the screen closes whatever the outcome.
    close();
}

// A screen held by a manage layer is removed through that layer; under any other parent the cast
// gives null and the node detaches itself.
void GUItownDemonTower::close() {
    if (auto* stack = dynamic_cast<TWUIManageLayer*>(getParent()))
        stack->removeUILayer(this);
    else
        removeFromParent();
}

}  // namespace tw
