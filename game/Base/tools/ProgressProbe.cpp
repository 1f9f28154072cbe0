/*
 * Reports named points to a test through a descriptor, and makes writes fail from a chosen point
 * on. progressPoint arms the budget that injectedDiskFull then draws down; they share one
 * FullDisk, filled from the environment at first use.
 */
#include "game/Base/tools/ProgressProbe.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

namespace tw {

namespace {

int fdFromEnvironment(const char* name) {
    const char* value = std::getenv(name);
    if (!value || !*value) return -1;
    char* end = nullptr;
    const long fd = std::strtol(value, &end, 10);
    // The whole text must be a number in range: "7" gives 7, while "7x" and "1024" give -1,
    // meaning no descriptor.
    return *end == '\0' && fd >= 0 && fd < 1024 ? static_cast<int>(fd) : -1;
}

struct FullDisk {
    std::string after;
    long long budget = 0;
    std::atomic<bool> armed{false};
    std::atomic<long long> left{0};
};

FullDisk& fullDisk() {
    static FullDisk* disk = [] {
        auto* d = new FullDisk;  // never freed: writes may come from any thread until exit
        if (const char* after = std::getenv("VANTOR_SAVE_FULL_AFTER")) d->after = after;
        if (const char* budget = std::getenv("VANTOR_SAVE_WRITE_BUDGET")) d->budget = std::strtoll(budget, nullptr, 10);
        if (d->budget < 0) d->budget = 0;
        return d;
    }();
    return *disk;
}

}  // namespace

bool injectedDiskFull(long long bytes) {
    FullDisk& disk = fullDisk();
    if (!disk.armed.load()) return false;
    // fetch_sub returns the value before the subtraction: with 100 left, a write of 60 passes (40
    // remain) and the next 60 fails (-20).
    return disk.left.fetch_sub(bytes) - bytes < 0;
}

void progressPoint(const char* name) {
    FullDisk& disk = fullDisk();
    if (!disk.after.empty() && !disk.armed.load() && disk.after == name) {
        // Stored before armed is set, so that a thread seeing armed finds the budget in place.
        disk.left.store(disk.budget);
        disk.armed.store(true);
    }
    static const int out = fdFromEnvironment("VANTOR_PROGRESS_FD");
    static const int ack = fdFromEnvironment("VANTOR_PROGRESS_ACK_FD");
    if (out < 0) return;
    const std::string line = std::string(name) + "\n";
    ssize_t n;
    do n = ::write(out, line.data(), line.size());
    while (n < 0 && errno == EINTR);
    if (n != static_cast<ssize_t>(line.size()) || ack < 0) return;
    char byte = 0;
    do n = ::read(ack, &byte, 1);
    while (n < 0 && errno == EINTR);
}

}  // namespace tw
