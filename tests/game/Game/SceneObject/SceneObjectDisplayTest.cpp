// What a fighter shows: the HP bar, the prompt marker, the gold outline
// copy and the rising numbers, drawn on the headless GL context.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <tuple>

#include "engine/2d/ProgressTimer.h"
#include "engine/2d/sprites/Sprite.h"
#include "engine/base/Random.h"
#include "engine/label/Label.h"
#include "engine/renderer/GLProgramState.h"
#include "game/Component/Animation/ContractionMLG.h"
#include "game/Component/UI/UIButtonVariants.h"
#include "game/Component/UI/UIResourceData.h"
#include "game/Game/GameData/MissionData.h"
#include "game/Game/GameState/GameManager.h"
#include "game/Game/GameData/ScriptData.h"
#include "game/Game/SceneObject/Effect.h"
#include "game/Game/SceneObject/MapHolder.h"
#include "game/Game/SceneObject/SceneObject.h"
#include "tests/game/Game/SceneObject/ObjectTestSupport.h"
#include "tools/datafmt/FontFormats.h"
#include "tools/datafmt/GameDataFormats.h"
#include "tools/datafmt/ScriptCode.h"
#include "tools/datafmt/UIFormFormats.h"

namespace tw::test {
namespace {

using datafmt::DataCell;

// A fighter whose tick does nothing: what it shows is under test, not what
// its tick does.
class StillFighter : public SceneObject {
public:
    static StillFighter* create() {
        return engine::createWith<StillFighter>([](StillFighter* o) { return o->init(); });
    }
    void doLogic() override {}

protected:
    // The constructor is protected, so a test cannot put a fighter on the stack; create() makes it
    // through the engine and runs init() on it.
    friend struct engine::Creator;
    StillFighter() = default;
};

// Animation 0: one frame of two parts. MLG 0 (key 40, outlined) is a
// 128 x 128 frame with a red 64 x 64 square in its middle; MLG 1 (key 0,
// never outlined) the same in blue. The red part sits on the figure's
// origin, the blue one 300 points to its right. Action 1: two frames of
// one tick of the red part.
datafmt::AniArchiveSpec outlineArchive() {
    using namespace datafmt;
    AniRecordSpec r;
    r.version = 203;
    r.slotMLGIds = {0, 1};
    r.slotLists = {{}, {}};
    r.slotAlternatives = {{}, {}};
    r.imageRefs = {imageRef(0, 0), imageRef(1, 0)};
    r.frameBoxIndices = {0, 0, 0, 0, 0, 0};
    // Frame 0 has two placements, frames 1 and 2 have one each. The starts are the running sums 0,
    // 2 and 3, closed by the total 4, and must match the order red, blue, red, red in placements.
    r.framePlacementCounts = {2, 1, 1};
    r.framePlacementStart = {0, 2, 3, 4};
    AniPlacement red;
    red.word = placementWord(0, 0);
    // The image is 128 wide and high, so -64 centres it on the origin and -128 puts its lower edge
    // at the feet. The square inside then covers x -32 to 32 and y -96 to -32, the same as the box
    // in boxes1. Its top is the 96 at which the tests expect the HP bar and the mission marker.
    red.x = -64;
    red.y = -128;
    AniPlacement blue;
    blue.word = placementWord(1, 0);
    // The same centring moved by 300: the image starts at 236, and its middle, 64 further on, is
    // at 300.
    blue.x = 300 - 64;
    blue.y = -128;
    r.placements = {red, blue, red, red};
    r.actionBytes = {0, 0};
    r.actionFrameCounts = {1, 2};
    // Offsets into sequenceFrames, where each frame takes two words, a control word and the
    // frame's index. Action 0 has one frame in words 0 and 1, action 1 has two in words 2 to 5,
    // and 6 closes the list.
    r.actionFirstWord = {0, 2, 6};
    r.sequenceFrames = {controlWord(4), 0, controlWord(1), 1, controlWord(1), 2};
    r.details.resize(3);
    r.boxes1 = {{-32, -96, 32, -32}};
    r.boxes2 = {{0, 0, 0, 0}};
    AniArchiveSpec a;
    a.records = {r};
    for (int k = 0; k < 2; ++k) {
        RgbaImage sheet(128, 128);
        // Paints 32 to 95 in both directions and leaves a 32-pixel border clear. The outline is
        // drawn by a fragment shader, which can reach no further than the sprite's own quad, so it
        // needs this border to appear in.
        for (int y = 32; y < 96; ++y)
            for (int x = 32; x < 96; ++x) {
                uint8_t* p = sheet.at(x, y);
                p[k == 0 ? 0 : 2] = 255;
                p[3] = 255;
            }
        // The key is the first field: 40 for the red image, 0 for the blue one. It is the
        // difference that makes the outline copy show one part and hide the other.
        std::vector<MlgFrame> frames = {{int16_t(k == 0 ? 40 : 0), 128, 128, 0, 0}};
        MlgSpec m;
        m.frames = frames;
        m.payload = MlgSpec::Payload::WebP;
        m.image = encodeWebP(sheet);
        a.images.push_back(m);
    }
    return a;
}

class SceneObjectDisplayTest : public ObjectTest {
protected:
    SceneObjectDisplayTest() : ObjectTest(outlineArchive(), {0}) {
        loadTables();
        // Form 14's widget 1 is the monster bar's element.
        loadMonsterBarForm();
        // The bar's content size is expected to be this image's, 89 x 9. The background is 6
        // larger both ways, which leaves a rim of 3 around a centred bar.
        bundle_.put("xiaoguaixuetiao.png", datafmt::encodePNG(solid(89, 9, 255)));
        bundle_.put("xiaoguaixuetiaok.png", datafmt::encodePNG(solid(95, 15, 40)));
        // The game's own shader source goes into the test bundle under the name the effect loads
        // it by, so the pixel tests judge the real outline.
        std::ifstream in(testsupport::dataPath("../../data/files/shader/example_outline.fsh"));
        std::stringstream shader;
        shader << in.rdbuf();
        bundle_.put(engine::EffectOutline::kShader, shader.str());
    }
    // Both managers outlive the test. The outline and the loaded UI resources are given back here
    // so that the next test does not start with them.
    ~SceneObjectDisplayTest() override {
        GameManager::instance().setOutlineEffect(nullptr);
        UIResourceData::instance().releaseAll();
    }

