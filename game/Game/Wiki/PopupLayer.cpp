/*
 * Shows a modal box with a background, optional title and text, and buttons, any of which closes
 * it. A factory or the caller prepares the parts first; entering the stage then measures the box,
 * attaches and places the parts, and plays the opening animation. From there a frame update drives
 * the look of held buttons and arms the optional timer. Touches on buttons and the back keys end
 * in the same callback path, which informs the target and then removes the box, while the timer
 * removes it without a callback.
 */
#include "game/Game/Wiki/PopupLayer.h"

#include <algorithm>

#include "engine/2d/Menu.h"
#include "engine/2d/MenuItem.h"
#include "engine/2d/sprites/Sprite.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Console.h"
#include "engine/base/Director.h"
#include "engine/base/EventDispatcher.h"
#include "engine/base/EventListenerKeyboard.h"
#include "engine/base/EventListenerTouch.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Scheduler.h"
#include "engine/label/Label.h"
#include "engine/renderer/Texture2D.h"
#include "engine/ui/Scale9Sprite.h"
#include "game/Game/Wiki/UIWiki.h"

namespace tw {

namespace {

constexpr const char* kDefaultImage = "k.png";
constexpr float kTitleFontSize = 28;
constexpr float kCornerInset = 20;

// The rich-text panel of the two rich-text boxes.
void addWikiPanel(PopupLayer* popup, const std::string& markup, float width, float height) {
    UIWiki* panel = UIWiki::create(0, 0, markup);
    // Without a panel the box still opens, only with no rich text.
    if (!panel) return;
    panel->draggable_ = false;
    panel->ignoreAnchorPointForPosition(false);
    panel->setAnchorPoint(engine::Vec2::ZERO);
    // The panel's origin goes 20 above the middle of the box, and z 1 draws it over the
    // background, which onEnter adds at 0.
    panel->setPosition(width / 2, height / 2 + 20);
    panel->alignLinesCenter();
    popup->addChild(panel, 1);
}

}  // namespace

void PopupLayer::setMenu(engine::Menu* menu) { menu_ = menu; }
void PopupLayer::setSpriteBackground(engine::Sprite* sprite) { spriteBackground_ = sprite; }
void PopupLayer::setScale9Background(engine::ui::Scale9Sprite* sprite) { scale9Background_ = sprite; }
void PopupLayer::setTitleLabel(engine::Label* label) { titleLabel_ = label; }
void PopupLayer::setContentLabel(engine::Label* label) { contentLabel_ = label; }

PopupLayer::PopupLayer() = default;

PopupLayer::~PopupLayer() = default;

// Both backgrounds come from the same image but serve different ends: onEnter puts the scalable
// one on the stage, and reads the plain sprite's texture only to learn the image size when the box
// was given no size of its own.
PopupLayer* PopupLayer::create(const std::string& image) {
    PopupLayer* popup = CreateT<PopupLayer, engine::Layer>::create();
    popup->setSpriteBackground(engine::Sprite::create(image));
    popup->setScale9Background(engine::ui::Scale9Sprite::create(image));
    return popup;
}

// Has to run before the box enters the stage, because onEnter reads the content size and attaches
// the background found at that moment.
void PopupLayer::resize(const std::string& image, float width, float height) {
    setSpriteBackground(engine::Sprite::create(image));
    setScale9Background(engine::ui::Scale9Sprite::create(image));
    setContentSize(engine::Size(width, height));
}

PopupLayer* PopupLayer::createAutoClose(const std::string& image, float width, float height, float seconds) {
    PopupLayer* popup = create(kDefaultImage);
    popup->resize(image, width, height);
    // The cast drops the fraction, so 2.9 seconds becomes 2.
    popup->setAutoClose(true, static_cast<int>(seconds));
    return popup;
}

PopupLayer* PopupLayer::createWithWiki(const std::string& markup, const std::string& image, float width, float height,
                                       float seconds) {
    PopupLayer* popup = createAutoClose(image, width, height, seconds);
    addWikiPanel(popup, markup, width, height);
    return popup;
}

PopupLayer* PopupLayer::createWithWikiAndClose(const std::string& markup, const std::string& image, float width,
                                               float height) {
    PopupLayer* popup = create(kDefaultImage);
    popup->resize(image, width, height);
    // The position passed here is provisional: layoutButtons moves a button with kCloseTag to the
    // top right corner, 20 in from both edges.
    popup->addButton("close.png", "close.png", "", kCloseTag, width / 2, height - kCornerInset);
    addWikiPanel(popup, markup, width, height);
    return popup;
}

bool PopupLayer::init() {
    // Claims every touch while the pop-up is on the stage: nothing under it
    // is touched.
    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [](engine::Touch*, engine::Event*) {
        engine::log("touch began");
        return true;
    };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
    if (!engine::Layer::init()) return false;
    // A zero size means that none was given; onEnter then takes the measure of the background
    // image instead.
    setContentSize(engine::Size::ZERO);
    engine::Menu* menu = engine::Menu::create();
    if (!menu) return false;
    // With the menu at the origin, button positions are in the pop-up's own coordinates. The menu
    // becomes a child only in onEnter.
    menu->setPosition(engine::Vec2::ZERO);
    setMenu(menu);
    return true;
}

void PopupLayer::addButton(const std::string& normalImage, const std::string& selectedImage, const std::string& title,
                           int tag, float x, float y) {
    engine::MenuItemImage* item = engine::MenuItemImage::create(
        normalImage, selectedImage, [this](engine::Ref* sender) { buttonCallback(sender); });
    if (!item) {
        engine::log("PopupLayer: no button image %s", normalImage.c_str());
        return;
    }
    item->setTag(tag);
    item->setPosition(x, y);
    const engine::Size size = item->getContentSize();
    // Both images are centred on one point, 10 above the item's middle, so the picture does not
    // jump when the button is pressed. The title shares that point.
    const engine::Vec2 middle(size.width / 2, size.height / 2 + 10);
    for (engine::Node* image : {item->getNormalImage(), item->getSelectedImage()}) {
        if (!image) continue;
        image->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        image->setPosition(middle);
    }
    if (engine::Label* label = engine::Label::createWithTTF(title, kFont, kTitleFontSize)) {
        label->setColor(engine::Color3B::WHITE);
        label->setPosition(middle);
        item->addChild(label);
    }
    menuItems_.push_back(item);
    if (menu_) menu_->addChild(item);
}

// Only stores the label and its margins; the wrapping area depends on the box size, which onEnter
// works out.
void PopupLayer::setContentText(const std::string& text, int fontSize, int marginX, int marginY) {
    setContentLabel(engine::Label::createWithTTF(text, kFont, static_cast<float>(fontSize)));
    contentMarginX_ = marginX;
    contentMarginY_ = marginY;
}

void PopupLayer::onEnter() {
    engine::Layer::onEnter();
    scheduleUpdate();
    // Registered here, once: after any listener the pop-up's maker put on it.
    if (!keysListening_) {
        keysListening_ = true;
        engine::EventListenerKeyboard* keys = engine::EventListenerKeyboard::create();
        keys->onKeyReleased = [this](engine::EventKeyboard::KeyCode code, engine::Event* event) {
            using Key = engine::EventKeyboard::KeyCode;
            if (code == Key::KEY_ESCAPE || code == Key::KEY_BACKSPACE || code == Key::KEY_RETURN) onBackKey(event);
        };
        getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);
    }
    setCascadeOpacityEnabled(true);

