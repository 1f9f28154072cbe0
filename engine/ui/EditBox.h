#pragma once

#include <string>

#include "engine/platform/IMEDelegate.h"
#include "engine/ui/Widget.h"

namespace engine {
namespace ui {

class EditBoxImpl;
class Scale9Sprite;

// A single-line text entry widget: a nine-slice background and, while
// nobody types, two labels of its own (the text and a grey placeholder).
// A touch that ends on it opens the keyboard through the platform's text
// field laid over it. When the keyboard would cover the box, the view is
// moved up while the box is edited.
class EditBox : public Widget, public IMEDelegate {
public:
    enum class InputMode { ANY = 0, EMAIL_ADDRESS = 1, NUMERIC = 2, PHONE_NUMBER = 3, URL = 4, DECIMAL = 5, SINGLE_LINE = 6 };
    enum class InputFlag {
        PASSWORD = 0,
        SENSITIVE = 1,
        INITIAL_CAPS_WORD = 2,
        INITIAL_CAPS_SENTENCE = 3,
        INITIAL_CAPS_ALL_CHARACTERS = 4,
    };
    enum class KeyboardReturnType { DEFAULT = 0, DONE = 1, SEND = 2, SEARCH = 3, GO = 4 };

    static EditBox* create(const Size& size, const std::string& normalImage,
                           TextureResType texType = TextureResType::LOCAL);

    ~EditBox() override;

    void setPosition(const Vec2& pos) override;
    using Widget::setPosition;
    void setAnchorPoint(const Vec2& anchorPoint) override;
    void setContentSize(const Size& size) override;
    void setVisible(bool visible) override;
    void onEnter() override;
    void onExit() override;
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;
    using Node::visit;
    void adaptRenderers() override;

    // ---- added virtual operations, in table order (the keyboard
    // notifications of the text input dispatch) ----
    void keyboardWillShow(IMEKeyboardNotificationInfo& info) override;
    void keyboardDidShow(IMEKeyboardNotificationInfo&) override {}
    void keyboardWillHide(IMEKeyboardNotificationInfo& info) override;
    void keyboardDidHide(IMEKeyboardNotificationInfo&) override {}

    // ---- non-virtual operations ----

    bool initWithSizeAndBackgroundSprite(const Size& size, const std::string& normalImage, TextureResType texType);

    void setText(const std::string& text);
    // Never null: empty without an implementation.
    std::string getText() const;
    void setFont(const std::string& fontName, int fontSize);
    void setFontColor(const Color3B& color);
    const Color3B& getFontColor() const { return fontColor_; }
    void setPlaceholderFont(const std::string& fontName, int fontSize);
    void setPlaceholderFontColor(const Color3B& color);
    // A null text is ignored.
    void setPlaceHolder(const char* text);
    const std::string& getPlaceHolder() const { return placeHolder_; }
    void setInputMode(InputMode inputMode);
    InputMode getInputMode() const { return editBoxInputMode_; }
    void setInputFlag(InputFlag inputFlag);
    InputFlag getInputFlag() const { return editBoxInputFlag_; }
    void setReturnType(KeyboardReturnType returnType);
    KeyboardReturnType getReturnType() const { return keyboardReturnType_; }
    // Characters the text field accepts; negative: no limit (the field's
    // own start).
    void setMaxLength(int maxLength);
    int getMaxLength() const { return maxLength_; }

    void openKeyboard();
    void closeKeyboard();
    bool isEditing() const;

    Scale9Sprite* getBackground() const { return backgroundSprite_; }
    EditBoxImpl* getImpl() const { return editBoxImpl_; }
    float getKeyboardLift() const { return adjustHeight_; }

protected:
    friend struct engine::Creator;
    EditBox();

    void touchDownAction(Ref* sender, TouchEventType controlEvent);
    void updateFieldPosition(float dt);

    EditBoxImpl* editBoxImpl_ = nullptr;  // owned
    InputMode editBoxInputMode_ = InputMode::SINGLE_LINE;
    InputFlag editBoxInputFlag_ = InputFlag::INITIAL_CAPS_ALL_CHARACTERS;
    KeyboardReturnType keyboardReturnType_ = KeyboardReturnType::DEFAULT;
    Scale9Sprite* backgroundSprite_ = nullptr;  // a protected child
    std::string text_;
    std::string placeHolder_;
    std::string fontName_;
    std::string placeholderFontName_;
    int fontSize_ = -1;
    int placeholderFontSize_ = -1;
    Color3B fontColor_ = Color3B::WHITE;
    Color3B placeholderFontColor_{166, 166, 166};
    int maxLength_ = 0;
    float adjustHeight_ = 0.0f;
};

}  // namespace ui
}  // namespace engine
