/*
 * Describes AI data in memory, turns it into bytes with the datafmt writer and checks what
 * AIDataLoader makes of them. Loaded conditions and actions hold slot numbers, not values, so the
 * checks go from vectorData into pool_, where integers, strings and lists are kept apart and
 * counted separately. Most loads take a stream and return an error text; the last test uses the
 * load without arguments, which finds AIData.bin itself and reports through the log or by ending
 * the process.
 */
#include <gtest/gtest.h>

#include "game/Component/AI/AIDataLoader.h"
#include "tests/support/Files.h"
#include "tests/support/LoaderChecks.h"
#include "tools/datafmt/BinaryWriter.h"
#include "tools/datafmt/LogicFormats.h"

namespace {

using tw::AIDataLoader;
using namespace tw::datafmt;
using testsupport::streamOf;

AIDataFile sampleAI() {
    AIDataFile f;
    // Condition 1 is declared twice: the later codes apply to every record.
    f.condTypes = {{1, {0}}, {2, {}}, {1, {2, 3, 9}}, {3, {6, 5}}};
    f.actionTypes = {{10, {0, 1, 4}}, {11, {6}}};
    AITypeSpec hero;
    hero.name = "hero";
    AIStateSpec idle;
    idle.name = "idle";
    AIBlockSpec b1;
    // The first number is joinWithNext, the second the type id. The values must follow the type's
    // codes in order: type 1 ends up with codes 2, 3 and 9, so it takes an integer, a string and
    // an empty AIValue for code 9.
    b1.conditions = {{1, 1, {AIValue::integer(-3), AIValue::string("run"), AIValue()}},
                     {0, 2, {}},
                     {1, 3, {AIValue::ints({}), AIValue::ints({7, -8})}}};
    b1.actions = {{10, {AIValue::integer(2147483647), AIValue::string(""), AIValue::integer(-32768)}}};
    // Two equal lists let the round trip tell separate slots from shared ones.
    b1.elseActions = {{11, {AIValue::ints({1, 2, 3})}}, {11, {AIValue::ints({1, 2, 3})}}};
    AIBlockSpec b2;
    b2.conditions = {{0, 2, {}}};
    idle.blocks = {b1, b2};
    AIStateSpec empty;
    empty.name = "\xE7\xA9\xBA";
    hero.states = {idle, empty};
    AITypeSpec none;
    none.name = "none";
    f.types = {hero, none};
    return f;
}

// Uses EXPECT because ASSERT needs a function that returns void; after a failed write the caller
// still gets whatever is in bytes.
std::string written(const AIDataFile& f) {
    std::string bytes, error;
    EXPECT_TRUE(writeAIData(f, bytes, error)) << error;
    return bytes;
}

TEST(AIData, RoundTripWithEveryElementCode) {
    AIDataLoader ai;
    std::string error;
    auto in = streamOf(written(sampleAI()));
    ASSERT_TRUE(ai.load(*in, error)) << error;
    EXPECT_EQ(in->remaining(), 0);

    EXPECT_EQ(ai.mapCondTypes_.at(1).elements, (std::vector<int32_t>{2, 3, 9}));
    EXPECT_TRUE(ai.mapCondTypes_.at(2).elements.empty());
    ASSERT_EQ(ai.vecAITypes_.size(), 2u);
    EXPECT_TRUE(ai.vecAITypes_[1].states.empty());
    const auto& hero = ai.vecAITypes_[0];
    EXPECT_EQ(hero.name, "hero");
    ASSERT_EQ(hero.states.size(), 2u);
    EXPECT_TRUE(hero.states[1].blocks.empty());
    EXPECT_EQ(hero.states[1].name, "\xE7\xA9\xBA");
    const auto& block = hero.states[0].blocks[0];
    ASSERT_EQ(block.conditions.size(), 3u);
    const auto& c0 = block.conditions[0];
    EXPECT_EQ(c0.typeID_, 1);
    EXPECT_EQ(c0.joinWithNext, 1);
    ASSERT_EQ(c0.vectorData.size(), 2u) << "code 9 carries no value and gets no slot";
    EXPECT_EQ(ai.pool_.ints.at(c0.vectorData[0]), -3);
    EXPECT_EQ(ai.pool_.strings.at(c0.vectorData[1]), "run");
    EXPECT_TRUE(block.conditions[1].vectorData.empty());
    const auto& c2 = block.conditions[2];
    EXPECT_TRUE(ai.pool_.vectors.at(c2.vectorData[0]).empty()) << "a count of 0 still takes a slot";
    EXPECT_EQ(ai.pool_.vectors.at(c2.vectorData[1]), (std::vector<int>{7, -8}));
    const auto& a0 = block.actions[0];
    EXPECT_EQ(ai.pool_.ints.at(a0.vectorData[0]), 2147483647);
    EXPECT_EQ(ai.pool_.strings.at(a0.vectorData[1]), "");
    EXPECT_EQ(ai.pool_.ints.at(a0.vectorData[2]), -32768);
    ASSERT_EQ(block.elseActions.size(), 2u);
    EXPECT_NE(block.elseActions[0].vectorData[0], block.elseActions[1].vectorData[0])
        << "equal values get separate slots";
    // The integers are -3, 2147483647 and -32768; the strings come from condition 1 and action 10;
    // the lists are the two of condition 3 and one for each else-action.
    EXPECT_EQ(ai.intSlotCount_, 3);
    EXPECT_EQ(ai.stringSlotCount_, 2);
    EXPECT_EQ(ai.vectorSlotCount_, 4);
    EXPECT_TRUE(hero.states[0].blocks[1].actions.empty());
}

TEST(AIData, ASecondLoadReplacesTheFirst) {
    AIDataLoader ai;
    std::string error;
    AIDataFile first = sampleAI();
    // A copy of the first type doubles the values, to 6 integers against 3 in the second load, so
    // leftovers would show in the counts.
    first.types.push_back(first.types[0]);
    auto in = streamOf(written(first));
    ASSERT_TRUE(ai.load(*in, error)) << error;
    ASSERT_EQ(ai.vecAITypes_.size(), 3u);

    auto again = streamOf(written(sampleAI()));
    ASSERT_TRUE(ai.load(*again, error)) << error;
    ASSERT_EQ(ai.vecAITypes_.size(), 2u);
    EXPECT_EQ(ai.intSlotCount_, 3) << "the slots count from 0 again";
    EXPECT_EQ(ai.stringSlotCount_, 2);
    EXPECT_EQ(ai.vectorSlotCount_, 4);
    EXPECT_EQ(ai.pool_.ints.size(), 3u) << "the first load's values are gone";
    const auto& c0 = ai.vecAITypes_[0].states[0].blocks[0].conditions[0];
    EXPECT_EQ(ai.pool_.ints.at(c0.vectorData[0]), -3);

    // A failed load keeps what the last good one gave.
    std::string bytes = written(sampleAI());
    // Only the last byte is missing, so the failure comes after nearly all the data has been read.
    auto cut = streamOf(bytes.substr(0, bytes.size() - 1));
    EXPECT_FALSE(ai.load(*cut, error));
    EXPECT_EQ(ai.vecAITypes_.size(), 2u);
    EXPECT_EQ(ai.intSlotCount_, 3);
}

TEST(AIData, NegativeListCountsUndeclaredTypesAndTruncation) {
    // Code 6 with a negative count: an empty list in its own slot. Counts of
    // -1 and 0 both mean none.
    tw::datafmt::BinaryWriter w;
    // One condition type: id 4 with a single element code, 6.
    w.writeInt16(1);
    w.writeInt16(4);
    w.writeInt16(1);
    w.writeInt16(6);
    w.writeInt16(-1);  // no action types
    w.writeInt16(1);
    w.writeString("t");
    w.writeInt16(1);
    w.writeString("s");
    w.writeInt16(1);
    // A block starts with its three counts, for conditions, actions and else-actions; the entries
    // follow them.
    w.writeInt16(1);
    w.writeInt16(-1);  // no actions
    w.writeInt16(0);   // no else-actions
    // The condition itself: join byte, type id, then the 32-bit count of its list.
    w.writeInt8(0);
    w.writeInt16(4);
    w.writeInt32(-5);
    AIDataLoader ai;
    std::string error;
    auto in = streamOf(w.bytes());
    ASSERT_TRUE(ai.load(*in, error)) << error;
    EXPECT_TRUE(ai.pool_.vectors.at(0).empty());
    ASSERT_EQ(ai.vecAITypes_.size(), 1u);
    ASSERT_EQ(ai.vecAITypes_[0].states.size(), 1u);
    ASSERT_EQ(ai.vecAITypes_[0].states[0].blocks.size(), 1u);
    const auto& block = ai.vecAITypes_[0].states[0].blocks[0];
    EXPECT_EQ(block.conditions.size(), 1u);
    EXPECT_TRUE(block.actions.empty());
    EXPECT_TRUE(block.elseActions.empty());

    std::string bytes = w.bytes();
    // The data ends with the type id (2 bytes) and the list count (4 bytes). Numbers are
    // little-endian, so the sixth byte from the end is the low byte of the id, and 4 becomes 5.
    bytes[bytes.size() - 6] = 5;  // the condition now names type 5
    AIDataLoader other;
    auto bad = streamOf(bytes);
    EXPECT_FALSE(other.load(*bad, error));
    EXPECT_NE(error.find("mapCondTypes_.find(ID)!=mapCondTypes_.end()"), std::string::npos) << error;
    EXPECT_TRUE(other.vecAITypes_.empty());

    AIDataFile undeclared = sampleAI();
    undeclared.types[0].states[0].blocks[0].actions[0].type = 12;
    EXPECT_FALSE(writeAIData(undeclared, bytes, error));
    EXPECT_NE(error.find("action type 12 not declared"), std::string::npos);

    testsupport::expectEveryPrefixFails(written(sampleAI()), [](tw::TWInputStream& s, std::string& e) {
        AIDataLoader fresh;
        bool ok = fresh.load(s, e);
        // A failed load on a new loader must leave no types behind, as there is no earlier good
        // load to keep.
        EXPECT_TRUE(ok || fresh.vecAITypes_.empty());
        return ok;
    });
}

TEST(AIData, AMissingFileLoadsNothing) {
    testsupport::BundleDir bundle;
    AIDataLoader ai;
    testing::internal::CaptureStdout();
    // With no file in the bundle, load logs the failure and returns, and the same loader can be
    // used again below.
    ai.load();
    EXPECT_NE(testing::internal::GetCapturedStdout().find("LoadFile :AIData.bin Failed!"), std::string::npos);
    EXPECT_TRUE(ai.vecAITypes_.empty());
    bundle.put("AIData.bin", written(sampleAI()));
    ai.load();
    EXPECT_EQ(ai.vecAITypes_.size(), 2u);
    std::string bytes = written(sampleAI());
    bundle.put("AIData.bin", bytes.substr(0, bytes.size() - 1));
    // In this style the child process starts the test program anew and runs this test up to the
    // death statement, so the steps above are repeated there.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(AIDataLoader().load(), "AIData.bin: ");
}

}  // namespace
