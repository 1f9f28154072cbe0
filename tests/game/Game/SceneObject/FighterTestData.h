/*
 * Builds the data tables that fighter tests run on, starting from the goods' tables and rewriting
 * tables 0, 3, 4 and 5. The enums are row numbers into tables 4 and 5, so they hold only while the
 * rows are added in the same order. tables() returns a fresh list by value, which lets other test
 * data change cells or swap whole tables before loading. load() passes the list on to the goods'
 * loader and then sets the hero's basic values.
 */
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "game/Game/GameData/Tables.h"
#include "game/Game/GameState/GameManager.h"
#include "tests/game/Game/Goods/GoodsTestData.h"

namespace tw::test {

// The goods' tables with what fighters read besides: the configuration
// row's shadow, level-up and marker animations, a hero role with every
// column its own value, monster rows and the special abilities.
struct FighterTestData : GoodsTestData {
    // Monster rows of table 4.
    enum Monster { kGrunt = 0, kChief = 1, kShy = 2, kBare = 3 };
    // Ability rows of table 5 (rows 0 to 7 are the goods' rare attributes:
    // 1 maximum HP, 2 attack, 3 defence, 4 vitality, 5 to 7 small bonuses).
    enum Ability {
        // Poison also has effect animation (0, 1), like kFreeze, but with position mode 0 where
        // kFreeze has 1.
        kPoison = 8,         // 30 frames, every 10, strength 7
        kStun = 9,           // 20 frames
        kFreeze = 10,        // 15 frames, effect animation (0, 1)
        kSlow = 11,          // 60 frames, strength 50
        kRegeneration = 12,  // 30 frames, every 10, +5
        kEndless = 13,       // endless regeneration, 40 frames, every 10, +3
        kResistPoison = 14,  // value 2 10
        kResistStun = 15,    // chance 20, 25 frames off
        kStackAttack = 16,   // stackable attack +5, chance 10
        // Same type as kPoison, 21, with the same frames and interval; only the strength differs,
        // 9 against 7.
        kStrongPoison = 17,  // strength 9
        kBurn = 18,          // 10 frames, every 5, strength 4
        kFixedAttack = 19,   // non-stackable attack +8, chance 30
        kConfusion = 20,     // 60 frames
        // Comes to 21 and sizes the spec array in tables(). A new ability goes in before it and
        // needs its spec entry at the same position; an entry left out at the end would be
        // zero-filled, with a null sound pointer.
        kAbilityCount
    };

