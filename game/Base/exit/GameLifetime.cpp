/*
 * Keeps a locked list of named shutdown functions and runs it as a stack. atShutdown() appends,
 * and shutdown() takes one entry at a time off the back until the list is empty.
 */
#include "game/Base/exit/GameLifetime.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <utility>

namespace tw {

namespace {

struct Entry {
    std::string name;
    std::function<void()> down;
};

// Guards entries(); the shutdown functions themselves run unlocked.
std::mutex& entriesLock() {
    // Built on first use, so a registration made during static initialisation already finds it.
    static std::mutex m;
    return m;
}

std::vector<Entry>& entries() {
    static std::vector<Entry> list;
    return list;
}

}  // namespace

void GameLifetime::atShutdown(std::string name, std::function<void()> down) {
    std::lock_guard<std::mutex> lock(entriesLock());
    entries().push_back({std::move(name), std::move(down)});
}

size_t GameLifetime::shutdown() {
    size_t ran = 0;
    for (;;) {
        // The entry is moved out and the lock let go before it runs: the mutex is not recursive,
        // so a function that registers something again would otherwise block on itself.
        Entry entry;
        {
            std::lock_guard<std::mutex> lock(entriesLock());
            if (entries().empty()) break;
            entry = std::move(entries().back());
            entries().pop_back();
        }
        if (entry.down) entry.down();
        ++ran;
    }
    return ran;
}

std::vector<std::string> GameLifetime::registered() {
    std::lock_guard<std::mutex> lock(entriesLock());
    std::vector<std::string> names;
    for (const Entry& e : entries()) names.push_back(e.name);
    return names;
}

std::recursive_mutex& GameLifetime::buildLock() {
    static std::recursive_mutex m;
    return m;
}

std::string GameLifetime::typeName(const std::type_info& type) {
    int status = 0;
    // The demangled name is allocated with malloc, hence std::free as the deleter.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                               std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}

}  // namespace tw
