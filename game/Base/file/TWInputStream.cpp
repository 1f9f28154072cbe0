/*
 * Decodes big-endian integers, byte blocks and length-prefixed strings from a buffer the stream
 * owns, since start_ points into its bytes. Integers and string bodies go through take(), which
 * delivers all the bytes asked for or none; block reads go through readInto(), which accepts a
 * partial result. Both keep cursor_ between 0 and size_, so a loader can run a series of reads and
 * test failed() once afterwards.
 */
#include "game/Base/file/TWInputStream.h"

#include <cstring>

#include "game/Base/file/FileManager.h"

namespace tw {

TWInputStream::TWInputStream(const std::string& fileName)
    : TWInputStream(FileManager::instance().readFile(fileName)) {}

TWInputStream::TWInputStream(std::unique_ptr<FileBuffer> buffer) : file_(std::move(buffer)) {
    if (!file_) return;
    uint64_t offset = file_->offsetBy(0);
    // Clamped so that the unsigned subtraction below cannot wrap.
    if (offset > file_->bytes.size()) offset = file_->bytes.size();
    start_ = reinterpret_cast<const unsigned char*>(file_->bytes.data()) + offset;
    size_ = static_cast<int64_t>(file_->bytes.size() - offset);
}

TWInputStream::~TWInputStream() = default;

bool TWInputStream::take(int64_t n, const unsigned char*& p) {
    // Compared with the bytes left, so no sum with n can overflow.
    if (n < 0 || n > size_ - cursor_) {
        failed_ = true;
        cursor_ = size_;
        return false;
    }
    p = start_ + cursor_;
    cursor_ += n;
    return true;
}

int32_t TWInputStream::readInt32() {
    const unsigned char* p;
    if (!take(4, p)) return 0;
    // Widened first: a byte of 0x80 or more shifted by 24 would overflow int.
    return static_cast<int32_t>((uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) |
                                uint32_t(p[3]));
}

int16_t TWInputStream::readInt16() { return static_cast<int16_t>(readUInt16()); }

uint16_t TWInputStream::readUInt16() {
    const unsigned char* p;
    if (!take(2, p)) return 0;
    return static_cast<uint16_t>((p[0] << 8) | p[1]);
}

int8_t TWInputStream::readInt8() {
    const unsigned char* p;
    if (!take(1, p)) return 0;
    return static_cast<int8_t>(p[0]);
}

template <typename V>
int32_t TWInputStream::readInto(V& out) {
    int64_t want = out.getSize();
    if (want == 0) return 0;
    // With 10 bytes wanted and 4 left, 4 are copied, 6 zeroed and 4 returned.
    int64_t have = want <= size_ - cursor_ ? want : size_ - cursor_;
    auto* dst = reinterpret_cast<unsigned char*>(out.shift(0));
    if (have > 0) std::memcpy(dst, start_ + cursor_, static_cast<size_t>(have));
    if (have < want) {
        std::memset(dst + have, 0, static_cast<size_t>(want - have));
        failed_ = true;
    }
    cursor_ += have;
    return static_cast<int32_t>(have);
}

int32_t TWInputStream::readBytes(TWVectorT<signed char>& out) { return readInto(out); }
int32_t TWInputStream::readBytes(TWVectorT<unsigned char>& out) { return readInto(out); }

std::string TWInputStream::readString() {
    int16_t length = readInt16();
    if (length < 0) {
        failed_ = true;
        return std::string();
    }
    const unsigned char* p;
    // A body cut short yields an empty string, not the part present.
    if (length == 0 || !take(length, p)) return std::string();
    return std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(length));
}

void TWInputStream::skip(int32_t n) {
    int64_t target = cursor_ + n;
    if (target < 0) {
        failed_ = true;
        target = 0;
    } else if (target > size_) {
        failed_ = true;
        target = size_;
    }
    cursor_ = target;
}

// An error set before the rewind stays set.
void TWInputStream::rewind() { cursor_ = 0; }

}  // namespace tw
