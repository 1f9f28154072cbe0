#pragma once

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <string>
#include <vector>

#include "engine/base/Random.h"
#include "game/Game/GameData/GameDataManager.h"
#include "tests/support/LoaderChecks.h"
#include "tools/datafmt/GameDataFormats.h"

namespace tw::test {

// A list of rows (a piece's rare attributes, in pool blocks) as a plain
// vector, to compare.
template <typename List>
std::vector<int> rowsOf(const List& list) {
    return std::vector<int>(list.begin(), list.end());
}

// The goods' data tables in the game's format, small enough to reason
// about: sundry goods (1), equipment (2), rare attributes (5), particle
// files (8), soul fighters (11), sets (13), soul scraps (14), strengthen
// rows and steps (15, 16), set bonuses (21) and package sizes (32), with
// the configuration row (0), two hero roles (3) and the configuration
// strings the information and growth texts place.
struct GoodsTestData {
    // Sundry goods.
    enum Sundry {
        kCopper = 0, kIngot = 1, kExperience = 2,
        kStone = 3, kIron = 4, kCrystal = 5,
        kPotion = 6,     // stack limit 5
        kRuby = 7,       // gem: HP 100, attack 10, critical 250
        kTalisman = 8,
        kRefineStone = 9,
        kLimitless = 10,  // stack limit 0
        kComposeMaterial = 11,
        kSapphire = 12,  // gem: defence 20, hit 30
        kSundryCount
    };
    // Equipment rows (role 0 unless said otherwise).
    enum Equip {
        kSword = 0,      // slot 0, set 0, three rare candidates
        kHelmet = 1,     // slot 1, set 0
        kRing = 2,       // slot 4, no set
        kArmour = 3,     // slot 2, set 0
        kBoots = 4,      // slot 3, set 0
        kStaff = 5,      // role 1, slot 0
        kHeavyBlade = 6, // slot 0, level 30
        kFixedBlade = 7, // slot 0: every bound fixed, no random part
        kFixedHelm = 8,  // slot 1: fixed too, set 0
        kRareHeavy = 9,  // asks for more rare attributes than its list holds
        kWeightless = 10, // rare candidates of weight 0 only
        kEquipCount
    };
    static constexpr int kFighters = 5;

    static std::vector<int16_t> types(size_t n, int16_t type = 1) { return std::vector<int16_t>(n, type); }

    // A row of zeros of the table's types, then the given cells.
    static datafmt::DataRow row(const datafmt::DataTable& table, std::map<int, datafmt::DataCell> cells,
                                std::vector<std::array<int16_t, 4>> list = {}) {
        datafmt::DataRow r;
        for (size_t c = 0; c < table.types.size(); ++c) {
            auto it = cells.find(static_cast<int>(c));
            if (it != cells.end()) {
                r.cells.push_back(it->second);
            } else if (table.types[c] == 0) {
                r.cells.push_back(datafmt::DataCell::string(""));
            } else if (table.types[c] == 2) {
                r.cells.push_back(datafmt::DataCell::pair(0, 0));
            } else {
                r.cells.push_back(datafmt::DataCell::integer(0));
            }
        }
        r.list = std::move(list);
        return r;
    }

    static datafmt::DataCell i(int32_t v) { return datafmt::DataCell::integer(v); }
    static datafmt::DataCell p(int16_t a, int16_t b) { return datafmt::DataCell::pair(a, b); }
    static datafmt::DataCell s(std::string t) { return datafmt::DataCell::string(std::move(t)); }

