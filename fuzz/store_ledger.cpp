// The simulated store's ledger: header, then pay point TAB product lines and,
// from version 2, its open transactions; version 3 checks every line.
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
    tw::StoreLedger::Contents contents;
    std::string why;
    const bool whole = tw::StoreLedger::parseAll(bytes, contents, why);
    fuzzinput::requireReason(whole, why);
    if (whole != ok) __builtin_trap();
    if (!ok) return 0;
    if (contents.entries != entries) __builtin_trap();
    // What was read writes back to what reads the same, and a version 3
    // ledger to the same bytes.
    const std::string written = tw::StoreLedger::formatAll(contents);
    tw::StoreLedger::Contents again;
    if (!tw::StoreLedger::parseAll(written, again, why) || !(again == contents)) __builtin_trap();
    if (bytes.rfind(std::string(tw::StoreLedger::kHeaderChecked) + "\n", 0) == 0 && written != bytes)
        __builtin_trap();
    for (const tw::StoreLedger::Open& o : contents.open)
        if (!tw::StoreLedger::isValidId(o.id)) __builtin_trap();
    return 0;
}
