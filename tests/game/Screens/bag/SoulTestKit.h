/*
 * Builds a small game world for each test and offers the helpers that act on it and read it back.
 * The constructor writes tables, strings, forms and a particle file with the format writers and
 * passes them to the game's managers, then initialises role 0's skills. A test adds its goods
 * first, opens a screen on the stack layer, taps nodes by their middles and reads labels, frames
 * and effects. The managers are singletons shared by the tests of a run, so each constructor loads
 * its own data again and the destructor empties the skill map.
 */
#pragma once

// What the skill screen's and the soul screens' tests stand on: the pay
// flow's fixture (the real game, goods and pay managers, a save database,
// a box layer and a screen stack) with writer-made forms of every element
// these screens read, a skill table and tree forms of their own, soul
// fighters with soul skills, and a particle file for the effects.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/2d/particles/ParticleSystem.h"
#include "game/Component/UI/UIBuilders.h"
#include "game/Component/UI/UIButtonVariants.h"
#include "game/Component/UI/UIConstants.h"
#include "game/Component/UI/UINodes.h"
#include "game/Game/GameData/Tables.h"
#include "game/Game/Goods/SoulFighter.h"
#include "game/Game/Goods/SoulScrap.h"
#include "game/Game/Skill/SkillManager.h"
#include "game/Screens/bag/GUIsoulLayer.h"
#include "game/Screens/bag/IntroduceLayer.h"
#include "tests/game/Game/Pay/PayFlowFixture.h"
#include "tools/datafmt/ParticleFormats.h"

namespace tw::uitest {

// The test skills, by id (a tree widget's parameter is the id + 1).
struct SoulKitSkills {
    // Ids and table rows are different numbers. The cut fills rows 0 and 1, so the follow-up with
    // id 2 is on row 2, but the storm with id 4 is on row 3.
    enum Id : int32_t {
        kCut = 0,       // two levels (the second row asks for hero level 3): 1 point, 100 copper
        kFollowUp = 2,  // returns to the cut: never on a slot
        kStorm = 4,     // needs the cut at level 1: 2 points, 200 copper
        kMastered = 6,  // one level only
        kDeep = 8,      // at the bottom of the tree, out of the view
        kMage = 12,     // role 1's only skill
    };
    // Rows of table 6.
    enum Row : int32_t { kCutRow = 0, kCutNextRow, kFollowUpRow, kStormRow, kMasteredRow, kDeepRow, kMageRow };
};

// Soul skills of table 12 by row, with the fighter level each opens at.
struct SoulKitSoulSkills {
    // The index is the table row, and tables() copies the values into it. Fighter 0 has rows 0 and
    // 1, so at level 4 its first skill is open and its second, which opens at 5, is locked.
    static constexpr int kUnlock[3] = {1, 5, 10};
};

// Goods go into the packages before a screen is opened, because openDetails expects to find the
// fighter already on card 1.
class SoulScreensTest : public PayFlowTest {
protected:
    using R = datafmt::UIWidgetRecord;
    using G = test::GoodsTestData;
    using S = SoulKitSkills;
    static constexpr int kTreeOrigin = 60;  // form 24 element 1's x (its bottom sits at y 0)
    static constexpr const char* kParticleFile = "partical/soultest.plist";

