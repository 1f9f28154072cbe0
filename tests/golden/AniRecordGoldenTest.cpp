// Animation records: an ordinary one, then an extended one of version 203.

#include <string>
#include <vector>

#include "game/Component/Animation/AniData.h"
#include "tests/golden/GoldenBytes.h"
#include "tools/datafmt/AssetFormats.h"
#include "tools/datafmt/BinaryWriter.h"

namespace {

using tw::golden::bytes;
using namespace tw::datafmt;

// Read while no extended record has been read (format version 0): no
// placement extras and no sequence frame details.
const std::string kOrdinary = bytes({
    "00 01",        // 1 slot
    "00 05",        // default MLG id 5
    "00 01 00 09",  // slot list: 1 value, 9
    "02 00 06 00 07",  // slot alternatives: 2 ids, 6 and 7
    "00 01",        // 1 image reference
    "00 05 00 02",  //   MLG 5, frame 2
    "00 01",        // 1 composite frame
    "00 00",        //   box indices (kind 1, kind 2)
    "01",           //   1 placement
    "00 00 00 01",  //   first placements: frame 0 at 0, end at 1
    "00 00 00 01",  // 1 placement
    "20 00 00 00",  //   word: image reference 0, transform 2
    "00 01",        // 1 action
    "07",           //   action byte
    "01",           //   1 sequence frame
    "00 00 00 02",  //   first words: 0, end 2
    "00 01",        // 1 sequence frame
    "0C 00 00 00",  //   control word (duration 3), composite frame 0
    "00 01 00 00",  // boxes: 1 of kind 1, none of kind 2
    "FF F6 FF EC 00 0A 00 14",  // (-10, -20, 10, 20)
    "00 01",        // 1 tail entry
    "01 02 03 04 05",
});

const std::string kExtended = bytes({
    "27 0F 00 CB",  // 9999, format version 203
    "00 00",        // no slots
    "00 02",        // 2 image references
    "00 01 00 00",  //   MLG 1, frame 0
    "FF FF 00 03",  //   MLG 65535, frame 3
    "00 02",        // 2 composite frames
    "00 00 00 00",  //   box indices
    "02 00",        //   placement counts 2 and 0
    "00 00 00 02 00 02",  // first placements: 0, 2, end 2
    "00 00 00 02",  // 2 placements
    "00 04 00 00",  //   word: image reference 1, transform 0
    "00 0A FF F6",  //   x 10, y -10
    "01 02 AE A5 40",  //  rotation 45 000 000 / 1e6
    "00",           //   horizontal scale absent: 1.0
    "01 00 07 A1 20",  //  vertical scale 500 000 / 1e6
    "32 50 64 0A",  //   tint A 50, R 80, G 100, B 10
    "70 00 00 00",  //   word: image reference 0, transform 7
    "00 00 00 00",  //   x 0, y 0
    "00 00 00",     //   rotation, scales absent
    "64 64 64 64",  //   untinted
    "00 01",        // 1 action
    "FF",           //   action byte
    "02",           //   2 sequence frames
    "00 00 00 04",  //   first words
    "00 02",        // 2 sequence frames, each with its details:
    "01 02 03 04 05 FA",  // attributes 1-6
    "05",           //   sound 5
    "00 01 00 02 00 00",  // 1 keyed value: kind 2, value 0
    "00 01 00 04 00 01 00 02 00 03 00 04",  // 1 rectangle: kind 4, (1, 2, 3, 4)
    "00 00 00 00 00 00",  // attributes
    "FE",           //   no sound (254)
    "00 00 00 00",  //   no keyed values or rectangles
    "04 00 00 00",  // sequence frames: duration 1, frame 0;
    "08 00 00 01",  //   duration 2, frame 1
    "00 00 00 00",  // no boxes
    "00 00",        // no tail entries
});

AniRecordSpec ordinarySpec() {
    AniRecordSpec r;
    r.slotMLGIds = {5};
    r.slotLists = {{9}};
    r.slotAlternatives = {{6, 7}};
    r.imageRefs = {(5 << 16) | 2};
    r.frameBoxIndices = {0, 0};
    r.framePlacementCounts = {1};
    r.framePlacementStart = {0, 1};
    r.placements.resize(1);
    r.placements[0].word = 2 << 28;
    r.actionBytes = {7};
    r.actionFrameCounts = {1};
    r.actionFirstWord = {0, 2};
    r.sequenceFrames = {3 << 10, 0};
    r.boxes1 = {{-10, -20, 10, 20}};
    r.tailBytes = {1, 2, 3, 4, 5};
    return r;
}

AniRecordSpec extendedSpec() {
    AniRecordSpec r;
    r.version = 203;
    r.imageRefs = {1 << 16, static_cast<int32_t>(0xFFFF0003u)};
    r.frameBoxIndices = {0, 0, 0, 0};
    r.framePlacementCounts = {2, 0};
    r.framePlacementStart = {0, 2, 2};
    AniPlacement p0;
    p0.word = 1 << 18;
    p0.x = 10;
    p0.y = -10;
    p0.rotation = 45.0f;
    p0.scaleY = 0.5f;
    p0.tint = {50, 80, 100, 10};
    AniPlacement p1;
    p1.word = 7 << 28;
    r.placements = {p0, p1};
    r.actionBytes = {-1};
    r.actionFrameCounts = {2};
    r.actionFirstWord = {0, 4};
    AniSequenceDetail d0;
    d0.attributes = {1, 2, 3, 4, 5, -6};
    d0.sound = 5;
    d0.values = {{2, 0}};
    d0.rects = {{4, 1, 2, 3, 4}};
    r.details = {d0, AniSequenceDetail{}};
    r.sequenceFrames = {1 << 10, 0, 2 << 10, 1};
    return r;
}

class GoldenAniRecord : public ::testing::Test {
protected:
    void SetUp() override {
        savedVersion_ = tw::animationFormatVersion;
        tw::animationFormatVersion = 0;
        tw::preloadSoundsNow = false;
        tw::AniData::setSoundHooks([this](int id) { registered_.push_back(id); },
                                   [this](int id) { preloaded_.push_back(id); });
    }
    void TearDown() override {
        tw::animationFormatVersion = savedVersion_;
        tw::AniData::setSoundHooks(nullptr, nullptr);
    }
    int16_t savedVersion_ = 0;
    std::vector<int> registered_, preloaded_;
};

TEST_F(GoldenAniRecord, OrdinaryRecord) {
    tw::AniData r;
    auto in = tw::golden::streamOf(kOrdinary);
    std::string error;
    ASSERT_TRUE(tw::AniData::readRecord(r, *in, &error)) << error;
    EXPECT_EQ(in->remaining(), 0);
    EXPECT_EQ(tw::animationFormatVersion, 0);

    EXPECT_EQ(r.slotCount, 1);
    EXPECT_EQ(r.slotMLGIds[0], 5);
    EXPECT_EQ(r.slotEffectiveMLGIds[0], 5);
    ASSERT_EQ(r.slotLists[0].getSizeInt32(), 1);
    EXPECT_EQ(r.slotLists[0][0], 9);
    ASSERT_EQ(r.slotAlternativesLoaded[0].getSizeInt32(), 2);
    EXPECT_EQ(r.slotAlternativesLoaded[0][0], 6);
    EXPECT_EQ(r.slotAlternativesLoaded[0][1], 7);
    EXPECT_EQ(r.slotAlternatives[0][1], 7);
    EXPECT_EQ(r.slotOverrideTemplate.getSizeInt32(), 1);
    EXPECT_EQ(r.imageRefCount, 1);
    EXPECT_EQ(r.imageRefs[0], 0x00050002);
    EXPECT_EQ(r.compositeFrameCount, 1);
    EXPECT_EQ(r.frameBoxIndices[0], 0);
    EXPECT_EQ(r.frameBoxIndices[1], 0);
    EXPECT_EQ(r.framePlacementCounts[0], 1);
    EXPECT_EQ(r.maxPlacementCount, 1);
    EXPECT_EQ(r.framePlacementStart[0], 0);
    EXPECT_EQ(r.framePlacementStart[1], 1);
    EXPECT_EQ(r.placementCount, 1);
    EXPECT_EQ(r.placementWords[0], 0x20000000);
    // Not in an ordinary record: all zero, scales and tint included.
    EXPECT_EQ(r.placementOffsets[0], 0);
    EXPECT_EQ(r.placementOffsets[1], 0);
    EXPECT_EQ(r.placementRotations[0], 0.0f);
    EXPECT_EQ(r.placementScalesX[0], 0.0f);
    EXPECT_EQ(r.placementScalesY[0], 0.0f);
    EXPECT_EQ(r.placementColors[0], 0);
    EXPECT_EQ(r.actionCount, 1);
    EXPECT_EQ(r.actionBytes[0], 7);
    EXPECT_EQ(r.actionFrameCounts[0], 1);
    EXPECT_EQ(r.actionFirstWord[0], 0);
    EXPECT_EQ(r.actionFirstWord[1], 2);
    EXPECT_EQ(r.sequenceFrameCount, 1);
    EXPECT_EQ(r.sequenceAttr1.getSizeInt32(), 0);
    EXPECT_EQ(r.sequenceSounds.getSizeInt32(), 0);
    EXPECT_EQ(r.sequenceLists1.getSizeInt32(), 0);
    EXPECT_EQ(r.sequenceFrames[0], 3 << 10);
    EXPECT_EQ(r.sequenceFrames[1], 0);
    EXPECT_EQ(r.boxCount1, 1);
    EXPECT_EQ(r.boxCount2, 0);
    const short box[] = {-10, -20, 10, 20};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(r.boxes1[i], box[i]);
    EXPECT_EQ(r.tailEntryCount, 1);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(r.tailBytes[i], i + 1);
    EXPECT_TRUE(r.sequenceValues.empty());
    EXPECT_TRUE(registered_.empty() && preloaded_.empty());

    BinaryWriter w;
    ASSERT_TRUE(writeAniRecord(ordinarySpec(), 0, w, error)) << error;
    EXPECT_TRUE(tw::golden::sameBytes(kOrdinary, w.bytes()));
}

TEST_F(GoldenAniRecord, ExtendedRecordOfVersion203) {
    tw::AniData r;
    auto in = tw::golden::streamOf(kExtended);
    std::string error;
    ASSERT_TRUE(tw::AniData::readRecord(r, *in, &error)) << error;
    EXPECT_EQ(in->remaining(), 0);
    EXPECT_EQ(tw::animationFormatVersion, 203);

    EXPECT_EQ(r.slotCount, 0);
    EXPECT_EQ(r.slotOverrideTemplate.getSizeInt32(), 0);
    EXPECT_EQ(r.imageRefCount, 2);
    EXPECT_EQ(r.imageRefs[0], 0x00010000);
    EXPECT_EQ(static_cast<uint32_t>(r.imageRefs[1]) >> 16, 0xFFFFu);  // the MLG id is unsigned
    EXPECT_EQ(r.imageRefs[1] & 0xFFFF, 3);
    EXPECT_EQ(r.compositeFrameCount, 2);
    EXPECT_EQ(r.framePlacementCounts[0], 2);
    EXPECT_EQ(r.framePlacementCounts[1], 0);
    EXPECT_EQ(r.maxPlacementCount, 2);
    EXPECT_EQ(r.framePlacementStart[2], 2);
    ASSERT_EQ(r.placementCount, 2);
    EXPECT_EQ(r.placementWords[0], 1 << 18);
    EXPECT_EQ(r.placementOffsets[0], 10);
    EXPECT_EQ(r.placementOffsets[1], -10);
    EXPECT_FLOAT_EQ(r.placementRotations[0], 45.0f);
    EXPECT_EQ(r.placementScalesX[0], 1.0f);
    EXPECT_FLOAT_EQ(r.placementScalesY[0], 0.5f);
    EXPECT_EQ(static_cast<uint32_t>(r.placementColors[0]), 0x3250640Au);
    EXPECT_EQ(static_cast<uint32_t>(r.placementWords[1]), 0x70000000u);
    EXPECT_EQ(r.placementOffsets[2], 0);
    EXPECT_EQ(r.placementOffsets[3], 0);
    EXPECT_EQ(r.placementRotations[1], 0.0f);
    EXPECT_EQ(r.placementScalesX[1], 1.0f);
    EXPECT_EQ(r.placementScalesY[1], 1.0f);
    EXPECT_EQ(r.placementColors[1], 0x64646464);
    EXPECT_EQ(r.actionCount, 1);
    EXPECT_EQ(r.actionBytes[0], -1);
    EXPECT_EQ(r.actionFrameCounts[0], 2);
    EXPECT_EQ(r.actionFirstWord[1], 4);
    ASSERT_EQ(r.sequenceFrameCount, 2);
    const signed char attrs[6] = {1, 2, 3, 4, 5, -6};
    const tw::TWVectorT<signed char>* arrays[6] = {&r.sequenceAttr1, &r.sequenceAttr2, &r.sequenceAttr3,
                                                   &r.sequenceAttr4, &r.sequenceAttr5, &r.sequenceAttr6};
    for (int a = 0; a < 6; ++a) {
        EXPECT_EQ((*arrays[a])[0], attrs[a]) << "attribute " << a + 1;
        EXPECT_EQ((*arrays[a])[1], 0) << "attribute " << a + 1;
    }
    EXPECT_EQ(r.sequenceSounds[0], 5);
    EXPECT_EQ(r.sequenceSounds[1], 254);
    EXPECT_EQ(r.sequenceLists1.getSizeInt32(), 2);
    EXPECT_EQ(r.sequenceLists2.getSizeInt32(), 2);
    EXPECT_EQ(r.sequenceValues, (std::map<int, int>{{2, 0}}));
    ASSERT_EQ(r.sequenceRects.size(), 1u);
    const engine::Rect& rect = r.sequenceRects.at(4);
    EXPECT_EQ(rect.origin.x, 1);
    EXPECT_EQ(rect.origin.y, 2);
    EXPECT_EQ(rect.size.width, 3);
    EXPECT_EQ(rect.size.height, 4);
    EXPECT_TRUE(r.bulletAnimationIDs.empty());  // no bullet table loaded
    const short frames[] = {1 << 10, 0, 2 << 10, 1};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(r.sequenceFrames[i], frames[i]);
    EXPECT_EQ(r.boxCount1, 0);
    EXPECT_EQ(r.boxCount2, 0);
    EXPECT_EQ(r.tailEntryCount, 0);
    EXPECT_EQ(preloaded_, std::vector<int>{5});
    EXPECT_TRUE(registered_.empty());

    BinaryWriter w;
    ASSERT_TRUE(writeAniRecord(extendedSpec(), 203, w, error)) << error;
    EXPECT_TRUE(tw::golden::sameBytes(kExtended, w.bytes()));
}

}  // namespace
