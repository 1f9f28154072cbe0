/*
 * Checks a rendered screen against its golden and then at chosen points, and supplies readable
 * names for table-driven cases.
 */
#include "tests/support/GoldenCases.h"

#include "tests/support/ScreenGolden.h"

namespace testsupport {

void PrintTo(const GoldenCase& c, std::ostream* os) { *os << c.golden; }

void expectGoldenWithProbes(const std::string& golden, int tolerance, const std::vector<Probe>& probes) {
    ScreenShot shot;
    EXPECT_TRUE(matchesScreenGolden(golden, tolerance, &shot));
    ASSERT_EQ(shot.width, 1280);
    ASSERT_EQ(shot.height, 720);
    for (const Probe& p : probes)
        EXPECT_TRUE(near(shot.at(p.x, p.y), p.r, p.g, p.b, 12)) << p.what << " at " << p.x << "," << p.y;
}

// Without a slash, npos + 1 wraps to 0 and the whole name is kept.
std::string goldenCaseName(const std::string& golden) { return golden.substr(golden.find('/') + 1); }

}  // namespace testsupport
