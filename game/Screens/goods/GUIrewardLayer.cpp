/*
 * Lists the rewards under three tabs and lets the player claim them, turning the hub's award light
 * off once nothing is left to claim. onEnter() builds the frame and tab 0's list; switchTab()
 * moves the highlight and has showRewardList() rebuild the rows from GoodsManager's reward
 * entries. Each row keeps a pointer to its entry in that vector, so the vector must not reallocate
 * or lose entries while rows are shown. A claim runs through Reward::receive(), which updates the
 * row in place without rebuilding the list. The close button and the back key both end in close().
 */
#include "game/Screens/goods/GUIrewardLayer.h"

#include <cmath>
#include <utility>

#include "engine/base/RefPtr.h"
#include "engine/ui/ScrollView.h"
#include "game/Component/UI/ScreenTable.h"
#include "game/Component/UI/UIBuilders.h"
#include "game/Component/UI/UIButtonVariants.h"
#include "game/Component/UI/UIConstants.h"
#include "game/Component/UI/UIManageLayer.h"
#include "game/Component/UI/UINodes.h"
#include "game/Component/UI/UIServices.h"
#include "game/Component/UI/UIViews.h"
#include "game/Game/GameState/GameManager.h"
#include "game/Game/Goods/GoodsManager.h"

namespace tw {

namespace {

const FormID kRewardForm(GUIrewardLayer::kForm);

// Offset of element a measured from element b, so it serves as a's position once b lies at the
// origin.
engine::Vec2 offsetOf(int a, int b) { return getUIElementOffset(kRewardForm, a, b); }

// Gives -1 for a missing button or node, which matches neither tab frame, 0 or 1.
int frameOf(AniUIButton* button) {
    return button && button->getAniNode() ? button->getAniNode()->getFrameIndex() : -1;
}

}  // namespace

// ------------------------------------------------------------ goods

RewardBox* RewardBox::create(int, std::shared_ptr<BaseGood> good) {
    // No good, no box: initItem() skips the null result and the next good takes the place.
    if (!good) return nullptr;
    GoodsCellSource source;
    source.good = std::move(good);
    GoodsCellStyle style = goodscell::finish(GUIrewardLayer::kForm, GUIrewardLayer::kCell);
    style.countElement = GUIrewardLayer::kCount;
    // The screen is found on the stack, without a hit test of the list.
    style.lookup = GoodsCellStyle::ScreenLookup::kStackChild;
    style.listHitTest = false;
    // Must equal the tag that GUIrewardLayer::onEnter() sets, or the cell's lookup on the stack
    // would not find this screen.
    style.screenTag = kTagRewards;
    return make<RewardBox>(style, source);
}

// ------------------------------------------------------------ rows

Reward::Reward() : TWUILayer(engine::Touch::DispatchMode::ONE_BY_ONE) {}

// The unnamed int is ignored. The info must outlive the row, because initItem() keeps its address.
Reward* Reward::create(int, const RewardInfo& info) {
    return engine::createWith<Reward>([&info](Reward* row) { return row->init() && row->initItem(info); });
}

bool Reward::initItem(const RewardInfo& info) {
    // A pointer rather than a copy, so that a claim acts on GoodsManager's own entry and
    // refreshMarks() reads the state it leaves.
    info_ = &info;
    AniUIButton* background =
        createAniButton(kRewardForm, GUIrewardLayer::kRowBackground, this, {.swallow = true, .pressFeedback = true});
    if (!background) return false;
    // With the background at the row's origin, offsets measured from kRowBackground can be used
    // directly as positions inside the row.
    background->setPosition(engine::Vec2::ZERO);
    setContentSize(background->getContentSize());
    receiveButton_ = createAniButton(kRewardForm, GUIrewardLayer::kReceive, this,
                                     {.touchEnabled = true, .swallow = true, .pressFeedback = true});
    notReadyMark_ =
        createAniButton(kRewardForm, GUIrewardLayer::kNotReady, this, {.swallow = true, .pressFeedback = true});
    receivedMark_ =
        createAniButton(kRewardForm, GUIrewardLayer::kReceived, this, {.swallow = true, .pressFeedback = true});
    // The button and the two marks are all created and placed up front; refreshMarks() then picks
    // which of them is seen.
    for (auto [button, element] : {std::pair{receiveButton_, int(GUIrewardLayer::kReceive)},
                                   std::pair{notReadyMark_, int(GUIrewardLayer::kNotReady)},
                                   std::pair{receivedMark_, int(GUIrewardLayer::kReceived)}})
        if (button) button->setPosition(offsetOf(element, GUIrewardLayer::kRowBackground));
    if (receiveButton_) receiveButton_->setClickCallback([this](engine::Ref*) { receive(); });
    refreshMarks();
    if (StringUIButton* title = createStringButton(kRewardForm, GUIrewardLayer::kTitle, info.title, this, 0xffffff, 20, 1)) {
        title->setSwallowTouches(false);
        title->setPosition(offsetOf(GUIrewardLayer::kTitle, GUIrewardLayer::kRowBackground));
    }
    // Goods are spaced by the distance between the form's two sample cells. With first (20, 10)
    // and step (70, 0) the third good lands at (160, 10). As placed counts only boxes made, a null
    // good leaves no hole.
    const engine::Vec2 first = offsetOf(GUIrewardLayer::kCell, GUIrewardLayer::kRowBackground);
    const engine::Vec2 step = offsetOf(GUIrewardLayer::kNextCell, GUIrewardLayer::kCell);
    const int z = getUIElementZOrder(kRewardForm, GUIrewardLayer::kNextCell);
    int placed = 0;
    for (const auto& good : info.showGoods) {
        RewardBox* box = RewardBox::create(0, good);
        if (!box) continue;
        box->setPosition(first + step * static_cast<float>(placed));
        addChild(box, z);
        ++placed;
    }
    return true;
}

// Shows the one widget that matches the entry's current state; a state outside these three hides
// them all. Call it again after anything that changes the state, as nothing here watches for it.
void Reward::refreshMarks() {
    const int32_t state = info_->canReceive();
    if (receiveButton_) receiveButton_->setVisible(state == eReceivable);
    if (notReadyMark_) notReadyMark_->setVisible(state == eNotReceivable);
    if (receivedMark_) receivedMark_->setVisible(state == eReceived);
}

void Reward::receive() {
    // The condition is tested here: receive() grants without asking.
    if (info_->canReceive() != eReceivable) return;
    // Grant first, then refresh: the marks are read from the state that the grant changes.
    info_->receive();
    refreshMarks();
    // The hub's light goes off with the last claim, not only when the
    // screen closes: the 奖 badge beside the screen would still call.
    if (!GoodsManager::instance().hasReceivableReward()) screen::setHubAwardLight(false);
}

std::vector<RewardBox*> Reward::getGoods() const {
    std::vector<RewardBox*> goods;
    for (engine::Node* child : getChildren())
        if (auto* box = dynamic_cast<RewardBox*>(child)) goods.push_back(box);
    return goods;
}

// ------------------------------------------------------------ the screen

GUIrewardLayer::GUIrewardLayer() : TWUILayer(engine::Touch::DispatchMode::ONE_BY_ONE) {
    touchEnabled_ = true;
    swallowTouches_ = true;
}

GUIrewardLayer* GUIrewardLayer::create() { return engine::createWith<GUIrewardLayer>(&GUIrewardLayer::init); }

void GUIrewardLayer::onEnter() {
    TWUILayer::onEnter();
    // Set on each entry, before any row exists, because the reward cells look this screen up by
    // its tag.
    setTag(kTagRewards);
    setBackKeyEnabled(true);
    // The back key runs the close step, not a bare pop.
    setBackKeyCallback([this](engine::Ref*) { close(); });
    if (!firstEnter()) return;
    createAniButton(kRewardForm, kBackground, this, {.swallow = true, .pressFeedback = true});
    if (AniUIButton* closeButton =
            createAniButton(kRewardForm, kClose, this, {.touchEnabled = true, .swallow = true, .pressFeedback = true}))
        closeButton->setClickCallback([this](engine::Ref*) { close(); });
    highlight_ = createAniButton(kRewardForm, kHighlight, this, {.swallow = true, .pressFeedback = true});
    // The form places the highlight against caption 1, and that offset is reused for the other
    // captions. If caption 1 is at x 200 and the highlight at 190, the offset is 10, so a caption
    // at 80 puts the highlight at 70.
    highlightOffset_ = getUIElementOffset(kRewardForm, kCaption1, kHighlight);
    const int tabElements[3] = {kTab0, kTab1, kTab2};
    const int captionElements[3] = {kCaption0, kCaption1, kCaption2};
    for (int kind = 0; kind < 3; ++kind) {
        tabs_[kind] = createAniButton(kRewardForm, tabElements[kind], this, {.touchEnabled = true});
        captions_[kind] =
            createAniButton(kRewardForm, captionElements[kind], this, {.swallow = true, .pressFeedback = true});
        // kind is captured by value, so each tab keeps its own number after the loop ends.
        if (tabs_[kind]) tabs_[kind]->setClickCallback([this, kind](engine::Ref*) { switchTab(kind); });
        // Frame 1 marks the selected tab. Starting with tab 0 has to agree with initScrollView(),
        // which lists kind 0.
        setAniButtonFrame(tabs_[kind], kind == 0 ? 1 : 0);
    }
    if (highlight_ && captions_[0]) highlight_->setPosition(captions_[0]->getPosition() - highlightOffset_);
    initScrollView();
}

void GUIrewardLayer::initScrollView() {
    scrollView_ = createFormList(kRewardForm, kListArea, this, ListAxis::kVertical, ListTouches::kSwallowed);
    if (!scrollView_) return;
    showRewardList(0);
}

void GUIrewardLayer::showRewardList(int kind) {
    if (!scrollView_) return;
    shownKind_ = kind;
    // The former tab's rows go first; otherwise the new rows would be laid over them.
    scrollView_->getInnerContainer()->removeAllChildrenWithCleanup(true);
    const FormListCells cells = formListCells(kRewardForm, kListArea, kFirstRow, kNextRow);
    std::vector<RewardInfo>& rewards = GoodsManager::instance().getRewardInfos();
    int rows = 0;
    // Walks backwards, so later entries come out on top: for entries A, B, C with conditions 0, 1,
    // 0, tab 0 lists C and then A.
    for (auto it = rewards.rbegin(); it != rewards.rend(); ++it) {
        if (it->condition != kind) continue;
        Reward* row = Reward::create(kRowBackground, *it);
        if (!row) continue;
        row->setPosition(cells.at(static_cast<size_t>(rows)));
        scrollView_->addChild(row);
        ++rows;
    }
    // fabs() keeps the height positive when the rows step downwards: five rows with step.y -120
    // give 600. An empty tab gives height 0.
    scrollView_->setInnerContainerSize(
        engine::Size(scrollView_->getContentSize().width, std::fabs(static_cast<float>(rows) * cells.step.y)));
    scrollView_->initScrollBar();
}

std::vector<Reward*> GUIrewardLayer::getRows() const {
    std::vector<Reward*> rows;
    if (!scrollView_) return rows;
    // Rows are added through the scroll view but live in its inner container, so that is where
    // they are looked for.
    for (engine::Node* child : scrollView_->getInnerContainer()->getChildren())
        if (auto* row = dynamic_cast<Reward*>(child)) rows.push_back(row);
    return rows;
}

void GUIrewardLayer::switchTab(int kind) {
    // The range test must come before tabs_ is indexed. Tapping the selected tab returns here and
    // keeps the list as it is; a missing tab button reads as -1 and does not block the switch.
    if (kind < 0 || kind > 2 || frameOf(tabs_[kind]) == 1) return;
    for (int k = 0; k < 3; ++k) setAniButtonFrame(tabs_[k], k == kind ? 1 : 0);
    if (highlight_ && captions_[kind]) highlight_->setPosition(captions_[kind]->getPosition() - highlightOffset_);
    showRewardList(kind);
}

void GUIrewardLayer::close() {
    // Removal may drop the last other reference to the screen, so this one keeps it alive until
    // the function returns.
    engine::RefPtr<GUIrewardLayer> self(this);
    if (auto* stack = dynamic_cast<TWUIManageLayer*>(getParent())) stack->removeUILayer(this);
    else removeFromParent();
    // Turns the light off only when nothing is left to claim; with a reward still waiting it is
    // left as it was.
    if (!GoodsManager::instance().hasReceivableReward()) screen::setHubAwardLight(false);
    GameManager::instance().requestSave();
}

void GUIrewardLayer::showGoodWiki(BaseGood::GoodOperationGUIType kind, const std::shared_ptr<BaseGood>& good,
                                  posType place) {
    // Taken before the call, since showGoodsPopup() may fill wikiLayer_. A popup that was already
    // open keeps its touch setting.
    const bool fresh = !openPopup(wikiLayer_);
    GUIgoodWikiLayer* popup = showGoodsPopup(this, wikiLayer_, kind, good, place, false, false, 100);
    if (fresh && popup) popup->setTouchSwallow(true);
}

}  // namespace tw
