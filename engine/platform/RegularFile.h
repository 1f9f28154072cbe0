#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace engine {

// A file from outside the program, opened for reading without ever waiting:
// the open is non-blocking (a named pipe without a writer, or a device,
// would otherwise hold it for ever), the type of what was opened is checked,
// and only a regular file is kept, with the flag cleared again. Every read
// of a file the program did not write itself goes through here.
class RegularFile {
public:
    RegularFile() = default;
    RegularFile(const RegularFile&) = delete;
    RegularFile& operator=(const RegularFile&) = delete;
    ~RegularFile() { close(); }

    // followLinks false refuses a symbolic link at the path's last place.
    // False, with error() naming the path and the reason, when the path is
    // missing, is not a regular file or cannot be opened.
    bool open(const std::string& path, bool followLinks = true);
    void close();
    // Hands the descriptor over to the caller, who closes it.
    int release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }

    int fd() const { return fd_; }
    bool isOpen() const { return fd_ >= 0; }
    // The size when it was opened.
    uint64_t size() const { return size_; }
    // errno of the failed open (ENOENT for a missing file), 0 otherwise.
    int errorNumber() const { return errno_; }
    const std::string& error() const { return error_; }

    // The rest of the file; false (error() says why) on a read error or when
    // it holds more than maxSize bytes.
    bool readAll(std::string& bytes, size_t maxSize = SIZE_MAX);
    // The same straight into a buffer of std::malloc, with a 0 byte after
    // the `size` bytes read (the caller frees it); null on failure.
    unsigned char* readAllToBuffer(size_t& size, size_t maxSize = SIZE_MAX);

    // Opens and reads the whole file in one step.
    static bool read(const std::string& path, std::string& bytes, std::string& error, size_t maxSize = SIZE_MAX,
                     bool followLinks = true);

    // Writes bytes as the whole content of a regular file, made with mode
    // 0644 when missing. A pipe or a device in its place is refused without
    // waiting (nothing opens it for a blocking write), and so is a folder;
    // false with error naming the path and the reason.
    static bool write(const std::string& path, const std::string& bytes, std::string& error);

private:
    int fd_ = -1;
    uint64_t size_ = 0;
    int errno_ = 0;
    std::string path_;
    std::string error_;
};

}  // namespace engine
