// vantor2-gallery: renders one subject of the game's data headless to a PNG.

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>

#include "engine/base/Director.h"
#include "game/AppDelegate/AppDelegate.h"
#include "engine/platform/desktop/GLViewImpl.h"
#include "engine/platform/desktop/PlatformSettings.h"
#include "tools/common/CommandLine.h"
#include "tools/gallery/Gallery.h"
#include "tools/gallery/Subjects.h"

namespace {

// The name before each error message, also handed to the argument parser and the view.
const char kProgram[] = "vantor2-gallery";

// Built from the subject lists at run time, so a screen or flag subject added there appears in the
// help without an edit here.
std::string usage() {
    std::string text =
        "usage: vantor2-gallery SUBJECT --out FILE.png [--data DIR] [--verbose]\n"
        "Draws one subject of the game's data headless, as the game shows it, into a PNG.\n"
        "subjects:\n"
        "  --screen NAME                   a screen as a player sees it; NAME is one of:\n";
    for (const auto& s : tw::gallery::screenSubjects()) {
        std::string name = "      " + s.name;
        // Pads to 20 columns so the help texts line up: six spaces and "worldmap" make 14
        // characters, so six more are added. A longer name still gets one space after it.
        name.resize(std::max<size_t>(name.size() + 1, 20), ' ');
        text += name + s.help + "\n";
    }
    for (const auto& s : tw::gallery::subjects()) text += "  " + s.help + "\n";
    text +=
        "options:\n"
        "  --out FILE.png   where the picture goes\n"
        "  --data DIR       resource root (default: <program dir>/../data)\n"
        "  --keep-save DIR  with --screen: the save the screen starts from is also\n"
        "                   written to DIR, as the program's --save-dir\n"
        "  --first-frame    with a front-end --screen, in place of --out: print the\n"
        "                   frames and the time from the screen's start (its state\n"
        "                   set, or its opening's last step) to its first frame,\n"
        "                   drawn and finished\n"
        "  --verbose        keep the loaders' log lines (standard output)\n"
        "  -h, --help       this text\n";
    return text;
}

// Cuts at the last slash: "bin/vantor2-gallery" gives "bin". A bare name gives ".", so the default
// data folder is then looked for from the current directory.
std::string programDir(const char* argv0) {
    std::string path = argv0;
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

// The loaders log every file they read on standard output; the picture is
// what matters here. The real standard output, for what the gallery itself
// prints (-1 when it could not be kept).
int silenceStandardOutput() {
    // Text still in the buffer belongs to the real output; it has to leave before the descriptor
    // changes.
    std::fflush(stdout);
    const int kept = fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 0);
    int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    // Without /dev/null the log lines simply stay visible; the kept copy is still returned.
    if (null < 0) return kept;
    // Redirects the descriptor itself, so output through stdio and through C++ streams is dropped
    // alike.
    dup2(null, STDOUT_FILENO);
    close(null);
    return kept;
}

// Returns the exit code, so a caller can report and leave in one statement. Standard error is not
// redirected, so the message shows without --verbose too.
int fail(const std::string& what) {
    std::fprintf(stderr, "%s: %s\n", kProgram, what.c_str());
    return 1;
}

}  // namespace

