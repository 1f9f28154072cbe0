/*
 * Turns ledger contents into checked lines of text and back, and moves those bytes to and from
 * disk. Reading goes from readBytes to parseAll, which hands over its result only after the last
 * line has passed; writing goes from formatAll into a temporary file that is then renamed over the
 * ledger. No state is kept between calls, so a change means reading all, editing the contents in
 * memory and writing all back. The variants that take a list of entries are thin wrappers that
 * leave open transactions out.
 */
#include "game/Game/Pay/StoreLedger.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "engine/platform/RegularFile.h"
#include "game/Base/tools/Temporaries.h"

namespace tw {

namespace {

// The parser goes by the number of fields before it looks at this word, so a purchase whose pay
// point happens to be "open" still reads as a purchase.
constexpr const char* kOpenTag = "open";

// The folder whose entry a rename changes: "/a/b.txt" gives "/a", "b.txt" gives "." and "/b.txt"
// gives "/".
std::string folderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

// Empty fields are kept, so the count is one more than the number of tabs: "a", tab, tab, "b"
// gives three parts with an empty middle one, and an empty line gives one empty part. isValidField
// then refuses the empty ones.
std::vector<std::string> splitTabs(const std::string& line) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t tab = line.find('\t', start);
        parts.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos) return parts;
        start = tab + 1;
    }
}

}  // namespace

// Refusing control characters keeps tabs and line ends out of fields, where they would split a
// line in the wrong place. The bytes are compared as unsigned so that UTF-8 text, whose bytes are
// 0x80 and above, passes.
bool StoreLedger::isValidField(const std::string& s) {
    if (s.empty() || s.size() > 256) return false;
    for (unsigned char c : s)
        if (c < 0x20 || c == 0x7F) return false;
    return true;
}

