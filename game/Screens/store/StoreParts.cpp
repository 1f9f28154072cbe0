/*
 * Gives the store's screens shared helpers that read icon records from the game tables, switch
 * pictures on widgets that may be null, lay goods out in a row and close a screen. A cell takes
 * its size from its background and gets a placeholder icon centred on its frame, which
 * switchAnimation replaces later.
 */
#include "game/Screens/store/StoreParts.h"

#include <vector>

#include "engine/2d/Node.h"
#include "game/Component/UI/TWUILayer.h"
#include "game/Component/UI/UIButtonVariants.h"
#include "game/Component/UI/UIManageLayer.h"
#include "game/Component/UI/UINodes.h"
#include "game/Component/UI/UIViews.h"
#include "game/Game/GameData/GameDataManager.h"
#include "game/Game/GameData/Tables.h"
#include "game/Game/GameState/GameManager.h"
#include "game/Game/Scene/GUIgoodWikiLayer.h"

namespace tw::storeparts {

namespace {

constexpr int kGainedGoodsString = 127;
constexpr int kDisplayPose = 10;

}  // namespace

engine::Vec2 placeIn(int form, int element, int frame) { return getUIElementOffset(FormID(form), element, frame); }

void setFrame(AniUIButton* button, int frame) {
    if (button && button->getAniNode()) button->getAniNode()->setFrameIndex(frame);
}

// A negative animation id is refused here. placeholderIcon and heroFigure return -1 when their
// table data is missing, so the player then keeps its picture.
void switchAnimation(AniPlayer* player, const CompactFrameID& to) {
    if (player && to.animationId >= 0 && to.actionId.valid())
        player->changeAnimation(to.source, to.animationId, static_cast<int>(to.actionId.getValue()), 0);
}

void switchAnimation(AniUIButton* button, const CompactFrameID& to) {
    if (button && button->getAniNode()) switchAnimation(button->getAniNode()->getPlayer(), to);
}

void setTextColour(StringUIButton* label, int colour) {
    // kYellow, 0xfcff00, splits into red 252, green 255 and blue 0, each cast keeping the low
    // eight bits of its shift.
    if (label && label->getLabelNode())
        label->getLabelNode()->setColor(engine::Color3B(static_cast<uint8_t>(colour >> 16),
                                                        static_cast<uint8_t>(colour >> 8),
                                                        static_cast<uint8_t>(colour)));
}

CompactFrameID placeholderIcon() {
    const std::vector<int>* pair =
        GameDataManager::instance().getPairData(tables::kConfig, tables::config::kRow, tables::config::kShadow);
    if (!pair || pair->size() < 2) return CompactFrameID(0, -1, 0);
    // A negative action becomes 0, because the cast to unsigned would turn -1 into a huge number.
    return CompactFrameID(0, (*pair)[0], static_cast<unsigned int>((*pair)[1] < 0 ? 0 : (*pair)[1]));
}

CompactFrameID heroFigure() {
    const int32_t role = GameManager::instance().getHeroInfo(GameManager::kRole);
    const std::vector<int>* pair =
        GameDataManager::instance().getPairData(tables::kRole, role < 0 ? 0 : role, tables::role::kFigure);
    return CompactFrameID(0, pair && !pair->empty() ? (*pair)[0] : -1, kDisplayPose);
}

bool listTookTouch(engine::Node* cell) {
    engine::Node* container = cell ? cell->getParent() : nullptr;
    auto* list = container ? dynamic_cast<pel::UIScrollView*>(container->getParent()) : nullptr;
    return list && list->isTouchHit();
}

// The screen may be destroyed in here, so do not touch it afterwards unless you hold a reference.
void close(TWUILayer* screen) {
    if (!screen) return;
    if (auto* stack = dynamic_cast<TWUIManageLayer*>(screen->getParent()))
        stack->removeUILayer(screen);
    else
        screen->removeFromParentAndCleanup(true);
}

void showGained() { GameManager::instance().showConfigTextMessage(kGainedGoodsString, {}, engine::Size(400, 200)); }

void closeBought(TWUILayer* screen) {
    if (!screen) return;
    // The screen goes first, so the resumed action does not run beneath it. With a null screen
    // nothing is resumed either.
    close(screen);
    GameManager::instance().resumePendingActionAfterBuy();
}

void showOfferPopup(TWUILayer* screen, engine::WeakRef<GUIgoodWikiLayer>& popup, BaseGood::GoodOperationGUIType type,
                    const std::shared_ptr<BaseGood>& good, posType place, bool fullInfo, int z) {
    // Asked before showGoodsPopup, which may fill the reference; afterwards a new popup could not
    // be told from one already open.
    const bool fresh = !openPopup(popup);
    showGoodsPopup(screen, popup, type, good, place, false, fullInfo, z);
    if (fresh && popup) popup->setTouchSwallow(true);
}

pel::UIScrollView* addGoodsRow(TWUILayer* screen, int form, int list, int first, int next,
                               const std::vector<std::shared_ptr<BaseGood>>& goods, bool letTouchesThrough,
                               const MakeBox& make) {
    const FormID f(form);
    pel::UIScrollView* view = createFormList(f, list, screen, ListAxis::kHorizontal,
                                             letTouchesThrough ? ListTouches::kPassed : ListTouches::kKept);
    if (!view) return nullptr;
    const FormListCells cells = formListCells(f, list, first, next);
    for (size_t i = 0; i < goods.size(); ++i) {
        engine::Node* box = make(goods[i]);
        // A cell that was not made leaves a gap, as places go by the good's index.
        if (!box) continue;
        box->setPosition(cells.at(i));
        view->addChild(box);
    }
    // With the first cell at x 10, a step of 90 and 4 goods the content is 370 wide.
    view->setInnerContainerSize(
        engine::Size(cells.first.x + static_cast<float>(goods.size()) * cells.step.x, getUIElementSize(f, list).height));
    return view;
}

AniUIButton* addCellBackground(TWUILayer* cell, int form, int bg, bool touchOn) {
    // Made without a parent, so it can be moved to the origin before it is added.
    AniUIButton* button = createAniButton(FormID(form), bg, nullptr, {.touchEnabled = touchOn});
    if (!button) return nullptr;
    button->setPosition(engine::Vec2::ZERO);
    cell->addChild(button, button->getElementZOrder());
    cell->setContentSize(button->getContentSize());
    cell->setAnchorPoint(engine::Vec2::ZERO);
    return button;
}

AniPlayer* addPlaceholderIcon(engine::Node* cell, AniUIButton* frame) {
    AniPlayer* icon = AniPlayer::create(placeholderIcon(), engine::Vec2::ZERO);
    if (!icon) return nullptr;
    // The frame must not be null. One at (10, 20) sized 80 by 60 puts the icon at (50, 50).
    const engine::Size size = frame->getContentSize();
    icon->setPosition(frame->getPosition() + engine::Vec2(size.width / 2, size.height / 2));
    cell->addChild(icon, frame->getLocalZOrder() + 1);
    return icon;
}

}  // namespace tw::storeparts
