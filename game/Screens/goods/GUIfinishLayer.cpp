/*
 * Shows what a completed mission gave, from the rewards that MissionManager and GameManager report
 * for the stored mission id. create() stores the id before the screen is entered, and onEnter()
 * reads it to build the labels, icons and reward strip. The widgets are filed in widgets_ under
 * their form element number, which is how later steps find them to hide them. The flourish and its
 * sound follow from a one-shot timer, and taps on goods come back through showGoodsWiki().
 */
#include "game/Screens/goods/GUIfinishLayer.h"

#include <string>
#include <utility>

#include "engine/base/RefPtr.h"
#include "engine/ui/ScrollView.h"
#include "game/Component/UI/UIBuilders.h"
#include "game/Component/UI/UIButtonVariants.h"
#include "game/Component/UI/UIManageLayer.h"
#include "game/Component/UI/UIServices.h"
#include "game/Component/UI/UINodes.h"
#include "game/Component/UI/UIViews.h"
#include "game/Game/GameData/GameDataManager.h"
#include "game/Game/GameState/GameManager.h"
#include "game/Game/Mission/MissionManager.h"
#include "game/Game/Sound/SoundManager.h"

namespace tw {

// The good is moved into the source first, so the null test must look at source.good; the
// parameter is empty by then. A null good gives no box, and buildRewardStrip() skips it.
FinishBox* FinishBox::create(int form, int element, std::shared_ptr<BaseGood> good) {
    GoodsCellSource source;
    source.good = std::move(good);
    if (!source.good) return nullptr;
    return make<FinishBox>(goodscell::finish(form, element), source);
}

GUIfinishLayer::GUIfinishLayer() : TWUILayer(engine::Touch::DispatchMode::ONE_BY_ONE) { swallowTouches_ = false; }

GUIfinishLayer* GUIfinishLayer::create(int32_t missionID) {
    return engine::createWith<GUIfinishLayer>([missionID](GUIfinishLayer* screen) {
        if (!screen->init()) return false;
        screen->missionId_.setValue(static_cast<uint32_t>(missionID));
        return true;
    });
}

// Uses find() so that asking for an unknown element adds no entry. Null means either never built
// or failed to build, and the flourish is null until its delay has passed.
engine::Node* GUIfinishLayer::getWidget(int element) const {
    auto it = widgets_.find(element);
    return it == widgets_.end() ? nullptr : it->second;
}

void GUIfinishLayer::onEnter() {
    TWUILayer::onEnter();
    setBackKeyEnabled(true);
    // A mission the data does not know shows nothing; the back key still
    // closes the screen.
    if (!missionId_.valid() || !MissionManager::instance().hasMission(static_cast<int>(missionId_.raw()))) return;
    // The widgets are built on the first entry alone; building again would lay a second set over
    // the children already there.
    if (!firstEnter()) return;
    const MissionManager& missions = MissionManager::instance();
    const int id = static_cast<int>(missionId_.raw());
    const int32_t experience = missions.getMissionRewardExpByID(id);
    const int32_t copper = missions.getMissionRewardMoneyByID(id);
    const FormID form(kForm);
    auto label = [&](int element, const std::string& text, int size) {
        widgets_[element] = createStringButton(form, element, text, this, 0xffffff, size, 1);
    };
    auto button = [&](int element, bool touch) {
        AniUIButton* made = createAniButton(form, element, this, {.touchEnabled = touch, .swallow = true});
        widgets_[element] = made;
        return made;
    };
    const GameDataManager& data = GameDataManager::instance();
    label(kName, missions.getMissionNameByID(id), 36);
    button(kBackground, false);
    label(kExpCaption, data.getConfigString(kExpCaptionText), 24);
    button(kExpIcon, false);
    label(kCopperCaption, data.getConfigString(kCopperCaptionText), 24);
    button(kCopperIcon, false);
    label(kExpValue, std::to_string(experience), 24);
    label(kCopperValue, std::to_string(copper), 24);
    if (AniUIButton* close = button(kClose, true)) {
        close->setClickCallback([this](engine::Ref*) {
            if (TWUIManageLayer* stack = ui::screenStack()) stack->removeUILayer(this);
        });
    }
    buildRewardStrip();
    auto hide = [this](std::initializer_list<int> elements) {
        for (int element : elements)
            if (engine::Node* node = getWidget(element)) node->setVisible(false);
    };
    // A zero reward hides its caption, value and icon together. With experience 0 and copper 50
    // only the copper trio shows, and it keeps its place. This has to follow the creation calls,
    // since hide() finds the nodes through widgets_.
    if (experience == 0) hide({kExpCaption, kExpValue, kExpIcon});
    if (copper == 0) hide({kCopperCaption, kCopperValue, kCopperIcon});
    scheduleOnce(ENGINE_SCHEDULE_SELECTOR(GUIfinishLayer::showFlourish), kFlourishDelay);
}

void GUIfinishLayer::buildRewardStrip() {
    const FormID form(kForm);
    const engine::Size size = getUIElementSize(form, kStrip);
    rewardScroll_ = createFormList(form, kStrip, this, ListAxis::kHorizontal, ListTouches::kPassed);
    // Without a strip the rest of the screen still works; rewardScroll_ stays null.
    if (!rewardScroll_) return;
    widgets_[kStrip] = rewardScroll_;

    const FormListCells cells = formListCells(form, kStrip, kFirstBox, kSecondBox);
    const float boxWidth = getUIElementSize(form, kFirstBox).width;
    // Counts boxes made, not goods read, so a skipped good leaves no gap in the strip.
    int placed = 0;
    for (const auto& good : GameManager::instance().getMissionRewardGoods(static_cast<int>(missionId_.raw()))) {
        FinishBox* box = FinishBox::create(kForm, kFirstBox, good);
        if (!box) continue;
        box->setPosition(cells.at(static_cast<size_t>(placed)));
        rewardScroll_->addChild(box);
        ++placed;
    }
    // The width reaches from the strip's start past the last box: with first.x 10, step.x 90, box
    // width 80 and three boxes it is 80 + 10 + 2 * 90 = 270. With no boxes the formula would take
    // a step away, so the size is left alone.
    if (placed > 0)
        rewardScroll_->setInnerContainerSize(
            engine::Size(boxWidth + cells.first.x + static_cast<float>(placed - 1) * cells.step.x, size.height));
}

// Runs once, kFlourishDelay after onEnter(). The sound plays even if the flourish could not be
// created.
void GUIfinishLayer::showFlourish(float) {
    AniUIButton* flourish = createAniButton(FormID(kForm), kFlourish, this, {.loop = true});
    if (flourish) {
        widgets_[kFlourish] = flourish;
        // It stops on its last frame.
        if (AniPlayerUINode* node = flourish->getAniNode())
            if (AniPlayer* player = node->getPlayer()) player->setActionAtFrame(node->getAction(), 0, AniPlayer::kHold);
    }
    ui::playSound(SoundManager::kStrike);
}

void GUIfinishLayer::showGoodsWiki(BaseGood::GoodOperationGUIType kind, const std::shared_ptr<BaseGood>& good,
                                   posType place) {
    // Must be read before showGoodsPopup(), which can fill goodsWiki_; afterwards a new popup
    // could not be told from one already open. Only a new one gets its touch swallowing set.
    const bool opened = !openPopup(goodsWiki_);
    showGoodsPopup(this, goodsWiki_, kind, good, place, false, true,
                   getUIElementZOrder(FormID(GUIgoodWikiLayer::kForm), GUIgoodWikiLayer::kFrame));
    if (opened && goodsWiki_) goodsWiki_->setTouchSwallow(true);
}

}  // namespace tw
