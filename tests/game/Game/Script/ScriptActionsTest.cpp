/*
 * Turns script commands, written as words, into steps and checks both the step's answer and the
 * state it leaves behind. Most tests run one command by hand, while the skipping test fills the
 * queue and lets the script manager work through it. A move or dialogue step records its work in
 * the game state, and the tests look at that record instead of playing the following frames. Those
 * records outlive the command, so a test that issues several moves clears them in between.
 */
#include <gtest/gtest.h>

#include <functional>

#include "game/Component/Animation/AniData.h"
#include "game/Component/Animation/ContractionMLG.h"
#include "game/Component/Resource/ResourceLoader.h"
#include "game/Component/UI/UIManageLayer.h"
#include "game/Game/Scene/GUIskip.h"
#include "tests/game/Component/UI/ScreenFakes.h"
#include "tests/game/Game/Goods/GoodsTestData.h"
#include "tests/game/Game/Script/ScriptTestSupport.h"
#include "tests/game/Game/Skill/SkillTestSupport.h"

namespace tw::test {
namespace {

using scriptAction::ActionScriptBase;
using scriptAction::createStep;

class ScriptActionsTest : public ScriptTest {
protected:
    // Runs one command given in the assembler's words; answers its answer.
    int32_t run(const std::string& command) {
        scripts().prepareCommands(nullptr, listOf(commandBytes(command)));
        scripts().decodeCommands();
        auto& queue = game().scriptQueue();
        // One command must decode to exactly one step, otherwise the answer could belong to
        // another step. With nothing decoded the failure is noted here and -1 is returned, so
        // front() is not called on an empty queue.
        EXPECT_EQ(queue.size(), 1u) << command;
        if (queue.empty()) return -1;
        // The copied pointer keeps the step alive once it is popped. Popping before the call
        // leaves the queue empty while the step runs, and ready for the next command even if the
        // step answers with a wait.
        std::shared_ptr<ActionScriptBase> step = queue.front();
        queue.pop_front();
        return (*step)();
    }
};

// One row per special variable 4 and 65 to 97: what the variable step does
// with it, and its answer. Plain numbers among them add (mode 0) or set.
TEST_F(ScriptActionsTest, SpecialVariables) {
    TWUIManageLayer* stack = TWUIManageLayer::create();
    scene_->addChild(stack);
    TWUILayer* hud = TWUILayer::create(engine::Touch::DispatchMode::ONE_BY_ONE);
    stack->addUILayer(hud);
    game().setHeroInfo(GameManager::kPaidTotal, 30);  // no first-gift screen
    // A value of 6, different from the 0 and 1 written below, shows that variable 4 switches the
    // screens and leaves its stored number alone.
    data().setSystemVariateValue(4, 6);
    // The check in shows is called right after its own command, so it sees the state before the
    // next row changes it.
    struct Row {
        int variable;
        int mode;
        int value;
        std::function<bool()> shows;
        int answer = 0;
    };
    // The variable and the expected value are captured by copy because the returned check runs
    // long after this helper's arguments are gone.
    auto plain = [this](int v, int expected) { return [this, v, expected] { return data().getSystemVariateValue(v) == expected; }; };
    // Rows share one game state and run in order, so some build on the row before. Variable 78 is
    // set to 2, then mode 0 adds 3, which gives 5. Variables 4, 77 and 92 are switched off first
    // and then on again, so the second row proves a real change.
    std::vector<Row> rows = {
        {4, 1, 0, [&] { return !hud->isVisible() && game().isKeepUIHidden() && data().getSystemVariateValue(4) == 6; }},
        {4, 1, 1, [&] { return hud->isVisible() && !game().isKeepUIHidden() && data().getSystemVariateValue(4) == 6; }},
        {65, 1, 1, [&] { return game().isAutoUseGoods(); }},
        {66, 1, 3, [&] { return game().getScriptSwitch(1) == 3; }},
        {67, 1, 4, [&] { return game().getScriptSwitch(2) == 4; }},
        {68, 1, 5, [&] { return game().getScriptSwitch(3) == 5; }},
        {69, 1, 6, [&] { return game().getScriptSwitch(4) == 6; }},
        {70, 1, 7, [&] { return game().getScriptSwitch(0) == 7; }},
        {71, 1, 1, [&] { return data().getSystemVariateValue(71) == 0; }},  // no soul fighter: nothing
        {72, 1, 0, [&] { return data().getSystemVariateValue(72) == 0; }},  // only 1 starts anew
        {74, 1, 1, [&] { return data().getSystemVariateValue(74) == 0; }},  // no soul fighter
        {75, 1, 0, [&] { return !game().isFightChangeShown(); }},
        {75, 1, 5, [&] { return !game().isFightChangeShown(); }},  // other values nothing
        {76, 1, -1, [&] { return true; }},  // below 0: no title
        {77, 1, 0, [&] { return !game().isSaveAllowed(); }},
        {77, 1, 1, [&] { return game().isSaveAllowed(); }},
        {78, 1, 2, plain(78, 2)},
        {78, 0, 3, plain(78, 5)},
        {79, 0, 1, plain(79, 1)},
        {80, 1, 9, [&] { return game().getBossDropRow() == 9 && data().getSystemVariateValue(80) == 0; }},
        {81, 1, 4, plain(81, 4)},
        {85, 1, 2, plain(85, 2)},
        {86, 1, 4, plain(86, 4)},
        {92, 1, 0, [&] { return !game().isExitButtonVisible(); }},
        {92, 1, 1, [&] { return game().isExitButtonVisible(); }},
        {94, 1, 8, plain(94, 8)},
        {95, 0, -2, plain(95, -2)},
        {96, 1, 5, [&] { return data().getSystemVariateValue(96) == 0; }},
        {97, 1, 1, [&] { return data().getSystemVariateValue(97) == 1; }},
        {64, 1, 11, plain(64, 11)},
        {3, 0, 2, plain(3, 2)},
    };
    // The command has to run before its check is evaluated. Both are EXPECTs, so a failing row
    // names its command and the remaining rows still run.
    for (const Row& r : rows) {
        const std::string command =
            "variable " + std::to_string(r.variable) + " " + std::to_string(r.mode) + " " + std::to_string(r.value);
        EXPECT_EQ(run(command), r.answer) << command;
        EXPECT_TRUE(r.shows()) << command;
    }
}

// Variable 85 below 20 paid opens the first-purchase gift, on the next
// scheduler step (outside the script's run); the variable is set anyway.
TEST_F(ScriptActionsTest, VariableEightyFiveOffersTheFirstGiftBelowTwentyPaid) {
    uitest::FakeScreens screens;
    TWUIManageLayer* stack = TWUIManageLayer::create();
    scene_->addChild(stack);
    game().setUIManager(stack);
    // The two amounts sit on either side of the limit: 19 still gets the offer, 20 no longer does.
    for (int paid : {19, 20}) {
        SCOPED_TRACE(paid);
        screens.calls.clear();
        game().setHeroInfo(GameManager::kPaidTotal, paid);
        EXPECT_EQ(run("variable 85 1 3"), 0);
        EXPECT_EQ(data().getSystemVariateValue(85), 3);
        EXPECT_TRUE(screens.calls.empty()) << "not inside the script's step";
        // One scheduler step runs what the script step posted. For 19 paid the list then holds
        // "firstGift", and for 20 it stays empty.
        director_->getScheduler()->update(0.025f);
        EXPECT_EQ(screens.calls, paid < 20 ? std::vector<std::string>{"firstGift"} : std::vector<std::string>{});
    }
}

// The value 12 becomes the file name story/12.xml. There is no such file, so the step reports it
// on the standard output and leaves the story strings empty, yet it still answers that the queue
// waits a frame.
TEST_F(ScriptActionsTest, StoryTextVariableWaitsAFrame) {
    testing::internal::CaptureStdout();
    EXPECT_EQ(run("variable storyText 1 12"), ActionScriptBase::kNextFrame);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("story/12.xml: missing"), std::string::npos);
    EXPECT_TRUE(game().getStoryStrings().empty());
}

// A null good from the factory (a goods type it does not make) is skipped
// with a line naming type and id; the bag is not touched.
TEST_F(ScriptActionsTest, NullGoodsAreSkippedNamingTheId) {
    GoodsTestData::load();
    testing::internal::CaptureStdout();
    // Type 99 is the second number and id 7777 the third. The answer is still 0, the same as for
    // goods that are really given.
    EXPECT_EQ(run("addNewGoods 0 99 7777 2"), 0);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("no goods of type 99 id 7777"), std::string::npos);
}

