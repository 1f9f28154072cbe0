/*
 * A text entry widget that leaves the typing itself to an implementation object it creates in its
 * init step and deletes in its destructor. Setters store the value or pass it to Widget first,
 * then forward it to that object if it exists, so they also work before init has run. A touch that
 * ends on the box opens the keyboard, and a timer started on entering the scene keeps the text
 * field over the box. Keyboard notifications shift the view by a distance held in adjustHeight_,
 * which links each lift to its later undoing.
 */
#include "engine/ui/EditBox.h"

#include "engine/base/Create.h"
#include "engine/math/AffineTransform.h"
#include "engine/ui/EditBoxImpl.h"
#include "engine/ui/Scale9Sprite.h"

namespace engine {
namespace ui {

namespace {
// Seconds between placements of the text field over the box.
constexpr float kFieldFollowInterval = 0.1f;
}  // namespace

EditBox::EditBox() = default;

EditBox::~EditBox() {
    // Closing the field may still tell this box about the keyboard.
    EditBoxImpl* impl = editBoxImpl_;
    // The member is cleared before the delete, so a keyboard call arriving during it finds null
    // and returns instead of using a half-destroyed object.
    editBoxImpl_ = nullptr;
    delete impl;
}

EditBox* EditBox::create(const Size& size, const std::string& normalImage, TextureResType texType) {
    return createWith<EditBox>(
        [&](EditBox* box) { return box->initWithSizeAndBackgroundSprite(size, normalImage, texType); });
}

bool EditBox::initWithSizeAndBackgroundSprite(const Size& size, const std::string& normalImage,
                                              TextureResType texType) {
    if (!Widget::init()) return false;
    // The implementation has to exist before the setters below run, as they forward only to a
    // non-null pointer. setInputMode then replaces the SINGLE_LINE default with ANY on both sides.
    editBoxImpl_ = createEditBoxImpl(this);
    editBoxImpl_->initWithSize(size);
    setInputMode(InputMode::ANY);

    backgroundSprite_ = texType == TextureResType::PLIST ? Scale9Sprite::createWithSpriteFrameName(normalImage)
                                                         : Scale9Sprite::create(normalImage);
    // The lines below use the sprite without a check, so a failed load is replaced by an empty
    // sprite rather than left null.
    if (!backgroundSprite_) backgroundSprite_ = Scale9Sprite::create();  // an unknown frame: no background

    setContentSize(size);
    setPosition(Vec2::ZERO);
    backgroundSprite_->setPosition(Vec2(size.width / 2.0f, size.height / 2.0f));
    backgroundSprite_->setContentSize(size);
    addProtectedChild(backgroundSprite_);

    setTouchEnabled(true);
    addTouchEventListener([this](Ref* sender, TouchEventType type) { touchDownAction(sender, type); });
    return true;
}

// Acts on the end of a touch, not on its start. The pointer needs no check during init's wiring,
// because the listener is added only after the implementation has been created.
void EditBox::touchDownAction(Ref*, TouchEventType controlEvent) {
    if (controlEvent == TouchEventType::ENDED) editBoxImpl_->openKeyboard();
}

// ------------------------------------------------------------ forwarding

void EditBox::setPosition(const Vec2& pos) {
    Widget::setPosition(pos);
    if (editBoxImpl_) editBoxImpl_->setPosition(pos);
}

void EditBox::setAnchorPoint(const Vec2& anchorPoint) {
    Widget::setAnchorPoint(anchorPoint);
    if (editBoxImpl_) editBoxImpl_->setAnchorPoint(anchorPoint);
}

void EditBox::setContentSize(const Size& size) {
    Widget::setContentSize(size);
    if (editBoxImpl_) editBoxImpl_->setContentSize(size);
}

void EditBox::setVisible(bool visible) {
    Widget::setVisible(visible);
    if (editBoxImpl_) editBoxImpl_->setVisible(visible);
}

void EditBox::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    Widget::visit(renderer, parentTransform, parentFlags);
    if (editBoxImpl_) editBoxImpl_->visit();
}

// Refits the background only when the content size has changed. For a 200 by 40 box the sprite is
// placed at (100, 20), its middle.
void EditBox::adaptRenderers() {
    if (!contentSizeDirty_ || !backgroundSprite_) return;
    backgroundSprite_->setContentSize(contentSize_);
    backgroundSprite_->setPosition(Vec2(contentSize_.width / 2.0f, contentSize_.height / 2.0f));
}

void EditBox::onEnter() {
    Widget::onEnter();
    if (!editBoxImpl_) return;
    editBoxImpl_->onEnter();
    // The text field follows the box when it moves.
    schedule(static_cast<SEL_SCHEDULE>(&EditBox::updateFieldPosition), kFieldFollowInterval);
}

void EditBox::updateFieldPosition(float dt) {
    if (editBoxImpl_) editBoxImpl_->updatePosition(dt);
}

void EditBox::onExit() {
    Widget::onExit();
    if (editBoxImpl_) editBoxImpl_->closeKeyboard();
}

// ------------------------------------------------------------ properties

void EditBox::setText(const std::string& text) {
    text_ = text;
    if (editBoxImpl_) editBoxImpl_->setText(text.c_str());
}

// The answer comes from the implementation, not from text_, which only setText writes and which
// therefore misses whatever the user typed. A null pointer from the implementation becomes an
// empty string.
std::string EditBox::getText() const {
    if (!editBoxImpl_) return std::string();
    const char* text = editBoxImpl_->getText();
    return text ? std::string(text) : std::string();
}

void EditBox::setFont(const std::string& fontName, int fontSize) {
    fontName_ = fontName;
    fontSize_ = fontSize;
    if (editBoxImpl_) editBoxImpl_->setFont(fontName.c_str(), fontSize);
}

void EditBox::setFontColor(const Color3B& color) {
    fontColor_ = color;
    if (editBoxImpl_) editBoxImpl_->setFontColor(color);
}

void EditBox::setPlaceholderFont(const std::string& fontName, int fontSize) {
    placeholderFontName_ = fontName;
    placeholderFontSize_ = fontSize;
    if (editBoxImpl_) editBoxImpl_->setPlaceholderFont(fontName.c_str(), fontSize);
}

void EditBox::setPlaceholderFontColor(const Color3B& color) {
    placeholderFontColor_ = color;
    if (editBoxImpl_) editBoxImpl_->setPlaceholderFontColor(color);
}

void EditBox::setPlaceHolder(const char* text) {
    // Building a std::string from a null pointer is undefined, so null leaves the previous
    // placeholder in place.
    if (!text) return;
    placeHolder_ = text;
    if (editBoxImpl_) editBoxImpl_->setPlaceHolder(text);
}

void EditBox::setInputMode(InputMode inputMode) {
    editBoxInputMode_ = inputMode;
    if (editBoxImpl_) editBoxImpl_->setInputMode(inputMode);
}

void EditBox::setInputFlag(InputFlag inputFlag) {
    editBoxInputFlag_ = inputFlag;
    if (editBoxImpl_) editBoxImpl_->setInputFlag(inputFlag);
}

void EditBox::setReturnType(KeyboardReturnType returnType) {
    keyboardReturnType_ = returnType;
    if (editBoxImpl_) editBoxImpl_->setReturnType(returnType);
}

void EditBox::setMaxLength(int maxLength) {
    maxLength_ = maxLength;
    if (editBoxImpl_) editBoxImpl_->setMaxLength(maxLength);
}

void EditBox::openKeyboard() {
    if (editBoxImpl_) editBoxImpl_->openKeyboard();
}

void EditBox::closeKeyboard() {
    if (editBoxImpl_) editBoxImpl_->closeKeyboard();
}

bool EditBox::isEditing() const { return editBoxImpl_ && editBoxImpl_->isEditing(); }

// ------------------------------------------------------------ the keyboard

void EditBox::keyboardWillShow(IMEKeyboardNotificationInfo& info) {
    // Every box hears the keyboard; only the one being edited moves the
    // view, and only it remembers the distance to move it back.
    if (!editBoxImpl_ || !editBoxImpl_->isEditing()) return;
    // The box's rectangle is converted to world coordinates so that it can be compared with the
    // keyboard's final rectangle.
    Rect rect = RectApplyAffineTransform(Rect(0, 0, contentSize_.width, contentSize_.height),
                                         getNodeToWorldAffineTransform());
    // Lowering the rectangle by 4 leaves a gap of 4 above the keyboard. With the keyboard's top at
    // 300 and the box's bottom at 100, the lowered bottom is 96 and the lift is 204, which brings
    // the box's bottom to 304.
    rect.origin.y -= 4.0f;
    if (!rect.intersectsRect(info.end)) return;
    adjustHeight_ = info.end.getMaxY() - rect.getMinY();
    editBoxImpl_->doAnimationWhenKeyboardMove(info.duration, adjustHeight_);
}

void EditBox::keyboardWillHide(IMEKeyboardNotificationInfo& info) {
    // Zero means this box has not lifted the view, so there is nothing to undo. Editing is not
    // tested here, since it may already be over when the keyboard hides.
    if (!editBoxImpl_ || adjustHeight_ == 0.0f) return;
    editBoxImpl_->doAnimationWhenKeyboardMove(info.duration, -adjustHeight_);
    // Clearing the distance keeps a second hide notification from moving the view down again:
    // after a lift of 204, the first one moves it by -204 and the next returns early.
    adjustHeight_ = 0.0f;
}

}  // namespace ui
}  // namespace engine
