/*
 * Builds and runs a modal message box in two stages. The create functions make the panel, message
 * and any caller-supplied buttons. Entering the stage then adds the sure and close buttons that
 * the mode calls for, starts the timer, claims the back key and plays the opening animation, so
 * positions that depend on those buttons are settled there. Presses, the timer and the back key
 * all end in removing the box, and handlers that run a caller's function first hold a reference to
 * the box. A goods list can be added whose cells find their box through the parent chain and ask
 * it to show details.
 */
#include "game/Game/Scene/GUIreminderLayer.h"

#include <algorithm>
#include <string>
#include <utility>

#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Console.h"
#include "engine/base/Director.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Scheduler.h"
#include "engine/label/Label.h"
#include "engine/ui/Scale9Sprite.h"
#include "game/Component/UI/UIBuilders.h"
#include "game/Component/UI/UIButtonVariants.h"
#include "game/Component/UI/UIManageLayer.h"
#include "game/Component/UI/UINodes.h"
#include "game/Component/UI/UIViews.h"
#include "game/Game/GameData/GameDataManager.h"
#include "game/Game/Scene/GUIgoodWikiLayer.h"
#include "game/Game/Wiki/PopupLayer.h"
#include "game/Game/Wiki/UIWiki.h"

namespace tw {

namespace {

std::string configString(int index) { return GameDataManager::instance().getConfigString(index); }

}  // namespace

GUIreminderLayer::GUIreminderLayer(engine::Touch::DispatchMode mode) : TWUILayer(mode) { swallowTouches_ = true; }

// Centring the anchor makes the position set in initWithBackground the middle of the box, and lets
// the opening animation grow the box from its centre rather than from a corner.
GUIreminderLayer::GUIreminderLayer(engine::Touch::DispatchMode mode, const engine::Size& size)
    : GUIreminderLayer(mode) {
    boxSize_ = size;
    ignoreAnchorPointForPosition(false);
    setAnchorPoint(engine::Vec2(0.5f, 0.5f));
}

GUIreminderLayer::~GUIreminderLayer() = default;

// ------------------------------------------------------------ creation

GUIreminderLayer* GUIreminderLayer::make(const engine::Size& size, const std::string& background, int32_t mode) {
    // The size goes in through the constructor because initWithBackground already lays out the
    // frame from boxSize_. The box comes back not yet autoreleased: a create function finishes it
    // and then calls autorelease, while a failed one is deleted here.
    auto* box = new GUIreminderLayer(engine::Touch::DispatchMode::ONE_BY_ONE, size);
    if (!box->initWithBackground(background)) {
        delete box;
        return nullptr;
    }
    box->mode_ = mode;
    return box;
}

GUIreminderLayer* GUIreminderLayer::createTimedTip(const std::string& wikiText, float seconds, const engine::Size& size,
                                                   const std::string& background) {
    GUIreminderLayer* box = make(size, background, kTimedTip);
    if (!box) return nullptr;
    // The time is just stored here. The countdown starts in onEnter, so time spent before the box
    // is on the stage does not count.
    box->seconds_ = seconds;
    box->initText(wikiText);
    box->autorelease();
    return box;
}

GUIreminderLayer* GUIreminderLayer::createWithCloseButton(const std::string& wikiText, const engine::Size& size,
                                                          const std::string& background) {
    GUIreminderLayer* box = make(size, background, kCloseButton);
    if (!box) return nullptr;
    box->initText(wikiText);
    box->autorelease();
    return box;
}

GUIreminderLayer* GUIreminderLayer::createWithSureButton(const std::string& wikiText,
                                                         const std::function<void(engine::Ref*)>& onSure,
                                                         const engine::Size& size, const std::string& background) {
    GUIreminderLayer* box = make(size, background, kSureButton);
    if (!box) return nullptr;
    box->sureCallback_ = onSure;
    box->initText(wikiText);
    box->autorelease();
    return box;
}

GUIreminderLayer* GUIreminderLayer::createWithSureAndItem(const std::string& wikiText, const CompactFrameID& item,
                                                          int32_t count,
                                                          const std::function<void(engine::Ref*)>& onSure,
                                                          const engine::Size& size, const std::string& background) {
    GUIreminderLayer* box = make(size, background, kSureAndItem);
    if (!box) return nullptr;
    box->sureCallback_ = onSure;
    box->itemCount_ = count;
    // The icon has no place of its own yet. It waits at the origin until onEnterWithSureAndItem
    // has a sure button to put it on.
    box->initItemAnimation(item);
    box->initText(wikiText);
    box->autorelease();
    return box;
}

GUIreminderLayer* GUIreminderLayer::createWithButtons(const std::string& wikiText,
                                                      const std::vector<ReminderUIbuttonInfo>& buttons,
                                                      const engine::Size& size, const std::string& background) {
    GUIreminderLayer* box = make(size, background, kButtons);
    if (!box) return nullptr;
    box->initText(wikiText);
    // This must follow initText, because it ends by moving the text panel above the buttons it has
    // just made.
    box->initWithReminderUIbuttonInfo(buttons);
    box->autorelease();
    return box;
}

bool GUIreminderLayer::initWithBackground(const std::string& image) {
    if (!TWUILayer::init()) return false;
    // A missing frame image leaves a box without a frame rather than none.
    if (engine::ui::Scale9Sprite* frame = engine::ui::Scale9Sprite::create(image)) {
        frame->setScale9Enabled(true);
        frame->setContentSize(boxSize_);
        frame->setPosition(boxSize_.width / 2, boxSize_.height / 2);
        addChild(frame, 0);
    } else {
        engine::log("GUIreminderLayer: no background image %s", image.c_str());
    }
    setContentSize(boxSize_);
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    setPosition(win.width / 2, win.height / 2);
    return true;
}

void GUIreminderLayer::initText(const std::string& wikiText) {
    // The text wraps at the box width less one margin, half of it on either side: a box 400 wide
    // with margin 20 gives lines of 380. If no panel comes back the box lives on without a
    // message, so later users of textPanel_ check it for null.
    textPanel_ = UIWiki::create(static_cast<int>(boxSize_.width - margin_), 0, wikiText);
    if (!textPanel_) return;
    textPanel_->setPosition(boxSize_.width / 2, boxSize_.height / 2);
    textPanel_->alignLinesCenter();
    textPanel_->draggable_ = false;
    addChild(textPanel_, 1);
}

void GUIreminderLayer::initItemAnimation(const CompactFrameID& item) {
    itemAni_ = AniPlayer::create(item, engine::Vec2::ZERO);
    if (!itemAni_) return;
    // This is the same 0.8 that updatePressedScale restores when the sure button is not held;
    // change both together or the icon jumps in size on the first update.
    itemAni_->setScale(0.8f);
    addChild(itemAni_, 20);
}

void GUIreminderLayer::initWithReminderUIbuttonInfo(const std::vector<ReminderUIbuttonInfo>& buttons) {
    if (buttons.empty()) return;
    // The width is cut into equal slots with a button centred in each. Two buttons in a box 400
    // wide get slots of 200 and centres at 100 and 300; a button 80 wide is then placed at x 60 or
    // 260. The empty check above also keeps this from dividing by zero.
    const float step = boxSize_.width / static_cast<float>(buttons.size());
    for (size_t i = 0; i < buttons.size(); ++i) {
        AniUIButton* button = AniUIButton::create(buttons[i].formId, buttons[i].elementId, false);
        // A button that cannot be made leaves its slot empty, and the others keep their places,
        // since the position comes from the index.
        if (!button) continue;
        std::function<void()> callback = buttons[i].callback;
        button->setClickCallback([this, callback](engine::Ref*) {
            // The callback may itself take the box off its parent. This reference keeps the box
            // alive until close() below has run.
            engine::RefPtr<GUIreminderLayer> self(this);
            if (callback) callback();
            close();
        });
        addChild(button, 10);
        button->setPosition(step * static_cast<float>(i) + step / 2 - button->getContentSize().width / 2, margin_);
        lastListButton_ = button;
    }
    placeTextAboveButtons();
}

// ------------------------------------------------------------ entering

void GUIreminderLayer::onEnter() {
    TWUILayer::onEnter();
    takeBackKey();
    switch (mode_) {
        case kTimedTip:
        case kTimedTipToo:
            // Zero seconds means no timer, so the tip stays until something else closes it, such
            // as the back key.
            if (seconds_ != 0) scheduleOnce(ENGINE_SCHEDULE_SELECTOR(GUIreminderLayer::closeOnTimer), seconds_);
            break;
        case kCloseButton:
            onEnterWithCloseButton();
            placeTextAboveButtons();
            break;
        case kSureButton:
            onEnterWithSureButton();
            placeTextAboveButtons();
            break;
        case kSureAndItem:
            onEnterWithSureAndItem();
            placeTextAboveButtons();
            break;
        default:
            break;
    }
    // Building the action also shrinks the box at once, so it is not drawn at full size before the
    // animation begins.
    runAction(createShowAciton());
}

// Here x is the wanted centre of the button and y its lower edge. The label is handed back through
// the reference, which stays untouched when the button cannot be made, so callers check button and
// label separately.
AniUIButton* GUIreminderLayer::captionButton(float x, float y, int caption, engine::Label*& label) {
    AniUIButton* button = createAniButton(FormID(kButtonForm), kCaptionButton, this,
                                          {.touchEnabled = true, .swallow = true, .pressFeedback = true});
    if (!button) return nullptr;
    button->setPosition(x - button->getContentSize().width / 2, y);
    label = createNodeLabel(configString(caption), button, this);
    return button;
}

void GUIreminderLayer::onEnterWithCloseButton() {
    closeButton_ = captionButton(boxSize_.width / 2, 2 * margin_, kSureCaption, closeLabel_);
    if (closeButton_) closeButton_->setClickCallback([this](engine::Ref*) { close(); });
    // The pressed look of the labels is polled on every frame rather than driven by touch events;
    // onExit stops it.
    schedule(ENGINE_SCHEDULE_SELECTOR(GUIreminderLayer::updatePressedScale));
}

void GUIreminderLayer::onEnterWithSureButton() {
    // The two buttons are centred on the thirds of the width: in a box 300 wide, sure at 100 and
    // the second at 200.
    sureButton_ = captionButton(boxSize_.width / 3, margin_, kSureCaption, sureLabel_);
    if (sureButton_) {
        sureButton_->setClickCallback([this](engine::Ref* sender) {
            // Without an action the box stays open.
            if (!sureCallback_) return;
            engine::RefPtr<GUIreminderLayer> self(this);
            // A copy is run because the callback may replace sureCallback_, which would destroy
            // the function while it is still executing.
            std::function<void(engine::Ref*)> callback = sureCallback_;
            callback(sender);
            close();
        });
    }
    closeButton_ = captionButton(2 * boxSize_.width / 3, margin_, kSecondCaption, closeLabel_);
    if (closeButton_) closeButton_->setClickCallback([this](engine::Ref* sender) { refuse(sender); });
    schedule(ENGINE_SCHEDULE_SELECTOR(GUIreminderLayer::updatePressedScale));
}

void GUIreminderLayer::onEnterWithSureAndItem() {
    onEnterWithSureButton();
    if (!sureButton_) return;
    // The shared setup has already made the sure caption. It is hidden here so that the icon and
    // the count can take its place on the button.
    if (sureLabel_) sureLabel_->setVisible(false);
    const engine::Vec2 at = sureButton_->getPosition();
    const engine::Size size = sureButton_->getContentSize();
    countLabel_ = createNodeLabel(std::to_string(itemCount_), sureButton_, this);
    // The icon sits a quarter and the count three quarters of the way across the button, in the
    // box's coordinates. With the button at x 80 and 100 wide, the icon is at 105 and the count at
    // 155.
    if (countLabel_) countLabel_->setPositionX(at.x + 0.75f * size.width);
    if (itemAni_) itemAni_->setPosition(at.x + 0.25f * size.width, at.y + 0.5f * size.height);
}

void GUIreminderLayer::placeTextAboveButtons() {
    AniUIButton* reference = nullptr;
    if (mode_ == kButtons) reference = lastListButton_;
    else if (mode_ == kCloseButton || mode_ == kSureButton) reference = closeButton_;
    if (!reference || !textPanel_) return;
    // Centres the text between the top edge of the reference button and the top of the box. In a
    // box 200 high, a button at y 20 and 50 high ends at 70, so the text goes to (200 + 70) / 2 =
    // 135.
    textPanel_->setPositionY((boxSize_.height + reference->getPositionY() + reference->getContentSize().height) / 2);
}

engine::FiniteTimeAction* GUIreminderLayer::createShowAciton() {
    // The scale is set as a side effect of making the action, so call this just before running the
    // result; otherwise the box stays tiny.
    setScale(0.01f);
    // The list may have been built while the box was still small: its
    // clipping is laid out again at full size.
    return engine::Sequence::create(engine::EaseBackOut::create(engine::ScaleTo::create(0.2f, 1.0f)),
                                    engine::CallFunc::create([this] {
                                        // The list is looked up when the animation ends, not when
                                        // it is built, so one added in between is covered as well.
                                        // The qualified name calls the Layout version directly,
                                        // without virtual dispatch.
                                        if (goodsListView_) goodsListView_->engine::ui::Layout::onSizeChanged();
                                    }));
}

void GUIreminderLayer::updatePressedScale(float) {
    auto scaleWith = [](engine::Node* node, AniUIButton* button, float held, float normal) {
        // Either pointer may be null, as a mode does not make all the buttons and labels and
        // making one can fail; such pairs are skipped.
        if (node && button) node->setScale(button->isPressed() ? held : normal);
    };
    scaleWith(closeLabel_, closeButton_, 0.8f, 1.0f);
    if (mode_ == kSureAndItem) {
        scaleWith(itemAni_, sureButton_, 0.6f, 0.8f);
        scaleWith(countLabel_, sureButton_, 0.8f, 1.0f);
    } else {
        scaleWith(sureLabel_, sureButton_, 0.8f, 1.0f);
    }
}

// Shared by the second button and the back key, so both give the caller the same answer. The
// reference keeps the box alive through the callback, and the callback is copied so that it may
// replace cancelCallback_ while running.
void GUIreminderLayer::refuse(engine::Ref* sender) {
    engine::RefPtr<GUIreminderLayer> self(this);
    if (cancelCallback_) {
        std::function<void(engine::Ref*)> callback = cancelCallback_;
        callback(sender);
    }
    close();
}

void GUIreminderLayer::takeBackKey() {
    // The box is what the back key closes while it is open: a tip or a
    // close-button box goes, a question is refused; a row of the caller's
    // buttons has no refusal but its corner close button, if it has one, so
    // otherwise the key is kept and nothing under it acts.
    setBackKeyHeld(true);
    // A corner close button takes precedence over the mode, so the back key on a question then
    // leaves through exitBox and not through refuse.
    if (exitButton_) {
        setBackKeyEnabled(true);
        setBackKeyCallback([this](engine::Ref*) { exitBox(); });
        return;
    }
    switch (mode_) {
        case kTimedTip:
        case kTimedTipToo:
        case kCloseButton:
            setBackKeyEnabled(true);
            setBackKeyCallback([this](engine::Ref*) { close(); });
            break;
        case kSureButton:
        case kSureAndItem:
            setBackKeyEnabled(true);
            // onEnter calls this before the buttons exist. The lambda captures the box and reads
            // closeButton_ when the key is pressed, so it passes the button made later.
            setBackKeyCallback([this](engine::Ref*) { refuse(closeButton_); });
            break;
        default:
            setBackKeyEnabled(false);
            break;
    }
}

void GUIreminderLayer::closeOnTimer(float) { close(); }

// The parent may hold the last reference, in which case the box is destroyed here. Code that still
// needs the box afterwards must hold its own reference.
void GUIreminderLayer::close() { removeFromParentAndCleanup(true); }

void GUIreminderLayer::onExit() {
    TWUILayer::onExit();
    setName("");
    unschedule(ENGINE_SCHEDULE_SELECTOR(GUIreminderLayer::updatePressedScale));
}

// ------------------------------------------------------------ extras

void GUIreminderLayer::addExitButton() {
    AniUIButton* button = createAniButton(FormID(kButtonForm), kCornerCloseButton, this,
                                          {.touchEnabled = true, .swallow = true, .pressFeedback = true});
    if (!button) return;
    const engine::Size size = button->getContentSize();
    // Leaves half a margin to the top and right edges: in a box 400 wide with margin 20, a button
    // 30 wide is placed at x 360 and ends at 390.
    button->setPosition(boxSize_.width - size.width - margin_ / 2, boxSize_.height - size.height - margin_ / 2);
    button->setClickCallback([this](engine::Ref*) { exitBox(); });
    exitButton_ = button;
    // On a box already on the stage, onEnter has set the back key by mode, so it must be set
    // again. Before that, onEnter will find exitButton_ itself.
    if (isRunning()) takeBackKey();
}

// Leaves without running the sure or cancel callback. A box on a managed stack goes through the
// stack's own removal instead of being detached behind its back.
void GUIreminderLayer::exitBox() {
    engine::RefPtr<GUIreminderLayer> self(this);
    if (auto* stack = dynamic_cast<TWUIManageLayer*>(getParent())) stack->removeUILayer(this);
    else close();
}

void GUIreminderLayer::showGoodsList(std::vector<std::shared_ptr<BaseGood>> goods) {
    const engine::Size text = textPanel_ ? textPanel_->getContentSize() : engine::Size::ZERO;
    // Any button in the bottom row will do as the reference, since its top edge is where the list
    // begins. Without one the list starts at the bottom of the box.
    AniUIButton* reference = mode_ == kButtons && lastListButton_ ? lastListButton_
                             : closeButton_                      ? closeButton_
                                                                 : sureButton_;
    const engine::Vec2 at = reference ? reference->getPosition() : engine::Vec2::ZERO;
    const float top = at.y + (reference ? reference->getContentSize().height : 0);
    if (textPanel_) textPanel_->setPositionY(boxSize_.height - text.height / 2 - margin_ / 2);
    // In a box 400 by 300 with margin 20, buttons ending at y 70 and text 40 high, the list is 340
    // wide and 300 - 70 - 40 = 190 high, with its lower left corner at (40, 70).
    const engine::Size list(boxSize_.width - 3 * margin_, boxSize_.height - top - text.height);
    createGoodsScrollView(list, engine::Vec2(boxSize_.width / 2 + 10 - list.width / 2, top));
    fillGoodsList(goods);
}

float GUIreminderLayer::widthForGoods(float width, size_t count) {
    if (count == 0) return width;
    // fillGoodsList's step is a cell and 20; the list is the box less three margins.
    const float cell = getUIElementSize(FormID(kGoodsForm), kGoodsCell).width;
    // The last cell needs no gap after it, hence the minus 20. Five cells of 60 need 5 * 80 - 20 +
    // 60 = 440.
    const float needed = static_cast<float>(count) * (cell + 20) - 20 + 3 * kDefaultMargin;
    const float widest = engine::Director::getInstance()->getWinSize().width - 80;
    // The cap applies to the needed width alone: in a window 960 wide, a need of 1640 is cut to
    // 880, but a given width of 900 is returned unchanged.
    return std::max(width, std::min(needed, widest));
}

void GUIreminderLayer::createGoodsScrollView(const engine::Size& size, const engine::Vec2& position) {
    goodsListView_ = pel::UIScrollView::create(size);
    if (!goodsListView_) return;
    goodsListView_->setDirection(engine::ui::ScrollView::Direction::HORIZONTAL);
    goodsListView_->setAnchorPoint(engine::Vec2::ZERO);
    goodsListView_->setPosition(position);
    addChild(goodsListView_, 20);
}

// Null goods and cells that cannot be made are skipped without leaving a gap, because positions
// follow the number placed and not the index. The cell spacing must agree with widthForGoods.
void GUIreminderLayer::fillGoodsList(const std::vector<std::shared_ptr<BaseGood>>& goods) {
    if (!goodsListView_) return;
    const float cell = getUIElementSize(FormID(kGoodsForm), kGoodsCell).width;
    const float step = cell + 20;
    const engine::Size list = goodsListView_->getContentSize();
    int placed = 0;
    for (const auto& good : goods) {
        ReminderBox* box = good ? ReminderBox::create(good) : nullptr;
        if (!box) continue;
        // The cell's width also stands in for its height when centring it vertically, which
        // assumes a square frame.
        box->setPosition(step * static_cast<float>(placed), list.height / 2 - cell / 2);
        goodsListView_->addChild(box);
        ++placed;
    }
    // The scrolled width counts a gap after the last cell too: three cells of 60 give 240.
    goodsListView_->setInnerContainerSize(engine::Size(step * static_cast<float>(placed), list.height));
}

GUIgoodWikiLayer* GUIreminderLayer::getGoodWikiLayer() const { return openPopup(goodWikiLayer_); }

void GUIreminderLayer::showGoodInfo(BaseGood::GoodOperationGUIType kind, const std::shared_ptr<BaseGood>& good) {
    const engine::Size panel = getUIElementSize(FormID(kGoodsForm), kGoodsInfoPlace);
    // Centres the panel on the box. A panel larger than the box gets negative offsets and sticks
    // out equally on both sides: 500 on 400 starts at -50.
    const engine::Vec2 place((boxSize_.width - panel.width) / 2, (boxSize_.height - panel.height) / 2);
    if (GUIgoodWikiLayer* open = openPopup(goodWikiLayer_)) {
        open->setGoodAt(kind, good, place);
        return;
    }
    GUIgoodWikiLayer* made = GUIgoodWikiLayer::create(kind, good, place, true, true);
    // The weak reference lets the panel close by itself without leaving a dangling pointer here;
    // the box owns it just as a child.
    goodWikiLayer_ = made;
    if (made) addChild(made, getUIElementZOrder(FormID(kGoodsForm), kGoodsInfoPlace));
}

// ------------------------------------------------------------ goods cell

ReminderBox::ReminderBox(std::shared_ptr<BaseGood> good)
    : TWUILayer(engine::Touch::DispatchMode::ONE_BY_ONE), good_(std::move(good)) {
    touchEnabled_ = true;
    swallowTouches_ = false;
}

ReminderBox* ReminderBox::create(std::shared_ptr<BaseGood> good) {
    auto* cell = new ReminderBox(std::move(good));
    // A cell without a good or a frame is useless, so it is deleted before it is autoreleased, and
    // the list skips the null.
    if (!cell->TWUILayer::init() || !cell->initItem()) {
        delete cell;
        return nullptr;
    }
    cell->autorelease();
    return cell;
}

bool ReminderBox::initItem() {
    if (!good_) return false;
    frame_ = createAniButton(FormID(GUIreminderLayer::kGoodsForm), GUIreminderLayer::kGoodsCell, this,
                             {.touchEnabled = true});
    if (!frame_) return false;
    frame_->setPosition(engine::Vec2::ZERO);
    setContentSize(frame_->getContentSize());
    frame_->setClickCallback([this](engine::Ref*) {
        // Cell, the list's inner container, the list, the box.
        engine::Node* node = this;
        for (int i = 0; i < 3 && node; ++i) node = node->getParent();
        // A cell used outside such a list ends this walk at some other node or at null; the cast
        // then gives null and the press does nothing.
        if (auto* box = dynamic_cast<GUIreminderLayer*>(node)) box->showGoodInfo(BaseGood::eRefineGUI, good_);
    });
    const int32_t count = good_->getPropertyOr(BaseGood::kCount, 0);
    // A good without a count property reads as 0, and like a single one it shows no number.
    if (count >= 2) {
        StringUIButton* number =
            createStringButton(FormID(GUIreminderLayer::kGoodsForm), GUIreminderLayer::kGoodsCell,
                               std::to_string(count), this, 0xffffff, 20,
                               static_cast<int>(engine::TextHAlignment::RIGHT));
        if (number) {
            // The number overlaps the frame, so it has to let touches through for the frame to
            // receive the click.
            number->setSwallowTouches(false);
            number->setPosition(frame_->getPosition());
            number->setPositionY(-number->getContentSize().height / 3);
        }
    }
    if (AniPlayer* icon = createAniPlayerOnNode(good_->getIcon(), frame_, frame_)) icon->setPosition(frame_->getCentre());
    // The quality picks the frame of the border animation; a good without that property uses frame
    // 0.
    if (frame_->getAniNode()) frame_->getAniNode()->setFrameIndex(good_->getPropertyOr(BaseGood::kQuality, 0));
    return true;
}

// Searches depth first and stops at the first open box. A hidden node rules out its whole subtree,
// so a box under an invisible parent does not count, and a null root gives false.
bool isBoxOpen(const engine::Node* root) {
    if (!root || !root->isVisible()) return false;
    // A box or pop-up answers for its own subtree by whether it is running; its children are not
    // searched, though its siblings still are when the answer is false.
    if (dynamic_cast<const GUIreminderLayer*>(root) || dynamic_cast<const PopupLayer*>(root)) return root->isRunning();
    for (const engine::Node* child : root->getChildren())
        if (isBoxOpen(child)) return true;
    return false;
}

}  // namespace tw
