/*
 * Checks an event dispatcher on its own, without a running scene, mostly through listeners of
 * fixed priority. Each test gets a new dispatcher and three touches, registers listeners that log
 * to calls_, sends events through the helpers and compares the log with the exact expected
 * sequence. The main subject is change during a dispatch: listeners removed, added or given a new
 * priority inside a callback, often followed by a nested dispatch. Further tests cover reference
 * counts, custom events and the life of a touch from its claim to its end.
 */
#include <gtest/gtest.h>

#include <functional>

#include <string>
#include <vector>

#include "engine/2d/Node.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/EventCustom.h"
#include "engine/base/EventDispatcher.h"
#include "engine/base/EventKeyboard.h"
#include "engine/base/EventListenerCustom.h"
#include "engine/base/EventListenerKeyboard.h"
#include "engine/base/EventListenerTouch.h"
#include "engine/base/EventTouch.h"
#include "engine/base/RefPtr.h"
#include "engine/platform/Touch.h"

using namespace engine;

namespace {

class EventDispatcherTest : public ::testing::Test {
protected:
    // The dispatcher and the touches are created with new, so the fixture owns one reference to
    // each and TearDown gives them back. Touch i has id i, and the logs print that id.
    void SetUp() override {
        dispatcher_ = new EventDispatcher();
        dispatcher_->setEnabled(true);
        for (int i = 0; i < 3; ++i) {
            touches_[i] = new Touch();
            touches_[i]->setTouchInfo(i, 10.0f * i, 20.0f * i);
        }
    }
    void TearDown() override {
        dispatcher_->release();
        for (Touch* t : touches_) t->release();
    }

    // One event carries a single phase for all its touches, so a test that needs one finger to end
    // while another moves must send two events.
    void sendTouches(EventTouch::EventCode code, std::vector<Touch*> touches) {
        EventTouch event;
        event.setEventCode(code);
        event.setTouches(touches);
        dispatcher_->dispatchEvent(&event);
    }

    void sendKey() {
        EventKeyboard event(EventKeyboard::KeyCode::KEY_ESCAPE, true);
        dispatcher_->dispatchEvent(&event);
    }

    // The listener comes from the autorelease pool. Registration adds the dispatcher's own
    // reference, which is what the reference counts in the tests below rely on.
    EventListenerKeyboard* keyListener(const std::string& name) {
        auto* l = EventListenerKeyboard::create();
        l->onKeyPressed = [this, name](EventKeyboard::KeyCode, Event*) { calls_.push_back(name); };
        return l;
    }

    // One-by-one listener that logs "name:phase:touchId" and claims on began.
    EventListenerTouchOneByOne* touchListener(const std::string& name, bool claim, bool swallow) {
        auto* l = EventListenerTouchOneByOne::create();
        l->setSwallowTouches(swallow);
        // The return value decides the rest of the touch's life: only a listener that returned
        // true hears its moved, ended or cancelled.
        l->onTouchBegan = [this, name, claim](Touch* t, Event*) {
            calls_.push_back(name + ":began:" + std::to_string(t->getId()));
            return claim;
        };
        l->onTouchMoved = [this, name](Touch* t, Event*) { calls_.push_back(name + ":moved:" + std::to_string(t->getId())); };
        l->onTouchEnded = [this, name](Touch* t, Event*) { calls_.push_back(name + ":ended:" + std::to_string(t->getId())); };
        l->onTouchCancelled = [this, name](Touch* t, Event*) {
            calls_.push_back(name + ":cancelled:" + std::to_string(t->getId()));
        };
        return l;
    }

    EventListenerTouchAllAtOnce* allListener(const std::string& name) {
        auto* l = EventListenerTouchAllAtOnce::create();
        // Builds one callback per phase. It stores phase as a bare pointer, which is fine for the
        // string literals passed below but not for a temporary string.
        auto log = [this, name](const char* phase) {
            return [this, name, phase](const std::vector<Touch*>& touches, Event*) {
                std::string ids;
                // The ids are joined without a separator, so touches 0 and 2 are logged as "02".
                // This stays readable only while ids have one digit.
                for (Touch* t : touches) ids += std::to_string(t->getId());
                calls_.push_back(name + ":" + phase + ":" + ids);
            };
        };
        l->onTouchesBegan = log("began");
        l->onTouchesMoved = log("moved");
        l->onTouchesEnded = log("ended");
        return l;
    }

