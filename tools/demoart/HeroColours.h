#pragma once

#include "tools/demoart/Canvas.h"

namespace tw::demoart {

// What each hero role wears (0 swordsman, 1 mage, 2 archer): the level
// figures are painted in these, and the portraits that stand for a role
// take them too, so that a player meets one hero everywhere.
struct HeroColours {
    Rgb skin, cloth, hair;
};

inline const HeroColours& heroColours(int role) {
    static const HeroColours kRoles[] = {{{0.95, 0.8, 0.65}, {0.2, 0.35, 0.75}, {0.75, 0.7, 0.2}},
                                         {{0.95, 0.8, 0.65}, {0.45, 0.2, 0.6}, {0.9, 0.9, 0.95}},
                                         {{0.9, 0.75, 0.6}, {0.25, 0.5, 0.25}, {0.5, 0.35, 0.2}}};
    return kRoles[role >= 0 && role < 3 ? role : 0];
}

}  // namespace tw::demoart