    const engine::Size size = getContentSize();
    const engine::Vec2 centre(size.width / 2, size.height / 2);
    if (scale9Background_) {
        // Without a given size the background keeps the size of its image.
        if (size.width != 0 || size.height != 0) scale9Background_->setContentSize(size);
        scale9Background_->setPosition(centre);
        if (!scale9Background_->getParent()) addChild(scale9Background_, 0, 0);
    }
    // boxSize_ is the visible extent and may differ from the content size: with content 0 x 0 and
    // a 300 x 200 texture it is 300 x 200. It must be settled before the buttons and labels below
    // are placed from it.
    if (size.width != 0 || size.height != 0) {
        boxSize_ = size;
    } else if (spriteBackground_ && spriteBackground_->getTexture()) {
        boxSize_ = spriteBackground_->getTexture()->getContentSize();
    } else {
        boxSize_ = engine::Size::ZERO;
    }
    if (menu_ && !menu_->getParent()) addChild(menu_);
    layoutButtons();

    if (titleLabel_) {
        titleLabel_->setPosition(centre + engine::Vec2(0, boxSize_.height / 2 - 35));
        if (!titleLabel_->getParent()) addChild(titleLabel_);
    }
    if (contentLabel_) {
        contentLabel_->setPosition(centre);
        // The horizontal margin is taken off both sides but the vertical one only once: a 400 x
        // 300 box with margins 20 and 30 leaves 360 x 270. The clamp to zero matters because
        // converting a negative float to unsigned is undefined.
        contentLabel_->setDimensions(static_cast<unsigned>(std::max(0.0f, boxSize_.width - 2 * contentMarginX_)),
                                     static_cast<unsigned>(std::max(0.0f, boxSize_.height - contentMarginY_)));
        contentLabel_->setHorizontalAlignment(static_cast<engine::TextHAlignment>(contentAlignment_));
        if (!contentLabel_->getParent()) addChild(contentLabel_);
    }

