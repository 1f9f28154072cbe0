#pragma once

#include <memory>
#include <string>
#include <vector>

#include "game/Component/UI/TWUILayer.h"

namespace tw {

class AniPlayer;
class AniUIButton;
class BaseGood;
class StringUIButton;
class UIWiki;

// The next evolution stage of the soul fighter selected on the soul card
// screen: five stage marks, what the next stage gives, its material and
// price. Evolving pays through the fighter; a success plays the stage's
// mark, refreshes the details beneath and closes 0.8 s later, and takes no
// second press meanwhile.
class EvolutionLayer : public TWUILayer {
public:
    static constexpr int kForm = 13;
    enum Element {
        kFrame = 1,
        kTitle = 2,
        kName = 8,
        kNextCaption = 9,
        kNextText = 10,
        kCount = 12,
        kPrice = 13,
        kMaterialCaption = 14,
        kPriceCaption = 15,
        kEvolve = 16,
        kIconHolder = 17,
        kMaterialIcon = 18,
        kMoneyIcon = 19,
        kClose = 20,
    };
    // The marks of stages 1 to 5.
    static constexpr int kMarks[5] = {3, 5, 4, 6, 7};
    static constexpr float kMarkScale = 3.0f;
    static constexpr float kMarkLanding = 1.1f;
    static constexpr float kLandSeconds = 0.3f, kHoldSeconds = 0.5f;
    static constexpr int kMarkZ = 100, kEffectZ = 51;
    static const std::vector<int>& usedElements();

    static EvolutionLayer* create(engine::Touch::DispatchMode mode);
    ~EvolutionLayer() override;

    void onEnter() override;
    void onExit() override;
    void onKeyReleased(engine::EventKeyboard::KeyCode keyCode, engine::Event* event) override;

    // The evolve button's step.
    void onEvolveClicked();
    void playEvolutionEffect(int stage);
    void close();

    std::shared_ptr<BaseGood> getSelectedGood();
    const std::vector<AniUIButton*>& getStageMarks() const { return stageMarks_; }
    AniUIButton* getEvolveButton() const { return evolveButton_; }
    AniUIButton* getCloseButton() const { return closeButton_; }
    StringUIButton* getCountLabel() const { return countLabel_; }
    StringUIButton* getPriceLabel() const { return priceLabel_; }
    AniPlayer* getMoneyIcon() const { return moneyIcon_; }
    AniPlayer* getMaterialIcon() const { return materialIcon_; }
    AniPlayer* getFighterIcon() const { return fighterIcon_; }
    UIWiki* getNextStageWiki() const { return nextStageWiki_; }
    // The mark the last success plays on, or null.
    AniUIButton* getLandingMark() const { return landingMark_; }
    bool hasEvolved() const { return evolved_; }

protected:
    friend struct engine::Creator;
    explicit EvolutionLayer(engine::Touch::DispatchMode mode);

private:
    AniUIButton* addFormButton(int formId, int widgetId, bool listenerEnabled);
    StringUIButton* addTextLabel(int formId, int widgetId, const std::string& text, int colour, int fontSize,
                                 int alignment);
    UIWiki* createNextStageWiki(int formId, int widgetId);
    void refreshDetails();

    // Children of the layer.
    std::vector<AniUIButton*> stageMarks_;
    std::string particleFile_;
    AniUIButton* evolveButton_ = nullptr;
    AniUIButton* closeButton_ = nullptr;
    StringUIButton* countLabel_ = nullptr;
    StringUIButton* priceLabel_ = nullptr;
    AniPlayer* moneyIcon_ = nullptr;
    AniPlayer* materialIcon_ = nullptr;
    AniPlayer* fighterIcon_ = nullptr;
    UIWiki* nextStageWiki_ = nullptr;
    AniUIButton* landingMark_ = nullptr;
    // Set by a success: the button stays dead until the layer closes.
    bool evolved_ = false;
};

}  // namespace tw
