#pragma once

#include <cstdint>
#include <string>

namespace tw {

// What an approved purchase grants and where, kept as the note of its open
// transaction in the store's ledger, so that a purchase the game could not
// commit (a crash, a full disk) is granted at a later start as it would
// have been: "slot=0 pack=1 mode=0 bag=0 soul=-1".
struct PendingPurchase {
    static constexpr int32_t kMaxSlot = 99;
    static constexpr int32_t kMaxIndex = 9999;

    int32_t slot = -1;      // the save slot in play; -1 none (a slot unlock)
    int32_t packIndex = 0;  // the gift or ingot pack
    int32_t packMode = 0;
    bool intoBag = false;   // a first-purchase pack bought from a dungeon
    int32_t soulCell = -1;  // the soul package cell of a level-up's fighter

    bool operator==(const PendingPurchase&) const = default;
    std::string format() const;
    // False, with the reason, for anything but a note format() writes.
    static bool parse(const std::string& text, PendingPurchase& out, std::string& error);
};

}  // namespace tw
