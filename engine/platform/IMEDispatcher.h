#pragma once

#include <cstddef>
#include <list>

#include "engine/platform/IMEDelegate.h"

namespace engine {

// Process-wide registry of text-input delegates: routes typed text and
// backspaces to the attached delegate and keyboard notifications to all.
class IMEDispatcher {
public:
    static IMEDispatcher* sharedDispatcher();

    void dispatchInsertText(const char* text, size_t len);
    void dispatchDeleteBackward();
    const std::string& getContentText();

    void dispatchKeyboardWillShow(IMEKeyboardNotificationInfo& info);
    void dispatchKeyboardDidShow(IMEKeyboardNotificationInfo& info);
    void dispatchKeyboardWillHide(IMEKeyboardNotificationInfo& info);
    void dispatchKeyboardDidHide(IMEKeyboardNotificationInfo& info);

    bool isAnyDelegateAttached() const { return attached_ != nullptr; }

protected:
    friend class IMEDelegate;

    void addDelegate(IMEDelegate* delegate);
    bool attachDelegateWithIME(IMEDelegate* delegate);
    bool detachDelegateWithIME(IMEDelegate* delegate);
    void removeDelegate(IMEDelegate* delegate);

private:
    IMEDispatcher() = default;
    bool contains(IMEDelegate* delegate) const;

    std::list<IMEDelegate*> delegates_;  // newest first, not owned
    IMEDelegate* attached_ = nullptr;
};

}  // namespace engine
