/*
 * Holds, as plain lists, what the game's code expects of its data: table columns and rows, links
 * between tables, string and variable ids, AI parameters, sounds, forms, form elements and files.
 * Nothing is checked or loaded here; each function only hands out its list, and the texts in the
 * rows say what is needed or which code needs it. Most lists are written by hand and must be
 * changed together with the code they describe, while the sounds, the fight HUD elements and many
 * file names are taken from the game's own classes. The functions share no state except that
 * requiredFiles builds on soundTable and fixedSounds, so they can be called in any order.
 */
#include "tools/datacheck/Requirements.h"

#include "game/Base/file/KeySettings.h"
#include "game/Component/AI/AIDataLoader.h"
#include "game/Component/Animation/AniData.h"
#include "game/Component/Animation/AniPlayer.h"
#include "game/Component/Map/MapData.h"
#include "game/Component/Resource/ResourceLoader.h"
#include "game/Component/UI/UIResourceData.h"
#include "game/Game/GameData/GameDataManager.h"
#include "game/Game/GameData/Tables.h"
#include "game/Game/GameData/ScriptData.h"
#include "game/Game/Pay/PayManager.h"
#include "game/Game/SceneObject/Effect.h"
#include "game/Game/Sound/SoundManager.h"
#include "game/Screens/world/GUIfightLayer.h"

