#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tools/datafmt/ImageEncode.h"

namespace engine {
class Scene;
}

// The screens of the game as a player sees them, one subject each, for
// `vantor2-gallery --screen NAME`, the golden-image tests and the creation
// benchmark. A new screen adds one entry to screenSubjects() (Subjects.cpp)
// and nothing else here.
namespace tw::gallery {

struct ScreenSubject {
    using Build = std::function<bool(engine::Scene* scene, std::string& error)>;
    ScreenSubject(std::string name_, std::string area_, std::string help_, Build build_)
        : name(std::move(name_)), area(std::move(area_)), help(std::move(help_)), build(std::move(build_)) {}

    // --screen NAME; its golden image is tests/data/golden/<area>/<name>.png.
    std::string name;
    // The screen's folder under game/Screens (frontend, world, settlement,
    // store, growth, bag), or "boxes" for what game/Game shows itself.
    std::string area;
    // One line for --help.
    std::string help;
    // Builds the screen on a fresh running scene as the game shows it, with
    // whatever fake game state it needs; false with the reason. What it
    // sets up beyond the scene it puts back on the next call or leaves to
    // the stage's teardown.
    Build build;
    // Set for a front-end screen drawn as the program draws it: the game
    // state whose scene the director runs (its own load list), `open`
    // called on that running scene after `openAfter` frames (null: nothing
    // to open), then `drawAfter` frames before the frame that is kept, all
    // through the director's own frame on the program's clear colour.
    // `build` is then unused.
    struct ProgramScreen {
        int state = -1;
        // Steps the director a number of frames, for an opening in steps.
        using Frames = std::function<void(int)>;
        std::function<bool(engine::Scene* scene, const Frames& frames, std::string& error)> open;
        int openAfter = 0, drawAfter = 0;
        // The game's state before the scene is made, its save written into
        // the save database the storage holds (null: a new installation).
        std::function<bool(std::string& error)> prepare;
    };
    ProgramScreen program;
};

const std::vector<ScreenSubject>& screenSubjects();
// Null for a name no subject has.
const ScreenSubject* findScreenSubject(const std::string& name);

// What every screen stands on, read from the resource root: the UI forms,
// every UI animation, the game data tables and strings, and the UI services
// linked to quiet stand-ins (no script holds the game, sounds are dropped).
// Once per process; false with the file that failed.
bool loadScreenResources(std::string& error);
void releaseScreenResources();

// A fresh scene running on its own (entered, its transition finished) for a
// subject to build on; its teardown takes the screen off the stage and
// empties the autorelease pool, as a scene change does.
class ScreenStage {
public:
    ScreenStage();
    ~ScreenStage();
    ScreenStage(const ScreenStage&) = delete;
    ScreenStage& operator=(const ScreenStage&) = delete;

    engine::Scene* scene() const { return scene_; }
    // Frames of the game's pace (25 ms): timers and entry animations run.
    void frames(int n);

private:
    engine::Scene* scene_;  // retained
};

// A front-end screen's save is prepared in a save folder of its own (the
// program's --save-dir), removed after; given a folder, the save the
// screen starts from is also copied there, for the program to start on.
void keepPreparedSave(std::string folder);

// The subject built on a stage and left 12 frames to settle (entry
// animations end), as the 1280 x 720 design screen; needs
// loadScreenResources.
bool renderScreen(const ScreenSubject& subject, datafmt::RgbaImage& out, std::string& error);

// What a program screen costs a player, in ms, from its start (its state
// set, or the last step of its opening: a tap's callback) to the screen
// made (`createdMs`: the opening or the state switch returned) and to its
// first frame that shows it drawn and finished (`firstFrameMs`: glFinish).
// The save, the start-up's loads and the frames before the start are not
// in them, nor the frames after the first.
struct ProgramScreenTimes {
    double createdMs = 0;
    double firstFrameMs = 0;
    // Director frames stepped from the start to that first frame (a scene
    // run first skips the first tick after its start).
    int frames = 0;
};
// A subject with a program screen run to its first frame, with its times;
// no picture is kept.
bool timeProgramScreen(const ScreenSubject& subject, ProgramScreenTimes& times, std::string& error);

}  // namespace tw::gallery
