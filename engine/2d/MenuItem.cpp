/*
 * Gives menu buttons their pressed, disabled and activated behaviour and the look that goes with
 * each state. The init methods for labels and images call initWithCallback first, so enabled_ is
 * set before the image code reads it. A press reaches an item as selected() and unselected(), and
 * activate() runs the callback with the item itself as argument. The label item shows its state by
 * scaling and tinting itself, while the sprite item holds up to three child nodes and switches
 * which one is visible.
 */
#include "engine/2d/MenuItem.h"

#include "engine/2d/sprites/Sprite.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Create.h"
#include "engine/base/StringUtils.h"

namespace engine {

// ------------------------------------------------------------ MenuItem

MenuItem* MenuItem::create() { return create(nullptr); }

MenuItem* MenuItem::create(const ccMenuCallback& callback) {
    return createWith<MenuItem>([&](MenuItem* item) { return item->initWithCallback(callback); });
}

MenuItem::~MenuItem() = default;

bool MenuItem::initWithCallback(const ccMenuCallback& callback) {
    setAnchorPoint(Vec2(0.5f, 0.5f));
    callback_ = callback;
    enabled_ = true;
    selected_ = false;
    return true;
}

std::string MenuItem::getDescription() const { return StringUtils::format("<MenuItem | tag = %d>", tag_); }

void MenuItem::onExit() { Node::onExit(); }

void MenuItem::activate() {
    if (enabled_ && callback_) callback_(this);
}

// Works from position, size and anchor alone, so scale and rotation do not count. An item at (100,
// 50) of size 40 x 20 with anchor (0.5, 0.5) gives the origin (80, 40).
Rect MenuItem::rect() const {
    return Rect(position_.x - contentSize_.width * anchorPoint_.x, position_.y - contentSize_.height * anchorPoint_.y,
                contentSize_.width, contentSize_.height);
}

// ------------------------------------------------------------ MenuItemLabel

MenuItemLabel* MenuItemLabel::create(Node* label, const ccMenuCallback& callback) {
    return createWith<MenuItemLabel>([&](MenuItemLabel* item) { return item->initWithLabel(label, callback); });
}

MenuItemLabel* MenuItemLabel::create(Node* label) { return create(label, nullptr); }

bool MenuItemLabel::initWithLabel(Node* label, const ccMenuCallback& callback) {
    initWithCallback(callback);
    originalScale_ = 1.0f;
    colorBackup_ = Color3B::WHITE;
    disabledColor_ = Color3B(126, 126, 126);
    setLabel(label);
    // Tinting and fading are set on the item, so both must cascade to reach the label. Turning
    // them on after setLabel() still works, because enabling pushes the current values to the
    // children already there.
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    return true;
}

// Passing the current label must return early: going on would add it a second time and then remove
// it as the old one. A null label only removes the old one and leaves the content size as it was.
void MenuItemLabel::setLabel(Node* label) {
    if (label == label_) return;
    if (label) {
        label->setAnchorPoint(Vec2::ZERO);
        setContentSize(label->getContentSize());
        addChild(label);
    }
    if (label_) removeChild(label_, true);
    label_ = label;
}

void MenuItemLabel::activate() {
    if (!enabled_) return;
    // The press may still be zooming, so the scale is put back by hand once the actions are
    // stopped. This stops every action on the item, not just the zoom, and happens before the
    // callback runs.
    stopAllActions();
    setScale(originalScale_);
    MenuItem::activate();
}

void MenuItemLabel::selected() {
    if (!enabled_) return;
    MenuItem::selected();
    // A second press stops the running zoom and zooms from the rest scale,
    // so quick presses do not make the item creep larger.
    if (Action* zoom = getActionByTag(kZoomActionTag))
        stopAction(zoom);
    else
        originalScale_ = getScale();
    // With a rest scale of 1.0 the target is 1.2. Had a press at 1.1 in mid-zoom taken that as the
    // rest scale, the target would have been 1.32.
    Action* zoomIn = ScaleTo::create(0.1f, originalScale_ * 1.2f);
    zoomIn->setTag(kZoomActionTag);
    runAction(zoomIn);
}

void MenuItemLabel::unselected() {
    if (!enabled_) return;
    MenuItem::unselected();
    stopActionByTag(kZoomActionTag);
    Action* zoomOut = ScaleTo::create(0.1f, originalScale_);
    // The way back carries the same tag as the way in, so selected() notices a press during the
    // shrink and keeps the stored rest scale.
    zoomOut->setTag(kZoomActionTag);
    runAction(zoomOut);
}

void MenuItemLabel::setEnabled(bool enabled) {
    // The colour is saved only on a real change of state. Otherwise disabling twice would save the
    // grey as the backup, and enabling would never bring the old colour back. The test has to come
    // before the base call, which overwrites enabled_.
    if (enabled_ != enabled) {
        if (enabled) {
            setColor(colorBackup_);
        } else {
            colorBackup_ = getColor();
            setColor(disabledColor_);
        }
    }
    MenuItem::setEnabled(enabled);
}

// ------------------------------------------------------------ MenuItemSprite

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled, const ccMenuCallback& callback) {
    return createWith<MenuItemSprite>(
        [&](MenuItemSprite* item) { return item->initWithNormalSprite(normal, selected, disabled, callback); });
}