    static datafmt::RgbaImage solid(int w, int h, uint8_t grey) {
        datafmt::RgbaImage img(w, h);
        // Every fourth byte is alpha and stays at 255, so the image is opaque; the other three get
        // the same grey.
        for (size_t i = 0; i < img.pixels.size(); ++i) img.pixels[i] = (i % 4 == 3) ? 255 : grey;
        return img;
    }

    // Table 0: the prompt marker (column 18) is animation 0's action 1.
    // Table 4: row 0 an ordinary monster, row 1 a boss with a portrait.
    static void loadTables() {
        // Five tables so that index 4 exists; tables 1 to 3 stay empty.
        std::vector<datafmt::DataTable> t(5);
        // The column types have to agree with the cells below: 1 for an integer, 2 for a pair, and
        // 0 for a string in table 4. The seven columns set to 2 are the ones that get a pair.
        t[0].types.assign(38, 1);
        for (int c : {2, 3, 13, 15, 16, 17, 18}) t[0].types[size_t(c)] = 2;
        datafmt::DataRow config;
        for (int c = 0; c < 38; ++c) config.cells.push_back(DataCell::integer(0));
        for (int c : {2, 3, 17}) config.cells[size_t(c)] = DataCell::pair(-1, -1);
        // The actions 0, 1 and 2 run along with the animations 20, 21 and 22, so the marker test
        // can expect the action to be the animation less 20.
        config.cells[13] = DataCell::pair(20, 0);  // the mission markers: UI animations
        config.cells[15] = DataCell::pair(21, 1);
        config.cells[16] = DataCell::pair(22, 2);
        config.cells[18] = DataCell::pair(0, 1);
        t[0].rows.push_back(config);
        t[4].types = {0, 1, 1, 2};
        // Row 0 gets the pair (-1, -1), which stands for no portrait. Row 1 gets (3, 4), read back
        // later as the head icon's animation 3 and action 4.
        for (int portrait : {-1, 4}) {
            datafmt::DataRow row;
            row.cells = {DataCell::string("m"), DataCell::integer(0), DataCell::integer(0),
                         DataCell::pair(static_cast<int16_t>(portrait == -1 ? -1 : 3), static_cast<int16_t>(portrait))};
            t[4].rows.push_back(row);
        }
        std::string bytes, error;
        // The tables are written out and read back through the game's loader. ASSERT_TRUE needs a
        // function returning void and leaves just this function, not the test.
        ASSERT_TRUE(datafmt::writeGameData(t, bytes, error)) << error;
        auto in = testsupport::streamOf(bytes);
        ASSERT_TRUE(GameDataManager::instance().loadTables(*in, error)) << error;
    }

