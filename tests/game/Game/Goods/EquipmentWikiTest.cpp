// The information text of equipment: whole panels against markup written
// by hand, unit by unit, from the layout of the panel.

#include <gtest/gtest.h>

#include "tests/game/Game/Goods/GoodsGameFixture.h"
#include "tests/game/Game/Wiki/WikiTestSupport.h"

namespace {

using tw::BaseGood;
using tw::Equipment;
using tw::GameManager;
using tw::IntCode;
using tw::test::GoodsTestData;

class EquipmentWikiTest : public tw::test::GoodsGameTest {
protected:
    static void wear(int slot, const std::shared_ptr<BaseGood>& good) {
        GameManager::instance().setHeroEquipment(GameManager::HeroEquipInfo(slot), good);
    }
};

// Markup units as the panel's layout gives them.
std::string T(const std::string& text, int size, int colour, const char* anchor = "L") {
    return "[text<font-size:" + std::to_string(size) + ";font-color:" + std::to_string(colour) + ";anchor:" + anchor +
           ";isrltLF:F> " + text + "]";
}
std::string star(int action) {
    return "[animationID<actionID:" + std::to_string(action) +
           ";anchor:L;isrltLF:F;isBg:F;aniType:0;BgDown:T;scale:1;sqId:0;isHold:1> 30]";
}
std::string ani(int id, int action, const char* scale = "1") {
    return "[animationID<actionID:" + std::to_string(action) + ";anchor:L;isrltLF:F;isBg:F;aniType:0;BgDown:T;scale:" +
           scale + ";sqId:0;isHold:0> " + std::to_string(id) + "]";
}
std::string indent(int w) { return "[indent<width:" + std::to_string(w) + "> ]"; }
std::string lf(int h) { return "[LF<height:" + std::to_string(h) + "> ]"; }
const std::string abs = "[absLF ]";
const std::string separator = "[image<anchor:L;BgDown:T;isBg:F;isrltLF:F;isFill:T;scale:1> xian.png][absLF ]";
constexpr int kLabel = 14988404, kWhite = 16777215, kRedC = 16711680, kGreenC = 972288;
std::string rise(const std::string& d) { return indent(20) + ani(31, 1) + T(d, 20, kGreenC); }

std::string title(const std::string& name, int colour, int iconAction, int quality, int roleColour,
                  const std::string& role, int level, int levelColour, const std::string& slot, int fight) {
    return T(name, 30, colour, "M") + "[image<anchor:M;BgDown:T;isBg:T;isrltLF:F;isFill:F;scale:1> biaotidi.png]" + abs +
           lf(10) + indent(10) + indent(10) + abs + indent(10) +
           "[animationID<actionID:" + std::to_string(iconAction) +
           ";anchor:L;isrltLF:T;isBg:F;aniType:0;BgDown:T;scale:1;sqId:0;isHold:0> 21]" +
           "[animationID<actionID:19;anchor:M;isrltLF:F;isBg:T;aniType:1;BgDown:T;scale:1;sqId:" +
           std::to_string(quality) + ";isHold:0> 10]" + "[rltLFO ]" + indent(5) + T("S41" + role, 18, roleColour) +
           "[rltLFn ]" + lf(5) + "[rltLFn ]" + T("S43", 24, kLabel) + T(std::to_string(level), 24, levelColour) +
           T(slot, 24, 16033537, "R") + "[rltLFn ]" + lf(5) + "[rltLFn ]" + T("S42", 24, kLabel) +
           T(std::to_string(fight), 24, kWhite) + "[rltLFn ][rltLFE ]" + abs;
}
std::string footer(const std::string& description, int price) {
    return "[scrollE ]" + abs + lf(10) + separator + lf(10) + indent(10) + T(description, 20, kLabel) + abs + lf(10) +
           separator + lf(10) + indent(10) + T("S33" + std::to_string(price), 20, kWhite) + abs;
}
std::string line(const std::string& text, int colour = kWhite) { return indent(20) + T(text, 20, colour) + abs; }

// Three strengthen steps of grades 0, 3, 1 on a piece of five levels; an
// attack bonus; a gem and an empty slot; two rare attributes; critical 250
// against a worn 100; a four-piece set of which two pieces are worn.
TEST_F(EquipmentWikiTest, StrengthenedGemmedRareSetPieceAgainstTheWornOne) {
    auto blade = saved(GoodsTestData::kFixedBlade,
                       {{BaseGood::kHP, 520}, {BaseGood::kAttack, 110}, {BaseGood::kGemSlots, 2},
                        {BaseGood::kGem1, GoodsTestData::kRuby}, {BaseGood::kFightValue, 161}},
                       {0, 3, 1}, {1, 3});
    // In slot 0 a piece of no set, attack 100 and critical 100, otherwise
    // the same rolls; helmet and armour of the set in slots 1 and 2.
    wear(0, saved(GoodsTestData::kFixedBlade, {{BaseGood::kSet, -1}, {BaseGood::kAttack, 100},
                                               {BaseGood::kRolledCritical, 100}}));
    wear(1, piece(GoodsTestData::kHelmet));
    wear(2, piece(GoodsTestData::kArmour));
    ASSERT_EQ(blade->getProperty(BaseGood::kNew), 1);

    const std::string expected =
        title("fixed blade +3", 16033537, 7, 3, kLabel, "S6", 5, kLabel, "S1", 161) +
        // B: stars of grades 0, 3, 1, then two not reached
        star(12) + star(9) + star(7) + star(10) + star(10) + abs + lf(20) + separator + lf(10) +
        // C: attributes; attack shows its bonus and its rise, critical its rise
        "[scrollO ]" + indent(10) + T("S90:", 24, kLabel) + abs + lf(10) + abs +  //
        indent(20) + T("S51=500", 20, kWhite) + abs +                            //
        indent(20) + T("S52=30", 20, kWhite) + abs +                             //
        indent(20) + T("S44=100", 20, kWhite) + T("(=10)", 20, kWhite) + rise("10") + abs +
        indent(20) + T("S45=40", 20, kWhite) + abs +  //
        indent(20) + T("S46=5", 20, kWhite) + abs +   //
        indent(20) + T("S47=10", 20, kWhite) + abs +  //
        indent(20) + T("S48=60", 20, kWhite) + abs +  //
        indent(20) + T("S49=70", 20, kWhite) + abs +  //
        indent(20) + T("S50=2.5%", 20, kWhite) + rise("1.5") + abs +
        // D: what strengthening added
        lf(10) + abs + indent(10) + T("S93:", 24, kLabel) + abs + lf(10) + abs + line("S51=20") + line("S44=10") +
        // E: a ruby in slot 1, slot 2 empty, and the ruby's bonuses
        lf(10) + abs + indent(10) + T("镶嵌属性:", 24, kLabel) + indent(10) + ani(20, 7, "0.3") + ani(30, 11) + abs +
        lf(10) + indent(20) + T("S110", 20, kWhite) + indent(5) + T("2", 20, kGreenC) + abs + lf(10) + abs +
        line("S51=100") + line("S44=10") + line("S50=2.5%") +
        // F: rare attributes
        lf(10) + abs + indent(10) + T("S53:", 24, kLabel) + abs + lf(10) + abs + line("rare 1", 16580352) +
        line("rare 3", 16580352) +
        // G: the set: two worn, two missing, tier 2 reached
        lf(10) + abs + indent(10) + T("green set", 24, kGreenC) + abs + lf(10) + abs + line("helmet", 2263842) +
        line("armour", 2263842) + line("", 2263842) + line("", 2263842) + line("", 2263842) + line("sword", 5592405) +
        line("boots", 5592405) + line("", 5592405) + line("", 5592405) + line("", 5592405) + lf(5) + abs +
        indent(20) + T("S61", 20, kLabel) + abs + line("rare 1", kGreenC) +                 //
        indent(10) + indent(10) + T("S62", 20, 5592405) + abs + line("rare 2", 5592405) +  //
        indent(10) + indent(10) + T("S63", 20, 5592405) + abs + line("rare 3", 5592405) + line("rare 4", 5592405) +
        footer("about fixed blade", 250);
    EXPECT_EQ(blade->getWiki(1), expected);
    EXPECT_EQ(blade->getProperty(BaseGood::kNew), 0);
}

// The brief form of a piece of no set, for a hero of another role, with
// nothing worn in its slot: every attribute rises by its whole value.
TEST_F(EquipmentWikiTest, BriefFormForAnotherHeroWithNothingWorn) {
    game().setHeroInfo(GameManager::kRole, 1);
    auto ring = saved(GoodsTestData::kRing, {{BaseGood::kRolledHP, 100}, {BaseGood::kHP, 100},
                                             {BaseGood::kRolledHP + 4, 10}, {BaseGood::kDefence, 10},
                                             {BaseGood::kGemSlots, 2}, {BaseGood::kFightValue, 12}},
                      {}, {6});
    const std::string expected =
        title("ring", 11694826, 2, 2, kRedC, "S6", 1, kLabel, "S5", 12) + star(10) + star(10) + star(10) + star(10) +
        star(10) + abs + lf(20) + separator + lf(10) + "[scrollO ]" + indent(10) + T("S90:", 24, kLabel) + abs + lf(10) +
        abs + indent(20) + T("S51=100", 20, kWhite) + rise("100") + abs + indent(20) + T("S45=10", 20, kWhite) +
        rise("10") + abs +
        // Gems and rare attributes hidden behind question marks.
        lf(10) + abs + indent(10) + T("镶嵌属性:", 24, kLabel) + indent(10) + T("???", 24, kLabel) + abs + lf(10) +
        abs + indent(10) + T("S53:", 24, kLabel) + indent(10) + T("???", 24, kLabel) + abs + lf(10) + abs +
        footer("about ring", 60);
    EXPECT_EQ(ring->getWiki(0), expected);
}

TEST_F(EquipmentWikiTest, TheWornPieceComparesWithNothingAndRedMarksWhatIsNotMet) {
    game().setHeroInfo(GameManager::kLevel, 3);
    auto blade = saved(GoodsTestData::kFixedBlade, {});
    wear(0, blade);
    const std::string text = blade->getWiki(1);
    EXPECT_EQ(text.find("[animationID<actionID:1;"), std::string::npos) << "a rise icon";
    EXPECT_EQ(text.find("[animationID<actionID:2;"), std::string::npos) << "a fall icon";
    EXPECT_NE(text.find(T("5", 24, kRedC)), std::string::npos) << "level 5 needed, hero at 3";
    // Worn and shown: the piece counts towards its own set.
    EXPECT_NE(text.find(T("S61", 20, 5592405)), std::string::npos);
    EXPECT_EQ(blade->getEquippedCompareWiki(), "");
    EXPECT_EQ(piece(GoodsTestData::kSword)->getEquippedCompareWiki(), text);
}

TEST_F(EquipmentWikiTest, CompareTexts) {
    auto mine = saved(GoodsTestData::kFixedBlade, {{BaseGood::kRolledCritical, 250}});
    auto theirs = saved(GoodsTestData::kFixedBlade, {{BaseGood::kRolledCritical, 100}});
    const std::string fall = indent(20) + ani(31, 2) + T("1.5", 20, kRedC);
    EXPECT_EQ(mine->getCompareText(theirs, BaseGood::kRolledCritical, 100), rise("1.5"));
    EXPECT_EQ(theirs->getCompareText(mine, BaseGood::kRolledCritical, 100), fall);
    EXPECT_EQ(mine->getCompareText(theirs, BaseGood::kRolledCritical, 10), rise("15"));
    EXPECT_EQ(mine->getCompareText(theirs, BaseGood::kRolledCritical, 1), rise("150"));
    EXPECT_EQ(mine->getCompareText(theirs, BaseGood::kRolledCritical, 3), "");
    EXPECT_EQ(mine->getCompareText(mine, BaseGood::kRolledCritical, 1), "");
    EXPECT_EQ(mine->getCompareText(theirs, BaseGood::kAttack, 1), "") << "equal values";
    EXPECT_EQ(mine->getCompareText(nullptr, BaseGood::kAttack, 1), rise("100"));
}

// A soul fighter worn in slot 5 whose id is a set piece's equipment id is
// not that piece.
TEST_F(EquipmentWikiTest, ASoulFighterNamesNoSetPiece) {
    wear(5, make(BaseGood::eSoulFighter, GoodsTestData::kSword));
    const std::string text = saved(GoodsTestData::kHelmet, {})->getWiki(1);
    EXPECT_EQ(text.find(T("sword", 20, 2263842)), std::string::npos);
    EXPECT_NE(text.find(T("sword", 20, 5592405)), std::string::npos);
}

// The rich-text parser reads the panel back unit by unit: every unit
// written is one item, with the tag and settings it was written with.
TEST_F(EquipmentWikiTest, TheRichTextParserReadsThePanelBack) {
    auto blade = saved(GoodsTestData::kFixedBlade, {{BaseGood::kGemSlots, 2}, {BaseGood::kGem1, GoodsTestData::kRuby}},
                       {0, 3, 1}, {1, 3});
    wear(1, piece(GoodsTestData::kHelmet));
    const std::string markup = blade->getWiki(1);
    tw::test::RecordingWiki wiki;
    const std::vector<std::string> items = wiki.parse(markup);
    size_t units = 0;
    for (size_t at = markup.find('['); at != std::string::npos; at = markup.find('[', markup.find(']', at)))
        ++units;
    EXPECT_EQ(items.size(), units);
    ASSERT_FALSE(items.empty());
    EXPECT_EQ(items[0], "text{anchor=M,font-color=16033537,font-size=30,isrltLF=F}|fixed blade +3|");
    auto count = [&](const std::string& prefix) {
        return std::count_if(items.begin(), items.end(), [&](const std::string& i) { return i.rfind(prefix, 0) == 0; });
    };
    EXPECT_EQ(count("image{"), 4);  // the title's ground and three separators
    EXPECT_EQ(count("scrollO"), 1);
    EXPECT_EQ(count("scrollE"), 1);
    EXPECT_EQ(count("rltLFO"), 1);
    EXPECT_EQ(count("rltLFE"), 1);
    EXPECT_NE(std::find(items.begin(), items.end(), "text{anchor=L,font-color=16580352,font-size=20,isrltLF=F}|rare 3|"),
              items.end());
}

// The demo writes an attribute effect's name as a ready text item: its
// rare line and its set-bonus line show the name alone, in the text's own
// size and colour, never the item's markup.
TEST_F(EquipmentWikiTest, AttributeNamesWrittenAsMarkupShowTheirText) {
    std::vector<tw::datafmt::DataTable> tables = GoodsTestData::tables();
    for (int r : {1, 3})
        tables[5].rows[size_t(r)].cells[1] =
            tw::datafmt::DataCell::string("[text<font-color:61184>rare " + std::to_string(r) + "]");
    GoodsTestData::load(tables);
    auto blade = saved(GoodsTestData::kFixedBlade, {}, {}, {1, 3});
    wear(1, piece(GoodsTestData::kHelmet));
    wear(2, piece(GoodsTestData::kArmour));
    const std::string markup = blade->getWiki(1);
    EXPECT_EQ(markup.find("61184"), std::string::npos);
    const std::string rare = "[indent<width:20> ]" + T("rare 1", 20, 16580352) + abs + "[indent<width:20> ]" +
                             T("rare 3", 20, 16580352) + abs;
    EXPECT_NE(markup.find(rare), std::string::npos) << markup;
    // Two set pieces worn: the first tier's bonus (rare 1) is reached.
    EXPECT_NE(markup.find(T("S61", 20, kLabel) + abs + line("rare 1", kGreenC)), std::string::npos) << markup;
    EXPECT_NE(markup.find(line("rare 3", 5592405)), std::string::npos) << markup;
}

TEST_F(EquipmentWikiTest, TextsOfRoleAndSlot) {
    auto p = piece(GoodsTestData::kSword);
    for (auto [role, text] : {std::pair{0, "S6"}, {1, "S7"}, {2, "S8"}, {3, "S9"}, {-1, "S9"}}) {
        p->setProperty(BaseGood::kHeroRole, role);
        EXPECT_EQ(p->getHeroRoleText(), text);
    }
    for (auto [slot, text] : {std::pair{0, "S1"}, {4, "S5"}, {5, "S39"}, {-1, "S39"}}) {
        p->setProperty(BaseGood::kDetailType, slot);
        EXPECT_EQ(p->getDetailTypeText(), text);
    }
}

// ---- the growth screens' texts ----

// The next step's gain: the value of the attribute the slot raises and the
// range of the worst and the best grade (500 and 1500 hundredths of a
// percent on step row 0).
TEST_F(EquipmentWikiTest, TheStrengthenTextNamesTheGainOfTheNextStep) {
    const std::string head = T("S66", 24, kLabel) + abs;
    struct Case {
        const char* name;
        int slot, level;
        std::string tail;
    };
    const Case cases[] = {
        {"a weapon: attack 1234 gains 61 to 185", 0, 0,
         indent(10) + indent(10) + T("S44=1234", 20, kWhite) + indent(10) + indent(10) + T("+61~+185", 20, kGreenC) +
             abs},
        {"a helmet: defence", 1, 0,
         indent(10) + indent(10) + T("S45=40", 20, kWhite) + indent(10) + indent(10) + T("+2~+6", 20, kGreenC) + abs},
        {"slot 5: the header alone", 5, 0, ""},
        {"slot -1: the header alone", -1, 0, ""},
        {"at the highest level", 0, 5, indent(10) + indent(10) + T("S67", 20, kWhite) + abs},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto blade = saved(GoodsTestData::kFixedBlade, {{BaseGood::kRolledHP + 3, 1234}, {BaseGood::kDetailType, c.slot},
                                                        {BaseGood::kStrengthenLevel, c.level}, {BaseGood::kNew, 1}});
        EXPECT_EQ(blade->getStrengthenWiki(), head + c.tail);
        EXPECT_EQ(blade->getProperty(BaseGood::kNew), 0);
    }
}

std::string gemUnit(const std::string& label, const std::string& value, int colour) {
    return indent(10) + indent(10) + T(label + "=", 20, colour) + indent(10) + T(value, 20, colour);
}

// The ruby: HP 100, attack 10 and critical 250 (written 2.5, no "%"); the
// sapphire: defence 20 and hit 12 (a float's form without a point).
TEST_F(EquipmentWikiTest, TheInlayTextListsTheInlaidGemsThenTheChosenOne) {
    std::vector<tw::datafmt::DataTable> tables = GoodsTestData::tables();
    tables[1].rows[GoodsTestData::kSapphire].cells[15] = tw::datafmt::DataCell::integer(12);
    GoodsTestData::load(tables);
    const std::string ruby = indent(10) + indent(10) + ani(20, GoodsTestData::kRuby, "0.3") +
                             gemUnit("S65", "100", kWhite) + gemUnit("S44", "10", kWhite) + gemUnit("S50", "2.5", kWhite);
    const std::string sapphire = indent(10) + indent(10) + ani(20, GoodsTestData::kSapphire, "0.3") +
                                 gemUnit("S45", "20", kGreenC) + gemUnit("S48", "12", kGreenC);
    const std::string head = T("S64", 24, kLabel) + abs;

    auto bare = saved(GoodsTestData::kFixedBlade, {{BaseGood::kGemSlots, 2}});
    tw::GoodsManager::instance().setMountEquip(bare);
    EXPECT_EQ(bare->getInlayWiki(), head) << "no gems and none chosen";

    auto gemmed = saved(GoodsTestData::kFixedBlade,
                        {{BaseGood::kGemSlots, 3}, {BaseGood::kGem1, GoodsTestData::kRuby}, {BaseGood::kNew, 1}});
    tw::GoodsManager::instance().setMountEquip(gemmed);
    tw::GoodsManager::instance().setMountUseGood(tw::createGoodByType(BaseGood::eSundry, GoodsTestData::kSapphire));
    EXPECT_EQ(gemmed->getInlayWiki(), head + ruby + abs + sapphire + abs);
    EXPECT_EQ(gemmed->getProperty(BaseGood::kNew), 0);

    // The chosen gem shows even with no open slot.
    auto closed = saved(GoodsTestData::kFixedBlade, {{BaseGood::kGemSlots, 0}});
    tw::GoodsManager::instance().setMountEquip(closed);
    tw::GoodsManager::instance().setMountUseGood(tw::createGoodByType(BaseGood::eSundry, GoodsTestData::kSapphire));
    EXPECT_EQ(closed->getInlayWiki(), head + sapphire + abs);
}

TEST_F(EquipmentWikiTest, AGemWithoutBonusesShowsItsIconAlone) {
    auto blade = saved(GoodsTestData::kFixedBlade, {});
    EXPECT_EQ(blade->getGemWiki(tw::createGoodByType(BaseGood::eSundry, GoodsTestData::kTalisman), kWhite),
              indent(10) + indent(10) + ani(20, GoodsTestData::kTalisman, "0.3"));
    EXPECT_EQ(blade->getGemWiki(nullptr, kWhite), "");
}

}  // namespace
