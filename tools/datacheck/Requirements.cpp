#include "tools/datacheck/Requirements.h"

#include "game/Base/file/KeySettings.h"
#include "game/Component/AI/AIDataLoader.h"
#include "game/Component/Animation/AniData.h"
#include "game/Component/Map/MapData.h"
#include "game/Component/Resource/ResourceLoader.h"
#include "game/Component/UI/UIResourceData.h"
#include "game/Game/GameData/GameDataManager.h"
#include "game/Game/Script/ScriptData.h"
#include "game/Game/Sound/SoundManager.h"

namespace tw::datacheck {

namespace {
constexpr CellKind I = CellKind::Int;
constexpr CellKind P = CellKind::Pair;
constexpr CellKind S = CellKind::Text;
}  // namespace

const std::vector<ColumnUse>& columnUses() {
    static const std::vector<ColumnUse> uses = {
        // 0: the configuration row
        {0, 1, 1, I, "debug display switch", "start-up screen"},
        {0, 2, 2, P, "shadow and placeholder animation", "objects, bullets, shop screens"},
        {0, 3, 3, P, "level-up effect", "level flow"},
        {0, 4, 7, P, "copper heap looks", "drops"},
        {0, 8, 8, P, "main mission marker", "map items, dungeon selection"},
        {0, 9, 10, P, "copper and ingot icons", "game manager"},
        {0, 11, 12, I, "revive price and step", "revive offer"},
        {0, 13, 13, P, "mission marker (type 0)", "scene objects"},
        {0, 15, 16, P, "mission markers (type 1)", "scene objects, map items"},
        {0, 17, 17, P, "boss marker", "scene objects"},
        {0, 18, 18, P, "prompt marker and screen effect", "scene objects, level flow, soul companion"},
        {0, 21, 23, P, "revive bonus goods", "revive offer"},
        {0, 30, 31, P, "rise and fall icons", "equipment texts"},
        {0, 24, 26, I, "revive bonus counts", "revive offer"},
        {0, 32, 32, I, "start role switch", "start-up screen"},
        {0, 33, 33, P, "start role", "start-up screen"},
        {0, 34, 34, I, "first-gift switch", "start-up screen"},
        {0, 35, 35, P, "hub animation", "level animation list"},
        {0, 37, 37, I, "pack mode", "start-up screen"},
        // 1: sundry goods
        {1, 0, 1, S, "name and description", "goods"},
        {1, 2, 2, I, "quality", "goods"},
        {1, 3, 3, I, "drop weight", "drops and rewards"},
        {1, 4, 4, P, "icon", "goods texts"},
        {1, 5, 5, I, "stack limit", "goods"},
        {1, 6, 6, I, "detail type", "goods"},
        {1, 7, 8, I, "sell price and currency amount", "goods"},
        {1, 9, 17, I, "material values and gem bonuses", "strengthening, inlay"},
        {1, 23, 24, I, "inlay price and value 66", "inlay"},
        {1, 25, 25, I, "compose count", "compose"},
        {1, 26, 26, P, "compose result", "compose"},
        {1, 27, 28, I, "compose prices", "compose"},
        {1, 18, 18, I, "package", "goods manager"},
        // 2: equipment
        {2, 0, 0, S, "name", "equipment"},
        {2, 1, 3, I, "price, quality and drop weight", "equipment, drops"},
        {2, 5, 5, I, "level needed", "equipment"},
        {2, 6, 6, S, "description", "equipment"},
        {2, 7, 7, P, "icon", "equipment"},
        {2, 8, 29, I, "role, looks, slot and attribute bounds", "equipment"},
        {2, 30, 30, P, "equipment set", "equipment"},
        {2, 31, 32, I, "glow slot and package", "equipment"},
        {2, 33, 33, P, "strengthen row", "equipment"},
        {2, 34, 38, I, "strengthen, gem and rare attribute counts", "equipment, refining"},
        // 3: hero roles
        {3, 0, 13, I, "base values", "hero property refresh"},
        {3, 18, 19, P, "hero animations", "animation lists, menus"},
        {3, 20, 21, I, "first scene and AI id", "new game, hero AI"},
        {3, 22, 26, I, "level curve", "game manager"},
        {3, 28, 35, I, "speed, attack, defence and base rates", "hero property refresh"},
        {3, 36, 36, P, "dialogue portrait", "dialogue step"},
        {3, 37, 37, S, "description", "hero selection"},
        // 4: monsters
        {4, 2, 2, I, "level", "monster property refresh"},
        {4, 3, 3, P, "head icon and boss portrait", "scene objects"},
        {4, 12, 18, I, "fighting values and drop chance", "monster property refresh"},
        {4, 19, 19, P, "drop row", "monster property refresh"},
        {4, 20, 28, I, "rewards, AI id and shown chance", "monster property refresh, object set-up"},
        // 5: special abilities
        {5, 1, 1, S, "name", "goods texts, refining"},
        {5, 2, 9, I, "weight and ability values", "abilities"},
        {5, 10, 10, P, "effect animation", "abilities"},
        {5, 11, 12, I, "position mode and refine price", "abilities, refining"},
        {5, 13, 13, S, "sound file", "abilities"},
        {5, 14, 14, I, "fight weight", "hero property refresh"},
        // 6: skills
        {6, 0, 1, S, "name and description", "skills"},
        {6, 2, 5, I, "level counts, id and kind", "skills"},
        {6, 6, 8, P, "action references", "skills"},
        {6, 9, 10, I, "loops and level", "skills"},
        {6, 11, 12, P, "action references", "skills"},
        {6, 13, 16, I, "cooldown, cost and shown values", "skills"},
        {6, 17, 17, P, "next level row", "skills"},
        {6, 18, 25, I, "prerequisites and follow-up window", "skills"},
        {6, 26, 26, P, "HUD icon", "skills"},
        {6, 27, 29, I, "costs and follow-up skills", "skills"},
        {6, 30, 30, S, "cost label", "skill texts"},
        {6, 31, 31, I, "interruptible", "skills"},
        {6, 32, 32, S, "AI group", "group skills"},
        {6, 33, 37, I, "damage bonuses, copper and steering", "skills"},
        {6, 38, 38, P, "preview animation", "skills"},
        {6, 39, 40, I, "preview scale and mana gain", "skills"},
        // 7: bullets
        {7, 1, 3, P, "state animations", "bullets, animation loader"},
        {7, 4, 13, I, "flight values", "bullets"},
        {7, 15, 15, I, "target group", "soul orbs"},
        {7, 17, 18, I, "depth and placement", "bullets"},
        {7, 20, 24, I, "facing, interval, shadow, walls, rotation", "bullets"},
        // 8: particles
        {8, 0, 0, S, "particle file", "particle objects, growth screens"},
        // 11: soul fighters
        {11, 0, 1, S, "name and description", "soul fighters"},
        {11, 2, 2, P, "figure", "soul companion, animation lists"},
        {11, 3, 13, I, "AI id, charge, duration and growth", "soul companion, soul fighters"},
        {11, 14, 29, I, "quality, price, stack limit, statistics, level price, highest level and stage", "soul fighters"},
        {11, 34, 34, I, "extra merged frames", "soul fighters"},
        {11, 30, 30, P, "merged form", "soul companion"},
        {11, 31, 31, I, "merged AI id", "soul companion"},
        {11, 32, 33, P, "orb and transformation bullet", "soul companion"},
        {11, 36, 38, P, "UI, figure and card animations", "soul fighters"},
        {11, 66, 66, P, "evolution material", "soul fighters"},
        {11, 73, 73, P, "boss animation", "soul companion"},
        {11, 74, 74, I, "price", "soul scraps"},
        // 12: soul skills
        {12, 0, 1, S, "name and description", "soul skills"},
        {12, 2, 2, P, "action", "soul skills"},
        {12, 3, 3, I, "level needed", "soul skills"},
        {12, 4, 4, P, "actions and picture", "soul skills"},
        {12, 5, 13, I, "cooldown and values", "soul skills"},
        {12, 14, 14, P, "HUD icon", "soul skills"},
        // 13: equipment sets
        {13, 0, 0, S, "set name", "equipment texts"},
        {13, 1, 7, P, "bonus tiers and set pieces", "equipment texts, hero property refresh"},
        // 14: soul scraps
        {14, 0, 0, S, "name", "soul scraps"},
        {14, 2, 4, I, "quality, scraps per fighter and stack limit", "soul scraps"},
        {14, 6, 7, I, "sell price and property 9", "soul scraps"},
        {14, 5, 5, P, "fighter", "soul scraps"},
        {14, 8, 8, I, "drop weight", "drops"},
        // 15, 16: strengthening
        {15, 0, 0, P, "step of level 0", "strengthening"},
        {16, 0, 17, I, "step costs, chances and bonuses", "strengthening"},
        // 17: drops
        {17, 0, 1, I, "drop count bounds", "kill rewards"},
        // 18: map items
        {18, 2, 2, I, "unlocking mission", "map items"},
        {18, 3, 12, P, "dungeon entries", "map items"},
        {18, 13, 13, I, "scene value", "map items"},
        {18, 14, 17, P, "second entry list", "map items"},
        {18, 18, 19, I, "kind and tower count", "map items"},
        {18, 20, 22, P, "tower good and entries", "map items"},
        {18, 23, 25, I, "entry flag and offer", "map items"},
        // 19: dungeon entries
        {19, 0, 0, S, "name", "dungeon entries"},
        {19, 1, 2, I, "mission and scene", "dungeon entries"},
        {19, 3, 6, P, "badge, picture and reward boxes", "dungeon entries"},
        {19, 7, 12, I, "flag, time, fight value and prices", "dungeon entries"},
        // 20: missions
        {20, 1, 1, I, "detail type", "mission loader"},
        {20, 2, 3, I, "experience and money rewards", "missions"},
        {20, 4, 4, I, "map index", "mission loader"},
        // 22: music
        {22, 0, 0, S, "music file", "music script step"},
        // 23..45: shops, packs and rewards
        {23, 0, 0, S, "name", "equipment set shop"},
        {23, 1, 1, I, "hero role", "equipment set shop"},
        {25, 0, 2, I, "good, count and ingot price", "ingot shop"},
        {25, 3, 3, S, "name", "ingot shop"},
        {25, 4, 4, I, "copper price", "ingot shop"},
        {26, 0, 0, S, "name", "recharge packs"},
        {26, 1, 4, I, "values", "recharge packs"},
        {26, 5, 6, P, "icon and badge", "recharge packs"},
        {26, 7, 8, I, "value and pay point row", "recharge packs"},
        {26, 9, 9, S, "second text", "recharge packs"},
        {26, 10, 11, I, "value and ingot price", "recharge packs"},
        {26, 12, 12, S, "ingot-mode text", "recharge packs"},
        {27, 2, 2, I, "kind", "lottery"},
        {27, 4, 4, I, "key", "lottery"},
        {30, 0, 0, S, "title", "rewards"},
        {30, 1, 5, I, "condition kind and thresholds", "rewards"},
        {31, 0, 0, S, "name", "suit display"},
        {31, 1, 1, I, "hero role", "suit display"},
        {31, 2, 5, P, "goods", "suit display"},
        {31, 6, 6, I, "effect value", "suit display"},
        {32, 0, 3, I, "cells, free cells and row prices", "goods manager"},
        {33, 0, 0, S, "name", "god fights"},
        {33, 1, 4, I, "keys and price", "god fights"},
        {33, 5, 5, S, "note", "god fights"},
        {33, 6, 6, P, "picture", "god fights"},
        {33, 10, 11, I, "pay package", "god fights"},
        {35, 0, 0, S, "description", "newbie gift"},
        {36, 17, 17, I, "pay point row", "first-purchase gifts"},
        {36, 18, 18, S, "description", "first-purchase gifts"},
        {36, 19, 19, I, "ingot price", "first-purchase gifts"},
        {37, 0, 1, S, "text and title", "help"},
        {39, 0, 0, S, "pay name", "store"},
        {39, 1, 1, I, "price in tenths", "store"},
        {39, 10, 10, I, "relic price", "relic screen"},
        {40, 0, 0, S, "tip", "loading screen"},
        {41, 0, 0, S, "name", "ingot packs"},
        {41, 1, 2, P, "icon and badge", "ingot packs"},
        {41, 3, 3, I, "pay point row", "ingot packs"},
        {42, 0, 0, S, "name", "relics"},
        {42, 1, 2, P, "pay point and picture", "relics"},
        {42, 3, 4, I, "price and level", "relics"},
        {42, 5, 5, S, "text", "relics"},
        {42, 6, 8, I, "value, role and id", "relics"},
        {42, 9, 9, P, "second picture", "relics"},
        {43, 0, 0, S, "recharge gift text", "recharge gift screen"},
        {44, 0, 0, S, "description", "props pack"},
        {44, 1, 1, I, "ingot price", "props pack"},
        {44, 2, 2, S, "name", "props pack"},
        {44, 3, 3, I, "pay point row", "props pack"},
        {45, 0, 3, I, "level, price and tickets", "level challenge"},
        {45, 4, 4, S, "text", "level challenge"},
    };
    return uses;
}

const std::vector<RowUse>& rowUses() {
    static const std::vector<RowUse> uses = {
        {0, 1, "configuration row 0"},
        {1, 10, "sundry goods 3, 4, 5 (strengthen materials) and 9 (refine material)"},
        {3, 2, "hero roles 0 and 1"},
        {8, 6, "particle files of rows 2 to 5"},
        {11, 1, "the hub's placeholder soul fighter (row 0)"},
        {15, 1, "the strengthen level limit (row 0)"},
        {32, 3, "the two bags and the limited storage"},
        {35, 1, "the newbie gift (row 0)"},
        {36, 2, "the first top-up gift (row 1)"},
        {43, 1, "the recharge gift text (row 0)"},
        {44, 1, "the props pack (row 0)"},
        {45, 1, "the level challenge fallback (row 0)"},
    };
    return uses;
}

const std::vector<Reference>& references() {
    // {animation, action} pairs of the level animations.
    constexpr Target A = Target::Animation;
    static const std::vector<Reference> refs = {
        {0, 2, 0, A, 0, false, "shadow animation", true},
        {0, 3, 0, A, 0, false, "level-up effect", true},
        {0, 4, 0, A, 0, false, "copper heap", true},
        {0, 17, 0, A, 0, false, "boss marker", true},
        {0, 18, 0, A, 0, false, "prompt marker", true},
        {0, 30, 0, A, 0, false, "rise icon of the goods texts", true},
        {0, 31, 0, A, 0, false, "fall icon of the goods texts", true},
        {0, 35, 0, A, 0, true, "hub animation", true},
        {3, 18, 0, A, 0, true, "hero animation", true},
        {3, 19, 0, A, 0, false, "hero animation", true},
        {3, 36, 0, A, 0, true, "dialogue portrait", true},
        {4, 3, 0, A, 0, true, "head icon", true},
        {5, 10, 0, A, 0, true, "effect animation", true},
        {6, 6, 0, A, 0, true, "skill action 0", true},
        {6, 7, 0, A, 0, true, "skill action 1", true},
        {6, 8, 0, A, 0, true, "skill action 2", true},
        {6, 12, 0, A, 0, true, "skill action 4", true},
        {6, 38, 0, A, 0, true, "skill preview", true},
        {7, 1, 0, A, 0, true, "launch animation", true},
        {7, 2, 0, A, 0, true, "flight animation", true},
        {7, 3, 0, A, 0, true, "end animation", true},
        {11, 2, 0, A, 0, true, "soul fighter figure", true},
        {11, 30, 0, A, 0, true, "merged form", true},
        {11, 37, 0, A, 0, true, "figure animation", true},
        {11, 73, 0, A, 0, true, "boss figure", true},
        {12, 2, 0, A, 0, true, "soul skill action", true},
        {12, 4, 0, A, 0, true, "soul skill picture", true},
        {3, 20, 0, Target::Scene, 0, false, "first scene"},
        {3, 21, 0, Target::AIType, 0, false, "hero AI"},
        {4, 19, 1, Target::TableRow, 17, true, "drop row"},
        {4, 25, 0, Target::AIType, 0, true, "monster AI"},
        {11, 3, 0, Target::AIType, 0, true, "soul fighter AI"},
        {11, 31, 0, Target::AIType, 0, true, "merged AI"},
        {11, 32, 1, Target::TableRow, 7, true, "soul orb bullet"},
        {13, 1, 1, Target::TableRow, 21, true, "two-piece bonus"},
        {13, 2, 1, Target::TableRow, 21, true, "three-piece bonus"},
        {13, 3, 1, Target::TableRow, 21, true, "four-piece bonus"},
        {14, 5, 1, Target::TableRow, 11, false, "fighter of the scrap"},
        {15, 0, 1, Target::TableRow, 16, false, "strengthen step"},
        {19, 2, 0, Target::Scene, 0, false, "scene of the dungeon entry"},
        {19, 5, 1, Target::TableRow, 17, true, "small box rewards"},
        {19, 6, 1, Target::TableRow, 17, true, "big box rewards"},
        {2, 33, 1, Target::TableRow, 15, true, "strengthen row"},
        {2, 30, 1, Target::TableRow, 13, true, "equipment set"},
        {36, 17, 0, Target::TableRow, 39, false, "pay point"},
        {41, 3, 0, Target::TableRow, 39, false, "pay point"},
        {44, 3, 0, Target::TableRow, 39, false, "pay point"},
    };
    return refs;
}

const std::vector<IndexUse>& stringUses() {
    static const std::vector<IndexUse> uses = {
        {81, "mission state \"completed\""},
        {82, "mission state \"running\""},
        {117, "mission state \"running\" (state 2)"},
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
    };
    return uses;
}

const std::vector<IndexUse>& variableUses() {
    static const std::vector<IndexUse> uses = {
        {1, "demon tower and map items"}, {7, "fight HUD"},          {78, "main city award light"},
        {86, "main city"},                {87, "fight-value screens"}, {94, "game manager"},
        {97, "skip layer"},               {98, "level challenge tickets"},
    };
    return uses;
}

const std::vector<AIUse>& aiConditionUses() {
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
    return uses;
}

const std::vector<AIUse>& aiActionUses() {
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

const std::vector<IndexUse>& aiTypeUses() {
    static const std::vector<IndexUse> uses = {{35, "the net walker"}};
    return uses;
}

// The game's own lists, so that the checker asks for what the game plays.
const std::vector<std::string>& soundTable() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (const std::string& file : SoundDict::soundFileName()) out.push_back(file.substr(0, file.rfind(".mp3")));
        return out;
    }();
    return names;
}