bool StoreLedger::isValidId(const std::string& id) {
    if (id.size() != kIdLength) return false;
    for (char c : id)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

std::string StoreLedger::format(const std::vector<Entry>& entries) { return formatAll(Contents{entries, {}}); }

// The bitwise form of CRC-32 with the reflected polynomial; the text "123456789" gives "cbf43926".
std::string StoreLedger::checkOf(const std::string& text) {
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char c : text) {
        crc ^= c;
        // The subtraction makes a mask from the lowest bit, all ones for 1 and zero for 0, so the
        // polynomial is applied only when a one is shifted out.
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    crc ^= 0xFFFFFFFFu;
    static const char kHex[] = "0123456789abcdef";
    std::string out(8, '0');
    // Filled from the right, four bits at a time, so leading zeros are kept and the length is 8
    // for every value.
    for (int i = 7; i >= 0; --i, crc >>= 4) out[size_t(i)] = kHex[crc & 15u];
    return out;
}

// Writes the fields as they are given: callers must have passed them through isValidField and
// isValidId, or the result may not parse.
std::string StoreLedger::formatAll(const Contents& contents) {
    std::string out = std::string(kHeaderChecked) + "\n";
    auto line = [&out](const std::string& text) { out += text + "\t" + checkOf(text) + "\n"; };
    for (const Entry& e : contents.entries) line(e.payPoint + "\t" + e.product);
    for (const Open& o : contents.open)
        line(std::string(kOpenTag) + "\t" + o.id + "\t" + o.payPoint + "\t" + o.product + "\t" + o.note);
    return out;
}

// Open transactions are parsed and must be valid, but are then dropped. On failure entries is left
// unchanged.
bool StoreLedger::parse(const std::string& bytes, std::vector<Entry>& entries, std::string& error) {
    Contents contents;
    if (!parseAll(bytes, contents, error)) return false;
    entries = std::move(contents.entries);
    return true;
}

bool StoreLedger::parseAll(const std::string& bytes, Contents& contents, std::string& error) {
    if (bytes.size() > kMaxBytes) {
        error = "larger than " + std::to_string(kMaxBytes) + " bytes";
        return false;
    }
    // Besides catching a file cut off in its last line, this guarantees that the search for a line
    // end in the loop below finds one.
    if (bytes.empty() || bytes.back() != '\n') {
        error = "cut short (no final line end)";
        return false;
    }
    // Filled on the side and moved to the caller at the end, so a bad line late in the file leaves
    // contents unchanged.
    Contents out;
    bool version2 = false;
    bool checked = false;
    size_t start = 0;
    int number = 0;
    while (start < bytes.size()) {
        const size_t end = bytes.find('\n', start);
        const std::string line = bytes.substr(start, end - start);
        start = end + 1;
        ++number;
        const std::string where = "line " + std::to_string(number) + ": ";
        if (number == 1) {
            // Version 3 sets both flags, as it has open transactions and checks; version 2 sets
            // just version2, and version 1 neither.
            checked = line == kHeaderChecked;
            version2 = line == kHeaderOpen || checked;
            if (line != kHeader && !version2) {
                error = where + "not a store ledger of version 1, 2 or 3";
                return false;
            }
            continue;
        }
        std::string text = line;
        // The check is verified and cut off before the fields are counted, so the rules below are
        // the same for all versions. An open transaction has six fields on disk in version 3 and
        // five here.
        if (checked) {
            const size_t tab = line.rfind('\t');
            if (tab == std::string::npos || line.compare(tab + 1, std::string::npos, checkOf(line.substr(0, tab))) != 0) {
                error = where + "damaged (its check does not match)";
                return false;
            }
            text = line.substr(0, tab);
        }
        const std::vector<std::string> parts = splitTabs(text);
        if (parts.size() == 1) {
            error = where + "no tab";
            return false;
        }
        if (parts.size() == 2) {
            Entry e{parts[0], parts[1]};
            if (!isValidField(e.payPoint) || !isValidField(e.product)) {
                error = where + "bad pay point or product";
                return false;
            }
            if (out.entries.size() >= kMaxEntries) {
                error = "more than " + std::to_string(kMaxEntries) + " entries";
                return false;
            }
            out.entries.push_back(std::move(e));
            continue;
        }
        // Reached with three or more fields. Version 1 knows only purchases, so there it is an
        // error whatever the first word says.
        if (!version2 || parts.size() != 5 || parts[0] != kOpenTag) {
            error = where + (version2 ? "not a purchase nor an open transaction" : "more than one tab");
            return false;
        }
        Open o{parts[1], parts[2], parts[3], parts[4]};
        if (!isValidId(o.id) || !isValidField(o.payPoint) || !isValidField(o.product) || !isValidField(o.note)) {
            error = where + "bad open transaction";
            return false;
        }
        // An id must be unique among open transactions because finishing one removes by id and
        // would take both.
        for (const Open& other : out.open) {
            if (other.id == o.id) {
                error = where + "transaction " + o.id + " is open twice";
                return false;
            }
        }
        // Tested before adding, so the 16th open transaction is accepted and a 17th makes the
        // ledger unreadable.
        if (out.open.size() >= kMaxOpen) {
            error = "more than " + std::to_string(kMaxOpen) + " open transactions";
            return false;
        }
        out.open.push_back(std::move(o));
    }
    contents = std::move(out);
    return true;
}

StoreLedger::ReadResult StoreLedger::readBytes(const std::string& path, std::string& bytes, std::string& error) {
    // Never waits: a named pipe or a device in the ledger's place is refused.
    engine::RegularFile file;
    if (!file.open(path, false)) {
        const int err = file.errorNumber();
        // These error numbers mean that something other than a plain file is at the path. They are
        // kept apart from real read errors because the store tells the player something different
        // for each.
        const bool notPlain = err == ELOOP || err == EISDIR || err == EINVAL;
        error = path + ": " + (err == ENOENT ? std::string("no ledger")
                               : err == ELOOP ? std::string("a symbolic link, not a plain file")
                               : notPlain     ? std::string("not a plain file")
                                              : std::strerror(err));
        return err == ENOENT ? ReadResult::kMissing : notPlain ? ReadResult::kNotPlain : ReadResult::kUnreadable;
    }
    // Too long is damage, as the parser would say of it.
    if (file.size() > kMaxBytes) {
        error = path + ": larger than " + std::to_string(kMaxBytes) + " bytes";
        return ReadResult::kDamaged;
    }
    if (!file.readAll(bytes, kMaxBytes + 1)) {
        error = file.error();
        return ReadResult::kUnreadable;
    }
    return ReadResult::kRead;
}

bool StoreLedger::read(const std::string& path, std::vector<Entry>& entries, std::string& error) {
    Contents contents;
    if (readAll(path, contents, error) != ReadResult::kRead) return false;
    entries = std::move(contents.entries);
    return true;
}

// contents is changed only when the result is kRead; for the other results error holds the path
// and the reason.
StoreLedger::ReadResult StoreLedger::readAll(const std::string& path, Contents& contents, std::string& error) {
    std::string bytes;
    if (const ReadResult result = readBytes(path, bytes, error); result != ReadResult::kRead) return result;
    std::string why;
    if (!parseAll(bytes, contents, why)) {
        error = path + ": " + why;
        return ReadResult::kDamaged;
    }
    return ReadResult::kRead;
}

// Replaces the whole file with no open transactions in it, so those already on disk are lost. Use
// writeAll with the contents read before to keep them.
bool StoreLedger::write(const std::string& path, const std::vector<Entry>& entries, std::string& error) {
    return writeAll(path, Contents{entries, {}}, error);
}

bool StoreLedger::writeAll(const std::string& path, const Contents& contents, std::string& error) {
    struct stat st {};
    // lstat looks at the link itself, where stat would follow it and see a plain target. A path
    // that does not exist yet passes, which is how the first ledger is made.
    if (::lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        error = path + ": not a plain file (a link or a folder); not replaced";
        return false;
    }
    const std::string bytes = formatAll(contents);
    // mkostemp writes the name it chose into this string, and the rename and unlink below depend
    // on that. The rename works only if the temporary is on the same file system as the ledger.
    std::string temporary = temporaries::templateFor(path);
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);  // O_EXCL, mode 0600
    if (fd < 0) {
        error = path + ": cannot be written: " + std::strerror(errno);
        return false;
    }
    int err = 0;
    // write may take fewer bytes than asked: with 300 to write and 200 taken, the next round asks
    // for the last 100. An interrupted call is repeated, and a result of zero becomes EIO so the
    // loop cannot spin.
    for (size_t done = 0; !err && done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) err = n < 0 ? errno : EIO;
        else done += static_cast<size_t>(n);
    }
    // Has to come before the rename; otherwise a crash could leave the ledger's name on a file
    // whose bytes never reached the disk.
    if (!err && ::fsync(fd) != 0) err = errno;
    // Closed after an error too, so the descriptor does not leak; the first error is the one
    // reported.
    if (::close(fd) != 0 && !err) err = errno;
    if (!err && std::rename(temporary.c_str(), path.c_str()) != 0) err = errno;
    // The rename is the last step that can fail, so on this path the old ledger is still in place
    // and just the temporary is removed.
    if (err) {
        ::unlink(temporary.c_str());
        error = path + ": cannot be written: " + std::strerror(err);
        return false;
    }
    // The rename itself reaches the disk with its folder: until then a
    // crash may bring the old ledger back.
    const int dir = ::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The new ledger is already in place at this point, so the outcome of the folder sync does not
    // change the result.
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

std::string StoreLedger::keepAside(const std::string& path, std::string& error) {
    for (int n = 1; n <= 999; ++n) {
        const std::string name = path + ".damaged-" + std::to_string(n);
        struct stat st {};
        // lstat also sees a link that points nowhere, so such a name counts as taken.
        if (::lstat(name.c_str(), &st) == 0) continue;
        // link then unlink: never over a name that appeared meanwhile.
        if (::link(path.c_str(), name.c_str()) != 0) {
            // The name was taken between the test above and the link, so the next number is tried.
            if (errno == EEXIST) continue;
            error = path + ": cannot be kept aside: " + std::strerror(errno);
            return std::string();
        }
        // If this fails the file has both names and the ledger's path is still occupied. The empty
        // result makes readLedger refuse to go on instead of writing over it.
        if (::unlink(path.c_str()) != 0) {
            error = path + ": kept as " + name + " but not removed: " + std::strerror(errno);
            return std::string();
        }
        return name;
    }
    error = path + ": too many damaged ledgers kept aside";
    return std::string();
}

}  // namespace tw
