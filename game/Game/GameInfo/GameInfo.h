#pragma once

#include <cstdint>

namespace tw {

// The game's message codes: what a goods, money or level operation tells
// the player (the message boxes show the configuration string of a code).
struct GameInfo {
    enum info : int32_t {
        kNone = 0,
        kNothingDone = 1,
        kLevelTooLow = 4,
        kWrongHero = 5,
        kBagFull = 7,
        kBagFullTakingOut = 8,
        kNothingChosen = 11,
        kMaxStrengthenLevel = 12,
        kNotEnoughCopper = 13,
        kMaterialShort = 14,
        kStrengthenedGrade0 = 15,  // to 18: a step made with grade 0 to 3
        kStrengthenedGrade3 = 18,
        kNoGemChosen = 19,
        kNoGemSlot = 20,
        kRefineMaterialShort = 21,
        kNotEnoughIngots = 22,
        kStorageFull = 23,
        kSoulLevelMax = 24,
        kSoulStageMax = 25,
        kSoulMaterialShort = 26,
        kNothingToResolve = 28,
        kNothingSold = 29,
        kComposeMaterialShort = 30,
        kExitQuestion = 32,
    };
};

}  // namespace tw