const std::vector<FixedSound>& fixedSounds() {
    static const std::vector<FixedSound> sounds = [] {
        std::vector<FixedSound> out;
        for (const SoundManager::FixedSound& s : SoundManager::fixedSounds()) out.push_back({s.id, s.file});
        return out;
    }();
    return sounds;
}

const std::vector<RequiredForm>& requiredForms() {
    static const std::vector<RequiredForm> forms = {
        {1, 15, "hero selection"},
        {6, 10, "main menu"},
        {kBarForm, 12, "status-bar demo (gallery)"},
    };
    return forms;
}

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
        {"encode.bin", false, "file manager (the shipped resource database)"},
        {KeySettings::kFileName, false, "file manager and tools (database keys)"},
        {"fonts/msyh.ttf", false, "labels (CJK)"},
        {"fonts/arial.ttf", false, "labels (Latin)"},
        {kScrollTrack, false, "scroll view (side track)"},
        {kScrollThumb, false, "scroll view (side thumb)"},
        {kBarImage, false, "bars of the XP bar and the gallery"},
    };
    for (const std::string& name : soundTable()) files.push_back({"sound/" + name + ".mp3", false, "sound table"});
    for (const FixedSound& s : fixedSounds()) files.push_back({s.file, false, "interface sound " + std::to_string(s.id)});
    return files;
}

}  // namespace tw::datacheck
