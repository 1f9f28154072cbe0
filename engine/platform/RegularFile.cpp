/*
 * Reads and writes whole files while making sure that the path leads to a regular file. Opening
 * checks the descriptor it has just obtained and stores it only when every check has passed; the
 * two read methods then run from the current position to the end, under a size cap. The static
 * read combines these steps on a temporary object, while the static write works on a descriptor of
 * its own. Failures come back as false or null, with a message that starts with the path if one
 * was given.
 */
#include "engine/platform/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace engine {

bool RegularFile::open(const std::string& path, bool followLinks) {
    // An object can be opened again: the previous descriptor is closed and the old error cleared
    // first.
    close();
    path_ = path;
    error_.clear();
    errno_ = 0;
    if (path.empty()) {
        errno_ = ENOENT;
        error_ = "no file name given";
        return false;
    }
    // O_NOCTTY keeps a terminal at this path from becoming the controlling one, and O_CLOEXEC
    // keeps the descriptor out of programs started by exec. With O_NOFOLLOW a link in the last
    // place fails with ELOOP.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | (followLinks ? 0 : O_NOFOLLOW));
    if (fd < 0) {
        // Saved at once, because building the message may change errno.
        errno_ = errno;
        if (errno_ == ELOOP && !followLinks) error_ = path + ": a symbolic link, not followed";
        else if (errno_ == ENOENT) error_ = path + ": missing";
        else error_ = path + ": cannot be opened: " + std::strerror(errno_);
        return false;
    }
    struct stat st {};
    // Asks about the open descriptor, not the path, so the answer holds for the file that will be
    // read even if the path is replaced meanwhile.
    if (::fstat(fd, &st) != 0) {
        errno_ = errno;
        error_ = path + ": cannot be read: " + std::strerror(errno_);
        ::close(fd);
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        // No call has failed here, so errorNumber gets a fitting code by hand.
        errno_ = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        error_ = path + (S_ISDIR(st.st_mode) ? ": a folder, not a file" : ": not a regular file (a pipe or a device)");
        ::close(fd);
        return false;
    }
    // Reads of a regular file never wait anyway; cleared so that the
    // descriptor behaves as any other for whoever reads it.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        errno_ = errno;
        error_ = path + ": cannot be read: " + std::strerror(errno_);
        ::close(fd);
        return false;
    }
    fd_ = fd;
    size_ = static_cast<uint64_t>(st.st_size);
    return true;
}

// Can be called repeatedly. path_ and error_ stay, so the reason for a failure is still there
// afterwards.
void RegularFile::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    size_ = 0;
}

bool RegularFile::readAll(std::string& bytes, size_t maxSize) {
    if (fd_ < 0) {
        // A failed open has already left a more exact reason, which is kept.
        if (error_.empty()) error_ = path_ + ": not open";
        return false;
    }
    // Checked before reserving, so an oversized file costs no memory. The cap is inclusive: with
    // maxSize 100, a file of 100 bytes passes and one of 101 does not.
    if (size_ > maxSize) {
        error_ = path_ + ": larger than " + std::to_string(maxSize) + " bytes";
        return false;
    }
    std::string out;
    out.reserve(static_cast<size_t>(size_));
    char buffer[65536];
    // The size from open only guides the reservation; the end is where read returns 0, so a file
    // that has shrunk or grown is still read to its end.
    for (;;) {
        const ssize_t n = ::read(fd_, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error_ = path_ + ": read error: " + std::strerror(errno);
            return false;
        }
        if (n == 0) break;
        // A file that grows while it is read is held to the same cap.
        if (out.size() + static_cast<size_t>(n) > maxSize) {
            error_ = path_ + ": larger than " + std::to_string(maxSize) + " bytes";
            return false;
        }
        out.append(buffer, static_cast<size_t>(n));
    }
    // Handed over only on success; after an error the caller's string is unchanged.
    bytes = std::move(out);
    return true;
}

