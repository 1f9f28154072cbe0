// The simulated store's ledger: header, then pay point TAB product lines.
#include <string>
#include <vector>

#include "FuzzInput.h"
#include "game/Game/Pay/StoreLedger.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::vector<tw::StoreLedger::Entry> entries;
    std::string error;
    const bool ok = tw::StoreLedger::parse(bytes, entries, error);
    fuzzinput::requireReason(ok, error);
    if (!ok) return 0;
    // What was read writes back to the same bytes.
    if (tw::StoreLedger::format(entries) != bytes) __builtin_trap();
    return 0;
}
