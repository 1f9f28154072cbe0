/*
 * Checks the application object and the DisplayLink loop that paces its ticks. The link is a
 * shared instance driven by callbacks: poll runs on each refresh, tick runs when the animation
 * interval is due, and finish drains the GL queue when running free. A loop test installs its
 * callbacks, calls startMainLoop() and then runUntilStopped(), which returns after stop(), a tick
 * limit or the link's destruction. The callbacks capture locals by reference, so these tests
 * destroy the instance before they return.
 */
#include <gtest/gtest.h>

#include <vector>

#include <cstdlib>
#include <string>

#include "engine/base/ObjectFactory.h"
#include "engine/base/Ref.h"
#include "engine/base/ScriptSupport.h"
#include "engine/platform/Application.h"
#include "engine/platform/desktop/DisplayLink.h"
#include "engine/platform/desktop/PlatformSettings.h"
#include "tests/support/GLCallRecorder.h"
#include "tests/support/GLTest.h"

using namespace engine;

namespace {

// A test clears launchResult before run() to act out a refused launch, and reads launches to see
// how often the hook was called.
class TestApp : public Application {
public:
    bool launchResult = true;
    int launches = 0;
    bool applicationDidFinishLaunching() override {
        ++launches;
        return launchResult;
    }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
};

// What outlives directors goes with the application: the script engine and
// the object factory's type records.
TEST(Application, GoingItTakesTheScriptEngineAndTheObjectFactory) {
    struct Script : ScriptEngineProtocol {
        explicit Script(bool* deleted) : deleted(deleted) {}
        // Reports through a flag outside the object, since the object itself cannot be asked once
        // it is deleted.
        ~Script() override { *deleted = true; }
        int sendEvent(ScriptEvent*) override { return 0; }
        bool* deleted;
    };
    bool scriptDeleted = false;
    {
        TestApp app;
        // The manager takes over the pointer: nothing here deletes it, yet it must be gone when
        // the app is. scriptDeleted is declared outside the block because the destructor writes to
        // it.
        ScriptEngineManager::getInstance()->setScriptEngine(new Script(&scriptDeleted));
        ObjectFactory::Instance make = []() -> Ref* { return nullptr; };
        // Constructing the record is what registers the type. The factory function is a stub, as
        // no object is created here.
        ObjectFactory::TInfo record("ApplicationTestType", make);
        ASSERT_TRUE(ObjectFactory::getInstance()->isRegistered("ApplicationTestType"));
    }
    EXPECT_TRUE(scriptDeleted);
    EXPECT_EQ(ScriptEngineManager::getInstance()->getScriptEngine(), nullptr);
    EXPECT_FALSE(ObjectFactory::getInstance()->isRegistered("ApplicationTestType"));
}

TEST(Application, LanguageCodesFromLocaleNames) {
    const struct {
        const char* locale;
        const char* code;
        LanguageType type;
    } cases[] = {
        {"zh_CN.UTF-8", "zh", LanguageType::CHINESE}, {"zh-Hans-CN", "zh", LanguageType::CHINESE},
        {"en_GB", "en", LanguageType::ENGLISH},       {"sv_SE", "sv", LanguageType::ENGLISH},
        {"nb_NO", "nb", LanguageType::NORWEGIAN},     {"pl", "pl", LanguageType::POLISH},
        {"PT_br", "pt", LanguageType::PORTUGUESE},    {"C", "", LanguageType::ENGLISH},
        {"", "", LanguageType::ENGLISH},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        // The code is the part before the first separator, in lower case: "PT_br" gives "pt". "C"
        // names no language and gives an empty code. Codes without a language type of their own,
        // such as "sv", fall back to ENGLISH.
        const std::string code = Application::languageCodeFromLocale(c.locale);
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(Application::languageTypeFromCode(code), c.type);
    }
}

TEST(Application, SharedInstanceAndPreferredLanguageFromTheEnvironment) {
    // Expects no application to be left over from an earlier test. The constructor sets the shared
    // pointer, and the destructor clears it again, as the last check shows.
    EXPECT_EQ(Application::getInstance(), nullptr);
    {
        TestApp app;
        EXPECT_EQ(Application::getInstance(), &app);

        // SDL reads LANGUAGE / LANG; LANG alone is the fallback.
        setenv("LANGUAGE", "ja_JP", 1);
        setenv("LANG", "ja_JP.UTF-8", 1);
        EXPECT_STREQ(app.getCurrentLanguageCode(), "ja");
        EXPECT_EQ(app.getCurrentLanguage(), LanguageType::JAPANESE);
        unsetenv("LANGUAGE");
        unsetenv("LANG");
    }
    EXPECT_EQ(Application::getInstance(), nullptr);
}

TEST(Application, TargetPlatformComesFromTheSettings) {
    TestApp app;
    EXPECT_EQ(app.getTargetPlatform(), ApplicationProtocol::Platform::OS_IPHONE);
    PlatformSettings::get().targetPlatform = ApplicationProtocol::Platform::OS_IPAD;
    // Compared as a number, so reordering the enum shows up here.
    EXPECT_EQ(int(app.getTargetPlatform()), 5);
    // The settings are shared by the whole process, so the value is put back for the tests that
    // follow.
    PlatformSettings::get().targetPlatform = ApplicationProtocol::Platform::OS_IPHONE;
    EXPECT_FALSE(app.openURL(""));
}

TEST(Application, FrameIntervalIsTheWholeNumberOfRefreshes) {
    EXPECT_EQ(DisplayLink::frameIntervalFor(1.0 / 60), 1);
    EXPECT_EQ(DisplayLink::frameIntervalFor(0.25), 15);
    // 0.025 s is 1.5 refreshes at 60 Hz and is cut to 1, not rounded up. 0.25 s gives 15 and 0.05
    // s gives 3; anything below one refresh, even a negative interval, is raised to 1.
    EXPECT_EQ(DisplayLink::frameIntervalFor(double(0.025f)), 1);
    EXPECT_EQ(DisplayLink::frameIntervalFor(0.05), 3);
    EXPECT_EQ(DisplayLink::frameIntervalFor(0.001), 1) << "never zero";
    EXPECT_EQ(DisplayLink::frameIntervalFor(-1), 1);

    TestApp app;
    app.setAnimationInterval(0.25);
    EXPECT_EQ(DisplayLink::getInstance()->getFrameInterval(), 15);
    app.setAnimationInterval(1.0 / 60);
    EXPECT_EQ(DisplayLink::getInstance()->getFrameInterval(), 1);
}

TEST(Application, FailedLaunchStartsNoLoop) {
    TestApp app;
    app.launchResult = false;
    int refreshes = 0;
    // The poll function runs on each refresh of a loop, so a count of 0 proves that the loop never
    // started.
    DisplayLink::getInstance()->setPollFunction([&] { ++refreshes; });
    EXPECT_EQ(app.run(), 0);
    EXPECT_EQ(app.launches, 1);
    EXPECT_EQ(refreshes, 0);
    DisplayLink::destroyInstance();
}

TEST(DisplayLink, TicksOnceEveryFrameIntervalRefreshesAndPumpsEveryRefresh) {
    DisplayLink* link = DisplayLink::getInstance();
    int refreshes = 0, ticks = 0, ticksAtLastPoll = 0;
    link->setPollFunction([&] {
        ++refreshes;
        // Remembers how many ticks the last poll could see. At refresh 10 that is 3, so the tick
        // of refresh 9 was already done.
        ticksAtLastPoll = ticks;
        if (refreshes == 10) link->stop();
    });
    link->setTickFunction([&] { ++ticks; });
    link->setAnimationInterval(0.05);  // 3 refreshes
    link->startMainLoop();
    link->runUntilStopped();
    EXPECT_EQ(refreshes, 10);
    EXPECT_EQ(ticks, 3) << "refreshes 3, 6 and 9";
    EXPECT_EQ(ticksAtLastPoll, 3);
    EXPECT_EQ(link->getStats().ticks, 3u);
    DisplayLink::destroyInstance();
}

// The game's 0.025 s (a float widened to double): 40 ticks a second on the
// 60 Hz refreshes, one and a half refreshes apart on average.
TEST(DisplayLink, AFractionalIntervalTicksOnTheFirstRefreshAtOrAfterIt) {
    DisplayLink* link = DisplayLink::getInstance();
    int refreshes = 0;
    std::vector<int> tickedAt;
    link->setPollFunction([&] {
        if (++refreshes == 13) link->stop();
    });
    // Poll raises refreshes before the tick of the same refresh, so this stores the number of the
    // refresh the tick falls on.
    link->setTickFunction([&] { tickedAt.push_back(refreshes); });
    link->setAnimationInterval(double(0.025f));
    EXPECT_EQ(link->getFrameInterval(), 1) << "the phone's whole-refresh interval";
    link->startMainLoop();
    link->runUntilStopped();
    // Ticks fall due at 1.5, 3, 4.5, 6 refreshes and so on, each moved to the next whole refresh:
    // 2, 3, 5, 6. Due times must not count from the late tick, or every gap would grow to 2. The
    // widened float is a hair above 0.025, yet the second tick still has to land on refresh 3.
    EXPECT_EQ(tickedAt, (std::vector<int>{2, 3, 5, 6, 8, 9, 11, 12}));
    DisplayLink::destroyInstance();
}

// The pacing figures count intervals that are neither one refresh nor two.
TEST(DisplayLink, OnBeatIntervalsAreOneOrTwoRefreshesWithinTheSlack) {
    // At 60 Hz a refresh is about 16.67 ms, so the accepted bands lie around 16.67 and 33.33 ms
    // with their ends included. The slack has to stay small enough that 25 ms, one and a half
    // refreshes, falls between them.
    const double refresh = 1000.0 / DisplayLink::REFRESH_RATE, slack = DisplayLink::ON_BEAT_SLACK_MS;
    const struct {
        double ms;
        bool onBeat;
    } cases[] = {
        {refresh, true},          {2 * refresh, true},         {refresh + slack, true},
        {refresh - slack, true},  {2 * refresh + slack, true}, {refresh + slack + 0.01, false},
        {refresh - slack - 0.01, false}, {25.0, false},        {3 * refresh, false},
        {0.0, false},             {1.0, false},
    };
    for (const auto& c : cases) EXPECT_EQ(DisplayLink::isOnBeat(c.ms), c.onBeat) << c.ms << " ms";
}

TEST(DisplayLink, MaxTicksAndDestroyFromInsideATickEndTheLoop) {
    DisplayLink* link = DisplayLink::getInstance();
    int ticks = 0;
    link->setPollFunction([] {});
    link->setTickFunction([&] { ++ticks; });
    link->setMaxTicks(4);
    link->startMainLoop();
    link->runUntilStopped();
    EXPECT_EQ(ticks, 4);
    EXPECT_EQ(DisplayLink::getLastRunStats().ticks, 4u);

    // The director's purge destroys the link from inside a tick.
    link->setMaxTicks(0);
    // The tick limit was just set to 0, which means none, so only the destruction inside the tick
    // can end this run.
    link->setTickFunction([&] {
        ++ticks;
        DisplayLink::destroyInstance();
    });
    link->startMainLoop();
    link->runUntilStopped();  // the instance deletes itself on the way out
    EXPECT_EQ(ticks, 5);
    // 1 and not 5: the statistics start again with each run.
    EXPECT_EQ(DisplayLink::getLastRunStats().ticks, 1u) << "the stats outlive the instance";
    // link dangles from here on. getInstance() builds a new link, which the last line destroys in
    // turn.
    EXPECT_NE(DisplayLink::getInstance(), nullptr);
    DisplayLink::destroyInstance();
}

// Back to back, ticks would queue frames faster than a software rasteriser
// draws them: a free-running loop drains the queue every few ticks, a paced
// one leaves it to its sleeps.
TEST(DisplayLink, AFreeRunningLoopDrainsTheGLQueueEveryFewTicksAndAPacedOneNever) {
    constexpr uint64_t every = DisplayLink::FREE_RUNNING_FINISH_EVERY;
    static_assert(every > 1, "a drain every tick would stall the CPU on every frame");
    DisplayLink* link = DisplayLink::getInstance();
    uint64_t ticks = 0;
    std::vector<uint64_t> drainedAfter;
    link->setPollFunction([] {});
    link->setTickFunction([&] { ++ticks; });
    link->setFinishFunction([&] { drainedAfter.push_back(ticks); });
    link->setFreeRunning(true);
    // One tick beyond the third drain, to show that the end of a run adds no drain of its own.
    link->setMaxTicks(3 * every + 1);
    link->startMainLoop();
    link->runUntilStopped();
    EXPECT_EQ(drainedAfter, (std::vector<uint64_t>{every, 2 * every, 3 * every}));

    drainedAfter.clear();
    // The callbacks stay installed and hold this counter by reference, so resetting it is enough
    // for the second run.
    ticks = 0;
    link->setFreeRunning(false);
    link->setAnimationInterval(1.0 / 60);
    // Enough ticks for two drains if the loop were running free.
    link->setMaxTicks(2 * every);
    link->startMainLoop();
    link->runUntilStopped();
    EXPECT_EQ(ticks, 2 * every);
    EXPECT_TRUE(drainedAfter.empty());
    DisplayLink::destroyInstance();
}

// The default drain: glFinish on the director's view.
class DisplayLinkGLTest : public testsupport::GLTest {};

TEST_F(DisplayLinkGLTest, TheDefaultDrainIsAGLFinishOnTheDirectorsView) {
    // The default drain works on the director's view, so without one the count below would say
    // nothing.
    ASSERT_NE(testsupport::HeadlessGL::viewOnDirector(), nullptr);
    DisplayLink* link = DisplayLink::getInstance();
    link->setPollFunction([] {});
    link->setTickFunction([] {});
    link->setFreeRunning(true);
    link->setMaxTicks(2 * DisplayLink::FREE_RUNNING_FINISH_EVERY);
    // Recording starts only now, so GL calls made during set-up are not counted. No finish
    // function is set, which leaves the default in place, and twice the drain interval gives two
    // calls.
    testsupport::GLCallLog::start();
    link->startMainLoop();
    link->runUntilStopped();
    testsupport::GLCallLog::stop();
    EXPECT_EQ(testsupport::GLCallLog::count("glFinish"), 2);
    DisplayLink::destroyInstance();
}

}  // namespace