namespace tw::datacheck {

namespace {
// Short names that keep each row of columnUses on a line or two. They sit in the unnamed
// namespace, so these one-letter names cannot collide with those of another source file when
// linking. references adds its own local short name for its target kind in the same way.
constexpr CellKind I = CellKind::Int;
constexpr CellKind P = CellKind::Pair;
constexpr CellKind S = CellKind::Text;
}  // namespace

// Names the columns that code reads, with the cell kind it expects there, what the value is and
// who reads it. The list is a function-local static: it is built on the first call, later calls
// return the same object, and the reference stays good until the program shuts down. Building it
// on demand also means that it does not depend on the order in which globals of different source
// files are initialized.
const std::vector<ColumnUse>& columnUses() {
    using namespace tables;
    // The two numbers after the table are the first and last column, both included: the soul
    // skills end at kFirstSkill + kSkillColumns - 1, so four columns from 70 would end at 73. A
    // range has one kind, so it must be split where the kind changes; the thirteen columns 0 to 12
    // of kRechargePack take seven rows for that reason. Columns with no row are left out on
    // purpose of the format, as with kLottery, where 2 and 4 are listed but 3 is not.
    static const std::vector<ColumnUse> uses = {
        // 0: the configuration row
        {kConfig, 1, 1, I, "debug display switch", "start-up screen"},
        {kConfig, config::kShadow, config::kShadow, P,
         "shadow and placeholder animation", "objects, bullets, shop screens"},
        {kConfig, config::kLevelUpEffect, config::kLevelUpEffect, P, "level-up effect", "level flow"},
        {kConfig, 4, 7, P, "copper heap looks", "drops"},
        {kConfig, 8, 8, P, "main mission marker", "map items, dungeon selection"},
        {kConfig, config::kCopperIcon, config::kIngotIcon, P, "copper and ingot icons", "game manager"},
        {kConfig, 11, 12, I, "revive price and step", "revive offer"},
        {kConfig, 13, 13, P, "mission marker (type 0)", "scene objects"},
        {kConfig, 15, 16, P, "mission markers (type 1)", "scene objects, map items"},
        {kConfig, 17, 17, P, "boss marker", "scene objects"},
        {kConfig, config::kMarkers, config::kMarkers, P,
         "prompt marker and screen effect", "scene objects, level flow, soul companion"},
        {kConfig, 21, 23, P, "revive bonus goods", "revive offer"},
        {kConfig, config::kRiseIcon, config::kFallIcon, P, "rise and fall icons", "equipment texts"},
        {kConfig, 24, 26, I, "revive bonus counts", "revive offer"},
        {kConfig, config::kStartRoleSwitch, config::kStartRoleSwitch, I, "start role switch", "start-up screen"},
        {kConfig, config::kStartRole, config::kStartRole, P, "start role", "start-up screen"},
        {kConfig, config::kFirstGiftSwitch, config::kFirstGiftSwitch, I, "first-gift switch", "start-up screen"},
        {kConfig, config::kHubAnimation, config::kHubAnimation, P, "hub animation", "level animation list"},
        {kConfig, config::kPackMode, config::kPackMode, I, "pack mode", "start-up screen"},
        // 1: sundry goods
        {kSundry, sundry::kName, sundry::kDescription, S, "name and description", "goods"},
        {kSundry, sundry::kQuality, sundry::kQuality, I, "quality", "goods"},
        {kSundry, sundry::kDropWeight, sundry::kDropWeight, I, "drop weight", "drops and rewards"},
        {kSundry, sundry::kIcon, sundry::kIcon, P, "icon", "goods texts"},
        {kSundry, sundry::kStackLimit, sundry::kStackLimit, I, "stack limit", "goods"},
        {kSundry, sundry::kDetailType, sundry::kDetailType, I, "detail type", "goods"},
        {kSundry, sundry::kPrice, sundry::kAmount, I, "sell price and currency amount", "goods"},
        {kSundry, sundry::kFirstValue, sundry::kRepeatedValue, I,
         "material values and gem bonuses", "strengthening, inlay"},
        {kSundry, sundry::kInlayPrice, sundry::kValue66, I, "inlay price and value 66", "inlay"},
        {kSundry, 25, 25, I, "compose count", "compose"},
        {kSundry, 26, 26, P, "compose result", "compose"},
        {kSundry, 27, 28, I, "compose prices", "compose"},
        {kSundry, sundry::kPackage, sundry::kPackage, I, "package", "goods manager"},
        // 2: equipment
        {kEquipment, equipment::kName, equipment::kName, S, "name", "equipment"},
        {kEquipment, equipment::kPrice, equipment::kDropWeight, I,
         "price, quality and drop weight", "equipment, drops"},
        {kEquipment, equipment::kWearLevel, equipment::kWearLevel, I, "level needed", "equipment"},
        {kEquipment, equipment::kDescription, equipment::kDescription, S, "description", "equipment"},
        {kEquipment, equipment::kIcon, equipment::kIcon, P, "icon", "equipment"},
        {kEquipment, equipment::kHeroRole, equipment::kLastBound, I,
         "role, looks, slot and attribute bounds", "equipment"},
        {kEquipment, equipment::kSet, equipment::kSet, P, "equipment set", "equipment"},
        {kEquipment, equipment::kGlowSlot, equipment::kPackage, I, "glow slot and package", "equipment"},
        {kEquipment, equipment::kStrengthenRow, equipment::kStrengthenRow, P, "strengthen row", "equipment"},
        {kEquipment, equipment::kMaxStrengthen, equipment::kRareCountFixed, I,
         "strengthen, gem and rare attribute counts", "equipment, refining"},
        // 3: hero roles
        {kRole, 0, 13, I, "base values", "hero property refresh"},
        {kRole, role::kAnimation, role::kFigure, P, "hero animations", "animation lists, menus"},
        {kRole, role::kFirstScene, role::kAI, I, "first scene and AI id", "new game, hero AI"},
        {kRole, role::kCurveL4, role::kCurveConstant, I, "level curve", "game manager"},
        {kRole, 28, 35, I, "speed, attack, defence and base rates", "hero property refresh"},
        {kRole, 36, 36, P, "dialogue portrait", "dialogue step"},
        {kRole, 37, 37, S, "description", "hero selection"},
        // 4: monsters
        {kMonster, 2, 2, I, "level", "monster property refresh"},
        {kMonster, 3, 3, P, "head icon and boss portrait", "scene objects"},
        {kMonster, 12, 18, I, "fighting values and drop chance", "monster property refresh"},
        {kMonster, monster::kDropRow, monster::kDropRow, P, "drop row", "monster property refresh"},
        {kMonster, 20, 28, I, "rewards, AI id and shown chance", "monster property refresh, object set-up"},
        // 5: special abilities
        {kRareAttribute, rareattribute::kName, rareattribute::kName, S, "name", "goods texts, refining"},
        {kRareAttribute, 2, 9, I, "weight and ability values", "abilities"},
        {kRareAttribute, 10, 10, P, "effect animation", "abilities"},
        {kRareAttribute, 11, 12, I, "position mode and refine price", "abilities, refining"},
        {kRareAttribute, 13, 13, S, "sound file", "abilities"},
        {kRareAttribute, rareattribute::kFightBonus, rareattribute::kFightBonus, I,
         "fight weight", "hero property refresh"},
        // 6: skills
        {kSkill, 0, 1, S, "name and description", "skills"},
        {kSkill, 2, 5, I, "level counts, id and kind", "skills"},
        {kSkill, 6, 8, P, "action references", "skills"},
        {kSkill, 9, 10, I, "loops and level", "skills"},
        {kSkill, 11, 12, P, "action references", "skills"},
        {kSkill, 13, 16, I, "cooldown, cost and shown values", "skills"},
        {kSkill, 17, 17, P, "next level row", "skills"},
        {kSkill, 18, 25, I, "prerequisites and follow-up window", "skills"},
        {kSkill, 26, 26, P, "HUD icon", "skills"},
        {kSkill, 27, 29, I, "costs and follow-up skills", "skills"},
        {kSkill, 30, 30, S, "cost label", "skill texts"},
        {kSkill, 31, 31, I, "interruptible", "skills"},
        {kSkill, 32, 32, S, "AI group", "group skills"},
        {kSkill, 33, 37, I, "damage bonuses, copper and steering", "skills"},
        {kSkill, 38, 38, P, "preview animation", "skills"},
        {kSkill, 39, 40, I, "preview scale and mana gain", "skills"},
        // 7: bullets
        {kBullet, bullet::kLaunchAnimation, bullet::kEndAnimation, P, "state animations", "bullets, animation loader"},
        {kBullet, 4, 13, I, "flight values", "bullets"},
        {kBullet, 15, 15, I, "target group", "soul orbs"},
        {kBullet, 17, 18, I, "depth and placement", "bullets"},
        {kBullet, 20, 24, I, "facing, interval, shadow, walls, rotation", "bullets"},
        // 8: particles
        {kParticle, 0, 0, S, "particle file", "particle objects, growth screens"},
        // 11: soul fighters
        {kSoulFighter, soulfighter::kName, soulfighter::kDescription, S, "name and description", "soul fighters"},
        {kSoulFighter, soulfighter::kFigure, soulfighter::kFigure, P, "figure", "soul companion, animation lists"},
        {kSoulFighter, 3, 13, I, "AI id, charge, duration and growth", "soul companion, soul fighters"},
        {kSoulFighter, soulfighter::kQuality, soulfighter::kMaxStage, I,
         "quality, price, stack limit, statistics, level price, highest level and stage", "soul fighters"},
        {kSoulFighter, soulfighter::kExtraTime, soulfighter::kExtraTime, I, "extra merged frames", "soul fighters"},
        {kSoulFighter, soulfighter::kMergedForm, soulfighter::kMergedForm, P, "merged form", "soul companion"},
        {kSoulFighter, 31, 31, I, "merged AI id", "soul companion"},
        {kSoulFighter, 32, 33, P, "orb and transformation bullet", "soul companion"},
        {kSoulFighter, 36, 38, P, "UI, figure and card animations", "soul fighters"},
        {kSoulFighter, soulfighter::kMaterial, soulfighter::kMaterial, P, "evolution material", "soul fighters"},
        {kSoulFighter, soulfighter::kMergedPortrait, soulfighter::kMergedPortrait, P,
         "boss animation", "soul companion"},
        {kSoulFighter, 74, 74, I, "price", "soul scraps"},
        {kSoulFighter, soulfighter::kStartCharged, soulfighter::kFirstSkill + soulfighter::kSkillColumns - 1, I,
         "start-charged and endure switches, damage by stage, soul skills", "soul companion, soul fighters"},
        // 12: soul skills
        {kSoulSkill, 0, 1, S, "name and description", "soul skills"},
        {kSoulSkill, 2, 2, P, "action", "soul skills"},
        {kSoulSkill, 3, 3, I, "level needed", "soul skills"},
        {kSoulSkill, 4, 4, P, "actions and picture", "soul skills"},
        {kSoulSkill, 5, 13, I, "cooldown and values", "soul skills"},
        {kSoulSkill, 14, 14, P, "HUD icon", "soul skills"},
        // 13: equipment sets
        {kEquipmentSet, equipmentset::kName, equipmentset::kName, S, "set name", "equipment texts"},
        {kEquipmentSet, equipmentset::kFirstBonus, equipmentset::kLastPiece, P,
         "bonus tiers and set pieces", "equipment texts, hero property refresh"},
        // 14: soul scraps
        {kSoulScrap, soulscrap::kName, soulscrap::kName, S, "name", "soul scraps"},
        {kSoulScrap, soulscrap::kQuality, soulscrap::kStackLimit, I,
         "quality, scraps per fighter and stack limit", "soul scraps"},
        {kSoulScrap, soulscrap::kPrice, soulscrap::kRowValue9, I, "sell price and property 9", "soul scraps"},
        {kSoulScrap, soulscrap::kFighter, soulscrap::kFighter, P, "fighter", "soul scraps"},
        {kSoulScrap, soulscrap::kDropWeight, soulscrap::kDropWeight, I, "drop weight", "drops"},
        // 15, 16: strengthening
        {kStrengthen, 0, 0, P, "step of level 0", "strengthening"},
        {kStrengthenStep, 0, 17, I, "step costs, chances and bonuses", "strengthening"},
        // 17: drops
        {kReward, 0, 1, I, "drop count bounds", "kill rewards"},
        // 18: map items
        {kMapItem, 2, 2, I, "unlocking mission", "map items"},
        {kMapItem, 3, 12, P, "dungeon entries", "map items"},
        {kMapItem, 13, 13, I, "scene value", "map items"},
        {kMapItem, 14, 17, P, "second entry list", "map items"},
        {kMapItem, 18, 19, I, "kind and tower count", "map items"},
        {kMapItem, 20, 22, P, "tower good and entries", "map items"},
        {kMapItem, 23, 25, I, "entry flag and offer", "map items"},
        // 19: dungeon entries
        {kDungeon, 0, 0, S, "name", "dungeon entries"},
        {kDungeon, 1, 2, I, "mission and scene", "dungeon entries"},
        {kDungeon, 3, 6, P, "badge, picture and reward boxes", "dungeon entries"},
        {kDungeon, 7, 12, I, "flag, time, fight value and prices", "dungeon entries"},
        // 20: missions
        {kMission, mission::kDetailType, mission::kDetailType, I, "detail type", "mission loader"},
        {kMission, mission::kExperience, mission::kMoney, I, "experience and money rewards", "missions"},
        {kMission, mission::kMapIndex, mission::kMapIndex, I, "map index", "mission loader"},
        // 22: music
        {kMusic, 0, 0, S, "music file", "music script step"},
        // 23..45: shops, packs and rewards
        {kSetShop, 0, 0, S, "name", "equipment set shop"},
        {kSetShop, 1, 1, I, "hero role", "equipment set shop"},
        {kIngotShop, 0, 2, I, "good, count and ingot price", "ingot shop"},
        {kIngotShop, 3, 3, S, "name", "ingot shop"},
        {kIngotShop, 4, 4, I, "copper price", "ingot shop"},
        {kRechargePack, 0, 0, S, "name", "recharge packs"},
        {kRechargePack, 1, 4, I, "values", "recharge packs"},
        {kRechargePack, 5, 6, P, "icon and badge", "recharge packs"},
        {kRechargePack, 7, 8, I, "value and pay point row", "recharge packs"},
        {kRechargePack, 9, 9, S, "second text", "recharge packs"},
        {kRechargePack, 10, 11, I, "value and ingot price", "recharge packs"},
        {kRechargePack, 12, 12, S, "ingot-mode text", "recharge packs"},
        {kLottery, 2, 2, I, "kind", "lottery"},
        {kLottery, 4, 4, I, "key", "lottery"},
        {kRewardCondition, 0, 0, S, "title", "rewards"},
        {kRewardCondition, 1, 5, I, "condition kind and thresholds", "rewards"},
        {kSuitDisplay, 0, 0, S, "name", "suit display"},
        {kSuitDisplay, 1, 1, I, "hero role", "suit display"},
        {kSuitDisplay, 2, 5, P, "goods", "suit display"},
        {kSuitDisplay, 6, 6, I, "effect value", "suit display"},
        {kPackage, package::kCells, package::kRowPriceStep, I, "cells, free cells and row prices", "goods manager"},
        {kGodFight, 0, 0, S, "name", "god fights"},
        {kGodFight, 1, 4, I, "keys and price", "god fights"},
        {kGodFight, 5, 5, S, "note", "god fights"},
        {kGodFight, 6, 6, P, "picture", "god fights"},
        {kGodFight, 10, 11, I, "pay package", "god fights"},
        {kNewbieGift, 0, 0, S, "description", "newbie gift"},
        {kPayPackage, 15, 16, I, "suits shown", "first-purchase gifts"},
        {kPayPackage, 17, 17, I, "pay point row", "first-purchase gifts"},
        {kPayPackage, 18, 18, S, "description", "first-purchase gifts"},
        {kPayPackage, 19, 19, I, "ingot price", "first-purchase gifts"},
        {kHelp, 0, 1, S, "text and title", "help"},
        {kPayPoint, 0, 0, S, "pay name", "store"},
        {kPayPoint, 1, 1, I, "price in tenths", "store"},
        {kPayPoint, 10, 10, I, "relic price", "relic screen"},
        {kTip, 0, 0, S, "tip", "loading screen"},
        {kIngotPack, 0, 0, S, "name", "ingot packs"},
        {kIngotPack, 1, 2, P, "icon and badge", "ingot packs"},
        {kIngotPack, 3, 3, I, "pay point row", "ingot packs"},
        {kRelic, 0, 0, S, "name", "relics"},
        {kRelic, 1, 2, P, "pay point and picture", "relics"},
        {kRelic, 3, 4, I, "price and level", "relics"},
        {kRelic, 5, 5, S, "text", "relics"},
        {kRelic, 6, 8, I, "value, role and id", "relics"},
        {kRelic, 9, 9, P, "second picture", "relics"},
        {kRechargeGift, 0, 0, S, "recharge gift text", "recharge gift screen"},
        {kPropsPack, 0, 0, S, "description", "props pack"},
        {kPropsPack, 1, 1, I, "ingot price", "props pack"},
        {kPropsPack, 2, 2, S, "name", "props pack"},
        {kPropsPack, 3, 3, I, "pay point row", "props pack"},
        {kLevelChallenge, 0, 3, I, "level, price and tickets", "level challenge"},
        {kLevelChallenge, 4, 4, S, "text", "level challenge"},
    };
    // Callers share this one object, so a pointer or reference to a row stays valid between calls.
    return uses;
}

// Gives the least number of rows for tables in which code asks for a row by a fixed number. Tables
// whose rows are reached only through a value in another table do not belong here; those links are
// described in references. When code starts to use a higher fixed row, the count here has to grow
// with it.
const std::vector<RowUse>& rowUses() {
    using namespace tables;
    // The number is a count and not the last row, so it is one more than the highest row named in
    // the text. Sundry good 9 needs 10 rows, particle rows 2 to 5 need 6, and the first top-up
    // gift in row 1 needs 2.
    static const std::vector<RowUse> uses = {
        {kConfig, 1, "configuration row 0"},
        {kSundry, 10, "sundry goods 3, 4, 5 (strengthen materials) and 9 (refine material)"},
        {kRole, 2, "hero roles 0 and 1"},
        {kParticle, 6, "particle files of rows 2 to 5"},
        {kSoulFighter, 1, "the hub's placeholder soul fighter (row 0)"},
        {kStrengthen, 1, "the strengthen level limit (row 0)"},
        {kPackage, 3, "the two bags and the limited storage"},
        {kNewbieGift, 1, "the newbie gift (row 0)"},
        {kPayPackage, 2, "the first top-up gift (row 1)"},
        {kRechargeGift, 1, "the recharge gift text (row 0)"},
        {kPropsPack, 1, "the props pack (row 0)"},
        {kLevelChallenge, 1, "the level challenge fallback (row 0)"},
        {kTip, 1, "the loading screen's tips"},
    };
    return uses;
}

// Lists the columns whose value points at something else: an animation, a UI animation, a scene,
// an AI type or a row of another table. It complements columnUses, which gives only the kind of a
// cell. A column that moves has to be changed in both lists when it is written as a bare number,
// such as column 17 of kPayPackage, which stands for the pay point in each. Columns written with a
// constant from the tables namespace follow that constant by themselves.
const std::vector<Reference>& references() {
    using namespace tables;
    // {animation, action} pairs of the level animations.
    constexpr Target A = Target::Animation;
    // The third number is 1 in the rows that reach a table row through a pair column, such as the
    // drop row or the equipment set, and 0 in all others: the animation pairs, whose first half is
    // the animation, and the plain integer columns. The table after the target kind has a meaning
    // only for Target::TableRow; the other kinds put 0 there as a filler, which does not point at
    // table 0. The last flag is given as true on the animation and UI animation rows and left to
    // its default on the rest.
    static const std::vector<Reference> refs = {
        {kConfig, config::kShadow, 0, A, 0, false, "shadow animation", true},
        {kConfig, config::kLevelUpEffect, 0, A, 0, false, "level-up effect", true},
        {kConfig, 4, 0, A, 0, false, "copper heap", true},
        {kConfig, 13, 0, Target::UIAnimation, 0, false, "mission marker (main mission)", true},
        {kConfig, 15, 0, Target::UIAnimation, 0, false, "mission marker (mission to hand in)", true},
        {kConfig, 16, 0, Target::UIAnimation, 0, false, "mission marker (side mission)", true},
        {kConfig, 17, 0, A, 0, false, "boss marker", true},
        {kConfig, config::kMarkers, 0, A, 0, false, "prompt marker", true},
        {kConfig, config::kRiseIcon, 0, A, 0, false, "rise icon of the goods texts", true},
        {kConfig, config::kFallIcon, 0, A, 0, false, "fall icon of the goods texts", true},
        {kConfig, config::kHubAnimation, 0, A, 0, true, "hub animation", true},
        {kRole, role::kAnimation, 0, A, 0, true, "hero animation", true},
        {kRole, role::kFigure, 0, A, 0, false, "hero animation", true},
        {kRole, 36, 0, A, 0, true, "dialogue portrait", true},
        {kMonster, 3, 0, A, 0, true, "head icon", true},
        {kRareAttribute, 10, 0, A, 0, true, "effect animation", true},
        {kSkill, 6, 0, A, 0, true, "skill action 0", true},
        {kSkill, 7, 0, A, 0, true, "skill action 1", true},
        {kSkill, 8, 0, A, 0, true, "skill action 2", true},
        {kSkill, 12, 0, A, 0, true, "skill action 4", true},
        {kSkill, 38, 0, A, 0, true, "skill preview", true},
        {kSkill, skill::kNextRow, 1, Target::TableRow, kSkill, true, "next level row"},
        {kBullet, bullet::kLaunchAnimation, 0, A, 0, true, "launch animation", true},
        {kBullet, bullet::kFlightAnimation, 0, A, 0, true, "flight animation", true},
        {kBullet, bullet::kEndAnimation, 0, A, 0, true, "end animation", true},
        {kSoulFighter, soulfighter::kFigure, 0, A, 0, true, "soul fighter figure", true},
        {kSoulFighter, soulfighter::kMergedForm, 0, A, 0, true, "merged form", true},
        {kSoulFighter, 37, 0, A, 0, true, "figure animation", true},
        {kSoulFighter, soulfighter::kMergedPortrait, 0, A, 0, true, "boss figure", true},
        {kSoulSkill, 2, 0, A, 0, true, "soul skill action", true},
        {kSoulSkill, 4, 0, A, 0, true, "soul skill picture", true},
        {kRole, role::kFirstScene, 0, Target::Scene, 0, false, "first scene"},
        {kRole, role::kAI, 0, Target::AIType, 0, false, "hero AI"},
        {kMonster, monster::kDropRow, 1, Target::TableRow, kReward, true, "drop row"},
        {kMonster, monster::kAI, 0, Target::AIType, 0, true, "monster AI"},
        {kSoulFighter, 3, 0, Target::AIType, 0, true, "soul fighter AI"},
        {kSoulFighter, 31, 0, Target::AIType, 0, true, "merged AI"},
        {kSoulFighter, soulfighter::kBullets, 1, Target::TableRow, kBullet, true, "soul orb bullet"},
        {kSoulFighter, 33, 1, Target::TableRow, kBullet, true, "transformation bullet"},
        {kSoulFighter, soulfighter::kFirstSkill, 0, Target::TableRow, kSoulSkill, true, "soul skill 0"},
        {kSoulFighter, soulfighter::kFirstSkill + 1, 0, Target::TableRow, kSoulSkill, true, "soul skill 1"},
        {kSoulFighter, soulfighter::kFirstSkill + 2, 0, Target::TableRow, kSoulSkill, true, "soul skill 2"},
        {kSoulFighter, soulfighter::kFirstSkill + 3, 0, Target::TableRow, kSoulSkill, true, "soul skill 3"},
        {kEquipmentSet, equipmentset::kFirstBonus, 1, Target::TableRow, kSetBonus, true, "two-piece bonus"},
        {kEquipmentSet, 2, 1, Target::TableRow, kSetBonus, true, "three-piece bonus"},
        {kEquipmentSet, 3, 1, Target::TableRow, kSetBonus, true, "four-piece bonus"},
        {kSoulScrap, soulscrap::kFighter, 1, Target::TableRow, kSoulFighter, false, "fighter of the scrap"},
        {kStrengthen, 0, 1, Target::TableRow, kStrengthenStep, false, "strengthen step"},
        {kDungeon, 2, 0, Target::Scene, 0, false, "scene of the dungeon entry"},
        {kDungeon, 5, 1, Target::TableRow, kReward, true, "small box rewards"},
        {kDungeon, 6, 1, Target::TableRow, kReward, true, "big box rewards"},
        {kEquipment, equipment::kStrengthenRow, 1, Target::TableRow, kStrengthen, true, "strengthen row"},
        {kEquipment, equipment::kSet, 1, Target::TableRow, kEquipmentSet, true, "equipment set"},
        {kPayPackage, 17, 0, Target::TableRow, kPayPoint, false, "pay point"},
        {kIngotPack, 3, 0, Target::TableRow, kPayPoint, false, "pay point"},
        {kPropsPack, 3, 0, Target::TableRow, kPayPoint, false, "pay point"},
    };
    // The short name for the animation target is a compile-time constant of this function, so
    // nothing in the finished list refers back to it.
    return refs;
}

// Names the string table ids that code asks for by number, with the place where each text is
// shown. The ids are scattered, from 1 up to 2026, and the rows are grouped by screen and not
// sorted, so a reader must not take a row's position for its id. Before a text is changed, every
// row with its id should be looked up, because several screens can share one string.
const std::vector<IndexUse>& stringUses() {
    // One id may stand in several rows, one for each use. Id 85 is there three times: as the hub's
    // experience separator, the soul card's level limit and the separator of held and needed
    // counts. Ids 11, 24 and 84 each have two rows. Code that puts these rows in a map keyed by id
    // would therefore keep only one of the uses.
    static const std::vector<IndexUse> uses = {
        {81, "mission state \"completed\""},
        {82, "mission state \"running\""},
        {117, "mission state \"running\" (state 2)"},
        {102, "dungeon entry fight value caption"},
        {103, "hero fight value caption"},
        // The information text of equipment.
        {1, "slot name"}, {2, "slot name"}, {3, "slot name"}, {4, "slot name"}, {5, "slot name"},
        {6, "hero role name"}, {7, "hero role name"}, {8, "hero role name"}, {9, "hero role name"},
        {33, "sell price label"}, {41, "hero role label"}, {42, "fight value label"}, {43, "level label"},
        {44, "attack label"}, {45, "defence label"}, {46, "power label"}, {47, "vitality label"},
        {48, "hit label"}, {49, "dodge label"}, {50, "critical label"}, {51, "HP label"}, {52, "MP label"},
        {53, "rare attribute header"}, {61, "two-piece header"}, {62, "three-piece header"},
        {63, "four-piece header"}, {90, "attribute header"}, {93, "strengthen header"}, {110, "open gem slots"},
        {1001, "after a header"}, {1002, "between a label and its value"},
        {2012, "selling confirmation"},
        // The skill texts.
        {10, "skill not learnt"}, {11, "skill level label"}, {12, "skill maximum level label"},
        {13, "skill cost label"}, {14, "skill percentage label"}, {15, "skill cooldown label"},
        {16, "skill next level header"}, {17, "skill binding header"}, {18, "skill binding: not learnt"},
        {19, "skill binding: a follow-up"}, {20, "skill level-up header"}, {21, "skill prerequisite, before its level"},
        {22, "skill level, after it"}, {23, "skill hero level, before it"}, {24, "skill at its maximum"},
        {25, "skill points short"}, {26, "skill copper short"}, {40, "soul skill fighter level"},
        {1005, "before the not-learnt label"}, {1006, "after the not-learnt label"},
        {121, "demon tower title"},
        {11, "hub level caption"}, {84, "hub fight value caption"}, {85, "hub experience separator"},
        {24, "hub experience at the level cap"}, {2023, "feature not open yet"},
        {2024, "hub unlimited storage reminder"}, {2025, "hub unlimited storage reminder"},
        // The soul screens.
        {85, "soul card level limit"}, {86, "soul fighter HP caption"}, {94, "evolution material caption"},
        {95, "soul card scraps title"}, {96, "soul fighter stage caption"}, {97, "soul skill lock, before its level"},
        {98, "soul skill lock, after it"}, {99, "evolution title"}, {100, "evolution next stage caption"},
        {2026, "soul fighter purchase question"},
        // The fight HUD (11 is the skill texts' level label too).
        {84, "fight HUD fight value caption"}, {130, "fight HUD floor text, before the value"},
        {131, "fight HUD floor text, after the value"},
        // The growth screens and their texts.
        {64, "inlay text header"}, {65, "a gem's HP label"}, {66, "strengthen text header"},
        {67, "highest strengthen level"}, {85, "held and needed counts' separator"}, {109, "refine title"},
        {113, "equipment slot hint"}, {114, "resolve title"}, {118, "compose title"}, {137, "refine description"},
        {138, "refine with nothing to draw"},
    };
    return uses;
}

// Names the system variables that code reaches by a fixed number, in the same form as the string
// ids: the number, then who uses it. Here each id has a single row, and a variable with several
// users, such as 87, names them together in its text.
const std::vector<IndexUse>& variableUses() {
    // The ids have wide gaps, from 7 to 78 for instance, so they must be compared as ids and not
    // used as positions in this list.
    static const std::vector<IndexUse> uses = {
        {1, "demon tower and map items"}, {7, "fight HUD"},          {78, "main city award light"},
        {86, "main city"},                {87, "hub and fight-value screens"}, {94, "game manager"},
        {97, "skip layer"},               {98, "level challenge tickets"},
    };
    return uses;
}

// Describes each AI condition by its number, the pattern of its parameters, how many parameters
// there are, and a readable name. The pattern has one letter for each parameter in their order, so
// a condition that gains a parameter needs both a longer pattern and a higher count. An empty
// pattern with count 0, as for conditions 0 and 1, means that no parameters are read.
const std::vector<AIUse>& aiConditionUses() {
    // In each row the count equals the length of the pattern: "iiii" goes with 4 and "sii" with 3.
    // The numbers run from 0 to 16 without a gap, so a row's position is also its condition
    // number; keep that order when adding one at the end.
    static const std::vector<AIUse> uses = {
        {0, "", 0, "always"},           {1, "", 0, "on entering the group"},
        {2, "ii", 2, "group timer"},    {3, "si", 2, "previous group"},
        {4, "i", 1, "animation flag"},  {5, "ii", 2, "random value"},
        {6, "iiii", 4, "joystick"},     {7, "ii", 2, "key"},
        {8, "sii", 3, "context value"}, {9, "li", 2, "group distance"},
        {10, "i", 1, "distance in y"},  {11, "iii", 3, "object property"},
        {12, "iiii", 4, "property percentage"}, {13, "l", 1, "group collision"},
        {14, "lii", 3, "group distance (ex)"},  {15, "i", 1, "nearest good"},
        {16, "ii", 2, "object timer"},
    };
    // As with the other hand-written lists, the rows are fixed once built and the caller gets read
    // access only.
    return uses;
}

// The counterpart of aiConditionUses for AI actions, with the same row layout. The two number
// ranges are independent: 2 is the group timer as a condition but the attack as an action, so a
// number alone does not tell which list to look in.
const std::vector<AIUse>& aiActionUses() {
    // The actions run from 0 to 22 without a gap, and here too the pattern length and the count
    // agree, as in "sii" with 3 for action 22. Actions 3, 9, 13 and 15 take no parameters and so
    // have an empty pattern and a count of 0.
    static const std::vector<AIUse> uses = {
        {0, "s", 1, "change group"},        {1, "li", 2, "play action"},
        {2, "l", 1, "attack"},              {3, "", 0, "break"},
        {4, "i", 1, "quick move by joystick"}, {5, "i", 1, "slow move by joystick"},
        {6, "i", 1, "face by joystick"},    {7, "si", 2, "set context value"},
        {8, "iii", 3, "move by group distance"}, {9, "", 0, "face the target"},
        {10, "ii", 2, "patrol"},            {11, "iii", 3, "move to a point"},
        {12, "i", 1, "set group id"},       {13, "", 0, "skill"},
        {14, "ii", 2, "change property"},   {15, "", 0, "after-image"},
        {16, "ii", 2, "fade"},              {17, "ii", 2, "flash"},
        {18, "ii", 2, "move by joystick"},  {19, "ii", 2, "move to goods"},
        {20, "i", 1, "pick up"},            {21, "i", 1, "set state"},
        {22, "sii", 3, "change context value"},
    };
    return uses;
}

// Names AI types that code uses by a fixed number. Types that are reached through table cells,
// such as the monster or hero AI, are covered by the Target::AIType rows in references instead, so
// only a number written in code belongs in this list.
const std::vector<IndexUse>& aiTypeUses() {
    static const std::vector<IndexUse> uses = {{35, "the net walker"}};
    return uses;
}

// The game's own lists, so that the checker asks for what the game plays.
const std::vector<std::string>& soundTable() {
    // Takes the names from SoundDict, so a sound added there appears here without an edit. The
    // initializer is a lambda that is called at once, which lets the static be filled by a loop
    // and still be const. It runs on the first call only; the result is a snapshot and would not
    // follow a later change in SoundDict.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        // Cuts the name at its last ".mp3": "a.mp3" becomes "a". If the ending is absent, rfind
        // gives npos and substr keeps the whole name, so such an entry is not lost. Each entry is
        // kept, in the order of SoundDict, so an index there finds the same sound in this list.
        // requiredFiles relies on the bare names when it adds the ending again.
        for (const std::string& file : SoundDict::soundFileName()) out.push_back(file.substr(0, file.rfind(".mp3")));
        return out;
    }();
    return names;
}

