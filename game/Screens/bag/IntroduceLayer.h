#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/Vec2.h"
#include "game/Component/UI/TWUILayer.h"
#include "game/Game/Goods/BaseGood.h"

namespace tw {

class AniPlayer;
class AniUIButton;
class GUIsoulLayer;
class SoulCard;
class SoulFighter;
class StringUIButton;
class UIWiki;

// The details of the soul fighter selected on the soul card screen: an
// inert copy of its card, its eight statistics, its four skills (locked
// ones show the level they open at) and the texts of its evolution stage
// and the next. Level up for copper, evolve, send to battle. Tag 3; the
// evolution screen refreshes it. While it is open a soul level-up bought
// with money goes to its fighter and it shows the new values.
class IntroduceLayer : public TWUILayer {
public:
    static constexpr int kForm = 29;
    enum Element {
        kFrame = 1,
        kClose = 2,
        kCardPlace = 5,
        kLevelUp = 14,
        kFight = 15,
        kEvolution = 29,
        kStageCaption = 30,
        kStageText = 31,
        kNextStageText = 33,
        kNextStageCaption = 35,
    };
    // The skill widgets of skills 0 to 3.
    static constexpr int kSkillWidgets[4] = {24, 26, 25, 27};
    static constexpr int kStatCount = 8;
    // The effects' z-order.
    static constexpr int kEffectZ = 51;
    static constexpr int kPopupZ = 100;
    static const std::vector<int>& usedElements();

    static IntroduceLayer* create(engine::Touch::DispatchMode mode);
    ~IntroduceLayer() override;

    void onEnter() override;
    void onExit() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onKeyReleased(engine::EventKeyboard::KeyCode keyCode, engine::Event* event) override;

    // The skill's icon, or null without a fighter or that skill.
    AniPlayer* createSoulSkill(int formId, int widgetId, int skillIndex);
    // Every text, lock and stage from the fighter as it is now.
    void refreshInfo();
    // A soul level-up bought while this screen is open: the pay manager has
    // given the levels to the fighter this screen showed when it started.
    void onSoulLevelUpBought();

    // The buttons' steps.
    void close();
    void onEvolutionClicked();
    void onLevelUpClicked();
    void onFightClicked();

    // The selected card's good and count on the soul card screen.
    GoodsCountInfo getSelectedCardInfo();
    std::shared_ptr<SoulFighter> getFighter();

    SoulCard* getSoulCard() const { return soulCard_; }
    StringUIButton* getValueLabel(int index) const;
    const std::vector<engine::Vec2>& getStatPositions() const { return statPositions_; }
    const std::vector<StringUIButton*>& getSkillLabels() const { return skillLabels_; }
    const std::vector<AniPlayer*>& getSkillIcons() const { return skillIcons_; }
    const std::vector<AniUIButton*>& getSkillButtons() const { return skillButtons_; }
    UIWiki* getStageWiki() const { return stageWiki_; }
    UIWiki* getNextStageWiki() const { return nextStageWiki_; }
    UIWiki* getSkillPopup() const { return skillPopup_; }
    AniUIButton* getButton(int element) const;
    const std::string& getParticleFile() const { return particleFile_; }
    // Where the effects of the last level-up went, in order.
    const std::vector<engine::Vec2>& getEffectPositions() const { return effectPositions_; }

protected:
    friend struct engine::Creator;
    explicit IntroduceLayer(engine::Touch::DispatchMode mode);

private:
    GUIsoulLayer* soulScreen();
    StringUIButton* addTextLabel(int formId, int widgetId, const std::string& text, int colour, int fontSize);
    UIWiki* createStageWiki(int formId, int widgetId, int stageOffset);
    void refreshSkillLocks();
    void refreshStageWikis();
    void showSkillPopup(const std::string& markup, const engine::Vec2& point);
    void playLevelUpEffect();
    void playAllStatsEffect();
    void playEffectAt(const engine::Vec2& position);
    std::string valueText(int index);

    // Children of the layer.
    std::vector<StringUIButton*> skillLabels_;
    std::vector<AniPlayer*> skillIcons_;
    std::vector<AniUIButton*> skillButtons_;
    std::vector<engine::Vec2> statPositions_;
    SoulCard* soulCard_ = nullptr;
    StringUIButton* valueLabels_[kStatCount] = {};
    UIWiki* stageWiki_ = nullptr;
    UIWiki* nextStageWiki_ = nullptr;
    UIWiki* skillPopup_ = nullptr;
    std::vector<AniUIButton*> buttons_;
    std::string particleFile_;
    std::vector<engine::Vec2> effectPositions_;
};

}  // namespace tw
