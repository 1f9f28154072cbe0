// The information text of equipment: one rich-text panel from the piece's
// properties, its lists, the worn goods and the configuration strings.

#include <algorithm>
#include <sstream>

#include "game/Game/GameData/GameDataManager.h"
#include "game/Game/Goods/Equipment.h"
#include "game/Game/Goods/GoodsData.h"
#include "game/Game/Goods/GoodsGame.h"
#include "game/Game/Goods/GoodsManager.h"
#include "game/Game/Wiki/WikiMarkup.h"

namespace tw {

using namespace goodsdata;

namespace {

// Colours are written as red, green and blue bytes. Red marks an unmet requirement or a value
// below the worn piece's, green a gain or an active set bonus, grey a set piece or bonus not yet
// reached.
constexpr int kLabelColour = 0xe4b474;
constexpr int kValueColour = 0xffffff;
constexpr int kRedColour = 0xff0000;
constexpr int kGreenColour = 0x0ed600;
constexpr int kSlotColour = 0xf4a701;
constexpr int kRareColour = 0xfcff00;
constexpr int kWornPieceColour = 0x228b22;
constexpr int kGreyColour = 0x555555;
// These three are the anchor values handed to the markup helpers.
constexpr int kMiddle = 2;
constexpr int kRight = 1;
constexpr int kLeft = 0;

constexpr int kQualityFrameAnimation = 10;
constexpr int kQualityFrameAction = 19;
constexpr const char* kInlayHeader = "镶嵌属性";

// Labels come from the configuration strings by number, so the indices used below must stay in
// step with that table.
std::string S(int index) { return GameDataManager::instance().getConfigString(index); }

std::string text(const std::string& content, int size, int colour, bool lineEnd = false, int anchor = kLeft) {
    return makeWikiText(content, size, colour, lineEnd, anchor, false);
}
// An animation with every setting at its default but the action (and scale
// and hold where given).
std::string animation(int id, int action, float scale = 1.0f, int hold = 0) {
    return makeWikiAnimation(id, action, false, kLeft, false, false, 0, true, scale, 0, hold);
}
std::string separator() { return makeWikiImage("xian.png", true, true, kLeft, false, false, true, 1.0f); }
std::string number(int value) { return Tools::toString(value); }
// Percentages are stored in hundredths: 250 stands for 2.5 percent.
std::string percent(int value) { return Tools::toString(static_cast<float>(value) / 100.0f) + "%"; }

// One attribute line of the attribute section: the value shown, its label,
// the strengthen bonus shown beside it and the property it compares.
struct AttributeRow {
    // The property whose value is printed; a row with a value of 0 or less is skipped.
    int shown;
    // Index of the label among the configuration strings.
    int label;
    bool asPercent;
    int bonusOf;  // the current property whose surplus is shown, 0 for none
    // Key read on both pieces for the comparison, which may differ from the property shown.
    int compareKey;
    // Divisor for the compared difference: 100 for the value stored in hundredths, 1 for the plain
    // ones.
    int scale;
};
// The order here is the order on screen. Attack and defence compare keys 16 and 17, which the gain
// table below lists as current values, so their comparison includes strengthening. The other rows
// compare keys listed there as rolled values.
constexpr AttributeRow kAttributeRows[] = {
    {BaseGood::kRolledHP, 51, false, 0, 22, 1},      {BaseGood::kRolledHP + 2, 52, false, 0, 24, 1},
    {BaseGood::kRolledHP + 3, 44, false, BaseGood::kAttack, 16, 1},
    {BaseGood::kRolledHP + 4, 45, false, BaseGood::kDefence, 17, 1},
    {BaseGood::kRolledHP + 5, 46, false, 0, 27, 1},  {BaseGood::kRolledHP + 1, 47, false, 0, 23, 1},
    {BaseGood::kRolledHP + 6, 48, false, 0, 28, 1},  {BaseGood::kRolledHP + 7, 49, false, 0, 29, 1},
    {BaseGood::kRolledCritical, 50, true, 0, 30, 100},
};

// The strengthen gains: current, rolled, label.
struct GainRow {
    int current;
    int rolled;
    int label;
};
// Each row pairs a current property with its rolled counterpart, and the difference is the gain.
// The labels follow the same order as in the attribute section, so both lists read alike.
constexpr GainRow kGainRows[] = {
    {13, 22, 51}, {15, 24, 52}, {16, 25, 44}, {17, 26, 45}, {18, 27, 46},
    {14, 23, 47}, {19, 28, 48}, {20, 29, 49}, {21, 30, 50},
};

// Labels of the six gem sums.
constexpr int kGemLabels[6] = {51, 44, 45, 48, 49, 50};

// An attribute effect's name as plain text: the table writes it as a
// ready text item, which this text sets in its own size and colour.
std::string rareName(int32_t row) {
    return wikiPlainText(textCell(tables::kRareAttribute, row, tables::rareattribute::kName));
}

// Maps a grade to its star's action within the marker animation. Grade 0, the one strengthen tries
// first, has action 12 and lies apart from the others. An unknown grade gives -1, which the caller
// takes as no star.
int starAction(Equipment::StrengthenQuality grade) {
    switch (grade) {
        case 0: return 12;
        case 1: return 7;
        case 2: return 8;
        case 3: return 9;
        default: return -1;
    }
}

}  // namespace

// Roles 0 to 2 have their own strings; any other value shares the text of index 9.
std::string Equipment::getHeroRoleText() const {
    switch (getProperty(kHeroRole)) {
        case 0: return S(6);
        case 1: return S(7);
        case 2: return S(8);
        default: return S(9);
    }
}

std::string Equipment::getDetailTypeText() const {
    const int32_t slot = getProperty(kDetailType);
    // Slots 0 to 4 map to strings 1 to 5, and anything else falls back to string 39.
    return slot >= 0 && slot <= 4 ? S(1 + slot) : S(39);
}

// Builds the rise or fall icon and the size of the difference, seen from this piece. Equal values,
// a comparison with itself and a scale other than 1, 10 or 100 give an empty string, so the result
// can be appended without a test. For example 350 against a worn 200 at scale 100 shows a green
// 1.5.
std::string Equipment::getCompareText(const std::shared_ptr<BaseGood>& other, int32_t key, int32_t scale) const {
    if (other.get() == this) return std::string();
    if (scale != 1 && scale != 10 && scale != 100) return std::string();
    const int32_t mine = getProperty(key);
    // With no worn piece, or one without this property, the other side counts as 0 and a positive
    // value appears in full as a rise.
    const int32_t theirs = other ? other->getPropertyOr(key, 0) : 0;
    if (theirs == mine) return std::string();
    const bool fall = theirs > mine;
    const int32_t d = fall ? theirs - mine : mine - theirs;
    namespace config = tables::config;
    const int column = fall ? config::kFallIcon : config::kRiseIcon;
    std::ostringstream out;
    // One configuration cell supplies the icon: the first half of its pair is the animation id,
    // the second the action.
    out << makeWikiIndent(20)
        << animation(pairFirst(tables::kConfig, config::kRow, column),
                     pairSecond(tables::kConfig, config::kRow, column));
    const std::string value = scale == 1 ? number(d) : Tools::toString(static_cast<float>(d) / static_cast<float>(scale));
    out << text(value, 20, fall ? kRedColour : kGreenColour);
    return out.str();
}

// Writes the panel from top to bottom into one stream, so the order of the statements is the
// layout. It also clears the new mark, which makes it more than a read: calling it counts as
// having looked at the piece. With detail 0 the gems and rare attributes are hidden behind
// question marks.
std::string Equipment::getWiki(int32_t detail) {
    setProperty(kNew, 0);
    const GoodsGame& game = GoodsGame::get();
    std::ostringstream out;

    // A: title block.
    const int32_t quality = std::max(0, getPropertyOr(kQuality, 0));
    const CompactFrameID icon = getIcon();
    // Two parts of the title depend on the hero: the role turns red when it differs from the
    // hero's, and the wear level turns red when the hero's level is below it. The line and indent
    // marks around the texts place them beside the icon, so their order matters.
    out << text(getName(), 30, getQualityColor(), false, kMiddle)
        << makeWikiImage("biaotidi.png", false, true, kMiddle, false, true, true, 1.0f) << makeWikiLF(10)
        << makeWikiIndent(10) << makeWikiIndent(10) << wikiAbsLF() << makeWikiIndent(10)
        << makeWikiAnimation(icon.animationId, static_cast<int>(icon.actionId.getValue()), false, kLeft, true, false, 0,
                             true, 1.0f, 0, 0)
        << makeWikiAnimation(kQualityFrameAnimation, kQualityFrameAction, false, kMiddle, false, true, 1, true, 1.0f,
                             quality, 0)
        << wikiRltLFO() << makeWikiIndent(5)
        << text(S(41) + getHeroRoleText(), 18,
                getProperty(kHeroRole) == game.heroValue(GoodsGame::kRole) ? kLabelColour : kRedColour)
        << wikiRltLFn() << makeWikiLF(5) << wikiRltLFn() << text(S(43), 24, kLabelColour)
        << text(number(getProperty(kWearLevel)), 24,
                game.heroValue(GoodsGame::kLevel) < getProperty(kWearLevel) ? kRedColour : kLabelColour)
        << text(getDetailTypeText(), 24, kSlotColour, false, kRight) << wikiRltLFn() << makeWikiLF(5) << wikiRltLFn()
        << text(S(42), 24, kLabelColour) << text(number(getProperty(kFightValue)), 24, kValueColour) << wikiRltLFn()
        << wikiRltLFE() << wikiAbsLF();

    // B: one star per level the piece can reach.
    // The markers' animation holds the stars and the empty gem slots.
    const int star = pairFirst(tables::kConfig, tables::config::kRow, tables::config::kMarkers);
    for (int32_t i = 0; i < getProperty(kMaxStrengthenLevel); ++i) {
        // Steps already taken show the star of their grade, the rest action 10. With a maximum of
        // 10 and three recorded grades, three graded stars are followed by seven of action 10.
        const int action = static_cast<size_t>(i) >= strengthenQualities_.size() ? 10 : starAction(strengthenQualities_[i]);
        if (action >= 0) out << animation(star, action, 1.0f, 1);
    }
    out << wikiAbsLF() << makeWikiLF(20) << separator() << makeWikiLF(10);

    // C: attributes against the piece worn in this slot.
    const std::shared_ptr<BaseGood> worn = game.wornGood(getProperty(kDetailType));
    // The scroll mark opened here is matched by wikiScrollE in the footer, so sections C to G lie
    // between the two. A return in between would leave the markup unbalanced.
    out << wikiScrollO() << makeWikiIndent(10) << text(S(90) + S(1001), 24, kLabelColour, true) << makeWikiLF(10)
        << wikiAbsLF();
    for (const AttributeRow& row : kAttributeRows) {
        const int32_t value = getProperty(row.shown);
        if (value <= 0) continue;
        out << makeWikiIndent(20)
            << text(S(row.label) + S(1002) + (row.asPercent ? percent(value) : number(value)), 20, kValueColour);
        if (row.bonusOf != 0) {
            // The line prints the rolled value and puts the strengthening beside it: rolled 400
            // and current 430 show 400 with 30 in brackets.
            const int32_t difference = getProperty(row.bonusOf) - value;
            if (difference > 0) out << text("(" + S(1002) + number(difference) + ")", 20, kValueColour);
        }
        out << getCompareText(worn, row.compareKey, row.scale) << wikiAbsLF();
    }

    // D: what strengthening added.
    if (!strengthenQualities_.empty()) {
        // The heading depends on the recorded grades, not on the gains. Gains cut down to 0 leave
        // it without lines below.
        out << makeWikiLF(10) << wikiAbsLF() << makeWikiIndent(10) << text(S(93) + S(1001), 24, kLabelColour, true)
            << makeWikiLF(10) << wikiAbsLF();
        for (const GainRow& row : kGainRows) {
            const int32_t gain = getProperty(row.current) - getProperty(row.rolled);
            if (gain <= 0) continue;
            out << makeWikiIndent(20)
                << text(S(row.label) + S(1002) + (row.current == kCritical ? percent(gain) : number(gain)), 20,
                        kValueColour, true);
        }
    }

    // E and F: gems and rare attributes, or question marks in the brief form.
    if (detail == 0) {
        // The brief form prints both headings whatever the piece holds, so the question marks do
        // not reveal whether it has slots or rare attributes.
        out << makeWikiLF(10) << wikiAbsLF() << makeWikiIndent(10)
            << text(std::string(kInlayHeader) + S(1001), 24, kLabelColour) << makeWikiIndent(10)
            << text("???", 24, kLabelColour, true);
        out << makeWikiLF(10) << wikiAbsLF() << makeWikiIndent(10) << text(S(53) + S(1001), 24, kLabelColour)
            << makeWikiIndent(10) << text("???", 24, kLabelColour, true) << makeWikiLF(10) << wikiAbsLF();
    } else {
        const int32_t open = getProperty(kGemSlots);
        if (open >= 1) {
            out << makeWikiLF(10) << wikiAbsLF() << makeWikiIndent(10)
                << text(std::string(kInlayHeader) + S(1001), 24, kLabelColour) << makeWikiIndent(10);
            for (int32_t i = 0; i < open; ++i) {
                // There are four gem properties. An index past them counts as an empty slot
                // instead of reading an unrelated key.
                const int32_t gem = i < 4 ? getProperty(kGem1 + i) : -1;
                if (gem < 0) out << animation(star, 11);
                else
                    out << animation(pairFirst(tables::kSundry, gem, tables::sundry::kIcon),
                                     pairSecond(tables::kSundry, gem, tables::sundry::kIcon), 0.3f);
            }
            out << wikiAbsLF() << makeWikiLF(10) << makeWikiIndent(20) << text(S(110), 20, kValueColour)
                << makeWikiIndent(5) << text(number(open), 20, kGreenColour, true);
            const std::array<int32_t, 6> sums = getInlayAttributes();
            // The extra line break is written only when at least one bonus line follows.
            if (std::any_of(sums.begin(), sums.end(), [](int32_t s) { return s > 0; }))
                out << makeWikiLF(10) << wikiAbsLF();
            for (int i = 0; i < 6; ++i) {
                if (sums[i] <= 0) continue;
                // The sums stand in the order of kGemLabels; the last one is stored in hundredths
                // and is therefore written as a percentage.
                out << makeWikiIndent(20)
                    << text(S(kGemLabels[i]) + S(1002) + (i == 5 ? percent(sums[i]) : number(sums[i])), 20,
                            kValueColour, true);
            }
        }
        if (!rareAttributes_.empty()) {
            out << makeWikiLF(10) << wikiAbsLF() << makeWikiIndent(10) << text(S(53) + S(1001), 24, kLabelColour, true)
                << makeWikiLF(10) << wikiAbsLF();
            for (int32_t rare : rareAttributes_) out << makeWikiIndent(20) << text(rareName(rare), 20, kRareColour, true);
        }
    }

    // G: the equipment set.
    namespace set = tables::equipmentset;
    const int32_t setRow = getProperty(kSet);
    // A negative row means that the piece belongs to no set, and the whole section is left out.
    if (setRow >= 0) {
        // Starts with the ids of the whole set. Pieces found on the hero are taken out below, so
        // what remains is the list of those still to be worn.
        std::vector<int32_t> pieces;
        for (int column = set::kFirstPiece; column <= set::kLastPiece; ++column)
            pieces.push_back(pairSecond(tables::kEquipmentSet, setRow, column));
        std::vector<std::string> wornNames;
        int32_t wornPieces = 0;
        for (const std::shared_ptr<BaseGood>& good : game.wornGoods()) {
            if (!good) continue;
            // Only equipment is a set piece: a soul fighter's id is a row of
            // another table.
            if (good->getType() == eEquipment) {
                auto found = std::find(pieces.begin(), pieces.end(), good->getProperty(kId));
                if (found != pieces.end()) {
                    // Erasing the match means that a second worn copy of the same piece does not
                    // add its name again.
                    pieces.erase(found);
                    wornNames.push_back(textCell(tables::kEquipment, good->getProperty(kId), tables::equipment::kName));
                }
            }
            // The count for the bonuses is kept apart from the names: it goes by the set property,
            // so two worn copies count as two. The property is tested for first because worn goods
            // of other types may not have it.
            if (good.get() == this || (good->hasProperty(kSet) && good->getProperty(kSet) == setRow)) ++wornPieces;
        }
        out << makeWikiLF(10) << wikiAbsLF() << makeWikiIndent(10)
            << text(textCell(tables::kEquipmentSet, setRow, set::kName), 24, kGreenColour, true) << makeWikiLF(10)
            << wikiAbsLF();
        // Both lists fill five lines, with empty texts where names run out, so the section keeps
        // its height. With two pieces worn, this one has two names and three blank lines.
        for (size_t i = 0; i < 5; ++i)
            out << makeWikiIndent(20) << text(i < wornNames.size() ? wornNames[i] : "", 20, kWornPieceColour, true);
        for (size_t i = 0; i < 5; ++i) {
            out << makeWikiIndent(20)
                << text(i < pieces.size() ? textCell(tables::kEquipment, pieces[i], tables::equipment::kName) : "", 20,
                        kGreyColour, true);
        }
        out << makeWikiLF(5) << wikiAbsLF();
        const GameDataManager& data = GameDataManager::instance();
        for (int tier = 1; tier <= 3; ++tier) {
            const int32_t bonusRow = pairSecond(tables::kEquipmentSet, setRow, set::kFirstBonus + tier - 1);
            if (bonusRow < 0 || data.getRowListSize(tables::kSetBonus, bonusRow) < 1) continue;
            // Tier 1 needs two worn pieces, tier 2 three and tier 3 four. Tiers not reached are
            // still listed, in grey.
            const bool reached = wornPieces >= tier + 1;
            if (tier == 1) out << makeWikiIndent(20);
            else out << makeWikiIndent(10) << makeWikiIndent(10);
            out << text(S(60 + tier), 20, reached ? kLabelColour : kGreyColour, true);
            for (int i = 0; i < data.getRowListSize(tables::kSetBonus, bonusRow); ++i) {
                // The second item of a set bonus entry is a row of the rare attribute table, so
                // its name is found in the same way as a rare attribute's.
                out << makeWikiIndent(20)
                    << text(rareName(data.getRowListItem1(tables::kSetBonus, bonusRow, i)), 20,
                            reached ? kGreenColour : kGreyColour, true);
            }
        }
    }

    // H: footer.
    out << wikiScrollE() << wikiAbsLF() << makeWikiLF(10) << separator() << makeWikiLF(10) << makeWikiIndent(10)
        << text(getDescription(), 20, kLabelColour, true) << makeWikiLF(10) << separator() << makeWikiLF(10)
        << makeWikiIndent(10) << text(S(33) + number(getProperty(kPrice)), 20, kValueColour, true);
    return out.str();
}

// ---- the growth screens' texts ----

namespace {

constexpr int kGrowthHeaderSize = 24;
constexpr int kGrowthLineSize = 20;
// A gem's six bonuses (table 1 columns 12 to 17), their labels and how each
// value is written.
enum class GemValue { kInteger, kFloat, kHundredths };
struct GemBonus {
    int label;
    GemValue written;
};
// The entries follow the order of the table columns, since the index is added to the first bonus
// column. The first label is 65 here, while the summed gem line in getWiki uses 51.
constexpr GemBonus kGemBonuses[6] = {{65, GemValue::kInteger}, {44, GemValue::kInteger}, {45, GemValue::kInteger},
                                     {48, GemValue::kFloat},   {49, GemValue::kFloat},   {50, GemValue::kHundredths}};

std::string gemValue(int value, GemValue written) {
    switch (written) {
        case GemValue::kInteger: return number(value);
        case GemValue::kFloat: return Tools::toString(static_cast<float>(value));
        case GemValue::kHundredths: return Tools::toString(static_cast<float>(value) / 100.0f);
    }
    // Reached only with a value outside the enumeration; the number is then written plainly.
    return number(value);
}

}  // namespace

// Writes one gem as a single line: its icon, then the bonuses above 0. The values come from the
// gem's table row, found by its id. A null gem gives an empty string, and the caller adds the line
// end, so an absent gem leaves no blank line.
std::string Equipment::getGemWiki(const std::shared_ptr<BaseGood>& gem, int32_t colour) {
    if (!gem) return std::string();
    const int32_t id = gem->getProperty(kId);
    setProperty(kNew, 0);
    const CompactFrameID icon = gem->getIcon();
    std::ostringstream out;
    out << makeWikiIndent(10) << makeWikiIndent(10)
        << animation(icon.animationId, static_cast<int>(icon.actionId.getValue()), 0.3f);
    for (int i = 0; i < 6; ++i) {
        const int value = intCell(tables::kSundry, id, tables::sundry::kGemFirstBonus + i);
        if (value <= 0) continue;
        out << makeWikiIndent(10) << makeWikiIndent(10)
            << text(S(kGemBonuses[i].label) + S(1002), kGrowthLineSize, colour) << makeWikiIndent(10)
            << text(gemValue(value, kGemBonuses[i].written), kGrowthLineSize, colour);
    }
    return out.str();
}

std::string Equipment::getInlayWiki() {
    setProperty(kNew, 0);
    std::ostringstream out;
    out << text(S(64), kGrowthHeaderSize, kLabelColour, true);
    // This call also fills the goods manager's slot entries, so the gems listed here are the same
    // objects the screen holds.
    const InlayInfo info = getInlayInfo();
    for (int i = 0; i < 4; ++i) {
        if (info.state[i] != kSlotFilled || !info.gem[i]) continue;
        const std::string line = getGemWiki(info.gem[i], kValueColour);
        if (!line.empty()) out << line << wikiAbsLF();
    }
    // The chosen gem follows those already inlaid, in green instead of white, as a preview of what
    // it would add.
    const std::string chosen = getGemWiki(GoodsManager::instance().getMountUseGood(), kGreenColour);
    if (!chosen.empty()) out << chosen << wikiAbsLF();
    return out.str();
}

std::string Equipment::getStrengthenWiki() {
    setProperty(kNew, 0);
    std::ostringstream out;
    out << text(S(66), kGrowthHeaderSize, kLabelColour, true);
    // Tested before the step row is looked up, because a piece at its maximum has no next step to
    // read.
    if (getProperty(kStrengthenLevel) >= getProperty(kMaxStrengthenLevel)) {
        out << makeWikiIndent(10) << makeWikiIndent(10) << text(S(67), kGrowthLineSize, kValueColour, true);
        return out.str();
    }
    const int32_t row = strengthenStepRow("getStrengthenWiki");
    // Grades 0 and 3 supply the two ends of the preview; the bonuses of the two grades between are
    // not read.
    const int32_t best = intCell(tables::kStrengthenStep, row, tables::strengthenstep::kBonus0);
    const int32_t worst = intCell(tables::kStrengthenStep, row, tables::strengthenstep::kBonus3);
    int32_t value = 0;
    int label = 0;
    const int32_t slot = getProperty(kDetailType);
    // The same choice as in strengthen: slot 0 previews attack, slots 1 to 4 defence. Any other
    // slot gains nothing from a step, so the text ends after the heading.
    if (slot == 0) {
        value = getProperty(kRolledHP + 3);
        label = 44;
    } else if (slot >= 1 && slot <= 4) {
        value = getProperty(kRolledHP + 4);
        label = 45;
    } else {
        return out.str();
    }
    const float v = static_cast<float>(value);
    // Bonuses count in ten-thousandths of the rolled value, and fractions are cut off. With a
    // rolled value of 450, a worst bonus of 100 and a best of 300, the results 4.5 and 13.5 show
    // as +4~+13.
    const int32_t low = static_cast<int32_t>(static_cast<float>(worst) * v / 10000.0f);
    const int32_t high = static_cast<int32_t>(static_cast<float>(best) * v / 10000.0f);
    out << makeWikiIndent(10) << makeWikiIndent(10)
        << text(S(label) + S(1002) + Tools::toString(v), kGrowthLineSize, kValueColour) << makeWikiIndent(10)
        << makeWikiIndent(10) << text("+" + number(low) + "~+" + number(high), kGrowthLineSize, kGreenColour, true);
    return out.str();
}

}  // namespace tw