// Copies the id and file of each sound that SoundManager plays by a fixed id. The result uses this
// module's own FixedSound type, so callers need only this module's header and not the one of
// SoundManager. As in soundTable, the loop runs once and later calls return the finished list.
const std::vector<FixedSound>& fixedSounds() {
    static const std::vector<FixedSound> sounds = [] {
        std::vector<FixedSound> out;
        // SoundManager::FixedSound and the FixedSound built here are different types that share a
        // name, which is why the members are handed over one by one. A member added on one side
        // has to be passed on here by hand.
        for (const SoundManager::FixedSound& s : SoundManager::fixedSounds()) out.push_back({s.id, s.file});
        return out;
    }();
    return sounds;
}

// Gives, for each form that a screen looks up by number, how many elements it must have and which
// screens use it. This is a coarse demand on size only; requiredElements goes further for three of
// the forms and names single elements. When several screens draw from one form, its row speaks for
// all of them: form 3 serves the strengthen screen and also lends its list, close button and text
// area to the other growth screens.
const std::vector<RequiredForm>& requiredForms() {
    // The second number is a count, one above the highest element index in use, because elements
    // are numbered from 0. The skill screen reads element 1 of form 24 and so needs 2, the loading
    // screen's tip is element 7 and form 9 needs 8, and the follow-up effect is element 30, for
    // which form 14 needs 31. A screen that starts to read a higher element needs a higher count
    // here.
    static const std::vector<RequiredForm> forms = {
        {1, 15, "hero selection"},
        {6, 10, "main menu"},
        {10, 76, "bag screen, the goods cells and the goods information popup"},
        {23, 38, "missions screen"},
        {39, 26, "reward screen"},
        {41, 15, "mission finish screen"},
        {15, 31, "dungeon selection"},
        {34, 13, "world map"},
        {47, 9, "goods information popup (its third place)"},
        {53, 33, "storage screen, its goods cells and lock rows"},
        {54, 11, "unlimited package screen and its goods cells"},
        {7, 18, "save slots"},
        {38, 15, "options"},
        {52, 12, "suit display"},
        {59, 6, "help"},
        {60, 4, "about"},
        {37, 9, "dialogue box"},
        {14, 31, "monster HP bar (0, 1), the HUD's skill slots (19 to 23) and follow-up effect (30)"},
        {16, 46, "skill screen"},
        {24, 2, "skill screen (the trees' origin and size, element 1)"},
        {11, 36, "soul card screen"},
        {29, 36, "soul fighter details"},
        {13, 21, "soul fighter evolution"},
        {61, 14, "reminder boxes, the skip button and the demon tower"},
        {kBarForm, 12, "status-bar demo (gallery)"},
        {36, 43, "settlement"},
        {50, 14, "revive offer"},
        {55, 3, "time-mode failure"},
        {31, 76, "hub"},
        {9, 8, "loading screen (backdrop 1, animation 4, tip 7)"},
        {3, 52, "strengthen screen (and the growth screens' list, copper, close button and text area)"},
        {32, 37, "inlay screen"},
        {27, 45, "refine screen"},
        {49, 16, "resolve screen"},
        {35, 19, "compose screen"},
        {42, 13, "store"},
        {43, 16, "store's list and shop cells"},
        {63, 4, "store's ingot packs' tab"},
        {46, 14, "gift-pack pop-up"},
        {58, 16, "newbie gift"},
        {62, 14, "first top-up gift"},
        {66, 17, "props pack"},
        {65, 8, "recharge gift"},
        {64, 23, "relic screen"},
        {56, 25, "first-purchase gift"},
        {57, 10, "power-up screen"},
        {44, 12, "god-fight screen"},
        {40, 24, "outfit"},
    };
    // A form's place in the list has no meaning; the number in the row is what identifies it.
    return forms;
}