// Settles the whole command line first, so a wrong call ends before output is silenced or a view
// is made. Then come the data set, the view and director, and last the timing, the screen or the
// flag subject.
int main(int argc, char** argv) {
    const std::string help = usage();
    std::vector<std::string> withValue = {"--screen", "--out", "--data", "--keep-save"};
    for (const auto& s : tw::gallery::subjects()) {
        // The flag of each subject takes a value, as do its options, so the parser has to know
        // them before it splits the arguments.
        withValue.push_back(s.flag);
        // Subjects may share an option (--frames).
        for (const auto& option : s.options)
            if (std::find(withValue.begin(), withValue.end(), option) == withValue.end()) withValue.push_back(option);
    }
    tw::tools::CommandLine line =
        tw::tools::parseCommandLine(argc, argv, kProgram, help.c_str(), withValue, {"--verbose", "--first-frame"});
    // A negative code means the run goes on; any other value ends the program with it.
    if (line.exitCode >= 0) return line.exitCode;
    if (!line.args.empty()) return tw::tools::misuse(kProgram, "unexpected argument " + line.args[0]);

    // Exactly one subject: a screen or one of the flag subjects.
    const tw::gallery::Subject* subject = nullptr;
    const tw::gallery::ScreenSubject* screen = nullptr;
    int chosen = 0;
    if (line.values.count("--screen")) {
        ++chosen;
        screen = tw::gallery::findScreenSubject(line.values["--screen"]);
        if (!screen) return tw::tools::misuse(kProgram, "no screen named " + line.values["--screen"]);
    }
    for (const auto& s : tw::gallery::subjects())
        if (line.values.count(s.flag)) {
            ++chosen;
            // The address outlives this loop and is compared with list entries below, so
            // subjects() has to hand out the same lasting list on each call.
            subject = &s;
        }
    if (chosen == 0) return tw::tools::misuse(kProgram, "no subject given");
    // Past this check exactly one of screen and subject is set; the drawing code below uses
    // subject without a null test when there is no screen.
    if (chosen > 1) return tw::tools::misuse(kProgram, "one subject at a time");
    // An option is refused unless the chosen subject lists it. When two subjects share --frames
    // and the second is chosen, the first one's turn in this loop raises no complaint. With
    // --screen, subject is null and each such option is refused.
    for (const auto& s : tw::gallery::subjects())
        for (const auto& option : s.options)
            if (line.values.count(option) && subject != &s &&
                !(subject && std::count(subject->options.begin(), subject->options.end(), option)))
                return tw::tools::misuse(kProgram, option + " goes with " + s.flag);
    if (line.values.count("--keep-save") && !screen)
        return tw::tools::misuse(kProgram, "--keep-save goes with --screen");
    const bool firstFrame = line.has("--first-frame");
    if (firstFrame && (!screen || screen->program.state < 0))
        return tw::tools::misuse(kProgram, "--first-frame goes with a front-end --screen");
    if (firstFrame && line.values.count("--out")) return tw::tools::misuse(kProgram, "--first-frame draws no --out");
    // With the check above, a run either times a first frame or has a file to write, so the end of
    // main can rely on --out.
    if (!firstFrame && !line.values.count("--out")) return tw::tools::misuse(kProgram, "no --out file given");

    const std::string data = line.values.count("--data") ? line.values["--data"] : programDir(argv[0]) + "/../data";
    // With --verbose nothing is redirected and there is no copy to restore, hence -1.
    const int output = line.has("--verbose") ? -1 : silenceStandardOutput();
    std::string error;
    if (!tw::gallery::useDataSet(data, error)) return fail(error);

    engine::PlatformSettings::get().headless = true;
    engine::GLViewImpl* view = engine::GLViewImpl::create(kProgram);
    if (!view) return fail("no OpenGL ES 2.0 context");
    engine::Director* director = engine::Director::getInstance();
    director->setOpenGLView(view);
    view->setDesignResolutionSize(1280, 720, engine::ResolutionPolicy::EXACT_FIT);
    director->setProjection(engine::Director::Projection::_2D);
    // The game's frame rate: the texts count seconds in its frames.
    director->setAnimationInterval(static_cast<double>(tw::AppDelegate::kAnimationInterval));

    tw::datafmt::RgbaImage image;
    if (firstFrame) {
        if (!tw::gallery::loadScreenResources(error)) return fail(error);
        tw::gallery::ProgramScreenTimes times;
        const bool timed = tw::gallery::timeProgramScreen(*screen, times, error);
        // Released before the result is looked at, so a failed run gives the resources back too.
        tw::gallery::releaseScreenResources();
        if (!timed) return fail(screen->name + ": " + error);
        char text[256];
        std::snprintf(text, sizeof text, "%s: first frame %d %s after its start, made in %.1f ms, drawn and finished in %.1f ms\n",
                      screen->name.c_str(), times.frames, times.frames == 1 ? "frame" : "frames", times.createdMs,
                      times.firstFrameMs);
        // The loaders' buffered lines must go while the descriptor still points at /dev/null;
        // flushed after the dup2, they would land in the real output ahead of the result.
        std::fflush(stdout);
        if (output >= 0) dup2(output, STDOUT_FILENO);
        std::fputs(text, stdout);
        std::fflush(stdout);
        director->end();
        return 0;
    }
    if (screen) {
        if (!tw::gallery::loadScreenResources(error)) return fail(error);
        // Comes before renderScreen, because the save is prepared for the screen's start.
        if (line.values.count("--keep-save")) tw::gallery::keepPreparedSave(line.values["--keep-save"]);
        const bool drawn = tw::gallery::renderScreen(*screen, image, error);
        tw::gallery::releaseScreenResources();
        if (!drawn) return fail(screen->name + ": " + error);
    } else {
        // A subject checks its own option values, so misuse can still come to light here and is
        // reported like any other wrong call.
        switch (subject->render(line.values, image, error)) {
            case tw::gallery::Drawn::kDone: break;
            case tw::gallery::Drawn::kFailed: return fail(error);
            case tw::gallery::Drawn::kMisuse: return tw::tools::misuse(kProgram, error);
        }
    }
    const std::string png = tw::datafmt::encodePNG(image);
    // Opened only once the picture exists, so a failed drawing leaves an older file at that path
    // as it was.
    std::ofstream out(line.values["--out"], std::ios::binary);
    out << png;
    // A failed open also shows in the stream's state and needs no test of its own.
    if (png.empty() || !out) return fail("cannot write " + line.values["--out"]);
    director->end();
    return 0;
}
