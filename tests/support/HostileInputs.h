#pragma once

// Small files that ask a reader for far more memory than they hold, a way to
// see how much memory a call really took, and a guard for calls that might
// wait on a named pipe. The fuzz seed writer builds its memory-bomb seeds
// with the same functions.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace hostile {

using Bytes = std::vector<unsigned char>;

enum class Wrap { Zlib, Gzip };

// `raw` deflated with zlib's window bits (15 zlib, 31 gzip, -15 raw);
// empty when zlib refuses.
inline Bytes deflated(const Bytes& raw, int windowBits, int level = Z_BEST_COMPRESSION) {
    z_stream s{};
    if (deflateInit2(&s, level, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK) return {};
    Bytes out(deflateBound(&s, raw.size()) + 32);
    s.next_in = const_cast<Bytef*>(raw.data());
    s.avail_in = static_cast<uInt>(raw.size());
    s.next_out = out.data();
    s.avail_out = static_cast<uInt>(out.size());
    const bool ended = deflate(&s, Z_FINISH) == Z_STREAM_END;
    out.resize(ended ? s.total_out : 0);
    deflateEnd(&s);
    return out;
}

inline void putBE32(Bytes& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<unsigned char>(v >> shift));
}

inline void putLE32(Bytes& out, uint32_t v) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<unsigned char>(v >> shift));
}

// A raw deflate stream of `mebibytes` MiB of zeros, about a thousand times
// smaller than its content: one fully flushed block of 1 MiB repeated, so
// even a gigabyte takes no time to build.
inline Bytes zeroDeflate(uint32_t mebibytes) {
    const Bytes zeros(1 << 20, 0);
    z_stream s{};
    if (deflateInit2(&s, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY) != Z_OK) return {};
    Bytes block(deflateBound(&s, zeros.size()) + 64);
    s.next_in = const_cast<Bytef*>(zeros.data());
    s.avail_in = static_cast<uInt>(zeros.size());
    s.next_out = block.data();
    s.avail_out = static_cast<uInt>(block.size());
    const bool flushed = deflate(&s, Z_FULL_FLUSH) == Z_OK && s.avail_in == 0;
    block.resize(block.size() - s.avail_out);
    deflateEnd(&s);
    if (!flushed) return {};
    Bytes out;
    out.reserve(block.size() * mebibytes + 2);
    for (uint32_t i = 0; i < mebibytes; ++i) out.insert(out.end(), block.begin(), block.end());
    out.push_back(0x03);  // a final, empty block with fixed codes
    out.push_back(0x00);
    return out;
}

// The CRC-32 (gzip, zip) or Adler-32 (zlib) of that many MiB of zeros.
inline uint32_t zerosCheck(uint32_t mebibytes, bool adler) {
    const Bytes zeros(1 << 20, 0);
    const uLong one = adler ? adler32(1, zeros.data(), static_cast<uInt>(zeros.size()))
                            : crc32(0, zeros.data(), static_cast<uInt>(zeros.size()));
    uLong sum = adler ? adler32(0, nullptr, 0) : crc32(0, nullptr, 0);
    for (uint32_t i = 0; i < mebibytes; ++i)
        sum = adler ? adler32_combine(sum, one, static_cast<z_off_t>(zeros.size()))
                    : crc32_combine(sum, one, static_cast<z_off_t>(zeros.size()));
    return static_cast<uint32_t>(sum);
}

// The same zeros as a zlib or gzip stream.
inline Bytes zeroBomb(uint32_t mebibytes, Wrap wrap) {
    Bytes out;
    if (wrap == Wrap::Gzip) out = {0x1F, 0x8B, 8, 0, 0, 0, 0, 0, 0, 3};
    else out = {0x78, 0xDA};
    const Bytes body = zeroDeflate(mebibytes);
    out.insert(out.end(), body.begin(), body.end());
    if (wrap == Wrap::Gzip) {
        putLE32(out, zerosCheck(mebibytes, false));
        putLE32(out, static_cast<uint32_t>(uint64_t(mebibytes) << 20));
    } else {
        putBE32(out, zerosCheck(mebibytes, true));
    }
    return out;
}

// A 140-byte PNG: a 1 x 1 header, then a chunk of the given type whose
// length field says 1.5 GB, followed by a few bytes of it.
inline Bytes pngChunkBomb(const char type[4]) {
    Bytes out = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    const Bytes ihdr = {'I', 'H', 'D', 'R', 0, 0, 0, 1, 0, 0, 0, 1, 8, 6, 0, 0, 0};
    putBE32(out, 13);
    out.insert(out.end(), ihdr.begin(), ihdr.end());
    putBE32(out, static_cast<uint32_t>(crc32(0, ihdr.data(), static_cast<uInt>(ihdr.size()))));
    putBE32(out, 1500000000u);
    out.insert(out.end(), type, type + 4);
    const char keyword[] = "Comment";
    out.insert(out.end(), keyword, keyword + sizeof keyword);
    out.resize(140, 'x');
    return out;
}

// "ENZ!" version 0 over a zlib stream, claiming `claimed` bytes.
inline Bytes enzClaiming(const Bytes& zlibStream, uint32_t claimed) {
    Bytes out = {'E', 'N', 'Z', '!', 0, 0, 0, 0, 0, 0, 0, 0};
    putBE32(out, claimed);
    out.insert(out.end(), zlibStream.begin(), zlibStream.end());
    return out;
}

// A zip file with its first entry's sizes rewritten in both its local and
// its central header, as a forger would, so that the two agree.
inline std::string withZipSizes(std::string zip, uint32_t compressed, uint32_t uncompressed) {
    const size_t local = zip.find("PK\x03\x04");
    const size_t central = zip.find("PK\x01\x02");
    if (local == std::string::npos || central == std::string::npos) return {};
    auto put = [&zip](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) zip[at + i] = static_cast<char>(v >> (8 * i));
    };
    put(local + 18, compressed);
    put(local + 22, uncompressed);
    put(central + 20, compressed);
    put(central + 24, uncompressed);
    return zip;
}

// The process's resident-set peak is reset on construction; growth() is how
// far it rose above the resident size at that moment. Whatever a decoder
// allocates and touches shows up, whichever allocator it uses.
class PeakMemory {
public:
    PeakMemory() {
        std::ofstream("/proc/self/clear_refs") << "5";
        base_ = statusKiB("VmRSS:");
    }
    int64_t growthBytes() const { return (statusKiB("VmHWM:") - base_) * 1024; }

private:
    static int64_t statusKiB(const char* field) {
        std::ifstream in("/proc/self/status");
        std::string line;
        while (std::getline(in, line))
            if (line.compare(0, std::strlen(field), field) == 0) return std::stoll(line.substr(std::strlen(field)));
        return 0;
    }
    int64_t base_ = 0;
};

// Runs call, which may touch the named pipe at fifo, and answers whether it
// returned on its own. A call that waits on the pipe is let go by a guard
// (it opens the writing end) so that the test fails instead of hanging.
inline bool returnsWithoutWaiting(const std::string& fifo, const std::function<void()>& call) {
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false, released = false;
    std::thread guard([&] {
        std::unique_lock<std::mutex> lock(mutex);
        // Far longer than any call that does not wait takes, on any machine.
        if (finished.wait_for(lock, std::chrono::seconds(60), [&] { return done; })) return;
        released = true;
        lock.unlock();
        const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) ::close(fd);
    });
    call();
    {
        std::lock_guard<std::mutex> lock(mutex);
        done = true;
    }
    finished.notify_all();
    guard.join();
    return !released;
}

}  // namespace hostile
