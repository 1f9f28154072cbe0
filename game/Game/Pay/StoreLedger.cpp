#include "game/Game/Pay/StoreLedger.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "engine/platform/RegularFile.h"

namespace tw {

namespace {

bool validField(const std::string& s) {
    if (s.empty() || s.size() > 256) return false;
    for (unsigned char c : s)
        if (c < 0x20 || c == 0x7F) return false;
    return true;
}

std::string folderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

std::string StoreLedger::format(const std::vector<Entry>& entries) {
    std::string out = std::string(kHeader) + "\n";
    for (const Entry& e : entries) out += e.payPoint + "\t" + e.product + "\n";
    return out;
}

bool StoreLedger::parse(const std::string& bytes, std::vector<Entry>& entries, std::string& error) {
    if (bytes.size() > kMaxBytes) {
        error = "larger than " + std::to_string(kMaxBytes) + " bytes";
        return false;
    }
    if (bytes.empty() || bytes.back() != '\n') {
        error = "cut short (no final line end)";
        return false;
    }
    std::vector<Entry> out;
    size_t start = 0;
    int number = 0;
    while (start < bytes.size()) {
        const size_t end = bytes.find('\n', start);
        const std::string line = bytes.substr(start, end - start);
        start = end + 1;
        ++number;
        if (number == 1) {
            if (line != kHeader) {
                error = "line 1: not a store ledger";
                return false;
            }
            continue;
        }
        const size_t tab = line.find('\t');
        if (tab == std::string::npos) {
            error = "line " + std::to_string(number) + ": no tab";
            return false;
        }
        Entry e{line.substr(0, tab), line.substr(tab + 1)};
        if (!validField(e.payPoint) || !validField(e.product) || e.product.find('\t') != std::string::npos) {
            error = "line " + std::to_string(number) + ": bad pay point or product";
            return false;
        }
        if (out.size() >= kMaxEntries) {
            error = "more than " + std::to_string(kMaxEntries) + " entries";
            return false;
        }
        out.push_back(std::move(e));
    }
    entries = std::move(out);
    return true;
}

bool StoreLedger::read(const std::string& path, std::vector<Entry>& entries, std::string& error) {
    // Never waits: a named pipe or a device in its place is refused.
    engine::RegularFile file;
    if (!file.open(path, false)) {
        error = path + ": " + (file.errorNumber() == ENOENT ? std::string("no ledger") : std::string("not a plain file"));
        return false;
    }
    std::string bytes;
    if (!file.readAll(bytes, kMaxBytes)) {
        error = file.error();
        return false;
    }
    std::string why;
    if (!parse(bytes, entries, why)) {
        error = path + ": " + why;
        return false;
    }
    return true;
}

bool StoreLedger::write(const std::string& path, const std::vector<Entry>& entries, std::string& error) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        error = path + ": not a plain file (a link or a folder); not replaced";
        return false;
    }
    const std::string bytes = format(entries);
    std::string temporary = path + ".XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);  // O_EXCL, mode 0600
    if (fd < 0) {
        error = path + ": cannot be written: " + std::strerror(errno);
        return false;
    }
    int err = 0;
    for (size_t done = 0; !err && done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) err = n < 0 ? errno : EIO;
        else done += static_cast<size_t>(n);
    }
    if (!err && ::fsync(fd) != 0) err = errno;
    if (::close(fd) != 0 && !err) err = errno;
    if (!err && std::rename(temporary.c_str(), path.c_str()) != 0) err = errno;
    if (err) {
        ::unlink(temporary.c_str());
        error = path + ": cannot be written: " + std::strerror(err);
        return false;
    }
    // The rename itself reaches the disk with its folder.
    const int dir = ::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

}  // namespace tw