// Names single elements of the bag, storage and unlimited package forms together with what each
// must provide. A form may have enough elements and still lack a picture or a usable area at one
// of them, which the counts in requiredForms cannot show. The indices used here have to stay below
// those counts: the highest for form 10 is 61 of 76, for form 53 it is 32 of 33, and for form 54
// it is 10 of 11.
const std::vector<RequiredElement>& requiredElements() {
    // Built by a lambda called on the spot, so that the groups below can be added by statements
    // while the finished list is const. This happens on the first call only.
    static const std::vector<RequiredElement> elements = [] {
        using E = RequiredElement;
        std::vector<E> out;
        // Spreads one group of element numbers into single rows that share form, need and text.
        // The helper holds a reference to out, so it may be used only while this initializer runs.
        auto add = [&out](int form, std::initializer_list<int> widgets, E::Need need, const std::string& what) {
            // Five numbers in the braces give five rows, in the same order. Nothing removes
            // repeats, so a number written in two groups would be listed twice, once with each
            // need.
            for (int w : widgets) out.push_back({form, w, need, what});
        };
        // The bag (form 10).
        add(10, {19, 47, 48, 49, 51}, E::kPicture, "the bag's close, sort, experience-pack or bulk button");
        // Kept apart from the other buttons so that a problem with the switch is named by its own
        // text.
        add(10, {52}, E::kPicture, "the bag's package switch");
        // These are the pictures of slots with nothing worn in them, so they matter even when the
        // hero has no equipment.
        add(10, {3, 4, 12, 13, 14}, E::kPicture, "the bag's empty worn-equipment slot");
        add(10, {54, 61}, E::kPicture, "a goods cell's frame");
        add(10, {55, 56, 58, 59}, E::kPicture, "a goods cell's glow or mark");
        // From here on the bag asks for areas: the grid, its steps, the hero figure and the texts
        // are filled by code, and what it takes from the form is the place to put them.
        add(10, {53}, E::kArea, "the bag's grid");
        // The three belong together, in the order given in the text: the first cell alone says
        // where the grid starts but not how far apart its rows and columns are.
        add(10, {5, 7, 10}, E::kArea, "the bag's grid step (first cell, next row, next column)");
        add(10, {16}, E::kArea, "the bag's hero figure");
        // Twenty numbers in two runs, with 19 and 20 and then 31 to 35 left out. Element 19 is
        // listed above as a button, which asks for a picture and not an area.
        add(10, {17, 18, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 36, 37, 38, 39, 40, 41, 42, 43}, E::kArea,
            "a text of the bag's hero panel");
        // The storage and the lock rows (form 53).
        add(53, {21, 22, 23, 24, 27, 28, 19, 20}, E::kPicture, "the storage's cell, button, switch, mark or glow");
        // The lock row is a picture here, while its caption, icon and price further down ask only
        // for areas inside it.
        add(53, {29}, E::kPicture, "the lock row");
        // Two grids share this form, so both numbers are needed; their cell steps follow in the
        // next group.
        add(53, {2, 3}, E::kArea, "a storage grid");
        // Five elements describe the steps of both grids, and the shared text does not say which
        // belongs to which.
        add(53, {6, 7, 14, 15, 18}, E::kArea, "a storage grid step (first cell, next row, next column)");
        add(53, {30, 31, 32}, E::kArea, "the lock row's caption, ingot icon or price");
        // The unlimited package (form 54).
        add(54, {3, 7, 10}, E::kPicture, "the unlimited package's cell, decoration or close button");
        // The list and its step are in one group, since element 2 is the list and 5 and 6 are of
        // use only with it.
        add(54, {2, 5, 6}, E::kArea, "the unlimited package's list or its step");
        // The local vector becomes the static list without the rows having to be copied one by
        // one.
        return out;
    }();
    return elements;
}

