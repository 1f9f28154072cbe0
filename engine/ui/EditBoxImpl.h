#pragma once

#include "engine/base/Types.h"
#include "engine/math/Geometry.h"
#include "engine/math/Vec2.h"
#include "engine/ui/EditBox.h"

namespace engine {
namespace ui {

// The platform half of an edit box: the text field the keyboard types into
// and the two labels the box shows while nobody is typing. The edit box
// owns one and forwards to it.
class EditBoxImpl {
public:
    explicit EditBoxImpl(EditBox* editBox) : editBox_(editBox) {}
    virtual ~EditBoxImpl() = default;
    EditBoxImpl(const EditBoxImpl&) = delete;
    EditBoxImpl& operator=(const EditBoxImpl&) = delete;

    virtual bool initWithSize(const Size& size) = 0;
    virtual void setFont(const char* fontName, int fontSize) = 0;
    virtual void setFontColor(const Color3B& color) = 0;
    virtual void setPlaceholderFont(const char* fontName, int fontSize) = 0;
    virtual void setPlaceholderFontColor(const Color3B& color) = 0;
    virtual void setInputMode(EditBox::InputMode inputMode) = 0;
    virtual void setInputFlag(EditBox::InputFlag inputFlag) = 0;
    virtual void setMaxLength(int maxLength) = 0;
    virtual int getMaxLength() = 0;
    virtual void setReturnType(EditBox::KeyboardReturnType returnType) = 0;
    virtual bool isEditing() = 0;
    virtual void setText(const char* text) = 0;
    virtual const char* getText() = 0;
    virtual void setPlaceHolder(const char* text) = 0;
    virtual void doAnimationWhenKeyboardMove(float duration, float distance) = 0;
    virtual void openKeyboard() = 0;
    virtual void closeKeyboard() = 0;
    virtual void setPosition(const Vec2& position) = 0;
    virtual void setVisible(bool visible) = 0;
    virtual void setContentSize(const Size& size) = 0;
    virtual void setAnchorPoint(const Vec2& anchorPoint) = 0;
    virtual void updatePosition(float dt) = 0;
    virtual void visit() = 0;
    virtual void onEnter() = 0;
    virtual void refreshInactiveText() = 0;
    virtual void onEndEditing() = 0;

    EditBox* getEditBox() const { return editBox_; }

protected:
    EditBox* editBox_;  // the owner
};

// The implementation for this platform.
EditBoxImpl* createEditBoxImpl(EditBox* editBox);

}  // namespace ui
}  // namespace engine