TEST(ScriptMusic, OnlyPathsUnderTheResources) {
    // A ".." is refused when it is a whole path part, at the start, in the middle, alone or
    // between backslashes. Inside a name, as in "a..b", it is allowed. The empty path, a leading
    // slash and a drive letter are refused too.
    struct Case {
        const char* path;
        bool ok;
    } cases[] = {{"sound/road.ogg", true}, {"a..b/c.ogg", true},   {"", false},
                 {"/etc/passwd", false},   {"../x.ogg", false},    {"sound/../../x.ogg", false},
                 {"sound\\..\\x", false},  {"C:/music.ogg", false}, {"..", false}};
    for (const Case& c : cases) EXPECT_EQ(scriptAction::isResourcePath(c.path), c.ok) << c.path;
}

// While skipping, a move-dialogue-delay-camera queue runs through in one
// frame and leaves nothing behind.
TEST_F(ScriptActionsTest, SkippingRunsTheQueueThroughInOneFrame) {
    LevelData level({{-1, 0, 0}}, {actorWords(0, {100, 100}), actorWords(0, {300, 100})});
    manager().createLevelObjects();
    loadScripts({}, {"line"});
    const std::string queue = "moveObject 1 0 10 3 4 1 1\ndialog 0 1 1 0 0\ndelay 40\ncamera 4 10\ncamera 0 6\nobjectAction 1 2 0 0 0";
    auto fill = [&] {
        scripts().prepareCommands(nullptr, listOf(commandBytes(queue)));
        scripts().decodeCommands();
    };
    fill();
    scripts().runQueue();
    EXPECT_EQ(game().getMovingObjs().size(), 1u) << "not skipping: the move waits for the next frame";
    // Six commands were queued. The move was taken off and ended the frame's run, so five remain.
    EXPECT_EQ(game().scriptQueue().size(), 5u);
    // The leftover steps and the recorded move are dropped, or the checks after the second run
    // would find traces of the first.
    game().scriptQueue().clear();
    game().getMovingObjs().clear();

    game().setSkipping(true);
    fill();
    scripts().runQueue();
    // Each check looks at a place where one of the steps could have left work for a later frame:
    // moves, fades, object actions, the delay, the shake, the dialogue record and the pause.
    EXPECT_TRUE(game().scriptQueue().empty());
    EXPECT_TRUE(game().getMovingObjs().empty());
    EXPECT_TRUE(game().getFades().empty());
    EXPECT_TRUE(game().getObjChangeActions().empty());
    EXPECT_EQ(game().getScriptDelay(), 0);
    EXPECT_EQ(game().getShakeFrames(), 0);
    EXPECT_FALSE(game().getDialog().ready);
    EXPECT_FALSE(game().isScriptQueuePaused());
}

