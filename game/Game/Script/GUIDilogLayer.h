#pragma once

#include <string>

#include "game/Component/UI/TWUILayer.h"
#include "game/Game/GameState/GameManager.h"

namespace engine::ui {
class Scale9Sprite;
}

namespace tw {

class AniPlayer;
class AniUIButton;
class StringUIButton;
class UIWiki;

// One line of a scripted dialogue at a time, advanced by a touch: a
// portrait with the speaker's name beside a fixed text panel on a framed
// background (the hero's side or the other's), or text alone in a panel
// that grows with it. Built from UI form 37; tagged 10 on stage, the tag the
// screen stack's visibility save leaves visible. The story scripts wait
// while a line is up.
class GUIDilogLayer : public TWUILayer {
public:
    using DialogInfo = GameManager::DialogRecord;

    static constexpr int kForm = 37;
    static constexpr int kHeroPortrait = 1;
    static constexpr int kNpcPortrait = 2;
    static constexpr int kBackground = 3;
    static constexpr int kTextPanel = 4;
    static constexpr int kNpcName = 5;
    static constexpr int kHeroName = 6;
    static constexpr int kPlainMark = 7;
    static constexpr int kPlainPanel = 8;
    static constexpr const char* kBackgroundImage = "dilog.png";
    // Closes the last line of every text.
    static constexpr const char* kLineEnd = "[absLF ]";

    static GUIDilogLayer* create(int dispatchMode);

    void onEnter() override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

    // Shows the game manager's current line.
    void refreshDialog();
    void refreshPortrait(const DialogInfo& line);
    void refreHeroAniplayer(const DialogInfo& line);
    void refreNPCAniplayer(const DialogInfo& line);
    void refreshDialogText(const std::string& markup);
    void refreshPlainDialog(const std::string& markup);

    // The widgets, null until first used.
    UIWiki* getTextPanel() const { return textPanel_; }
    AniPlayer* getHeroPortrait() const { return heroPortrait_; }
    AniPlayer* getNpcPortrait() const { return npcPortrait_; }
    StringUIButton* getHeroName() const { return heroName_; }
    StringUIButton* getNpcName() const { return npcName_; }
    UIWiki* getPlainPanel() const { return plainPanel_; }
    AniUIButton* getPlainMark() const { return plainMark_; }
    engine::ui::Scale9Sprite* getBackground() const { return background_; }

protected:
    friend struct engine::Creator;
    explicit GUIDilogLayer(engine::Touch::DispatchMode mode);

private:
    // A side's portrait made on its first line; later lines switch it on
    // the next tick, as the game manager's line then reads.
    AniPlayer* makePortrait(const DialogInfo& line, int element, bool mirrored);
    void deferPortraitRefresh(bool heroSide);

    // Children: they live as long as the box.
    UIWiki* textPanel_ = nullptr;
    AniPlayer* heroPortrait_ = nullptr;
    AniPlayer* npcPortrait_ = nullptr;
    StringUIButton* heroName_ = nullptr;
    StringUIButton* npcName_ = nullptr;
    UIWiki* plainPanel_ = nullptr;
    AniUIButton* plainMark_ = nullptr;
    engine::ui::Scale9Sprite* background_ = nullptr;
};

}  // namespace tw
