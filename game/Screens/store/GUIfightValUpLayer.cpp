/*
 * Builds a menu screen whose buttons open other screens or start a purchase. The widgets are made
 * on the first entry only, and the pressable ones go into an array indexed by their element number
 * in the form, so getButton can look them up directly. Opened screens are pushed on the manager's
 * stack above this one; the lottery and the souls first check a system variable and show a notice
 * while it isn't positive. buyPills works differently: it resolves a pack index and a pay point
 * from the pack mode and hands both to PayManager.
 */
#include "game/Screens/store/GUIfightValUpLayer.h"

#include <string>

#include "game/Component/UI/ScreenTable.h"
#include "game/Component/UI/UIBuilders.h"
#include "game/Component/UI/UIButtonVariants.h"
#include "game/Component/UI/UIConstants.h"
#include "game/Component/UI/UIManageLayer.h"
#include "game/Game/GameData/GameDataManager.h"
#include "game/Game/GameInfo/GameInfo.h"
#include "game/Game/GameState/GameManager.h"
#include "game/Game/Goods/GoodsManager.h"
#include "game/Game/Pay/PayManager.h"
#include "game/Screens/store/GUIfirstGift.h"
#include "game/Screens/store/GUIlotteryLayer.h"
#include "game/Screens/store/GUIstoreLayer.h"
#include "game/Screens/store/StoreParts.h"

namespace tw {

namespace {

// "Not open yet".
constexpr int32_t kPowerUpNotOpen = 33;

void openOnStack(TWUILayer* screen) {
    // Without a stack the screen is made and not shown.
    if (TWUIManageLayer* stack = GameManager::instance().getUIManager()) screen::push(stack, screen);
}

}  // namespace

GUIfightValUpLayer::GUIfightValUpLayer() : TWUILayer(engine::Touch::DispatchMode::ONE_BY_ONE) { swallowTouches_ = true; }

GUIfightValUpLayer::~GUIfightValUpLayer() = default;

GUIfightValUpLayer* GUIfightValUpLayer::create() {
    return engine::createWith<GUIfightValUpLayer>([](GUIfightValUpLayer* s) { return s->init(); });
}

// Null for an element outside 0 to 9, and also for one inside that range that was never stored,
// such as 5.
AniUIButton* GUIfightValUpLayer::getButton(int element) const {
    return element >= 0 && element < 10 ? buttons_[element] : nullptr;
}

// The tag and the back key are set on each entry, the widgets only on the first, so coming back to
// the screen doesn't build them twice.
void GUIfightValUpLayer::onEnter() {
    TWUILayer::onEnter();
    setTag(kTagPowerUpHub);
    setBackKeyEnabled(true);
    if (!firstEnter()) return;
    const FormID form(kForm);
    createAniButton(form, 1, this, {.swallow = true, .pressFeedback = true});
    createAniButton(form, 5, this, {.swallow = true, .pressFeedback = true});
    // A button that couldn't be made stays null in the array, hence the checks before a callback
    // is set.
    for (int element : {kFirstGift, kStore, kLottery, kPills, kClose, kStrengthen, kSouls})
        buttons_[element] =
            createAniButton(form, element, this, {.touchEnabled = true, .swallow = true, .pressFeedback = true});
    // The gift opens as soon as a finger goes down on it.
    if (buttons_[kFirstGift]) buttons_[kFirstGift]->setTouchDownCallback([this](engine::Ref*) { openFirstGift(); });
    // The gift and close are left out: the gift reacts to touch down instead of a click, and close
    // calls a free function rather than a method of the screen.
    const std::pair<int, void (GUIfightValUpLayer::*)()> clicks[] = {
        {kStore, &GUIfightValUpLayer::openStore},       {kLottery, &GUIfightValUpLayer::openLottery},
        {kPills, &GUIfightValUpLayer::buyPills},        {kStrengthen, &GUIfightValUpLayer::openStrengthen},
        {kSouls, &GUIfightValUpLayer::openSouls}};
    // The lambda copies the method pointer, because this table is a local that is gone by the time
    // a button is pressed.
    for (const auto& [element, action] : clicks)
        if (AniUIButton* button = buttons_[element])
            button->setClickCallback([this, action = action](engine::Ref*) { (this->*action)(); });
    if (buttons_[kClose]) buttons_[kClose]->setClickCallback([this](engine::Ref*) { storeparts::close(this); });
}

void GUIfightValUpLayer::openFirstGift() { openOnStack(GUIfirstGift::create()); }

void GUIfightValUpLayer::openStore() { openOnStack(GUIstoreLayer::create(engine::Touch::DispatchMode::ONE_BY_ONE)); }

void GUIfightValUpLayer::openLottery() {
    if (GameDataManager::instance().getSystemVariateValue(GUIlotteryLayer::kOpenVariable) > 0)
        openOnStack(GUIlotteryLayer::create());
    else
        GameManager::instance().showGameInfo(static_cast<GameInfo::info>(kPowerUpNotOpen), 0);
}

void GUIfightValUpLayer::openStrengthen() { openOnStack(screen::strengthen()); }

void GUIfightValUpLayer::openSouls() {
    if (GameDataManager::instance().getSystemVariateValue(kSoulsVariable) > 0)
        openOnStack(screen::soulCardScreen());
    else
        GameManager::instance().showGameInfo(static_cast<GameInfo::info>(kPowerUpNotOpen), 0);
}

// Does nothing while another payment runs. The two modes look for the pack in different lists, so
// the index only has a meaning together with the current pack mode.
void GUIfightValUpLayer::buyPills() {
    PayManager& pay = PayManager::instance();
    if (pay.isPaying()) return;
    int32_t pack = -1;
    std::string payPoint;
    if (GameManager::instance().getPackMode() == 1) {
        // The fourth ingot pack is the pills' one in this mode.
        pack = kPillsIngotPack;
        payPoint = pay.getPayPointNameByIndex(pack);
    } else {
        // The last gift pack that carries them, as the store's lookup by name.
        const std::vector<RechargeShopInfo>& packs = GoodsManager::instance().getRechargeShopInfos();
        // The test comes before the decrement, which keeps the unsigned counter from wrapping:
        // three packs are visited as 2, 1, 0, and an empty list is not entered.
        for (size_t i = packs.size(); i-- > 0;)
            if (packs[i].payName_ == kPillsPayName) {
                pack = static_cast<int32_t>(i);
                break;
            }
        // The pay point stays empty when no pack carries the pills, so the check below refuses the
        // purchase.
        if (pack >= 0) payPoint = kPillsPayPoint;
    }
    // In pack mode 1 the index is fixed, so only a missing pay point name can end the purchase
    // here.
    if (pack < 0 || payPoint.empty()) {
        pay.showPayResult(kNoPillsText);
        return;
    }
    pay.offerClosed();
    pay.startPurchase(payPoint, pack);
}

}  // namespace tw
