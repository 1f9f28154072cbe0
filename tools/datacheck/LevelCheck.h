#pragma once

#include <functional>
#include <string>
#include <vector>

namespace tw::datacheck {

// The look of one scene's map: its tile set and its object set.
struct MapLook {
    int tileSet = 0;
    int objectSet = 0;
};

// Every scene has a backdrop of its own: no map shares its tile set (its
// sky, horizon and ground) or its object set (its props) with another
// scene's map. Reports (file, where, what) per problem.
void checkLevelLooks(const std::vector<MapLook>& looks,
                     const std::function<void(const std::string& file, const std::string& where, const std::string& what)>&
                         report);

}  // namespace tw::datacheck
