/*
 * Drives the debug console without a connection: command lines go to execute, and replies come
 * back through an output function that collects them in one string. Some commands act at once,
 * while others are posted to the scheduler and act during its next step, so their tests look at
 * the state before and after runPosted. Other tests cover the log function, uploads into a
 * temporary folder, the scene graph printer and the parsing helpers. The fixture's console is not
 * the director's live one, which is where engine log lines are forwarded.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/2d/Scene.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Console.h"
#include "engine/base/Director.h"
#include "engine/base/EventDispatcher.h"
#include "engine/base/EventListenerTouch.h"
#include "engine/base/Scheduler.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Touch.h"
#include "engine/renderer/Image.h"
#include "engine/renderer/TextureCache.h"
#include "tests/support/FrameStepper.h"
#include "tests/support/Files.h"
#include "tests/support/GLTest.h"

namespace {

using engine::Console;

// The destructor body runs before the members are destroyed, so the console is released while the
// director still exists; clock, declared first, goes last.
struct ConsoleTest : ::testing::Test {
    // Ends the director at the end, as every other fixture's: what the
    // touch commands left on it goes with it.
    testsupport::FrameStepper clock;
    Console* console = new Console();
    std::string sent;
    // Appends to sent, so a test that checks several replies in full has to clear it in between.
    Console::Output out = [this](const std::string& text) { sent += text; };

    ~ConsoleTest() override { console->release(); }
    // Posted handlers run at the end of the next scheduler step.
    void runPosted() { engine::Director::getInstance()->getScheduler()->update(0.016f); }
};

TEST(Log, WritesPrefixTextAndNewline) {
    testing::internal::CaptureStdout();
    engine::log("%d", 5);
    engine::log("%s and %s", "this", "that");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "engine: 5\nengine: this and that\n");
}

TEST(Log, LongLinesAreCutButKeepTheirNewline) {
    std::string longText(20000, 'x');
    testing::internal::CaptureStdout();
    engine::log("%s", longText.c_str());
    std::string written = testing::internal::GetCapturedStdout();
    EXPECT_EQ(written.substr(0, 9), "engine: x");
    EXPECT_EQ(written.back(), '\n');
    // The limit applies to the message alone: 8 characters of prefix, 16380 of text and the
    // newline.
    EXPECT_EQ(written.size(), std::string("engine: ").size() + 16380 + 1);
}

TEST_F(ConsoleTest, ForwardingIsOffSoLogKeepsNothing) {
    EXPECT_FALSE(console->isForwardingDebugStrings());
    console->log("ignored\n");
    EXPECT_TRUE(console->takeDebugStrings().empty());

    console->execute("debugmsg on", out);
    EXPECT_TRUE(console->isForwardingDebugStrings());
    console->log("kept\n");
    console->execute("debugmsg", out);
    EXPECT_EQ(sent, "Debug message is: on\n");
    console->execute("debugmsg off", out);
    console->log("ignored again\n");
    // Only the line logged while forwarding was on is queued. Switching it off stops new lines but
    // does not discard those already kept.
    EXPECT_EQ(console->takeDebugStrings(), std::vector<std::string>{"kept\n"});
}

TEST_F(ConsoleTest, EngineLogReachesTheLiveConsoleOnly) {
    Console* live = engine::Director::getInstance()->getConsole();
    ASSERT_EQ(Console::getLive(), live);  // the fixture's own console is not the live one
    live->setForwardingDebugStrings(true);
    // The same line also goes to standard output; capturing it keeps it out of the test report.
    testing::internal::CaptureStdout();
    engine::log("value %d", 7);
    testing::internal::GetCapturedStdout();
    live->setForwardingDebugStrings(false);
    // The console gets the text with its newline but without the prefix written to standard
    // output.
    EXPECT_EQ(live->takeDebugStrings(), std::vector<std::string>{"value 7\n"});
}

TEST_F(ConsoleTest, HelpListsEveryCommandSortedWithTabs) {
    const std::vector<std::string> names = {"config",   "debugmsg",   "director",   "exit",  "fileutils",
                                            "fps",      "help",       "projection", "resolution",
                                            "scenegraph", "texture",  "touch",      "upload", "version"};
    std::vector<std::string> listed;
    for (const auto& entry : console->getCommands()) listed.push_back(entry.first);
    // Compared without sorting first, so getCommands itself must give the names in order. A new
    // command has to be added to the list above.
    EXPECT_EQ(listed, names);

    console->execute("help", out);
    // rfind with position 0 can match only at the very start, which makes this a prefix check that
    // leaves the rest of the text open.
    EXPECT_EQ(sent.rfind("\nAvailable commands:\n", 0), 0u);
    // Names shorter than 8 get three tabs, 8 to 15 characters two.
    EXPECT_NE(sent.find("\tfps\t\t\tTurn on / off the FPS. Args: [on | off] \n"), std::string::npos);
    EXPECT_NE(sent.find("\tscenegraph\t\tPrint the scene graph\n"), std::string::npos);
    // With 7 characters, version is just short enough for three tabs.
    EXPECT_NE(sent.find("\tversion\t\t\tprint version string \n"), std::string::npos);
}

TEST_F(ConsoleTest, SimpleRepliesAndUnknownCommands) {
    struct Case {
        std::string line, reply;
    };
    // These replies come without a scheduler step. That holds for refused arguments too, even
    // where the valid form of the command is posted, as with touch and texture.
    const Case cases[] = {
        {"version", "engine 1.0\n"},
        {"projection", "Current projection: 3d\n"},
        {"projection 4d", "Unsupported argument: '4d'. Supported arguments: '2d' or '3d'\n"},
        {"fps", "FPS is: off\n"},
        {"touch tap 1 y", "touch: invalid arguments.\n"},
        {"touch swipe 1 2 3", "touch: invalid arguments.\n"},
        {"fileutils nope", "Unsupported argument: 'nope'. Supported arguments: 'flush' or nothing"},
        {"texture nope", "Unsupported argument: 'nope'. Supported arguments: 'flush' or nothing"},
    };
    for (const Case& k : cases) {
        sent.clear();
        // True even when the arguments are refused; false is the answer to exit, below.
        EXPECT_TRUE(console->execute(k.line, out));
        EXPECT_EQ(sent, k.reply) << k.line;
    }
    sent.clear();
    console->execute("director help", out);
    EXPECT_EQ(sent.rfind("available director directives:\n\tpause, pause all scheduled timers", 0), 0u);
    sent.clear();
    console->execute("touch -h", out);
    EXPECT_EQ(sent.rfind("available touch directives:\n\ttap x y", 0), 0u);
    EXPECT_FALSE(console->execute("exit", out));
}

TEST_F(ConsoleTest, PostedCommandsRunOnTheNextSchedulerStep) {
    auto* director = engine::Director::getInstance();
    console->execute("fps on", out);
    // Still off, as the command has only posted the change.
    EXPECT_FALSE(director->isDisplayStats());
    console->execute("config", out);
    EXPECT_TRUE(sent.empty());
    // One step runs both posted commands, fps and config.
    runPosted();
    EXPECT_TRUE(director->isDisplayStats());
    EXPECT_NE(sent.find("engine.version"), std::string::npos);
    // The prompt comes last, after the posted command has written its reply.
    EXPECT_EQ(sent.substr(sent.size() - 2), "> ");
    director->setDisplayStats(false);
}

TEST_F(ConsoleTest, SceneGraphPrintsDescriptionsByDepth) {
    engine::Scene* scene = engine::Scene::create();
    engine::Node* child = engine::Node::create();
    child->setTag(4);
    scene->addChild(child);
    child->addChild(engine::Node::create());
    int total = Console::printSceneGraph(out, scene, 0);
    // A scene's first child is its default camera.
    EXPECT_EQ(total, 4);
    // Each level adds a dash in front. The returned total counts the printed nodes: scene, camera,
    // child and grandchild.
    EXPECT_EQ(sent, " <Scene | tag = -1>\n- <Node | Tag = -1\n- <Node | Tag = 4\n-- <Node | Tag = -1\n");
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
}

TEST_F(ConsoleTest, UploadWritesOnlyPlainNamesUnderTheWritablePath) {
    testsupport::TempDir dir;
    // Sends uploads to the temporary folder, so nothing is written to the real writable path.
    console->setWritablePath(dir.path());

    console->execute("upload note.txt aGVsbG8=", out);  // "hello"
    EXPECT_EQ(testsupport::readFile(dir / "note.txt"), "hello");
    EXPECT_TRUE(sent.empty());

    // One name climbs out of the folder, one names a subfolder and one is the parent itself. The
    // data is valid in all three, so it is the name that gets refused.
    for (const char* line : {"upload ../escape.txt aGVsbG8=", "upload sub/x aGVsbG8=", "upload .. aGVsbG8="}) {
        sent.clear();
        console->execute(line, out);
        EXPECT_EQ(sent, "can't create file!\n") << line;
    }
    struct stat info;
    // The reply alone would not prove that nothing was written, so the place outside the folder is
    // checked as well.
    EXPECT_NE(stat((dir / "../escape.txt").c_str(), &info), 0);
}

// Replacing a file goes through a temporary file and a rename; a link is
// never followed and a failed write is reported.
TEST_F(ConsoleTest, UploadReplacesAtomicallyRefusesLinksAndReportsFailures) {
    testsupport::TempDir dir;
    console->setWritablePath(dir.path());
    // Sorted because directory_iterator gives no fixed order. A forgotten temporary file would
    // show up as an extra name.
    auto entries = [&] {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(dir.path()))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    };

    // Longer than the new contents, so a file overwritten in place without being cut would show a
    // leftover tail.
    dir.write("save.bin", "old contents");
    console->execute("upload save.bin bmV3", out);  // "new"
    EXPECT_EQ(testsupport::readFile(dir / "save.bin"), "new");
    EXPECT_TRUE(sent.empty()) << sent;
    EXPECT_EQ(entries(), std::vector<std::string>{"save.bin"}) << "no temporary file is left";

    dir.write("target", "keep me");
    ASSERT_EQ(symlink((dir / "target").c_str(), (dir / "link").c_str()), 0);
    console->execute("upload link bmV3", out);
    EXPECT_EQ(sent, "can't create file!\n");
    EXPECT_EQ(testsupport::readFile(dir / "target"), "keep me") << "the link's target is untouched";
    struct stat info;
    // lstat looks at the link itself; stat would follow it and report on target.
    ASSERT_EQ(lstat((dir / "link").c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));

    // A name that cannot be replaced by a file: reported, nothing left over.
    ASSERT_EQ(mkdir((dir / "folder").c_str(), 0755), 0);
    sent.clear();
    // A POSIX rename does not put a plain file in the place of a directory, so this upload cannot
    // succeed.
    console->execute("upload folder bmV3", out);
    EXPECT_EQ(sent, "can't create file!\n");
    EXPECT_EQ(entries(), (std::vector<std::string>{"folder", "link", "save.bin", "target"}));
}

TEST_F(ConsoleTest, TextureCommandsPrintAndFlushTheCache) {
    ASSERT_NE(testsupport::HeadlessGL::view(), nullptr);
    engine::TextureCache* cache = engine::Director::getInstance()->getTextureCache();
    auto* image = new engine::Image();
    const unsigned char px[4 * 4 * 4] = {};
    ASSERT_TRUE(image->initWithRawData(px, sizeof px, 4, 4, 8, false));
    engine::RefPtr<engine::Texture2D> kept;
    {
        // Textures made from images are the frame's too: that frame is over.
        engine::AutoreleasePool frame;
        // kept adds a reference beside the cache's own, while the other texture is left to the
        // cache alone. That gives the counts of 2 and 1 expected below, once the frame's pool has
        // gone.
        kept = cache->addImage(image, "/console-kept");
        cache->addImage(image, "/console-unused");
    }
    image->release();

    console->execute("texture", out);
    EXPECT_TRUE(sent.empty()) << "posted to the main thread";
    runPosted();
    EXPECT_NE(sent.find("\"/console-kept\" rc=2"), std::string::npos) << sent;
    EXPECT_NE(sent.find("\"/console-unused\" rc=1"), std::string::npos) << sent;
    EXPECT_NE(sent.find("TextureCache dumpDebugInfo:"), std::string::npos) << sent;
    EXPECT_EQ(sent.substr(sent.size() - 2), "> ");

    console->execute("texture flush", out);
    // Still cached, as the flush waits for the scheduler step.
    EXPECT_NE(cache->getTextureForKey("/console-unused"), nullptr);
    runPosted();
    EXPECT_EQ(cache->getTextureForKey("/console-unused"), nullptr) << "only the cache held it";
    EXPECT_EQ(cache->getTextureForKey("/console-kept"), kept.get());
    // The flush spares textures that are held elsewhere, so this one is taken out by hand.
    cache->removeTexture(kept);
}

TEST_F(ConsoleTest, FileUtilsPrintsItsFullPathCache) {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    testsupport::BundleDir bundle;
    bundle.put("found.png", "x");
    // Looking the name up is what puts it in the cache that the command prints.
    const std::string found = files->fullPathForFilename("found.png");
    EXPECT_EQ(found, bundle / "found.png");
    console->execute("fileutils", out);
    runPosted();
    EXPECT_EQ(sent.rfind("\nSearch Paths:\n", 0), 0u);
    const size_t cache = sent.find("\nFull Path Cache:\n");
    ASSERT_NE(cache, std::string::npos);
    EXPECT_FALSE(files->getFullPathCache().empty());
    // The searches start at the cache heading, so a match in the search path section above it
    // cannot count.
    for (const auto& [name, full] : files->getFullPathCache())
        EXPECT_NE(sent.find(name + " -> " + full + "\n", cache), std::string::npos) << name;
    EXPECT_NE(sent.find("found.png -> " + found + "\n", cache), std::string::npos) << sent;
    EXPECT_EQ(sent.substr(sent.size() - 2), "> ");

    // Takes effect without a scheduler step, unlike the listing above and unlike texture flush.
    console->execute("fileutils flush", out);
    EXPECT_TRUE(files->getFullPathCache().empty()) << "flushed at once";
}

// Valid taps and swipes reach touch listeners through the GL view.
TEST_F(ConsoleTest, TapAndSwipeReachTouchListeners) {
    ASSERT_NE(testsupport::HeadlessGL::viewOnDirector(), nullptr);
    std::vector<std::string> seen;
    auto* listener = engine::EventListenerTouchOneByOne::create();
    // Rounds to whole units, so a tiny conversion error does not turn 100 into 99. Halves go away
    // from zero, so 20.5 is noted as 21.
    auto note = [&seen](const char* phase, engine::Touch* touch) {
        const engine::Vec2 p = touch->getLocationInView();
        seen.push_back(std::string(phase) + " " + std::to_string(int(std::lround(p.x))) + "," +
                       std::to_string(int(std::lround(p.y))));
    };
    listener->onTouchBegan = [&](engine::Touch* t, engine::Event*) {
        note("began", t);
        // Claims the touch, so that its moved and ended phases come to this listener.
        return true;
    };
    listener->onTouchMoved = [&](engine::Touch* t, engine::Event*) { note("moved", t); };
    listener->onTouchEnded = [&](engine::Touch* t, engine::Event*) { note("ended", t); };
    engine::EventDispatcher* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    // A fixed priority lets the listener work without a node in a running scene.
    dispatcher->addEventListenerWithFixedPriority(listener, 1);

    console->execute("touch tap 100 200", out);
    EXPECT_TRUE(seen.empty()) << "posted to the main thread";
    runPosted();
    EXPECT_EQ(seen, (std::vector<std::string>{"began 100,200", "ended 100,200"}));

    seen.clear();
    // Covers 4 units along x and 2 along y, so the moves go to 11,20.5, then 12,21, then 13,21.5.
    // One unit is then left, and the touch ends at the target itself.
    console->execute("touch swipe 10 20 14 22", out);
    runPosted();
    // One unit along x, half a unit along y, while more than one unit is left.
    EXPECT_EQ(seen, (std::vector<std::string>{"began 10,20", "moved 11,21", "moved 12,21", "moved 13,22",
                                              "ended 14,22"}));
    EXPECT_TRUE(sent.empty()) << sent;
    // Must go before the test returns, as its callbacks refer to seen and note, which are locals.
    dispatcher->removeEventListener(listener);
    engine::Director::getInstance()->setOpenGLView(nullptr);
}

TEST(ConsoleHelpers, SplitAndIsFloat) {
    // A run of spaces counts as one separator, so no empty part appears between tap and 1.
    EXPECT_EQ(Console::split("tap  1 2"), (std::vector<std::string>{"tap", "1", "2"}));
    EXPECT_TRUE(Console::split("").empty());
    EXPECT_TRUE(Console::isFloat("1.5"));
    EXPECT_TRUE(Console::isFloat("-3"));
    // The whole text has to form a number; a trailing letter is enough to refuse it.
    EXPECT_FALSE(Console::isFloat("1.5x"));
    EXPECT_FALSE(Console::isFloat(""));
}

}  // namespace
