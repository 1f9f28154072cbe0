#pragma once

#include "engine/base/RefPtr.h"
#include "engine/ui/EditBoxField.h"
#include "engine/ui/EditBoxImpl.h"

namespace engine {

class Label;

namespace ui {

// The edit box's implementation over our own text field (EditBoxField):
// the field is laid over the box on screen while the user types, and two
// labels in the box show the text (or a dot per byte for a password) and
// the placeholder the rest of the time.
class EditBoxImplDesktop : public EditBoxImpl {
public:
    explicit EditBoxImplDesktop(EditBox* editBox);
    ~EditBoxImplDesktop() override;

    bool initWithSize(const Size& size) override;
    void setFont(const char* fontName, int fontSize) override;
    void setFontColor(const Color3B& color) override;
    void setPlaceholderFont(const char* fontName, int fontSize) override;
    void setPlaceholderFontColor(const Color3B& color) override;
    void setInputMode(EditBox::InputMode inputMode) override;
    void setInputFlag(EditBox::InputFlag inputFlag) override;
    void setMaxLength(int maxLength) override { maxTextLength_ = maxLength; }
    int getMaxLength() override { return maxTextLength_; }
    void setReturnType(EditBox::KeyboardReturnType returnType) override;
    bool isEditing() override;
    void setText(const char* text) override;
    const char* getText() override;
    void setPlaceHolder(const char* text) override;
    void doAnimationWhenKeyboardMove(float duration, float distance) override;
    void openKeyboard() override;
    void closeKeyboard() override;
    void setPosition(const Vec2& position) override;
    void setVisible(bool) override {}
    void setContentSize(const Size& size) override;
    void setAnchorPoint(const Vec2& anchorPoint) override;
    void updatePosition(float dt) override;
    void visit() override {}
    void onEnter() override;
    void refreshInactiveText() override;
    void onEndEditing() override;

    EditBoxField* getField() const { return field_; }
    Label* getLabel() const { return label_; }
    Label* getPlaceholderLabel() const { return labelPlaceHolder_; }

private:
    void initInactiveLabels(const Size& size);
    void setInactiveText(const char* text);
    void adjustTextFieldPosition();

    Label* label_ = nullptr;             // a child of the edit box
    Label* labelPlaceHolder_ = nullptr;  // a child of the edit box
    Size contentSize_;
    Vec2 position_;
    Vec2 anchorPoint_{0.5f, 0.5f};
    RefPtr<EditBoxField> field_;
    int maxTextLength_ = -1;
    std::string text_;  // what getText last answered
};

}  // namespace ui
}  // namespace engine