    static std::vector<datafmt::DataTable> tables() {
        std::vector<datafmt::DataTable> t(33);

        datafmt::DataTable& config = t[0];
        config.types = types(38);
        for (int c : {9, 10, 18, 30, 31, 33}) config.types[c] = 2;
        config.rows.push_back(row(config, {{9, p(10, 3)}, {10, p(10, 4)}, {18, p(30, 0)}, {30, p(31, 1)},
                                           {31, p(31, 2)}, {33, p(0, 1)}}));

        datafmt::DataTable& roles = t[3];
        roles.types = types(27);
        roles.types[19] = 2;
        for (int role = 0; role < 2; ++role) roles.rows.push_back(row(roles, {{2, i(300)}, {20, i(role)}}));

        datafmt::DataTable& sundry = t[1];
        sundry.types = types(29);
        sundry.types[0] = sundry.types[1] = 0;
        sundry.types[4] = sundry.types[26] = 2;
        auto good = [&](const char* name, int detail, int limit, int price, int quality,
                        std::map<int, datafmt::DataCell> more = {}) {
            std::map<int, datafmt::DataCell> cells = {{0, s(name)}, {1, s(std::string(name) + " text")},
                                                      {2, i(quality)}, {4, p(20, int16_t(sundry.rows.size()))},
                                                      {5, i(limit)}, {6, i(detail)}, {7, i(price)}, {18, i(1)},
                                                      {26, p(-1, -1)}};
            for (auto& [c, v] : more) cells[c] = v;
            sundry.rows.push_back(row(sundry, cells));
        };
        good("copper", 7, 999, 0, 1, {{8, i(100)}});
        good("ingot", 8, 999, 0, 3, {{8, i(5)}});
        good("experience", 10, 999, 0, 1, {{8, i(200)}});
        good("stone", 3, 99, 10, 1);
        good("iron", 3, 99, 20, 2);
        good("crystal", 3, 99, 50, 3);
        good("potion", 2, 5, 5, 1);
        good("ruby", 4, 99, 40, 2, {{12, i(100)}, {13, i(10)}, {17, i(250)}, {23, i(200)}});
        good("talisman", 5, 99, 0, 2, {{9, i(10)}, {10, i(10)}, {11, i(5)}});
        good("refine stone", 6, 99, 30, 2);
        good("limitless", 2, 0, 1, 1);
        // Three compose into a sapphire for 100 copper and 10 ingots.
        good("compose material", 1, 99, 2, 1,
             {{17, i(7)}, {24, i(66)}, {25, i(3)}, {26, p(1, kSapphire)}, {27, i(100)}, {28, i(10)}});
        good("sapphire", 4, 99, 40, 2, {{14, i(20)}, {15, i(30)}, {23, i(300)}});

        datafmt::DataTable& abilities = t[5];
        abilities.types = types(15);
        abilities.types[0] = abilities.types[1] = 0;
        for (int r = 0; r < 8; ++r) {
            // Row 0 and row 7 weigh nothing; the others 10 each.
            const int weight = (r == 0 || r == 7) ? 0 : 10;
            abilities.rows.push_back(row(abilities, {{0, s("a" + std::to_string(r))}, {1, s("rare " + std::to_string(r))},
                                                     {2, i(weight)}, {12, i(100 * r)}, {14, i(r)}}));
        }

        datafmt::DataTable& equipment = t[2];
        equipment.types = types(39);
        equipment.types[0] = equipment.types[6] = 0;
        for (int c : {7, 30, 33}) equipment.types[c] = 2;
        struct Piece {
            const char* name;
            int role, slot, level, quality, set, price;
            std::array<int, 18> bounds;
            int gemSlots, rareCount, rareFixed;
            std::vector<std::array<int16_t, 4>> list;
        };
        const std::array<int, 18> swordBounds = {0, 0, 0, 0, 0, 0, 20, 30, 0, 0, 0, 0, 0, 0, 0, 0, 50, 100};
        const std::array<int, 18> helmBounds = {80, 120, 0, 0, 0, 0, 0, 0, 8, 12, 0, 0, 0, 0, 0, 0, 0, 0};
        const std::array<int, 18> fixedBlade = {500, 500, 10, 10, 30, 30, 100, 100, 40, 40, 5, 5, 60, 60, 70, 70, 250, 250};
        const std::array<int, 18> fixedHelm = {300, 300, 0, 0, 0, 0, 0, 0, 50, 50, 0, 0, 0, 0, 0, 0, 100, 100};
        const std::vector<std::array<int16_t, 4>> three = {{5, 1, 0, 0}, {5, 2, 0, 0}, {5, 3, 0, 0}};
        const std::vector<Piece> pieces = {
            {"sword", 0, 0, 1, 1, 0, 50, swordBounds, 2, 3, 0, three},
            {"helmet", 0, 1, 1, 1, 0, 30, helmBounds, 2, 2, 1, {{5, 4, 0, 0}, {5, 5, 0, 0}}},
            {"ring", 0, 4, 1, 2, -1, 60, helmBounds, 0, 1, 1, {{5, 6, 0, 0}, {1, 2, 0, 0}}},
            {"armour", 0, 2, 1, 1, 0, 40, helmBounds, 1, 0, 1, {}},
            {"boots", 0, 3, 1, 1, 0, 25, helmBounds, 1, 0, 1, {}},
            {"staff", 1, 0, 1, 1, -1, 50, swordBounds, 1, 0, 1, {}},
            {"heavy blade", 0, 0, 30, 3, -1, 500, swordBounds, 4, 0, 1, {}},
            {"fixed blade", 0, 0, 5, 3, 0, 250, fixedBlade, 4, 2, 1, {{5, 1, 0, 0}, {5, 3, 0, 0}}},
            {"fixed helm", 0, 1, 5, 2, 0, 100, fixedHelm, 0, 0, 1, {}},
            {"greedy", 0, 2, 1, 1, -1, 10, helmBounds, 0, 3, 1, {{5, 1, 0, 0}, {5, 2, 0, 0}}},
            {"weightless", 0, 3, 1, 1, -1, 10, helmBounds, 0, 2, 1, {{5, 0, 0, 0}, {5, 7, 0, 0}}},
        };
        for (const Piece& piece : pieces) {
            std::map<int, datafmt::DataCell> cells = {
                {0, s(piece.name)}, {1, i(piece.price)}, {2, i(piece.quality)}, {5, i(piece.level)},
                {6, s(std::string("about ") + piece.name)}, {7, p(21, int16_t(equipment.rows.size()))},
                {8, i(piece.role)}, {9, i(piece.slot + 1)}, {10, i(5)}, {11, i(piece.slot)},
                {30, p(13, int16_t(piece.set))}, {31, i(piece.slot + 1)}, {32, i(0)}, {33, p(15, 0)},
                {34, i(5)}, {35, i(piece.gemSlots)}, {36, i(piece.rareCount)}, {37, i(1)}, {38, i(piece.rareFixed)}};
            for (int b = 0; b < 18; ++b) cells[12 + b] = i(piece.bounds[b]);
            equipment.rows.push_back(row(equipment, cells, piece.list));
        }

        datafmt::DataTable& fighters = t[11];
        fighters.types = types(75);
        fighters.types[0] = fighters.types[1] = 0;
        for (int c : {2, 30, 32, 33, 36, 37, 38, 66, 73}) fighters.types[c] = 2;
        for (int f = 0; f < kFighters; ++f) {
            std::map<int, datafmt::DataCell> cells = {
                {0, s("fighter " + std::to_string(f))}, {1, s("fighter text " + std::to_string(f))},
                {14, i(3)}, {15, i(100)}, {16, i(1)}, {17, i(9)}, {27, i(1000)}, {28, i(20)}, {29, i(5)},
                {34, i(200)}, {38, p(7, int16_t(f))}, {66, p(14, int16_t(f))}};
            // Statistics 13 to 21 from columns 18 to 26.
            for (int k = 0; k < 9; ++k) cells[18 + k] = i(10 * (k + 1));
            // A level's growth of slots 0 to 7: each its own number.
            for (int k = 0; k < 8; ++k) cells[6 + k] = i(100 * (k + 1) + f);
            cells[37] = p(int16_t(40 + f), 2);
            cells[39] = i(f % 2);
            cells[40] = i((f + 1) % 2);
            for (int stage = 0; stage < 6; ++stage) {
                cells[41 + stage] = i(5 * stage + f);
                cells[47 + stage] = i(3 * stage);
            }
            for (int k = 0; k < 4; ++k) cells[53 + k] = i(-1);
            cells[74] = i(30 + f);
            // Evolution steps {money kind, price, materials}: copper, ingots,
            // copper, a kind that is no money, ingots.
            fighters.rows.push_back(
                row(fighters, cells, {{0, 500, 2, 0}, {1, 50, 3, 0}, {0, 800, 4, 0}, {2, 10, 1, 0}, {1, 60, 5, 0}}));
        }

        datafmt::DataTable& sets = t[13];
        sets.types = {0, 2, 2, 2, 2, 2, 2, 2};
        sets.rows.push_back(row(sets, {{0, s("green set")}, {1, p(21, 0)}, {2, p(21, 1)}, {3, p(21, 2)},
                                       {4, p(2, kSword)}, {5, p(2, kHelmet)}, {6, p(2, kArmour)}, {7, p(2, kBoots)}}));

        datafmt::DataTable& scraps = t[14];
        scraps.types = {0, 0, 1, 1, 1, 2, 1, 1, 1};
        for (int f = 0; f < kFighters; ++f)
            scraps.rows.push_back(row(scraps, {{0, s("scrap " + std::to_string(f))}, {2, i(2)}, {3, i(10)},
                                               {4, i(99)}, {5, p(11, int16_t(f))}, {6, i(20)}, {7, i(4)}}));

        datafmt::DataTable& bonuses = t[21];
        bonuses.types = {0};
        bonuses.rows.push_back(row(bonuses, {{0, s("two")}}, {{5, 1, 0, 0}}));
        bonuses.rows.push_back(row(bonuses, {{0, s("three")}}, {{5, 2, 0, 0}}));
        bonuses.rows.push_back(row(bonuses, {{0, s("four")}}, {{5, 3, 0, 0}, {5, 4, 0, 0}}));

        // Strengthening: one row of six levels (0 to 5), each a step of
        // table 16: row 0 stones only, row 1 no material at all, row 2 all
        // three materials with thresholds 0 (always grade 3).
        datafmt::DataTable& strengthen = t[15];
        strengthen.types = types(6, 2);
        strengthen.rows.push_back(
            row(strengthen, {{0, p(16, 0)}, {1, p(16, 2)}, {2, p(16, 1)}, {3, p(16, 0)}, {4, p(16, 2)}, {5, p(16, 0)}}));
        datafmt::DataTable& steps = t[16];
        steps.types = types(18);
        auto stepRow = [&](std::array<int, 18> c) {
            std::map<int, datafmt::DataCell> cells;
            for (int k = 0; k < 18; ++k) cells[k] = i(c[static_cast<size_t>(k)]);
            steps.rows.push_back(row(steps, cells));
        };
        //       stones iron crystal copper growth | back: stones  iron  crystal | chances   | bonuses
        stepRow({2, 0, 0, 100, 10, 1, 1, 0, 1, 0, 0, 10, 30, 60, 1500, 1000, 700, 500});
        stepRow({0, 0, 0, 50, 0, 0, 0, 0, 0, 0, 0, 40, 40, 40, 1200, 900, 600, 300});
        stepRow({1, 2, 3, 200, 20, 2, 0, 1, 0, 1, 1, 0, 0, 0, 2000, 1500, 1000, 800});

        // Particle files: rows 2 to 5 the strengthen grades 3 to 0.
        datafmt::DataTable& particles = t[8];
        particles.types = {0};
        for (const char* file : {"", "", "p/grade3.plist", "p/grade2.plist", "p/grade1.plist", "p/grade0.plist"})
            particles.rows.push_back(row(particles, {{0, s(file)}}));

        datafmt::DataTable& packages = t[32];
        packages.types = types(4);
        // 5 x 4 grids, each with its own free cells, first price and step:
        // the equipment bag, the item bag, the limited storage.
        packages.rows.push_back(row(packages, {{0, i(20)}, {1, i(8)}, {2, i(50)}, {3, i(10)}}));
        packages.rows.push_back(row(packages, {{0, i(20)}, {1, i(12)}, {2, i(40)}, {3, i(5)}}));
        packages.rows.push_back(row(packages, {{0, i(20)}, {1, i(4)}, {2, i(30)}, {3, i(20)}}));
        return t;
    }

    static std::map<int, std::string> strings() {
        std::map<int, std::string> out;
        for (int k : {1, 2, 3, 4, 5, 6, 7, 8, 9, 33, 39, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 61, 62,
                      63, 64, 65, 66, 67, 90, 93, 110, 139})
            out[k] = "S" + std::to_string(k);
        out[1001] = ":";
        out[1002] = "=";
        return out;
    }

    // The tables and strings into the game data manager.
    static void load() { load(tables()); }
    static void load(const std::vector<datafmt::DataTable>& changed) {
        std::string bytes;
        std::string error;
        ASSERT_TRUE(datafmt::writeGameData(changed, bytes, error)) << error;
        GameDataManager& manager = GameDataManager::instance();
        ASSERT_TRUE(manager.loadTables(*testsupport::streamOf(bytes), error)) << error;
        manager.loadStringTable(datafmt::writeStringTable(strings()));
    }
};

// Loads the goods data and seeds the random engine, so every roll of a
// test is the same on every run.
class GoodsDataTest : public ::testing::Test {
protected:
    GoodsDataTest() {
        GoodsTestData::load();
        engine::RandomHelper::seed(20);
    }
};

}  // namespace tw::test