// Gets the element numbers of the fight HUD from GUIfightLayer itself, one row for each of its two
// forms. The list therefore follows the screen's code, whereas requiredForms and requiredElements
// have to be kept up by hand. To cover another form of that class, add a row that passes the same
// form constant as the id and as the argument of usedElements; with two different constants the
// elements would be held against the wrong form.
const std::vector<UsedFormElements>& usedFormElements() {
    // usedElements is asked once for each form, on the first call, and the answers are kept. The
    // lists would not reflect anything that changed in the class while the program runs.
    static const std::vector<UsedFormElements> forms = {
        {GUIfightLayer::kForm, GUIfightLayer::usedElements(GUIfightLayer::kForm), "fight HUD"},
        {GUIfightLayer::kSecondHeroForm, GUIfightLayer::usedElements(GUIfightLayer::kSecondHeroForm),
         "fight HUD (the second hero's controls)"},
    };
    return forms;
}

// Gives the element numbers of the settlement's boxes. They do not form one run, as 10 stands
// apart from 32 to 35, so a caller has to walk the list and cannot count up from the first number.
const std::vector<int>& settlementBoxes() {
    static const std::vector<int> boxes = {10, 32, 33, 34, 35};
    return boxes;
}

// Lists the files the program opens by name, with the part of the program that needs each. Unlike
// the other functions it returns a new vector by value on each call, so a caller may sort or
// extend its copy freely, but should keep the result instead of calling again in a loop. The fixed
// entries come first, then the sound table, then the fixed sounds. Names written as text, such as
// the fonts and the loose pictures, have to be changed here by hand when the file is renamed.
std::vector<RequiredFile> requiredFiles() {
    // The loaders' own names, so that a renamed file shows here.
    std::vector<RequiredFile> files = {
        {GameDataManager::kTableFile, true, "game data tables"},
        {GameDataManager::kStringFile, true, "string table"},
        {GameDataManager::kQuestVarFile, true, "system variables and missions"},
        {AIDataLoader::kFileName, true, "AI data loader"},
        {ResourceLoader::kConfigFile, true, "resource loader"},
        {ResourceLoader::kScenesFile, true, "resource loader (scenes)"},
        {ResourceLoader::kStringFile, true, "resource loader (string sections)"},
        {ResourceLoader::kKeyArrayFile, true, "resource loader (key arrays)"},
        {ScriptData::kFileName, true, "script data loader"},
        {AniData::kSplitArchive, true, "animation loader"},
        {"uires.bin", true, "UI resources"},
        {UIResourceData::kFormFile, true, "UI forms"},
        {MapData::kFileName, true, "map loader"},
        {GamePay::kFileName, true, "store (every purchase's pay point and product)"},
        {"encode.bin", false, "file manager (the shipped resource database)"},
        {KeySettings::kFileName, false, "file manager and tools (database keys)"},
        {"fonts/msyh.ttf", false, "labels (CJK)"},
        {"fonts/arial.ttf", false, "labels (Latin)"},
        {"k.png", false, "message boxes and pop-ups"},
        {"close.png", false, "pop-ups (close button)"},
        {"zl.png", false, "fight value change"},
        {kScrollTrack, false, "scroll view (side track)"},
        {kScrollThumb, false, "scroll view (side thumb)"},
        {kBarImage, false, "bars of the XP bar and the gallery"},
        {"fonts/NumDamage.fnt", false, "damage numbers"},
        {"fonts/NumDamage.png", false, "damage numbers (the font's page)"},
        {"xiaoguaixuetiao.png", false, "monster HP bar"},
        {"xiaoguaixuetiaok.png", false, "monster HP bar (background)"},
        {"joy_back.png", false, "on-screen stick of the hub and the fight HUD (its ring)"},
        {"joy_mid.png", false, "on-screen stick of the hub and the fight HUD (its knob)"},
        {engine::EffectOutline::kShader, false, "outline effect", true},
        {AniPlayer::kLightShader, false, "equipment glow", true},
    };
    // Puts back what soundTable took off: "a.mp3" was stored as "a" and becomes "sound/a.mp3"
    // here. A name that had no ending gets one as well, so each entry of the table is asked for as
    // an mp3 file in the sound folder.
    for (const std::string& name : soundTable()) files.push_back({"sound/" + name + ".mp3", false, "sound table"});
    // These files are used just as SoundManager gives them, with no folder or ending added, so the
    // name there must already be the full path. The id goes into the text to show which sound a
    // row belongs to. A file that is also in the sound table would be listed twice, since repeats
    // are not removed.
    for (const FixedSound& s : fixedSounds()) files.push_back({s.file, false, "interface sound " + std::to_string(s.id)});
    // The vector is handed over to the caller, and nothing here keeps a link to it.
    return files;
}

}  // namespace tw::datacheck