    // The order matters: the tables are loaded before the skills are initialised from them, and
    // the forms and the particle file are in the bundle before a test creates its first screen.
    SoulScreensTest() {
        loadData(tables());
        std::map<int, std::string> strings = test::GoodsTestData::strings();
        // These entries are laid over the base strings: an id already there gets the text given
        // here, and the other ids keep theirs.
        for (const auto& [k, v] : std::map<int, std::string>{
                 {11, "等级："}, {13, "消耗："}, {16, "下一阶段"}, {17, "bind:"}, {18, "unlearned"}, {19, "no slot"},
                 {20, "level up:"}, {21, "needs "}, {22, " first"}, {23, "hero level "}, {24, "max"}, {25, "points"},
                 {26, "copper"}, {44, "攻击"}, {45, "防御"}, {46, "力量"}, {47, "体质"}, {48, "命中"}, {49, "闪避"},
                 {50, "暴击"}, {85, "/"}, {86, "生命"}, {94, "材料"}, {95, "魂魄"}, {96, "当前"}, {97, "需要等级"},
                 {98, "解锁"}, {99, "进化"}, {100, "效果"}, {122, "Cancel"}, {123, "OK"}, {127, "Gained"},
                 {1002, "+"}, {2026, "buy?"}})
            strings[k] = v;
        GameDataManager::instance().loadStringTable(datafmt::writeStringTable(strings));

        const test::DemoUIArt art = test::demoUIArt();
        datafmt::UIFormFile file = test::reminderForms(&art);
        addForms(file);
        std::string bytes, error;
        // A fatal assertion returns from its function, which a constructor does not allow, so the
        // failure is only recorded here and the setup goes on.
        EXPECT_TRUE(datafmt::writeUIForm(file, bytes, error)) << error;
        bundle_.put(UIResourceData::kFormFile, bytes);
        // The loaders' printed lines are kept out of the test log. GoogleTest allows one capture
        // of stdout at a time, so this must be closed by GetCapturedStdout before another one
        // starts.
        testing::internal::CaptureStdout();
        const int count = static_cast<int>(art.ids.size());
        // The resource data outlives a single test, so what was loaded earlier is released before
        // the form file just put into the bundle is read.
        UIResourceData::instance().releaseAll();
        UIResourceData::instance().loadUIForm(count, art.images, count);
        TWVectorT<int> ids = test::idList(art.ids);
        UIResourceData::instance().loadUIAnimations(ids);
        testing::internal::GetCapturedStdout();

        // The plist names its texture without a folder, and the image is put into the plist's own
        // folder below; the two have to stay side by side.
        datafmt::ParticleSpec burst;
        burst.duration = 0.2f;
        burst.textureFileName = "dot.png";
        bundle_.put(kParticleFile, datafmt::writeParticlePlist(burst));
        bundle_.put("partical/dot.png", datafmt::encodePNG(datafmt::RgbaImage(4, 4)));

        // Boxes go above the screens, as in the game scene.
        boxes_->setLocalZOrder(1);
        // Three points pay exactly for the cut at 1 and the storm at 2, so a test can learn both
        // and then has none left.
        game().setHeroInfo(GameManager::kSkillPoints, 3);
        SkillManager::instance().initHeroSkills(0);
    }
    // The skill map belongs to a singleton; emptied here, it hands no skills of this kit to the
    // next test.
    ~SoulScreensTest() override { SkillManager::instance().getSkills().clear(); }

