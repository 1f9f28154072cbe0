/*
 * Checks the goods, shop, reward and fight tables for values the game cannot use: ids of rows that
 * do not exist, counts and ranges out of bounds, lists with nothing to draw. checkGoods is the
 * entry: it walks the goods tables, calls checkRecords for the tables whose bad rows are dropped,
 * then tests reward lists, revive bonuses and packages. The tables are read and not changed, and
 * no state is carried from row to row. A bad row does not stop the walk, and one row may be
 * reported several times.
 */
#include "tools/datacheck/GoodsCheck.h"

#include "game/Game/GameData/GameDataManager.h"
#include "game/Game/GameData/Tables.h"
#include "game/Game/Wiki/Wiki.h"

namespace tw::datacheck {

namespace {

std::string at(int table, int row) { return "table " + std::to_string(table) + " row " + std::to_string(row); }

// Takes the second number of a {kind, id} pair and gives -1 for a missing or short pair. hasRow
// refuses -1, so callers need no separate test for an absent cell.
int second(const GameDataManager& data, int table, int row, int column) {
    const std::vector<int>* pair = data.getPairData(table, row, column);
    return pair && pair->size() >= 2 ? (*pair)[1] : -1;
}

// Rows count from 0, so a table of 10 rows accepts 0 to 9. The lower test is what lets -1 stand
// for an absent value in the checks below.
bool hasRow(const GameDataManager& data, int table, int row) { return row >= 0 && row < data.getRowCount(table); }

// A good is a kind and an id: the kind is also the number of the table that holds the good, and
// the id is its row there. The kind is tested first, so an unknown one such as -1 is not used as a
// table number.
bool makesGood(const GameDataManager& data, int kind, int id) {
    using namespace tables;
    const bool known = kind == kSundry || kind == kEquipment || kind == kSoulFighter || kind == kSoulScrap;
    return known && hasRow(data, kind, id);
}

std::string good(int kind, int id) { return std::to_string(kind) + "/" + std::to_string(id); }

// True when the markup ends inside a line: its last text, image, animation
// or indent has no line break after it. The help screen shows its text in
// a scroll region, and a line still open when the region closes goes under
// it, outside the text area.
bool endsInOpenLine(const std::string& markup) {
    // The handlers overwrite this one flag as units are met, so at the end it describes the last
    // unit. "a[absLF ]" leaves it false, "a[absLF ]b" leaves it true, and markup that calls no
    // handler leaves it false.
    bool open = false;
    auto opens = [&open](std::shared_ptr<WikiUnitBase>&, WikiContext&, const char*, const char*, const char*) {
        open = true;
    };
    auto closes = [&open](std::shared_ptr<WikiUnitBase>&, WikiContext&, const char*, const char*, const char*) {
        open = false;
    };
    // The handlers ignore their arguments and draw nothing: the markup is run through solely for
    // the order of its units. They hold a reference to the local flag, so they must not be kept
    // beyond this call.
    Wiki wiki;
    wiki.initImpl(WikiOf<WikiText>(opens), WikiOf<WikiPathImage>(opens), WikiOf<WikiDataImage>(opens),
                  WikiOf<WikiAnimation>(opens), WikiOf<Wikiindent>(opens), WikiOf<WikiabsLF>(closes),
                  WikiOf<WikiLF>(closes));
    WikiContext context;
    doString(wiki, context, markup);
    return open;
}

// The rows of the shop, reward and fight tables that their record builders
// refuse (the goods manager leaves them out): each named by its record and
// the field that makes it unusable.
void checkRecords(const GameDataManager& data,
                  const std::function<void(const std::string& where, const std::string& what)>& report) {
    using namespace tables;
    auto field = [](int table, int row, int column, const char* name) {
        return at(table, row) + " column " + std::to_string(column) + " (" + name + ")";
    };
    auto entry = [](int table, int row, int i) { return at(table, row) + " list entry " + std::to_string(i); };
    // For faults that make a record builder drop the row. A problem that leaves the row in use
    // must go to `report` directly, since the closing words added here would be untrue for it.
    auto refused = [&](const std::string& where, const char* record, const std::string& why) {
        report(where, std::string(record) + ": " + why + "; the row is left out");
    };
    auto moneyKind = [&](int table, int row, int column, const char* record) {
        const int kind = data.getIntData(table, row, column, -1);
        if (kind != 0 && kind != 1)
            refused(field(table, row, column, "money kind"), record,
                    "money kind " + std::to_string(kind) + " is neither copper (0) nor ingots (1)");
    };
    auto role = [&](int table, int row, int column, const char* record) {
        const int r = data.getIntData(table, row, column, -1);
        if (r != 0 && r != 1)
            refused(field(table, row, column, "role"), record,
                    "hero role " + std::to_string(r) + " is neither 0 nor 1");
    };
    // {kind, id, least, most} entries whose counts are drawn.
    auto drawnGoods = [&](int table, int row, const char* record) {
        // The range test is the else branch of the existence test, so an entry gives one report at
        // most. Counts 1 to 3 pass, and so does 2 to 2, a fixed count; 0 to 3 fails for its lower
        // end and 5 to 2 as reversed. An empty list gives no report.
        for (int i = 0; i < data.getRowListSize(table, row); ++i) {
            const int kind = data.getRowListItem0(table, row, i), id = data.getRowListItem1(table, row, i);
            const int least = data.getRowListItem2(table, row, i), most = data.getRowListItem3(table, row, i);
            if (!makesGood(data, kind, id))
                refused(entry(table, row, i), record, "good " + good(kind, id) + " is no good the factory can make");
            else if (least < 1 || most < least)
                refused(
                    entry(table, row, i), record,
                    "count range " + std::to_string(least) + " to " + std::to_string(most) + " is below 1 or reversed");
        }
    };

    for (int row = 0; row < data.getRowCount(kIngotShop); ++row) {
        const char* record = "IngotShopInfo";
        // The cell holds a bare id and no kind, so it is looked up among the sundry goods alone.
        // Of the two numbers tested below, the count must be at least 1, while a price of 0
        // passes.
        const int id = data.getIntData(kIngotShop, row, ingotshop::kGood, -1);
        if (!hasRow(data, kSundry, id))
            refused(field(kIngotShop, row, ingotshop::kGood, "good"), record,
                    "sundry good " + std::to_string(id) + " does not exist");
        if (data.getIntData(kIngotShop, row, ingotshop::kCount, 0) < 1)
            refused(field(kIngotShop, row, ingotshop::kCount, "count"), record, "count below 1");
        if (data.getIntData(kIngotShop, row, ingotshop::kCopper, 0) < 0)
            refused(field(kIngotShop, row, ingotshop::kCopper, "copper"), record, "negative price");
    }
    for (int row = 0; row < data.getRowCount(kLottery); ++row) {
        const char* record = "LotteryData";
        const int kind = data.getIntData(kLottery, row, lottery::kKind, -1);
        if (kind != 0 && kind != 1)
            refused(field(kLottery, row, lottery::kKind, "kind"), record,
                    "pool kind " + std::to_string(kind) + " is neither 0 nor 1");
        // The good's kind and id sit in two columns of their own, and this kind is not the pool
        // kind tested above. The report names the id column even when the kind is the wrong half;
        // its text shows both.
        const int type = data.getIntData(kLottery, row, lottery::kGoodType, -1),
                  id = data.getIntData(kLottery, row, lottery::kGoodId, -1);
        if (!makesGood(data, type, id))
            refused(field(kLottery, row, lottery::kGoodId, "good"), record,
                    "good " + good(type, id) + " is no good the factory can make");
    }
    for (int row = 0; row < data.getRowCount(kRewardCondition); ++row) {
        const char* record = "RewardInfo";
        const int condition = data.getIntData(kRewardCondition, row, rewards::kCondition, -1);
        if (condition < 0 || condition > 2)
            refused(field(kRewardCondition, row, rewards::kCondition, "condition"), record,
                    "condition " + std::to_string(condition) + " is not 0 to 2");
        // The variable is tested for condition 2 alone; under 0 and 1 the cell may hold anything.
        // With 8 system variables, 0 to 7 pass. When the count is 0 the test is skipped, as
        // otherwise each row with condition 2 would be reported.
        const int variable = data.getIntData(kRewardCondition, row, rewards::kVariable, -1);
        if (condition == 2 && data.getSystemVariateCount() > 0 &&
            (variable < 0 || variable >= data.getSystemVariateCount()))
            refused(field(kRewardCondition, row, rewards::kVariable, "variable"), record,
                    "system variable " + std::to_string(variable) + " does not exist");
        drawnGoods(kRewardCondition, row, record);
    }
    for (int row = 0; row < data.getRowCount(kSetShop); ++row) {
        const char* record = "EquipmentSetInfo";
        role(kSetShop, row, setshop::kRole, record);
        for (int i = 0; i < data.getRowListSize(kSetShop, row); ++i) {
            // These entries are {kind, id, money kind, price}: the last two numbers are no count
            // range, so drawnGoods does not fit them. The three tests are independent, and one
            // entry can give up to three reports.
            const int kind = data.getRowListItem0(kSetShop, row, i), id = data.getRowListItem1(kSetShop, row, i);
            const int money = data.getRowListItem2(kSetShop, row, i), price = data.getRowListItem3(kSetShop, row, i);
            if (kind != kEquipment || !hasRow(data, kEquipment, id))
                refused(entry(kSetShop, row, i), record, "piece " + good(kind, id) + " is no equipment");
            if (money != 0 && money != 1)
                refused(entry(kSetShop, row, i), record,
                        "money kind " + std::to_string(money) + " is neither copper (0) nor ingots (1)");
            if (price < 0) refused(entry(kSetShop, row, i), record, "negative price");
        }
    }
    for (int row = 0; row < data.getRowCount(kSuitDisplay); ++row) {
        const char* record = "EquipmentSetShowInfo";
        role(kSuitDisplay, row, suitdisplay::kRole, record);
        // Both ends are included, and each column between them must name a good. A missing or
        // short pair becomes -1/-1, which makesGood refuses, so a gap in the suit is reported at
        // its own column.
        for (int c = suitdisplay::kFirstGood; c <= suitdisplay::kLastGood; ++c) {
            const std::vector<int>* pair = data.getPairData(kSuitDisplay, row, c);
            const int kind = pair && pair->size() >= 2 ? (*pair)[0] : -1,
                      id = pair && pair->size() >= 2 ? (*pair)[1] : -1;
            if (!makesGood(data, kind, id))
                refused(field(kSuitDisplay, row, c, "good"), record,
                        "good " + good(kind, id) + " is no good the factory can make");
        }
    }
    for (int row = 0; row < data.getRowCount(kGodFight); ++row) {
        const char* record = "GodFightInfo";
        if (data.getIntData(kGodFight, row, godfight::kFight, -1) < 0)
            refused(field(kGodFight, row, godfight::kFight, "fight"), record, "negative fight key");
        if (data.getIntData(kGodFight, row, godfight::kLevel, -1) < 0)
            refused(field(kGodFight, row, godfight::kLevel, "level"), record, "negative level key");
        moneyKind(kGodFight, row, godfight::kMoneyKind, record);
        // The negative flag is kept apart from the sum because the sum can hide it: weights 5 and
        // -2 total 3, yet the row is refused. An empty list and one of zero weights both total 0
        // and fail the same test.
        long total = 0;
        bool negative = false;
        for (int i = 0; i < data.getRowListSize(kGodFight, row); ++i) {
            const int weight = data.getRowListItem1(kGodFight, row, i);
            negative = negative || weight < 0;
            total += weight;
        }
        if (negative || total <= 0)
            refused(at(kGodFight, row) + " list", record, "no scene of positive weight to draw");
    }
    for (int row = 0; row < data.getRowCount(kHelp); ++row) {
        const std::string* text = data.getStringData(kHelp, row, help::kText);
        // A missing text and an empty one count as the same fault. The open last line goes to
        // `report` and not to `refused`, because that row is still shown.
        if (!text || text->empty()) refused(field(kHelp, row, help::kText, "text"), "HelpInfo", "empty text");
        else if (endsInOpenLine(*text))
            report(field(kHelp, row, help::kText, "text"),
                   "HelpInfo: its last line has no \"[absLF ]\" after it: the help screen shows that line below "
                   "its text area");
    }
    for (int row = 0; row < data.getRowCount(kRelic); ++row) {
        const char* record = "ArtifactExchange";
        role(kRelic, row, relic::kRole, record);
        // The second number of the pair is a row of the pay point table, and it is used when the
        // first is not negative. This branch takes the pairs that point at a missing row, so the
        // else branch can read the row's name without testing the row again.
        const std::vector<int>* pay = data.getPairData(kRelic, row, relic::kPayPoint);
        if (pay && pay->size() >= 2 && (*pay)[0] >= 0 && !hasRow(data, kPayPoint, (*pay)[1])) {
            refused(field(kRelic, row, relic::kPayPoint, "payPoint"), record,
                    "pay point row " + std::to_string((*pay)[1]) + " of table 39 does not exist");
        } else {
            // The take button does nothing without an ingot pack of the
            // relic's pay name, even for a hero holding the price.
            const std::string* name = pay && pay->size() >= 2 && (*pay)[0] >= 0
                                          ? data.getStringData(kPayPoint, (*pay)[1], 0)
                                          : nullptr;
            bool sold = false;
            // Packs are matched by pay name and not by row number, so a pack on another pay row
            // with the same name counts. A null name skips the loop and ends as not sold; that is
            // how a relic with a missing or short pay cell, or a negative first number, is
            // refused. A pack whose own pay row does not exist is passed over.
            for (int pack = 0; name && pack < data.getRowCount(kIngotPack) && !sold; ++pack) {
                const int payRow = data.getIntData(kIngotPack, pack, 3, -1);
                const std::string* packName = hasRow(data, kPayPoint, payRow) ? data.getStringData(kPayPoint, payRow, 0) : nullptr;
                sold = packName && *packName == *name;
            }
            if (!sold)
                refused(field(kRelic, row, relic::kPayPoint, "payPoint"), record,
                        "no ingot pack of table 41 is sold under its pay name: the pack cannot be taken");
        }
        drawnGoods(kRelic, row, record);
    }
    for (int row = 0; row < data.getRowCount(kLevelChallenge); ++row) {
        const char* record = "LevelChallengeInfo";
        moneyKind(kLevelChallenge, row, challenge::kMoneyKind, record);
        if (data.getIntData(kLevelChallenge, row, challenge::kPrice, 0) < 0)
            refused(field(kLevelChallenge, row, challenge::kPrice, "price"), record, "negative price");
        if (data.getIntData(kLevelChallenge, row, challenge::kScene, -1) < 0)
            refused(field(kLevelChallenge, row, challenge::kScene, "scene"), record, "no scene");
        // The hub shows the text as one markup unit: a "]" would end it there.
        const std::string* text = data.getStringData(kLevelChallenge, row, challenge::kText);
        // A missing text passes, since there is nothing in it that could end the unit early.
        if (text && text->find(']') != std::string::npos)
            refused(field(kLevelChallenge, row, challenge::kText, "text"), record,
                    "a \"]\" ends the hub's text there (the rest is not shown)");
    }
}

}  // namespace

void checkGoods(const GameDataManager& data,
                const std::function<void(const std::string& where, const std::string& what)>& report) {
    using namespace tables;
    // The package number is used as an index, so -1 is as wrong as 3. The same bound of three
    // packages returns in the last loop of this function.
    auto packageColumn = [&](int table, int row, int column) {
        const int package = data.getIntData(table, row, column, -1);
        if (package < 0 || package > 2)
            report(at(table, row) + " column " + std::to_string(column),
                   "package " + std::to_string(package) + ": the goods manager has packages 0 to 2");
    };
    auto stackLimit = [&](int table, int row, int column) {
        if (data.getIntData(table, row, column, 0) < 1)
            report(at(table, row) + " column " + std::to_string(column), "stack limit below 1");
    };

    for (int row = 0; row < data.getRowCount(kSundry); ++row) {
        packageColumn(kSundry, row, sundry::kPackage);
        stackLimit(kSundry, row, sundry::kStackLimit);
    }

    for (int row = 0; row < data.getRowCount(kEquipment); ++row) {
        packageColumn(kEquipment, row, equipment::kPackage);
        // Bounds lie side by side as lower and upper, so the loop moves by two and compares c with
        // c + 1. Stopping before kLastBound keeps c + 1 inside the block. Equal bounds pass.
        for (int c = equipment::kFirstBound; c < equipment::kLastBound; c += 2) {
            if (data.getIntData(kEquipment, row, c) > data.getIntData(kEquipment, row, c + 1))
                report(at(kEquipment, row) + " columns " + std::to_string(c) + "-" + std::to_string(c + 1),
                       "lower attribute bound above the upper one");
        }
        const int slots = data.getIntData(kEquipment, row, equipment::kGemSlots, -1);
        if (slots < 0 || slots > 4)
            report(at(kEquipment, row) + " column " + std::to_string(equipment::kGemSlots), "gem slots beyond 0 to 4");
        // Slot 5 of the hero's worn map is the soul fighter's.
        if (data.getIntData(kEquipment, row, equipment::kDetailType) == 5)
            report(at(kEquipment, row) + " column " + std::to_string(equipment::kDetailType),
                   "detail type 5 is the soul fighter's slot");
        for (int i = 0; i < data.getRowListSize(kEquipment, row); ++i) {
            // The list can mix entry types, told apart by their first number. Other types are
            // skipped, because their second number need not be a row of table 5.
            if (data.getRowListItem0(kEquipment, row, i) != equipment::kRareCandidateEntry) continue;
            const int ability = data.getRowListItem1(kEquipment, row, i);
            if (!hasRow(data, kRareAttribute, ability))
                report(at(kEquipment, row) + " list entry " + std::to_string(i),
                       "rare attribute " + std::to_string(ability) + " is no row of table 5");
        }
    }

    for (int row = 0; row < data.getRowCount(kEquipmentSet); ++row) {
        for (int column = equipmentset::kFirstPiece; column <= equipmentset::kLastPiece; ++column) {
            // The kind half of the pair is not looked at: the id is taken as an equipment row. A
            // missing pair arrives as -1 and is reported as set piece -1.
            const int piece = second(data, kEquipmentSet, row, column);
            if (!hasRow(data, kEquipment, piece))
                report(at(kEquipmentSet, row) + " column " + std::to_string(column),
                       "set piece " + std::to_string(piece) + " is no row of table 2");
        }
    }
    // The relic offers (kinds 2 to 4) show the record of that id for the
    // hero's role: each kind needs one per role.
    for (int kind = 2; kind <= 4; ++kind)
        for (int role = 0; role <= 1; ++role) {
            // Three kinds and two roles make six combinations, each searched for on its own. The
            // id column is compared, not the row number, and the search stops at the first match,
            // so a second relic of the same kind and role goes unnoticed.
            bool found = false;
            for (int row = 0; row < data.getRowCount(kRelic) && !found; ++row)
                found = data.getIntData(kRelic, row, relic::kId, -1) == kind &&
                        data.getIntData(kRelic, row, relic::kRole, -1) == role;
            if (!found)
                report("table " + std::to_string(kRelic) + " column " + std::to_string(relic::kId) + " (id " +
                           std::to_string(kind) + ")",
                       "no relic for hero role " + std::to_string(role) + ": offer kind " + std::to_string(kind) +
                           " shows that hero an empty pack");
        }

    for (int row = 0; row < data.getRowCount(kSetBonus); ++row) {
        for (int i = 0; i < data.getRowListSize(kSetBonus, row); ++i) {
            // Unlike in the equipment lists, entries are not filtered by type here: the second
            // number of each one must be a row of table 5.
            const int ability = data.getRowListItem1(kSetBonus, row, i);
            if (!hasRow(data, kRareAttribute, ability))
                report(at(kSetBonus, row) + " list entry " + std::to_string(i),
                       "set bonus " + std::to_string(ability) + " is no row of table 5");
        }
    }

    for (int row = 0; row < data.getRowCount(kSoulFighter); ++row) {
        stackLimit(kSoulFighter, row, soulfighter::kStackLimit);
        // The soul screen makes a card of the fighter's material.
        const std::vector<int>* material = data.getPairData(kSoulFighter, row, soulfighter::kMaterial);
        // A missing or short material becomes -1/-1. It fails the kind test below, which stands
        // before hasRow so that -1 is not used as a table number.
        const int kind = material && material->size() >= 2 ? (*material)[0] : -1;
        const int id = material && material->size() >= 2 ? (*material)[1] : -1;
        const bool madeByFactory = kind == kSundry || kind == kEquipment || kind == kSoulFighter || kind == kSoulScrap;
        if (!madeByFactory || !hasRow(data, kind, id))
            report(at(kSoulFighter, row) + " column " + std::to_string(soulfighter::kMaterial),
                   "material " + std::to_string(kind) + "/" + std::to_string(id) + " is no good the factory can make");
    }
    for (int row = 0; row < data.getRowCount(kSoulScrap); ++row) stackLimit(kSoulScrap, row, soulscrap::kStackLimit);

    // Shares no state with the loops around it, so its place here affects just the order of the
    // reports.
    checkRecords(data, report);

    // The settlement's boxes and the kills draw from these lists: an entry
    // the factory cannot make is a draw that yields nothing.
    for (int row = 0; row < data.getRowCount(kReward); ++row)
        for (int i = 0; i < data.getRowListSize(kReward, row); ++i) {
            // Kind and id are all that is tested here; the count range that drawnGoods demands of
            // other lists is not.
            const int kind = data.getRowListItem0(kReward, row, i), id = data.getRowListItem1(kReward, row, i);
            if (!makesGood(data, kind, id))
                report(at(kReward, row) + " list entry " + std::to_string(i),
                       "good " + good(kind, id) + " is no good the factory can make");
        }
    for (int k = 0; k < 3; ++k) {
        // The three bonus goods are read from neighbouring columns of the one config row, so the
        // table must keep them adjacent, starting at kReviveBonusGood.
        const int column = config::kReviveBonusGood + k;
        const std::vector<int>* pair = data.getPairData(kConfig, config::kRow, column);
        const int kind = pair && pair->size() >= 2 ? (*pair)[0] : -1;
        const int id = pair && pair->size() >= 2 ? (*pair)[1] : -1;
        if (!makesGood(data, kind, id))
            report(at(kConfig, config::kRow) + " column " + std::to_string(column),
                   "revive bonus good " + good(kind, id) + " does not exist");
    }

    // The minimum serves both ways: rows past the third are ignored, as the goods manager has
    // three packages, and a shorter table is not read past its end.
    for (int row = 0; row < std::min(3, data.getRowCount(kPackage)); ++row) {
        const int cells = data.getIntData(kPackage, row, package::kCells);
        const int free = data.getIntData(kPackage, row, package::kFreeCells);
        const std::string where = at(kPackage, row) + " column ";
        // 24 cells make 6 full rows and pass; 22 leave a remainder of 2 and are reported. Free
        // cells may equal the cells, so 24 of 24 passes and 25 of 24 does not.
        if (cells % 4 != 0) report(where + std::to_string(package::kCells), "cells not a whole number of rows of 4");
        if (free < 0 || free > cells)
            report(where + std::to_string(package::kFreeCells), "free cells beyond the cells");
    }
}

}  // namespace tw::datacheck
