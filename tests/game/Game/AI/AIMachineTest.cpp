#include <gtest/gtest.h>

#include "game/Component/AI/AIMachineIniter.h"
#include "tests/game/Game/SceneObject/ObjectTestSupport.h"

namespace tw::test {
namespace {

using datafmt::AIBlockSpec;
using datafmt::AIStateSpec;
using Initer = AIMachineIniter<AINameContext>;

class AIMachineTest : public ObjectTest {
protected:
    // A fresh object whose current machine is built from AI type 0.
    GameObject* objectWithAI(AIID id = 0) { return object().at({100, 100}).noAnimation().ai(id); }
};

// Conditions a, b, c (context switches) joined by the given flags; the
// block stores "hit" 1 when the whole holds and 0 otherwise.
TEST_F(AIMachineTest, ConditionsFoldLeftToRightWithoutPrecedence) {
    struct Case {
        const char* name;
        int8_t f0, f1, f2;
        bool (*expected)(bool, bool, bool);
    } cases[] = {
        {"(a AND b) OR c", 0, 1, 1, [](bool a, bool b, bool c) { return (a && b) || c; }},
        {"(a OR b) AND c", 1, 0, 0, [](bool a, bool b, bool c) { return (a || b) && c; }},
    };
    for (const Case& k : cases) {
        AIBlockSpec block;
        block.conditions = {flag("a", k.f0), flag("b", k.f1), flag("c", k.f2)};
        block.actions = {store("hit", 1), act(3)};
        block.elseActions = {store("hit", 0), act(3)};
        loadAI(aiFile({{"s", {block}}}));
        GameObject* o = objectWithAI();
        for (int bits = 0; bits < 8; ++bits) {
            const bool a = bits & 1, b = bits & 2, c = bits & 4;
            GameObject::Machine& m = o->getCurAIMachine();
            setDatum(m, "a", a);
            setDatum(m, "b", b);
            setDatum(m, "c", c);
            m.run();
            EXPECT_EQ(datum(m, "hit"), k.expected(a, b, c) ? 1 : 0) << k.name << " with " << a << b << c;
        }
    }
}

TEST_F(AIMachineTest, TheRightSideIsNotAskedWhenTheLeftDecides) {
    // Condition 9 picks the nearest member of group 5 as the target; a
    // condition that is not asked picks nothing.
    GameObject* member = object().at({150, 100}).noAnimation().group(5);
    AIBlockSpec andBlock, orBlock;
    andBlock.conditions = {flag("a", 0), cond(9, {L({5}), I(1000)})};
    orBlock.conditions = {flag("a", 1), cond(9, {L({5}), I(1000)})};
    for (bool isAnd : {true, false}) {
        loadAI(aiFile({{"s", {isAnd ? andBlock : orBlock}}}));
        GameObject* o = objectWithAI();
        GameObject::Machine& m = o->getCurAIMachine();
        setDatum(m, "a", isAnd ? 0 : 1);
        m.run();
        EXPECT_EQ(targetOf(m), nullptr) << (isAnd ? "false AND ..." : "true OR ...");
        setDatum(m, "a", isAnd ? 1 : 0);
        m.run();
        EXPECT_EQ(targetOf(m), member) << "the right side runs when the left leaves the answer open";
    }
}

TEST_F(AIMachineTest, EmptyListsAndRunsThroughLaterGroups) {
    AIBlockSpec falseNoElse;  // condition fails, no else actions: the next rule runs
    falseNoElse.conditions = {flag("never")};
    falseNoElse.actions = {store("never ran", 1)};
    AIBlockSpec noConditions;  // a block without conditions always holds
    noConditions.actions = {store("a", 1)};
    AIBlockSpec enter;
    enter.conditions = {cond(1)};
    enter.actions = {act(22, {S("entered"), I(1), I(1)})};
    AIBlockSpec timerIsOne;
    timerIsOne.conditions = {cond(2, {I(1), I(1)})};
    timerIsOne.actions = {act(22, {S("timer one"), I(1), I(1)})};
    AIBlockSpec inB;
    inB.conditions = {cond(0)};
    inB.actions = {store("b", 1)};
    AIBlockSpec breakFirst;  // Return from the first action: the rest of the list still runs
    breakFirst.conditions = {cond(0)};
    breakFirst.actions = {act(3), store("after break", 1)};
    AIBlockSpec inD;
    inD.actions = {store("d", 1)};
    loadAI(aiFile({{"A", {falseNoElse, noConditions}},
                   {"B", {enter, timerIsOne, inB}},
                   {"C", {breakFirst}},
                   {"D", {inD}}}));
    GameObject* o = objectWithAI();
    GameObject::Machine& m = o->getCurAIMachine();
    ASSERT_EQ(m.groups().size(), 4u);
    EXPECT_EQ(m.getCurGroupName(), "A");
    m.run();
    EXPECT_EQ(datum(m, "never ran"), -999);
    EXPECT_EQ(datum(m, "a"), 1) << "an empty else list answers 0 and an empty condition list holds";
    EXPECT_EQ(datum(m, "b"), 1) << "the run goes on into the later groups";
    EXPECT_EQ(datum(m, "after break"), 1) << "a sequence runs all its actions";
    EXPECT_EQ(datum(m, "d"), -999) << "a Return ends the run";
    EXPECT_EQ(datum(m, "timer one"), 1) << "the run started in A, whose timer is 1";

    m.changeGroup("B");
    EXPECT_EQ(m.context.preGroupName, "A");
    EXPECT_EQ(m.context.groupTimer, 0);
    for (int i = 0; i < 3; ++i) m.run();
    EXPECT_EQ(datum(m, "entered"), 2) << "once on the first run above, once after the change";
    EXPECT_EQ(datum(m, "timer one"), 2);
    EXPECT_EQ(m.context.runCounter, 4);

    m.changeGroup("B");
    EXPECT_EQ(m.context.preGroupName, "B") << "a change to the current group resets it too";
    EXPECT_EQ(m.context.groupTimer, 0);
}

TEST_F(AIMachineTest, SetUpFromTheData) {
    datafmt::AIDataFile f;
    declareAITypes(f);
    // Condition 9 declared a second time: its records are read with the
    // later codes, so they carry the two values its creator needs.
    f.condTypes.push_back({9, {6, 0}});
    f.condTypes[9] = {9, {0}};
    AIBlockSpec empty;  // a list of count 0: no group ever matches
    empty.conditions = {cond(9, {L({}), I(5000)})};
    empty.actions = {store("found", 1)};
    empty.elseActions = {store("found", 0)};
    datafmt::AITypeSpec twice;
    twice.name = "twice";
    twice.states = {{"s", {empty}}, {"s", {empty}}, {"t", {}}};
    f.types = {twice};
    loadAI(f);
    ASSERT_EQ(AIDataLoader::instance().vecAITypes_[0].states[0].blocks[0].conditions[0].vectorData.size(), 2u);
    object().at({100, 100}).noAnimation().group(0).build();

    GameObject* o = objectWithAI();
    GameObject::Machine& m = o->getCurAIMachine();
    ASSERT_EQ(m.groups().size(), 3u);
    EXPECT_EQ(m.groups()[0].blocks.size(), 2u) << "rules of a repeated state land in its first group";
    EXPECT_TRUE(m.groups()[1].blocks.empty());
    m.run();
    EXPECT_EQ(datum(m, "found"), 0);

    GameObject* none = object().at({0, 0}).noAnimation();
    for (AIID id : {AIID(-1), AIID(1), AIID(7)}) {
        Initer::initByAIID(none->getCurAIMachine(), id);
        EXPECT_TRUE(none->getCurAIMachine().empty()) << id;
    }
    none->getCurAIMachine().changeGroup("anything");  // no groups: nothing happens
    none->getCurAIMachine().run();
    EXPECT_EQ(none->getCurAIMachine().context.runCounter, 1);

    Initer::initByAIID(m, 0);
    EXPECT_EQ(m.groups().size(), 6u) << "the set-up only appends";
    EXPECT_EQ(m.groups()[0].blocks.size(), 4u);
}

TEST_F(AIMachineTest, MissingGroupsAreFatal) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    AIBlockSpec toNowhere;
    toNowhere.actions = {act(0, {S("nowhere")})};
    loadAI(aiFile({{"s", {}}, {"jump", {toNowhere}}}));
    GameObject* o = objectWithAI();
    GameObject::Machine& m = o->getCurAIMachine();
    EXPECT_DEATH(m.changeGroup("nowhere"), "game/Component/AI/AIMachine\\.h:[0-9]+: .*`itr!=list_\\.end\\(\\)'");
    EXPECT_DEATH(m.blockPush("nowhere", nullptr, nullptr, nullptr), "itr!=list_.end\\(\\)");
    m.changeGroup("jump");
    EXPECT_DEATH(m.run(), "itr!=list_.end\\(\\)");
}

// A value written over one only the context holds is rewritten where it
// is; one a reader still holds keeps what it read, and the name gets a new
// record.
TEST(AINameContextTest, AValueIsRewrittenInPlaceUnlessSomeoneHoldsIt) {
    AINameContext context;
    context.setValue("hp", 5);
    const AIContext::DataInGame* first = context.get("hp").get();
    ASSERT_NE(first, nullptr);
    context.setValue("hp", 7);
    EXPECT_EQ(context.get("hp").get(), first);
    EXPECT_EQ(context.get("hp")->value, 7);

    const AINameContext::DataPtr reader = context.get("hp");
    context.setValue("hp", 9);
    EXPECT_EQ(reader->value, 7);
    EXPECT_NE(context.get("hp").get(), first);
    EXPECT_EQ(context.get("hp")->value, 9);
    EXPECT_EQ(context.get("other"), nullptr);
}

}  // namespace
}  // namespace tw::test