    using Calls = std::vector<std::string>;
    EventDispatcher* dispatcher_ = nullptr;
    Touch* touches_[3] = {};
    Calls calls_;
};

TEST_F(EventDispatcherTest, FixedPrioritiesRunNegativeAscendingThenPositiveAscending) {
    // Registered out of order on purpose: the expected sequence can come only from sorting by
    // priority.
    for (int p : {3, -1, 1, -5}) dispatcher_->addEventListenerWithFixedPriority(keyListener(std::to_string(p)), p);
    sendKey();
    EXPECT_EQ(calls_, (Calls{"-5", "-1", "1", "3"}));

    calls_.clear();
    auto* late = keyListener("-3");
    // Registered at 7 and moved to -3 before any event, so it must land between -5 and -1. Its
    // name already gives the final priority.
    dispatcher_->addEventListenerWithFixedPriority(late, 7);
    dispatcher_->setPriority(late, -3);
    sendKey();
    EXPECT_EQ(calls_, (Calls{"-5", "-3", "-1", "1", "3"}));
}

TEST_F(EventDispatcherTest, RefusedRegistrationsTakeNoReference) {
    // A count of 1 is the pool's reference alone. The dispatcher would add its own on success, so
    // an unchanged count shows that a refused listener is not held anywhere.
    auto* incomplete = EventListenerTouchOneByOne::create();  // no onTouchBegan
    dispatcher_->addEventListenerWithFixedPriority(incomplete, 1);
    EXPECT_FALSE(incomplete->isRegistered());
    EXPECT_EQ(incomplete->getReferenceCount(), 1u);

    auto* zero = keyListener("zero");
    dispatcher_->addEventListenerWithFixedPriority(zero, 0);  // 0 is the scene graph's
    EXPECT_FALSE(zero->isRegistered());
    EXPECT_EQ(zero->getReferenceCount(), 1u);

    auto* ok = keyListener("ok");
    dispatcher_->addEventListenerWithFixedPriority(ok, 1);
    // The count runs 1 after create, 2 once registered, still 2 after the refused second
    // registration, and 1 again after the removal. Had the refusal taken a reference, the single
    // removal would leave 2.
    EXPECT_EQ(ok->getReferenceCount(), 2u);
    dispatcher_->addEventListenerWithFixedPriority(ok, 2);  // twice: refused
    EXPECT_EQ(ok->getReferenceCount(), 2u);
    dispatcher_->removeEventListener(ok);
    EXPECT_EQ(ok->getReferenceCount(), 1u);
    EXPECT_FALSE(ok->isRegistered());
}

TEST_F(EventDispatcherTest, DisabledListenersAndDisabledDispatcherDeliverNothing) {
    auto* a = keyListener("a");
    dispatcher_->addEventListenerWithFixedPriority(a, 1);
    // A disabled listener remains registered; enabling it again is enough for it to be heard, as
    // the last dispatch shows.
    a->setEnabled(false);
    sendKey();
    EXPECT_TRUE(calls_.empty());
    a->setEnabled(true);
    dispatcher_->setEnabled(false);
    sendKey();
    sendTouches(EventTouch::EventCode::BEGAN, {touches_[0]});
    EXPECT_TRUE(calls_.empty());
    dispatcher_->setEnabled(true);
    sendKey();
    EXPECT_EQ(calls_, (Calls{"a"}));
}

TEST_F(EventDispatcherTest, StopPropagationEndsTheDispatch) {
    dispatcher_->addEventListenerWithFixedPriority(keyListener("first"), 1);
    auto* stopper = EventListenerKeyboard::create();
    // The stop affects only listeners still to come: first, at priority 1, has already run, while
    // after, at 3, is skipped.
    stopper->onKeyPressed = [this](EventKeyboard::KeyCode, Event* e) {
        calls_.push_back("stopper");
        e->stopPropagation();
    };
    dispatcher_->addEventListenerWithFixedPriority(stopper, 2);
    dispatcher_->addEventListenerWithFixedPriority(keyListener("after"), 3);
    sendKey();
    EXPECT_EQ(calls_, (Calls{"first", "stopper"}));
}

TEST_F(EventDispatcherTest, ListenerRemovedInItsCallbackIsReleasedAfterTheDispatch) {
    auto* self = EventListenerKeyboard::create();
    self->retain();  // counts: the pool, this test, then the dispatcher
    // The callback object is owned by the listener it removes. If the dispatcher let go at once,
    // the last reference could vanish while this very function is still running, so the removal
    // only takes effect on the count after the walk.
    self->onKeyPressed = [this, self](EventKeyboard::KeyCode, Event*) {
        calls_.push_back("self");
        dispatcher_->removeEventListener(self);
        EXPECT_EQ(self->getReferenceCount(), 3u) << "kept in place during the dispatch";
    };
    dispatcher_->addEventListenerWithFixedPriority(self, 1);
    dispatcher_->addEventListenerWithFixedPriority(keyListener("other"), 2);

    sendKey();
    EXPECT_EQ(calls_, (Calls{"self", "other"}));
    // What remains is the pool's reference and the one taken by this test, which the final release
    // gives back.
    EXPECT_EQ(self->getReferenceCount(), 2u) << "dispatcher let go once the dispatch ended";
    calls_.clear();
    sendKey();
    EXPECT_EQ(calls_, (Calls{"other"}));
    self->release();
}

TEST_F(EventDispatcherTest, ListenerAddedInACallbackWaitsForTheNextOutermostDispatch) {
    auto* adder = EventListenerKeyboard::create();
    bool added = false;
    adder->onKeyPressed = [&](EventKeyboard::KeyCode, Event*) {
        calls_.push_back("adder");
        // Without this flag each key press would register another "new" listener and the second
        // expectation would not hold.
        if (!added) {
            added = true;
            // Priority -1 would put the new listener ahead of adder, so its absence from the first
            // log shows that it was held back and not just sorted behind.
            dispatcher_->addEventListenerWithFixedPriority(keyListener("new"), -1);
            // A nested dispatch does not see it either.
            dispatcher_->dispatchCustomEvent("nested");
        }
    };
    dispatcher_->addEventListenerWithFixedPriority(adder, 1);
    sendKey();
    EXPECT_EQ(calls_, (Calls{"adder"}));
    calls_.clear();
    sendKey();
    EXPECT_EQ(calls_, (Calls{"new", "adder"}));
}

TEST_F(EventDispatcherTest, NestedDispatchAfterARemovalKeepsTheOuterWalkIntact) {
    // A nested dispatch of the same id that follows a removal must not shrink
    // the vector the outer dispatch is still walking, or "last" is skipped.
    auto* victim = keyListener("victim");
    auto* remover = EventListenerKeyboard::create();
    int depth = 0;
    remover->onKeyPressed = [&](EventKeyboard::KeyCode, Event*) {
        calls_.push_back("remover");
        // True for the outer call only; the nested one sees depth 1 and just logs, which ends the
        // recursion.
        if (depth++ == 0) {
            dispatcher_->removeEventListener(victim);
            sendKey();
        }
    };
    dispatcher_->addEventListenerWithFixedPriority(victim, 1);
    dispatcher_->addEventListenerWithFixedPriority(remover, 2);
    dispatcher_->addEventListenerWithFixedPriority(keyListener("last"), 3);
    // The outer walk calls victim and then remover, which removes victim. The nested walk skips
    // victim and calls remover and last, and the outer walk then still reaches last.
    sendKey();
    EXPECT_EQ(calls_, (Calls{"victim", "remover", "remover", "last", "last"}));
}

TEST_F(EventDispatcherTest, NestedDispatchDoesNotResortTheOuterWalk) {
    // A callback changes a priority and dispatches the same id again: the
    // outer walk must still call every listener exactly once.
    EventListenerKeyboard* third = keyListener("third");
    auto* first = EventListenerKeyboard::create();
    int depth = 0;
    first->onKeyPressed = [&](EventKeyboard::KeyCode, Event*) {
        // The label tells the two levels apart. depth goes back to 0 after the nested dispatch, so
        // the next outermost key press nests once more.
        calls_.push_back(depth ? "in:first" : "first");
        if (depth == 0) {
            ++depth;
            // third moves from 3 to -1 while the outer walk stands at first. Sorting now would
            // shift first and second one place back under the walk, so first would be called a
            // second time.
            dispatcher_->setPriority(third, -1);
            sendKey();
            --depth;
        }
    };
    dispatcher_->addEventListenerWithFixedPriority(first, 1);
    dispatcher_->addEventListenerWithFixedPriority(keyListener("second"), 2);
    dispatcher_->addEventListenerWithFixedPriority(third, 3);
    sendKey();
    // The nested walk still uses the old order in:first, second, third, although third has
    // priority -1 by then. The outer walk then finishes with second and third.
    EXPECT_EQ(calls_, (Calls{"first", "in:first", "second", "third", "second", "third"}));
    calls_.clear();
    sendKey();  // the next outermost dispatch sorts; the nested one inside "first" repeats that order
    EXPECT_EQ(calls_, (Calls{"third", "first", "third", "in:first", "second", "second"}));
}

TEST_F(EventDispatcherTest, NestedDispatchOfAnotherIdSortsIt) {
    // Inside the callback of "a", b2 moves from priority 2 to -1 and "b" is
    // dispatched: "b" is not being walked, so it is sorted before its walk.
    auto custom = [this](const std::string& name) {
        // The event name is the first letter of the listener's name, so b1 and b2 both listen to
        // "b" but log under their own names.
        auto* l = EventListenerCustom::create(name.substr(0, 1), [this, name](EventCustom*) { calls_.push_back(name); });
        return l;
    };
    EventListenerCustom* b1 = custom("b1");
    EventListenerCustom* b2 = custom("b2");
    auto* a = EventListenerCustom::create("a", [&](EventCustom*) {
        calls_.push_back("a");
        dispatcher_->setPriority(b2, -1);
        dispatcher_->dispatchCustomEvent("b");
    });
    dispatcher_->addEventListenerWithFixedPriority(a, 1);
    dispatcher_->addEventListenerWithFixedPriority(b1, 1);
    dispatcher_->addEventListenerWithFixedPriority(b2, 2);
    // This first dispatch leaves the "b" listeners sorted as b1, b2. The change made later inside
    // "a" must therefore cause a new sort of its own.
    dispatcher_->dispatchCustomEvent("b");
    EXPECT_EQ(calls_, (Calls{"b1", "b2"}));
    calls_.clear();
    dispatcher_->dispatchCustomEvent("a");
    // Only "a" is being walked when "b" is sent, so the new priority counts at once: b2 at -1
    // comes before b1 at 1.
    EXPECT_EQ(calls_, (Calls{"a", "b2", "b1"}));
}

TEST_F(EventDispatcherTest, TouchDispatchInsideACustomCallbackSortsTheTouchListeners) {
    // Neither touch listener claims or swallows, so both hear the same began and the log shows
    // nothing but their order.
    EventListenerTouchOneByOne* late = touchListener("late", false, false);
    auto* a = EventListenerCustom::create("a", [&](EventCustom*) {
        // late goes from 2 to -1, ahead of early at 1. The walk in progress is that of the custom
        // event, so the touch listeners are free to be sorted.
        dispatcher_->setPriority(late, -1);
        sendTouches(EventTouch::EventCode::BEGAN, {touches_[0]});
    });
    dispatcher_->addEventListenerWithFixedPriority(a, 1);
    dispatcher_->addEventListenerWithFixedPriority(touchListener("early", false, false), 1);
    dispatcher_->addEventListenerWithFixedPriority(late, 2);
    dispatcher_->dispatchCustomEvent("a");
    EXPECT_EQ(calls_, (Calls{"late:began:0", "early:began:0"}));
}

TEST_F(EventDispatcherTest, ListenerRemovedAndAddedAgainDuringADispatchIsFiledOnce) {
    auto* self = EventListenerKeyboard::create();
    bool first = true;
    self->onKeyPressed = [&](EventKeyboard::KeyCode, Event*) {
        calls_.push_back("self");
        if (first) {
            first = false;
            // The removal leaves the listener's slot in the list until the walk is over, while the
            // new registration asks for a place too. If both were kept, the next key press would
            // log "self" twice.
            dispatcher_->removeEventListener(self);
            dispatcher_->addEventListenerWithFixedPriority(self, 1);
        }
    };
    dispatcher_->addEventListenerWithFixedPriority(self, 1);
    sendKey();
    calls_.clear();
    sendKey();
    EXPECT_EQ(calls_, Calls{"self"});
    // A single removal must silence the listener completely; a second entry left in the list would
    // still log here.
    dispatcher_->removeEventListener(self);
    calls_.clear();
    sendKey();
    EXPECT_TRUE(calls_.empty());

    // Removed while another id is dispatched, its slot stays until its own
    // id is: registered again before that, it is still filed once.
    dispatcher_->addEventListenerWithFixedPriority(self, 1);
    EventListenerCustom* remover =
        dispatcher_->addCustomEventListener("remove", [&](EventCustom*) { dispatcher_->removeEventListener(self); });
    dispatcher_->dispatchCustomEvent("remove");
    dispatcher_->addEventListenerWithFixedPriority(self, 1);
    sendKey();
    EXPECT_EQ(calls_, Calls{"self"});
    dispatcher_->removeEventListener(remover);
}

TEST_F(EventDispatcherTest, CustomListenersHearTheirNameAndGoWithRemoveByID) {
    int a = 0, b = 0, other = 0;
    // User data arrives as an untyped pointer. Sender and listener must agree on its type, here
    // int, and it needs to live only until the dispatch returns.
    dispatcher_->addCustomEventListener("score", [&](EventCustom* e) { a += *static_cast<int*>(e->getUserData()); });
    dispatcher_->addCustomEventListener("score", [&](EventCustom*) { ++b; });
    dispatcher_->addCustomEventListener("other", [&](EventCustom*) { ++other; });
    int points = 5;
    dispatcher_->dispatchCustomEvent("score", &points);
    EXPECT_EQ(a, 5);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(other, 0);

    // Removes both "score" listeners with one call, whereas "other" is untouched. Sending "score"
    // afterwards finds nobody and leaves a at 5.
    dispatcher_->removeEventListenersForListenerID("score");
    EXPECT_FALSE(dispatcher_->hasEventListener("score"));
    dispatcher_->dispatchCustomEvent("score", &points);
    EXPECT_EQ(a, 5);
    EXPECT_TRUE(dispatcher_->hasEventListener("other"));
}

TEST_F(EventDispatcherTest, RemoveAllKeepsTheInternalCustomListeners) {
    int foreground = 0, game = 0;
    // Registered in the same way as "game", so only the event name can make the difference between
    // being kept and being removed.
    dispatcher_->addCustomEventListener("event_come_to_foreground", [&](EventCustom*) { ++foreground; });
    dispatcher_->addCustomEventListener("game", [&](EventCustom*) { ++game; });
    dispatcher_->addEventListenerWithFixedPriority(keyListener("key"), 1);
    dispatcher_->removeAllEventListeners();
    dispatcher_->dispatchCustomEvent("event_come_to_foreground");
    dispatcher_->dispatchCustomEvent("game");
    sendKey();
    EXPECT_EQ(foreground, 1);
    EXPECT_EQ(game, 0);
    EXPECT_TRUE(calls_.empty());
}

// ---- touches

TEST_F(EventDispatcherTest, UnclaimedTouchNeverHearsMovedOrEnded) {
    // Returning false on began means no claim, so the moved and ended events for touch 0 have no
    // listener to go to.
    dispatcher_->addEventListenerWithFixedPriority(touchListener("no", false, false), 1);
    sendTouches(EventTouch::EventCode::BEGAN, {touches_[0]});
    sendTouches(EventTouch::EventCode::MOVED, {touches_[0]});
    sendTouches(EventTouch::EventCode::ENDED, {touches_[0]});
    EXPECT_EQ(calls_, (Calls{"no:began:0"}));
}

TEST_F(EventDispatcherTest, ClaimingWithoutSwallowLetsTheNextListenerClaimToo) {
    auto* first = touchListener("a", true, false);
    dispatcher_->addEventListenerWithFixedPriority(first, 1);
    dispatcher_->addEventListenerWithFixedPriority(touchListener("b", true, false), 2);
    sendTouches(EventTouch::EventCode::BEGAN, {touches_[0]});
    sendTouches(EventTouch::EventCode::MOVED, {touches_[0]});
    sendTouches(EventTouch::EventCode::ENDED, {touches_[0]});
    // Both claim touch 0, and each later phase goes to a and then b, in priority order, before the
    // next phase is sent.
    EXPECT_EQ(calls_, (Calls{"a:began:0", "b:began:0", "a:moved:0", "b:moved:0", "a:ended:0", "b:ended:0"}));
    EXPECT_TRUE(first->getClaimedTouches().empty()) << "ended forgets the claim";
}

// A touch that ends while its listener cannot hear it is still forgotten:
// the next touch in the same slot is not delivered to it as moved or ended
// (a button disabled while held must not fire from another finger).
TEST_F(EventDispatcherTest, AnEndUnheardStillDropsTheClaim) {
    struct Case {
        const char* name;
        // Called with true to silence the listener and with false to let it hear again, which is
        // why the lambdas below negate the value for setEnabled but pass it on as it is for
        // setPaused.
        std::function<void(EventListener*, bool)> mute;
        EventTouch::EventCode end;
    };
    const Case cases[] = {
        {"dispatcher off", [this](EventListener*, bool on) { dispatcher_->setEnabled(!on); }, EventTouch::EventCode::ENDED},
        {"listener disabled", [](EventListener* l, bool on) { l->setEnabled(!on); }, EventTouch::EventCode::ENDED},
        {"listener paused", [](EventListener* l, bool on) { l->setPaused(on); }, EventTouch::EventCode::CANCELLED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        calls_.clear();
        auto* a = touchListener("a", true, false);
        dispatcher_->addEventListenerWithFixedPriority(a, 1);
        // Two fingers are claimed and only touch 0 ends while muted. Touch 1 is the control: its
        // claim has to survive.
        sendTouches(EventTouch::EventCode::BEGAN, {touches_[0], touches_[1]});
        c.mute(a, true);
        sendTouches(c.end, {touches_[0]});
        c.mute(a, false);
        EXPECT_EQ(a->getClaimedTouches(), std::vector<Touch*>{touches_[1]}) << "the other finger keeps its claim";
        // Touch 0 has no claim any more, so only touch 1 is delivered: "a:moved:1" and
        // "a:ended:1". Sending both in one event would expose a claim that was kept by mistake.
        sendTouches(EventTouch::EventCode::MOVED, {touches_[0], touches_[1]});
        sendTouches(EventTouch::EventCode::ENDED, {touches_[0], touches_[1]});
        EXPECT_EQ(calls_, (Calls{"a:began:0", "a:began:1", "a:moved:1", "a:ended:1"}));
        // Each case registers its own listener, so the old one has to go or it would log in the
        // next round as well.
        dispatcher_->removeEventListener(a);
    }
    // A stopped end reaches the first listener only; the second forgets too.
    calls_.clear();
    auto* stopper = touchListener("s", true, false);
    // Replaces the logging callback of the helper. b's claim has to be dropped although its own
    // onTouchEnded is not reached.
    stopper->onTouchEnded = [](Touch*, Event* e) { e->stopPropagation(); };
    auto* b = touchListener("b", true, false);
    dispatcher_->addEventListenerWithFixedPriority(stopper, 1);
    dispatcher_->addEventListenerWithFixedPriority(b, 2);
    sendTouches(EventTouch::EventCode::BEGAN, {touches_[0]});
    sendTouches(EventTouch::EventCode::ENDED, {touches_[0]});
    EXPECT_TRUE(b->getClaimedTouches().empty());
}

TEST_F(EventDispatcherTest, SwallowedTouchesAreHiddenFromLaterListenersAndAllAtOnce) {
    // "swallow" claims only touch 1 and swallows it.
    auto* swallow = EventListenerTouchOneByOne::create();
    swallow->setSwallowTouches(true);
    swallow->onTouchBegan = [this](Touch* t, Event*) {
        calls_.push_back("swallow:began:" + std::to_string(t->getId()));
        // Claims by touch id, so a single began event contains both a swallowed touch and touches
        // that pass through.
        return t->getId() == 1;
    };
    swallow->onTouchEnded = [this](Touch* t, Event*) { calls_.push_back("swallow:ended:" + std::to_string(t->getId())); };
    dispatcher_->addEventListenerWithFixedPriority(swallow, -1);
    dispatcher_->addEventListenerWithFixedPriority(touchListener("later", true, false), 1);
    dispatcher_->addEventListenerWithFixedPriority(allListener("all"), 2);

    sendTouches(EventTouch::EventCode::BEGAN, {touches_[0], touches_[1], touches_[2]});
    // Touches are the outer loop and listeners the inner one. Touch 0 goes to swallow and later,
    // touch 1 stops at swallow, touch 2 goes to both. What is left, 0 and 2, then reaches the
    // all-at-once listener in one call.
    EXPECT_EQ(calls_, (Calls{"swallow:began:0", "later:began:0", "swallow:began:1", "swallow:began:2",
                             "later:began:2", "all:began:02"}));

    calls_.clear();
    sendTouches(EventTouch::EventCode::ENDED, {touches_[1]});
    EXPECT_EQ(calls_, (Calls{"swallow:ended:1"})) << "every touch swallowed: all-at-once hears nothing";
}

TEST_F(EventDispatcherTest, StopPropagationInATouchCallbackSkipsLaterTouchesAndAllAtOnce) {
    auto* stopper = EventListenerTouchOneByOne::create();
    // The listener does not swallow, so it is the stop and not the claim that silences the rest.
    // Even this listener is not asked about touch 1.
    stopper->onTouchBegan = [this](Touch* t, Event* e) {
        calls_.push_back("stop:" + std::to_string(t->getId()));
        e->stopPropagation();
        return true;
    };
    dispatcher_->addEventListenerWithFixedPriority(stopper, 1);
    dispatcher_->addEventListenerWithFixedPriority(allListener("all"), 2);
    sendTouches(EventTouch::EventCode::BEGAN, {touches_[0], touches_[1]});
    EXPECT_EQ(calls_, (Calls{"stop:0"}));
}

TEST_F(EventDispatcherTest, TouchListenerRemovedDuringTouchDispatchIsNotCalledAgain) {
    auto* first = EventListenerTouchOneByOne::create();
    auto* second = touchListener("second", true, false);
    first->onTouchBegan = [&](Touch* t, Event*) {
        calls_.push_back("first:" + std::to_string(t->getId()));
        // Runs once for each touch, so the second pass removes a listener that is already removed,
        // and it also adds a second "added" listener.
        dispatcher_->removeEventListener(second);
        dispatcher_->addEventListenerWithFixedPriority(touchListener("added", true, false), 3);
        return false;
    };
    dispatcher_->addEventListenerWithFixedPriority(first, 1);
    dispatcher_->addEventListenerWithFixedPriority(second, 2);
    sendTouches(EventTouch::EventCode::BEGAN, {touches_[0], touches_[1]});
    // second is gone before its turn for touch 0, and the listeners added here wait until this
    // dispatch is over, so neither shows up for touch 1.
    EXPECT_EQ(calls_, (Calls{"first:0", "first:1"}));

    calls_.clear();
    dispatcher_->removeEventListener(first);
    sendTouches(EventTouch::EventCode::BEGAN, {touches_[2]});
    // Two "added" listeners were queued (one per touch), both filed now.
    EXPECT_EQ(calls_, (Calls{"added:began:2", "added:began:2"}));
}

// Removing a target's listeners releases them; a listener whose callback
// holds the last reference to another node lets that node's destructor
// remove its own pending listeners from the same list. The walk must still
// reach every listener of the target.
TEST_F(EventDispatcherTest, RemovingATargetsListenersSurvivesANodeFreedOnTheWay) {
    // Both nodes are tied to the fixture's dispatcher, so what their life cycle does to listeners
    // lands in the lists under test.
    Node* target = Node::create();
    target->setEventDispatcher(dispatcher_);
    EventListenerCustom* last = nullptr;
    auto* go = EventListenerCustom::create("go", [&](EventCustom*) {
        // Added during a dispatch: all three wait in the pending list.
        Node* other = Node::create();
        other->setEventDispatcher(dispatcher_);
        dispatcher_->addEventListenerWithSceneGraphPriority(EventListenerCustom::create("x", [](EventCustom*) {}), other);
        // This callback is the only owner of `other` once the pool is drained.
        dispatcher_->addEventListenerWithSceneGraphPriority(
            EventListenerCustom::create("x", [holds = RefPtr<Node>(other)](EventCustom*) {}), target);
        last = EventListenerCustom::create("x", [](EventCustom*) {});
        // Kept alive by the test, so that its associated node can be read after the dispatcher has
        // released it.
        last->retain();
        dispatcher_->addEventListenerWithSceneGraphPriority(last, target);
        PoolManager::getInstance()->getCurrentPool()->clear();
        // The target's first listener holds the last reference to other. Releasing it destroys
        // that node, whose destructor takes the "x" listener in front of it out of the same list.
        // The entries behind move up in the middle of the walk, and last must be reached all the
        // same.
        dispatcher_->removeEventListenersForTarget(target);
    });
    // Needed because the callback drains the pool, which would otherwise free target before its
    // listeners are removed.
    target->retain();
    dispatcher_->addEventListenerWithFixedPriority(go, 1);
    dispatcher_->dispatchCustomEvent("go");
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->getAssociatedNode(), nullptr) << "a listener of the target was left behind";
    dispatcher_->removeEventListener(last);
    last->release();
    target->release();
}

}  // namespace