bool MenuItemSprite::initWithNormalSprite(Node* normal, Node* selected, Node* disabled,
                                          const ccMenuCallback& callback) {
    initWithCallback(callback);
    setNormalImage(normal);
    setSelectedImage(selected);
    setDisabledImage(disabled);
    if (normalImage_) setContentSize(normalImage_->getContentSize());
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    return true;
}

// The slot is a reference to one of the three image members, so the caller's member changes here.
// The children list owns the nodes; the slot is a plain pointer, and it is overwritten right after
// the old image is removed with cleanup.
void MenuItemSprite::replaceImage(Node*& slot, Node* image, int tag) {
    if (image == slot) return;
    if (image) {
        addChild(image, 0, tag);
        image->setAnchorPoint(Vec2::ZERO);
    }
    if (slot) removeChild(slot, true);
    slot = image;
}

void MenuItemSprite::setNormalImage(Node* image) {
    if (image == normalImage_) return;
    replaceImage(normalImage_, image, kNormalTag);
    if (image) setContentSize(image->getContentSize());
    updateImagesVisibility();
}

void MenuItemSprite::setSelectedImage(Node* image) {
    if (image == selectedImage_) return;
    replaceImage(selectedImage_, image, kSelectedTag);
    updateImagesVisibility();
}

void MenuItemSprite::setDisabledImage(Node* image) {
    if (image == disabledImage_) return;
    replaceImage(disabledImage_, image, kDisabledTag);
    updateImagesVisibility();
}

// A disabled item without a disabled image falls back to the normal one. Each image may be null,
// which the lambda skips.
void MenuItemSprite::updateImagesVisibility() {
    auto show = [](Node* image, bool visible) {
        if (image) image->setVisible(visible);
    };
    if (enabled_) {
        show(normalImage_, true);
        show(selectedImage_, false);
        show(disabledImage_, false);
    } else if (disabledImage_) {
        show(normalImage_, false);
        show(selectedImage_, false);
        show(disabledImage_, true);
    } else {
        show(normalImage_, true);
        show(selectedImage_, false);
    }
}

void MenuItemSprite::selected() {
    MenuItem::selected();
    if (!normalImage_) return;
    if (disabledImage_) disabledImage_->setVisible(false);
    if (selectedImage_) {
        normalImage_->setVisible(false);
        selectedImage_->setVisible(true);
    } else {
        normalImage_->setVisible(true);
    }
}

void MenuItemSprite::unselected() {
    MenuItem::unselected();
    if (!normalImage_) return;
    normalImage_->setVisible(true);
    if (selectedImage_) selectedImage_->setVisible(false);
    if (disabledImage_) disabledImage_->setVisible(false);
}

void MenuItemSprite::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    // The base call comes first because updateImagesVisibility() picks the image from enabled_.
    MenuItem::setEnabled(enabled);
    updateImagesVisibility();
}

// ------------------------------------------------------------ MenuItemImage

MenuItemImage* MenuItemImage::create() { return createWith<MenuItemImage>(&MenuItemImage::init); }

MenuItemImage* MenuItemImage::create(const std::string& normalImage, const std::string& selectedImage,
                                     const ccMenuCallback& callback) {
    return create(normalImage, selectedImage, "", callback);
}

MenuItemImage* MenuItemImage::create(const std::string& normalImage, const std::string& selectedImage,
                                     const std::string& disabledImage, const ccMenuCallback& callback) {
    return createWith<MenuItemImage>([&](MenuItemImage* item) {
        return item->initWithNormalImage(normalImage, selectedImage, disabledImage, callback);
    });
}

bool MenuItemImage::init() { return initWithNormalImage("", "", "", nullptr); }

bool MenuItemImage::initWithNormalImage(const std::string& normalImage, const std::string& selectedImage,
                                        const std::string& disabledImage, const ccMenuCallback& callback) {
    // An empty file name gives a null node, which leaves that image slot unused.
    auto spriteOf = [](const std::string& file) -> Node* { return file.empty() ? nullptr : Sprite::create(file); };
    return initWithNormalSprite(spriteOf(normalImage), spriteOf(selectedImage), spriteOf(disabledImage), callback);
}

}  // namespace engine
