#pragma once

#include <cstdint>

// Where the game's data lives: the numbers of the tables of GameDataNew.bin,
// the columns the code reads, named by meaning, and the keys of the hero
// values. Every reader names a table, row or column through this header;
// the data checker reads the same names.

namespace tw::tables {

// The tables by number. A good's kind is the number of its table.
enum Table : int32_t {
    kConfig = 0,  // one row: the game's settings
    kSundry = 1,
    kEquipment = 2,
    kRole = 3,  // hero roles
    kMonster = 4,
    kRareAttribute = 5,  // special abilities: rare attributes and set bonuses
    kSkill = 6,
    kBullet = 7,
    kParticle = 8,
    kSoulFighter = 11,
    kSoulSkill = 12,
    kEquipmentSet = 13,
    kSoulScrap = 14,
    kStrengthen = 15,
    kStrengthenStep = 16,
    kReward = 17,  // drop and reward lists
    kMapItem = 18,
    kDungeon = 19,
    kMission = 20,
    kSetBonus = 21,
    kMusic = 22,
    kSetShop = 23,
    kIngotShop = 25,
    kRechargePack = 26,
    kLottery = 27,
    kRewardCondition = 30,
    kSuitDisplay = 31,
    kPackage = 32,  // the bags and the limited storage
    kGodFight = 33,
    kNewbieGift = 35,
    kPayPackage = 36,
    kHelp = 37,
    kPayPoint = 39,
    kTip = 40,
    kIngotPack = 41,
    kRelic = 42,
    kRechargeGift = 43,
    kPropsPack = 44,
    kLevelChallenge = 45,
};

// Pair cells hold (first, second); for animations (animation id, action or
// frame).

namespace config {
constexpr int32_t kRow = 0;  // the table's only row
enum Column : int32_t {
    kDebugDisplay = 1,  // 0: the debug display is on
    kShadow = 2,  // shadow and placeholder animation
    kLevelUpEffect = 3,
    kCopperIcon = 9,
    kIngotIcon = 10,
    kRevivePrice = 11,  // the first revive of a level
    kRevivePriceStep = 12,  // added for every further offer
    kMarkers = 18,  // first: the animation of markers, stars and the screen effect
    kReviveBonusGood = 21,  // 21 to 23: (goods kind, id) of the revive's three bonus goods
    kReviveBonusCount = 24,  // 24 to 26: their shown counts
    kRiseIcon = 30,
    kFallIcon = 31,
    kMarkerMain = 8,  // a map item's marker for a running main mission
    kMarkerSide = 15,  // and for a side mission
    kStartRoleSwitch = 32,  // below 1: the start role of column 33 is fixed
    kStartRole = 33,  // second: the fixed hero role
    kFirstGiftSwitch = 34,
    kHubAnimation = 35,
    kPackMode = 37,
};
}  // namespace config

namespace sundry {
enum Column : int32_t {
    kName = 0,
    kDescription = 1,
    kQuality = 2,
    kDropWeight = 3,
    kIcon = 4,
    kStackLimit = 5,
    kDetailType = 6,
    kPrice = 7,
    kAmount = 8,  // the count of a currency good
    kFirstValue = 9,  // 9 to 16 give good properties 51 to 58
    kGemFirstBonus = 12,  // 12 to 17: a gem's HP, attack, defence, hit, dodge, critical
    kRepeatedValue = 17,  // gives good properties 59 to 64
    kPackage = 18,
    kInlayPrice = 23,
    kValue66 = 24,
    kComposeCount = 25,  // materials one compose takes
    kComposeResult = 26,  // (good kind, id) it composes into; -1 none
    kComposeCopper = 27,
    kComposeIngots = 28,
};
}  // namespace sundry

namespace equipment {
enum Column : int32_t {
    kName = 0,
    kPrice = 1,
    kQuality = 2,
    kDropWeight = 3,
    kWearLevel = 5,
    kDescription = 6,
    kIcon = 7,
    kHeroRole = 8,
    kPartSlot = 9,
    kPartImage = 10,
    kDetailType = 11,
    kFirstBound = 12,  // 12 to 29: lower and upper bound of good properties 13 to 21
    kLastBound = 29,
    kSet = 30,  // second: row of the set table
    kGlowSlot = 31,
    kPackage = 32,
    kStrengthenRow = 33,  // second: row of the strengthen table
    kMaxStrengthen = 34,
    kGemSlots = 35,
    kRareCount = 36,
    kRefineStones = 37,
    kRareCountFixed = 38,
};
// A row-list entry of this kind names a rare attribute candidate (item 1).
constexpr int32_t kRareCandidateEntry = 5;
}  // namespace equipment

namespace role {
enum Column : int32_t {
    kStartHpMp = 2,  // HP and MP of a new game
    kAnimation = 18,  // first: an animation of the hero's level list
    kFigure = 19,  // first: the hero's figure animation
    kFirstScene = 20,
    kAI = 21,
    // The level curve: c26 + c25 L + c24 L^2 + c23 L^3 + c22 L^4.
    kCurveL4 = 22,
    kCurveL3 = 23,
    kCurveL2 = 24,
    kCurveL1 = 25,
    kCurveConstant = 26,
};
// The row list names the role's skills: entries {6, skill row, 0, 0}.
constexpr int32_t kSkillListKind = 6;
}  // namespace role

// One row per skill level; the level rows of a skill share its id.
namespace skill {
enum Column : int32_t {
    kName = 0,
    kDescription = 1,
    kMaxLevel = 3,
    kSkillID = 4,
    kKind = 5,  // 1 charged, 2 group skill, other plain
    // Action references 0 to 6 (animation, action): steps 0, 1 and 2, the
    // picture, step 4, the HUD icon and the preview.
    kAction0 = 6,
    kAction1 = 7,
    kAction2 = 8,
    kLoopCount = 9,
    kRowLevel = 10,
    kPicture = 11,
    kAction4 = 12,
    kCooldown = 13,
    kManaCost = 14,
    kShownPercent = 15,
    kNextRow = 17,  // second: the next level's row, -1 none
    kPrerequisite = 18,  // a skill id, negative none
    kPrerequisiteLevel = 19,
    kFollowWindow = 25,
    kIcon = 26,
    kSkillPoints = 27,
    kFollowSkill = 28,  // a skill id, -1 none
    kReturnSkill = 29,  // a skill id, -1 none
    kCostLabel = 30,
    kInterruptible = 31,  // 0: a running use gives way
    kGroup = 32,  // the AI group a group skill runs
    kDamagePercent = 33,
    kDamageFlat = 34,
    kCopperCost = 35,
    kSteering = 37,  // 1: the joystick steers the user
    kPreview = 38,
    kPreviewScale = 39,  // the preview's scale in percent
    kManaGain = 40,
};
constexpr int32_t kActionColumns[] = {kAction0, kAction1, kAction2, kPicture, kAction4, kIcon, kPreview};
// Row-list entries {5, special effect row, 0, 0}: effects the user's
// attack frames put on the user.
constexpr int32_t kEffectListKind = 5;
}  // namespace skill

namespace monster {
enum Column : int32_t {
    kDropRow = 19,  // second: row of the reward table
    kAI = 25,
};
}  // namespace monster

namespace rareattribute {
enum Column : int32_t {
    kName = 1,
    kWeight = 2,
    kRefinePrice = 12,  // copper of refining this attribute away
    kFightBonus = 14,
};
}  // namespace rareattribute

namespace bullet {
enum Column : int32_t {
    kLaunchAnimation = 1,
    kFlightAnimation = 2,
    kEndAnimation = 3,
};
}  // namespace bullet

namespace soulfighter {
enum Column : int32_t {
    kName = 0,
    kDescription = 1,
    kFigure = 2,
    kFirstGrowth = 6,  // 6 to 13: a level's growth of growth slots 0 to 7
    kQuality = 14,
    kPrice = 15,
    kStackLimit = 16,
    kRowValue9 = 17,
    kFirstStatistic = 18,  // 18 to 26 give good properties 13 to 21
    kLevelUpPrice = 27,
    kMaxLevel = 28,
    kMaxStage = 29,
    kMergedForm = 30,  // the figure of the merged (boss) form
    kBullets = 32,  // second: the orb's row of the bullet table
    kExtraTime = 34,
    kFigureAnimation = 37,  // level animation and action of its figure
    kCardIcon = 38,  // second: action of UI animation 7
    kStartCharged = 39,  // non-zero: merges charged from stage 2
    kEndure = 40,  // non-zero: endures while merged from stage 4
    kFirstDamageUp = 41,  // 41 to 46: damage-up percent of stages 0 to 5
    kFirstDamageDown = 47,  // 47 to 52: damage-down percent of stages 0 to 5
    kFirstSkill = 53,  // 53 to 56: soul skill ids (-1 none)
    kMaterial = 66,  // (good kind, id) of its scrap
    kMergedPortrait = 73,  // the merged form's head icon
    kBuyPrice = 74,  // ingots that buy the fighter outright
};
constexpr int32_t kGrowthSlots = 8;
constexpr int32_t kStageColumns = 6;
constexpr int32_t kSkillColumns = 4;
// The row list: one entry per evolution step, entry s leading from stage s
// to s + 1: {money kind, price, material count, 0}.
// The hub's placeholder fighter.
constexpr int32_t kPlaceholderRow = 0;
}  // namespace soulfighter

namespace equipmentset {
enum Column : int32_t {
    kName = 0,
    kFirstBonus = 1,  // 1 to 3: second: the set-bonus row of 2, 3 and 4 pieces
    kFirstPiece = 4,  // 4 to 7: second: an equipment row
    kLastPiece = 7,
};
}  // namespace equipmentset

namespace soulscrap {
enum Column : int32_t {
    kName = 0,
    kQuality = 2,
    kScrapsNeeded = 3,
    kStackLimit = 4,
    kFighter = 5,  // (good kind, id) of the fighter
    kPrice = 6,
    kRowValue9 = 7,
    kDropWeight = 8,
};
}  // namespace soulscrap

namespace mission {
enum Column : int32_t {
    kDetailType = 1,
    kExperience = 2,
    kMoney = 3,
    kMapIndex = 4,
};
}  // namespace mission

// One row per grid, by the goods manager's package number.
namespace package {
enum Row : int32_t { kEquipmentBag = 0, kItemBag = 1, kLimitedStorage = 2 };
enum Column : int32_t {
    kCells = 0,
    kFreeCells = 1,
    kFirstRowPrice = 2,
    kRowPriceStep = 3,
};
}  // namespace package

// ---- shop, reward and fight records ----

namespace setshop {  // 23; list entries {good type, good id, money kind, price}
enum Column : int32_t { kName = 0, kRole = 1 };
}  // namespace setshop

namespace ingotshop {  // 25
enum Column : int32_t { kGood = 0, kCount = 1, kIngots = 2, kName = 3, kCopper = 4 };
}  // namespace ingotshop

namespace lottery {  // 27
enum Column : int32_t { kGoodType = 0, kGoodId = 1, kKind = 2, kWeight = 3, kKey = 4 };
}  // namespace lottery

namespace rewards {  // 30; list entries {good type, good id, least, most}
enum Column : int32_t { kTitle = 0, kCondition = 1, kLevel = 2, kPurchase = 3, kVariable = 4, kThreshold = 5 };
}  // namespace rewards

namespace suitdisplay {  // 31
enum Column : int32_t { kName = 0, kRole = 1, kFirstGood = 2, kLastGood = 5, kEffect = 6 };
}  // namespace suitdisplay

namespace godfight {  // 33; list entries {scene, weight, 0, 0}
enum Column : int32_t {
    kName = 0,
    kFight = 1,
    kMoneyKind = 2,
    kLevel = 3,
    kAmount = 4,
    kNote = 5,
    kPicture = 6,  // UI animation and action
    kPackKind = 10,
    kPackArg = 11,
};
}  // namespace godfight

namespace help {  // 37
enum Column : int32_t { kText = 0, kTitle = 1 };
}  // namespace help

namespace tips {  // 40
enum Column : int32_t { kTip = 0 };
}  // namespace tips

namespace relic {  // 42; list entries {good type, good id, least, most}
enum Column : int32_t {
    kName = 0,
    kPayPoint = 1,  // second: row of the pay point table, when the first is 0 or more
    kPicture1 = 2,
    kIngots = 3,
    kLevel = 4,
    kText = 5,
    kValue6 = 6,
    kRole = 7,
    kId = 8,
    kPicture2 = 9,
};
// What a relic reads of its pay point's row (table 39).
constexpr int32_t kPayPointName = 0;
constexpr int32_t kPayPointPrice = 10;
}  // namespace relic

namespace challenge {  // 45
enum Column : int32_t { kLevel = 0, kMoneyKind = 1, kPrice = 2, kTickets = 3, kText = 4, kScene = 5 };
}  // namespace challenge

namespace strengthenstep {  // 16: one strengthen step
enum Column : int32_t {
    kStones = 0,  // 0 to 2: counts of sundry goods 3, 4 and 5 the step consumes
    kCopper = 3,
    kCopperGrowth = 4,  // percent per level step of the piece
    kBackStones = 5,  // 5 to 10: dismantling's (base, per level step) of goods 3, 4, 5
    kBackStonesPerStep = 6,
    kChance0 = 11,  // 11 to 13: chances (0 to 100) of grades 0, 1, 2
    kBonus0 = 14,   // 14 to 17: the bonus of grades 0 to 3, hundredths of a percent
    kBonus3 = 17,
};
}  // namespace strengthenstep

namespace particle {  // 8
enum Column : int32_t { kFile = 0 };
}  // namespace particle

// One row per map item of the world map (the item actor's data row).
namespace mapitem {  // 18; list entries {-, mission, -, -}: the missions that mark it
enum Column : int32_t {
    kName = 0,
    kUnlockMission = 2,
    kFirstEntry = 3,  // 3 to 12, then 21 and 22: (table, dungeon) of the first list
    kLastEntry = 12,
    kSceneValue = 13,
    kFirstSecondEntry = 14,  // 14 to 17: the second list
    kLastSecondEntry = 17,
    kKind = 18,  // 0 gate, 1 switch, 2 demon tower
    kTowerCount = 19,
    kTowerGood = 20,  // (goods kind, id)
    kExtraEntry1 = 21,
    kExtraEntry2 = 22,
    kEntryFlag = 23,
    kOfferKind = 24,
    kOfferValue = 25,
};
enum Kind : int32_t { kGate = 0, kSwitch = 1, kTower = 2 };
}  // namespace mapitem

// One row per dungeon entry (the dungeon id).
namespace dungeon {  // 19; list entries {goods kind, id, -, -}, kind 20 a mission
enum Column : int32_t {
    kName = 0,
    kLinkMission = 1,
    kScene = 2,
    kBadge = 3,  // (table, row) whose column 3 holds the picture's animation pair
    kPicture = 4,
    kSmallBox = 5,  // second: the small box's reward list
    kBigBox = 6,
    kFlag = 7,
    kTimeLimit = 8,  // seconds
    kExtraValue = 9,
    kCopper = 10,
    kIngots = 11,  // above 0: the price is in ingots
    kBoxPrice = 12,  // ingots
};
constexpr int32_t kMissionEntry = 20;
constexpr int32_t kBadgeColumn = 3;
}  // namespace dungeon

}  // namespace tw::tables

namespace tw::heroinfo {

// Keys of the hero values (the game manager's HeroInfo).
enum Key : int32_t {
    kSlot = 0,
    kRole = 1,
    kLevel = 2,
    kHP = 3,
    kMaxHP = 4,
    kMP = 5,
    kMaxMP = 6,
    kExperience = 7,
    kCopper = 8,
    kIngots = 9,
    kPaidTotal = 10,
    kSkillPoints = 11,
    kHubScene = 12,
    kCarriedProperty15 = 13,
    kPartImage0 = 14,  // to 18: (part slot << 16) | image id
    kPartColor0 = 19,  // to 23: (part slot << 24) | 0xRRGGBB
    kPartEffect0 = 24,  // to 28: (part slot << 16) | strength
    kFightValue = 29,
    kBagCells = 30,
    kItemBagCells = 31,
};
// The look values have one key per equipment slot 0 to 4.
constexpr int32_t kPartSlots = 5;

}  // namespace tw::heroinfo
