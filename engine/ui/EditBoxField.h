#pragma once

#include <string>

#include "engine/2d/Node.h"
#include "engine/base/RefPtr.h"
#include "engine/platform/IMEDelegate.h"

namespace engine {

struct Creator;
class EventDispatcher;
class EventListenerCustom;
class Label;
class LayerColor;

namespace ui {

class EditBoxImplDesktop;
class Layout;

// The text field an edit box opens: our own single-line field in place of a
// native one. Like a native field it lies over the view at a frame in
// screen pixels (origin top left) and is drawn over the whole frame (after
// the scene); it takes typed text and backspaces through the text input
// dispatch while it is attached, and keeps its text only in memory,
// showing a dot per character for secure entry.
class EditBoxField : public Node, public IMEDelegate {
public:
    // Keyboard kinds and return keys, numbered as on the phone.
    enum KeyboardType { KEYBOARD_DEFAULT = 0, KEYBOARD_URL = 3, KEYBOARD_PHONE_PAD = 5, KEYBOARD_EMAIL = 7, KEYBOARD_DECIMAL_PAD = 8 };
    enum ReturnKeyType { RETURN_DEFAULT = 0, RETURN_GO = 1, RETURN_SEARCH = 6, RETURN_SEND = 7, RETURN_DONE = 9 };

    // `frame` in screen pixels; `owner` is told when editing ends.
    static EditBoxField* create(const Rect& frame, EditBoxImplDesktop* owner);

    ~EditBoxField() override;

    void setFrameOrigin(const Vec2& origin);
    void setFrameSize(const Size& size);
    const Rect& getFrame() const { return frame_; }

    // A named font of that size in pixels, or the system font for an empty
    // or unknown name.
    void setFont(const std::string& name, float size);
    const std::string& getFontName() const { return fontName_; }
    float getFontSize() const { return fontSize_; }
    void setTextColor(const Color3B& color);

    // Keyboards for numbers and phone numbers take only what their keys
    // type; the others take any text.
    void setKeyboardType(int type) { keyboardType_ = type; }
    int getKeyboardType() const { return keyboardType_; }
    void setSecureTextEntry(bool secure);
    bool isSecureTextEntry() const { return secure_; }
    void setAutocorrectionType(int type) { autocorrectionType_ = type; }
    int getAutocorrectionType() const { return autocorrectionType_; }
    void setAutocapitalizationType(int type) { autocapitalizationType_ = type; }
    int getAutocapitalizationType() const { return autocapitalizationType_; }
    void setReturnKeyType(int type) { returnKeyType_ = type; }
    int getReturnKeyType() const { return returnKeyType_; }

    void setText(const std::string& text);
    const std::string& getText() const { return text_; }
    void setPlaceholder(const std::string& placeholder);
    const std::string& getPlaceholder() const { return placeholder_; }
    // What the field shows: the placeholder for an empty text, else the
    // text, or a dot per character in secure entry.
    std::string getShownText() const;

    void setTextFieldHidden(bool hidden) { hidden_ = hidden; }
    bool isTextFieldHidden() const { return hidden_; }
    bool isEditing() const { return editing_; }

    // The part of a one-line text that can show in `room` points at
    // `fontPoints`: its start, or its end with `keepEnd`. Characters past
    // the room are never seen, and a text bitmap has a largest size.
    static std::string visiblePart(const std::string& utf8, float room, float fontPoints, bool keepEnd);

    // Takes the keyboard: typed text comes here until it is given back.
    bool becomeFirstResponder();
    // Gives the keyboard back; editing ends.
    void resignFirstResponder();
    // Moves the view (the running scene) up by `distance` points over
    // `duration` seconds, as the phone does for its keyboard.
    void moveView(float duration, float distance);

protected:
    friend struct engine::Creator;
    explicit EditBoxField(EditBoxImplDesktop* owner);
    bool initWithFrame(const Rect& frame);

    bool canAttachWithIME() override { return true; }
    void didAttachWithIME() override;
    bool canDetachWithIME() override { return true; }
    void didDetachWithIME() override;
    void insertText(const char* text, size_t len) override;
    void deleteBackward() override;
    const std::string& getContentText() override { return text_; }

    // Lays the label and caret out for the current text and frame.
    void refresh();
    // Draws the field over the frame just drawn.
    void drawOver();
    bool accepts(char32_t c) const;

    EditBoxImplDesktop* owner_;  // not owned: the implementation owns this field
    Rect frame_;
    std::string fontName_;
    float fontSize_ = 0.0f;
    Color3B textColor_ = Color3B::WHITE;
    int keyboardType_ = KEYBOARD_DEFAULT;
    bool secure_ = false;
    int autocorrectionType_ = 0;
    int autocapitalizationType_ = 0;
    int returnKeyType_ = RETURN_DEFAULT;
    std::string text_;
    std::string placeholder_;
    bool hidden_ = true;
    bool editing_ = false;

    Layout* clip_ = nullptr;     // a child: cuts the text to the frame
    Label* label_ = nullptr;     // in clip_
    LayerColor* caret_ = nullptr;  // in clip_
    // The dispatcher is kept so that a field outliving its director never
    // makes a new one to leave the old.
    RefPtr<EventDispatcher> dispatcher_;
    EventListenerCustom* afterVisit_ = nullptr;  // held by dispatcher_
};

}  // namespace ui
}  // namespace engine
