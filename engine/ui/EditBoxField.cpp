#include "engine/ui/EditBoxField.h"

#include <algorithm>

#include "engine/2d/Layer.h"
#include "engine/2d/Scene.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Create.h"
#include "engine/base/Director.h"
#include "engine/base/EventDispatcher.h"
#include "engine/base/EventListenerCustom.h"
#include "engine/base/StringUtils.h"
#include "engine/label/Label.h"
#include "engine/platform/Device.h"
#include "engine/platform/GLView.h"
#include "engine/renderer/Renderer.h"
#include "engine/ui/EditBoxImplDesktop.h"
#include "engine/ui/Layout.h"

namespace engine {
namespace ui {

namespace {

// The frame is in the view's pixels from its top-left corner. Conversions
// to world points:
struct ViewUnits {
    float scaleX = 1.0f, scaleY = 1.0f;
    Rect viewport;
    float viewHeight = 0.0f;  // pixels

    ViewUnits() {
        GLView* view = Director::getInstance()->getOpenGLView();
        if (!view) return;
        scaleX = view->getScaleX();
        scaleY = view->getScaleY();
        viewport = view->getViewPortRect();
        viewHeight = view->getFrameSize().height;
    }
    Vec2 toWorld(const Vec2& frame) const {
        return Vec2((frame.x - viewport.origin.x) / scaleX, (viewHeight - frame.y - viewport.origin.y) / scaleY);
    }
    Size toWorld(const Size& frame) const { return Size(frame.width / scaleX, frame.height / scaleY); }
};

const Color3B kPlaceholderColor(166, 166, 166);
constexpr float kTextInset = 5.0f;  // points between the frame's left edge and the text
constexpr float kCaretWidth = 2.0f;

// Bytes of the last UTF-8 character of a string.
size_t lastCharacterBytes(const std::string& s) {
    size_t n = 1;
    while (n < s.size() && (static_cast<unsigned char>(s[s.size() - n]) & 0xC0) == 0x80) ++n;
    return n;
}

size_t characterCount(const std::string& s) {
    size_t count = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++count;
    return count;
}

// No glyph of a text font is narrower than a quarter of its size or wider
// than a size and a quarter.
constexpr float kNarrowestGlyph = 0.25f;
constexpr float kWidestGlyph = 1.25f;

}  // namespace

EditBoxField::EditBoxField(EditBoxImplDesktop* owner) : owner_(owner) {}

EditBoxField* EditBoxField::create(const Rect& frame, EditBoxImplDesktop* owner) {
    return createWith<EditBoxField>([&](EditBoxField* f) { return f->initWithFrame(frame); }, owner);
}

bool EditBoxField::initWithFrame(const Rect& frame) {
    clip_ = Layout::create();
    clip_->setClippingType(Layout::ClippingType::SCISSOR);
    clip_->setClippingEnabled(true);
    addChild(clip_);
    label_ = Label::create();
    label_->setAnchorPoint(Vec2(0.0f, 0.5f));
    clip_->addChild(label_);
    caret_ = LayerColor::create(Color4B(255, 255, 255, 255));
    clip_->addChild(caret_);
    fontSize_ = frame.size.height * 2.0f / 3.0f;
    frame_ = frame;
    setFrameOrigin(frame.origin);

    // Drawn over the finished scene, as a native field lies over the view.
    dispatcher_ = Director::getInstance()->getEventDispatcher();
    afterVisit_ = dispatcher_->addCustomEventListener(
        Director::EVENT_AFTER_VISIT, [this](EventCustom*) { drawOver(); });
    refresh();
    return true;
}

EditBoxField::~EditBoxField() {
    if (afterVisit_) dispatcher_->removeEventListener(afterVisit_);
    // Leaving while typing closes the keyboard; the owner is going.
    if (editing_) {
        owner_ = nullptr;
        detachWithIME();
    }
}

// ------------------------------------------------------------ frame and look

void EditBoxField::setFrameOrigin(const Vec2& origin) {
    frame_.origin = origin;
    setPosition(ViewUnits().toWorld(origin));
}

void EditBoxField::setFrameSize(const Size& size) {
    frame_.size = size;
    refresh();
}

void EditBoxField::setFont(const std::string& name, float size) {
    fontName_ = name;
    fontSize_ = size;
    refresh();
}

void EditBoxField::setTextColor(const Color3B& color) {
    textColor_ = color;
    refresh();
}

void EditBoxField::setSecureTextEntry(bool secure) {
    secure_ = secure;
    refresh();
}

void EditBoxField::setText(const std::string& text) {
    text_ = text;
    refresh();
}

void EditBoxField::setPlaceholder(const std::string& placeholder) {
    placeholder_ = placeholder;
    refresh();
}

std::string EditBoxField::getShownText() const {
    if (text_.empty()) return placeholder_;
    if (!secure_) return text_;
    std::string dots;
    for (size_t i = characterCount(text_); i > 0; --i) dots += "\xE2\x97\x8F";  // U+25CF BLACK CIRCLE
    return dots;
}

void EditBoxField::refresh() {
    const ViewUnits units;
    const Size size = units.toWorld(frame_.size);
    clip_->setContentSize(size);
    clip_->setPosition(Vec2(0.0f, -size.height));

    // The font is given in pixels; the label works in points.
    label_->setSystemFontName(fontName_);
    label_->setSystemFontSize(fontSize_ / units.scaleX);
    // Only the end of the text is ever in view.
    const float room = size.width - 2.0f * kTextInset - kCaretWidth;
    const std::string shown = getShownText();
    label_->setString(text_.empty() ? shown : visiblePart(shown, room, fontSize_ / units.scaleX, true));
    label_->setColor(text_.empty() ? kPlaceholderColor : textColor_);

    // Text longer than the field scrolls left, keeping its end (and the
    // caret) in view.
    const float textWidth = text_.empty() ? 0.0f : label_->getContentSize().width;
    const float left = kTextInset - (textWidth > room ? textWidth - room : 0.0f);
    label_->setPosition(Vec2(left, size.height / 2.0f));
    const float caretHeight = std::min(size.height, fontSize_ / units.scaleY);
    caret_->setContentSize(Size(kCaretWidth, caretHeight));
    caret_->setPosition(Vec2(left + textWidth, (size.height - caretHeight) / 2.0f));
    caret_->setColor(textColor_);
    caret_->setVisible(editing_);
}

std::string EditBoxField::visiblePart(const std::string& utf8, float room, float fontPoints, bool keepEnd) {
    fontPoints = std::max(1.0f, fontPoints);
    const float maxBitmap = float(Device::kMaxTextBitmapSize);
    size_t count = size_t(std::min(std::max(0.0f, room) / (kNarrowestGlyph * fontPoints) + 1.0f,
                                   std::max(1.0f, maxBitmap / (kWidestGlyph * fontPoints))));
    if (keepEnd) {
        size_t at = utf8.size();
        while (at > 0 && count > 0) {
            --at;
            while (at > 0 && (static_cast<unsigned char>(utf8[at]) & 0xC0) == 0x80) --at;
            --count;
        }
        return utf8.substr(at);
    }
    size_t at = 0;
    while (at < utf8.size() && count > 0) {
        ++at;
        while (at < utf8.size() && (static_cast<unsigned char>(utf8[at]) & 0xC0) == 0x80) ++at;
        --count;
    }
    return utf8.substr(0, at);
}

void EditBoxField::drawOver() {
    if (hidden_) return;
    Director* director = Director::getInstance();
    visit(director->getRenderer(), Mat4::IDENTITY, FLAGS_TRANSFORM_DIRTY);
}

// ------------------------------------------------------------ typing

bool EditBoxField::becomeFirstResponder() { return attachWithIME(); }

void EditBoxField::resignFirstResponder() { detachWithIME(); }

void EditBoxField::didAttachWithIME() {
    editing_ = true;
    refresh();
    if (GLView* view = Director::getInstance()->getOpenGLView()) view->setIMEKeyboardState(true);
}

void EditBoxField::didDetachWithIME() {
    editing_ = false;
    refresh();
    if (GLView* view = Director::getInstance()->getOpenGLView()) view->setIMEKeyboardState(false);
    if (owner_) {
        owner_->refreshInactiveText();
        owner_->onEndEditing();
    }
}

bool EditBoxField::accepts(char32_t c) const {
    switch (keyboardType_) {
        case KEYBOARD_DECIMAL_PAD:
            return (c >= U'0' && c <= U'9') || c == U'.';
        case KEYBOARD_PHONE_PAD:
            return (c >= U'0' && c <= U'9') || c == U'+' || c == U'*' || c == U'#';
        default:
            return c >= 0x20 && c != 0x7F;  // a single line: no control characters
    }
}

void EditBoxField::insertText(const char* text, size_t len) {
    const std::string typed(text, len);
    // The return key ends editing: this field has one line.
    const size_t newline = typed.find_first_of("\r\n");
    const std::string line = typed.substr(0, newline);

    std::string accepted;
    size_t count = 0;
    for (size_t i = 0; i < line.size();) {
        size_t n = 1;
        while (i + n < line.size() && (static_cast<unsigned char>(line[i + n]) & 0xC0) == 0x80) ++n;
        const unsigned char lead = static_cast<unsigned char>(line[i]);
        // Only single bytes are control characters, digits or signs.
        const char32_t c = n == 1 ? char32_t(lead) : char32_t(0x80);
        if (accepts(c)) {
            accepted.append(line, i, n);
            ++count;
        }
        i += n;
    }

    // The owner is asked before every change; a change past the limit is
    // refused whole, as the phone's field refuses it.
    const int maxLength = owner_ ? owner_->getMaxLength() : -1;
    const bool fits = maxLength < 0 || characterCount(text_) + count <= size_t(maxLength);
    if (!accepted.empty() && fits) {
        text_ += accepted;
        refresh();
    }
    if (newline != std::string::npos) resignFirstResponder();
}

void EditBoxField::deleteBackward() {
    if (text_.empty()) return;
    text_.erase(text_.size() - lastCharacterBytes(text_));
    refresh();
}

void EditBoxField::moveView(float duration, float distance) {
    Scene* scene = Director::getInstance()->getRunningScene();
    if (!scene) return;
    const Vec2 by(0.0f, distance);
    if (duration <= 0.0f)
        scene->setPosition(scene->getPosition() + by);
    else
        scene->runAction(MoveBy::create(duration, by));
}

}  // namespace ui
}  // namespace engine
