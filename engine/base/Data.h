#pragma once

#include <sys/types.h>

namespace engine {

// An owned malloc-ed byte buffer, as file reads return it.
class Data {
public:
    static const Data Null;

    Data() = default;
    Data(const Data& other);
    Data(Data&& other) noexcept;
    ~Data();

    Data& operator=(const Data& other);
    Data& operator=(Data&& other) noexcept;

    unsigned char* getBytes() const { return bytes_; }
    ssize_t getSize() const { return size_; }

    // Frees the held buffer, then copies size bytes; size <= 0 leaves it empty.
    void copy(const unsigned char* bytes, ssize_t size);
    // Adopts a malloc-ed buffer without copying (a held buffer is freed first).
    void fastSet(unsigned char* bytes, ssize_t size);
    // Gives the buffer up to the caller (who frees it) and leaves this empty.
    unsigned char* takeBuffer(ssize_t* size = nullptr);
    void clear();
    bool isNull() const { return bytes_ == nullptr || size_ == 0; }

private:
    void move(Data& other);

    unsigned char* bytes_ = nullptr;
    ssize_t size_ = 0;
};

}  // namespace engine
