/*
 * Shows the help titles as a list and the text of the chosen one in a single panel. fillList()
 * makes one HelpBox per record and shows the first text; a click on a title climbs the node tree
 * to the screen and calls choose(), which stores the index and swaps the text. The highlight
 * follows later, when update() compares each box's index with currentIndex_.
 */
#include "game/Screens/frontend/GUIhelp.h"

#include "engine/base/Create.h"
#include "game/Component/UI/UIBuilders.h"
#include "game/Component/UI/UIButtonVariants.h"
#include "game/Component/UI/UIManageLayer.h"
#include "game/Component/UI/UIViews.h"
#include "game/Game/GameState/GameManager.h"
#include "game/Game/Goods/GoodsManager.h"
#include "game/Game/Goods/ShopRecords.h"
#include "game/Game/Wiki/UIWiki.h"

namespace tw {

namespace {

const FormID kHelpForm(GUIhelp::kForm);
constexpr float kHelpEntryGap = 10;

}  // namespace

HelpBox::HelpBox() : TWUILayer(engine::Touch::DispatchMode::ONE_BY_ONE) {
    touchEnabled_ = true;
    swallowTouches_ = false;
}

// The strings are copied into the box because fillList() holds its records in a local vector,
// while the text is needed at every later click. They must be set before initItem(), which builds
// the label from title_.
HelpBox* HelpBox::create(const HelpInfo& info, int32_t index) {
    return engine::createWith<HelpBox>([&](HelpBox* box) {
        if (!box->TWUILayer::init()) return false;
        box->index_ = index;
        box->title_ = info.title;
        box->text_ = info.text;
        box->initItem();
        return true;
    });
}

void HelpBox::initItem() {
    highlight_ = createAniButton(kHelpForm, GUIhelp::kEntry, this, {.swallow = true, .pressFeedback = true});
    // Without a frame the box still gets its title, but its content size is not set here, and
    // update() passes over it.
    if (highlight_) {
        highlight_->setPosition(engine::Vec2::ZERO);
        setContentSize(highlight_->getContentSize());
    }
    StringUIButton* title = createStringButton(kHelpForm, GUIhelp::kEntry, title_, this, 0xFFFFFF, 20, 1);
    if (!title) return;
    title->setPosition(engine::Vec2::ZERO);
    // One above the frame, so that the highlight does not cover the title.
    title->setLocalZOrder((highlight_ ? highlight_->getLocalZOrder() : 0) + 1);
    title->setClickCallback([this](engine::Ref*) {
        // The entry, the list's inner container, the list view, the screen.
        engine::Node* node = this;
        // Three steps up must end at the GUIhelp. If a layer is put between them or taken out, the
        // cast gives null and a click does nothing, so change the count together with the tree.
        for (int up = 0; up < 3 && node; ++up) node = node->getParent();
        if (auto* help = dynamic_cast<GUIhelp*>(node)) help->choose(index_, text_);
    });
}

GUIhelp::GUIhelp() : TWUILayer(engine::Touch::DispatchMode::ONE_BY_ONE) { swallowTouches_ = true; }

GUIhelp* GUIhelp::create() { return engine::createWith<GUIhelp>(&TWUILayer::init); }

void GUIhelp::onEnter() {
    TWUILayer::onEnter();
    setBackKeyEnabled(true);
    if (!firstEnter()) return;
    createAniButton(kHelpForm, kBackground, this, {.swallow = true, .pressFeedback = true});
    if (AniUIButton* closeButton =
            createAniButton(kHelpForm, kClose, this, {.touchEnabled = true, .swallow = true, .pressFeedback = true}))
        closeButton->setClickCallback([this](engine::Ref*) {
            // When there is a UI manager the screen leaves through its stack; otherwise it
            // detaches itself.
            if (TWUIManageLayer* stack = GameManager::instance().getUIManager()) stack->removeUILayer(this);
            else removeFromParentAndCleanup(true);
        });
    buildList();
    currentIndex_ = 0;
    scheduleUpdate();
}

// If the list cannot be made, the screen keeps its background and close button but shows no text,
// since the first showText() call comes from fillList().
void GUIhelp::buildList() {
    listView_ = createFormList(kHelpForm, kList, this, ListAxis::kVertical, ListTouches::kSwallowed);
    if (!listView_) return;
    listView_->getInnerContainer()->setSwallowTouches(true);
    fillList();
}

void GUIhelp::fillList() {
    const engine::Size view = listView_->getContentSize();
    const engine::Size entry = getUIElementSize(kHelpForm, kEntry);
    const float ox = getUIElementOffset(kHelpForm, kEntry, kList).x;
    const float step = entry.height + kHelpEntryGap;
    const std::vector<HelpInfo> infos = GoodsManager::instance().getHelpInfos();
    int k = 0;
    // Walks the records backwards while k counts up, so the last record gets index 0 and the top
    // place. That matches the currentIndex_ of 0 set after the list is built: the first text shown
    // and the first highlight belong together.
    for (auto it = infos.rbegin(); it != infos.rend(); ++it, ++k) {
        if (k == 0) showText(it->text);
        HelpBox* box = HelpBox::create(*it, k);
        if (!box) continue;
        // Measured down from the view's top edge. With a view 400 high and entries 50 high the
        // step is 60, so entry 0 stands at y 350 and entry 1 at 290.
        box->setPosition(ox, view.height - static_cast<float>(k) * step - entry.height);
        listView_->addChild(box);
    }
    listView_->setInnerContainerSize(engine::Size(view.width, static_cast<float>(infos.size()) * step));
}

// The highlight does not move here; it changes at the next update().
void GUIhelp::choose(int32_t index, const std::string& text) {
    currentIndex_ = index;
    showText(text);
}

void GUIhelp::showText(const std::string& text) {
    const std::string wrapped = "[scrollO ]" + text + "[scrollE ]";
    const engine::Size size = getUIElementSize(kHelpForm, kText);
    const int width = static_cast<int>(size.width), height = static_cast<int>(size.height);
    // The panel is made on the first call and reused afterwards. If making it fails, textPanel_
    // stays null and the next call tries again.
    if (!textPanel_) {
        textPanel_ = UIWiki::create(width, height, wrapped);
        if (!textPanel_) return;
        textPanel_->draggable_ = false;
        textPanel_->setPosition(getUIElementPosition(kHelpForm, kText) + engine::Vec2(size.width / 2, size.height / 2));
        addChild(textPanel_, getUIElementZOrder(kHelpForm, kText));
        return;
    }
    textPanel_->resetWiki(width, height, wrapped, false, "k.png");
}

void GUIhelp::update(float) {
    // Replaces the screen's tick: the children are not ticked from here.
    if (!listView_) return;
    // The inner container may hold nodes of other kinds, so each child is cast, and those that are
    // no HelpBox are left alone.
    for (engine::Node* child : listView_->getInnerContainer()->getChildren())
        if (auto* box = dynamic_cast<HelpBox*>(child); box && box->getHighlight())
            box->getHighlight()->setVisible(box->getIndex() == currentIndex_);
}

}  // namespace tw
