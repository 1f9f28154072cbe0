#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "game/Base/file/FileBuffer.h"
#include "game/Base/memory/TWVectorT.h"

namespace tw {

// Big-endian reader over the whole contents of one data file. Every read is
// bounded: a read past the end yields zeros (or an empty string), moves the
// cursor to the end and sets a sticky error flag that loaders test.
class TWInputStream {
public:
    // Fetches the file through the file manager; a file found nowhere gives
    // a stream with data size 0.
    explicit TWInputStream(const std::string& fileName);
    // Reads the given bytes (tests, tools, nested records).
    explicit TWInputStream(std::unique_ptr<FileBuffer> buffer);
    virtual ~TWInputStream();

    TWInputStream(const TWInputStream&) = delete;
    TWInputStream& operator=(const TWInputStream&) = delete;

    // Hook kept for formats that want to veto a stream; always true here.
    virtual bool isValid() const { return true; }

    int64_t getDataSize() const { return size_; }

    int32_t readInt32();
    int16_t readInt16();
    uint16_t readUInt16();
    int8_t readInt8();
    // Fills the vector (sized beforehand); returns the count copied.
    int32_t readBytes(TWVectorT<signed char>& out);
    int32_t readBytes(TWVectorT<unsigned char>& out);
    // 16-bit length, then that many bytes; a length with its top bit set is
    // damage (empty result, error set).
    std::string readString();

    // Relative move; moving outside the data clamps and sets the error.
    void skip(int32_t n);
    void rewind();

    // Sticky: set by the first read or move past either end.
    bool failed() const { return failed_; }
    int64_t tell() const { return cursor_; }
    int64_t remaining() const { return size_ - cursor_; }

private:
    bool take(int64_t n, const unsigned char*& p);
    template <typename V>
    int32_t readInto(V& out);

    std::unique_ptr<FileBuffer> file_;
    int64_t size_ = 0;
    int64_t cursor_ = 0;  // relative to the start
    const unsigned char* start_ = nullptr;
    bool failed_ = false;
};

}  // namespace tw