    // A fighter standing at a map point, its node placed for the view.
    StillFighter* fighter(engine::Vec2 at) {
        StillFighter* o = object(StillFighter::create()).at(at);
        // No scene tick runs here to place the node, so this is done by hand; the pixel tests
        // depend on it.
        o->updateScreenPosition();
        return o;
    }
    // A monster of table 4's row, with HP of a maximum.
    StillFighter* monster(int32_t row, int32_t hp, int32_t maxHp) {
        StillFighter* o = object(StillFighter::create()).at({400, 500}).fromActor(0);
        // Kind 4 is what makes it a monster: the hero in the tests below has kind 3 and gets no
        // bar.
        o->setActorKind(4);
        o->setDataRow(row);
        o->setObjPropertyValue(SceneObject::kHP, hp);
        o->setObjPropertyValue(SceneObject::kMaxHP, maxHp);
        return o;
    }
    // With bars set, counts the HP bars. Otherwise it counts sprites at z-order 9999, which picks
    // out the bar's background from other sprites the player may hold.
    static int countOf(engine::Node* parent, bool bars) {
        int n = 0;
        for (engine::Node* child : parent->getChildren())
            n += bars ? dynamic_cast<ProgressBarUIButton*>(child) != nullptr
                      : (dynamic_cast<engine::Sprite*>(child) != nullptr && child->getLocalZOrder() == 9999);
        return n;
    }
};

// ---- HP bar ----

TEST_F(SceneObjectDisplayTest, AnOrdinaryMonsterGetsOneBarAndOneBackgroundHoweverOftenAsked) {
    StillFighter* o = monster(0, 50, 100);
    // Asking again must find the bar already made; otherwise the counts below would come to 3.
    for (int k = 0; k < 3; ++k) o->createHpBar();
    AniPlayer* player = o->getAniPlayer();
    EXPECT_EQ(countOf(player, true), 1);
    EXPECT_EQ(countOf(player, false), 1);
    ASSERT_NE(o->hpBar(), nullptr);
    EXPECT_EQ(o->hpBar()->getParent(), player);
    // One above the background's 9999, so the bar is drawn over it.
    EXPECT_EQ(o->hpBar()->getLocalZOrder(), 10000);
    EXPECT_EQ(o->hpBar()->getContentSize(), engine::Size(89, 9));
    EXPECT_FALSE(o->hpBar()->isVisible()) << "made hidden";
    EXPECT_FALSE(o->hpBarBack()->isVisible());
    // Body top at 96 above the feet.
    EXPECT_EQ(o->hpBar()->getPosition(), engine::Vec2(0, 96));
    EXPECT_EQ(o->hpBarBack()->getPosition(), engine::Vec2(0, 96));
    ASSERT_NE(o->hpBar()->getFrontBar(), nullptr);
    EXPECT_EQ(o->hpBar()->getFrontBar()->getSprite()->getColor(), engine::Color3B(255, 0, 0));
    EXPECT_EQ(o->hpBar()->getTrailBar()->getSprite()->getColor(), engine::Color3B(255, 255, 0));
}

TEST_F(SceneObjectDisplayTest, NoBarForAPortraitBossAHeroOrAFigureWithoutPlayer) {
    StillFighter* boss = monster(1, 50, 100);
    StillFighter* hero = fighter({100, 500});
    hero->setActorKind(3);
    StillFighter* bare = object(StillFighter::create()).noAnimation().fromActor(0);
    bare->setActorKind(4);
    // Each of the three is turned down for a reason of its own: the portrait, the kind, and the
    // lack of a player to hang the bar on. The timer at 0 asks for the bar to be shown, so the
    // update also has to cope with there being none.
    for (SceneObject* o : {static_cast<SceneObject*>(boss), static_cast<SceneObject*>(hero), static_cast<SceneObject*>(bare)}) {
        o->createHpBar();
        o->setHpBarTimer(0);
        o->updateHpBar();
        EXPECT_EQ(o->hpBar(), nullptr);
        EXPECT_EQ(o->hpBarBack(), nullptr);
    }
    EXPECT_EQ(countOf(boss->getAniPlayer(), true), 0);
    EXPECT_EQ((boss->getHeadIconAni().animationID), 3) << "its portrait is for the HUD";
    EXPECT_EQ((boss->getIconAniInfo().actionID), 4);
    EXPECT_EQ((hero->getHeadIconAni().actionID), -1);
}

// A hit sets the timer to 0: the bar shows on the next 100 ticks, then
// hides; a monster never hit shows none.
TEST_F(SceneObjectDisplayTest, TheBarShowsForAHundredTicksAfterAHit) {
    StillFighter* o = monster(0, 30, 120);
    // createHpBar is not called here: the bar is there once the update has run.
    o->updateHpBar();
    EXPECT_FALSE(o->hpBar()->isVisible()) << "never hit";
    o->setHpBarTimer(0);
    // Covers both edges, tick 100 as the last one shown and tick 101 as the first one hidden. The
    // bar and its background must change together, and the ASSERT stops at the first wrong tick.
    for (int tick = 1; tick <= 101; ++tick) {
        o->updateHpBar();
        const bool shown = tick <= 100;
        ASSERT_EQ(o->hpBar()->isVisible(), shown) << "tick " << tick;
        ASSERT_EQ(o->hpBarBack()->isVisible(), shown) << "tick " << tick;
    }
    // 99 of the 100 ticks are used up, so exactly one showing is left.
    o->setHpBarTimer(99);
    o->updateHpBar();
    EXPECT_TRUE(o->hpBar()->isVisible()) << "the last tick of a later window";
}

TEST_F(SceneObjectDisplayTest, TheBarFillsByHpAndEmptiesWithoutMaximum) {
    struct Case {
        int32_t hp, maxHp;
        float percent;
    };
    // 30 of 120 is 25 percent. The last case has HP but a maximum of 0, where the division has no
    // answer and the bar must read empty.
    for (const Case& c : {Case{30, 120, 25.0f}, Case{120, 120, 100.0f}, Case{0, 120, 0.0f}, Case{50, 0, 0.0f}}) {
        SCOPED_TRACE(testing::Message() << c.hp << " of " << c.maxHp);
        StillFighter* o = monster(0, c.hp, c.maxHp);
        o->setHpBarTimer(0);
        o->updateHpBar();
        // Nothing here steps the scene, so the bar's own update is run by hand, with no time
        // passing, before its front is read.
        o->hpBar()->update(0);
        EXPECT_FLOAT_EQ(o->hpBar()->getFrontBar()->getPercentage(), c.percent);
    }
}

// ---- prompt marker ----

TEST_F(SceneObjectDisplayTest, ThePromptMarkerPlaysOnceAndRestartsWhenShownAgain) {
    StillFighter* o = fighter({300, 500});
    EXPECT_FALSE(o->isPromptMarkerFinished()) << "none yet";
    o->showPromptMarker(false);
    EXPECT_EQ(o->promptMarker(), nullptr) << "hiding makes none";
    o->showPromptMarker(true);
    AniPlayer* marker = o->promptMarker();
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->getParent(), o);
    EXPECT_EQ(marker->getLocalZOrder(), 1000);
    EXPECT_EQ(marker->curAction(), 1);
    // The action has two frames of one tick. The limit of 20 turns a marker that never finishes
    // into a failed check instead of an endless loop.
    int frames = 0;
    while (!o->isPromptMarkerFinished() && frames < 20) drawFrame(o), ++frames;
    EXPECT_TRUE(o->isPromptMarkerFinished());
    EXPECT_EQ(marker->curFrameIndex(), 1) << "held on its last frame";
    // Hiding also rewinds: the frame goes back to 0 and the marker no longer counts as finished,
    // though it had just played to its end.
    o->showPromptMarker(false);
    EXPECT_FALSE(marker->isVisible());
    EXPECT_FALSE(o->isPromptMarkerFinished());
    EXPECT_EQ(marker->curFrameIndex(), 0);
    o->showPromptMarker(true);
    EXPECT_TRUE(marker->isVisible());
    EXPECT_EQ(o->promptMarker(), marker) << "made once";
    // One drawn frame does not complete the two-frame action. A marker still standing on its last
    // frame would report finished here.
    drawFrame(o);
    EXPECT_FALSE(o->isPromptMarkerFinished()) << "played from the start";
}

// ---- mission marker ----

// Missions 1 (type 0, done), 2 (type 1, state 2), 3 (type 1, state 5) and
// 4 (type 2, done); the NPC's script 0 holds the entries given.
class MissionMarkerTest : public SceneObjectDisplayTest {
protected:
    MissionMarkerTest() {
        auto& missions = MissionData::instance().missions;
        // The mission table is shared by the whole process, so it is emptied before it is filled;
        // the destructor empties it again, along with the scripts.
        missions.clear();
        for (auto [id, type, state] : {std::tuple{1, 0, 100}, std::tuple{2, 1, 2}, std::tuple{3, 1, 5}, std::tuple{4, 2, 100}}) {
            Mission m;
            m.id = id;
            m.type = type;
            m.state = state;
            missions[id] = m;
        }
    }
    ~MissionMarkerTest() override {
        ScriptData::instance().scriptTriggers_ = TWVectorT<unsigned char, 3>();
        MissionData::instance().missions.clear();
    }
    static std::vector<uint8_t> trigger(const std::vector<datafmt::TriggerTest>& tests) {
        std::vector<uint8_t> bytes;
        std::string error;
        EXPECT_TRUE(datafmt::encodeTrigger(1, tests, bytes, error)) << error;
        return bytes;
    }
    // Stores the entries as script 0. The three levels are script, entry and byte, and each level
    // gets its size from init before anything is written into it.
    static void setScript(const std::vector<std::vector<uint8_t>>& entries) {
        TWVectorT<unsigned char, 3> triggers;
        triggers.init(1);
        triggers[0].init(static_cast<uint32_t>(entries.size()));
        for (size_t e = 0; e < entries.size(); ++e) {
            triggers[0][uint32_t(e)].init(static_cast<uint32_t>(entries[e].size()));
            for (size_t i = 0; i < entries[e].size(); ++i) triggers[0][uint32_t(e)][uint32_t(i)] = entries[e][i];
        }
        ScriptData::instance().scriptTriggers_ = triggers;
    }
    // The first argument picks the script and the second the entry at which the search for a
    // marker starts.
    StillFighter* npc(int32_t script, int32_t entry) {
        StillFighter* o = fighter({500, 500});
        o->setScriptIndex(script);
        o->setScriptEntry(entry);
        return o;
    }
    // The marker's UI animation, -1 when none shows.
    static int32_t markerShown(const SceneObject* o) {
        // A marker not yet made and one that is hidden both give -1, so a test that cares about
        // the difference must look at missionMarker() itself. For a marker in view, the source is
        // checked too, since the number is an animation of the UI set.
        if (!o->missionMarker() || !o->missionMarker()->isVisible()) return -1;
        EXPECT_EQ(o->missionMarker()->getSource(), 1);
        return o->missionMarker()->getCurFrame().animationId;
    }
};

TEST_F(MissionMarkerTest, TheFirstScriptWhoseMissionConditionHoldsNamesTheMarker) {
    using T = datafmt::TriggerTest;
    const std::vector<uint8_t> notYet = trigger({{0, {1, 4, 100}}});  // mission 1 below 100: false
    // A test of kind 0 holds a mission, an operator and a value. {3, 4, 100} asks whether mission
    // 3's state, 5, is below 100, and holds; notYet puts the same question to mission 1, whose
    // state is 100, and fails.
    struct Case {
        const char* name;
        std::vector<std::vector<uint8_t>> entries;
        // The search does not go back before this entry: with 1, the matching entry 0 is passed
        // over. If the list has one entry, 1 is already past its end.
        int32_t entry;
        int32_t animation;  // -1: no marker
    };
    // The marker goes by the mission's type and state, not by the operator: mission 2 gives 21
    // through operator 2 and through operator 3, and mission 3 gives 22 through 4, 1 and 5. A
    // false test gives up its entry, and the search moves on to the next one. A true test on
    // mission 4, whose type has no marker, lets the next test in the same entry decide, hence the
    // 20.
    const std::vector<Case> cases = {
        {"type 0 done", {trigger({T{0, {1, 2, 100}}})}, 0, 20},
        {"type 1 equal to 2", {trigger({T{0, {2, 2, 2}}})}, 0, 21},
        {"type 1 below 100", {trigger({T{0, {3, 4, 100}}})}, 0, 22},
        {"second script", {notYet, trigger({T{0, {3, 1, 5}}})}, 0, 22},
        {"from the current script on", {trigger({T{0, {1, 2, 100}}}), notYet}, 1, -1},
        {"past the last script", {trigger({T{0, {1, 2, 100}}})}, 1, -1},
        {"a false test ends the script", {trigger({T{0, {1, 5, 100}}, T{0, {2, 2, 2}}})}, 0, -1},
        {"other tests first", {trigger({T{9, {}}, T{6, {0, 12, 3, 40}}, T{2, {7, 1, 0}}, T{0, {2, 3, 2}}})}, 0, 21},
        {"a mission type without a look", {trigger({T{0, {4, 2, 100}}, T{0, {1, 1, 100}}})}, 0, 20},
        {"operator 0 is strict", {trigger({T{0, {3, 0, 5}}})}, 0, -1},
        {"operator 5", {trigger({T{0, {3, 5, 6}}})}, 0, 22},
        {"an unknown operator is false", {trigger({T{0, {1, 6, 100}}})}, 0, -1},
        // By hand: the mission test cut after its operator, then a list
        // whose count promises a second test that is not there.
        {"cut short", {{1, 1, 0, 0, 1, 2}, {1, 2, 0, 0, 1, 2, 0, 100}}, 0, -1},
        {"cut short, then a sound one", {{1, 1, 0, 0, 1}, trigger({T{0, {2, 2, 2}}})}, 0, 21},
    };
    // Each case replaces the scripts and makes a new NPC, so a marker from the case before cannot
    // be mistaken for this one's.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setScript(c.entries);
        StillFighter* o = npc(0, c.entry);
        o->updateMissionMarker();
        EXPECT_EQ(markerShown(o), c.animation);
        if (c.animation >= 0) {
            EXPECT_EQ(o->missionMarker()->curAction(), c.animation - 20) << "the pair's action";
            EXPECT_EQ(o->missionMarker()->getLocalZOrder(), 1000);
            EXPECT_EQ(o->missionMarker()->getPositionY(), 96) << "over the body's top";
        }
    }
}

