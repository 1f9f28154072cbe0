#pragma once

#include <cstdint>
#include <string>

namespace tw::datafmt {

// Big-endian writer, the mirror of tw::TWInputStream: whatever it writes,
// the stream reads back in the same order.
class BinaryWriter {
public:
    void writeInt32(int32_t v) { writeUInt32(static_cast<uint32_t>(v)); }
    void writeUInt32(uint32_t v) {
        put(uint8_t(v >> 24));
        put(uint8_t(v >> 16));
        put(uint8_t(v >> 8));
        put(uint8_t(v));
    }
    void writeInt16(int16_t v) { writeUInt16(static_cast<uint16_t>(v)); }
    void writeUInt16(uint16_t v) {
        put(uint8_t(v >> 8));
        put(uint8_t(v));
    }
    void writeInt8(int8_t v) { put(static_cast<uint8_t>(v)); }
    void writeBytes(const void* data, size_t n) { bytes_.append(static_cast<const char*>(data), n); }
    void writeBytes(const std::string& data) { bytes_ += data; }
    // 16-bit length and the bytes; texts over 32767 bytes cannot be read
    // back, so they are refused (nothing written, failed() set).
    bool writeString(const std::string& s) {
        if (s.size() > 32767) {
            failed_ = true;
            return false;
        }
        writeUInt16(static_cast<uint16_t>(s.size()));
        bytes_ += s;
        return true;
    }
    // Overwrites 4 bytes at pos (offset tables filled in afterwards).
    bool patchInt32(size_t pos, int32_t v) {
        if (pos + 4 > bytes_.size()) return false;
        uint32_t u = static_cast<uint32_t>(v);
        for (int i = 0; i < 4; ++i) bytes_[pos + i] = static_cast<char>(u >> (24 - 8 * i));
        return true;
    }

    size_t size() const { return bytes_.size(); }
    const std::string& bytes() const { return bytes_; }
    bool failed() const { return failed_; }

private:
    void put(uint8_t b) { bytes_.push_back(static_cast<char>(b)); }

    std::string bytes_;
    bool failed_ = false;
};

}  // namespace tw::datafmt