    static std::vector<datafmt::DataTable> tables() {
        std::vector<datafmt::DataTable> t = GoodsTestData::tables();

        datafmt::DataTable& config = t[0];
        // Type 2 marks a column of pairs. Columns 9, 10, 18, 30, 31 and 33 get pairs below as
        // well, but their types stay as the goods' tables set them.
        for (int c : {2, 3, 13, 15, 16, 17}) config.types[c] = 2;
        // Replaces whatever rows the goods' configuration had with this single one, so a goods
        // value that is still needed has to be repeated here.
        config.rows = {row(config, {{2, p(0, 1)}, {3, p(0, 1)}, {9, p(10, 3)}, {10, p(10, 4)}, {13, p(0, 0)},
                                    {15, p(0, 0)}, {16, p(0, 1)}, {17, p(0, 1)}, {18, p(30, 0)}, {30, p(31, 1)},
                                    {31, p(31, 2)}, {33, p(0, 1)}})};

        datafmt::DataTable& roles = t[3];
        roles.types = types(36);
        roles.types[19] = 2;
        roles.rows.clear();
        // The two roles are alike except for column 20, which holds the row's own number.
        for (int role = 0; role < 2; ++role)
            roles.rows.push_back(row(roles, {{0, i(10)},  {1, i(2)},    {2, i(300)},  {3, i(20)},  {4, i(5)},
                                             {5, i(1)},   {6, i(50)},   {7, i(5)},    {8, i(9000)}, {9, i(10)},
                                             {10, i(500)}, {11, i(7)},  {12, i(300)}, {13, i(3)},  {19, p(0, 0)},
                                             {20, i(role)}, {21, i(0)}, {22, i(0)},   {23, i(1)},  {24, i(2)},
                                             {25, i(100)}, {26, i(50)}, {28, i(60)},  {29, i(40)}, {30, i(4)},
                                             {31, i(20)},  {32, i(2)},  {33, i(9000)}, {34, i(500)}, {35, i(300)}}));

        // The rows are appended without a clear, unlike in the role and ability tables, so the
        // Monster numbers match only if the goods' tables leave table 4 without rows.
        datafmt::DataTable& monsters = t[4];
        monsters.types = types(29);
        monsters.types[0] = 0;
        monsters.types[3] = monsters.types[19] = 2;
        // The arguments are all that sets one monster apart from another; the other cells are the
        // same for each. For the chief, column 3 becomes (0, 1), column 12 is 3000, column 26 is 3
        // and column 28 is 100.
        auto monster = [&](const char* name, int hp, int portraitAction, int shown, int layers,
                           std::vector<std::array<int16_t, 4>> list) {
            monsters.rows.push_back(row(monsters,
                                        {{0, s(name)},  {2, i(3)},   {3, p(0, int16_t(portraitAction))},
                                         {12, i(hp)},   {13, i(30)}, {14, i(10)}, {15, i(8000)}, {16, i(200)},
                                         {17, i(100)},  {18, i(17)}, {19, p(17, 4)}, {20, i(40)}, {21, i(25)},
                                         {22, i(60)},   {23, i(0)},  {24, i(5)},   {25, i(0)},  {26, i(layers)},
                                         {27, i(2)},    {28, i(shown)}},
                                        std::move(list)));
        };
        // Calls follow the Monster enum, grunt first as row 0. List entries that begin with 5 name
        // an ability row, here kFixedAttack, which is 19.
        monster("grunt", 500, -1, 0, 0, {{5, kFixedAttack, 0, 0}, {1, 3, 0, 0}});
        monster("chief", 3000, 1, 100, 3, {{5, kResistStun, 0, 0}});
        monster("shy", 200, -1, 30, 0, {});
        monster("bare", 100, -1, 100, 0, {});

        datafmt::DataTable& abilities = t[5];
        abilities.types = types(15);
        // Columns 0, 1 and 13 hold text, column 10 a pair and the rest ints; this has to agree
        // with the cells built in the loop below.
        abilities.types[0] = abilities.types[1] = abilities.types[13] = 0;
        abilities.types[10] = 2;
        abilities.rows.clear();
        // Inside this function the struct hides the enum of the same name, though the enum's
        // constants stay usable. Its members are not in column order: type comes first here but
        // goes to column 4, and chance goes to column 3.
        struct Ability {
            int type, chance, value, frames, value2, interval, flag, aniAction, posMode;
            const char* sound;
        };
        // The index is the ability's row, two entries to a line, so kPoison and kStun stand on the
        // fifth. Attribute bonuses keep their amount in value, timed abilities in value2:
        // kFixedAttack has value 8, while kPoison has frames 30, value2 7 and interval 10.
        const Ability spec[kAbilityCount] = {
            {0, 0, 0, 0, 0, 0, 0, -1, -1, ""},       {1, 100, 100, 0, 0, 0, 0, -1, -1, ""},
            {3, 100, 20, 0, 0, 0, 0, -1, -1, ""},    {4, 100, 15, 0, 0, 0, 0, -1, -1, ""},
            {9, 100, 250, 0, 0, 0, 0, -1, -1, ""},   {5, 100, 30, 0, 0, 0, 0, -1, -1, ""},
            {6, 100, 40, 0, 0, 0, 0, -1, -1, ""},    {7, 100, 50, 0, 0, 0, 0, -1, -1, ""},
            {21, 100, 0, 30, 7, 10, 0, 1, 0, ""},    {22, 100, 0, 20, 1, 0, 0, -1, -1, ""},
            {23, 100, 0, 15, 1, 0, 0, 1, 1, ""},     {27, 100, 0, 60, 50, 0, 0, -1, -1, ""},
            {37, 100, 0, 30, 5, 10, 0, -1, -1, ""},  {41, 100, 0, 40, 3, 10, 0, -1, -1, ""},
            {29, 0, 0, 0, 10, 0, 0, -1, -1, ""},     {30, 20, 0, 25, 0, 0, 0, -1, -1, ""},
            {3, 10, 5, 0, 0, 0, 1, -1, -1, ""},      {21, 100, 0, 30, 9, 10, 0, 1, 0, ""},
            {24, 100, 0, 10, 4, 5, 0, -1, -1, ""},   {3, 30, 8, 0, 0, 0, 0, -1, -1, ""},
            {28, 100, 0, 60, 1, 0, 0, -1, -1, ""}};
        for (int r = 0; r < kAbilityCount; ++r) {
            const Ability& a = spec[r];
            // Rows 0 and 7 weigh nothing and the other 19 weigh 10 each, 190 in total.
            const int weight = (r == 0 || r == 7) ? 0 : 10;
            // Columns 12 and 14 come from the row number alone. Row 7 gets 700 and 7; row 9 gets
            // 900 and 1, since column 14 follows the row only up to 7.
            abilities.rows.push_back(row(abilities, {{0, s("a" + std::to_string(r))},
                                                     {1, s("rare " + std::to_string(r))},
                                                     {2, i(weight)},
                                                     {3, i(a.chance)},
                                                     {4, i(a.type)},
                                                     {5, i(a.value)},
                                                     {6, i(a.frames)},
                                                     {7, i(a.value2)},
                                                     {8, i(a.interval)},
                                                     {9, i(a.flag)},
                                                     {10, p(0, int16_t(a.aniAction))},
                                                     {11, i(a.posMode)},
                                                     {12, i(100 * r)},
                                                     {13, s(a.sound)},
                                                     {14, i(r < 8 ? r : 1)}}));
        }
        return t;
    }

    // The tables, and a level 1 hero of role 0 without experience.
    static void load() {
        // The qualifier is needed: this load() hides the base's, so a plain call with an argument
        // would not compile.
        GoodsTestData::load(tables());
        GameManager& game = GameManager::instance();
        // The manager is a shared instance, so these three are set outright instead of relying on
        // what an earlier test left; other hero values are not touched here.
        game.setHeroInfo(heroinfo::kRole, 0);
        game.setHeroInfo(heroinfo::kLevel, 1);
        game.setHeroInfo(heroinfo::kExperience, 0);
    }
};

}  // namespace tw::test