TEST_F(MissionMarkerTest, TheMarkerFollowsTheMissionsAndWaitsWhileHidden) {
    setScript({trigger({{0, {3, 4, 100}}})});
    StillFighter* o = npc(0, 0);
    o->updateMissionMarker();
    AniPlayer* marker = o->missionMarker();
    EXPECT_EQ(markerShown(o), 22);
    // The script asks for a state below 100. Mission 3 goes from 5 to 100, the condition turns
    // false, and the marker is hidden but kept.
    MissionData::instance().missions[3].state = 100;
    o->updateMissionMarker();
    EXPECT_EQ(markerShown(o), -1) << "done: hidden";
    EXPECT_EQ(o->missionMarker(), marker);
    // This script matches mission 2 and calls for marker 21, but the NPC is invisible, so the
    // update must not bring the marker up until the NPC can be seen again.
    setScript({trigger({{0, {2, 2, 2}}})});
    o->setVisible(false);
    o->updateMissionMarker();
    EXPECT_FALSE(marker->isVisible()) << "an invisible NPC keeps its marker as it was";
    o->setVisible(true);
    o->updateMissionMarker();
    EXPECT_EQ(markerShown(o), 21) << "switched and shown again";
    EXPECT_EQ(o->missionMarker(), marker) << "made once";
    // -1 means the NPC has no script, and the marker that was showing has to go.
    o->setScriptIndex(-1);
    o->updateMissionMarker();
    EXPECT_EQ(markerShown(o), -1) << "no script";
}

