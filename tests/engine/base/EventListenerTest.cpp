/*
 * Checks the event listener kinds from the outside: when a listener has the callbacks it needs,
 * what state it starts in, what a clone carries over, and how an event reaches the user's
 * callback. Listeners come from their create functions and get callbacks as arguments or by
 * assignment to public members. Nothing is registered with a dispatcher; the tests call the
 * function returned by getOnEvent directly, or the touch callback itself. Lambdas capture test
 * locals by reference, so results land in the test's own variables.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/EventAcceleration.h"
#include "engine/base/EventCustom.h"
#include "engine/base/EventKeyboard.h"
#include "engine/base/EventListenerAcceleration.h"
#include "engine/base/EventListenerCustom.h"
#include "engine/base/EventListenerKeyboard.h"
#include "engine/base/EventListenerTouch.h"
#include "engine/platform/Touch.h"

using namespace engine;

TEST(EventListener, CheckAvailableFollowsTheCallbacksEachKindNeeds) {
    auto* oneByOne = EventListenerTouchOneByOne::create();
    EXPECT_FALSE(oneByOne->checkAvailable());
    oneByOne->onTouchEnded = [](Touch*, Event*) {};
    EXPECT_FALSE(oneByOne->checkAvailable()) << "only onTouchBegan makes it usable";
    oneByOne->onTouchBegan = [](Touch*, Event*) { return true; };
    EXPECT_TRUE(oneByOne->checkAvailable());

    // A cancelled handler alone is enough here, whereas one-by-one touch stays unusable until
    // onTouchBegan is set.
    auto* allAtOnce = EventListenerTouchAllAtOnce::create();
    EXPECT_FALSE(allAtOnce->checkAvailable());
    allAtOnce->onTouchesCancelled = [](const std::vector<Touch*>&, Event*) {};
    EXPECT_TRUE(allAtOnce->checkAvailable());

    auto* keyboard = EventListenerKeyboard::create();
    EXPECT_FALSE(keyboard->checkAvailable());
    keyboard->onKeyReleased = [](EventKeyboard::KeyCode, Event*) {};
    EXPECT_TRUE(keyboard->checkAvailable());

    // A null callback does not make create fail: it still returns a listener, one that reports
    // itself unusable.
    EXPECT_FALSE(EventListenerCustom::create("x", nullptr)->checkAvailable());
    EXPECT_TRUE(EventListenerCustom::create("x", [](EventCustom*) {})->checkAvailable());
}

TEST(EventListener, FreshListenersAreUnregisteredPausedAndEnabledWithTheirIds) {
    struct Case {
        EventListener* listener;
        EventListener::Type type;
        std::string id;
    };
    // The first four kinds have fixed IDs, while a custom listener takes the event name given to
    // create, so game_over is both name and ID.
    const Case cases[] = {
        {EventListenerTouchOneByOne::create(), EventListener::Type::TOUCH_ONE_BY_ONE, "__engine_touch_one_by_one"},
        {EventListenerTouchAllAtOnce::create(), EventListener::Type::TOUCH_ALL_AT_ONCE, "__engine_touch_all_at_once"},
        {EventListenerKeyboard::create(), EventListener::Type::KEYBOARD, "__engine_keyboard"},
        {EventListenerAcceleration::create([](Acceleration*, Event*) {}), EventListener::Type::ACCELERATION,
         "__engine_acceleration"},
        {EventListenerCustom::create("game_over", [](EventCustom*) {}), EventListener::Type::CUSTOM, "game_over"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        ASSERT_NE(c.listener, nullptr);
        EXPECT_EQ(c.listener->getType(), c.type);
        EXPECT_EQ(c.listener->getListenerID(), c.id);
        EXPECT_FALSE(c.listener->isRegistered());
        EXPECT_TRUE(c.listener->isPaused());
        EXPECT_TRUE(c.listener->isEnabled());
        EXPECT_EQ(c.listener->getReferenceCount(), 1u);
    }
}

TEST(EventListener, OneByOneCloneKeepsSwallowAndClaimedTouches) {
    auto* source = EventListenerTouchOneByOne::create();
    int began = 0;
    source->onTouchBegan = [&](Touch*, Event*) {
        ++began;
        return true;
    };
    source->setSwallowTouches(true);
    Touch touch;
    source->getClaimedTouches().push_back(&touch);
    // Both flags are set to the opposite of a fresh listener's, so the checks on the copy show
    // that clone resets them.
    source->setRegistered(true);
    source->setPaused(false);

    auto* copy = source->clone();
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, source);
    EXPECT_TRUE(copy->isSwallowTouches());
    ASSERT_EQ(copy->getClaimedTouches().size(), 1u);
    EXPECT_EQ(copy->getClaimedTouches()[0], &touch);
    EXPECT_FALSE(copy->isRegistered());
    EXPECT_TRUE(copy->isPaused());
    // The copied lambda still refers to this test's began, so one call through the copy raises it
    // to 1.
    copy->onTouchBegan(&touch, nullptr);
    EXPECT_EQ(began, 1);
}

// One event function serves both directions and chooses the callback by the event's pressed flag.
// The up event therefore logs 6, the number of KEY_ESCAPE.
TEST(EventListener, KeyboardCallbackPicksPressedOrReleased) {
    auto* keyboard = EventListenerKeyboard::create();
    std::vector<int> released;
    keyboard->onKeyReleased = [&](EventKeyboard::KeyCode code, Event*) { released.push_back(int(code)); };

    EventKeyboard down(EventKeyboard::KeyCode::KEY_ESCAPE, true);
    EventKeyboard up(EventKeyboard::KeyCode::KEY_ESCAPE, false);
    keyboard->getOnEvent()(&down);  // no onKeyPressed: ignored
    keyboard->getOnEvent()(&up);
    EXPECT_EQ(released, std::vector<int>{6});

    auto* copy = keyboard->clone();
    copy->getOnEvent()(&up);
    EXPECT_EQ(released.size(), 2u);
}

TEST(EventListener, KeyCodesKeepTheNumbersGameCodeCompares) {
    EXPECT_EQ(int(EventKeyboard::KeyCode::KEY_ESCAPE), 6);
    // Escape and back share one value, so a switch cannot list both as separate cases.
    EXPECT_EQ(int(EventKeyboard::KeyCode::KEY_BACK), 6);
    EXPECT_EQ(int(EventKeyboard::KeyCode::KEY_BACKSPACE), 7);
    EXPECT_EQ(int(EventKeyboard::KeyCode::KEY_RETURN), 10);
    // The ends are 25 apart, which leaves exactly one number per letter: 121 + 25 = 146.
    EXPECT_EQ(int(EventKeyboard::KeyCode::KEY_A), 121);
    EXPECT_EQ(int(EventKeyboard::KeyCode::KEY_Z), 146);
}

TEST(EventListener, AccelerationAndCustomForwardTheirPayload) {
    double seenX = 0;
    auto* acc = EventListenerAcceleration::create([&](Acceleration* a, Event*) { seenX = a->x; });
    EventAcceleration accEvent(Acceleration(0.5, 0, -1, 12.0));
    acc->clone()->getOnEvent()(&accEvent);
    EXPECT_EQ(seenX, 0.5);

    void* seenData = nullptr;
    auto* custom = EventListenerCustom::create("ping", [&](EventCustom* e) { seenData = e->getUserData(); });
    EventCustom ping("ping");
    int payload = 3;
    ping.setUserData(&payload);
    // The pointer must arrive unchanged; payload has to outlive this call.
    custom->clone()->getOnEvent()(&ping);
    EXPECT_EQ(seenData, &payload);
}
