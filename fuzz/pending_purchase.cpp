// The note an open transaction keeps of what its purchase grants:
// "slot=N pack=N mode=N bag=N soul=N".
#include <string>

#include "FuzzInput.h"
#include "game/Game/Pay/PendingPurchase.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    tw::PendingPurchase note;
    std::string error;
    const bool ok = tw::PendingPurchase::parse(text, note, error);
    fuzzinput::requireReason(ok, error);
    if (!ok) return 0;
    // Only the written form is read, and every value is in its range.
    if (note.format() != text) __builtin_trap();
    if (note.slot < -1 || note.slot > tw::PendingPurchase::kMaxSlot || note.packIndex < -1 ||
        note.packIndex > tw::PendingPurchase::kMaxIndex || note.packMode < 0 || note.packMode > 1 ||
        note.soulCell < -1 || note.soulCell > tw::PendingPurchase::kMaxIndex)
        __builtin_trap();
    return 0;
}