TEST_F(ScriptActionsTest, MovesShowAndHide) {
    LevelData level({{-1, 0, 0}}, {actorWords(0, {100, 100}), actorWords(0, {300, 200})});
    manager().createLevelObjects();
    GameObject* o = manager().getLevelObject(1);
    EXPECT_EQ(run("moveObject 1 0 10 3 4 0 3"), ActionScriptBase::kNextFrame);
    ASSERT_EQ(game().getMovingObjs().size(), 1u);
    // Cells are 32 wide and high, so the centre is 10 * 32 + 16 = 336 and 3 * 32 + 16 = 112.
    EXPECT_EQ(game().getMovingObjs()[0].target, engine::Vec2(336, 112)) << "the centre of cell (10, 3)";
    EXPECT_EQ(game().getMovingObjs()[0].step, 4);
    EXPECT_EQ(o->faceDirection(), 0);
    game().getMovingObjs().clear();
    // The count and two groups: fifteen values, two moves.
    run("moveObjects 0 0 2 3 0 1 1 1 0 4 5 6 1 1");
    ASSERT_EQ(game().getMovingObjs().size(), 2u);
    EXPECT_EQ(game().getMovingObjs()[1].levelIndex, 1);
    // The second group names object 1 and cell (4, 5): 4 * 32 + 16 = 144 and 5 * 32 + 16 = 176.
    EXPECT_EQ(game().getMovingObjs()[1].target, engine::Vec2(144, 176));
    game().getMovingObjs().clear();

    run("showObject 1 0 5 7 0");
    EXPECT_TRUE(o->hasStateFlags(GameObject::kVisibleFlag));
    // The 5 is ignored along with the x of 0. Read as a cell, (0, 5) would have put the object at
    // (16, 176).
    EXPECT_EQ(mapPointOf(o), engine::Vec2(300, 200)) << "x 0: its start point";
    EXPECT_EQ(o->faceDirection(), 1) << "facing 7 faces right";
    run("hideObject 1");
    EXPECT_FALSE(o->hasStateFlags(GameObject::kVisibleFlag));
    EXPECT_EQ(run("hideObject 9"), ActionScriptBase::kNextFrame) << "no such object: nothing";
}

