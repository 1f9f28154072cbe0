#pragma once

#include <string>

#include "game/Component/UI/TWUILayer.h"

namespace tw {

class UIWiki;

// The about box: the game, its kind, its maker, its version and neutral
// placeholder contacts, centred, with a close button.
class GUIabout : public TWUILayer {
public:
    static constexpr int kForm = 60;
    enum Element { kBackground = 1, kTextPlace = 2, kClose = 3 };

    static GUIabout* create();
    void onEnter() override;

    // The markup from the pay keys "gameVersion" and "pay.partnerName".
    static std::string aboutText(const std::string& version, const std::string& partner);
    UIWiki* getTextPanel() const { return text_; }

protected:
    friend struct engine::Creator;
    GUIabout();

private:
    UIWiki* text_ = nullptr;  // a child
};

}  // namespace tw