    // ---- data ----
    static std::vector<datafmt::DataTable> tables() {
        // The pay tests' tables are the base, and only the parts these screens need are replaced,
        // so the purchases' own data stays valid.
        std::vector<datafmt::DataTable> t = test::PayTestData::tables();
        t[tables::kSkill] = skillTable();
        t[tables::kRole].rows[0].list.clear();
        // Each entry points at a row of table 6. The cut's second row is listed beside its first,
        // so role 0 has six rows for five skills.
        for (int r : {S::kCutRow, S::kCutNextRow, S::kFollowUpRow, S::kStormRow, S::kMasteredRow, S::kDeepRow})
            t[tables::kRole].rows[0].list.push_back({6, static_cast<int16_t>(r), 0, 0});
        t[tables::kRole].rows[1].list = {{6, S::kMageRow, 0, 0}};

        // The table shrinks to a single text column with five rows, and only row 4 names the kit's
        // particle file. An effect therefore has to ask for row 4 to be found by effectsOn.
        datafmt::DataTable& particles = t[tables::kParticle];
        particles.types = {0};
        particles.rows.clear();
        for (int r = 0; r < 5; ++r) particles.rows.push_back(G::row(particles, {{0, G::s(r == 4 ? kParticleFile : "")}}));

        // The type codes are those skillTable uses: 0 is text, 2 is a pair, and the remaining
        // columns are integers. A cell set below must match its column's code.
        datafmt::DataTable& soulSkills = t[tables::kSoulSkill];
        soulSkills.types = G::types(15);
        soulSkills.types[0] = soulSkills.types[1] = 0;
        for (int c : {2, 4, 14}) soulSkills.types[c] = 2;
        // Names, texts and pairs carry the row number, so a skill read from the wrong row shows
        // it: row 2 is "soul skill 2" and opens at level 10.
        for (int r = 0; r < 3; ++r)
            soulSkills.rows.push_back(G::row(soulSkills, {{0, G::s("soul skill " + std::to_string(r))},
                                                          {1, G::s("soul skill text " + std::to_string(r))},
                                                          {3, G::i(SoulKitSoulSkills::kUnlock[r])},
                                                          {4, G::p(30, int16_t(r))},
                                                          {5, G::i(60 + r)},
                                                          {13, G::i(-1)},
                                                          {14, G::p(31, int16_t(r))}}));
        // Fighter 0: skills 0 and 1; fighter 1: skill 0, a gap, skill 2.
        datafmt::DataTable& fighters = t[tables::kSoulFighter];
        // Cells 53 to 56 hold a fighter's four skills, and places beyond the given list become -1.
        // The list 0, -1, 2 is thus stored as 0, -1, 2, -1, with the gap kept in the middle.
        auto skills = [&](int f, std::vector<int> rows) {
            for (int k = 0; k < 4; ++k)
                fighters.rows[size_t(f)].cells[size_t(53 + k)] =
                    G::i(k < static_cast<int>(rows.size()) ? rows[size_t(k)] : -1);
        };
        skills(0, {0, 1});
        skills(1, {0, -1, 2});
        return t;
    }

    static datafmt::DataTable skillTable() {
        using D = datafmt::DataCell;
        namespace col = tables::skill;
        datafmt::DataTable t;
        // Integer is the default type, and the text and pair columns are marked afterwards. The
        // loop that fills the rows relies on these codes being complete.
        t.types.assign(41, 1);
        for (int c : {0, 1, 30, 32}) t.types[c] = 0;
        for (int c : col::kActionColumns) t.types[c] = 2;
        t.types[col::kNextRow] = 2;
        struct Spec {
            const char* name;
            int id, max, rowLevel, next, prerequisite, prerequisiteLevel, points, copper, back, scale;
        };
        // The order must follow the Row enum, because the role lists and the cut's next row refer
        // to these entries by position. A new skill inserted in the middle shifts each row after
        // it.
        const Spec specs[] = {
            {"cut", S::kCut, 2, 1, S::kCutNextRow, -1, 0, 1, 100, -1, 80},
            {"cut2", S::kCut, 2, 3, -1, -1, 0, 1, 150, -1, 80},
            {"follow-up", S::kFollowUp, 1, 1, -1, -1, 0, 1, 100, S::kCut, 100},
            {"storm", S::kStorm, 1, 1, -1, S::kCut, 1, 2, 200, -1, 150},
            {"mastered", S::kMastered, 1, 1, -1, -1, 0, 1, 100, -1, 100},
            {"deep", S::kDeep, 1, 1, -1, -1, 0, 1, 100, -1, 100},
            {"fireball", S::kMage, 1, 1, -1, -1, 0, 1, 100, -1, 100},
        };
        int r = 0;
        for (const Spec& s : specs) {
            datafmt::DataRow row;
            // Every cell first gets an empty value of its column's type, so a column no put call
            // touches still has the right kind of cell.
            for (size_t c = 0; c < t.types.size(); ++c)
                row.cells.push_back(t.types[c] == 0 ? D::string("") : t.types[c] == 2 ? D::pair(0, 0) : D::integer(0));
            // This replaces the whole cell, kind included, so the value passed has to be of the
            // column's type.
            auto put = [&](int c, D cell) { row.cells[static_cast<size_t>(c)] = std::move(cell); };
            put(col::kName, D::string(s.name));
            put(col::kDescription, D::string(std::string(s.name) + " text"));
            put(col::kMaxLevel, D::integer(s.max));
            put(col::kSkillID, D::integer(s.id));
            put(col::kRowLevel, D::integer(s.rowLevel));
            // A next row of -1 ends the chain. Only the cut has a following row: row 0 leads to
            // row 1, which asks for hero level 3 and costs 150 copper.
            put(col::kNextRow, D::pair(0, static_cast<int16_t>(s.next)));
            put(col::kPrerequisite, D::integer(s.prerequisite));
            put(col::kPrerequisiteLevel, D::integer(s.prerequisiteLevel));
            put(col::kSkillPoints, D::integer(s.points));
            put(col::kCopperCost, D::integer(s.copper));
            put(col::kFollowSkill, D::integer(-1));
            put(col::kReturnSkill, D::integer(s.back));
            // The second number of the picture, icon and preview pairs is the row, so no two rows
            // share one, not even the cut's two levels.
            put(col::kPicture, D::pair(7, static_cast<int16_t>(r)));
            put(col::kIcon, D::pair(8, static_cast<int16_t>(r)));
            put(col::kPreview, D::pair(9, static_cast<int16_t>(r)));
            put(col::kPreviewScale, D::integer(s.scale));
            put(col::kLoopCount, D::integer(1));
            t.rows.push_back(row);
            ++r;
        }
        return t;
    }

