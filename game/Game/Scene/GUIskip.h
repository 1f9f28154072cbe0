#pragma once

#include <functional>

#include "game/Component/UI/TWUILayer.h"

namespace tw {

class AniUIButton;

// The one-button layer that lets the player skip a running story sequence;
// the button runs the function given at creation. Tagged 27 once on stage,
// where the screen base finds it to take it away when a screen opens.
class GUIskip : public TWUILayer {
public:
    // The button is element 12 of UI form 61.
    static constexpr int kForm = 61;
    static constexpr int kButtonElement = 12;

    static GUIskip* create(std::function<void()> onSkip);

    void onEnter() override;

    AniUIButton* getButton() const { return button_; }

protected:
    friend struct engine::Creator;
    explicit GUIskip(std::function<void()> onSkip);

private:
    std::function<void()> onSkip_;
    AniUIButton* button_ = nullptr;  // a child: lives as long as the layer
};

}  // namespace tw
