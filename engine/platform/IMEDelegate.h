#pragma once

#include <string>

#include "engine/math/Geometry.h"

namespace engine {

// What the platform tells about the on-screen keyboard moving in or out.
struct IMEKeyboardNotificationInfo {
    Rect begin;
    Rect end;
    float duration = 0.0f;
};

// Base of everything that takes typed text. A delegate registers itself with
// the dispatcher on construction and leaves it on destruction; at most one
// delegate is attached to the keyboard at a time.
class IMEDelegate {
public:
    virtual ~IMEDelegate();

    virtual bool attachWithIME();
    virtual bool detachWithIME();

protected:
    friend class IMEDispatcher;

    // The base refuses both: a delegate must opt in to text input.
    virtual bool canAttachWithIME() { return false; }
    virtual void didAttachWithIME() {}
    virtual bool canDetachWithIME() { return false; }
    virtual void didDetachWithIME() {}

    virtual void insertText(const char* text, size_t len) {}
    virtual void deleteBackward() {}
    virtual const std::string& getContentText();

    virtual void keyboardWillShow(IMEKeyboardNotificationInfo& info) {}
    virtual void keyboardDidShow(IMEKeyboardNotificationInfo& info) {}
    virtual void keyboardWillHide(IMEKeyboardNotificationInfo& info) {}
    virtual void keyboardDidHide(IMEKeyboardNotificationInfo& info) {}

    IMEDelegate();
};

}  // namespace engine