// ---- the gold outline copy ----

class OutlineTest : public SceneObjectDisplayTest {
protected:
    // Has to run before createEndureEffect, which makes no copy when there is no outline effect to
    // draw it with. The fixture's destructor takes the effect out of the manager again.
    void useOutline() {
        engine::EffectOutline* outline = engine::EffectOutline::create();
        ASSERT_NE(outline, nullptr);
        GameManager::instance().setOutlineEffect(outline);
    }
    // The screen point of the figure's red square's centre.
    engine::Vec2 squareCentre(StillFighter* o) {
        engine::Sprite* red = o->getAniPlayer()->partSprites().at(0);
        engine::Rect box = red->getBoundingBox();
        return red->getParent()->convertToWorldSpace(
            engine::Vec2(box.origin.x + box.size.width / 2, box.origin.y + box.size.height / 2));
    }
};

TEST_F(OutlineTest, TheCopyDrawsAGoldOutlineBehindTheBodyWithoutItsUnmarkedParts) {
    useOutline();
    StillFighter* o = fighter({400, 500});
    o->createEndureEffect();
    AniPlayer* copy = o->endureEffect();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getParent(), nullptr) << "added at the end of the scheduler step";
    // Asked again while the first addition is still waiting: the copy must be remembered from the
    // moment it is made, not from when it gets a parent.
    o->createEndureEffect();
    EXPECT_EQ(o->endureEffect(), copy) << "made once";
    runPosted();
    ASSERT_EQ(copy->getParent(), o);
    // A z-order below 0 draws it behind the body, so the gold is seen just where it sticks out.
    EXPECT_EQ(copy->getLocalZOrder(), -1);
    EXPECT_EQ(copy->getColor(), engine::Color3B(255, 215, 0));
    EXPECT_EQ(copy->getNumberOfRunningActions(), 1) << "the breathing fade";
    int copies = 0;
    for (engine::Node* child : o->getChildren()) copies += dynamic_cast<AniPlayer*>(child) == copy;
    EXPECT_EQ(copies, 1);

    drawFrame(o);
    const engine::Vec2 c = squareCentre(o);
    const int x = int(c.x), y = int(c.y);
    EXPECT_EQ(pixel(x, y), (RGBA{255, 0, 0, 255})) << "the body in front";
    // The square covers x - 32 to x + 31, so x + 33 and x - 34 are each the second pixel outside
    // it.
    EXPECT_EQ(pixel(x + 33, y), (RGBA{255, 215, 0, 255})) << "gold just outside the right edge";
    EXPECT_EQ(pixel(x - 34, y), (RGBA{255, 215, 0, 255})) << "and the left";
    EXPECT_EQ(pixel(x, y + 33), (RGBA{255, 215, 0, 255})) << "and above";
    EXPECT_EQ(pixel(x + 50, y), (RGBA{0, 0, 0, 255})) << "nothing further out";
    // The blue part's image has outline value 0: drawn by the body only.
    EXPECT_EQ(pixel(x + 300, y), (RGBA{0, 0, 255, 255}));
    EXPECT_EQ(pixel(x + 300 + 33, y), (RGBA{0, 0, 0, 255})) << "no outline around an unmarked part";
    ASSERT_EQ(copy->partSprites().size(), 2u);
    EXPECT_FALSE(copy->partSprites()[1]->isVisible());
    EXPECT_EQ(copy->partSprites()[0]->getTag(), 800);

    // A hidden copy hides its parts too.
    copy->setVisible(false);
    drawFrame(o);
    EXPECT_EQ(pixel(x + 33, y), (RGBA{0, 0, 0, 255}));
}

