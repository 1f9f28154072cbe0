/*
 * Writes animation records with the datafmt writer and checks the tables that AniData::readRecord
 * fills from them. A record has a version marker of its own, but the reader also keeps a global
 * version that an extended record raises for the records after it. For that reason the sample and
 * the writer take both numbers, and the fixture sets the global one to 0 before each test. The
 * last tests cover the methods that work on loaded slots and the refusal of cut or inconsistent
 * data.
 */
#include <gtest/gtest.h>

#include "game/Component/Animation/AniData.h"
#include "game/Game/GameData/GameDataManager.h"
#include "tests/support/LoaderChecks.h"
#include "tools/datafmt/AssetFormats.h"
#include "tools/datafmt/BinaryWriter.h"
#include "tools/datafmt/GameDataFormats.h"

namespace {

using tw::AniData;
using namespace tw::datafmt;

// Two composite frames (placements 0-1 and 2), two actions, three
// sequence frames.
AniRecordSpec sampleRecord(int16_t version, int readerVersion) {
    // version is the record's own marker; readerVersion is the version the reader will have when
    // it gets here, and it decides which frame details are written. The two differ for an ordinary
    // record that follows an extended one.
    AniRecordSpec r;
    r.version = version;
    r.slotMLGIds = {4, 9};
    r.slotLists = {{1, 2}, {}};
    r.slotAlternatives = {{5, 6}, {}};
    // The high half of a reference is the MLG id and the low half a number within it: (4 << 16) |
    // 3 belongs to MLG 4. The last one has 0xFFFF in its high half, an id that no slot holds.
    r.imageRefs = {(4 << 16) | 3, (9 << 16) | 0, static_cast<int32_t>(0xFFFF0001u)};
    r.frameBoxIndices = {0, 1, 1, 0};
    r.framePlacementCounts = {2, 1};
    // Running totals of the counts 2 and 1, with one entry more than there are frames, so that the
    // last frame has an end too.
    r.framePlacementStart = {0, 2, 3};
    AniPlacement p0;
    // Bits from 18 up hold the index into imageRefs, 0, 1 and 2 for the three placements; a
    // separate number starts at bit 28.
    p0.word = (0 << 18) | (3 << 28);
    AniPlacement p1;
    p1.word = 1 << 18;
    p1.x = -12;
    p1.y = 40;
    p1.rotation = 90.5f;
    p1.scaleX = -1.0f;
    p1.scaleY = 0.25f;
    p1.tint = {50, 100, 0, 25};
    AniPlacement p2;
    p2.word = (2 << 18) | (7 << 28);
    r.placements = {p0, p1, p2};
    r.actionBytes = {1, -1};
    r.actionFrameCounts = {2, 1};
    // Each sequence frame takes two words, so action 0 with its two frames covers words 0 to 3 and
    // action 1 words 4 and 5; 6 is the end.
    r.actionFirstWord = {0, 4, 6};
    // The second word of each pair is the composite frame: 0 and 1 for action 0, 1 for action 1.
    r.sequenceFrames = {static_cast<int16_t>(3 << 10), 0, static_cast<int16_t>(1 << 10), 1, 0, 1};
    if (readerVersion >= 202) {
        // One entry for each of the three sequence frames.
        r.details.resize(3);
        r.details[0].attributes = {1, 2, 3, 4, 5, -6};
        r.details[1].sound = 17;
        r.details[2].sound = 254;
        if (readerVersion >= 203) {
            r.details[0].values = {{2, 1}, {5, 77}, {5, 78}};  // a repeated key keeps the later value
            r.details[1].values = {{2, 2}};
            r.details[1].rects = {{3, -1, -2, 30, 40}};
        }
    }
    r.boxes1 = {{0, 0, 10, 10}};
    r.boxes2 = {{-5, -5, 5, 5}, {1, 2, 3, 4}};
    r.tailBytes = {1, 2, 3, 4, 5};
    return r;
}

std::string recordBytes(const AniRecordSpec& r, int readerVersion) {
    BinaryWriter w;
    std::string error;
    EXPECT_TRUE(writeAniRecord(r, readerVersion, w, error)) << error;
    return w.bytes();
}

// Table 7 rows 1 and 2: bullet animation ids in the pair columns 1-3.
void loadBulletTable() {
    std::vector<DataTable> tables(8);
    tables[7].types = {4, 2, 2, 2};
    // The rows in order, starting with row 0. Ids repeat within row 1 and between rows 1 and 2, so
    // the test can see that each is kept once.
    for (auto ids : {std::array<int16_t, 3>{0, 0, 0}, {31, 32, 31}, {32, 33, -1}}) {
        DataRow row;
        row.cells = {DataCell::integer(0), DataCell::pair(ids[0], 0), DataCell::pair(ids[1], 0), DataCell::pair(ids[2], 0)};
        tables[7].rows.push_back(row);
    }
    std::string bytes, error;
    ASSERT_TRUE(writeGameData(tables, bytes, error)) << error;
    auto in = testsupport::streamOf(bytes);
    ASSERT_TRUE(tw::GameDataManager::instance().loadTables(*in, error)) << error;
}

class AniRecords : public ::testing::Test {
protected:
    void SetUp() override {
        loadBulletTable();
        // An extended record leaves its version in this global, which would change how the next
        // test's ordinary records are read.
        tw::animationFormatVersion = 0;
        tw::preloadSoundsNow = false;
        // The hooks write into this fixture object, so TearDown has to remove them before it is
        // destroyed.
        AniData::setSoundHooks([this](int id) { registered.push_back(id); }, [this](int id) { preloaded.push_back(id); });
    }
    void TearDown() override { AniData::setSoundHooks(nullptr, nullptr); }

