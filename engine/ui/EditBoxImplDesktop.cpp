/*
 * Carries an edit box's settings to two places: the on-screen field, which works in screen pixels,
 * and the box's two labels, which work in points. The field holds the text, and the text label is
 * refilled from it through getText and setInactiveText. openKeyboard hides both labels and shows
 * the field; onEndEditing reverses this, choosing the label by whether the text is empty.
 * initWithSize has to succeed before the setters are used, since several of them reach the labels
 * without a check.
 */
#include "engine/ui/EditBoxImplDesktop.h"

#include <new>

#include "engine/base/Director.h"
#include "engine/label/Label.h"
#include "engine/math/AffineTransform.h"
#include "engine/platform/GLView.h"

namespace engine {
namespace ui {

namespace {
const Color3B kPlaceholderColor(166, 166, 166);
}  // namespace

// Gives null when the allocation fails. The object has no field and no labels until initWithSize
// has run.
EditBoxImpl* createEditBoxImpl(EditBox* editBox) { return new (std::nothrow) EditBoxImplDesktop(editBox); }

EditBoxImplDesktop::EditBoxImplDesktop(EditBox* editBox) : EditBoxImpl(editBox) {}

EditBoxImplDesktop::~EditBoxImplDesktop() = default;

// The field comes first because initInactiveLabels reads its font name, and the labels come before
// setContentSize because that call positions them. A 200 by 40 box at scale 2 opens a 400 by 80
// pixel field; without a view the scale is 1.
bool EditBoxImplDesktop::initWithSize(const Size& size) {
    GLView* view = Director::getInstance()->getOpenGLView();
    const float scaleX = view ? view->getScaleX() : 1.0f, scaleY = view ? view->getScaleY() : 1.0f;
    field_ = EditBoxField::create(Rect(0, 0, size.width * scaleX, size.height * scaleY), this);
    if (!field_) return false;
    initInactiveLabels(size);
    setContentSize(size);
    return true;
}

// The text label starts hidden and the placeholder label visible, which suits a box that has no
// text yet. The left-middle anchor lets setContentSize centre both by giving them half the box's
// height.
void EditBoxImplDesktop::initInactiveLabels(const Size& size) {
    const std::string fontName = field_->getFontName();
    label_ = Label::create();
    label_->setAnchorPoint(Vec2(0.0f, 0.5f));
    label_->setColor(Color3B::WHITE);
    label_->setVisible(false);
    editBox_->addChild(label_, 9999);

    labelPlaceHolder_ = Label::create();
    labelPlaceHolder_->setAnchorPoint(Vec2(0.0f, 0.5f));
    labelPlaceHolder_->setColor(kPlaceholderColor);
    editBox_->addChild(labelPlaceHolder_, 9999);

    // Two thirds of the height, cut to a whole number: a box 40 high gets size 26.
    const int fontSize = int(size.height * 2.0f / 3.0f);
    setFont(fontName.c_str(), fontSize);
    setPlaceholderFont(fontName.c_str(), fontSize);
}

// The label takes the size in points and the field in pixels, so size 20 at a horizontal scale of
// 1.5 gives the field 30. A null name becomes an empty one.
void EditBoxImplDesktop::setFont(const char* fontName, int fontSize) {
    GLView* view = Director::getInstance()->getOpenGLView();
    const float scale = view ? view->getScaleX() : 1.0f;
    const std::string name = fontName ? fontName : "";
    if (field_) field_->setFont(name, float(fontSize) * scale);
    label_->setSystemFontName(name);
    label_->setSystemFontSize(float(fontSize));
}

void EditBoxImplDesktop::setFontColor(const Color3B& color) {
    if (field_) field_->setTextColor(color);
    label_->setColor(color);
}

void EditBoxImplDesktop::setPlaceholderFont(const char* fontName, int fontSize) {
    labelPlaceHolder_->setSystemFontName(fontName ? fontName : "");
    labelPlaceHolder_->setSystemFontSize(float(fontSize));
}

void EditBoxImplDesktop::setPlaceholderFontColor(const Color3B& color) { labelPlaceHolder_->setColor(color); }

// The keyboard kind also decides which characters the field accepts. NUMERIC and DECIMAL share the
// decimal pad, and modes not listed get the default keyboard.
void EditBoxImplDesktop::setInputMode(EditBox::InputMode inputMode) {
    if (!field_) return;
    switch (inputMode) {
        case EditBox::InputMode::EMAIL_ADDRESS:
            field_->setKeyboardType(EditBoxField::KEYBOARD_EMAIL);
            break;
        case EditBox::InputMode::NUMERIC:
        case EditBox::InputMode::DECIMAL:
            field_->setKeyboardType(EditBoxField::KEYBOARD_DECIMAL_PAD);
            break;
        case EditBox::InputMode::PHONE_NUMBER:
            field_->setKeyboardType(EditBoxField::KEYBOARD_PHONE_PAD);
            break;
        case EditBox::InputMode::URL:
            field_->setKeyboardType(EditBoxField::KEYBOARD_URL);
            break;
        default:
            field_->setKeyboardType(EditBoxField::KEYBOARD_DEFAULT);
            break;
    }
}

void EditBoxImplDesktop::setInputFlag(EditBox::InputFlag inputFlag) {
    if (!field_) return;
    switch (inputFlag) {
        case EditBox::InputFlag::PASSWORD:
            field_->setSecureTextEntry(true);
            break;
        case EditBox::InputFlag::SENSITIVE:
            field_->setAutocorrectionType(1);  // no autocorrection
            break;
        case EditBox::InputFlag::INITIAL_CAPS_WORD:
            field_->setAutocapitalizationType(1);
            break;
        case EditBox::InputFlag::INITIAL_CAPS_SENTENCE:
            field_->setAutocapitalizationType(2);
            break;
        case EditBox::InputFlag::INITIAL_CAPS_ALL_CHARACTERS:
            field_->setAutocapitalizationType(3);
            break;
    }
}

void EditBoxImplDesktop::setReturnType(EditBox::KeyboardReturnType returnType) {
    if (!field_) return;
    switch (returnType) {
        case EditBox::KeyboardReturnType::DONE:
            field_->setReturnKeyType(EditBoxField::RETURN_DONE);
            break;
        case EditBox::KeyboardReturnType::SEND:
            field_->setReturnKeyType(EditBoxField::RETURN_SEND);
            break;
        case EditBox::KeyboardReturnType::SEARCH:
            field_->setReturnKeyType(EditBoxField::RETURN_SEARCH);
            break;
        case EditBox::KeyboardReturnType::GO:
            field_->setReturnKeyType(EditBoxField::RETURN_GO);
            break;
        default:
            field_->setReturnKeyType(EditBoxField::RETURN_DEFAULT);
            break;
    }
}

bool EditBoxImplDesktop::isEditing() { return field_ && field_->isEditing(); }

// Null is ignored. The field is left alone when it already holds this text, but the labels are
// refreshed either way.
void EditBoxImplDesktop::setText(const char* text) {
    if (!field_ || !text) return;
    if (field_->getText() != text) field_->setText(text);
    refreshInactiveText();
}

// The pointer leads into text_, so it holds only until the next getText call, which clears and
// refills that string. Without a field the answer is an empty string.
const char* EditBoxImplDesktop::getText() {
    text_.clear();
    if (!field_) return text_.c_str();
    // Without the object replacement character some keyboards leave in.
    static const std::string kObjectReplacement = "\xEF\xBF\xBC";  // U+FFFC
    const std::string& text = field_->getText();
    for (size_t i = 0; i < text.size();) {
        // Three bytes are compared at each position; fewer than three left over simply compare
        // unequal. With "a", U+FFFC and "b" stored, i goes 0, 1, 4, 5 and the answer is "ab".
        if (text.compare(i, kObjectReplacement.size(), kObjectReplacement) == 0) {
            i += kObjectReplacement.size();
            continue;
        }
        text_ += text[i++];
    }
    return text_.c_str();
}

void EditBoxImplDesktop::setPlaceHolder(const char* text) {
    if (field_) field_->setPlaceholder(text);
    labelPlaceHolder_->setString(text);
}

// A negative distance moves the view back down, and that must still work once editing has ended;
// moving up needs an active edit.
void EditBoxImplDesktop::doAnimationWhenKeyboardMove(float duration, float distance) {
    if (field_ && (field_->isEditing() || distance < 0.0f)) field_->moveView(duration, distance);
}

// The labels are hidden first so that the text isn't drawn twice, under the field and in it.
void EditBoxImplDesktop::openKeyboard() {
    if (!field_) return;
    label_->setVisible(false);
    labelPlaceHolder_->setVisible(false);
    field_->setTextFieldHidden(false);
    field_->becomeFirstResponder();
}

// Only gives the keyboard back; the labels return in onEndEditing.
void EditBoxImplDesktop::closeKeyboard() {
    if (field_) field_->resignFirstResponder();
}

void EditBoxImplDesktop::setPosition(const Vec2& position) {
    position_ = position;
    adjustTextFieldPosition();
}

void EditBoxImplDesktop::setAnchorPoint(const Vec2& anchorPoint) {
    anchorPoint_ = anchorPoint;
    adjustTextFieldPosition();
}

// The labels sit 5 points in from the left at half height. Only the field's size changes here, its
// origin being the work of adjustTextFieldPosition.
void EditBoxImplDesktop::setContentSize(const Size& size) {
    contentSize_ = size;
    label_->setPosition(Vec2(5.0f, size.height / 2.0f));
    labelPlaceHolder_->setPosition(Vec2(5.0f, size.height / 2.0f));
    if (!field_) return;
    GLView* view = Director::getInstance()->getOpenGLView();
    field_->setFrameSize(
        Size(size.width * (view ? view->getScaleX() : 1.0f), size.height * (view ? view->getScaleY() : 1.0f)));
}

void EditBoxImplDesktop::updatePosition(float) {
    if (field_) adjustTextFieldPosition();
}

// Places the field from the box's own world transform, so moves of its ancestors count too. World
// y grows upwards and the field's downwards, hence the subtraction from the frame height. With
// scale 2, no viewport offset and a frame 640 high, a box from (10, 20) to (110, 50) gives x 20
// and y 640 - 100 = 540.
void EditBoxImplDesktop::adjustTextFieldPosition() {
    if (!field_) return;
    GLView* view = Director::getInstance()->getOpenGLView();
    if (!view) return;
    const Size size = editBox_->getContentSize();
    const Rect rect =
        RectApplyAffineTransform(Rect(0, 0, size.width, size.height), editBox_->getNodeToWorldAffineTransform());
    // The box's top-left corner in the view's pixels, from the top.
    const Rect& viewport = view->getViewPortRect();
    const float x = rect.getMinX() * view->getScaleX() + viewport.origin.x;
    const float y = rect.getMaxY() * view->getScaleY() + viewport.origin.y;
    field_->setFrameOrigin(Vec2(x, view->getFrameSize().height - y));
}

void EditBoxImplDesktop::onEnter() {
    adjustTextFieldPosition();
    setInactiveText(getText());
}

void EditBoxImplDesktop::setInactiveText(const char* text) {
    std::string shown;
    if (field_ && field_->isSecureTextEntry()) {
        // A dot for every byte: the label never holds the password.
        for (size_t i = std::string(text).size(); i > 0; --i) shown += "\xE2\x97\x8F";  // U+25CF
    } else {
        shown = getText();
    }
    // Cut to the box, less its insets; what lies past that never shows.
    const float maxWidth = contentSize_.width - 10.0f;
    // The width leaves 5 points free on each side, and `false` keeps the start of the text rather
    // than its end.
    label_->setString(EditBoxField::visiblePart(shown, maxWidth, label_->getSystemFontSize(), false));
    const Size labelSize = label_->getContentSize();
    // visiblePart goes by the font size, so the laid-out label can still be too wide; it is then
    // held to the box's width.
    if (labelSize.width > maxWidth) label_->setDimensions(unsigned(maxWidth), unsigned(labelSize.height));
}

// Does nothing while the field is on screen, so setting the text during typing can't bring the
// labels up behind it. Otherwise exactly one of the two labels is left visible.
void EditBoxImplDesktop::refreshInactiveText() {
    if (!field_ || !field_->isTextFieldHidden()) return;
    setInactiveText(getText());
    const bool empty = std::string(getText()).empty();
    label_->setVisible(!empty);
    labelPlaceHolder_->setVisible(empty);
}

// The field is hidden before the labels come back, which also lets refreshInactiveText work again
// from here on.
void EditBoxImplDesktop::onEndEditing() {
    if (!field_) return;
    field_->setTextFieldHidden(true);
    if (std::string(getText()).empty()) {
        label_->setVisible(false);
        labelPlaceHolder_->setVisible(true);
    } else {
        label_->setVisible(true);
        labelPlaceHolder_->setVisible(false);
        setInactiveText(getText());
    }
}

}  // namespace ui
}  // namespace engine