TEST_F(OutlineTest, AMissingShaderGivesNoOutlineAndNoCrash) {
    // Takes the place of the shader the fixture put into the bundle, and so has to come before
    // create() reads it.
    bundle_.put(engine::EffectOutline::kShader, "void main() { this does not compile }");
    // Keeps the shader compiler's messages out of the test's output.
    testing::internal::CaptureStdout();
    GameManager::instance().setOutlineEffect(engine::EffectOutline::create());
    testing::internal::GetCapturedStdout();
    StillFighter* o = fighter({400, 500});
    o->createEndureEffect();
    // Gives a wrongly posted addition the chance to run before the checks.
    runPosted();
    EXPECT_EQ(o->endureEffect(), nullptr);
    drawFrame(o);
    const engine::Vec2 c = squareCentre(o);
    EXPECT_EQ(pixel(int(c.x), int(c.y)), (RGBA{255, 0, 0, 255})) << "the body still draws";
    EXPECT_EQ(pixel(int(c.x) + 33, int(c.y)), (RGBA{0, 0, 0, 255}));
}

// The machine switch forgets the copy before the posted addition runs: the
// addition leaves it out, rather than add an orphan outline for ever.
TEST_F(OutlineTest, AForgottenCopyIsNeverAdded) {
    useOutline();
    StillFighter* o = fighter({400, 500});
    o->createEndureEffect();
    // A weak reference, because the forgotten copy may be destroyed at some point. Being gone and
    // being alive without a parent are both accepted below.
    engine::WeakRef<AniPlayer> first = o->endureEffect();
    // The switch falls between the posting of the first addition and its run; runPosted further
    // down then meets both additions at once.
    o->switchAIMachine(0);
    EXPECT_EQ(o->endureEffect(), nullptr) << "the switch forgets the copy";
    o->createEndureEffect();  // the endure display asks again
    AniPlayer* second = o->endureEffect();
    ASSERT_NE(second, nullptr);
    runPosted();
    EXPECT_TRUE(!first.get() || !first->getParent()) << "the forgotten copy was never added";
    EXPECT_EQ(second->getParent(), o);
    // Counts the animation players under the fighter other than its body. A first copy added after
    // all would make it 2.
    int copies = 0;
    for (engine::Node* child : o->getChildren())
        copies += dynamic_cast<AniPlayer*>(child) != nullptr && child != o->getAniPlayer();
    EXPECT_EQ(copies, 1);
}

