#include "tools/datacheck/LevelCheck.h"

namespace tw::datacheck {

void checkLevelLooks(const std::vector<MapLook>& looks,
                     const std::function<void(const std::string&, const std::string&, const std::string&)>& report) {
    constexpr const char* kFile = "map/map.mapm";
    for (size_t scene = 0; scene < looks.size(); ++scene)
        for (size_t other = 0; other < scene; ++other) {
            const std::string where = "map " + std::to_string(scene);
            const std::string whose = "scene " + std::to_string(other) + "'s";
            if (looks[scene].tileSet == looks[other].tileSet)
                report(kFile, where + " tile set", "tile set " + std::to_string(looks[scene].tileSet) + " is " + whose +
                                                       " backdrop");
            if (looks[scene].objectSet == looks[other].objectSet)
                report(kFile, where + " object set", "object set " + std::to_string(looks[scene].objectSet) + " is " +
                                                         whose + " props");
        }
}

}  // namespace tw::datacheck
