// The debug console's command lines: each line of the input is one command
// with its arguments, and whatever the commands post runs as the director's
// next step would run it. Uploads land in a folder of this process and
// nowhere else.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Console.h"
#include "engine/base/Director.h"
#include "engine/base/Scheduler.h"

namespace {

// Removes every file uploads left; anything else in the folder (a nested
// folder, a link) would mean an upload escaped its name check.
void emptyFolder(const std::string& folder) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) __builtin_trap();
    while (dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        struct stat st {};
        const std::string path = folder + "/" + name;
        if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) __builtin_trap();
        ::unlink(path.c_str());
    }
    ::closedir(dir);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string folder = [] {
        char pattern[] = "/tmp/vantor-fuzz-console-XXXXXX";
        return std::string(::mkdtemp(pattern) ? pattern : "");
    }();
    static engine::Console* console = [] {
        auto* c = new engine::Console();
        c->setWritablePath(folder + "/");
        return c;
    }();
    if (folder.empty()) __builtin_trap();

    std::string replies;
    const engine::Console::Output out = [&replies](const std::string& text) {
        if (replies.size() < (1 << 16)) replies += text;
    };
    const std::string text(reinterpret_cast<const char*>(data), size);
    size_t start = 0;
    for (int line = 0; line < 16 && start <= text.size(); ++line) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        console->execute(text.substr(start, end - start), out);
        start = end + 1;
    }
    for (const std::string& word : engine::Console::split(text))
        if (word.empty() || word.find(' ') != std::string::npos) __builtin_trap();
    engine::Console::isFloat(text);

    engine::Director* director = engine::Director::getInstance();
    director->getScheduler()->update(1.0f / 60);
    // "director pause" or "end" must not carry over into the next input.
    director->resume();
    console->takeDebugStrings();
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
    emptyFolder(folder);
    return 0;
}
