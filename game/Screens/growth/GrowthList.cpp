/*
 * Gives several screens a shared goods list and the small steps around it, as free functions that
 * keep no state of their own. addListFrame builds the widgets and hands them back, while the
 * caller holds the shown value and the package type that takeTab and turnToMaterials change
 * together. A true answer from either means the list is due for fill, which asks listsCell about
 * each package position. The text panel also lives in the caller's pointer, and the effect helpers
 * work on one flag of an effect's player.
 */
#include "game/Screens/growth/GrowthList.h"

#include <cmath>

#include "engine/2d/particles/ParticleSystemQuad.h"
#include "engine/base/Console.h"
#include "engine/platform/FileUtils.h"
#include "game/Component/UI/TWUILayer.h"
#include "game/Component/UI/UIBuilders.h"
#include "game/Component/UI/UIButtonVariants.h"
#include "game/Component/UI/UIConstants.h"
#include "game/Component/UI/UIManageLayer.h"
#include "game/Component/UI/UINodes.h"
#include "game/Component/UI/UIResourceData.h"
#include "game/Component/UI/UIViews.h"
#include "game/Game/GameState/GameManager.h"
#include "game/Game/Goods/GoodsManager.h"
#include "game/Game/Scene/GUIgoodWikiLayer.h"
#include "game/Game/Wiki/UIWiki.h"
#include "game/Screens/goods/GoodsCell.h"

namespace tw::growthlist {

pel::UIScrollView* createView(engine::Node* parent) {
    return createFormList(FormID(kForm), kArea, parent, ListAxis::kVertical, ListTouches::kPassed);
}

// An empty position gets a cell in any package but the item bag, where it gets none. A good
// without a detail type reads as -1.
bool listsCell(int32_t packageType, int32_t itemDetailType, const std::shared_ptr<BaseGood>& good) {
    if (packageType != GoodsManager::kItemBag) return true;
    return good && good->getType() == BaseGood::eSundry && good->getDetailTypeOr(-1) == itemDetailType;
}

int fill(pel::UIScrollView* view, int32_t packageType, int32_t itemDetailType, const MakeCell& make) {
    if (!view) return 0;
    view->removeAllChildrenWithCleanup(true);
    UIResourceData& ui = UIResourceData::instance();
    const engine::Vec2 area = ui.getWidgetPosition(kForm, kArea);
    const engine::Vec2 first = ui.getWidgetPosition(kForm, kFirstCell);
    const engine::Vec2 right = ui.getWidgetPosition(kForm, kCellRight);
    const engine::Vec2 below = ui.getWidgetPosition(kForm, kCellBelow);
    const float columnStep = right.x - first.x;
    const float rowStep = first.y - below.y;
    const float margin = std::fabs(first.y - area.y);
    GoodsManager& goods = GoodsManager::instance();
    const int rows = goods.getPackageRowCount(packageType);
    const int columns = goods.getPackageColumnCount(packageType);
    int n = 0;
    float height = std::trunc(margin);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            // A package position carries the row in x and the column in y.
            const engine::Vec2 at(static_cast<float>(r), static_cast<float>(c));
            if (!listsCell(packageType, itemDetailType, goods.getGoodAt(packageType, at))) continue;
            TWUILayer* cell = make(at);
            if (!cell) continue;
            // n counts kept cells, not positions, so skipped ones leave no gap. y is measured from
            // the bottom of the inner container, hence the reversed row. With both steps 100,
            // margin 20, first.x - area.x 20 and 5 rows, n = 6 falls in column 2 of row 1, at
            // (220, 320).
            cell->setPosition(first.x - area.x + columnStep * static_cast<float>(n % kColumns),
                              margin + static_cast<float>(rows - 1 - n / kColumns) * rowStep);
            view->addChild(cell, kCellZ);
            ++n;
        }
        // Each package row adds its height even if none of its goods was kept. The sum is cut to a
        // whole number every time: margin 20.7 and three rows of 100.5 give 320, not 322.2.
        height = std::trunc(height + std::fabs(rowStep));
    }
    view->setInnerContainerSize(engine::Size(view->getContentSize().width, height));
    view->jumpToTop();
    view->initScrollBar();
    return n;
}

void showLabelText(StringUIButton* label, const std::string& text) {
    if (!label) return;
    if (!text.empty()) label->setString(text);
    label->setVisible(!text.empty());
}

