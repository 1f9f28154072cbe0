/*
 * Connects text delegates to the platform's keyboard through one shared dispatcher. A delegate's
 * constructor and destructor enter and remove it; attaching requires an entered delegate, and
 * removal clears attached_, so the pointer does not outlive its delegate. Typed text and
 * backspaces go to attached_ and are dropped while it is null, whereas keyboard notifications walk
 * the whole list. There is no locking here, so calls must not overlap between threads.
 */
#include "engine/platform/IMEDispatcher.h"

#include <algorithm>

namespace engine {

namespace {
// Has static storage because getContentText returns a reference, which must stay valid with no
// delegate attached.
const std::string kEmptyText;
}

IMEDelegate::IMEDelegate() { IMEDispatcher::sharedDispatcher()->addDelegate(this); }

// The derived part is already gone here, so removal calls no virtual handler: an attached delegate
// that dies gets no didDetachWithIME.
IMEDelegate::~IMEDelegate() { IMEDispatcher::sharedDispatcher()->removeDelegate(this); }

bool IMEDelegate::attachWithIME() { return IMEDispatcher::sharedDispatcher()->attachDelegateWithIME(this); }

bool IMEDelegate::detachWithIME() { return IMEDispatcher::sharedDispatcher()->detachDelegateWithIME(this); }

const std::string& IMEDelegate::getContentText() { return kEmptyText; }

IMEDispatcher* IMEDispatcher::sharedDispatcher() {
    // Never destroyed: delegates with static storage may outlive any exit-time teardown.
    static IMEDispatcher* instance = new IMEDispatcher();
    return instance;
}

bool IMEDispatcher::contains(IMEDelegate* delegate) const {
    return std::find(delegates_.begin(), delegates_.end(), delegate) != delegates_.end();
}

void IMEDispatcher::addDelegate(IMEDelegate* delegate) {
    if (!delegate || contains(delegate)) return;
    delegates_.push_front(delegate);
}

void IMEDispatcher::removeDelegate(IMEDelegate* delegate) {
    if (!delegate || !contains(delegate)) return;
    if (attached_ == delegate) attached_ = nullptr;
    delegates_.remove(delegate);
}

bool IMEDispatcher::attachDelegateWithIME(IMEDelegate* delegate) {
    if (!delegate || !contains(delegate)) return false;

    if (attached_) {
        // Both consents are asked before anything changes, so a refusal by either side leaves the
        // old delegate attached. Attaching the delegate that is already attached also takes this
        // path and runs both of its handlers.
        if (!attached_->canDetachWithIME() || !delegate->canAttachWithIME()) return false;
        IMEDelegate* old = attached_;
        // Cleared before the handler runs, so that the old delegate sees itself as detached and
        // receives no more text.
        attached_ = nullptr;
        old->didDetachWithIME();
        attached_ = delegate;
        delegate->didAttachWithIME();
        return true;
    }

    if (!delegate->canAttachWithIME()) return false;
    attached_ = delegate;
    delegate->didAttachWithIME();
    return true;
}

bool IMEDispatcher::detachDelegateWithIME(IMEDelegate* delegate) {
    if (!delegate || attached_ != delegate || !delegate->canDetachWithIME()) return false;
    attached_ = nullptr;
    delegate->didDetachWithIME();
    return true;
}

void IMEDispatcher::dispatchInsertText(const char* text, size_t len) {
    if (!text || len == 0 || !attached_) return;
    attached_->insertText(text, len);
}

void IMEDispatcher::dispatchDeleteBackward() {
    if (attached_) attached_->deleteBackward();
}

const std::string& IMEDispatcher::getContentText() {
    return attached_ ? attached_->getContentText() : kEmptyText;
}

// Notifications walk a copy: a delegate may register or leave from its handler.
void IMEDispatcher::dispatchKeyboardWillShow(IMEKeyboardNotificationInfo& info) {
    // The contains test skips a delegate that an earlier handler removed, whose pointer in the
    // copy may dangle. One that registers during the walk is not in the copy and misses this
    // notification.
    auto copy = delegates_;
    for (IMEDelegate* d : copy)
        if (contains(d)) d->keyboardWillShow(info);
}

void IMEDispatcher::dispatchKeyboardDidShow(IMEKeyboardNotificationInfo& info) {
    auto copy = delegates_;
    for (IMEDelegate* d : copy)
        if (contains(d)) d->keyboardDidShow(info);
}

void IMEDispatcher::dispatchKeyboardWillHide(IMEKeyboardNotificationInfo& info) {
    auto copy = delegates_;
    for (IMEDelegate* d : copy)
        if (contains(d)) d->keyboardWillHide(info);
}

void IMEDispatcher::dispatchKeyboardDidHide(IMEKeyboardNotificationInfo& info) {
    auto copy = delegates_;
    for (IMEDelegate* d : copy)
        if (contains(d)) d->keyboardDidHide(info);
}

}  // namespace engine