    // ---- forms ----
    static R unused() { return R::make(R::kImage, 0, -1, 0, 0, 0, 0, 0, 1, 1); }
    // The animation is looked up by its name in the demo art, and a null name gives -1, a button
    // without animation. The last two arguments are used by the tree cells, which pass action 5
    // and the skill id + 1.
    static R button(const char* anim, int16_t z, int16_t x, int16_t y, int16_t w, int16_t h, int16_t action = 0,
                    int16_t param = 0) {
        return R::make(R::kButton, z, anim ? static_cast<int16_t>(demoart::uiAnimationId(anim)) : int16_t(-1), action,
                       0, param, x, y, w, h);
    }
    static R text(int16_t z, int16_t x, int16_t y, int16_t w, int16_t h) {
        return R::make(R::kText, z, -1, 0, 0, 0, x, y, w, h);
    }

    static void addForms(datafmt::UIFormFile& file) {
        // A form's id is its index, so 62 entries make ids up to 61 valid. The list is only ever
        // lengthened, and it must not be resized again below, since the references to single forms
        // would dangle.
        if (file.forms.size() < 62) file.forms.resize(62);
        // Replaces a form completely: all n elements start as the unused placeholder, and the
        // caller then sets those the screens read. The index of an element is its id.
        auto form = [&](int id, size_t n) -> std::vector<R>& {
            file.forms[size_t(id)].assign(n, unused());
            return file.forms[size_t(id)];
        };
        // The HUD's follow-up effect: the skill screen's free-slot highlight.
        std::vector<R>& f14 = form(14, 31);
        f14[30] = button("ui.spinner", 4, 0, 0, 48, 48);

        // The skill screen.
        std::vector<R>& f16 = form(16, 47);
        f16[1] = button("ui.cell", 3, 100, 100, 96, 96);
        f16[2] = R::make(R::kImage, 0, -1, 0, 0, 0, 40, 20, 1200, 680);
        f16[3] = text(3, 700, 40, 120, 40);
        f16[11] = text(3, 700, 420, 130, 30);
        f16[12] = text(3, 840, 420, 80, 30);
        f16[13] = text(3, 1060, 420, 100, 30);
        f16[14] = text(3, 940, 420, 110, 30);
        f16[15] = R::make(R::kImage, 2, -1, 0, 0, 0, 60, 60, 560, 600);
        f16[16] = button("ui.star", 3, 700, 100, 100, 40);
        f16[17] = button("ui.portrait", 3, 840, 40, 120, 120);
        f16[18] = R::make(R::kImage, 3, -1, 0, 0, 0, 700, 160, 200, 200);
        f16[19] = R::make(R::kImage, 3, -1, 0, 0, 0, 960, 100, 280, 300);
        f16[20] = button("ui.close", 4, 1180, 30, 48, 48);
        f16[21] = button("ui.button", 3, 1060, 470, 120, 52);
        // Elements 31 to 34 are fitted to the first cell, element 1 at 100, 100 with 96 a side.
        // Element 31 reaches 8 points beyond it on each side (92 = 100 - 8, 112 = 96 + 16), and
        // element 32 is centred on it at 148.
        f16[31] = button("ui.star", 5, 92, 92, 112, 112);
        f16[32] = button("ui.star", 7, 132, 132, 32, 32);
        f16[33] = button("ui.dot.green", 6, 110, 172, 76, 24);
        f16[34] = button("ui.cell", 6, 100, 100, 96, 96);
        f16[36] = button("ui.buy", 3, 1060, 470, 168, 60);
        f16[38] = button("ui.cell", 3, 700, 560, 96, 96);
        f16[41] = button("ui.cell", 3, 820, 560, 96, 96);
        f16[43] = button("ui.close", 3, 1180, 576, 48, 48);
        f16[44] = text(3, 700, 660, 96, 24);
        f16[45] = button("ui.dot.green", 7, 172, 100, 24, 24);

        // Role 0's tree: nothing, the backdrop, cells of ids 4, 0, 2, 6, a
        // link, nothing, and id 8 below the view.
        std::vector<R>& f24 = form(24, 9);
        f24[0] = R::make(R::kImage, 0, -1, 0, 0, 1000, 0, 0, 1, 1);
        f24[1] = R::make(R::kImage, 1, -1, 0, 0, -1, kTreeOrigin, 0, 560, 720);
        f24[2] = button("ui.cell", 3, 100, 100, 96, 96, 5, S::kStorm + 1);
        // The parameter is 1 for the cut, as its id is 0. The link and the backdrop carry -1 and
        // the empty elements 1000, so neither can be taken for a skill's cell.
        f24[3] = button("ui.cell", 3, 100, 300, 96, 96, 5, S::kCut + 1);
        // The link fills the space between the storm and the cut: it starts at 196, where the
        // storm's cell ends, and its 104 points reach the cut's top at 300. Its middle, 148, is
        // that of both cells.
        f24[4] = R::make(R::kImage, 2, -1, 0, 0, -1, 140, 196, 16, 104);
        f24[5] = button("ui.cell", 3, 300, 300, 96, 96, 5, S::kFollowUp + 1);
        f24[6] = button("ui.cell", 3, 300, 100, 96, 96, 5, S::kMastered + 1);
        f24[7] = R::make(R::kImage, 0, -1, 0, 0, 1000, 0, 0, 1, 1);
        f24[8] = button("ui.cell", 3, 300, 560, 96, 96, 5, S::kDeep + 1);
        std::vector<R>& f25 = form(25, 2);
        f25[0] = R::make(R::kImage, 1, -1, 0, 0, -1, kTreeOrigin, 0, 560, 720);
        f25[1] = button("ui.cell", 3, 200, 200, 96, 96, 5, S::kMage + 1);
        std::vector<R>& f26 = form(26, 1);
        // This tree has a backdrop and no cells, unlike forms 24 and 25.
        f26[0] = R::make(R::kImage, 1, -1, 0, 0, -1, kTreeOrigin, 0, 560, 720);

        // The soul card screen: the list, the first card's frame (14), the
        // second card's (12) with every part around it, the buttons.
        std::vector<R>& f11 = form(11, 36);
        f11[1] = R::make(R::kImage, 0, -1, 0, 0, 0, 0, 0, 1280, 720);
        f11[2] = button("ui.button", 3, 300, 600, 120, 52);
        f11[3] = R::make(R::kImage, 2, -1, 0, 0, 0, 100, 100, 1080, 440);
        f11[4] = button("ui.button", 3, 580, 600, 120, 52);
        f11[5] = button("ui.button", 3, 440, 600, 120, 52);
        f11[6] = button("ui.close", 4, 1180, 30, 48, 48);
        // Elements 7, 9 and 12 are centred on one another. Element 12 is 320 by 400 at 480, 120;
        // element 7 stands 10 points out on each side and element 9 10 points in.
        f11[7] = button("ui.cell", 4, 470, 110, 340, 420);
        f11[8] = button("ui.close", 3, 1190, 300, 48, 96);
        f11[9] = button("ui.cell", 3, 490, 130, 300, 380);
        f11[10] = button("ui.star", 3, 620, 130, 40, 40);
        f11[11] = R::make(R::kImage, 5, -1, 0, 0, 0, 540, 200, 200, 200);
        f11[12] = button("ui.cell", 3, 480, 120, 320, 400);
        // The two card frames are equal in size and 360 apart, which leaves a 40 point space. A
        // third at the same step would run from 840 to 1160, still inside the list, whose right
        // edge is 1180.
        f11[14] = button("ui.cell", 3, 120, 120, 320, 400);
        f11[15] = button("ui.dot.green", 4, 500, 140, 280, 40);
        // Both arrays are read in step and both name widget 18 before 17, so the stars still run
        // left to right by id: 16 at 510, 17 at 560, 18 at 610, 19 at 660 and 20 at 710.
        const int16_t starX[5] = {510, 610, 560, 660, 710};
        const int starWidgets[5] = {16, 18, 17, 19, 20};
        for (int k = 0; k < 5; ++k) f11[size_t(starWidgets[k])] = button("ui.star", 5, starX[k], 140, 40, 40);
        f11[21] = R::make(R::kImage, 5, -1, 0, 0, 0, 500, 420, 60, 60);
        f11[22] = button("ui.dot.green", 3, 600, 560, 24, 24);
        f11[23] = button("ui.dot.green", 3, 630, 560, 24, 24);
        f11[24] = button("ui.dot.green", 3, 660, 560, 24, 24);
        f11[25] = text(5, 580, 430, 80, 30);
        f11[26] = text(5, 660, 430, 40, 30);
        f11[27] = text(5, 700, 430, 60, 30);
        f11[28] = text(5, 500, 470, 280, 40);
        f11[29] = button("ui.close", 3, 40, 300, 48, 96);
        f11[30] = button("ui.star", 6, 740, 130, 48, 48);
        f11[31] = button("ui.buy", 3, 440, 600, 168, 60);
        f11[32] = button("ui.button", 3, 580, 600, 120, 52);
        f11[33] = button("ui.spinner", 6, 500, 200, 48, 48);
        f11[35] = button("ui.spinner", 7, 540, 200, 200, 200);

        // The details: the card's place, the statistics' three rows, the
        // four skills, the stage texts, the buttons.
        std::vector<R>& f29 = form(29, 36);
        f29[1] = R::make(R::kImage, 0, -1, 0, 0, 0, 0, 0, 1280, 720);
        f29[2] = button("ui.close", 4, 1180, 30, 48, 48);
        f29[5] = button("ui.cell", 3, 60, 120, 320, 400);
        // Only the first row has value widgets. The lower rows take their x from 19 to 21 and
        // their height from 22 and 23, so the fifth value stands at widget 20's x of 800 in the
        // row at 180.
        f29[14] = button("ui.button", 3, 500, 600, 120, 52);
        f29[15] = button("ui.button", 3, 640, 600, 120, 52);
        f29[16] = text(3, 420, 120, 110, 30);
        f29[17] = text(3, 680, 120, 110, 30);
        f29[18] = text(3, 940, 120, 110, 30);
        f29[19] = text(3, 540, 120, 120, 30);
        f29[20] = text(3, 800, 120, 120, 30);
        f29[21] = text(3, 1060, 120, 120, 30);
        f29[22] = text(3, 420, 180, 110, 30);
        f29[23] = text(3, 420, 240, 110, 30);
        f29[24] = button("ui.cell", 3, 420, 320, 96, 96);
        // From left to right the skills are widgets 24, 26, 25 and 27; widget 26 at 540 comes
        // before 25 at 660.
        f29[26] = button("ui.cell", 3, 540, 320, 96, 96);
        f29[25] = button("ui.cell", 3, 660, 320, 96, 96);
        f29[27] = button("ui.cell", 3, 780, 320, 96, 96);
        f29[29] = button("ui.button", 3, 780, 600, 120, 52);
        f29[30] = text(3, 420, 440, 200, 30);
        f29[31] = R::make(R::kImage, 3, -1, 0, 0, 0, 420, 470, 380, 100);
        f29[33] = R::make(R::kImage, 3, -1, 0, 0, 0, 820, 470, 380, 100);
        f29[35] = text(3, 820, 440, 200, 30);

        // The evolution: marks of stages 1 to 5 left to right.
        std::vector<R>& f13 = form(13, 21);
        f13[1] = R::make(R::kImage, 0, -1, 0, 0, 0, 200, 60, 880, 600);
        f13[2] = text(3, 520, 80, 240, 40);
        // Widget 5 at 550 stands left of widget 4 at 600, so stages 1 to 5 are widgets 3, 5, 4, 6
        // and 7. Marks taken in plain id order would swap stages 2 and 3.
        const int16_t markX[5] = {500, 600, 550, 650, 700};  // widgets 3, 4, 5, 6, 7
        for (int w = 3; w <= 7; ++w) f13[size_t(w)] = button("ui.star", 3, markX[w - 3], 160, 40, 40);
        f13[8] = text(3, 300, 100, 200, 30);
        f13[9] = text(3, 340, 300, 200, 30);
        f13[10] = R::make(R::kImage, 3, -1, 0, 0, 0, 340, 340, 600, 120);
        f13[12] = text(3, 530, 480, 60, 30);
        f13[13] = text(3, 810, 480, 100, 30);
        f13[14] = text(3, 340, 480, 120, 30);
        f13[15] = text(3, 640, 480, 100, 30);
        f13[16] = button("ui.button", 3, 560, 560, 120, 52);
        f13[17] = button("ui.cell", 3, 340, 150, 120, 120);
        f13[18] = R::make(R::kImage, 3, -1, 0, 0, 0, 470, 470, 48, 48);
        f13[19] = R::make(R::kImage, 3, -1, 0, 0, 0, 750, 470, 48, 48);
        f13[20] = button("ui.close", 4, 1020, 70, 48, 48);
    }

