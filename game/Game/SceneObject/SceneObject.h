#pragma once

namespace tw {

// The game object of heroes and enemies. Built with the scene objects; this
// header declares what the game manager calls and grows with that issue.
class SceneObject {
public:
    // Recomputes the hero's properties from its role and equipment (hero
    // values 4, 6, 14 to 29), optionally setting HP and MP, keeping property
    // 15 and showing the fight-value change.
    void refreshHeroProperty(bool setHpMp, bool keepProperty15, bool showChange);
};

}  // namespace tw