// The buffer effect players go with the machine they were shown under.
TEST_F(OutlineTest, BufferPlayersLeaveTheScreenOnAMachineSwitch) {
    StillFighter* o = fighter({400, 500});
    // Draws the same figure 200 points higher. Its red square is then centred 200 above the
    // body's, well clear of it, as each reaches 32 from its centre.
    AniPlayer* poison = AniPlayer::create(CompactFrameID(0, 0, 0), engine::Vec2(0, 200));
    o->getAniPlayer()->addChild(poison, special::kPoison + 1000);
    // Registered by hand, with no poison buffer behind it, so what is tested is the player alone.
    o->setBufferEffect(special::kPoison, poison);
    // Keeps the player alive once the fighter and the scene have dropped it, so that its parent
    // can be read.
    engine::RefPtr<AniPlayer> held(poison);
    drawFrame(o);
    const engine::Vec2 c = squareCentre(o);
    EXPECT_EQ(pixel(int(c.x), int(c.y) + 200), (RGBA{255, 0, 0, 255})) << "the buffer's player is drawn";
    o->switchAIMachine(0);
    EXPECT_TRUE(o->bufferEffects().empty());
    EXPECT_EQ(held->getParent(), nullptr);
    drawFrame(o);
    EXPECT_EQ(pixel(int(c.x), int(c.y) + 200), (RGBA{0, 0, 0, 255})) << "and gone with the switch";
    EXPECT_EQ(pixel(int(c.x), int(c.y)), (RGBA{255, 0, 0, 255}));
}

// ---- numbers ----

class DamageNumberTest : public SceneObjectDisplayTest {
protected:
    DamageNumberTest() { putNumberFont(bundle_); }

    static MapHolder* holderIn(engine::Node* root) {
        for (engine::Node* child : root->getChildren())
            if (auto* h = dynamic_cast<MapHolder*>(child)) return h;
        return nullptr;
    }
    // The green pixels of the screen: per column, how many.
    static std::map<int, int> greenColumns() {
        std::map<int, int> columns;
        const std::vector<uint8_t> px = testsupport::readPixels(0, 0, 1280, 720);
        for (int y = 0; y < 720; ++y)
            for (int x = 0; x < 1280; ++x) {
                const uint8_t* p = &px[(size_t(y) * 1280 + size_t(x)) * 4];
                if (p[1] > 200 && p[0] < 40 && p[2] < 40) ++columns[x];
            }
        return columns;
    }
};

