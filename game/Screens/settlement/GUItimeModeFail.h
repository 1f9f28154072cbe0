#pragma once

#include <vector>

#include "game/Component/UI/TWUILayer.h"

namespace engine {
struct Creator;
}

namespace tw {

class AniUIButton;

// A timed level's time ran out: one panel and a button back to the town.
// It swallows touches; the back key pops it and leaves the player in the
// failed level (the HUD's exit still leaves it).
class GUItimeModeFail : public TWUILayer {
public:
    static constexpr int kForm = 55;
    enum Element { kPanel = 1, kReturn = 2 };
    static const std::vector<int>& usedElements();

    static GUItimeModeFail* create();
    ~GUItimeModeFail() override;
    void onEnter() override;

    AniUIButton* getReturnButton() const { return returnButton_; }

protected:
    friend struct engine::Creator;
    GUItimeModeFail();

private:
    AniUIButton* returnButton_ = nullptr;  // a child
};

}  // namespace tw