    const engine::Size win = engine::Director::getInstance()->getWinSize();
    // A box with zero content size gets the window's middle as its origin, and its parts, placed
    // around (0, 0), are centred there too.
    setPosition((win.width - size.width) / 2, (win.height - size.height) / 2);

    // Grows from nothing, overshoots to 1.05, dips to 0.95 and settles at 1, in 0.22 seconds
    // altogether.
    setScale(0);
    runAction(engine::Sequence::create(engine::ScaleTo::create(0.06f, 1.05f), engine::ScaleTo::create(0.08f, 0.95f),
                                       engine::ScaleTo::create(0.08f, 1.0f)));
}

void PopupLayer::layoutButtons() {
    const engine::Size size = getContentSize();
    // The row divides the box evenly among the buttons that are not the
    // corner's, whichever order they were added in.
    int rowCount = 0;
    for (engine::MenuItemImage* item : menuItems_) rowCount += item->getTag() != kCloseTag;
    // One more gap than buttons: a 400 wide box with three row buttons has a step of 100 and puts
    // them at 100, 200 and 300. The extra 1 also avoids a division by zero when there are none.
    const float step = boxSize_.width / static_cast<float>(rowCount + 1);
    int i = 0;
    for (engine::MenuItemImage* item : menuItems_) {
        if (item->getTag() == kCloseTag) {
            item->setPosition(size.width - kCornerInset, size.height - kCornerInset);
            continue;
        }
        ++i;
        // The offset moves box coordinates into content coordinates. It is zero when the two sizes
        // agree; with content width 0, a box 300 wide and one button it gives 150 - 150 = 0, the
        // centre. Vertically the row sits a sixth of the box height above its lower edge.
        item->setPosition(step * static_cast<float>(i) + (size.width / 2 - boxSize_.width / 2),
                          size.height / 2 - boxSize_.height / 3);
    }
}

void PopupLayer::update(float) {
    for (engine::MenuItemImage* item : menuItems_) {
        const bool held = item->isSelected();
        item->setScale(held ? 0.9f : 1.0f);
        item->setColor(held ? engine::Color3B(166, 166, 166) : engine::Color3B::WHITE);
    }
    // The time counts from the first frame on the stage.
    if (autoClose_ && !timerArmed_) {
        // The flag keeps later frames from scheduling the close again.
        timerArmed_ = true;
        scheduleOnce(ENGINE_SCHEDULE_SELECTOR(PopupLayer::closeByTimer), static_cast<float>(autoCloseSeconds_));
    }
}

void PopupLayer::closeByTimer(float) { removeFromParentAndCleanup(true); }

void PopupLayer::buttonCallback(engine::Ref* sender) {
    auto* item = static_cast<engine::Node*>(sender);
    engine::log("touch tag: %d", item->getTag());
    // The callback may itself remove the pop-up and drop its last reference; holding one here
    // keeps the object valid for the removal below.
    engine::RefPtr<PopupLayer> self(this);
    engine::Ref* target = callbackTarget_.get();
    // A target without a selector, or the reverse, is skipped, and the box closes all the same.
    if (target && callbackSelector_) (target->*callbackSelector_)(item);
    removeFromParentAndCleanup(true);
}

// Reacts only while the box is on the running stage and neither it nor any ancestor is hidden, so
// a box in a hidden screen does not take the key.
void PopupLayer::onBackKey(engine::Event* event) {
    if (!isRunning()) return;
    for (const engine::Node* n = this; n; n = n->getParent())
        if (!n->isVisible()) return;
    engine::MenuItemImage* pressed = nullptr;
    // The button chosen for the back key comes first and the corner button is the fallback. The
    // loops do not stop at a match, so the last one added with the tag wins.
    for (engine::MenuItemImage* item : menuItems_)
        if (item->getTag() == backKeyButton_) pressed = item;
    if (!pressed)
        for (engine::MenuItemImage* item : menuItems_)
            if (item->getTag() == kCloseTag) pressed = item;
    // A wait box without a button lets the key through to the screen under
    // it (which may close; no box opens over an open one, isBoxOpen).
    if (!pressed && !autoClose_) return;
    // Stopped before the callback runs, so that this same key press does not go on to the
    // listeners behind the box.
    if (event) event->stopPropagation();
    if (pressed) buttonCallback(pressed);
    else removeFromParentAndCleanup(true);
}

void PopupLayer::onExit() {
    // The button list ends with the stay on the stage, so update and the layout have no items left
    // to visit afterwards.
    menuItems_.clear();
    unscheduleUpdate();
    engine::log("popupLayer on exit.");
    engine::Layer::onExit();
}

}  // namespace tw