TEST_F(DamageNumberTest, APoisonNumberRisesInGreenWithItsMinus) {
    StillFighter* o = fighter({600, 500});
    // Above 0, so that the number does not also throw the fighter.
    o->setObjPropertyValue(SceneObject::kHP, 80);
    o->addDamageNumberEffect(12, engine::Color3B(0, 255, 0), o, "-", "");
    EXPECT_EQ(holderIn(root_), nullptr) << "added at the end of the scheduler step";
    runPosted();
    MapHolder* holder = holderIn(root_);
    ASSERT_NE(holder, nullptr);
    // Over the body's top centre (body x -32..32, top 96 above the feet),
    // in front of its holder.
    EXPECT_EQ(holder->mapPosition, engine::Vec2(600, 500 - 96 - 30));
    EXPECT_EQ(holder->getMapZOrder(), 501);
    // The nesting is holder, container, label. The container is what rises while the holder keeps
    // its map position and carries the fade, so the checks below read the position from one and
    // the opacity from the other.
    engine::Node* container = holder->getChildren().at(0);
    auto* label = dynamic_cast<engine::Label*>(container->getChildren().at(0));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), "-12");
    EXPECT_EQ(label->getColor(), engine::Color3B(0, 255, 0));

    step(3);  // the first jump: up 25 and twice the size, straight up
    ASSERT_EQ(holderIn(root_), holder);
    render();
    const std::map<int, int> columns = greenColumns();
    ASSERT_FALSE(columns.empty()) << "the number is drawn in green";
    // The minus is short and comes first; the digits are tall.
    const int first = columns.begin()->first;
    // Measured two columns in rather than at the very edge of the minus.
    EXPECT_LE(columns.at(first + 2), 12) << "the minus";
    int tall = 0;
    for (const auto& [x, n] : columns) tall = std::max(tall, n);
    EXPECT_GE(tall, 24) << "digits at about twice their 16 points";
    EXPECT_NEAR(first, 600, 40) << "over the holder";

    const float early = container->getPosition().y;
    // The number is still there after 3 + 50 steps and gone after 20 more.
    step(50);
    ASSERT_EQ(holderIn(root_), holder);
    EXPECT_GT(container->getPosition().y, early) << "rising";
    EXPECT_EQ(container->getPosition().x, 0) << "shown on itself: straight up";
    EXPECT_LT(holder->getOpacity(), 200) << "fading";
    step(20);
    EXPECT_EQ(holderIn(root_), nullptr) << "gone after a second";
}

// A killing number throws its target: away from the one who shows it,
// straight on from itself; a living or airborne target stays.
TEST_F(DamageNumberTest, AKillingNumberFlingsItsTargetOnce) {
    StillFighter* target = fighter({600, 500});
    StillFighter* right = fighter({700, 500});
    // The number shown is 9 and the HP is 1, yet there is no throw: what decides is the HP the
    // target has, not the size of the number.
    target->setObjPropertyValue(SceneObject::kHP, 1);
    right->addDamageNumberEffect(9, engine::Color3B(255, 255, 255), target, "", "");
    EXPECT_FALSE(target->isFloating()) << "still alive";

    target->setObjPropertyValue(SceneObject::kHP, 0);
    // Seeding twice with the same value lets the test draw in advance the two fractions the call
    // will use. This relies on the call drawing the upward one first and the sideways one second,
    // with no other draw before them.
    engine::RandomHelper::seed(23);
    const float u1 = Tools::randomFraction(), u2 = Tools::randomFraction();
    engine::RandomHelper::seed(23);
    right->addDamageNumberEffect(9, engine::Color3B(255, 255, 255), target, "", "");
    EXPECT_TRUE(target->isFloating());
    // Up 8 to 12 is a throw at ten times that; sideways 8 to 16 away from
    // the one on the right.
    EXPECT_FLOAT_EQ(target->floatSpeedY(), float(int(8 + 5 * u1) * 10) * 1.7f);
    // Cut to a whole number before scaling: with u2 at 0.5, 8 + 4.5 becomes 12, and 12 * 1.5 gives
    // 18. The sign is negative because the one showing the number stands to the right.
    EXPECT_FLOAT_EQ(target->hitSpeedX(), -float(int(8 + 9 * u2)) * 1.5f);
    const float speed = target->hitSpeedX();
    right->addDamageNumberEffect(9, engine::Color3B(255, 255, 255), target, "", "");
    EXPECT_FLOAT_EQ(target->hitSpeedX(), speed) << "an airborne target is not thrown again";

    StillFighter* self = fighter({300, 500});
    self->setObjPropertyValue(SceneObject::kHP, 0);
    self->addDamageNumberEffect(4, engine::Color3B(0, 255, 0), self, "-", "");
    // 8 * 1.5 is 12 and 16 * 1.5 is 24. No seed is set here, so the range is checked, and with it
    // the positive sign.
    EXPECT_GE(self->hitSpeedX(), 12.0f) << "on itself: +8 to +16";
    EXPECT_LE(self->hitSpeedX(), 24.0f);
}

TEST_F(DamageNumberTest, ANumberWithoutTargetShowsNothing) {
    StillFighter* o = fighter({600, 500});
    o->addDamageNumberEffect(5, engine::Color3B(255, 0, 0), nullptr, "", "");
    // Runs whatever was posted first; without this the check would pass even if a number were
    // waiting to be added.
    runPosted();
    EXPECT_EQ(holderIn(root_), nullptr);
}

}  // namespace
}  // namespace tw::test
