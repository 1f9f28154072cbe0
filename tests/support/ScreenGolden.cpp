/*
 * Draws a named screen by running the built gallery program, reads the PNG it wrote and passes the
 * pixels on to the golden comparison. The exit status is looked at before the file, and the first
 * step that fails returns its own message, so the comparison only sees a picture that was really
 * drawn. The PNG lives in a temporary folder; the pixels outlast it in the caller's struct.
 */
#include "tests/support/ScreenGolden.h"

#include "tests/support/Files.h"
#include "tests/support/Golden.h"
#include "tests/support/Programs.h"

namespace testsupport {

RGBA ScreenShot::at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return kClear;
    // Rows are stored top first while y counts up from the bottom, so the row is mirrored: with
    // height 720, y = 0 reads row 719 and y = 719 reads row 0.
    const size_t i = (size_t(height - 1 - y) * size_t(width) + size_t(x)) * 4;
    return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
}

::testing::AssertionResult drawScreen(const std::string& name, ScreenShot& shot) {
    TempDir dir;
    const std::string out = dir / "screen.png";
    const ProgramRun run = runProgram({builtProgram("vantor2-gallery"), "--screen", name, "--out", out});
    if (run.status != 0)
        return ::testing::AssertionFailure() << "vantor2-gallery --screen " << name << " ended with " << run.status
                                             << ": " << run.err;
    if (!readPNG(out, shot.width, shot.height, shot.rgba))
        return ::testing::AssertionFailure() << "vantor2-gallery --screen " << name << " wrote no PNG";
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult matchesScreenGolden(const std::string& areaAndName, int tolerance, ScreenShot* shot) {
    const size_t slash = areaAndName.rfind('/');
    if (slash == std::string::npos)
        return ::testing::AssertionFailure() << areaAndName << " is not \"area/name\"";
    ScreenShot own;
    // Drawing goes straight into the caller's shot when there is one, so its pixels can be probed
    // even after a failed comparison.
    ScreenShot& drawn = shot ? *shot : own;
    if (::testing::AssertionResult r = drawScreen(areaAndName.substr(slash + 1), drawn); !r) return r;
    return matchesGolden(areaAndName, drawn.width, drawn.height, drawn.rgba, tolerance);
}

}  // namespace testsupport
