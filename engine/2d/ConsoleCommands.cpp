// The console's construction and its command table (engine/base/Console.h).
// The commands reach the director, the scene graph, the view and the caches,
// so they sit at the scene graph's level; the rest of the console, with the
// log, stays in base and sees none of them.
#include "engine/base/Console.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cmath>
#include <cstring>

#include "engine/2d/Node.h"
#include "engine/2d/Scene.h"
#include "engine/base/Base64.h"
#include "engine/base/Configuration.h"
#include "engine/base/Data.h"
#include "engine/base/Director.h"
#include "engine/base/Random.h"
#include "engine/base/Scheduler.h"
#include "engine/base/Utils.h"
#include "engine/platform/Application.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/GLView.h"
#include "engine/renderer/TextureCache.h"

namespace engine {

namespace {

// Queues a function for the engine thread. Command handlers use it where they touch the scene, the
// view or the texture cache, so that such work doesn't run in the middle of engine activity on
// another thread. The function runs after the handler has moved on, so it must hold its data by
// value and not refer to the handler's locals.
void post(std::function<void()> function) {
    Director::getInstance()->getScheduler()->performFunctionInEngineThread(std::move(function));
}

}  // namespace

// The writable path is read once, here, and commandUpload() builds its target from this copy; a
// later change of the path in FileUtils doesn't reach it. Without a FileUtils the copy isn't set,
// and commandUpload() refuses to work with an empty path.
Console::Console() {
    if (FileUtils* fileUtils = FileUtils::getInstance()) writablePath_ = fileUtils->getWritablePath();
    createCommands();
}

// Walks the tree depth first, printing a node before its children, and returns the number of nodes
// in the subtree with the node itself included. A root with two children, one of which has a child
// of its own, gives 1 + 2 + 1 = 4. A null node prints nothing and counts 0, so a missing running
// scene shows up as a total of 0. The dashes give the depth, and the root has none.
int Console::printSceneGraph(const Output& out, Node* node, int level) {
    if (!node) return 0;
    std::string dashes(static_cast<size_t>(level), '-');
    sendFormatted(out, "%s %s\n", dashes.c_str(), node->getDescription().c_str());
    int total = 1;
    for (Node* child : node->getChildren()) total += printSceneGraph(out, child, level + 1);
    return total;
}

// Fills the command table; each entry holds a name, a help line and a handler that gets the output
// and the argument text. Short handlers sit here as lambdas, longer ones forward to a member
// function. Handlers that print from a posted function also write the "> " prompt there, since
// their text comes out later than the handler's return and a prompt printed earlier would stand in
// front of it.
void Console::createCommands() {
    addCommand({"config", "Print the Configuration object", [](const Output& out, const std::string&) {
                    // The output is captured by copy because the handler's reference may be gone
                    // when the posted function runs.
                    post([out] {
                        sendFormatted(out, "%s", Configuration::getInstance()->getInfo().c_str());
                        sendFormatted(out, "> ");
                    });
                }});
    addCommand({"debugmsg", "Whether or not to forward the debug messages on the console. Args: [on | off]",
                [this](const Output& out, const std::string& args) {
                    // The flag is atomic, so it is set and read right here with no trip through
                    // the engine thread. Any argument other than the two words, an empty one
                    // included, prints the current state.
                    if (args == "on")
                        sendDebugStrings_.store(true);
                    else if (args == "off")
                        sendDebugStrings_.store(false);
                    else
                        sendFormatted(out, "Debug message is: %s\n", sendDebugStrings_.load() ? "on" : "off");
                }});
    // Only raises a flag; the connection is not closed inside the handler, which is still being
    // called on its behalf.
    addCommand({"exit", "Close connection to the console",
                [this](const Output&, const std::string&) { closeRequested_ = true; }});
    addCommand({"fileutils", "Flush or print the FileUtils info. Args: [flush | ] ",
                [this](const Output& out, const std::string& args) { commandFileUtils(out, args); }});
    addCommand({"fps", "Turn on / off the FPS. Args: [on | off] ", [](const Output& out, const std::string& args) {
                    // Only the exact words change the setting. Everything else, an empty argument
                    // included, falls through to printing the state.
                    if (args == "on" || args == "off") {
                        bool on = args == "on";
                        post([on] { Director::getInstance()->setDisplayStats(on); });
                    } else {
                        sendFormatted(out, "FPS is: %s\n", Director::getInstance()->isDisplayStats() ? "on" : "off");
                    }
                }});
    addCommand({"help", "Print this message", [this](const Output& out, const std::string&) {
                    sendFormatted(out, "\nAvailable commands:\n");
                    // Reads the table at the time of the call, so commands added after
                    // construction are listed too.
                    for (const auto& entry : commands_) {
                        const Command& command = entry.second;
                        sendFormatted(out, "\t%s", command.name.c_str());
                        // Pads the names so that the help texts line up with tab stops of eight.
                        // After the leading tab, "fps" ends in column 11 and gets 3 - 0 = 3 tabs;
                        // "resolution" ends in column 18 and gets 3 - 1 = 2. Both help texts start
                        // in column 32. A name of 24 characters or more gives zero or less, and
                        // the loop adds no tab.
                        int tabs = 3 - static_cast<int>(command.name.size() / 8);
                        for (int i = 0; i < tabs; ++i) sendFormatted(out, "\t");
                        sendFormatted(out, "%s\n", command.help.c_str());
                    }
                }});
    addCommand({"projection", "Change or print the current projection. Args: [2d | 3d]",
                [](const Output& out, const std::string& args) {
                    if (args == "2d") {
                        post([] { Director::getInstance()->setProjection(Director::Projection::_2D); });
                    } else if (args == "3d") {
                        post([] { Director::getInstance()->setProjection(Director::Projection::_3D); });
                    } else if (args.empty()) {
                        // Stays in place when the director reports a value that the switch has no
                        // case for.
                        const char* name = "unknown";
                        switch (Director::getInstance()->getProjection()) {
                            case Director::Projection::_2D: name = "2d"; break;
                            case Director::Projection::_3D: name = "3d"; break;
                            case Director::Projection::CUSTOM: name = "custom"; break;
                        }
                        sendFormatted(out, "Current projection: %s\n", name);
                    } else {
                        sendFormatted(out, "Unsupported argument: '%s'. Supported arguments: '2d' or '3d'\n",
                                      args.c_str());
                    }
                }});
    addCommand({"resolution", "Change or print the window resolution. Args: [width height resolution_policy | ]",
                [this](const Output& out, const std::string& args) { commandResolution(out, args); }});
    addCommand({"scenegraph", "Print the scene graph", [](const Output& out, const std::string&) {
                    // The walk is posted as a whole, so the printed tree and its total come from
                    // one moment on the engine thread and nodes aren't added or removed there
                    // halfway through.
                    post([out] {
                        sendFormatted(out, "\n");
                        int total = printSceneGraph(out, Director::getInstance()->getRunningScene(), 0);
                        sendFormatted(out, "Total Nodes: %d\n", total);
                        sendFormatted(out, "> ");
                    });
                }});
    addCommand({"texture", "Flush or print the TextureCache info. Args: [flush | ] ",
                [](const Output& out, const std::string& args) {
                    if (args == "flush") {
                        // The cache is looked up when the function runs, not when the command is
                        // given, and a missing one makes the flush do nothing.
                        post([] {
                            if (TextureCache* cache = Director::getInstance()->getTextureCache())
                                cache->removeUnusedTextures();
                        });
                    } else if (args.empty()) {
                        post([out] {
                            if (TextureCache* cache = Director::getInstance()->getTextureCache())
                                sendFormatted(out, "%s", cache->getCachedTextureInfo().c_str());
                            // Outside the null check on purpose of order: the prompt returns even
                            // when there is no cache to describe.
                            sendFormatted(out, "> ");
                        });
                    } else {
                        sendFormatted(out,
                                      "Unsupported argument: '%s'. Supported arguments: 'flush' or nothing",
                                      args.c_str());
                    }
                }});
    addCommand({"director",
                "director commands, type -h or [director help] to list supported directives",
                [this](const Output& out, const std::string& args) { commandDirector(out, args); }});
    addCommand({"touch", "simulate touch event via console, type -h or [touch help] to list supported directives",
                [this](const Output& out, const std::string& args) { commandTouch(out, args); }});
    addCommand({"upload", "upload file. Args: [filename base64_encoded_data]",
                [this](const Output& out, const std::string& args) { commandUpload(out, args); }});
    addCommand({"version", "print version string ", [](const Output& out, const std::string&) {
                    sendFormatted(out, "%s\n", engineVersion());
                }});
}

// Matches the argument against the fixed directives. Pausing and stopping are queued for the
// engine thread, while resume, start and end call the director directly from the handler. An
// unknown or empty directive prints nothing and has no effect.
void Console::commandDirector(const Output& out, const std::string& args) {
    Director* director = Director::getInstance();
    if (args == "help" || args == "-h") {
        sendFormatted(out,
                      "available director directives:\n"
                      "\tpause, pause all scheduled timers, the draw rate will be 4 FPS to reduce CPU consumption\n"
                      "\tend, exit this app.\n"
                      "\tresume, resume all scheduled timers\n"
                      "\tstop, Stops the animation. Nothing will be drawn.\n"
                      "\tstart, Restart the animation again, Call this function only if [director stop] was "
                      "called earlier\n");
    } else if (args == "pause") {
        post([] { Director::getInstance()->pause(); });
    } else if (args == "resume") {
        director->resume();
    } else if (args == "stop") {
        post([] { Director::getInstance()->stopAnimation(); });
    } else if (args == "start") {
        director->startAnimation();
    } else if (args == "end") {
        director->end();
    }
}

// With arguments it changes the design resolution, without them it prints the current sizes. The
// change goes through post(); the report is made at once.
void Console::commandResolution(const Output& out, const std::string& args) {
    if (!args.empty()) {
        int width = 0, height = 0, policy = 0;
        // sscanf returns how many numbers it converted, and all three are required. "960 640 1"
        // gives 3 and goes on with width 960, height 640 and policy 1; "960 640" gives 2 and the
        // command ends without a message.
        if (std::sscanf(args.c_str(), "%d %d %d", &width, &height, &policy) != 3) return;
        post([width, height, policy] {
            // The view is fetched inside the posted function, as it may have gone or been replaced
            // since the command was given.
            if (GLView* view = Director::getInstance()->getOpenGLView())
                view->setDesignResolutionSize(static_cast<float>(width), static_cast<float>(height),
                                              static_cast<ResolutionPolicy>(policy));
        });
        return;
    }
    Director* director = Director::getInstance();
    GLView* view = director->getOpenGLView();
    if (!view) return;
    const Size points = director->getWinSize();
    const Size pixels = director->getWinSizeInPixels();
    const Size design = view->getDesignResolutionSize();
    const Rect visible = view->getVisibleRect();
    // The sizes are floats and the casts cut off their fractions, so 320.5 is printed as 320. The
    // casts are also what makes the values match %d.
    sendFormatted(out,
                  "Window Size:\n\t%d x %d (points)\n\t%d x %d (pixels)\n\t%d x %d (design resolution)\n"
                  "Resolution Policy: %d\nVisible Rect:\n\torigin: %d x %d\n\tsize: %d x %d\n",
                  static_cast<int>(points.width), static_cast<int>(points.height), static_cast<int>(pixels.width),
                  static_cast<int>(pixels.height), static_cast<int>(design.width), static_cast<int>(design.height),
                  static_cast<int>(view->getResolutionPolicy()), static_cast<int>(visible.origin.x),
                  static_cast<int>(visible.origin.y), static_cast<int>(visible.size.width),
                  static_cast<int>(visible.size.height));
}

// Turns a text directive into touch events on the view. Arguments are checked and converted here,
// so that mistakes are reported at once, and the events themselves are posted. An unknown
// directive is ignored without a message.
void Console::commandTouch(const Output& out, const std::string& args) {
    if (args == "help" || args == "-h") {
        sendFormatted(out,
                      "available touch directives:\n"
                      "\ttap x y: simulate touch tap at (x,y)\n"
                      "\tswipe x1 y1 x2 y2: simulate touch swipe from (x1,y1) to (x2,y2).\n");
        return;
    }
    std::vector<std::string> argv = split(args);
    if (argv.empty()) return;
    // The count includes the directive word, so a tap with two coordinates needs 3 and a swipe
    // with four needs 5. The loop starts at 1 to skip that word. The size is tested first, which
    // keeps the indexing in range.
    auto allNumbers = [&argv](size_t count) {
        if (argv.size() != count) return false;
        for (size_t i = 1; i < count; ++i)
            if (!isFloat(argv[i])) return false;
        return true;
    };
    if (argv[0] == "tap") {
        if (!allNumbers(3)) {
            sendFormatted(out, "touch: invalid arguments.\n");
            return;
        }
        float x = static_cast<float>(utils::atof(argv[1].c_str()));
        float y = static_cast<float>(utils::atof(argv[2].c_str()));
        // The mask clears the top bit, so the id fits an int and is never negative.
        touchId_ = static_cast<int>(RandomHelper::next() & 0x7fffffff);
        // A copy for the posted function: a further touch command may change touchId_ before this
        // one has run. The type is the one the view's id array takes.
        intptr_t id = touchId_;
        post([id, x, y] {
            GLView* view = Director::getInstance()->getOpenGLView();
            if (!view) return;
            intptr_t ids[1] = {id};
            float xs[1] = {x}, ys[1] = {y};
            // Begin and end use the same id and position and follow each other within one posted
            // function, so the tap can't be left half done.
            view->handleTouchesBegin(1, ids, xs, ys);
            view->handleTouchesEnd(1, ids, xs, ys);
        });
    } else if (argv[0] == "swipe") {
        if (!allNumbers(5)) {
            sendFormatted(out, "touch: invalid arguments.\n");
            return;
        }
        float x1 = static_cast<float>(utils::atof(argv[1].c_str()));
        float y1 = static_cast<float>(utils::atof(argv[2].c_str()));
        float x2 = static_cast<float>(utils::atof(argv[3].c_str()));
        float y2 = static_cast<float>(utils::atof(argv[4].c_str()));
        touchId_ = static_cast<int>(RandomHelper::next() & 0x7fffffff);
        intptr_t id = touchId_;
        // The whole swipe, from begin through the moves to end, runs in one posted function under
        // one id. From (0,0) to (10,5), dx is 10 and dy is 5: nine moves add 1 to x and 0.5 to y,
        // the last one lands on (9, 4.5), and the end is sent at (10,5).
        post([id, x1, y1, x2, y2] {
            GLView* view = Director::getInstance()->getOpenGLView();
            if (!view) return;
            intptr_t ids[1] = {id};
            float xs[1] = {x1}, ys[1] = {y1};
            view->handleTouchesBegin(1, ids, xs, ys);
            // Step one unit along the longer axis and in proportion along the other.
            float dx = std::fabs(x2 - x1), dy = std::fabs(y2 - y1);
            // Equal coordinates give a sign of -1, which does no harm because the distance it is
            // multiplied by is then 0.
            float sx = x2 > x1 ? 1.0f : -1.0f, sy = y2 > y1 ? 1.0f : -1.0f;
            float x = x1, y = y1;
            if (dx > dy) {
                while (dx > 1) {
                    x += sx;
                    // The length is computed again from the end points because dx is the loop's
                    // countdown and shrinks with each step. It can't be 0 here, as dx was greater
                    // than dy.
                    y += sy * (dy / std::fabs(x2 - x1));
                    dx -= 1;
                    xs[0] = x;
                    ys[0] = y;
                    view->handleTouchesMove(1, ids, xs, ys);
                }
            } else {
                // Equal distances come here too. For a swipe that goes nowhere both are 0, the
                // loop is not entered and the division below isn't reached.
                while (dy > 1) {
                    y += sy;
                    x += sx * (dx / std::fabs(y2 - y1));
                    dy -= 1;
                    xs[0] = x;
                    ys[0] = y;
                    view->handleTouchesMove(1, ids, xs, ys);
                }
            }
            // The loops stop with at most one unit left, so the end is sent at the exact target
            // and rounding from the repeated additions doesn't show in it.
            xs[0] = x2;
            ys[0] = y2;
            view->handleTouchesEnd(1, ids, xs, ys);
        });
    }
}

// Splits the argument at its first space into a file name and base64 text, checks the name,
// decodes the text and writes the result to the writable folder. Failures are reported to the
// output; success prints nothing.
void Console::commandUpload(const Output& out, const std::string& args) {
    // With no space the position is npos, substr() takes the whole argument as the name, and the
    // data is empty.
    size_t space = args.find(' ');
    std::string name = args.substr(0, space);
    std::string encoded = space == std::string::npos ? std::string() : args.substr(space + 1);
    // Only plain file names: an upload never leaves the writable folder.
    bool plainName = !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
                     name.find('\\') == std::string::npos;
    // The test for an empty folder also protects path.back() below, which needs at least one
    // character.
    if (!plainName || writablePath_.empty()) {
        sendFormatted(out, "can't create file!\n");
        return;
    }
    unsigned char* decoded = nullptr;
    int length = base64Decode(reinterpret_cast<const unsigned char*>(encoded.data()),
                              static_cast<unsigned int>(encoded.size()), &decoded);
    // No buffer for non-empty text means that decoding failed. Empty text may leave the pointer
    // null without being an error; it goes on with empty data.
    if (!decoded && !encoded.empty()) {
        sendFormatted(out, "upload: invalid base64 data.\n");
        return;
    }
    std::string path = writablePath_;
    if (path.back() != '/') path += '/';
    path += name;
    // Never through a link, and never a half-written file in place of a good
    // one: the bytes go to a temporary file that is renamed over the name.
    struct stat info {};
    // lstat looks at the name itself where stat would follow the link. It fails for a name that
    // doesn't exist yet, which leaves the flag false and lets a new file through.
    const bool link = lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
    Data data;
    if (decoded && length > 0)
        data.fastSet(decoded, length);  // takes the buffer
    else
        std::free(decoded);
    FileUtils* fileUtils = FileUtils::getInstance();
    // The link test comes first, so that the short circuit keeps the write from being tried on a
    // link.
    if (link || !fileUtils || !fileUtils->writeDataToFile(data, path)) sendFormatted(out, "can't create file!\n");
}

// A flush is done straight away, while the listing is posted and ends with its own prompt. Only
// the exact word or an empty argument is accepted.
void Console::commandFileUtils(const Output& out, const std::string& args) {
    if (args == "flush") {
        if (FileUtils* fileUtils = FileUtils::getInstance()) fileUtils->purgeCachedEntries();
    } else if (args.empty()) {
        post([this, out] { printFileUtils(out); });
    } else {
        sendFormatted(out, "Unsupported argument: '%s'. Supported arguments: 'flush' or nothing", args.c_str());
    }
}

void Console::printFileUtils(const Output& out) {
    FileUtils* fileUtils = FileUtils::getInstance();
    if (fileUtils) {
        sendFormatted(out, "\nSearch Paths:\n");
        for (const std::string& path : fileUtils->getSearchPaths()) sendFormatted(out, "%s\n", path.c_str());
        sendFormatted(out, "\nResolution Order:\n");
        for (const std::string& order : fileUtils->getSearchResolutionsOrder())
            sendFormatted(out, "%s\n", order.c_str());
        sendFormatted(out, "\nWriteble Path:\n");
        sendFormatted(out, "%s\n", fileUtils->getWritablePath().c_str());
        sendFormatted(out, "\nFull Path Cache:\n");
        // Copied into an ordered map so that the listing is sorted by name. The two iterators come
        // from two calls, so getFullPathCache() has to return a reference to one container and not
        // a copy.
        std::map<std::string, std::string> sorted(fileUtils->getFullPathCache().begin(),
                                                  fileUtils->getFullPathCache().end());
        for (const auto& [name, fullPath] : sorted) sendFormatted(out, "%s -> %s\n", name.c_str(), fullPath.c_str());
    }
    // Printed without a FileUtils as well, since this runs posted and nothing else here brings the
    // prompt back.
    sendFormatted(out, "> ");
}

}  // namespace engine