    bool read(const std::string& bytes, AniData& out, size_t* left = nullptr) {
        auto in = testsupport::streamOf(bytes);
        std::string error;
        bool ok = AniData::readRecord(out, *in, &error);
        EXPECT_TRUE(ok) << error;
        if (left) *left = static_cast<size_t>(in->remaining());
        return ok;
    }

    std::vector<int> registered, preloaded;
};

void expectCommonTables(const AniData& a, const AniRecordSpec& r) {
    ASSERT_EQ(a.slotCount, 2);
    EXPECT_EQ(a.slotMLGIds[1], 9);
    EXPECT_EQ(a.slotEffectiveMLGIds[0], 4);
    EXPECT_EQ(a.slotLists[0][1], 2);
    EXPECT_EQ(a.slotAlternativesLoaded[0][1], 6);
    EXPECT_EQ(a.slotAlternatives[0][0], 5);
    EXPECT_EQ(a.imageRefCount, 3);
    EXPECT_EQ(static_cast<uint32_t>(a.imageRefs[2]), 0xFFFF0001u);
    EXPECT_EQ(a.compositeFrameCount, 2);
    EXPECT_EQ(a.frameBoxIndices[1], 1);
    EXPECT_EQ(a.maxPlacementCount, 2);
    EXPECT_EQ(a.framePlacementStart[2], 3);
    ASSERT_EQ(a.placementCount, 3);
    for (int j = 0; j < 3; ++j) EXPECT_EQ(a.placementWords[j], r.placements[j].word);
    EXPECT_EQ(a.actionCount, 2);
    EXPECT_EQ(a.actionBytes[1], -1);
    EXPECT_EQ(a.actionFrameCounts[0], 2);
    EXPECT_EQ(a.actionFirstWord[2], 6);
    EXPECT_EQ(a.sequenceFrameCount, 3);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(a.sequenceFrames[i], r.sequenceFrames[i]);
    EXPECT_EQ(a.boxCount1, 1);
    EXPECT_EQ(a.boxCount2, 2);
    // A box takes four numbers, so index 7 is the last number of the second box.
    EXPECT_EQ(a.boxes2[7], 4);
    // The five tail bytes make up one entry.
    EXPECT_EQ(a.tailEntryCount, 1);
    EXPECT_EQ(a.tailBytes[4], 5);
    EXPECT_EQ(a.slotOverrideTemplate.getSizeInt32(), 2);
}

TEST_F(AniRecords, OrdinaryRecordHasNoExtrasAndKeepsTheVersion) {
    auto spec = sampleRecord(0, 0);
    AniData a;
    // Starts at 1 so that the 0 checked below must come from the read.
    size_t left = 1;
    ASSERT_TRUE(read(recordBytes(spec, 0), a, &left));
    EXPECT_EQ(left, 0u);
    expectCommonTables(a, spec);
    EXPECT_EQ(tw::animationFormatVersion, 0);
    // Offsets are stored as x, y for each placement, so index 3 is y of placement 1. The sample
    // sets it to 40, but a record with marker 0 does not carry it, and the scale stays 0 instead
    // of 1.
    EXPECT_EQ(a.placementOffsets[3], 0);
    EXPECT_EQ(a.placementScalesX[1], 0.0f);
    EXPECT_EQ(a.placementColors[1], 0);
    EXPECT_EQ(a.sequenceAttr1.getSizeInt32(), 0);
    EXPECT_EQ(a.sequenceSounds.getSizeInt32(), 0);
    EXPECT_EQ(a.sequenceLists1.getSizeInt32(), 0);
    EXPECT_TRUE(preloaded.empty());
}

TEST_F(AniRecords, ExtendedRecordsCarryPlacementsAndFrameDetailsByVersion) {
    for (int16_t version : {202, 203, 205}) {
        auto spec = sampleRecord(version, version);
        AniData a;
        size_t left = 1;
        ASSERT_TRUE(read(recordBytes(spec, version), a, &left));
        EXPECT_EQ(left, 0u);
        expectCommonTables(a, spec);
        EXPECT_EQ(tw::animationFormatVersion, version);
        EXPECT_EQ(a.placementOffsets[2], -12);
        EXPECT_EQ(a.placementOffsets[3], 40);
        EXPECT_FLOAT_EQ(a.placementRotations[1], 90.5f);
        EXPECT_FLOAT_EQ(a.placementScalesX[1], -1.0f);
        EXPECT_FLOAT_EQ(a.placementScalesY[1], 0.25f);
        EXPECT_EQ(a.placementRotations[0], 0.0f);
        EXPECT_EQ(a.placementScalesY[0], 1.0f);
        // The tint is packed one byte per part, the first highest: 50, 100, 0, 25 give 0x32, 0x64,
        // 0x00, 0x19. Placement 0 keeps the default of 100 in each part.
        EXPECT_EQ(static_cast<uint32_t>(a.placementColors[1]), 0x32640019u);
        EXPECT_EQ(static_cast<uint32_t>(a.placementColors[0]), 0x64646464u);
        ASSERT_EQ(a.sequenceAttr6.getSizeInt32(), 3);
        EXPECT_EQ(a.sequenceAttr6[0], -6);
        EXPECT_EQ(a.sequenceAttr3[0], 3);
        EXPECT_EQ(a.sequenceLists2.getSizeInt32(), 3);
        if (version == 202) {
            EXPECT_EQ(a.sequenceSounds.getSizeInt32(), 0);
            EXPECT_TRUE(a.sequenceValues.empty());
            continue;
        }
        EXPECT_EQ(a.sequenceSounds[1], 17);
        EXPECT_EQ(a.sequenceSounds[2], 254);
        EXPECT_EQ(a.sequenceValues.at(5), 78);
        // The key is the frame times 65536 plus the kind, so kind 2 of frame 1 is found at 65538.
        // Rectangles use the same scheme.
        EXPECT_EQ(a.sequenceValues.at(65536 + 2), 2);
        const engine::Rect& rect = a.sequenceRects.at(65536 + 3);
        EXPECT_EQ(rect.origin.x, -1);
        EXPECT_EQ(rect.size.height, 40);
        // Kind-2 values name bullet rows 1 and 2: ids 31, 32 then 33, -1, each once.
        EXPECT_EQ(a.bulletAnimationIDs, (std::vector<int>{31, 32, 33, -1}));
    }
    // One 17 each from versions 203 and 205; version 202 loads no sounds.
    EXPECT_EQ(preloaded, (std::vector<int>{17, 17})) << "254 is no sound; frame 0's sound id 254 as well";
    EXPECT_TRUE(registered.empty());
    // The flag picks the hook: with it set, sounds go to the first one instead of the second.
    tw::preloadSoundsNow = true;
    AniData a;
    read(recordBytes(sampleRecord(203, 203), 203), a);
    EXPECT_EQ(registered, std::vector<int>{17});
    tw::preloadSoundsNow = false;
}

TEST_F(AniRecords, AnOrdinaryRecordAfterAVersion203OneReadsTheDetails) {
    AniData first, second;
    // The second record has marker 0 but is written for a reader at version 203, so it carries
    // frame details. Both must be read from one stream, in this order.
    std::string bytes = recordBytes(sampleRecord(203, 203), 203) + recordBytes(sampleRecord(0, 203), 203);
    auto in = testsupport::streamOf(bytes);
    std::string error;
    ASSERT_TRUE(AniData::readRecord(first, *in, &error)) << error;
    ASSERT_TRUE(AniData::readRecord(second, *in, &error)) << error;
    EXPECT_EQ(in->remaining(), 0);
    EXPECT_EQ(second.sequenceSounds[1], 17);
    EXPECT_EQ(second.placementScalesX[1], 0.0f) << "placement extras follow the record's own marker";
}

TEST_F(AniRecords, SlotHelpersAndActionImages) {
    AniData a;
    read(recordBytes(sampleRecord(203, 203), 203), a);
    // Action 0 shows composite frames 0 and 1, whose placements 0, 1 and 2 lead to image
    // references with ids 4, 9 and 0xFFFF. Action 1 shows only frame 1, and there is no action 5.
    EXPECT_EQ(a.getActionMLGIds(0), (std::vector<int>{4, 9, 0xFFFF}));
    EXPECT_EQ(a.getActionMLGIds(1), (std::vector<int>{0xFFFF}));
    EXPECT_TRUE(a.getActionMLGIds(5).empty());

    a.slotEffectiveMLGIds[0] = 6;
    a.slotAlternatives[0][0] = 99;
    // The copy has its own storage, so a caller can fill it without changing the template.
    auto override = a.getSlotOverrideTemplate();
    EXPECT_EQ(override.getSizeInt32(), 2);
    EXPECT_FALSE(override.sharesWith(a.slotOverrideTemplate));
    a.resetSlotMLGs();
    EXPECT_EQ(a.slotEffectiveMLGIds[0], 4);
    EXPECT_EQ(a.slotAlternatives[0][0], 5);

    tw::TWVectorT<long long> bits;
    // Two words of 64 bits cover ids 0 to 127. Id 70 is bit 6 of word 1, as 70 = 64 + 6; 500 and
    // -1 lie outside and are skipped.
    bits.init(2);
    a.markUsedMLGs(bits);
    AniData::markMLGIds(bits, {70, 500, -1});
    EXPECT_EQ(bits[0], (1LL << 4) | (1LL << 9));
    EXPECT_EQ(bits[1], 1LL << 6);

    tw::TWVectorT<tw::ContractionMLG*> table;
    table.init(10);
    // Any address that is not null will do, since the test only compares the pointer.
    auto* marker = reinterpret_cast<tw::ContractionMLG*>(&a);
    table[4] = marker;
    AniData::setCurrentMLGTable(table);
    EXPECT_TRUE(AniData::getCurrentMLGTable().sharesWith(table));
    EXPECT_EQ(a.getSlotMLG(4), marker);
    // Slot 1 has id 9, but the table holds no image there.
    EXPECT_EQ(a.getSlotMLG(9), nullptr);
    EXPECT_EQ(a.getSlotMLG(3), nullptr) << "no slot has that default id";
    // The current table is shared by all animations, so the pointer to a local object must not
    // stay in it.
    AniData::setCurrentMLGTable(tw::TWVectorT<tw::ContractionMLG*>());
}

TEST_F(AniRecords, ShortAndCorruptRecordsAreRefused) {
    // Version 0 has to come first: reading a 203 record raises the global version, and ordinary
    // bytes without details would then be read as if they had them.
    for (int version : {0, 203}) {
        std::string bytes = recordBytes(sampleRecord(int16_t(version), version), version);
        testsupport::expectEveryPrefixFails(bytes, [](tw::TWInputStream& in, std::string& e) {
            AniData a;
            return AniData::readRecord(a, in, &e);
        });
    }
    BinaryWriter w;
    w.writeInt16(0);   // no slots
    w.writeInt16(0);   // no image references
    w.writeInt16(0);   // no composite frames
    w.writeInt16(0);   // first placement
    // The count has to be checked against the data that is left, before room is made for so many
    // placements.
    w.writeInt32(0x7FFFFFFF);  // placements far beyond the data
    AniData a;
    auto in = testsupport::streamOf(w.bytes());
    std::string error;
    EXPECT_FALSE(AniData::readRecord(a, *in, &error));
    EXPECT_NE(error.find("placements"), std::string::npos) << error;

    AniRecordSpec mismatched = sampleRecord(0, 0);
    // Two composite frames need three start entries; with two left the writer has to refuse the
    // record.
    mismatched.framePlacementStart.pop_back();
    BinaryWriter sink;
    EXPECT_FALSE(writeAniRecord(mismatched, 0, sink, error));
}

}  // namespace
