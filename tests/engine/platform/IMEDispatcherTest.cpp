/*
 * Checks who receives keyboard input when several delegates share one input method dispatcher.
 * Field objects stand in for text fields: they answer whether they may attach or detach, collect
 * inserted text, and write their callbacks to a global log whose order the tests compare. The
 * dispatcher is a singleton that outlives the tests, so a delegate still attached at the end must
 * be detached or destroyed before the next test begins.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/IMEDispatcher.h"

using namespace engine;

namespace {

std::vector<std::string> g_log;

class Field : public IMEDelegate {
public:
    Field(std::string name, bool canAttach, bool canDetach)
        : name_(std::move(name)), canAttach_(canAttach), canDetach_(canDetach) {}

    std::string text;

protected:
    bool canAttachWithIME() override { return canAttach_; }
    bool canDetachWithIME() override { return canDetach_; }
    void didAttachWithIME() override { g_log.push_back(name_ + ":attached"); }
    void didDetachWithIME() override { g_log.push_back(name_ + ":detached"); }
    // Takes exactly len bytes and does not look for a terminator, so a caller may pass part of a
    // longer string.
    void insertText(const char* t, size_t len) override { text.append(t, len); }
    void deleteBackward() override {
        // Removes one byte, which is enough for the ASCII text used here; pop_back on an empty
        // string would be undefined.
        if (!text.empty()) text.pop_back();
    }
    void keyboardWillShow(IMEKeyboardNotificationInfo&) override { g_log.push_back(name_ + ":willShow"); }
    void keyboardDidHide(IMEKeyboardNotificationInfo&) override { g_log.push_back(name_ + ":didHide"); }

private:
    std::string name_;
    bool canAttach_, canDetach_;
};

class IMEDispatcherTest : public ::testing::Test {
protected:
    void SetUp() override { g_log.clear(); }
    IMEDispatcher* ime() { return IMEDispatcher::sharedDispatcher(); }
};

TEST_F(IMEDispatcherTest, TextGoesOnlyToTheAttachedDelegate) {
    Field a("a", true, true), b("b", true, true);
    ime()->dispatchInsertText("lost", 4);  // nobody attached
    ASSERT_TRUE(a.attachWithIME());
    // Length 2 cuts "hi!" to "hi", the deletion leaves "h", and "ey" completes "hey". The text
    // sent before attaching must not turn up later.
    ime()->dispatchInsertText("hi!", 2);
    ime()->dispatchInsertText("x", 0);      // empty: nothing
    ime()->dispatchInsertText(nullptr, 3);  // null: nothing
    ime()->dispatchDeleteBackward();
    ime()->dispatchInsertText("ey", 2);
    EXPECT_EQ(a.text, "hey");
    EXPECT_EQ(b.text, "");
    EXPECT_TRUE(a.detachWithIME());
    EXPECT_FALSE(ime()->isAnyDelegateAttached());
}

TEST_F(IMEDispatcherTest, DelegateThatCannotAttachDropsTypedText) {
    Field locked("locked", false, true);
    EXPECT_FALSE(locked.attachWithIME());
    ime()->dispatchInsertText("abc", 3);
    EXPECT_EQ(locked.text, "");
    EXPECT_FALSE(locked.detachWithIME()) << "not attached";
}

TEST_F(IMEDispatcherTest, SwitchingNeedsTheOldToDetachAndTheNewToAttach) {
    Field sticky("sticky", true, false), next("next", true, true);
    ASSERT_TRUE(sticky.attachWithIME());
    // Drops the entry from sticky's own attach, so an empty log afterwards proves that the refused
    // switch notified neither side.
    g_log.clear();
    EXPECT_FALSE(next.attachWithIME()) << "sticky refuses to detach";
    EXPECT_FALSE(sticky.detachWithIME());
    EXPECT_TRUE(g_log.empty());
    ime()->dispatchInsertText("s", 1);
    EXPECT_EQ(sticky.text, "s");
    EXPECT_EQ(next.text, "");
}

TEST_F(IMEDispatcherTest, OldHearsDetachBeforeNewHearsAttach) {
    Field a("a", true, true), b("b", true, true);
    ASSERT_TRUE(a.attachWithIME());
    g_log.clear();
    ASSERT_TRUE(b.attachWithIME());
    EXPECT_EQ(g_log, (std::vector<std::string>{"a:detached", "b:attached"}));
    ime()->dispatchInsertText("z", 1);
    EXPECT_EQ(b.text, "z");
    EXPECT_EQ(a.text, "");
    b.detachWithIME();
}

TEST_F(IMEDispatcherTest, DestroyingTheAttachedDelegateCallsNoDetach) {
    {
        // The inner scope ends the delegate's life while it is attached. The log is global and
        // holds plain strings, so it can still be checked afterwards.
        Field gone("gone", true, true);
        ASSERT_TRUE(gone.attachWithIME());
        g_log.clear();
    }
    EXPECT_TRUE(g_log.empty());
    EXPECT_FALSE(ime()->isAnyDelegateAttached());
    ime()->dispatchInsertText("x", 1);  // must not reach the dead delegate
}

TEST_F(IMEDispatcherTest, KeyboardNotificationsReachEveryDelegateNewestFirst) {
    // The first delegate can never attach, yet it hears both notifications: being constructed is
    // enough. The order is the reverse of construction, not a preference for the attached one.
    Field first("first", false, false), second("second", true, true);
    ASSERT_TRUE(second.attachWithIME());
    g_log.clear();
    IMEKeyboardNotificationInfo info;
    ime()->dispatchKeyboardWillShow(info);
    ime()->dispatchKeyboardDidHide(info);
    EXPECT_EQ(g_log, (std::vector<std::string>{"second:willShow", "first:willShow", "second:didHide", "first:didHide"}));
    second.detachWithIME();
}

}  // namespace
