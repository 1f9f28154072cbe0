/*
 * Breaks the demo data set in one way per case and requires the checker to report that fault. Each
 * row of the case table holds an edit and three texts; the parameterized test builds a set,
 * applies the edit, runs the checker and looks for one problem that fits all three texts. Some
 * edits replace, cut or erase finished files, using the small builders at the top. Others change
 * the JSON sources and run the generator again, so the fault arrives through the same writers as
 * good data. Further problems beside the expected one are allowed, since one fault can lead to
 * others.
 */
#include <gtest/gtest.h>

#include <functional>

#include "tests/support/Files.h"
#include "tests/tools/datagen/DemoSupport.h"
#include "tools/datacheck/DataCheck.h"
#include "tools/datafmt/AnimationFormats.h"
#include "tools/datafmt/AssetFormats.h"
#include "tools/datafmt/BinaryWriter.h"
#include "tools/datafmt/GameDataFormats.h"
#include "tools/datafmt/LogicFormats.h"
#include "tools/datafmt/ParticleFormats.h"
#include "tools/datafmt/UIFormFormats.h"
#include "tools/demoart/DemoArt.h"

namespace {

using tw::datacheck::DataSet;
using tw::datacheck::Problem;
namespace datafmt = tw::datafmt;

// The demo archive's animation and image counts, so that a rebuilt archive
// agrees with config.bin unless a case wants otherwise.
int demoArchiveCount(int at) {
    const std::string& a = demotest::builtDemo().at("ani/ani.a").bytes;
    // The archive begins with big-endian 16-bit counts, the animations at offset 0 and the images
    // at offset 2. The casts to unsigned keep a byte above 127 from turning negative: the bytes
    // 0x01 0x90 give 256 + 144 = 400.
    return (static_cast<uint8_t>(a[at]) << 8) | static_cast<uint8_t>(a[at + 1]);
}
int demoAnimationCount() { return demoArchiveCount(0); }

// An archive of stand-in records of one action of one frame each; the
// record at `odd` plays `sound` on that frame (and shows a part of image
// reference `oddRef` when one is given). Its images stay the demo's.
std::string archive(int records, int odd, int sound, std::vector<std::pair<int16_t, int16_t>> oddValues = {},
                    int oddRef = -1) {
    datafmt::AniArchiveSpec spec;
    // The demo's image count is declared although the records show none of those images, so the
    // archive header goes on agreeing with the image files in the set.
    spec.declaredImageCount = static_cast<int16_t>(demoArchiveCount(2));
    for (int k = 0; k < records; ++k) {
        datafmt::AniRecordSpec r;
        r.version = 203;
        r.frameBoxIndices = {0, 0};
        r.framePlacementCounts = {0};
        // Running totals of the placements, one entry more than there are frames: {0, 0} is one
        // frame with nothing on it, {0, 1} further down is one frame with one part.
        r.framePlacementStart = {0, 0};
        r.actionBytes = {0};
        r.actionFrameCounts = {1};
        r.actionFirstWord = {0, 2};
        r.sequenceFrames = {4 << 10, 0};
        r.details.resize(1);
        // Every record but the odd one gets 254, the sound value the other cases use when sound is
        // not their subject. With `odd` at -1 no record is odd, so all of them carry 254 and
        // `sound` has no effect.
        r.details[0].sound = static_cast<uint8_t>(k == odd ? sound : 254);
        // Pairs of a value's number and its setting: {4, 0} sets value 4, the slow motion percent,
        // to 0.
        if (k == odd) r.details[0].values = oddValues;
        // The counts and totals have to change together with the placement, or the record would
        // contradict itself. As there are two image references, an `oddRef` of 2 is the first one
        // past the end.
        if (k == odd && oddRef >= 0) {
            datafmt::AniPlacement part;
            part.word = datafmt::placementWord(oddRef, 0);
            r.placements = {part};
            r.framePlacementCounts = {1};
            r.framePlacementStart = {0, 1};
            r.imageRefs = {0, 1};  // two references: 0 and 1
        }
        r.boxes1 = {{0, 0, 1, 1}};
        r.boxes2 = {{0, 0, 1, 1}};
        spec.records.push_back(r);
    }
    std::map<std::string, std::string> files;
    std::string error;
    // The error text is the only hint at a mistake in the record above, because the checker never
    // sees what the writer refused.
    EXPECT_TRUE(datafmt::writeSplitArchive(spec, files, error)) << error;
    // The writer fills several files, of which only the archive itself is kept. After a refused
    // write this yields an empty string, and the expectation above has already failed the test.
    return files["ani/ani.a"];
}

// A table file the writer would refuse: one table of two integer columns
// whose rows hold ever new values, or a text longer than 32,767 bytes.
std::string oversizedTables(bool longText) {
    // Written field by field, since these contents have to get past the limits that the table
    // writer enforces. The order of the writes is the file layout, so a change of the format has
    // to be followed here by hand.
    datafmt::BinaryWriter w;
    w.writeInt16(1);
    w.writeString("big");
    w.writeInt16(2);
    for (int c = 0; c < 2; ++c) {
        // The column type, alike for both columns: 0 is text and 1 is integer.
        w.writeInt16(longText ? 0 : 1);
        w.writeInt16(0);
    }
    w.writeInt16(1);
    // Two new integers per row: rows 0 to 16383 use up exactly 32,768 of them, so row 16384 column
    // 0 is the first cell past the limit, and this is the place the case expects. For the text one
    // row is enough.
    int rows = longText ? 1 : 16385;
    w.writeInt16(static_cast<int16_t>(rows));
    for (int r = 0; r < rows; ++r) {
        w.writeInt16(0);
        w.writeInt16(2);
        if (longText) {
            // The length goes out unsigned: 40000 fits 16 bits without a sign but lies above
            // 32,767, the limit under test. The bytes follow without a further length, so this
            // number and the string's size must stay equal.
            w.writeUInt16(40000);
            w.writeBytes(std::string(40000, 'x'));
            w.writeUInt16(1);
            w.writeBytes("y");
        } else {
            // 2r and 2r + 1 never repeat over the rows, so a pool that stores equal values once
            // still grows by two with each row.
            w.writeInt32(2 * r);
            w.writeInt32(2 * r + 1);
        }
    }
    return w.bytes();
}

// Missions with the given ids (the demo's variables).
std::string questvar(std::vector<int> ids) {
    datafmt::QuestVarFile q;
    q.kinds.assign(100, 0);
    for (int id : ids) {
        datafmt::MissionRecord m;
        // The id is stored in a signed byte, so the ids passed in must not exceed 127.
        m.id = static_cast<int8_t>(id);
        m.name = "任务" + std::to_string(id);
        q.missions.push_back(m);
    }
    std::string out, error;
    // Gaps in the ids pass the writer, which is why the missing mission can be tested at all: {1,
    // 2, 3, 5} has four missions and no mission 4.
    EXPECT_TRUE(datafmt::writeQuestVar(q, out, error)) << error;
    return out;
}

// The demo's scripts minus the last scene's sections.
std::string scriptsForScenes(int scenes) {
    datafmt::ScriptFile f;
    // Scripts and dialogues are resized alike so that the two section counts agree with each
    // other. The sections are empty; the case is only about how many there are.
    f.scenes.resize(static_cast<size_t>(scenes));
    f.dialogues.resize(static_cast<size_t>(scenes));
    std::string out, error;
    EXPECT_TRUE(datafmt::writeScripts(f, out, error)) << error;
    return out;
}

// Builds a whole AI file whose types use the state name "stand" twice. The condition and action
// types are declared in full first, so that the repeated name is the fault the case can look for.
std::string duplicateStateNames() {
    datafmt::AIDataFile ai;
    // The ids run from 0 without a gap, so the index into the list is the type's id, which the
    // assignments below rely on. The same holds for the 23 action types.
    for (int16_t id = 0; id < 17; ++id) ai.condTypes.push_back({id, {}});
    for (int16_t id = 0; id < 23; ++id) ai.actionTypes.push_back({id, {}});
    // Four types share one list through the chained assignment. Condition types 0 and 1 appear in
    // none of these lines and keep their empty lists.
    ai.condTypes[2].elements = ai.condTypes[5].elements = ai.condTypes[7].elements = ai.condTypes[16].elements = {0, 0};
    for (int id : {6, 12}) ai.condTypes[size_t(id)].elements = {0, 0, 0, 0};
    for (int id : {4, 10, 15}) ai.condTypes[size_t(id)].elements = {0};
    ai.condTypes[3].elements = {1, 0};
    ai.condTypes[8].elements = {1, 0, 0};
    ai.condTypes[9].elements = {6, 0};
    ai.condTypes[11].elements = {0, 0, 0};
    ai.condTypes[13].elements = {6};
    ai.condTypes[14].elements = {6, 0, 0};
    // Action types 3, 9, 13 and 15 are left out here and in the lines below, so they stay without
    // elements.
    ai.actionTypes[0].elements = {1};
    ai.actionTypes[1].elements = {5, 0};
    ai.actionTypes[2].elements = {6};
    for (int id : {4, 5, 6, 12, 20, 21}) ai.actionTypes[size_t(id)].elements = {0};
    for (int id : {10, 14, 16, 17, 18, 19}) ai.actionTypes[size_t(id)].elements = {0, 0};
    ai.actionTypes[7].elements = {1, 0};
    for (int id : {8, 11}) ai.actionTypes[size_t(id)].elements = {0, 0, 0};
    ai.actionTypes[22].elements = {1, 0, 0};
    datafmt::AIBlockSpec block;
    // One condition without values is all the block holds; the states need a block but not a
    // meaningful one.
    block.conditions = {{0, 0, {}}};
    // All 36 types are copies of one walker, whose first and third states carry the same name. The
    // fault is therefore in every type, and the case looks for it in type 0.
    ai.types.assign(36, {"walker", {{"stand", {block}}, {"walk", {block}}, {"stand", {block}}}});
    std::string out, error;
    EXPECT_TRUE(datafmt::writeAIData(ai, out, error)) << error;
    return out;
}

// One broken data set: how it differs from the demo set, and the problem
// the checker must report (parts of its file, place and text).
struct BrokenSet {
    // Becomes the last part of the test's name, so it has to be unique in the table and made of
    // letters and digits.
    const char* name;
    // Changes the set in place. It may also assign a whole new set, as the cases with edited
    // sources do.
    std::function<void(DataSet&)> breakIt;
    // Compared for equality with the problem's file, unlike the two texts below, which only have
    // to occur in theirs.
    const char* file;
    // An empty text fits any place, because finding "" in a string always succeeds; the same goes
    // for `what`.
    const char* where;
    const char* what;
};

// Holds no state of its own: the case comes in as the parameter, and the set is a local of the
// test.
class BrokenData : public ::testing::TestWithParam<BrokenSet> {};

TEST_P(BrokenData, TheCheckerNamesTheFileAndTheField) {
    const BrokenSet& c = GetParam();
    // Each test gets its own set, so what `breakIt` does to it cannot reach the next case.
    DataSet set = demotest::inMemorySet(demotest::builtDemo());
    c.breakIt(set);
    std::vector<Problem> problems = tw::datacheck::check(set);
    bool found = false;
    std::string all;
    for (const Problem& p : problems) {
        // Gathered for the failure message, so that a changed wording can be seen beside the
        // expected one.
        all += "\n  " + p.text();
        // The three parts have to fit within a single problem; a file name from one and a text
        // from another do not add up to a match.
        found = found || (p.file == c.file && p.where.find(c.where) != std::string::npos &&
                          p.what.find(c.what) != std::string::npos);
    }
    EXPECT_TRUE(found) << "expected " << c.file << ": " << c.where << ": ..." << c.what << "...; got:" << all;
}

// "uiform.bin" with the hero selection's 15 widgets (form 1) and `menu`
// main-menu widgets (form 6), all 10 x 10 at the top left, then edited.
std::string uiForms(int menu, const std::function<void(datafmt::UIFormFile&)>& edit = nullptr) {
    datafmt::UIFormFile forms;
    // Seven forms, 0 to 6, of which only 1 and 6 are filled. An edit that needs a higher form has
    // to resize the list before it indexes it.
    forms.forms.resize(7);
    // The third value is the UI animation, where -1 stands for none. The main-menu widgets below
    // use animation 0 instead and so have a picture.
    forms.forms[1].assign(15, datafmt::UIWidgetRecord::make(1, 0, -1, 0, 0, 0, 0, 0, 10, 10));
    forms.forms[6].assign(size_t(menu), datafmt::UIWidgetRecord::make(1, 0, 0, 0, 0, 0, 0, 0, 10, 10));
    // Runs before the file is written, so the writer sees the edited forms. The default nullptr
    // makes an empty function, which must not be called.
    if (edit) edit(forms);
    std::string bytes, error;
    // An edit has to leave forms the writer accepts. Otherwise the test fails here with the
    // writer's reason and the set gets whatever bytes there are.
    EXPECT_TRUE(datafmt::writeUIForm(forms, bytes, error)) << error;
    return bytes;
}

// uiForms with the goods screens' forms 10, 53 and 54 of full length, every
// widget a 10 x 10 picture, then edited.
std::string goodsScreenForms(const std::function<void(datafmt::UIFormFile&)>& edit) {
    // Captures `edit` by reference, which holds because uiForms calls the lambda before it returns
    // and keeps no copy.
    return uiForms(10, [&edit](datafmt::UIFormFile& f) {
        // Form 54 is the highest one used, hence 55 entries. The forms between the filled ones
        // stay empty.
        f.forms.resize(55);
        const auto picture = datafmt::UIWidgetRecord::make(1, 0, 0, 0, 0, 0, 0, 0, 10, 10);
        f.forms[10].assign(76, picture);
        f.forms[53].assign(33, picture);
        f.forms[54].assign(11, picture);
        // Last, so that the caller's edit finds the forms at full length and can index any widget
        // in them or shorten a form again.
        edit(f);
    });
}

// Sources the builder accepts but the game cannot use: the checker is the
// net for them, so they are built from edited sources.
DataSet fromEditedSources(const std::vector<demotest::Edit>& edits) {
    // The generator's outputs are held in memory, so the copied sources may vanish with this
    // folder when the function returns.
    testsupport::TempDir dir;
    std::string root = dir / "demo", error;
    // An edit is a source file, the text to find in it and its replacement. The texts include
    // spacing and even comments of the sources, so reformatting a demo file can make edits here
    // miss.
    EXPECT_TRUE(demotest::copyWithEdits(root, edits, error)) << error;
    tw::datagen::Outputs outputs;
    // The edited sources must still pass the generator. If it begins to refuse one of these faults
    // itself, the case fails here with the generator's message.
    EXPECT_TRUE(tw::datagen::generate(root, outputs, error)) << error;
    return demotest::inMemorySet(outputs);
}

// The growth checks' faults, built once from one set of edited sources
// (each case finds its own problem in it): the black wind blade strengthens
// to 16 (past table 15's ten levels and the fifteen stars), the armour
// row's last level names no step, the cloth boots draw only weightless
// rare attributes, and the ruby composes into no good.
const DataSet& growthFaults() {
    // Built on the first call and kept for the rest of the run, since generating the set is the
    // costly step. A case assigns the result to its own set and thereby works on a copy.
    static const DataSet set = fromEditedSources({
        {"tables/02-equipment.json", "\"gemSlots\": 3, \"rareCount\": 4,", "\"gemSlots\": 3, \"rareCount\": 4, \"maxStrengthen\": 16,"},
        {"tables/15-strengthen.json", "\"level9\": [16, \"@step.heavy\"]}", "\"level9\": [16, 9]}"},
        {"tables/02-equipment.json", "\"dodgeMin\": 50, \"dodgeMax\": 120, \"set\": [13, \"@set.qingfeng\"], \"dropWeight\": 30,\n     \"list\": [[5, \"@effect.dodge_up\", 0, 0]]}",
         "\"dodgeMin\": 50, \"dodgeMax\": 120, \"set\": [13, \"@set.qingfeng\"], \"dropWeight\": 30,\n     \"list\": [[5, \"@effect.none\", 0, 0]]}"},
        {"tables/01-sundry.json", "\"composeResult\": [1, \"@sundry.bloodstone\"]", "\"composeResult\": [3, 5]"},
    });
    return set;
}

// The edits are only stored here and run inside the tests, so filling the table builds no data.
// Row, column, scene and widget numbers in the expected texts are those of the demo sources:
// inserting a row there moves them, and the texts have to follow.
const BrokenSet kCases[] = {
    {"PoolOverflow", [](DataSet& s) { s.files["GameDataNew.bin"] = oversizedTables(false); },
     "GameDataNew.bin", "table 0 row 16384 column 0", "integer pool passes 32,768"},
    {"TextOverLimit", [](DataSet& s) { s.files["GameDataNew.bin"] = oversizedTables(true); },
     "GameDataNew.bin", "table 0 row 0 column 0", "40000 bytes"},
    {"BulletWithoutAnAnimation",
     [](DataSet& s) {
         // The pair -1, -1 names no animation. The flight was the state that gave bullet row 0
         // one, so after the edit no state of it has any.
         s = fromEditedSources({{"tables/07-bullets.json", "\"flight\": [\"@anim.arrow\", 0]", "\"flight\": [-1, -1]"}});
     },
     "GameDataNew.bin", "table 7 row 0 columns 1 to 3", "no state has an animation"},
    {"GapInMissionIds", [](DataSet& s) { s.files["questvar.bin"] = questvar({1, 2, 3, 5}); },
     "questvar.bin", "mission 4", "missing: mission ids run 1 to 4"},
    {"MissionWithoutItsRow", [](DataSet& s) { s.files["questvar.bin"] = questvar({1, 2, 3, 4, 5, 6}); },
     "GameDataNew.bin", "table 20 row 5", "mission 5 needs its row"},
    {"FrameSoundOf100", [](DataSet& s) { s.files["ani/ani.a"] = archive(demoAnimationCount(), 3, 100); },
     "ani/ani.a", "animation 3 action 0 frame 0 sound", "100 is neither"},
    {"MissingColumn",
     [](DataSet& s) {
         const char* f = "tables/20-missions.json";
         // The column's heading and its value in every row leave together, so the table stays well
         // formed and is merely narrower: columns 0 to 3 remain, and column 4 is the one reported.
         s = fromEditedSources({{f, ", \"4 mapIndex:int\"", ""},
                                {f, ", \"mapIndex\": \"@mapitem.road\"", "", true},
                                {f, ", \"mapIndex\": \"@mapitem.camp\"", ""},
                                {f, ", \"mapIndex\": \"@mapitem.trial\"", ""},
                                {f, ", \"mapIndex\": -1", ""}});
     },
     "GameDataNew.bin", "table 20 column 4 (map index)", "missing: the table has 4 columns"},
    {"ColumnOfTheWrongType",
     [](DataSet& s) {
         const char* f = "tables/20-missions.json";
         // Heading and values change together again. The table is consistent in itself, and only
         // the comparison with the type the mission loader reads can show the fault.
         s = fromEditedSources({{f, "\"4 mapIndex:int\"", "\"4 mapIndex:string\""},
                                {f, "\"mapIndex\": \"@mapitem.road\"", "\"mapIndex\": \"x\"", true},
                                {f, "\"mapIndex\": \"@mapitem.camp\"", "\"mapIndex\": \"x\""},
                                {f, "\"mapIndex\": \"@mapitem.trial\"", "\"mapIndex\": \"x\""},
                                {f, "\"mapIndex\": -1", "\"mapIndex\": \"\""}});
     },
     "GameDataNew.bin", "table 20 column 4 (map index)", "is a text column; the mission loader reads an integer"},
    {"AnimationCountDisagrees", [](DataSet& s) { s.files["ani/ani.a"] = archive(demoAnimationCount() - 1, -1, 0); },
     "config.bin", "animation count", "while ani/ani.a holds"},
    {"SceneKeyPastTheScenes", [](DataSet& s) { s.files["scenekeys.txt"] = "road 2\ncave 9\n"; },
     "scenekeys.txt", "key \"cave\"", "scene 9 does not exist (6 scenes)"},
    {"SceneKeyLineMalformed", [](DataSet& s) { s.files["scenekeys.txt"] = "road 2\ncave\n"; },
     "scenekeys.txt", "", "line 2: not \"key id\""},
    {"SceneCountDisagrees", [](DataSet& s) { s.files["script.bin"] = scriptsForScenes(5); },
     "script.bin", "section counts", "for the 6 scenes of config.bin"},
    {"StateNameTwice", [](DataSet& s) { s.files["AIData.bin"] = duplicateStateNames(); },
     "AIData.bin", "AI type 0 (walker) state \"stand\"", "used twice"},
    {"AIGroupRunsIntoTheNext",
     [](DataSet& s) {
         // Only the closing break is removed. The "else" group then has no end of its own, and the
         // run carries on into "chase", the state that follows.
         s = fromEditedSources({{"ai/grunt.json", "\"else\": [[\"patrol\", 2, 120], [\"break\"]]",
                                 "\"else\": [[\"patrol\", 2, 120]]"}});
     },
     "AIData.bin", "(山贼喽啰) state \"stand\"", "so a run goes on into \"chase\""},
    {"FighterAIWithoutDie1",
     [](DataSet& s) { s = fromEditedSources({{"ai/grunt.json", "{\"name\": \"die1\"", "{\"name\": \"dead\""}}); },
     "AIData.bin", "state \"die1\"", "missing (a fighter of actor type"},
    {"FighterAIWithoutHurt1",
     [](DataSet& s) { s = fromEditedSources({{"ai/grunt.json", "{\"name\": \"hurt1\"", "{\"name\": \"ouch\""}}); },
     "AIData.bin", "state \"hurt1\"", "missing (a fighter of actor type"},
    {"MergedFormWithoutHurt1",
     [](DataSet& s) { s = fromEditedSources({{"ai/soul_merged.json", "{\"name\": \"hurt1\"", "{\"name\": \"ouch\""}}); },
     "AIData.bin", "state \"hurt1\"", "missing (a fighter of soul fighter row 0's merged form changes to it)"},
    // Bullets aim by their owner's group: heroes in 1, enemies in 2.
    {"EnemyInTheHeroesGroup",
     [](DataSet& s) { s = fromEditedSources({{"ai/grunt.json", "0], 0], [\"setGroupId\", 2]", "0], 0], [\"setGroupId\", 1]"}}); },
     "AIData.bin", "state \"stand\" setGroupId", "group 1: an enemy"},
    {"HeroOutsideGroupOne",
     [](DataSet& s) {
         // Group 0 is neither the heroes' 1 nor the enemies' 2, so this case differs from the
         // enemy above, which lands in the wrong one of the two.
         s = fromEditedSources({{"ai/hero_swordsman.json", "[\"setGroupId\", 1]", "[\"setGroupId\", 0]"}});
     },
     "AIData.bin", "state \"stand\" setGroupId", "group 0: a hero"},
    {"PlacementPastTheImageReferences",
     [](DataSet& s) { s.files["ani/ani.a"] = archive(demoAnimationCount(), 3, 254, {}, 2); },
     "ani/ani.a", "animation 3 placement 0", "image reference 2, the record has 2"},
    {"SlowMotionOfZero", [](DataSet& s) { s.files["ani/ani.a"] = archive(demoAnimationCount(), 3, 254, {{4, 0}}); },
     "ani/ani.a", "animation 3 frame 0 value 4 (slow motion percent)", "0 is outside 1..100"},
    {"SelfBufferOutsideTheAbilities",
     [](DataSet& s) { s.files["ani/ani.a"] = archive(demoAnimationCount(), 3, 254, {{19, 999}}); },
     "ani/ani.a", "animation 3 frame 0 value 19 (self buffer)", "999 is outside 0.."},
    {"HeroAIWithoutChange2",
     [](DataSet& s) {
         // The state is renamed and not removed: the machine keeps its number of states, and only
         // a lookup by name finds "change2" gone.
         s = fromEditedSources({{"ai/hero_mage.json", "{\"name\": \"change2\"", "{\"name\": \"morph\""}});
     },
     "AIData.bin", "state \"change2\"", "missing (a fighter of"},
    {"MissingSound", [](DataSet& s) { s.files.erase("sound/tiger.mp3"); },
     "sound/tiger.mp3", "", "missing"},
    {"MissingMapImage", [](DataSet& s) { s.files.erase("map/4.mapmm"); },
     "map/4.mapmm", "", "missing (map image 4)"},
    // The game's image reader stops on these; the checker reads them with it.
    {"TruncatedAnimationImage", [](DataSet& s) { s.files["ani/0.am"].resize(s.files["ani/0.am"].size() / 2); },
     "ani/0.am", "", "MLG record: "},
    {"TruncatedMapImage", [](DataSet& s) { s.files["map/4.mapmm"].resize(s.files["map/4.mapmm"].size() - 1); },
     "map/4.mapmm", "", "MLG record: "},
    {"AnimationImageThatDoesNotDecode",
     [](DataSet& s) {
         // A reference into the set, so the change below reaches the file itself.
         std::string& image = s.files["ani/1.am"];
         // The last 40 bytes are overwritten without changing the length. The record still has its
         // announced size, unlike the truncated images above, and the fault appears only on
         // decoding. The image must hold at least 40 bytes, or the subtraction would wrap around.
         image.replace(image.size() - 40, 40, std::string(40, '\x5a'));
     },
     "ani/1.am", "", "MLG record: its image payload does not decode"},
    {"SceneWithoutItsMap",
     [](DataSet& s) {
         datafmt::MapFileSpec maps = tw::demoart::mapFile();
         // Starts from the demo's own maps and drops the last one, so maps 0 to 4 remain while
         // scene 5 still asks for map 5.
         maps.maps.pop_back();
         std::string error;
         // Writes directly into the set's entry and so replaces the demo's map file.
         EXPECT_TRUE(datafmt::writeMapFile(maps, s.files["map/map.mapm"], error)) << error;
     },
     "map/map.mapm", "map 5 (scene 5)", ""},
    {"LevelWithAnotherLevelsBackdrop",
     [](DataSet& s) {
         // Two maps sharing a tile set make a valid file. The checker has to compare the scenes
         // with each other to notice it.
         datafmt::MapFileSpec maps = tw::demoart::mapFile();
         maps.maps[3].tileSet = maps.maps[2].tileSet;  // the camp under the road's sky
         std::string error;
         EXPECT_TRUE(datafmt::writeMapFile(maps, s.files["map/map.mapm"], error)) << error;
     },
     "map/map.mapm", "map 3 tile set", "is scene 2's backdrop"},
    {"LevelWithAnotherLevelsProps",
     [](DataSet& s) {
         datafmt::MapFileSpec maps = tw::demoart::mapFile();
         // Scene 0 comes first and keeps its props; the later scene 5 is the one reported.
         maps.maps[5].objectSet = maps.maps[0].objectSet;  // the tower with the town's houses
         std::string error;
         EXPECT_TRUE(datafmt::writeMapFile(maps, s.files["map/map.mapm"], error)) << error;
     },
     "map/map.mapm", "map 5 object set", "is scene 0's props"},
    // Where the hero starts and walks.
    {"MonsterThatSeesTheHerosStart",
     [](DataSet& s) {
         // The distance follows from the numbers: 600 - 420 = 180 across and 640 - 620 = 20 down
         // give the root of 32,800, about 181.
         s = fromEditedSources({{"scenes/2-road.json", "\"pos\": [1000, 640]", "\"pos\": [600, 640]"}});
     },
     "scenes.bin", "scene 2 actor 2 words 8 and 9 (start)", "is 181 from the hero's start (420, 620)"},
    {"HeroStartUnderTheStick",
     [](DataSet& s) {
         // Only x moves. The new start (200, 620) lies between 60 and 300 across and between 420
         // and 660 down, so it is inside the stick's area.
         s = fromEditedSources({{"scenes/3-camp.json", "\"pos\": [420, 620], \"data\": 0", "\"pos\": [200, 620], \"data\": 0"}});
     },
     "scenes.bin", "scene 3 actor 0 words 8 and 9 (start)", "under the stick (60, 420) to (300, 660)"},
    {"GroundOpenToTheMapsEnd",
     [](DataSet& s) {
         datafmt::MapFileSpec maps = tw::demoart::mapFile();
         // A reference, so that the loop changes the map that gets written and not a copy.
         datafmt::MapRecordSpec& camp = maps.maps[3];
         // Sets the last cell of each row to type 0. Cells are stored row by row, so with the
         // camp's width of 100 these are cells 99, 199, 299 and so on; the open ground then
         // reaches column 99, with 0 left to the map's end.
         for (int r = 0; r < camp.height; ++r) camp.cellTypes[size_t(r * camp.width + camp.width - 1)] = 0;
         std::string error;
         EXPECT_TRUE(datafmt::writeMapFile(maps, s.files["map/map.mapm"], error)) << error;
     },
     "map/map.mapm", "map 3 row 0 column 99", "0 from the map's right end, where the camera stops"},
    {"FighterInAWall",
     [](DataSet& s) {
         // Cells are 32 units wide and high: x = 1000 falls into column 31 (992 to 1023) and y =
         // 200 into row 6 (192 to 223).
         s = fromEditedSources({{"scenes/3-camp.json", "\"pos\": [1000, 620]", "\"pos\": [1000, 200]"}});
     },
     "scenes.bin", "scene 3 actor 1 words 8 and 9 (start)",
     "the actor at (1000, 200) stands in map 3 cell (31, 6), which blocks (type 1)"},
    {"PortalOffTheMap",
     [](DataSet& s) {
         // With cells of 32 units, 2400 / 32 = 75 is the column and 760 / 32 = 23.75 gives row 23.
         // The portal keeps its column and only leaves the walkable rows.
         s = fromEditedSources({{"scenes/0-town.json", "\"pos\": [2400, 620]", "\"pos\": [2400, 760]"}});
     },
     "scenes.bin", "scene 0 actor 4 words 8 and 9 (start)", "stands in map 0 cell (75, 23), which blocks (type 12)"},
    {"ArrivalInAWall",
     [](DataSet& s) {
         // The command names a cell, and the hero arrives at its centre: 6 * 32 + 16 = 208 and 19
         // * 32 + 16 = 624, as the expected text says.
         s = fromEditedSources({{"scenes/1-worldmap.json", "[\"transform\", \"@scene.tower\", 6, 41, 1]",
                                 "[\"transform\", \"@scene.tower\", 6, 19, 1]"}});
     },
     "script.bin", "scene 1 script 0 entry 5 command 1 \"transform 5 6 19 1\"",
     "the hero arrives at (208, 624) of scene 5, in map 5 cell (6, 19), which blocks (type 1)"},
    {"CompanionThatNeverFollows",
     [](DataSet& s) {
         // Takes out the turn towards the target and the chase itself. The replacement is empty
         // and the trailing comma goes too, so the remaining steps still form a valid list.
         s = fromEditedSources({{"ai/soul_tiger.json", "[\"faceTarget\"], [\"chase\", 0, 0, 8], ", ""}});
     },
     "AIData.bin", "AI type", "the companion of soul fighter row 0 (table 11 column 3) never walks after the hero"},
    {"StoryTextOverTheTitle",
     [](DataSet& s) {
         // The wait between the title and the story text shrinks from 120 frames to 20, which is
         // the number the report gives.
         s = fromEditedSources({{"scenes/2-road.json", "[\"delay\", 120],", "[\"delay\", 20],"}});
     },
     "script.bin", "scene 2 script 0 entry 0 command 3", "starts 20 frames after the story title"},
    {"ActionBeyondTheAnimation",
     [](DataSet& s) {
         // Animation 0 has 11 actions, numbered 0 to 10, so 12 is past the end while the animation
         // itself exists.
         s = fromEditedSources({{"tables/06-skills.json", "\"action0\": [\"@anim.swordsman\", 4], \"action1\"",
                                 "\"action0\": [\"@anim.swordsman\", 12], \"action1\"", true}});
     },
     "GameDataNew.bin", "table 6 row 0 column 6 (skill action 0)", "action 12 is not one of animation 0's 11 actions"},
    {"FighterWithoutHitSparks",
     [](DataSet& s) {
         // A count of 8 leaves actions 0 to 7, so the first hit spark action, 8, is missing while
         // the airborne 2 and 3 are there. The text to find runs through the line's trailing
         // comment, which the replacement drops.
         s = fromEditedSources({{"animations.json", "{\"key\": \"bandit_archer\",          // 山贼弓手 bandit archer",
                                 "{\"key\": \"bandit_archer\", \"actionCount\": 8,"}});
     },
     "config.bin", "actor type", "has 8 actions, without action 8 (2 and 3 airborne, 8 and 9 hit sparks)"},
    {"CompanionWithoutItsAppearing",
     [](DataSet& s) {
         // The marks are a real animation, but with actions 0 and 1 only. The fault is thus not an
         // unknown id but the absent action 2, in which the companion appears.
         s = fromEditedSources({{"tables/11-soul-fighters.json", "\"figure\": [\"@anim.tiger_spirit\", 0]",
                                 "\"figure\": [\"@anim.marks\", 0]"}});
     },
     "GameDataNew.bin", "table 11 row 0 column 2 (companion figure)",
     "has 2 actions, without action 2 (the companion appearing)"},
    {"MergedFormThatIsNoFighter",
     [](DataSet& s) {
         // Uses the same two-action animation as the case before, now for the merged form in
         // column 30, which needs action 2 as a fighter does.
         s = fromEditedSources({{"tables/11-soul-fighters.json", "\"mergedForm\": [\"@anim.tiger_merged\", 0]",
                                 "\"mergedForm\": [\"@anim.marks\", 0]"}});
     },
     "GameDataNew.bin", "table 11 row 0 column 30 (merged form)", "has 2 actions, without action 2"},
    {"SuitFigureWithoutItsPose",
     [](DataSet& s) { s.files["ani/ani.a"] = archive(demoAnimationCount(), -1, 254); },
     "GameDataNew.bin", "table 31 row 1 column 1 (role 1)",
     "animation 23 has 1 actions, without action 10 (the suit display's figure of the role)"},
    {"HeroFigureWithoutTheBagsPose",
     [](DataSet& s) { s.files["ani/ani.a"] = archive(demoAnimationCount(), -1, 254); },
     "GameDataNew.bin", "table 3 row 0 column 19 (hero figure)",
     "animation 0 has 1 actions, without action 10 (the bag's figure of the hero)"},
    {"SkillTreeCellOfAnotherRole",
     [](DataSet& s) {
         // The report names the skill one below the parameter: 4 on the widget is skill id 3,
         // which exists but belongs to another role than 0.
         s = fromEditedSources({{"uiforms.json", "[150, 60, 96, 96], \"param\": 6}", "[150, 60, 96, 96], \"param\": 4}"}});
     },
     "uiform.bin", "form 24 widget 2 (parameter 4)", "skill id 3 is no skill of role 0"},
    {"SoulSkillsThatDoNotRise",
     [](DataSet& s) { s = fromEditedSources({{"tables/12-soul-skills.json", "\"level\": 5", "\"level\": 1"}}); },
     "GameDataNew.bin", "table 11 row 0 column 54 (soul skill 1)", "opens at level 1, not above soul skill 0's 1"},
    {"EvolutionPastTheFifthStage",
     [](DataSet& s) {
         // One stage more than the evolution screen can show. The other numbers in the replacement
         // are unchanged.
         s = fromEditedSources({{"tables/11-soul-fighters.json", "\"critical\": 200, \"levelUpPrice\": 500, \"maxLevel\": 30, \"maxStage\": 5",
                                 "\"critical\": 200, \"levelUpPrice\": 500, \"maxLevel\": 30, \"maxStage\": 6"}});
     },
     "GameDataNew.bin", "table 11 row 0 column 29 (last evolution stage)", "6 is beyond the evolution screen's 5"},
    {"SoulScreenFormTooShort",
     [](DataSet& s) { s.files["uiform.bin"] = uiForms(10); },
     "uiform.bin", "form 11", "while the soul card screen uses 36"},
    {"SoulSkillThatIsNoRow",
     [](DataSet& s) {
         // Table 12 has rows 0 to 3. A bare number takes the place of the key, since a key that
         // names nothing would not give the checker a row to judge.
         s = fromEditedSources({{"tables/11-soul-fighters.json",
                                 "\"skill1\": \"@soulskill.pounce\", \"skill2\": \"@soulskill.rage\", \"skill3\": \"@soulskill.king\"",
                                 "\"skill1\": 9, \"skill2\": \"@soulskill.rage\", \"skill3\": \"@soulskill.king\""}});
     },
     "GameDataNew.bin", "table 11 row 0 column 54 (soul skill 1)", "9 is not a row of table 12 (0 to 3)"},
    {"MissionMarkerBeyondTheUIAnimation",
     [](DataSet& s) {
         // UI animation 12 stays valid and has actions 0 to 2, so only the action is out of range.
         s = fromEditedSources({{"tables/00-config.json", "\"missionMarker\": [12, 0]", "\"missionMarker\": [12, 7]"}});
     },
     "GameDataNew.bin", "table 0 row 0 column 13 (mission marker (main mission))",
     "action 7 is not one of UI animation 12's 3 actions"},
    {"MissionMarkerNotInUires",
     [](DataSet& s) {
         // Here the animation id itself is unknown, the counterpart of the case above, and the
         // report is about the id and not about its action.
         s = fromEditedSources({{"tables/00-config.json", "\"sideMarker\": [12, 2]", "\"sideMarker\": [400, 0]"}});
     },
     "GameDataNew.bin", "table 0 row 0 column 16 (mission marker (side mission))", "400 is not a UI animation id"},
    {"UIFormAnimationNotInUires",
     [](DataSet& s) { s.files["uiform.bin"] = uiForms(10, [](datafmt::UIFormFile& f) { f.forms[6][3].fields[2] = 700; }); },
     "uiform.bin", "form 6 widget 3", "UI animation 700 is not one of uires.bin's"},
    {"UIFormActionBeyondTheAnimation",
     [](DataSet& s) { s.files["uiform.bin"] = uiForms(10, [](datafmt::UIFormFile& f) { f.forms[6][3].fields[3] = 9; }); },
     "uiform.bin", "form 6 widget 3", "action 9 is not one of UI animation 0's 5 actions"},
    {"BarFormMissing", [](DataSet& s) { s.files["uiform.bin"] = uiForms(10); },
     "uiform.bin", "form 90", "0 widgets, while the status-bar demo (gallery) uses 12"},
    {"MonsterBarFormWithoutTheBar",
     [](DataSet& s) {
         s.files["uiform.bin"] = uiForms(10, [](datafmt::UIFormFile& f) {
             // Form 14 has to exist before it can be filled, hence 15 entries.
             f.forms.resize(15);
             // The HP bar reads widgets 0 and 1, so a form with one widget lacks the second.
             f.forms[14].assign(1, datafmt::UIWidgetRecord::make(0, 0, -1, 0, 0, 0, 0, 0, 95, 15));
         });
     },
     "uiform.bin", "form 14", "1 widgets, while the monster HP bar (0, 1), the HUD's skill slots"},
    {"SkillFollowUpNamesNoSkill",
     [](DataSet& s) { s = fromEditedSources({{"tables/06-skills.json", "\"followSkill\": 7,", "\"followSkill\": 77,", true}}); },
     "GameDataNew.bin", "table 6 row 4 column 28 (follow-up skill)", "skill id 77 is no skill of the table"},
    {"SkillPrerequisiteNamesNoSkill",
     [](DataSet& s) { s = fromEditedSources({{"tables/06-skills.json", "\"prerequisite\": 5,", "\"prerequisite\": 55,", true}}); },
     "GameDataNew.bin", "table 6 row 2 column 18 (prerequisite skill)", "skill id 55 is no skill of the table"},
    {"SkillNextRowBeyondTheTable",
     [](DataSet& s) {
         // The first number of the pair is untouched; only the row, 99, points outside the skill
         // table.
         s = fromEditedSources({{"tables/06-skills.json", "\"nextRow\": [0, \"@skill.slash2\"]", "\"nextRow\": [0, 99]"}});
     },
     "GameDataNew.bin", "table 6 row 0 column 17", "99"},
    {"GroupSkillWithoutItsGroup",
     [](DataSet& s) { s = fromEditedSources({{"ai/hero_swordsman.json", "{\"name\": \"bladestorm\"", "{\"name\": \"storm\""}}); },
     "GameDataNew.bin", "table 3 row 0 list entry 4", "changes the hero's machine to \"bladestorm\", which AI type"},
    {"HeroWithoutTheSkillGroup",
     [](DataSet& s) { s = fromEditedSources({{"ai/hero_mage.json", "{\"name\": \"skill\"", "{\"name\": \"casting\""}}); },
     "GameDataNew.bin", "table 3 row 1 list entry 0", "changes the hero's machine to \"skill\", which AI type"},
    {"SkillTextStringMissing",
     [](DataSet& s) { s = fromEditedSources({{"strings.json", "\"1006\": \"）\",", ""}}); },
     "xml/string.xml", "string 1006", "missing (after the not-learnt label)"},
    {"ScrollThumbWiderThanTheTrack", [](DataSet& s) { s.files["bag_0.png"] = datafmt::encodePNG(datafmt::RgbaImage(40, 40)); },
     "bag_0.png", "width", "40 points, wider than the side track celatiao.png (20)"},
    {"ScrollTrackThatIsNoPNG", [](DataSet& s) { s.files["celatiao.png"] = "GIF89a-not-a-png"; },
     "celatiao.png", "", "not a PNG image"},
    {"UIFormOffTheScreen",
     [](DataSet& s) { s.files["uiform.bin"] = uiForms(10, [](datafmt::UIFormFile& f) { f.forms[1][0].fields[11] = 1300; }); },
     "uiform.bin", "form 1 widget 0", "off the 1280 x 720 design screen"},
    {"MissionFinishFormTooShort",
     [](DataSet& s) {
         s.files["uiform.bin"] = uiForms(10, [](datafmt::UIFormFile& f) {
             // Makes form 41 the last one. The forms added on the way stay empty and may bring
             // reports of their own, which the test tolerates.
             f.forms.resize(42);
             f.forms[41].assign(9, datafmt::UIWidgetRecord::make(0, 0, -1, 0, 0, 0, 0, 0, 10, 10));
         });
     },
     "uiform.bin", "form 41", "9 widgets, while the mission finish screen uses 15"},
    {"WorldMapFormWithoutTheRightArrow",
     [](DataSet& s) {
         s.files["uiform.bin"] = uiForms(10, [](datafmt::UIFormFile& f) {
             f.forms.resize(35);
             // Twelve widgets are numbered 0 to 11, so the thirteenth, widget 12, is exactly what
             // the world map misses.
             f.forms[34].assign(12, datafmt::UIWidgetRecord::make(0, 0, -1, 0, 0, 0, 0, 0, 10, 10));
         });
     },
     "uiform.bin", "form 34", "12 widgets, while the world map uses 13"},
    {"BagButtonWithoutPicture",
     [](DataSet& s) { s.files["uiform.bin"] = goodsScreenForms([](datafmt::UIFormFile& f) { f.forms[10][47].fields[2] = -1; }); },
     "uiform.bin", "form 10 widget 47", "no UI animation, while it is the bag's close, sort"},
    {"StorageGridAStandIn",
     [](DataSet& s) {
         s.files["uiform.bin"] = goodsScreenForms([](datafmt::UIFormFile& f) {
             f.forms[53][3].fields[11] = 1;
             f.forms[53][3].fields[12] = 1;
         });
     },
     "uiform.bin", "form 53 widget 3", "a 1 x 1 stand-in, while it is a storage grid"},
    {"StorageFormWithoutTheLockRow",
     [](DataSet& s) { s.files["uiform.bin"] = goodsScreenForms([](datafmt::UIFormFile& f) { f.forms[53].resize(29); }); },
     "uiform.bin", "form 53", "29 widgets, while the storage screen, its goods cells and lock rows uses 33"},
    {"StoreFormWithoutItsClose",
     [](DataSet& s) {
         s.files["uiform.bin"] = uiForms(10, [](datafmt::UIFormFile& f) {
             f.forms.resize(43);
             // One short of the store's 13, so a check that is off by one would let this form
             // pass.
             f.forms[42].assign(12, datafmt::UIWidgetRecord::make(0, 0, -1, 0, 0, 0, 0, 0, 10, 10));
         });
     },
     "uiform.bin", "form 42", "12 widgets, while the store uses 13"},
    {"MainMenuFormTooShort", [](DataSet& s) { s.files["uiform.bin"] = uiForms(4); },
     "uiform.bin", "form 6", "4 widgets, while the main menu uses 10"},
    {"HubFormTooShort",
     [](DataSet& s) {
         s.files["uiform.bin"] = uiForms(10, [](datafmt::UIFormFile& f) {
             f.forms.resize(32);
             // The form is present and well filled but holds 40 of 76 widgets, so testing for an
             // empty form would not be enough to find it.
             f.forms[31].assign(40, datafmt::UIWidgetRecord::make(0, 0, -1, 0, 0, 0, 0, 0, 10, 10));
         });
     },
     "uiform.bin", "form 31", "40 widgets, while the hub uses 76"},
    {"SettlementFormMissing", [](DataSet& s) { s.files["uiform.bin"] = uiForms(10); },
     "uiform.bin", "form 36", "0 widgets, while the settlement uses 43"},
    {"SettlementBoxWithoutItsOpening",
     [](DataSet& s) {
         s.files["uiform.bin"] = uiForms(10, [](datafmt::UIFormFile& f) {
             f.forms.resize(37);
             // The form gets its full 43 widgets, each with a valid picture, so its length gives
             // no report and the one box changed below is what is left to find.
             f.forms[36].assign(43, datafmt::UIWidgetRecord::make(1, 0, 0, 0, 0, 0, 0, 0, 10, 10));
             // The opening is looked for in the action after the widget's own: 4 + 1 = 5, while UI
             // animation 0 ends at action 4. The other widgets use action 0, whose successor
             // exists.
             f.forms[36][33].fields[3] = 4;  // the last of UI animation 0's five actions
         });
     },
     "uiform.bin", "form 36 widget 33", "a settlement box whose animation has no opening action 5"},
    {"RewardListGoodNoFactoryMakes",
     [](DataSet& s) {
         // A good is a pair of kind and row. Kind 1 is the sundry goods and kind 2 the equipment;
         // 9 is a kind for which the factory makes nothing, whatever the row.
         s = fromEditedSources({{"tables/17-drops.json",
                                 "\"list\": [[1, \"@sundry.stone\", 0, 0], [1, \"@sundry.hp_potion\"",
                                 "\"list\": [[9, 0, 0, 0], [1, \"@sundry.hp_potion\""}});
     },
     "GameDataNew.bin", "table 17 row 3 list entry 0", "good 9/0 is no good the factory can make"},
    {"ReviveBonusGoodMissing",
     [](DataSet& s) {
         // The kind is right this time and the row is not: sundry goods exist, but none in row
         // 400.
         s = fromEditedSources({{"tables/00-config.json", "\"reviveGood3\": [1, \"@sundry.mp_potion\"]",
                                 "\"reviveGood3\": [1, 400]"}});
     },
     "GameDataNew.bin", "table 0 row 0 column 23", "revive bonus good 1/400 does not exist"},
    {"HeroAnimationOutOfRange",
     [](DataSet& s) {
         // An id past all animations, so the report is that there is no such animation, before any
         // question about its actions.
         s = fromEditedSources({{"tables/03-roles.json", "\"animation\": [\"@anim.mage\", 0]", "\"animation\": [999, 0]"}});
     },
     "GameDataNew.bin", "table 3 row 1 column 19 (hero animation)", "999 is not an animation id"},
    {"SundryGoodInNoPackage",
     [](DataSet& s) {
         // The manager's packages are 0 to 2. The stack limit is part of the text only to find the
         // right place and does not change.
         s = fromEditedSources({{"tables/01-sundry.json", "\"stackLimit\": 99, \"packageType\": 1,",
                                 "\"stackLimit\": 99, \"packageType\": 7,"}});
     },
     "GameDataNew.bin", "table 1 row 0 column 18", "package 7: the goods manager has packages 0 to 2"},
    {"TutorialStepOfWaitTimeOne",
     [](DataSet& s) { s = fromEditedSources({{"stories.json", "\"wait\": 90", "\"wait\": 1"}}); },
     "teach/1.xml", "step 0 WaitTime", "would never end"},
    {"TutorialRectOfThreeNumbers",
     [](DataSet& s) {
         std::string& xml = s.files["teach/1.xml"];
         // The 21 characters replaced are the whole attribute: Rect= is 5, the two quotes are 2
         // and 20,460,240,240 is 14. If the demo's rectangle changes, find returns npos and
         // replace throws, so this text has to follow the demo's.
         xml.replace(xml.find("Rect=\"20,460,240,240\""), 21, "Rect=\"20,460,240\"");
     },
     "teach/1.xml", "scene 2 script 0 entry 0 command", "step 0: Rect is not four numbers"},
    {"StoryFileMissing", [](DataSet& s) { s.files.erase("story/1.xml"); },
     "story/1.xml", "scene 2 script 0 entry 0 command 3 \"variable storyText 1 1\"", "missing"},
    {"TestThatAlwaysHolds",
     [](DataSet& s) { s = fromEditedSources({{"scenes/2-road.json", "[\"variable\", \"@var.road_opening\", \"==\", 0]", "[4]"}}); },
     "script.bin", "scene 2 script 0 entry 0 trigger test 0", "type 4 is no test"},
    {"OpcodeWithoutAStep",
     [](DataSet& s) { s = fromEditedSources({{"scenes/2-road.json", "[\"delay\", 40]", "[9, 1, 2, 3]"}}); },
     "script.bin", "scene 2 script 0 entry 0 command 22 \"op9 1 2 3\"", "opcode 9 has no step"},
    {"DialogueLineThatIsNotThere",
     [](DataSet& s) { s = fromEditedSources({{"scenes/2-road.json", "2, 0, \"@line.narration\"", "2, 0, 9"}}); },
     "script.bin", "scene 2 script 0 entry 0 command 10 \"dialog 0 1 2 0 9\"", "dialogue line 9 is not one of the scene's 5"},
    {"MusicRowThatIsNotThere",
     [](DataSet& s) { s = fromEditedSources({{"scenes/2-road.json", "[\"music\", \"@music.road\"]", "[\"music\", 9]"}}); },
     "GameDataNew.bin", "scene 2 script 0 entry 0 command 4 \"music 9\"", "music row 9 is not in table 22"},
    {"SetPieceThatIsNoEquipment",
     [](DataSet& s) {
         // Kind 2 is equipment, as a set piece has to be, but table 2 has no row 99.
         s = fromEditedSources({{"tables/13-sets.json", "\"piece4\": [2, \"@equip.cloud_shoes\"]", "\"piece4\": [2, 99]"}});
     },
     "GameDataNew.bin", "table 13 row 1 column 7", "set piece 99 is no row of table 2"},
    // Rows the record builders refuse, named by record and field.
    {"ShopEntryOfNoGood",
     [](DataSet& s) {
         // The column holds a plain row number here and not a pair, so the kind is fixed to sundry
         // goods and 99 can only be a missing row.
         s = fromEditedSources({{"tables/25-ingot-shop.json", "{\"good\": \"@sundry.hp_potion\"", "{\"good\": 99"}});
     },
     "GameDataNew.bin", "table 25 row 0 column 0 (good)", "IngotShopInfo: sundry good 99 does not exist"},
    {"RewardOfNoCondition",
     [](DataSet& s) {
         // The conditions are 0 to 2. The level next to it stays valid, so the refusal is about
         // the condition alone.
         s = fromEditedSources({{"tables/30-rewards.json", "\"kind\": 0, \"level\": 5", "\"kind\": 4, \"level\": 5"}});
     },
     "GameDataNew.bin", "table 30 row 1 column 1 (condition)", "RewardInfo: condition 4 is not 0 to 2"},
    {"RewardCountRangeReversed",
     [](DataSet& s) {
         // The same two counts in the opposite order: each is fine alone, and only their relation
         // is wrong.
         s = fromEditedSources({{"tables/30-rewards.json", "[1, \"@sundry.talisman\", 1, 2]", "[1, \"@sundry.talisman\", 2, 1]"}});
     },
     "GameDataNew.bin", "table 30 row 0 list entry 0", "RewardInfo: count range 2 to 1 is below 1 or reversed"},
    {"GodFightOfNoMoney",
     [](DataSet& s) {
         s = fromEditedSources({{"tables/33-god-fights.json", "\"fight\": 1, \"moneyKind\": 1", "\"fight\": 1, \"moneyKind\": 3"}});
     },
     "GameDataNew.bin", "table 33 row 1 column 2 (money kind)", "GodFightInfo: money kind 3"},
    {"StorePackWithoutAPayPoint",
     [](DataSet& s) {
         // The ingot pack mode maps this pay name, pack mode 0 does not.
         s = fromEditedSources({{"tables/26-recharge-packs.json", "\"payPoint\": \"@paypoint.discount\"",
                                 "\"payPoint\": \"@paypoint.first_pack\""}});
     },
     "GameDataNew.bin", "table 26 row 1 column 8", "the gift pack's pay name \"首充礼包\" has no pay point in pack mode 0"},
    {"RelicKindWithoutTheMage",
     [](DataSet& s) {
         // The relic moves from role 1 to role 0 and stays valid as a row. The gap shows only when
         // the rows of kind 4 are searched for each role.
         s = fromEditedSources({{"tables/42-relics.json", "\"role\": 1, \"id\": 4", "\"role\": 0, \"id\": 4"}});
     },
     "GameDataNew.bin", "table 42 column 8 (id 4)", "no relic for hero role 1: offer kind 4"},
    {"SetShopPieceThatIsNoEquipment",
     [](DataSet& s) {
         // The stone is a good that exists, reported as 1/3 for kind 1 and row 3, but a set can
         // only be made of equipment.
         s = fromEditedSources({{"tables/23-set-shop.json", "[2, \"@equip.taoist_cap\", 0, 500]", "[1, \"@sundry.stone\", 0, 500]"}});
     },
     "GameDataNew.bin", "table 23 row 1 list entry 1", "EquipmentSetInfo: piece 1/3 is no equipment"},
    {"HeroFigureWithoutItsDisplayPose",
     [](DataSet& s) {
         // The bandit's animation exists and serves a fighter, yet it has no action 10, which
         // heroes need to be shown on the display.
         s = fromEditedSources({{"tables/03-roles.json", "\"animation\": [\"@anim.mage\", 0]", "\"animation\": [\"@anim.bandit\", 0]"}});
     },
     "GameDataNew.bin", "table 3 row 1 column 19 (hero figure)", "without action 10 (the display pose"},
    {"SoulFightersSharingACardFigure",
     [](DataSet& s) {
         // Row 2 takes the figure of row 0. Either row would pass alone; the checker has to
         // remember the figures it has met, and reports the later row.
         s = fromEditedSources({{"tables/11-soul-fighters.json", "\"figureAnimation\": [\"@anim.crane_spirit\", 0]",
                                 "\"figureAnimation\": [\"@anim.tiger_spirit\", 0]"}});
     },
     "GameDataNew.bin", "table 11 row 2 column 37 (card figure)", "as soul fighter row 0 does: two soul fighters share"},
    {"SoulFightersSharingACardIcon",
     [](DataSet& s) {
         // Action 6 becomes 1, the icon of row 1, which is why the report on row 6 names {7, 1}.
         s = fromEditedSources({{"tables/11-soul-fighters.json", "\"cardIcon\": [7, 6]", "\"cardIcon\": [7, 1]"}});
     },
     "GameDataNew.bin", "table 11 row 6 column 38 (card icon)", "shows {7, 1}, as soul fighter row 1 does"},
    {"HeroesSharingAPortrait",
     [](DataSet& s) {
         // Both heroes use the same portrait animation, so the action is what tells them apart,
         // and here it becomes equal.
         s = fromEditedSources({{"tables/03-roles.json", "\"portrait\": [\"@anim.portraits\", 1]",
                                 "\"portrait\": [\"@anim.portraits\", 0]"}});
     },
     "GameDataNew.bin", "table 3 row 1 column 36 (portrait)", "as hero row 0 does: two heroes share one picture"},
    {"RelicSoldUnderNoIngotPack",
     [](DataSet& s) {
         // A pay point of -1, 0 names none, so no ingot pack can be found under it.
         s = fromEditedSources({{"tables/42-relics.json", "{\"name\": \"法师宝匣\", \"payPoint\": [0, \"@paypoint.ingots60\"]",
                                 "{\"name\": \"法师宝匣\", \"payPoint\": [-1, 0]"}});
     },
     "GameDataNew.bin", "table 42 row 5 column 1 (payPoint)", "ArtifactExchange: no ingot pack of table 41 is sold under its pay name"},
    {"RelicOfAThirdRole",
     [](DataSet& s) {
         // Differs from the relic case further up in that the role itself is invalid, so the
         // record is refused before the roles are compared.
         s = fromEditedSources({{"tables/42-relics.json", "\"role\": 1, \"id\": 4", "\"role\": 2, \"id\": 4"}});
     },
     "GameDataNew.bin", "table 42 row 5 column 7 (role)", "ArtifactExchange: hero role 2 is neither 0 nor 1"},
    {"ChallengeWithoutScene",
     [](DataSet& s) {
         // A scene of -1 is none at all, and a challenge has nowhere to lead without one.
         s = fromEditedSources({{"tables/45-level-challenges.json", "\"scene\": \"@scene.tower\"", "\"scene\": -1"}});
     },
     "GameDataNew.bin", "table 45 row 2 column 5 (scene)", "LevelChallengeInfo: no scene"},
    {"ChallengeTextEndingItsMarkup",
     [](DataSet& s) {
         // The hub's text is markup in which "]" closes a piece. The bracket in the title would
         // end it early, with the rest of the title outside.
         s = fromEditedSources({{"tables/45-level-challenges.json", "\"text\": \"宗师试炼\"", "\"text\": \"宗师[二]试炼\""}});
     },
     "GameDataNew.bin", "table 45 row 1 column 4 (text)", "LevelChallengeInfo: a \"]\" ends the hub's text there"},
    {"LoadingFormOutsideItsAnimation",
     [](DataSet& s) {
         // The star is a valid UI animation, number 0, so a check against the list of animations
         // would pass it. What counts is that the loading scene keeps only animation 17.
         s = fromEditedSources({{"uiforms.json", "\"animation\": \"ui.loading\", \"rect\"",
                                 "\"animation\": \"ui.star\", \"rect\""}});
     },
     "uiform.bin", "form 9 widget 4", "UI animation 0 is not loaded by the loading scene, which keeps 17"},
    {"HelpWithoutText",
     [](DataSet& s) {
         s = fromEditedSources({{"tables/37-help.json", "\"text\": \"[text<font-size:22>集齐碎片合成魂将，升级与进化可提升合体时的威力。][absLF ]\"", "\"text\": \"\""}});
     },
     "GameDataNew.bin", "table 37 row 2 column 0 (text)", "HelpInfo: empty text"},
    {"HelpWithItsLastLineOpen",
     [](DataSet& s) {
         // Cuts the line break that follows the last text but leaves the text's own closing
         // bracket, so the markup is still well formed.
         s = fromEditedSources({{"tables/37-help.json", "提高成功率。][absLF ]", "提高成功率。]"}});
     },
     "GameDataNew.bin", "table 37 row 1 column 0 (text)", "its last line has no \"[absLF ]\" after it"},
    {"HelpEndingInAnImageAfterItsBreak",
     [](DataSet& s) {
         // The break is still there but no longer at the end: the image behind it opens a new line
         // that nothing closes. Looking for a break anywhere in the text would miss this.
         s = fromEditedSources({{"tables/37-help.json", "释放技能。][absLF ]", "释放技能。][absLF ][image k.png]"}});
     },
     "GameDataNew.bin", "table 37 row 0 column 0 (text)", "its last line has no \"[absLF ]\" after it"},
    {"RevivePackShortOfThePrice",
     [](DataSet& s) {
         // The price stays at 20 ingots and the contents fall to 10, so buying the pack would not
         // pay for the revive.
         s = fromEditedSources({{"tables/26-recharge-packs.json", "[1, \"@sundry.ingot\", 20, 0]", "[1, \"@sundry.ingot\", 10, 0]"}});
     },
     "GameDataNew.bin", "table 26 row 1 list", "\"优惠礼包\", sold for revive 1's 20 ingots, brings 10"},
    {"CopperOfferWithoutCopper",
     [](DataSet& s) {
         // Removes the entry together with its comma, so the list stays valid and simply holds no
         // copper.
         s = fromEditedSources({{"tables/26-recharge-packs.json", "[1, \"@sundry.copper\", 2000, 0], ", ""}});
     },
     "GameDataNew.bin", "table 26 row 0 list", "sold for copper, brings 0"},
    {"ExperiencePackWithoutExperience",
     [](DataSet& s) {
         // Like the copper offer: the other goods remain, and the sum of experience in the list
         // comes to 0.
         s = fromEditedSources({{"tables/26-recharge-packs.json", "[1, \"@sundry.exp\", 3000, 0], ", ""}});
     },
     "GameDataNew.bin", "table 26 row 2 list", "\"豪华经验礼包\" is an experience pack but brings no experience"},
    {"IngotTopUpShortOfThePrice",
     [](DataSet& s) {
         // Both edits are needed. Pack mode 1 is the one in which an ingot pack tops up the
         // purchase, and the price of 25 is then above the 20 that the pack brings.
         s = fromEditedSources({{"tables/00-config.json", "\"packMode\": 0", "\"packMode\": 1"},
                                {"tables/26-recharge-packs.json", "\"两元优惠\", \"ingots\": 20", "\"两元优惠\", \"ingots\": 25"}});
     },
     "GameDataNew.bin", "table 41 row 5 list", "tops up table 26 row 1, priced 25 ingots, with 20"},
    {"PayNameWithoutPayPoint",
     [](DataSet& s) { s = fromEditedSources({{"pay.json", "[\"paypoint.购买经验丹\", \"JingYanDan\"],", ""}}); },
     "pay.kv.txt", "table 39 row 10 pay name \"购买经验丹\"", "has no pay point"},
    {"ProductForUnknownPayPoint",
     [](DataSet& s) {
         // The product key gets a name that no pay point has. The case before is the other
         // direction, a pay name without its pay point.
         s = fromEditedSources({{"pay.json", "[\"product.YouHuiLiBao\"", "[\"product.YouHuiLiBao2\""}});
     },
     "pay.kv.txt", "product.YouHuiLiBao2", "a product for the unknown pay point YouHuiLiBao2"},
    {"SecondRestorableProduct",
     [](DataSet& s) {
         // Adds a second entry beside the first, so each is valid alone and only their number is
         // wrong.
         s = fromEditedSources({{"pay.json", "[\"restorable.CunDangJieSuo\", \"true\"]",
                                 "[\"restorable.CunDangJieSuo\", \"true\"], [\"restorable.YouHuiLiBao\", \"true\"]"}});
     },
     "pay.kv.txt", "restorable.*", "2 restorable products"},
    {"RepeatedPayKey",
     [](DataSet& s) {
         // The second entry has the opposite value, so which of the two wins would decide the
         // setting.
         s = fromEditedSources({{"pay.json", "[\"pay.nopopFreq\", \"true\"],",
                                 "[\"pay.nopopFreq\", \"true\"], [\"pay.nopopFreq\", \"false\"],"}});
     },
     "pay.kv.txt", "line 5", "repeats the key 'pay.nopopFreq'"},
    {"PackNamingAMissingPayPointRow",
     [](DataSet& s) {
         // A row number in place of the key, one that table 39 does not reach.
         s = fromEditedSources({{"tables/44-props-pack.json", "\"payPoint\": \"@paypoint.ingots60\"", "\"payPoint\": 40"}});
     },
     "GameDataNew.bin", "table 44 row 0 column 3", "names pay-point row 40, which table 39 does not have"},
    {"DropOfAGoodThatDoesNotExist",
     [](DataSet& s) {
         // Kind 2 is known to the factory but has no row 999, in contrast to the reward list case,
         // where the kind was wrong.
         s = fromEditedSources({{"tables/17-drops.json", "[[2, \"@equip.cloth_boots\", 0, 0], [1, \"@sundry.stone\"",
                                 "[[2, 999, 0, 0], [1, \"@sundry.stone\""}});
     },
     "GameDataNew.bin", "table 17 row 0 list entry 0", "good 2/999 is no good the factory can make"},
    {"DungeonBoxListThatWeighsNothing",
     [](DataSet& s) {
         // The healer's herb has no drop weight.
         s = fromEditedSources({{"tables/17-drops.json",
                                 "[[1, \"@sundry.crystal\", 0, 0], [2, \"@equip.black_wind_blade\", 0, 0], "
                                 "[2, \"@equip.jade_pendant\", 0, 0],\n              [2, \"@equip.spirit_bead\", 0, 0]]",
                                 "[[1, \"@sundry.herb\", 0, 0]]"}});
     },
     "GameDataNew.bin", "table 19 row 2 column 6 (big box)", "weighs nothing: the box draws nothing"},
    {"MissingGlowOfGoodsOnTheGround", [](DataSet& s) { s.files.erase("partical/goodBlueEffect.plist"); },
     "partical/goodBlueEffect.plist", "", "missing (read by the goods on the ground"},
    {"GlowWithoutItsTexture", [](DataSet& s) { s.files.erase("partical/glowDot.png"); },
     "partical/goodBlueEffect.plist", "textureFileName", "\"partical/glowDot.png\" does not exist"},
    {"GlowWithoutParticles",
     [](DataSet& s) {
         datafmt::ParticleSpec empty;
         // Zero particles in an otherwise proper property list: the file parses, and the fault
         // lies in one value. The case after it has a file that does not parse at all.
         empty.maxParticles = 0;
         s.files["partical/goodBlueEffect.plist"] = datafmt::writeParticlePlist(empty);
     },
     "partical/goodBlueEffect.plist", "maxParticles", "missing or below 1"},
    {"GlowNotAPropertyList", [](DataSet& s) { s.files["partical/goodBlueEffect.plist"] = "<plist><dict>"; },
     "partical/goodBlueEffect.plist", "", "not a property list with a dict"},
    // ---- the world map, its entries and the particle objects ----
    {"MapItemOfNoKind",
     [](DataSet& s) { s = fromEditedSources({{"tables/18-map-items.json", "\"kind\": 1, ", "\"kind\": 3, "}}); },
     "GameDataNew.bin", "table 18 row 5 column 18 (kind)", "3 is none of 0 (gate), 1 (switch), 2 (demon tower)"},
    {"MapItemWithNegativeDataRow",
     [](DataSet& s) {
         // The object loses its row of table 18; the sign is tested on its own, apart from rows
         // past the table's end.
         s = fromEditedSources({{"scenes/1-worldmap.json", "\"data\": \"@mapitem.signpost\"", "\"data\": -1"}});
     },
     "scenes.bin", "actor 6 word 14", "data row -1 is negative: the object has no row of table 18"},
    {"GateOfADungeonWithoutItsRow",
     [](DataSet& s) {
         // The gate still names table 19, the first number of the pair, but row 40 is not in it.
         s = fromEditedSources(
             {{"tables/18-map-items.json", "\"second0\": [19, \"@dungeon.road_night\"]", "\"second0\": [19, 40]"}});
     },
     "GameDataNew.bin", "table 18 row 1 column 14 (dungeon entry)", "dungeon 40 has no row in table 19"},
    {"SmallBoxNotAPair",
     [](DataSet& s) {
         // The heading turns from pair to int, and the value in each row with it, also the -1, -1
         // of a dungeon without a box. Were one row left as a pair, the table would not match its
         // own heading.
         s = fromEditedSources({{"tables/19-dungeons.json", "\"5 smallBox:pair\"", "\"5 smallBox:int\""},
                                {"tables/19-dungeons.json", "\"smallBox\": [17, \"@drop.small_box\"]", "\"smallBox\": 3"},
                                {"tables/19-dungeons.json", "\"smallBox\": [-1, -1]", "\"smallBox\": -1"},
                                {"tables/19-dungeons.json", "\"smallBox\": [17, \"@drop.road_small_box\"]", "\"smallBox\": 3"},
                                {"tables/19-dungeons.json", "\"smallBox\": [17, \"@drop.camp_small_box\"]", "\"smallBox\": 3"}});
     },
     "GameDataNew.bin", "table 19 row 0 column 5 (small box)", "not a pair"},
    {"TowerWithoutItsEntryGood",
     [](DataSet& s) {
         // The pair -1, -1 means no good. That is allowed as a value, but a demon tower's entry
         // has to cost something.
         s = fromEditedSources({{"tables/18-map-items.json", "\"towerGood\": [1, \"@sundry.talisman\"]", "\"towerGood\": [-1, -1]"}});
     },
     "GameDataNew.bin", "table 18 row 4 column 20 (tower entry good)", "needs an entry good"},
    {"ParticleFileAbsolute",
     [](DataSet& s) { s = fromEditedSources({{"tables/08-particles.json", "\"partical/torch.plist\"", "\"/etc/torch.plist\""}}); },
     "GameDataNew.bin", "table 8 row 6 column 0 (particle file)", "absolute or has a \"..\" component"},
    {"ParticleFileClimbingOut",
     [](DataSet& s) {
         // The path begins inside the data folder and leaves it: one step back undoes "partical",
         // the second goes above the folder. The test is for any ".." component, not only a
         // leading one.
         s = fromEditedSources({{"tables/08-particles.json", "\"partical/embers.plist\"", "\"partical/../../embers.plist\""}});
     },
     "GameDataNew.bin", "table 8 row 7 column 0 (particle file)", "absolute or has a \"..\" component"},
    {"ParticleFileMissing", [](DataSet& s) { s.files.erase("partical/torch.plist"); },
     "GameDataNew.bin", "table 8 row 6 column 0 (particle file)", "\"partical/torch.plist\" does not exist"},
    // ---- the icons: a stand-in's action, one past the drawn ones ----
    {"GoodIconOfAStandIn",
     [](DataSet& s) {
         // Animation 10 action 0 exists but places no image, so a test of the ranges alone would
         // accept it and the good would have an invisible icon.
         s = fromEditedSources({{"tables/01-sundry.json", "\"icon\": [\"@anim.icons\", \"@icon.stone\"]",
                                 "\"icon\": [\"@anim.shadow\", 0]"}});
     },
     "GameDataNew.bin", "table 1 row 3 column 4 (icon)", "animation 10 action 0 places no image"},
    {"SkillSlotIconPastTheIcons",
     [](DataSet& s) {
         // The opposite of the case above: the animation is right and has images, but action 99 is
         // not there.
         s = fromEditedSources({{"tables/06-skills.json", "\"@icon.meteor\"], \"group\": \"meteor\", \"nextRow\"",
                                 "99], \"group\": \"meteor\", \"nextRow\""}});
     },
     "GameDataNew.bin", "table 6 row 18 column 26 (HUD icon)", "animation 26 action 99 does not exist"},
    {"SoulCardIconPastTheCards",
     [](DataSet& s) { s = fromEditedSources({{"tables/11-soul-fighters.json", "\"cardIcon\": [7, 0]", "\"cardIcon\": [7, 9]"}}); },
     "GameDataNew.bin", "table 11 row 0 column 38 (card icon)", "UI animation 7 action 9 does not exist"},
    // A scrap on the ground is drawn from the level animation of its card's
    // id, which here places nothing.
    {"ScrapOnTheGroundOfAStandIn", [](DataSet& s) { s.files["ani/ani.a"] = archive(demoAnimationCount(), -1, 0); },
     "GameDataNew.bin", "table 11 row 0 column 38 (card icon)",
     "animation 7 action 0 places no image (a stand-in?): its scraps lying on the ground show no icon"},
    {"CopperPriceOfAnEmptyAction",
     [](DataSet& s) {
         // The animation of the money icons is kept and the action moved to one that is absent, so
         // prices in copper would have no sign.
         s = fromEditedSources({{"tables/00-config.json", "\"copperIcon\": [\"@ui.money\", 0]", "\"copperIcon\": [\"@ui.money\", 2]"}});
     },
     "GameDataNew.bin", "table 0 row 0 column 9 (copper icon)", "does not exist: a copper price shows no icon"},
    // ---- the way into a scene: where portals and gates lead, the loading screen ----
    {"PortalToASceneThatIsNotThere",
     [](DataSet& s) {
         // The demo has scenes 0 to 5. The target is a bare number, which takes the place of the
         // scene's key.
         s = fromEditedSources({{"scenes/0-town.json", "[\"transform\", \"@scene.worldmap\"", "[\"transform\", 9"}});
     },
     "script.bin", "scene 0 script 1 entry 0 command 0", "scene 9 does not exist (6 scenes)"},
    {"GateToASceneThatIsNotThere",
     [](DataSet& s) { s = fromEditedSources({{"tables/19-dungeons.json", "\"scene\": \"@scene.camp\"", "\"scene\": 9"}}); },
     "GameDataNew.bin", "table 19 row 2 column 2 (scene), an entry of map item", "scene 9 does not exist (6 scenes)"},
    {"LoadingFormWithoutItsTip",
     [](DataSet& s) {
         // The order of the edits matters, because the second looks for text the first has just
         // written. The first turns the tip's widget into a 1 x 1 image, the second merges it with
         // the equal image before it; widgets 0 to 6 remain, seven in all.
         s = fromEditedSources({{"uiforms.json",
                                 "// 6\n      {\"kind\": \"text\", \"z\": 2, \"rect\": [140, 630, 1000, 50]}",
                                 "// 6\n      {\"kind\": \"image\", \"rect\": [0, 0, 1, 1]}"},
                                {"uiforms.json",
                                 "{\"kind\": \"image\", \"rect\": [0, 0, 1, 1]},                                           "
                                 "// 6\n      {\"kind\": \"image\", \"rect\": [0, 0, 1, 1]}",
                                 "{\"kind\": \"image\", \"rect\": [0, 0, 1, 1]}"}});
     },
     "uiform.bin", "form 9", "7 widgets, while the loading screen"},
    {"NoLoadingTip",
     [](DataSet& s) {
         const std::string text = testsupport::readFile(demotest::demoSourceDir() + "/tables/40-tips.json");
         // The 9 is the length of the text searched for, so `from` is just behind its opening
         // bracket; `to` is the last closing bracket of the file. What lies between them is all
         // the rows.
         const size_t from = text.find("\"rows\": [") + 9, to = text.rfind(']');
         // Uses the rows as found in the file as the text to replace, so the case goes on working
         // when tips are added to the demo.
         s = fromEditedSources({{"tables/40-tips.json", text.substr(from, to - from), "\n  "}});
     },
     "GameDataNew.bin", "table 40", "0 rows; the loading screen's tips need at least 1"},
    {"MoreUIAnimationsThanAnimations",
     [](DataSet& s) {
         // Copies of the last record are appended until the UI archive holds one more than the
         // level animations. The loop runs while the sizes are equal too, so with 30 animations it
         // stops at 31 records.
         datafmt::AniArchiveSpec ui = tw::demoart::uiArchive();
         while (static_cast<int>(ui.records.size()) <= demoAnimationCount()) ui.records.push_back(ui.records.back());
         std::string error;
         // The UI archive carries its images inside one file, hence another writer than the one
         // used for ani/ani.a.
         EXPECT_TRUE(datafmt::writeInlineArchive(ui, s.files["uires.bin"], error)) << error;
     },
     "config.bin", "animation count", "below the"},
    // The fight HUD's third bead is the second hero form's last widget.
    {"HudFormWithoutAWidgetTheHudReads",
     [](DataSet& s) {
         // Drops the last widget along with the comma before it. The form then ends at widget 7,
         // so it has 8 widgets and number 8 is the first one missing.
         s = fromEditedSources({{"uiforms.json",
                                 "\"rect\": [344, 50, 20, 20]},  // 7 bead 5\n      {\"kind\": \"image\", \"z\": 3, "
                                 "\"animation\": \"ui.hud.bead\", \"action\": 31, \"rect\": [244, 50, 20, 20]}  // 8 bead 3",
                                 "\"rect\": [344, 50, 20, 20]}  // 7 bead 5"}});
     },
     "uiform.bin", "form 30 widget 8", "missing, while the fight HUD (the second hero's controls) reads it (the form has 8 widgets)"},
    // ---- equipment growth ----
    {"StrengthenLevelWithoutItsCell", [](DataSet& s) { s = growthFaults(); },
     "GameDataNew.bin", "table 2 row 10 column 34 (highest strengthen level)",
     "levels 10 to 15 have no cell in table 15, which knows 10"},
    {"GradeListLongerThanTheStarRow", [](DataSet& s) { s = growthFaults(); },
     "GameDataNew.bin", "table 2 row 10 column 34 (highest strengthen level)", "16 grades do not fit"},
    {"StrengthenCellWithoutItsStep", [](DataSet& s) { s = growthFaults(); },
     "GameDataNew.bin", "table 15 row 1 column 9 (strengthen step)", "names step 9, no row of table 16"},
    {"StrengthenRaisingWhatThePieceLacks",
     [](DataSet& s) {
         // Without the two fields the piece has a defence of 0, and the step at level 0 adds
         // nothing to that, although its slot is strengthened by defence.
         s = fromEditedSources({{"tables/02-equipment.json", "\"defenceMin\": 8, \"defenceMax\": 12, \"dodgeMin\": 50,",
                                 "\"dodgeMin\": 50,"}});
     },
     "GameDataNew.bin", "table 2 row 3 column 20 (lowest defence)",
     "strengthening raises the defence of this slot: from 0, level 0's step gains +0 at its best grade"},
    {"StrengthenGainingNothingFromALowRoll",
     [](DataSet& s) {
         // Only the lowest defence changes, from 8 to 3, while the highest stays at 12. The worst
         // roll is what has to gain something, so a check on the best roll would miss this.
         s = fromEditedSources({{"tables/02-equipment.json", "\"defenceMin\": 8, \"defenceMax\": 12, \"dodgeMin\": 50,",
                                 "\"defenceMin\": 3, \"defenceMax\": 12, \"dodgeMin\": 50,"}});
     },
     "GameDataNew.bin", "table 2 row 3 column 20 (lowest defence)", "from 3, level 0's step gains +0 at its best grade"},
    {"RefineWithNothingToDraw", [](DataSet& s) { s = growthFaults(); },
     "GameDataNew.bin", "table 2 row 3 list (rare attribute candidates)", "no candidate weighs anything"},
    {"RecipeOfNoGood", [](DataSet& s) { s = growthFaults(); },
     "GameDataNew.bin", "table 1 row 10 column 26 (compose result)", "good 3/5 is no good the factory makes"},
    {"RefineFlashMissing", [](DataSet& s) { s.files.erase("partical/silverflash.plist"); },
     "partical/silverflash.plist", "the refine screen's flash", "does not exist"},
    // What the game reads beside the tables: without the stick's pictures
    // there is no stick, without the pay keys every purchase is invalid.
    {"StickRingMissing", [](DataSet& s) { s.files.erase("joy_back.png"); },
     "joy_back.png", "", "missing (read by the on-screen stick"},
    {"StickKnobMissing", [](DataSet& s) { s.files.erase("joy_mid.png"); },
     "joy_mid.png", "", "missing (read by the on-screen stick"},
    {"PayKeysMissing",
     [](DataSet& s) {
         s.files.erase("pay.kv.txt");
         // The name has to leave the list of database files as well as the files themselves; the
         // expected report speaks of the resource database.
         s.fromDatabase.erase("pay.kv.txt");
     },
     "pay.kv.txt", "", "missing from the resource database (read by the store"},
    {"ShaderMissingFromAWholeFolder", [](DataSet& s) { s.withStagedFiles = true; },
     "shader/example_outline.fsh", "", "missing (read by the outline effect)"},
    // Compiled on GL ES 2.0 as the game builds its effects.
    {"ShaderThatDoesNotCompile",
     [](DataSet& s) {
         // The statement lacks its semicolon before the closing brace. The file exists and reads
         // well as text, so nothing short of compiling it finds the fault.
         s.files["shader/example_outline.fsh"] = "precision mediump float;\nvoid main() { gl_FragColor = vec4(1.0) }\n";
     },
     "shader/example_outline.fsh", "", "does not compile or link as the game builds its effects"},
    // Parsed by the game's bitmap font reader, which tells what it could
    // not take.
    {"BitmapFontCut",
     [](DataSet& s) {
         std::string& fnt = s.files["fonts/NumDamage.fnt"];
         // Cuts just behind the line break before the last character, so the font ends with a
         // complete line. 13 of the 14 declared characters are left, and only the count line shows
         // the loss.
         fnt.resize(fnt.rfind("\nchar ") + 1);
     },
     "fonts/NumDamage.fnt", "", "cut or damaged: its count line declares 14 characters, it holds 13 (cut?)"},
    {"BitmapFontCutInANumber",
     [](DataSet& s) {
         std::string& fnt = s.files["fonts/NumDamage.fnt"];
         // The 9 is the length of " yoffset=" with its leading space. The key stays and its number
         // is gone, so the cut falls inside a line, unlike the case above.
         fnt.resize(fnt.rfind(" yoffset=") + 9);
     },
     "fonts/NumDamage.fnt", "", "cut or damaged: line 18: a character whose \"yoffset=\" is not a number"},
    {"BitmapFontWithAFlippedBit",
     [](DataSet& s) {
         std::string& fnt = s.files["fonts/NumDamage.fnt"];
         const size_t at = fnt.find("char id=50");
         // 'a' is 0x61, and flipping bit 0x02 gives 0x63, which is 'c'. The line no longer begins
         // with a known word, so its character is not counted and 13 of 14 are found.
         fnt[at + 2] = char(fnt[at + 2] ^ 0x02);  // "chcr"
     },
     "fonts/NumDamage.fnt", "", "its count line declares 14 characters, it holds 13"},
    {"BitmapFontWithAFlippedTopBit",
     [](DataSet& s) {
         std::string& fnt = s.files["fonts/NumDamage.fnt"];
         const size_t at = fnt.find("xadvance=");
         // 'x' is 0x78 and becomes 0xF8, a byte that cannot occur in UTF-8, so the text is refused
         // as a whole and not just for one character.
         fnt[at] = char(fnt[at] ^ 0x80);
     },
     "fonts/NumDamage.fnt", "", "cut or damaged: it is not UTF-8 text"},
};

// Makes one test per row and names it after the row, so a single case can be picked out, for
// example with a filter ending in PoolOverflow.
INSTANTIATE_TEST_SUITE_P(DataCheck, BrokenData, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<BrokenSet>& info) { return std::string(info.param.name); });

}  // namespace