    // ---- goods ----
    static std::shared_ptr<SoulFighter> addFighter(int id, int level = 0, int stage = 0) {
        // The cast holds because the good is created as a soul fighter. Level and stage are set
        // before it enters the package, and the returned pointer is the object the screens show,
        // so a test can change it later and refresh.
        auto fighter = std::static_pointer_cast<SoulFighter>(createGoodByType(BaseGood::eSoulFighter, id));
        fighter->setProperty(BaseGood::kSoulLevel, level);
        fighter->setProperty(BaseGood::kStage, stage);
        fighter->setProperty(BaseGood::kNew, 0);
        EXPECT_EQ(GoodsManager::instance().addGoodToPackage(fighter, true), 0);
        // Cleared a second time so that the fighter starts as not new, whatever adding it to the
        // package does to the mark.
        fighter->setProperty(BaseGood::kNew, 0);
        return fighter;
    }
    static void addScraps(int fighter, int count) {
        // A count of zero or less adds nothing, so no empty stack gets into the bag.
        if (count < 1) return;
        std::shared_ptr<BaseGood> scraps = createGoodByType(BaseGood::eSoulScrap, fighter);
        scraps->setProperty(BaseGood::kCount, count);
        ASSERT_EQ(GoodsManager::instance().addGoodToPackage(scraps, true), 0);
    }
    static int32_t scrapsHeld(int fighter) {
        // The sum runs over all matching stacks of the item bag, so scraps split over several
        // cells are still counted in full. A scrap's id is the id of its fighter.
        int32_t n = 0;
        GoodsManager::instance().getPackage(GoodsManager::kItemBag)->forEachGood(
            [&](int32_t, int32_t, const std::shared_ptr<BaseGood>& good) {
                if (good->getType() == BaseGood::eSoulScrap && good->getProperty(BaseGood::kId) == fighter)
                    n += good->getProperty(BaseGood::kCount);
                return true;
            });
        return n;
    }
    // The owned fighters by id.
    static std::map<int, std::shared_ptr<SoulFighter>> ownedFighters() {
        // The result is a copy that shares the fighters, so a caller may remove goods from the
        // package while walking it. Two fighters of one id would leave only the one visited last.
        std::map<int, std::shared_ptr<SoulFighter>> out;
        GoodsManager::instance().getPackage(GoodsManager::kSoulPackage)->forEachGood(
            [&](int32_t, int32_t, const std::shared_ptr<BaseGood>& good) {
                if (good->getType() == BaseGood::eSoulFighter)
                    out[good->getProperty(BaseGood::kId)] = std::static_pointer_cast<SoulFighter>(good);
                return true;
            });
        return out;
    }