// A scripted move starts its walk from frame 0 with every play-mode flag
// cleared: an object left on hold does not glide with its walk frozen.
TEST_F(ScriptActionsTest, AMoveStartsTheWalkUnheld) {
    LevelData level({{-1, 0, 0}}, {actorWords(0, {100, 100}), actorWords(0, {300, 200})});
    manager().createLevelObjects();
    GameObject* o = manager().getLevelObject(1);
    o->setAnimationID(0);  // the test archive's figure
    o->initAfterCreate();
    AniPlayer* player = o->getAniPlayer();
    ASSERT_NE(player, nullptr);
    // Action 0, frame 1 and three set flags all differ from what the move should leave, so each
    // check below sees a change.
    player->setActionAtFrame(0, 1, AniPlayer::kFrozen | AniPlayer::kHold | AniPlayer::kFinished);
    run("moveObject 1 0 10 3 4 0 3");  // the data counts actions from 1
    EXPECT_EQ(player->playFlags_, 0u);
    EXPECT_EQ(player->curAction(), 2);
    EXPECT_EQ(player->curFrameIndex(), 0);
    EXPECT_EQ(o->actionID(), 2);
    game().getMovingObjs().clear();
}

// A portrait line decodes its portrait at once, whatever the loader's
// switch says, and puts the switch back.
TEST_F(ScriptActionsTest, APortraitIsDecodedForTheLinesFirstFrame) {
    LevelData level({{-1, 0, 0}}, {actorWords(0, {100, 100}, {}, {{23, -1}})});
    manager().createLevelObjects();
    loadScripts({}, {"line"});
    ResourceLoader::globals().dialoguePortraitAnimationID = 0;
    // All decoded images are deleted and their slots set to null, so a filled slot 0 afterwards
    // can only come from the dialogue step.
    for (uint32_t k = 0; k < tables_.images().getSize(); ++k) {
        delete tables_.images()[k];
        tables_.images()[k] = nullptr;
    }
    // With the switch on, a load that obeyed it would be counted in pendingMLGCompletions. The
    // zero count and the switch still being on show that the step overrode it for its own load
    // only.
    deferMLGCompletion = true;
    EXPECT_EQ(run("dialog 0 0 1 1 0"), ActionScriptBase::kPause);
    // The portrait number in the command counts from 1, so 1 gives action 0. A 0 gives -1, a line
    // without a portrait.
    EXPECT_EQ(game().getDialog().portraitAni.action, 0);
    EXPECT_EQ(game().getDialog().portraitAni.source, 0) << "loaded among the level animations";
    EXPECT_EQ(game().getDialog().portraitAni.animation, 0);
    EXPECT_NE(tables_.images()[0], nullptr);
    EXPECT_EQ(pendingMLGCompletions, 0) << "nothing left for the next frame";
    EXPECT_TRUE(deferMLGCompletion);
}

