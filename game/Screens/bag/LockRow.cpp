/*
 * Builds one locked row of a goods grid from a form's button, caption, price and icon, and sells
 * that row on a tap. BoxLock and PackageLock share all of this and differ in the style they pass:
 * the tag of the screen to look for, and whether the bag or the limited storage is bought from. A
 * click finds the enclosing screen, checks with GoodsManager that this row is the next for sale,
 * buys it, then has the screen move the price on. setPrice switches between the priced and the
 * plain locked look, and initItem ends with it.
 */
#include "game/Screens/bag/LockRow.h"

#include <string>

#include "engine/base/RefPtr.h"
#include "game/Component/Animation/AniPlayer.h"
#include "game/Component/UI/UIBuilders.h"
#include "game/Component/UI/UIButtonVariants.h"
#include "game/Component/UI/UINodes.h"
#include "game/Component/UI/UIViews.h"
#include "game/Game/GameData/GameDataManager.h"
#include "game/Game/GameState/GameManager.h"
#include "game/Game/Goods/GoodsManager.h"

namespace tw {

namespace {

constexpr int kCaptionColour = 0xFCFF00, kPriceColour = 0xFFFFFF;
constexpr int kCaptionSize = 30, kPriceSize = 20;

}  // namespace

LockRow::LockRow(const LockRowStyle& style, int32_t row, int32_t price, bool unlockable)
    : TWUILayer(engine::Touch::DispatchMode::ONE_BY_ONE),
      style_(style),
      row_(row),
      price_(price),
      unlockable_(unlockable) {
    // The row takes touches without swallowing them, so a drag that starts on it can still reach
    // the nodes behind.
    touchEnabled_ = true;
    swallowTouches_ = false;
}

LockRow::~LockRow() = default;

LockRow* LockRow::create(const LockRowStyle& style, int32_t row, int32_t price, bool unlockable) {
    return make<LockRow>(style, row, price, unlockable);
}

bool LockRow::initItem() {
    if (!TWUILayer::init()) return false;
    const FormID form(kForm);
    setAnchorPoint(engine::Vec2::ZERO);
    button_ = createAniButton(form, kButton, this, {.touchEnabled = true});
    // The button is the one required part, since the other parts are placed relative to it. A
    // missing label or icon is tolerated, and later code tests each for null.
    if (!button_) return false;
    button_->setPosition(engine::Vec2::ZERO);
    button_->setClickCallback([this](engine::Ref*) { onClicked(); });
    setContentSize(button_->getContentSize());

    // Labels made with their text: an empty one makes no label to colour,
    // size or align.
    const GameDataManager& data = GameDataManager::instance();
    textLabel_ = createStringButton(form, kText, data.getConfigString(price_ != 0 ? kPriceCaption : kLockedCaption),
                                    this, kCaptionColour, kCaptionSize, 1);
    if (textLabel_) {
        textLabel_->setTouchEnabled(false);
        textLabel_->setPosition(getUIElementOffset(form, kText, kButton));
    }
    // Made even for a price of 0, with the text "0", so that a later setPrice has a label to fill.
    // The setPrice call at the end hides it until then.
    priceLabel_ = createStringButton(form, kPrice, std::to_string(price_), this, kPriceColour, kPriceSize, 0);
    if (priceLabel_) {
        priceLabel_->setTouchEnabled(false);
        priceLabel_->setPosition(getUIElementOffset(form, kPrice, kButton));
    }
    priceIcon_ = AniPlayer::create(GameManager::instance().getMoneyIcon(1), engine::Vec2::ZERO);
    if (priceIcon_) {
        // The icon is placed by its centre, so half the element's size is added to the offset: an
        // offset of (100, 10) and a size of 40 by 30 give (120, 25).
        const engine::Size size = getUIElementSize(form, kPriceIcon);
        priceIcon_->setPosition(getUIElementOffset(form, kPriceIcon, kButton) +
                                engine::Vec2(size.width / 2, size.height / 2));
        addChild(priceIcon_, button_->getLocalZOrder() + 2);
    }
    setPrice(price_);
    return true;
}

void LockRow::setPrice(int32_t price) {
    price_ = price;
    const bool priced = price != 0;
    if (textLabel_)
        textLabel_->setString(GameDataManager::instance().getConfigString(priced ? kPriceCaption : kLockedCaption));
    if (priceLabel_) {
        // At price 0 the old number stays in the label, which the next line hides.
        if (priced) priceLabel_->setString(std::to_string(price));
        priceLabel_->setVisible(priced);
    }
    if (priceIcon_) priceIcon_->setVisible(priced);
}

LockRowScreen* LockRow::screenOfTouch() {
    // The row, the list's inner container, the list, the screen.
    engine::Node* container = getParent();
    auto* list = container ? dynamic_cast<pel::UIScrollView*>(container->getParent()) : nullptr;
    if (!list || !list->isTouchHit()) return nullptr;
    engine::Node* screen = list->getParent();
    if (!screen || screen->getTag() != style_.screenTag) return nullptr;
    // A cross-cast from the node to the LockRowScreen interface: it gives null unless the screen's
    // class derives from both, and the tap is then ignored.
    return dynamic_cast<LockRowScreen*>(screen);
}

void LockRow::onClicked() {
    // The screen may rebuild its grid from here.
    engine::RefPtr<LockRow> self(this);
    LockRowScreen* screen = unlockable_ ? screenOfTouch() : nullptr;
    if (!screen) return;
    GoodsManager& goods = GoodsManager::instance();
    // The type matters for the bag alone; the limited storage has a single series of rows and
    // takes no type.
    const int32_t type = screen->getShownPackageType();
    // Only the first locked row is for sale; those after it do nothing.
    const int32_t unlocked = style_.heroPackage ? goods.getPackageUnlockRowPrice(type).first
                                                : goods.getLimitedPackageUnlockRowPrice().first;
    // The manager is asked on each tap because the first locked row moves with every purchase. If
    // it is row 3, a tap on row 4 stops here until row 3 has been bought.
    if (row_ != unlocked) return;
    // A refusal (too few ingots) has shown its message already.
    const int32_t result = style_.heroPackage ? goods.unlockPackageRow(type) : goods.unlockLimitedPackageRow();
    if (result != 0) return;
    // Runs after the purchase, so the screen finds the new first locked row. The reference held
    // above keeps this row valid for the setVisible call that follows, even if the screen dropped
    // it meanwhile.
    screen->refreshLockPrice(style_.heroPackage);
    setVisible(false);
}

BoxLock* BoxLock::create(int32_t row, int32_t price, bool unlockable) {
    return make<BoxLock>(LockRowStyle{kTagBag, true}, row, price, unlockable);
}

PackageLock* PackageLock::create(int32_t row, int32_t price, bool forHeroPackage) {
    // Storage rows are all created unlockable, so a tap on one goes on to the screen and first-row
    // checks. BoxLock leaves that choice to its caller.
    return make<PackageLock>(LockRowStyle{kTagStorage, forHeroPackage}, row, price, true);
}

}  // namespace tw