    // ---- the screens ----
    // The soul card screen with the fighter on card 1 selected, and its
    // details opened by the details button.
    IntroduceLayer* openDetails(const std::shared_ptr<SoulFighter>& fighter) {
        // The fighter has to be in the package already and to be the one that lands on card 1;
        // tests that open the details repeatedly remove the earlier fighters first. The failures
        // are recorded without stopping, because the method returns a pointer.
        soul_ = GUIsoulLayer::create(engine::Touch::DispatchMode::ONE_BY_ONE);
        stackLayer_->addUILayer(soul_.get());
        stackLayer_->showUILayer(soul_.get());
        frames(2);
        EXPECT_EQ(soul_->getSoulCard(1)->getGood(), fighter);
        tapNode(soul_->getIntroduceButton(), 2);
        // The details are found on the stack by their tag. A child of another type, or none, gives
        // null, which the next check reports.
        details_ = dynamic_cast<IntroduceLayer*>(stackLayer_->getChildByTag(kTagSoulDetails));
        EXPECT_NE(details_.get(), nullptr);
        EXPECT_FALSE(soul_->isVisible());
        return details_.get();
    }
    // Kept, so that a closed screen can still be asked.
    engine::RefPtr<GUIsoulLayer> soul_;
    engine::RefPtr<IntroduceLayer> details_;