unsigned char* RegularFile::readAllToBuffer(size_t& size, size_t maxSize) {
    size = 0;
    if (fd_ < 0) {
        if (error_.empty()) error_ = path_ + ": not open";
        return nullptr;
    }
    auto tooLarge = [&] {
        error_ = path_ + ": larger than " + std::to_string(maxSize) + " bytes";
        return nullptr;
    };
    if (size_ > maxSize) return tooLarge();
    // One byte past the size: the end shows without growing, and holds the 0.
    size_t capacity = static_cast<size_t>(size_) + 1;
    auto* buffer = static_cast<unsigned char*>(std::malloc(capacity));
    if (!buffer) {
        error_ = path_ + ": no memory for " + std::to_string(capacity) + " bytes";
        return nullptr;
    }
    size_t got = 0;
    for (;;) {
        // A read with no room left would return 0 and look like the end of the file, so the buffer
        // must grow first. An unchanged file of 10 bytes never gets here: its capacity is 11, the
        // first full read brings 10, and the next finds the end.
        if (got == capacity) {
            // A file that grows while it is read is held to the same cap.
            if (got > maxSize) {
                std::free(buffer);
                return tooLarge();
            }
            const size_t grown = capacity + capacity / 2 + 65536;
            // A failed realloc leaves the old block allocated, so its result goes into a separate
            // pointer and buffer can still be freed.
            auto* larger = static_cast<unsigned char*>(std::realloc(buffer, grown));
            if (!larger) {
                std::free(buffer);
                error_ = path_ + ": no memory for " + std::to_string(grown) + " bytes";
                return nullptr;
            }
            buffer = larger;
            capacity = grown;
        }
        const ssize_t n = ::read(fd_, buffer + got, capacity - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error_ = path_ + ": read error: " + std::strerror(errno);
            std::free(buffer);
            return nullptr;
        }
        if (n == 0) break;
        got += static_cast<size_t>(n);
    }
    // Catches growth that fitted into an enlarged buffer. With maxSize 20, a file that goes from
    // 10 to 30 bytes fills capacity 11, passes the check above, gets 65552 bytes of room and is
    // refused only here.
    if (got > maxSize) {
        std::free(buffer);
        return tooLarge();
    }
    if (got == capacity) {
        auto* larger = static_cast<unsigned char*>(std::realloc(buffer, got + 1));
        if (!larger) {
            std::free(buffer);
            error_ = path_ + ": no memory for " + std::to_string(got + 1) + " bytes";
            return nullptr;
        }
        buffer = larger;
    }
    // The closing 0 is not counted in size.
    buffer[got] = 0;
    size = got;
    return buffer;
}

bool RegularFile::read(const std::string& path, std::string& bytes, std::string& error, size_t maxSize,
                       bool followLinks) {
    RegularFile file;
    if (!file.open(path, followLinks) || !file.readAll(bytes, maxSize)) {
        error = file.error();
        return false;
    }
    return true;
}

bool RegularFile::write(const std::string& path, const std::string& bytes, std::string& error) {
    if (path.empty()) {
        error = "no file name given";
        return false;
    }
    auto notAFile = [&](const struct stat& st) {
        error = path + (S_ISDIR(st.st_mode) ? ": a folder, not a file" : ": not a regular file (a pipe or a device)");
        return false;
    };
    // Non-blocking: a pipe with no reader fails at once (ENXIO) instead of
    // waiting for one; not truncated until it is known to be a file.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0644);
    if (fd < 0) {
        // Kept aside because the stat call below may overwrite errno.
        const int err = errno;
        struct stat st {};
        // A pipe without a reader gives ENXIO and a folder EISDIR; looking at the path lets the
        // message name the real obstacle.
        if ((err == ENXIO || err == EISDIR) && ::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
            return notAFile(st);
        error = path + ": cannot be written: " + std::strerror(err);
        return false;
    }
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0;
    // A device, or a pipe that has a reader, opens without error, so the type is checked again
    // before anything is truncated or written.
    if (ok && !S_ISREG(st.st_mode)) {
        ::close(fd);
        return notAFile(st);
    }
    const int flags = ok ? ::fcntl(fd, F_GETFL) : -1;
    // Evaluation stops at the first failure, so errno still belongs to that call when the message
    // is built below.
    ok = flags >= 0 && ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0 && ::ftruncate(fd, 0) == 0;
    size_t done = 0;
    // One write may take only part: if 60 of 100 bytes go out, the next round offers the remaining
    // 40.
    while (ok && done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        // A write of 0 bytes sets no errno; EIO gives the message a reason, and ending the loop
        // avoids spinning.
        if (n == 0) errno = EIO;
        if (n <= 0) ok = false;
        else done += static_cast<size_t>(n);
    }
    if (!ok) error = path + ": cannot be written: " + std::strerror(errno);
    // The descriptor is closed in either case. close can report a delayed write error, which turns
    // success into failure but does not replace an earlier message.
    if (::close(fd) != 0 && ok) {
        error = path + ": cannot be written: " + std::strerror(errno);
        ok = false;
    }
    return ok;
}

}  // namespace engine