TEST_F(ScriptActionsTest, DialogueLines) {
    LevelData level({{-1, 0, 0}}, {actorWords(0, {100, 100}, {}, {{23, -1}}), actorWords(0, {300, 100}, {}, {{23, 0}})});
    manager().createLevelObjects();
    loadScripts({}, {"first", "second"});
    EXPECT_EQ(run("dialog 0 0 1 0 1"), ActionScriptBase::kPause);
    // This is a reference to the game's one dialogue record, so the later checks read what the
    // next command wrote into it.
    const GameManager::DialogRecord& line = game().getDialog();
    EXPECT_TRUE(line.ready);
    EXPECT_EQ(line.text, "second");
    EXPECT_EQ(line.speakerName, "???") << "name -1";
    EXPECT_EQ(line.side, 1);
    EXPECT_EQ(line.portraitAni.action, -1);
    EXPECT_EQ(run("dialog 0 0 7 0 0"), ActionScriptBase::kPause);
    EXPECT_EQ(line.side, 0) << "a side other than 1 and 2";
    game().setSkipping(true);
    // The earlier lines left the record ready. It is blanked so that the last check shows the
    // skipped line did not fill it.
    game().getDialog() = GameManager::DialogRecord();
    EXPECT_EQ(run("dialog 0 0 1 0 0"), ActionScriptBase::kGoOn);
    EXPECT_FALSE(game().getDialog().ready);
}


// A skill given by a script takes its row's level and data and goes to the
// slot the script chose; a fresh start builds the skills anew, unbound.
TEST_F(ScriptActionsTest, ASkillFromAScriptGoesToTheChosenSlot) {
    // The skill table and the role's skill list are replaced before loading, and the role is set
    // before the hero's skills are built from them.
    auto tables = FighterTestData::tables();
    tables[tables::kSkill] = SkillRows::table();
    tables[tables::kRole].rows[0].list = SkillRows::roleList();
    GoodsTestData::load(tables);
    game().setHeroInfo(GameManager::kRole, 0);
    SkillManager& skills = SkillManager::instance();
    skills.initHeroSkills(0);
    // The slot is chosen by a command of its own, which must come before the gift that uses it.
    EXPECT_EQ(run("variable skillSlot 1 4"), 0);
    EXPECT_EQ(run("addNewGoods 0 6 " + std::to_string(SkillRows::kPlainNext) + " 1"), 0);
    // The gift names the row kPlainNext, but the skill is looked up by kPlainID: the hero's skill
    // moves to that row and takes its level, 5.
    std::shared_ptr<Skill> plain = skills.getSkill(SkillRows::kPlainID);
    EXPECT_EQ(skills.getSlotSkill(4), plain);
    EXPECT_EQ(plain->getLevel(), 5);
    EXPECT_EQ(plain->getRowID(), SkillRows::kPlainNext);

    EXPECT_EQ(run("variable freshStart 1 1"), 0);
    // The skill is fetched again because the old pointer would keep the earlier object alive,
    // still at level 5.
    plain = skills.getSkill(SkillRows::kPlainID);
    EXPECT_EQ(skills.getSlotSkillID(4), -1);
    EXPECT_EQ(plain->getLevel(), 0);
    EXPECT_EQ(plain->getRowID(), SkillRows::kPlain);
    // The skill manager is a single shared instance, so its skills are removed here and do not
    // reach the next test.
    skills.getSkills().clear();
}

}  // namespace
}  // namespace tw::test
