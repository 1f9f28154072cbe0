#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/datafmt/AnimationFormats.h"
#include "tools/demoart/DemoArt.h"
#include "tools/demoart/FrontHosts.h"

namespace {

using tw::datafmt::AniRecordSpec;

// What action `action` of a record shows: per frame, its duration word and
// every placement's image (the image reference's value), position and
// transform.
std::vector<std::vector<long long>> shown(const AniRecordSpec& r, int action) {
    std::vector<std::vector<long long>> frames;
    const int from = r.actionFirstWord[static_cast<size_t>(action)], to = r.actionFirstWord[static_cast<size_t>(action) + 1];
    for (int word = from; word + 1 < to; word += 2) {
        const int frame = r.sequenceFrames[static_cast<size_t>(word) + 1];
        std::vector<long long> f = {r.sequenceFrames[static_cast<size_t>(word)]};
        const int start = r.framePlacementStart[static_cast<size_t>(frame)];
        for (int k = 0; k < r.framePlacementCounts[static_cast<size_t>(frame)]; ++k) {
            const auto& p = r.placements[static_cast<size_t>(start + k)];
            f.push_back(r.imageRefs[static_cast<size_t>((p.word >> 18) & 0x3FF)]);
            f.push_back(p.x);
            f.push_back(p.y);
            f.push_back(p.word >> 28);
        }
        f.push_back(r.boxes1[r.frameBoxIndices[2 * static_cast<size_t>(frame)]][2]);
        frames.push_back(f);
    }
    return frames;
}

// Every copy in a host shows, from its first action on, what its original
// shows from action 0 (its durations, images, places, transforms and body
// box), and the front forms find it there; the hub's forms do not.
TEST(FrontHosts, ACopyShowsItsOriginalsActionsAfterTheHostsOwn) {
    static const tw::datafmt::AniArchiveSpec ui = tw::demoart::uiArchive();
    for (const tw::demoart::FrontHost& h : tw::demoart::frontHosts()) {
        const AniRecordSpec& host = ui.records[static_cast<size_t>(h.host)];
        const int own = tw::demoart::frontHostOwnActions(h.host);
        ASSERT_GT(own, 0) << h.host;
        int next = own;
        for (const std::string& name : h.names) {
            const AniRecordSpec& original = ui.records[static_cast<size_t>(tw::demoart::uiAnimationId(name))];
            int animation = -1, first = -1;
            ASSERT_TRUE(tw::demoart::frontUIPlace(h.forms.front(), name, animation, first)) << name;
            EXPECT_EQ(animation, h.host) << name;
            EXPECT_EQ(first, next) << name;
            // A host copied into another goes with its own actions only.
            const int hosting = tw::demoart::frontHostOwnActions(tw::demoart::uiAnimationId(name));
            const int actions = hosting > 0 ? hosting : static_cast<int>(original.actionFrameCounts.size());
            for (int a = 0; a < actions; ++a) EXPECT_EQ(shown(host, first + a), shown(original, a)) << name << " " << a;
            next += actions;
        }
        EXPECT_EQ(next, static_cast<int>(host.actionFrameCounts.size())) << h.host;
    }
    int animation = -1, first = -1;
    EXPECT_FALSE(tw::demoart::frontUIPlace(31, "ui.close", animation, first)) << "the hub names its own";
}

}  // namespace
