// An atomic write survives a power loss only if the new content reaches the
// disk before the rename and the folder's entry after it. A power loss cannot
// be staged here, so this program stands in for fsync and rename (the real
// ones still run) and checks the order in which the writer calls them.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <limits.h>
#include <unistd.h>

#include <functional>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "engine/platform/FileUtils.h"
#include "engine/platform/desktop/FileUtilsDesktop.h"
#include "tests/support/Files.h"

namespace {

// Only the writing thread's calls count: a driver thread of a test before
// this one (Mesa's shader cache writes its files by rename) may still run.
thread_local bool t_recording = false;
std::mutex g_callsMutex;
std::vector<std::string> g_calls;

std::string pathOfDescriptor(int fd) {
    char link[64], target[PATH_MAX];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = ::readlink(link, target, sizeof target - 1);
    return n > 0 ? std::string(target, static_cast<size_t>(n)) : std::string("?");
}

void record(const std::string& call) {
    std::lock_guard<std::mutex> lock(g_callsMutex);
    g_calls.push_back(call);
}

template <typename Fn>
Fn next(const char* name) {
    return reinterpret_cast<Fn>(::dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" int fsync(int fd) {
    static const auto real = next<int (*)(int)>("fsync");
    if (t_recording) record("fsync " + pathOfDescriptor(fd));
    return real(fd);
}

extern "C" int rename(const char* from, const char* to) {
    static const auto real = next<int (*)(const char*, const char*)>("rename");
    if (t_recording) record(std::string("rename ") + to);
    return real(from, to);
}

namespace {

std::vector<std::string> callsDuring(const std::function<void()>& write) {
    {
        std::lock_guard<std::mutex> lock(g_callsMutex);
        g_calls.clear();
    }
    t_recording = true;
    write();
    t_recording = false;
    std::lock_guard<std::mutex> lock(g_callsMutex);
    return g_calls;
}

}  // namespace

TEST(AtomicWriteSync, FileIsSyncedBeforeTheRenameAndItsFolderAfter) {
    testsupport::TempDir root;
    auto* fu = testsupport::freshFileUtils(root.path());
    const std::string folder = root.path();
    for (bool replacing : {false, true}) {
        const std::string target = root / "save.plist";
        bool written = false;
        const std::vector<std::string> calls = callsDuring([&] {
            engine::ValueMap map;
            map["level"] = engine::Value(replacing ? 7 : 3);
            written = fu->writeValueMapToFile(map, target);
        });
        ASSERT_TRUE(written);
        ASSERT_EQ(calls.size(), 3u) << testing::PrintToString(calls);
        EXPECT_EQ(calls[0].rfind("fsync " + target + ".tmp", 0), 0u) << calls[0];
        EXPECT_EQ(calls[1], "rename " + target);
        EXPECT_EQ(calls[2], "fsync " + folder);
        EXPECT_EQ(fu->getValueMapFromFile(target)["level"].asInt(), replacing ? 7 : 3);
    }
    engine::FileUtils::destroyInstance();
}
