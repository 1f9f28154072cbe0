#pragma once

#include "engine/base/Create.h"
#include "game/Screens/store/OfferScreen.h"

namespace tw {

class AniUIButton;
class UIWiki;

// The recharge gift's announcement: a framed rich text (table 43 row 0)
// and a close button, no purchase. The game shows it on the running scene
// (over the main menu there is no screen stack) with a pending action;
// closing it, by the button or the back key, takes it off its own parent
// and resumes that action as refused.
class GUIChongZhiHaoLiLayer : public OfferScreen {
public:
    static constexpr int kForm = 65;
    enum Element { kClose = 5, kText = 7 };
    static constexpr int kTag = 10000;

    static GUIChongZhiHaoLiLayer* create(engine::Touch::DispatchMode mode);
    ~GUIChongZhiHaoLiLayer() override;

    void onEnter() override;
    void closeOffer() override;

    AniUIButton* getCloseButton() const { return closeButton_; }
    UIWiki* getText() const { return text_; }

protected:
    friend struct engine::Creator;
    explicit GUIChongZhiHaoLiLayer(engine::Touch::DispatchMode mode);

private:
    // Children of the screen.
    AniUIButton* closeButton_ = nullptr;
    UIWiki* text_ = nullptr;
};

}  // namespace tw
