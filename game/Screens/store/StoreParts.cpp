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

namespace tw::storeparts {

namespace {

constexpr int kGainedGoodsString = 127;
constexpr int kDisplayPose = 10;

}  // namespace

engine::Vec2 placeIn(int form, int element, int frame) { return getUIElementOffset(FormID(form), element, frame); }

void setFrame(AniUIButton* button, int frame) {
    if (button && button->getAniNode()) button->getAniNode()->setFrameIndex(frame);
}

void switchAnimation(AniPlayer* player, const CompactFrameID& to) {
    if (player && to.animationId >= 0 && to.actionId.valid())
        player->changeAnimation(to.source, to.animationId, static_cast<int>(to.actionId.getValue()), 0);
}

void switchAnimation(AniUIButton* button, const CompactFrameID& to) {
    if (button && button->getAniNode()) switchAnimation(button->getAniNode()->getPlayer(), to);
}

void setTextColour(StringUIButton* label, int colour) {
    if (label && label->getLabelNode())
        label->getLabelNode()->setColor(engine::Color3B(static_cast<uint8_t>(colour >> 16),
                                                        static_cast<uint8_t>(colour >> 8),
                                                        static_cast<uint8_t>(colour)));
}

CompactFrameID placeholderIcon() {
    const std::vector<int>* pair =
        GameDataManager::instance().getPairData(tables::kConfig, tables::config::kRow, tables::config::kShadow);
    if (!pair || pair->size() < 2) return CompactFrameID(0, -1, 0);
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

void close(TWUILayer* screen) {
    if (!screen) return;
    if (auto* stack = dynamic_cast<TWUIManageLayer*>(screen->getParent()))
        stack->removeUILayer(screen);
    else
        screen->removeFromParentAndCleanup(true);
}

void showGained() { GameManager::instance().showConfigTextMessage(kGainedGoodsString, {}, engine::Size(400, 200)); }

}  // namespace tw::storeparts
