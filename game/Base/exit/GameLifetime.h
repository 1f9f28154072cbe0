#pragma once

#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <typeinfo>
#include <vector>

namespace tw {

// The game's start-up object: each game manager registers here as it is
// built (Singleton does it), and shutdown() takes them down in reverse order
// of registration. The application shell calls shutdown() once, before it
// ends the director, so that no manager outlives the engine objects it may
// hold (nodes, textures, sounds):
//     tw::GameLifetime::shutdown();
//     engine::Director::getInstance()->end();
class GameLifetime {
public:
    // Runs `down` at shutdown, before everything registered earlier.
    static void atShutdown(std::string name, std::function<void()> down);
    // Runs the registered functions, last registered first, until none is
    // left: a manager built again while others go down registers again and
    // goes too. Answers how many ran.
    static size_t shutdown();
    // Names registered and not yet shut down, oldest first.
    static std::vector<std::string> registered();

    // Held while a singleton is built; recursive, as a manager's constructor
    // may ask for another manager.
    static std::recursive_mutex& buildLock();
    // "tw::FileManager" for the type of FileManager.
    static std::string typeName(const std::type_info& type);
};

}  // namespace tw
