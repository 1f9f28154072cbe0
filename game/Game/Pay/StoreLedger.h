#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace tw {

// The simulated store's record of restorable purchases, a small text file
// in the save folder:
//   vantor2-store-ledger 1
//   <pay point> <TAB> <product code>      one line per purchase
// Rewritten whole through an exclusive temporary file, synced, then renamed
// over the old one; never read or written through a symbolic link.
class StoreLedger {
public:
    static constexpr const char* kHeader = "vantor2-store-ledger 1";
    static constexpr const char* kFileName = "store-ledger.txt";
    static constexpr size_t kMaxBytes = 16 * 1024;
    static constexpr size_t kMaxEntries = 64;

    struct Entry {
        std::string payPoint;
        std::string product;
        bool operator==(const Entry&) const = default;
    };

    // The bytes of a ledger (also the fixtures' writer).
    static std::string format(const std::vector<Entry>& entries);
    // False, with the reason, for anything but a whole ledger.
    static bool parse(const std::string& bytes, std::vector<Entry>& entries, std::string& error);

    // A missing file reads as an error too ("no ledger").
    static bool read(const std::string& path, std::vector<Entry>& entries, std::string& error);
    static bool write(const std::string& path, const std::vector<Entry>& entries, std::string& error);
};

}  // namespace tw
