#pragma once

#include <cstdint>

namespace tw {

// The game object of heroes and enemies. Built with the scene objects; this
// header declares what the game manager calls and grows with that issue.
class SceneObject {
public:
    // Recomputes the hero's properties from its role and equipment (hero
    // values 4, 6, 14 to 29), optionally setting HP and MP, keeping property
    // 15 and showing the fight-value change.
    void refreshHeroProperty(bool setHpMp, bool keepProperty15, bool showChange);
    // Adds to an object property (the goods add gained experience, key 6).
    void changeObjProperty(int32_t kind, int32_t delta);
    // Shows an image on a part of the figure; image 0 restores the part's
    // own (worn equipment).
    void setAniPartImage(int32_t slot, int32_t image);
};

}  // namespace tw