    // ---- the view ----
    // Taps a node's middle (a button at its bottom-left corner, whatever
    // its anchor).
    void tapNode(engine::Node* node, int settle = 1) {
        // A null node fails the test but returns only from this helper, so the caller's next lines
        // still run.
        ASSERT_NE(node, nullptr);
        // The middle is computed in the node's own coordinates and then converted to world space,
        // so the tap follows a node in a scrolled list. A node of 96 by 96 is tapped at 48, 48
        // from its corner.
        const engine::Size size = node->getContentSize();
        tap(node->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2)));
        frames(settle);
    }
    // The screen's particle effects, by their places.
    static std::vector<engine::Vec2> effectsOn(engine::Node* screen) {
        // Only direct children are looked at, in the order of the child list, and a test that
        // wants the newest effect reads the last entry.
        std::vector<engine::Vec2> at;
        for (engine::Node* child : screen->getChildren())
            if (dynamic_cast<engine::ParticleSystem*>(child)) at.push_back(child->getPosition());
        return at;
    }
    // Null counts as not shown, so a check that something is hidden also passes when it was never
    // made.
    static bool shown(const engine::Node* node) { return node && node->isVisible(); }
    // A missing button or animation gives -1, which no real frame has. On the card stars, frame 0
    // is a reached star and 1 one still ahead: at stage 3 the third shows 0 and the fourth 1.
    static int frameOf(const AniUIButton* button) {
        return button && button->getAniNode() ? button->getAniNode()->getFrameIndex() : -1;
    }
};

}  // namespace tw::uitest