engine::ParticleSystemQuad* addBurst(engine::Node* parent, const std::string& file, const engine::Vec2& at, int z) {
    if (!parent || file.empty()) return nullptr;
    // The name comes from the data and would reach the file layer, which
    // takes an absolute path as it is.
    if (!engine::FileUtils::isResourceRelativePath(file)) {
        engine::log("growth screen: refused particle file \"%s\": not under the resource root", file.c_str());
        return nullptr;
    }
    engine::ParticleSystemQuad* burst = engine::ParticleSystemQuad::create(file);
    if (!burst) return nullptr;
    // The burst leaves its parent by itself when it finishes, so the returned pointer must not be
    // used after that.
    burst->setAutoRemoveOnFinish(true);
    burst->setPosition(at);
    parent->addChild(burst, z);
    return burst;
}

ListFrame addListFrame(TWUILayer* screen, int tabForm, int tabElement, const std::function<void()>& onClose,
                       const std::function<void()>& onTab) {
    ListFrame frame;
    const FormID form(kForm);
    frame.copper = createStringButton(form, kCopper, "", screen, 0xffffff, 20, 1);
    frame.close =
        createAniButton(form, kCloseButton, screen, {.touchEnabled = true, .swallow = true, .pressFeedback = true});
    // The lambda copies onClose, since the reference may not outlive this call. Both callbacks are
    // invoked unchecked, so neither may be empty.
    if (frame.close) frame.close->setClickCallback([onClose](engine::Ref*) { onClose(); });
    frame.tab = AniMultipleUIButton::create(tabForm, tabElement, false, false);
    if (frame.tab) {
        screen->addChild(frame.tab, frame.tab->getElementZOrder());
        frame.tab->setClickCallback([onTab](engine::Ref*) { onTab(); });
    }
    frame.view = createView(screen);
    return frame;
}

void showCopper(StringUIButton* label) {
    if (label) label->setString(std::to_string(GameManager::instance().getHeroInfo(GameManager::kCopper)));
}

bool takeTab(AniMultipleUIButton* tab, int32_t& shown, int32_t& packageType) {
    if (!tab) return false;
    const int segment = tab->getCurrentFrame();
    // shown holds a package type yet is compared with a segment, so this relies on kEquipmentBag
    // being 0 and kItemBag being 1.
    if (segment == shown) return false;
    packageType = shown = segment == 0 ? GoodsManager::kEquipmentBag : GoodsManager::kItemBag;
    return true;
}

bool turnToMaterials(AniMultipleUIButton* tab, const GoodsCell* pieceSlot, int32_t& shown, int32_t& packageType) {
    if (!pieceSlot || !pieceSlot->getGood() || !tab || tab->getCurrentFrame() == 1) return false;
    tab->selectFrame(1);
    // shown moves along with the tab, so the next takeTab does not report this turn a second time.
    packageType = shown = GoodsManager::kItemBag;
    return true;
}

void showWiki(TWUILayer* screen, UIWiki*& wiki, const std::string& text, bool centred) {
    const engine::Size size = getUIElementSize(FormID(kForm), kWikiArea);
    // An existing panel gets the new text and keeps its place: screen and centred count just at
    // creation. If create fails, wiki stays null and the next call tries again.
    if (wiki) {
        wiki->resetWiki(static_cast<int>(size.width), static_cast<int>(size.height), text, false, kBoxImage);
        return;
    }
    wiki = UIWiki::create(static_cast<int>(size.width), static_cast<int>(size.height), text);
    if (!wiki) return;
    wiki->draggable_ = false;
    const engine::Vec2 corner = UIResourceData::instance().getWidgetPosition(kForm, kWikiArea);
    wiki->setPosition(corner.x + size.width / 2, centred ? corner.y - size.height / 2 : corner.y);
    screen->addChild(wiki, getUIElementZOrder(FormID(kForm), kWikiArea));
}

void clearWiki(UIWiki* wiki) {
    if (!wiki) return;
    const engine::Size size = getUIElementSize(FormID(kForm), kWikiArea);
    wiki->resetWiki(static_cast<int>(size.width), static_cast<int>(size.height), "", false, kBoxImage);
}

namespace {

AniPlayer* effectPlayer(AniUIButton* effect) {
    return effect && effect->getAniNode() ? effect->getAniNode()->getPlayer() : nullptr;
}

}  // namespace

// Clears the finished bit and leaves the other flags. Left set, it would make effectFinished
// answer true before the new cycle has played.
void rewindEffect(AniUIButton* effect) {
    if (AniPlayer* player = effectPlayer(effect)) player->playFlags_ &= ~uint32_t(AniPlayer::kFinished);
}

// A missing effect, node or player reads as unfinished, so a wait on this alone would not end.
bool effectFinished(AniUIButton* effect) {
    AniPlayer* player = effectPlayer(effect);
    return player && (player->playFlags_ & AniPlayer::kFinished);
}

}  // namespace tw::growthlist
