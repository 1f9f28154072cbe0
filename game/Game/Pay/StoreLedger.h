#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace tw {

// The simulated store's record of restorable purchases and of the
// transactions it has approved but the game has not yet finished, a small
// text file in the save folder:
//   vantor2-store-ledger 3
//   <pay point> <TAB> <product code> <TAB> <check>
//                                           one line per restorable purchase
//   open <TAB> <id> <TAB> <pay point> <TAB> <product> <TAB> <note> <TAB> <check>
//                                           one line per open transaction
// The check is the CRC-32 of the line before its last tab, in 8 lowercase
// hex digits: a bit flipped anywhere in a line makes the ledger damaged
// rather than a purchase of another name. Versions 1 (purchases only) and 2
// (open transactions too), without checks, are still read. Rewritten whole
// through an exclusive temporary file, synced, then renamed over the old
// one and the folder synced; never read or written through a symbolic link.
class StoreLedger {
public:
    static constexpr const char* kHeader = "vantor2-store-ledger 1";
    static constexpr const char* kHeaderOpen = "vantor2-store-ledger 2";
    // What the writer writes.
    static constexpr const char* kHeaderChecked = "vantor2-store-ledger 3";
    static constexpr const char* kFileName = "store-ledger.txt";
    static constexpr size_t kMaxBytes = 16 * 1024;
    static constexpr size_t kMaxEntries = 64;
    static constexpr size_t kMaxOpen = 16;
    static constexpr size_t kIdLength = 16;

    struct Entry {
        std::string payPoint;
        std::string product;
        bool operator==(const Entry&) const = default;
    };
    // An approved purchase the game has not yet committed. The note is the
    // game's own (what the purchase grants where); the store only keeps it.
    struct Open {
        std::string id;  // kIdLength lowercase hex digits
        std::string payPoint;
        std::string product;
        std::string note;
        bool operator==(const Open&) const = default;
    };
    struct Contents {
        std::vector<Entry> entries;
        std::vector<Open> open;
        bool operator==(const Contents&) const = default;
    };

    enum class ReadResult {
        kRead,
        kMissing,     // no file: an empty ledger
        kDamaged,     // a plain file that is not a whole ledger
        kNotPlain,    // a link, a folder, a pipe or a device
        kUnreadable,  // an error of the system while opening or reading
    };

    // The check of a line's text: its CRC-32 in 8 lowercase hex digits.
    static std::string checkOf(const std::string& text);
    // The bytes of a ledger.
    static std::string format(const std::vector<Entry>& entries);
    static std::string formatAll(const Contents& contents);
    // False, with the reason, for anything but a whole ledger.
    static bool parse(const std::string& bytes, std::vector<Entry>& entries, std::string& error);
    static bool parseAll(const std::string& bytes, Contents& contents, std::string& error);
    static bool isValidId(const std::string& id);
    // A field the ledger can hold: 1 to 256 bytes, no control character.
    static bool isValidField(const std::string& field);

    // A missing file reads as an error too ("no ledger").
    static bool read(const std::string& path, std::vector<Entry>& entries, std::string& error);
    static ReadResult readAll(const std::string& path, Contents& contents, std::string& error);
    static bool write(const std::string& path, const std::vector<Entry>& entries, std::string& error);
    static bool writeAll(const std::string& path, const Contents& contents, std::string& error);
    // Renames a damaged ledger to <path>.damaged-N (the first N free), so
    // that a new one can be written; the name it took, or "" (error set).
    static std::string keepAside(const std::string& path, std::string& error);

private:
    // The one place the ledger is read: the whole of a plain file, never
    // waiting on a pipe; otherwise the result and the reason.
    static ReadResult readBytes(const std::string& path, std::string& bytes, std::string& error);
};

}  // namespace tw
