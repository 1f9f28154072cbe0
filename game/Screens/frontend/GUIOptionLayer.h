#pragma once

#include <vector>

#include "game/Component/UI/TWUILayer.h"

namespace tw {

class AniUIButton;

// The options: four switches (sound effects, music, joystick follow,
// vibration) that act at once, help, quit and close. Every toggle is saved
// at once ("GameConfigData"), and again when the screen leaves: the quit
// button ends the process through the exit box, so nothing waits for the
// exit.
class GUIOptionLayer : public TWUILayer {
public:
    static constexpr int kForm = 38;
    static constexpr int kTag = 10000;
    enum Element { kBackground = 1, kTitle = 2, kSwitch = 3, kSpacing = 5, kQuit = 11, kHelp = 12, kMark = 13,
                   kClose = 14 };
    enum Row { kEffects = 0, kMusic = 1, kJoystickFollow = 2, kVibration = 3 };

    static GUIOptionLayer* create(engine::Touch::DispatchMode mode);
    void onEnter() override;
    void onExit() override;

    void initOptFrame();
    void refreshMarks();
    void toggleOption(int row);

    AniUIButton* getSwitch(int row) const { return row >= 0 && row < int(toggles_.size()) ? toggles_[size_t(row)] : nullptr; }
    AniUIButton* getMark(int row) const { return row >= 0 && row < int(ticks_.size()) ? ticks_[size_t(row)] : nullptr; }

protected:
    friend struct engine::Creator;
    explicit GUIOptionLayer(engine::Touch::DispatchMode mode);

private:
    void close();
    void openHelp();
    // Whether row's mark shows for the values as they are.
    static bool markShown(int row);

    std::vector<AniUIButton*> toggles_;  // children
    std::vector<AniUIButton*> ticks_;    // children
    int32_t rowCount_ = 4;
};

}  // namespace tw
