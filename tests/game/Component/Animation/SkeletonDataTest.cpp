/*
 * Checks how skeletons are read, posed and refused, and how atlas texts are read, mostly through
 * tables of named cases. A case usually starts as a spec, which the datafmt writer turns into text
 * for the reader to parse; the pose or the refusal message is then compared with values worked by
 * hand. Since writer and reader could share a mistake, a fixed atlas text and a fixed skeleton
 * text are also read and compared with the writer's output. Posing has an order: setToSetup first,
 * then either apply for a time or updateWorldTransforms for the matrices.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "game/Component/Animation/SkeletonData.h"
#include "tests/game/Component/Animation/SkeletonTestSupport.h"
#include "tests/support/ParamNames.h"

namespace tw::test {
namespace {

using datafmt::AtlasPageSpec;
using datafmt::SkeletonBoneSpec;
using datafmt::SkeletonCurveSpec;

// ---- world transforms ----

struct WorldCase {
    const char* name;
    // Parents are named, not numbered, and stand before their children; an empty parent name makes
    // the root. The index below counts in this order.
    std::vector<SkeletonBoneSpec> bones;
    int bone;  // the bone checked
    // The expected matrix row by row, then the world position. In ScalesCompose the root scales by
    // 2 x 3 and the child by 0.5 x -1, giving a = 1 and d = -3, and the child's offset (1, 1)
    // lands at (2, 3).
    float a, b, c, d, x, y;
};

// gtest finds this overload by argument lookup when it describes a parameter; without it a failing
// case would be shown as a dump of the struct's bytes.
void PrintTo(const WorldCase& c, std::ostream* os) { *os << c.name; }

class SkeletonWorldTest : public ::testing::TestWithParam<WorldCase> {};

// No animation is applied, so the result depends on the setup values and the parent chain alone.
// In NegativeScaleMirrorsChild the root turns c's place (4, 2) into (-4, 2), and g, one unit
// further along c's mirrored x axis, ends at (-5, 2).
TEST_P(SkeletonWorldTest, MatchesHandWorkedTransform) {
    const WorldCase& c = GetParam();
    SkeletonSpec spec;
    spec.bones = c.bones;
    SkeletonData data = readSkeleton(spec);
    SkeletonPose pose;
    // The local values have to be in the pose before the next call, which builds the world
    // matrices from them.
    pose.setToSetup(data);
    pose.updateWorldTransforms(data);
    const SkeletonBonePose& p = pose.bones.at(size_t(c.bone));
    // An absolute tolerance, because many expected entries are 0 and the sine and cosine of a
    // quarter turn do not come out exact in float.
    const float eps = 1e-4f;
    EXPECT_NEAR(p.a, c.a, eps);
    EXPECT_NEAR(p.b, c.b, eps);
    EXPECT_NEAR(p.c, c.c, eps);
    EXPECT_NEAR(p.d, c.d, eps);
    EXPECT_NEAR(p.worldX, c.x, eps);
    EXPECT_NEAR(p.worldY, c.y, eps);
}

// (a b; c d) maps a bone's x axis to (a, c) and its y axis to (b, d).
INSTANTIATE_TEST_SUITE_P(
    Table, SkeletonWorldTest,
    ::testing::Values(
        WorldCase{"RootTranslatedAndTurned", {{"r", "", 10, 20, 90, 1, 1}}, 0, 0, -1, 1, 0, 10, 20},
        // A child 5 along a root turned 90 degrees stands 5 above it.
        WorldCase{"ChildOfTurnedRoot", {{"r", "", 10, 20, 90, 1, 1}, {"c", "r", 5, 0, 0, 1, 1}}, 1, 0, -1, 1, 0, 10, 25},
        // 30 + 60 degrees down a chain: the last bone points up.
        WorldCase{"ChainAddsAngles",
                  {{"r", "", 0, 0, 30, 1, 1}, {"m", "r", 10, 0, 60, 1, 1}, {"e", "m", 10, 0, 0, 1, 1}},
                  2, 0, -1, 1, 0, 8.660254f, 15},
        // A root mirrored in x flips its child's place and its turn.
        WorldCase{"NegativeScaleMirrorsChild",
                  {{"r", "", 0, 0, 0, -1, 1}, {"c", "r", 4, 2, 0, 1, 1}, {"g", "c", 1, 0, 90, 1, 1}},
                  2, 0, 1, 1, 0, -5, 2},
        WorldCase{"ScalesCompose", {{"r", "", 0, 0, 0, 2, 3}, {"c", "r", 1, 1, 0, 0.5f, -1}}, 1, 1, 0, 0, -3, 2, 3}),
    [](const auto& info) { return std::string(info.param.name); });

// Reads with scale 2 and compares with the spec of oneBone: position (5, 6) becomes (10, 12), the
// width 8 of attachment A becomes 16, the x of B goes from 1 to 2, and the translate key's y from
// 2 to 4. Rotation 10 and bone scale 2 must stay, or the picture would be turned or enlarged
// twice.
TEST(SkeletonReadTest, ScaleMultipliesPositionsAndSizesNotAngles) {
    SkeletonSpec spec = oneBone({{SkeletonTimelineSpec::kTranslate, "b", {key(0, 1, 2)}}});
    SkeletonData data = readSkeleton(spec, 2.0f);
    EXPECT_FLOAT_EQ(data.bones[1].x, 10);
    EXPECT_FLOAT_EQ(data.bones[1].y, 12);
    EXPECT_FLOAT_EQ(data.bones[1].rotation, 10);
    EXPECT_FLOAT_EQ(data.bones[1].scaleX, 2);
    EXPECT_FLOAT_EQ(data.slots[0].attachments[0].width, 16);
    EXPECT_FLOAT_EQ(data.slots[0].attachments[1].x, 2);
    EXPECT_FLOAT_EQ(data.animations[0].timelines[0].keys[0].v[1], 4);
}

// The corners are worked out while reading, so no pose is needed here. The bottom-left corner
// starts at (-10, -3) from the centre, a quarter turn takes it to (3, -10), and the offset (3, 4)
// puts it at (6, -6).
TEST(SkeletonReadTest, AttachmentCornersFollowOffsetTurnAndScale) {
    SkeletonSpec spec = oneBone();
    // Replaces both of oneBone's regions but keeps the name "A", which slot s shows in its setup;
    // a slot whose setup attachment is unknown is refused.
    spec.regions = {{"s", "A", "pic", 3, 4, 90, 2, 1, 10, 6}};
    SkeletonData data = readSkeleton(spec);
    // 20 x 6 after scaling, turned a quarter: 6 wide, 20 high, centred on (3, 4).
    const float* k = data.slots[0].attachments[0].corners;
    // Four x, y pairs. The order matters as much as the values, since the same four points in
    // another order would draw the picture turned or flipped.
    const float expected[8] = {6, -6, 0, -6, 0, 14, 6, 14};  // bottom-left, top-left, top-right, bottom-right
    for (int i = 0; i < 8; ++i) EXPECT_NEAR(k[i], expected[i], 1e-4f) << i;
}

// ---- timelines ----

struct TimelineCase {
    const char* name;
    SkeletonTimelineSpec timeline;
    float time;
    // The value checked: bone rotation, x, y, scale x, scale y, or slot
    // colour r, g, b, a, or the slot's attachment index.
    enum What { kRotation, kX, kY, kScaleX, kScaleY, kR, kG, kB, kA, kAttachment } what;
    // Held as a float for every kind of value, so the attachment index is compared as a number
    // too, with -1 for a slot that shows nothing.
    float expected;
};

void PrintTo(const TimelineCase& c, std::ostream* os) { *os << c.name; }

// The curve of a key shapes the stretch from that key to the next, so setting it on the first key
// is enough for timelines of two keys. The timeline is taken by value, which leaves the shared
// kRotate linear; it must hold at least one key.
SkeletonTimelineSpec curved(SkeletonTimelineSpec t, SkeletonCurveSpec curve) {
    t.keys[0].curve = curve;
    return t;
}

// Key angles are added to the setup rotation of 10, so time 0.5 gives 45 + 10 = 55 and any time
// from 1 on gives 100.
const SkeletonTimelineSpec kRotate{SkeletonTimelineSpec::kRotate, "b", {key(0, 0), key(1, 90)}};
// The four numbers are the two control points as x1, y1, x2, y2.
const SkeletonCurveSpec kStepped{SkeletonCurveSpec::kStepped, 0, 0, 1, 1};
// Control x at thirds makes time fraction = parameter, so the value
// fraction is 3t^2 - 2t^3.
const SkeletonCurveSpec kEase{SkeletonCurveSpec::kBezier, 1.0f / 3, 0, 2.0f / 3, 1};

class SkeletonTimelineTest : public ::testing::TestWithParam<TimelineCase> {};

// Each case is the only timeline of the animation "run", applied once to a pose fresh from setup.
// Angles take the short way round: from 350 to 10 is +20, so halfway is 360, and the setup
// rotation makes 370. From -170 to 170 is -20, so a quarter of the way is -175, and -165 with the
// setup.
TEST_P(SkeletonTimelineTest, PosesAtChosenTime) {
    const TimelineCase& c = GetParam();
    SkeletonData data = readSkeleton(oneBone({c.timeline}));
    SkeletonPose pose;
    // Timelines add to or multiply the setup values, and before its first key a timeline leaves
    // them standing, so the pose must hold them before apply runs.
    pose.setToSetup(data);
    pose.apply(data, data.animations[0], c.time);
    // Index 0 is the root, which no timeline here moves; index 1 is bone b.
    const SkeletonBonePose& b = pose.bones[1];
    const SkeletonSlotPose& s = pose.slots[0];
    // The order must match the enum What, whose value is used as the index below. A new kind of
    // value has to be added at the same place in both.
    const float got[] = {b.rotation, b.x, b.y, b.scaleX, b.scaleY, s.color.r, s.color.g, s.color.b, s.color.a,
                         float(s.attachment)};
    EXPECT_NEAR(got[c.what], c.expected, 1e-4f);
}

// Setup of bone b: x 5, y 6, rotation 10, scale 2 x 3; slot s shows A (0).
INSTANTIATE_TEST_SUITE_P(
    Table, SkeletonTimelineTest,
    ::testing::Values(
        TimelineCase{"RotateLinearAddsToSetup", kRotate, 0.5f, TimelineCase::kRotation, 55},
        TimelineCase{"RotateAfterLastKeyHolds", kRotate, 7, TimelineCase::kRotation, 100},
        TimelineCase{"RotateShortWayOverZero", {SkeletonTimelineSpec::kRotate, "b", {key(0, 350), key(1, 10)}}, 0.5f,
                     TimelineCase::kRotation, 370},
        TimelineCase{"RotateShortWayOverHalfTurn", {SkeletonTimelineSpec::kRotate, "b", {key(0, -170), key(1, 170)}},
                     0.25f, TimelineCase::kRotation, -165},
        TimelineCase{"BeforeFirstKeySetupStands", {SkeletonTimelineSpec::kRotate, "b", {key(1, 40), key(2, 50)}}, 0.5f,
                     TimelineCase::kRotation, 10},
        TimelineCase{"SteppedHoldsToTheNextKey", curved(kRotate, kStepped), 0.99f, TimelineCase::kRotation, 10},
        TimelineCase{"SteppedTakesTheNextKeyOnTime", curved(kRotate, kStepped), 1.0f, TimelineCase::kRotation, 100},
        TimelineCase{"BezierQuarter", curved(kRotate, kEase), 0.25f, TimelineCase::kRotation, 10 + 90 * 0.15625f},
        TimelineCase{"BezierThreeQuarters", curved(kRotate, kEase), 0.75f, TimelineCase::kRotation, 10 + 90 * 0.84375f},
        TimelineCase{"TranslateAddsX", {SkeletonTimelineSpec::kTranslate, "b", {key(0, 0, 0), key(2, 10, -20)}}, 0.5f,
                     TimelineCase::kX, 7.5f},
        TimelineCase{"TranslateAddsY", {SkeletonTimelineSpec::kTranslate, "b", {key(0, 0, 0), key(2, 10, -20)}}, 0.5f,
                     TimelineCase::kY, 1},
        TimelineCase{"ScaleMultipliesX", {SkeletonTimelineSpec::kScale, "b", {key(0, 1, 1), key(1, 3, 0.5f)}}, 0.5f,
                     TimelineCase::kScaleX, 4},
        TimelineCase{"ScaleMultipliesY", {SkeletonTimelineSpec::kScale, "b", {key(0, 1, 1), key(1, 3, 0.5f)}}, 0.5f,
                     TimelineCase::kScaleY, 2.25f},
        TimelineCase{"ColorRed", {SkeletonTimelineSpec::kColor, "s", {textKey(0, "ff000080"), textKey(1, "0000ffff")}},
                     0.5f, TimelineCase::kR, 0.5f},
        TimelineCase{"ColorBlue", {SkeletonTimelineSpec::kColor, "s", {textKey(0, "ff000080"), textKey(1, "0000ffff")}},
                     0.25f, TimelineCase::kB, 0.25f},
        TimelineCase{"ColorAlpha", {SkeletonTimelineSpec::kColor, "s", {textKey(0, "ff000080"), textKey(1, "0000ffff")}},
                     0.5f, TimelineCase::kA, (128.0f / 255 + 1) / 2},
        TimelineCase{"ColorSteppedHolds",
                     curved({SkeletonTimelineSpec::kColor, "s", {textKey(0, "ff000080"), textKey(1, "0000ffff")}}, kStepped),
                     0.9f, TimelineCase::kR, 1},
        TimelineCase{"AttachmentBeforeFirstKeyIsSetup",
                     {SkeletonTimelineSpec::kAttachment, "s", {textKey(0.5f, "B"), textKey(1, "", true), textKey(2, "A")}},
                     0.25f, TimelineCase::kAttachment, 0},
        TimelineCase{"AttachmentSwapsOnItsKey",
                     {SkeletonTimelineSpec::kAttachment, "s", {textKey(0.5f, "B"), textKey(1, "", true), textKey(2, "A")}},
                     0.5f, TimelineCase::kAttachment, 1},
        TimelineCase{"AttachmentNullHides",
                     {SkeletonTimelineSpec::kAttachment, "s", {textKey(0.5f, "B"), textKey(1, "", true), textKey(2, "A")}},
                     1.99f, TimelineCase::kAttachment, -1},
        TimelineCase{"AttachmentLastKeyHolds",
                     {SkeletonTimelineSpec::kAttachment, "s", {textKey(0.5f, "B"), textKey(1, "", true), textKey(2, "A")}},
                     9, TimelineCase::kAttachment, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The rotate timeline ends at 1 and the attachment timeline at 2.5, so the longer one must win
// although it comes second and belongs to a slot rather than a bone.
TEST(SkeletonReadTest, DurationIsTheLastKeyOfAnyTimeline) {
    SkeletonData data = readSkeleton(oneBone({kRotate, {SkeletonTimelineSpec::kAttachment, "s", {textKey(2.5f, "B")}}}));
    EXPECT_FLOAT_EQ(data.animations[0].duration, 2.5f);
}

// ---- refusals ----

struct RefusalCase {
    const char* name;
    // Owned, because most of these texts are built at run time, while the name and the place point
    // at literals.
    std::string json;
    const char* place;  // must appear in the message
};

void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

// Builds a text that differs from a valid skeleton by one edit, so the refusal can only come from
// that edit. It works on the parsed JSON, which means the result is well-formed and gets past the
// parser to the checks of its content.
std::string edited(const std::function<void(nlohmann::json&)>& edit) {
    // The rotate timeline is included so that edits can reach into animations.run.bones.b.rotate,
    // which has two keys. The "slots" entries that some edits need under "run" are created by
    // operator[] on the way.
    nlohmann::json j = nlohmann::json::parse(datafmt::writeSkeletonJson(oneBone({kRotate})));
    edit(j);
    return j.dump();
}

class SkeletonRefusalTest : public ::testing::TestWithParam<RefusalCase> {};

// refusalOf returns an empty string when the text is read, and no place is found in that, so a
// text wrongly accepted fails here as well.
TEST_P(SkeletonRefusalTest, NamesThePlace) {
    const RefusalCase& c = GetParam();
    std::string error = refusalOf(c.json);
    EXPECT_NE(error.find(c.place), std::string::npos) << error;
}

// The places are paths into the JSON, with list indexes counted from 0. Some rows add the reason
// after the path, others check the path alone, which leaves the wording of those messages free.
std::vector<RefusalCase> refusals() {
    using J = nlohmann::json;
    // Texts that the JSON library could not write are spelled out: a broken one, and 1e999, which
    // no finite double holds and which would be dumped as null. ParentAfterChild makes b its own
    // parent, the nearest case of a parent that does not stand earlier. In CurveXOutside the fault
    // is at index 2, the second control point's x of 1.5.
    return {
        {"NotJson", "{\"format\": \"vantor-skeleton 1\", \"bones\": [}", "not JSON"},
        {"NotAnObject", "[1, 2]", "not a JSON object"},
        {"WrongFormat", edited([](J& j) { j["format"] = "vantor-skeleton 2"; }), "format"},
        {"UnknownKey", edited([](J& j) { j["bones"][1]["shear"] = 1; }), "bones[1].shear: unknown key"},
        {"ParentAfterChild", edited([](J& j) { j["bones"][1]["parent"] = "b"; }), "bones[1].parent"},
        {"SecondRoot", edited([](J& j) { j["bones"][1].erase("parent"); }), "bones[1].parent: missing"},
        {"DuplicateBone", edited([](J& j) { j["bones"][1]["name"] = "root"; }), "bones[1].name"},
        {"NumberAsText", edited([](J& j) { j["bones"][1]["x"] = "5"; }), "bones[1].x: must be a number"},
        {"HugeNumber", edited([](J& j) { j["bones"][1]["y"] = 1.5e6; }), "bones[1].y: must be a finite number"},
        {"OverflowingNumber", "{\"format\":\"vantor-skeleton 1\",\"bones\":[{\"name\":\"r\",\"x\":1e999}]}", "number overflow"},
        {"SlotOnNoBone", edited([](J& j) { j["slots"][0]["bone"] = "tail"; }), "slots[0].bone"},
        {"BadColour", edited([](J& j) { j["slots"][0]["color"] = "ff00zz00"; }), "slots[0].color"},
        {"SetupAttachmentUnknown", edited([](J& j) { j["slots"][0]["attachment"] = "C"; }), "slots[0].attachment"},
        {"AttachmentsOfNoSlot", edited([](J& j) { j["attachments"]["t"] = J::object(); }), "attachments.t"},
        {"NoWidth", edited([](J& j) { j["attachments"]["s"]["A"].erase("width"); }), "attachments.s.A.width: missing"},
        {"NegativeHeight", edited([](J& j) { j["attachments"]["s"]["A"]["height"] = -1; }), "attachments.s.A.height"},
        {"KeysNotRising", edited([](J& j) { j["animations"]["run"]["bones"]["b"]["rotate"][1]["time"] = 0; }),
         "animations.run.bones.b.rotate[1].time"},
        {"NoKeys", edited([](J& j) { j["animations"]["run"]["bones"]["b"]["rotate"] = J::array(); }),
         "animations.run.bones.b.rotate: no key"},
        {"CurveXOutside", edited([](J& j) { j["animations"]["run"]["bones"]["b"]["rotate"][0]["curve"] = {0.5, 0, 1.5, 1}; }),
         "rotate[0].curve[2]"},
        {"CurveWord", edited([](J& j) { j["animations"]["run"]["bones"]["b"]["rotate"][0]["curve"] = "smooth"; }),
         "rotate[0].curve"},
        {"TimelineOfNoBone", edited([](J& j) { j["animations"]["run"]["bones"]["tail"] = J::object(); }),
         "animations.run.bones.tail"},
        {"UnknownTimeline", edited([](J& j) { j["animations"]["run"]["bones"]["b"]["shear"] = J::array(); }),
         "animations.run.bones.b.shear: unknown key"},
        {"AttachmentKeyUnknown",
         edited([](J& j) { j["animations"]["run"]["slots"]["s"]["attachment"] = {{{"time", 0}, {"name", "C"}}}; }),
         "animations.run.slots.s.attachment[0].name"},
        {"ColourKeyWithoutColour",
         edited([](J& j) { j["animations"]["run"]["slots"]["s"]["color"] = {{{"time", 0}}}; }),
         "animations.run.slots.s.color[0].color: missing"},
    };
}

// ValuesIn takes the whole vector, and the lambda supplies each test's name. Such names must be
// unique in the table and made of letters, digits and underscores, or gtest rejects them.
INSTANTIATE_TEST_SUITE_P(Table, SkeletonRefusalTest, ::testing::ValuesIn(refusals()),
                         [](const auto& info) { return std::string(info.param.name); });

// The fault lies in the second bone, after a good root, so a reader that filled the output while
// it went along would leave it half replaced.
TEST(SkeletonReadTest, RefusalLeavesTheOutputAlone) {
    SkeletonData data = readSkeleton(oneBone({kRotate}));
    std::string error;
    EXPECT_FALSE(readSkeletonJson(edited([](nlohmann::json& j) { j["bones"][1]["x"] = "x"; }), 1.0f, data, error));
    EXPECT_EQ(data.bones.size(), 2u);
    EXPECT_EQ(data.bones[1].name, "b");
}

// A file cut short at any byte must be refused with a message. The empty text is included as
// length 0, and the longest prefix lacks just the last brace.
TEST(SkeletonReadTest, EveryPrefixIsRefused) {
    const std::string text = datafmt::writeSkeletonJson(oneBone({kRotate}));
    // Up to the object's closing brace; what follows it is only blanks.
    for (size_t n = 0; n <= text.rfind('}'); ++n) {
        SkeletonData data;
        std::string error;
        // ASSERT stops at the first prefix that is accepted; the cut length is printed so the case
        // can be repeated.
        ASSERT_FALSE(readSkeletonJson(text.substr(0, n), 1.0f, data, error)) << n;
        ASSERT_FALSE(error.empty()) << n;
    }
}

// Limits: the row at each limit beside the rows on either side.
struct LimitCase {
    const char* name;
    // A function instead of a finished spec, so the large skeletons are built only when their own
    // test runs.
    std::function<SkeletonSpec()> make;
    bool accepted;
};

void PrintTo(const LimitCase& c, std::ostream* os) { *os << c.name; }

// Counts the root among the n bones, which is why the loop starts at 1: bones(256) is the root and
// b1 to b255. All hang directly under the root, so the limit on the number is tested without a
// deep chain.
SkeletonSpec bones(int n) {
    SkeletonSpec s;
    s.bones.push_back(bone("root"));
    for (int i = 1; i < n; ++i) s.bones.push_back(bone("b" + std::to_string(i), "root"));
    return s;
}

// One bone carries all the slots, which keeps the bone count far from its own limit; a refusal
// then comes from the slots.
SkeletonSpec slots(int n) {
    SkeletonSpec s = bones(1);
    for (int i = 0; i < n; ++i) s.slots.push_back(slot("s" + std::to_string(i), "root"));
    return s;
}

// Key times must rise strictly. Steps of 0.5 are exact in float up to the last key used here, at
// 2048, so no two keys fall together through rounding.
SkeletonSpec keys(int n) {
    SkeletonTimelineSpec t{SkeletonTimelineSpec::kRotate, "b", {}};
    for (int i = 0; i < n; ++i) t.keys.push_back(key(0.5f * float(i), float(i)));
    return oneBone({t});
}

// Only the x of bone b changes, and the test reads with scale 1, so the value reaches the range
// check as given.
SkeletonSpec magnitude(float v) {
    SkeletonSpec s = oneBone();
    s.bones[1].x = v;
    return s;
}

class SkeletonLimitTest : public ::testing::TestWithParam<LimitCase> {};

// Compares the reader's answer with the expected one in both directions; the message is printed
// when a row that should be read is refused.
TEST_P(SkeletonLimitTest, AtTheLimitOnlyIsRead) {
    SkeletonData data;
    std::string error;
    EXPECT_EQ(readSkeletonJson(datafmt::writeSkeletonJson(GetParam().make()), 1.0f, data, error), GetParam().accepted)
        << error;
}

// The largest accepted values are 256 bones, 256 slots, 4096 keys in a timeline and a magnitude of
// 1e6, which applies to negative numbers too. A change to one of the reader's limits needs its
// rows here moved along with it.
INSTANTIATE_TEST_SUITE_P(
    Table, SkeletonLimitTest,
    ::testing::Values(LimitCase{"Bones255", [] { return bones(255); }, true},
                      LimitCase{"Bones256", [] { return bones(256); }, true},
                      LimitCase{"Bones257", [] { return bones(257); }, false},
                      LimitCase{"Slots256", [] { return slots(256); }, true},
                      LimitCase{"Slots257", [] { return slots(257); }, false},
                      LimitCase{"Keys4095", [] { return keys(4095); }, true},
                      LimitCase{"Keys4096", [] { return keys(4096); }, true},
                      LimitCase{"Keys4097", [] { return keys(4097); }, false},
                      LimitCase{"Magnitude1e6", [] { return magnitude(1e6f); }, true},
                      LimitCase{"MagnitudeAbove", [] { return magnitude(1.001e6f); }, false},
                      LimitCase{"NegativeMagnitude", [] { return magnitude(-1.001e6f); }, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Both bounds have to act before the parser does its work: deep nesting could exhaust the stack of
// a recursive parser, and a huge text would cost time and memory. The messages tell which check
// answered.
TEST(SkeletonReadTest, NestingAndSizeAreBoundedBeforeParsing) {
    // Puts depth - 1 arrays where the timelines of bone r belong, below four objects. With 13 that
    // is 12 + 4 = 16 levels, which is still parsed and then refused for its content; with 14 it is
    // 17 and refused for its depth.
    auto nested = [](int depth) {
        std::string inner = "1";
        for (int i = 0; i < depth - 1; ++i) inner = "[" + inner + "]";
        return "{\"format\":\"vantor-skeleton 1\",\"bones\":[{\"name\":\"r\"}],\"animations\":{\"x\":{\"bones\":{\"r\":" +
               inner + "}}}}";
    };
    // The object, animations, the animation, its bones: four levels above.
    EXPECT_NE(refusalOf(nested(13)).find("animations.x.bones.r: must be an object"), std::string::npos);
    EXPECT_NE(refusalOf(nested(14)).find("nested deeper than 16"), std::string::npos);
    // One byte over the limit, all blanks. Had the parser seen it, the complaint would be about
    // the JSON and not about the size.
    EXPECT_NE(refusalOf(std::string(SkeletonLimits::kMaxSkeletonBytes + 1, ' ')).find("larger than"), std::string::npos);
}

// ---- atlas ----

// Written by hand, record by record: page 1 (64 x 32) with a plain region
// and a rotated one (stored 6 wide, 10 high), page 2 (16 x 16) with one.
const char kAtlasBytes[] =
    "page pics.png 64 32\n"
    "region body 1 2 10 6\n"
    "region arm 20 0 10 6 rotate\n"
    "page more.webp 16 16\n"
    "region eye 0 0 16 16\n";

// Reads the fixed text and then has the writer produce it again from a spec, so both sides are
// tied to the same bytes and not merely to each other.
TEST(SkeletonAtlasTest, ReadsTheHandWrittenAtlasAndTheWriterRepeatsIt) {
    SkeletonAtlasData atlas;
    std::string error;
    ASSERT_TRUE(readSkeletonAtlas(kAtlasBytes, atlas, error)) << error;
    ASSERT_EQ(atlas.pages.size(), 2u);
    EXPECT_EQ(atlas.pages[0].file, "pics.png");
    EXPECT_EQ(atlas.pages[0].width, 64);
    EXPECT_EQ(atlas.pages[0].height, 32);
    EXPECT_EQ(atlas.pages[1].file, "more.webp");
    ASSERT_EQ(atlas.regions.size(), 3u);
    const SkeletonAtlasRegion& arm = atlas.regions[size_t(atlas.findRegion("arm"))];
    EXPECT_EQ(arm.page, 0);
    EXPECT_EQ(arm.x, 20);
    EXPECT_EQ(arm.y, 0);
    // Width and height stay those of the upright picture, 10 x 6, although the page holds it
    // turned; whoever cuts it out has to swap them when rotate is set.
    EXPECT_EQ(arm.width, 10);
    EXPECT_EQ(arm.height, 6);
    EXPECT_TRUE(arm.rotate);
    const SkeletonAtlasRegion& body = atlas.regions[0];
    EXPECT_EQ(body.x, 1);
    EXPECT_EQ(body.y, 2);
    EXPECT_FALSE(body.rotate);
    // Regions of all pages share one list, and each refers to its page by index.
    EXPECT_EQ(atlas.regions[2].page, 1);
    // A name that is not in the atlas gives -1, not an error.
    EXPECT_EQ(atlas.findRegion("leg"), -1);

    std::vector<AtlasPageSpec> spec = {{"pics.png", 64, 32, {region("body", 1, 2, 10, 6), region("arm", 20, 0, 10, 6, true)}},
                                       {"more.webp", 16, 16, {region("eye", 0, 0, 16, 16)}}};
    // Compared byte by byte, so the spacing, the order of the records and the final line break are
    // fixed as well.
    EXPECT_EQ(datafmt::writeSkeletonAtlas(spec), kAtlasBytes);
}

// An atlas edited by hand may have Windows line ends, comments, empty lines and indented records.
// The region's last number is followed directly by a carriage return, so its height parses only if
// that is dropped.
TEST(SkeletonAtlasTest, CommentsBlanksAndCarriageReturnsAreSkipped) {
    SkeletonAtlasData atlas;
    std::string error;
    ASSERT_TRUE(readSkeletonAtlas("# pictures\r\n\r\npage p.png 8 8\r\n  region a 0 0 8 8\r\n", atlas, error)) << error;
    EXPECT_EQ(atlas.regions.at(0).width, 8);
}

struct AtlasRefusal {
    const char* name;
    std::string text;
    const char* place;
};

void PrintTo(const AtlasRefusal& c, std::ostream* os) { *os << c.name; }

class SkeletonAtlasRefusalTest : public ::testing::TestWithParam<AtlasRefusal> {};

TEST_P(SkeletonAtlasRefusalTest, NamesTheLine) {
    SkeletonAtlasData atlas;
    // A page put in beforehand shows whether a refused text touches the output; it must still be
    // the first page afterwards.
    atlas.pages.push_back({"kept.png", 1, 1});
    std::string error;
    EXPECT_FALSE(readSkeletonAtlas(GetParam().text, atlas, error));
    EXPECT_NE(error.find(GetParam().place), std::string::npos) << error;
    EXPECT_EQ(atlas.pages.at(0).file, "kept.png");
}

std::string pages(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += "page p" + std::to_string(i) + ".png 4 4\n";
    return s;
}

INSTANTIATE_TEST_SUITE_P(
    Table, SkeletonAtlasRefusalTest,
    ::testing::Values(AtlasRefusal{"Empty", "", "no page"},
                      AtlasRefusal{"RegionBeforePage", "region a 0 0 1 1\n", "line 1: a region before any page"},
                      AtlasRefusal{"PastThePage", "page p.png 8 8\nregion a 4 0 5 2\n", "line 2: region \"a\" reaches past"},
                      // Fits as 6 x 2, not turned (2 wide, 6 high from y 4).
                      AtlasRefusal{"RotatedPastThePage", "page p.png 8 8\nregion a 0 4 6 2 rotate\n", "line 2"},
                      AtlasRefusal{"Twice", "page p.png 8 8\nregion a 0 0 1 1\nregion a 1 1 1 1\n", "line 3: region \"a\" given twice"},
                      AtlasRefusal{"UnknownFlag", "page p.png 8 8\nregion a 0 0 1 1 flip\n", "unknown flag"},
                      AtlasRefusal{"ZeroWidth", "page p.png 8 8\nregion a 0 0 0 1\n", "line 2"},
                      AtlasRefusal{"NotANumber", "page p.png 8 8\nregion a 0 0 1x 1\n", "line 2"},
                      AtlasRefusal{"PageTooWide", "page p.png 4097 8\n", "line 1: page size"},
                      AtlasRefusal{"PageClimbsOut", "page ../p.png 8 8\n", "line 1: page file"},
                      AtlasRefusal{"PageAbsolute", "page /etc/p.png 8 8\n", "line 1: page file"},
                      AtlasRefusal{"UnknownRecord", "page p.png 8 8\nsprite a\n", "line 2: unknown record"},
                      AtlasRefusal{"SeventeenPages", pages(17), "line 17: more than 16 pages"}),
    [](const auto& info) { return std::string(info.param.name); });

// The accepting side of the two limits: 16 pages, where 17 are refused, and a page 4096 wide,
// where 4097 is refused. The region that fills the page also shows that reaching its edge exactly
// is allowed.
TEST(SkeletonAtlasTest, SixteenPagesAndTheWidestPageAreRead) {
    SkeletonAtlasData atlas;
    std::string error;
    EXPECT_TRUE(readSkeletonAtlas(pages(16), atlas, error)) << error;
    EXPECT_TRUE(readSkeletonAtlas("page p.png 4096 4096\nregion a 0 0 4096 4096\n", atlas, error)) << error;
}

}  // namespace
}  // namespace tw::test

namespace tw::test {
namespace {

// Written by hand, key by key, every key of the format once: a mirrored
// arm with a slot of two attachments, and an animation with each timeline
// kind and each curve.
const char kSkeletonJson[] = R"({
  "format": "vantor-skeleton 1",
  "bones": [
    {"name": "root"},
    {"name": "arm", "parent": "root", "x": 3, "y": -4.5, "rotation": 30, "scaleX": -1, "scaleY": 2}
  ],
  "slots": [{"name": "hand", "bone": "arm", "color": "ff800040", "attachment": "fist"}],
  "attachments": {
    "hand": {
      "fist": {"region": "pic", "x": 1, "y": 2, "rotation": 90, "scaleX": 0.5, "scaleY": 1.5, "width": 10, "height": 6},
      "palm": {"width": 4, "height": 4}
    }
  },
  "animations": {
    "wave": {
      "bones": {
        "arm": {
          "rotate": [{"time": 0, "angle": 5, "curve": "stepped"},
                     {"time": 0.5, "angle": -5, "curve": [0.25, 0, 0.75, 1]},
                     {"time": 1, "angle": 0}],
          "translate": [{"time": 0.25, "x": 1, "y": 2}],
          "scale": [{"time": 0, "x": 2, "y": 3}]
        }
      },
      "slots": {
        "hand": {
          "attachment": [{"time": 0.5, "name": "palm"}, {"time": 0.75, "name": null}],
          "color": [{"time": 0, "color": "00ff00ff"}]
        }
      }
    }
  }
})";

// Looks timelines up by kind, so the test does not depend on the order in which the reader lists
// them. It returns the first match, which is enough because each kind occurs once in "wave".
const SkeletonTimeline& timeline(const SkeletonAnimationData& a, SkeletonTimeline::Kind kind) {
    for (const auto& t : a.timelines)
        if (t.kind == kind) return t;
    ADD_FAILURE() << "no timeline of kind " << int(kind);
    // ADD_FAILURE marks the test as failed but does not stop it, so something must still be
    // returned; at() throws if there is no timeline at all.
    return a.timelines.at(0);
}

// The comparisons below follow the text from top to bottom. ASSERT guards the counts that later
// lines use as indexes, EXPECT the single values, so one wrong number does not hide the others.
TEST(SkeletonFormatTest, ReadsTheHandWrittenFileAndTheWriterSaysTheSame) {
    SkeletonData d;
    std::string error;
    ASSERT_TRUE(readSkeletonJson(kSkeletonJson, 1.0f, d, error)) << error;
    ASSERT_EQ(d.bones.size(), 2u);
    EXPECT_EQ(d.bones[0].parent, -1);
    const SkeletonBoneData& arm = d.bones[1];
    EXPECT_EQ(arm.name, "arm");
    EXPECT_EQ(arm.parent, 0);
    EXPECT_FLOAT_EQ(arm.x, 3);
    EXPECT_FLOAT_EQ(arm.y, -4.5f);
    EXPECT_FLOAT_EQ(arm.rotation, 30);
    EXPECT_FLOAT_EQ(arm.scaleX, -1);
    EXPECT_FLOAT_EQ(arm.scaleY, 2);
    ASSERT_EQ(d.slots.size(), 1u);
    const SkeletonSlotData& hand = d.slots[0];
    EXPECT_EQ(hand.bone, 1);
    EXPECT_FLOAT_EQ(hand.color.r, 1);
    // Two hex digits a channel, divided by 255: 80 is 128, and the alpha 40 is 64.
    EXPECT_FLOAT_EQ(hand.color.g, 128.0f / 255);
    EXPECT_FLOAT_EQ(hand.color.b, 0);
    EXPECT_FLOAT_EQ(hand.color.a, 64.0f / 255);
    ASSERT_EQ(hand.attachments.size(), 2u);
    const SkeletonRegionData& fist = hand.attachments[size_t(hand.findAttachment("fist"))];
    // The slot's setup attachment is kept as an index into its own attachments, not as a name.
    EXPECT_EQ(hand.attachment, hand.findAttachment("fist"));
    EXPECT_EQ(fist.region, "pic");
    EXPECT_FLOAT_EQ(fist.x, 1);
    EXPECT_FLOAT_EQ(fist.y, 2);
    EXPECT_FLOAT_EQ(fist.rotation, 90);
    EXPECT_FLOAT_EQ(fist.scaleX, 0.5f);
    EXPECT_FLOAT_EQ(fist.scaleY, 1.5f);
    EXPECT_FLOAT_EQ(fist.width, 10);
    EXPECT_FLOAT_EQ(fist.height, 6);
    const SkeletonRegionData& palm = hand.attachments[size_t(hand.findAttachment("palm"))];
    EXPECT_EQ(palm.region, "palm") << "the region defaults to the attachment's name";
    EXPECT_FLOAT_EQ(palm.scaleX, 1);

    ASSERT_EQ(d.animations.size(), 1u);
    const SkeletonAnimationData& wave = d.animations[0];
    EXPECT_EQ(wave.name, "wave");
    // The last rotate key, at 1, is later than the last attachment key, at 0.75.
    EXPECT_FLOAT_EQ(wave.duration, 1);
    ASSERT_EQ(wave.timelines.size(), 5u);
    const SkeletonTimeline& rotate = timeline(wave, SkeletonTimeline::kRotate);
    // The target is an index into the bones for bone timelines and into the slots for slot
    // timelines, so arm is 1 here and hand is 0 further down.
    EXPECT_EQ(rotate.target, 1);
    ASSERT_EQ(rotate.keys.size(), 3u);
    EXPECT_EQ(rotate.keys[0].curve.kind, SkeletonCurve::kStepped);
    EXPECT_EQ(rotate.keys[1].curve.kind, SkeletonCurve::kBezier);
    EXPECT_FLOAT_EQ(rotate.keys[1].curve.cx1, 0.25f);
    EXPECT_FLOAT_EQ(rotate.keys[1].curve.cx2, 0.75f);
    EXPECT_FLOAT_EQ(rotate.keys[1].curve.cy2, 1);
    // A key without a curve is linear.
    EXPECT_EQ(rotate.keys[2].curve.kind, SkeletonCurve::kLinear);
    EXPECT_FLOAT_EQ(rotate.keys[1].v[0], -5);
    const SkeletonTimeline& translate = timeline(wave, SkeletonTimeline::kTranslate);
    EXPECT_FLOAT_EQ(translate.keys[0].time, 0.25f);
    EXPECT_FLOAT_EQ(translate.keys[0].v[1], 2);
    EXPECT_FLOAT_EQ(timeline(wave, SkeletonTimeline::kScale).keys[0].v[1], 3);
    const SkeletonTimeline& attach = timeline(wave, SkeletonTimeline::kAttachment);
    EXPECT_EQ(attach.target, 0);
    // One entry a key, resolved from names to indexes; the null name becomes -1, which hides the
    // slot.
    EXPECT_EQ(attach.attachments, (std::vector<int>{hand.findAttachment("palm"), -1}));
    const SkeletonTimeline& colour = timeline(wave, SkeletonTimeline::kColor);
    EXPECT_FLOAT_EQ(colour.keys[0].v[1], 1);
    EXPECT_FLOAT_EQ(colour.keys[0].v[0], 0);

    // The writer says the same from a spec; JSON itself leaves key order and
    // spacing open, so the two are compared as JSON values.
    SkeletonSpec s;
    s.bones = {bone("root"), bone("arm", "root", 3, -4.5f, 30, -1, 2)};
    s.slots = {slot("hand", "arm", "ff800040", "fist")};
    // The empty region and the default offsets and scales of "palm" must be left out by the
    // writer, since the text above gives only its width and height.
    s.regions = {{"hand", "fist", "pic", 1, 2, 90, 0.5f, 1.5f, 10, 6}, {"hand", "palm", "", 0, 0, 0, 1, 1, 4, 4}};
    SkeletonKeySpec r0 = key(0, 5), r1 = key(0.5f, -5), r2 = key(1, 0);
    r0.curve.kind = datafmt::SkeletonCurveSpec::kStepped;
    r1.curve = {datafmt::SkeletonCurveSpec::kBezier, 0.25f, 0, 0.75f, 1};
    s.animations = {{"wave",
                     {{SkeletonTimelineSpec::kRotate, "arm", {r0, r1, r2}},
                      {SkeletonTimelineSpec::kTranslate, "arm", {key(0.25f, 1, 2)}},
                      {SkeletonTimelineSpec::kScale, "arm", {key(0, 2, 3)}},
                      {SkeletonTimelineSpec::kAttachment, "hand", {textKey(0.5f, "palm"), textKey(0.75f, "", true)}},
                      {SkeletonTimelineSpec::kColor, "hand", {textKey(0, "00ff00ff")}}}}};
    // The numbers in the text are exactly representable in float, so they compare equal after
    // their way through the spec; -4.5 is one of them.
    EXPECT_EQ(nlohmann::json::parse(datafmt::writeSkeletonJson(s)), nlohmann::json::parse(kSkeletonJson));
}

}  // namespace
}  // namespace tw::test
