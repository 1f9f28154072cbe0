#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "game/Component/UI/TWUILayer.h"
#include "game/Game/Goods/BaseGood.h"

namespace tw {

class AniPlayer;
class AniUIButton;
class SoulFighter;
class SoulScrap;
class StringUIButton;
class UIPageView;

// One soul fighter as a card: an owned fighter (level, stars, the in-battle
// mark) or, for a fighter not owned, its scraps held against the count one
// fighter takes. The list's cards carry their 1-based place; the details
// screen shows an inert copy.
class SoulCard : public TWUILayer {
public:
    static constexpr int kForm = 11;
    enum Element {
        kCardFrame = 14,
        kPartReference = 12,
        kSelectMark = 7,
        kQualityFrame = 9,
        kDecoration = 10,
        kFigure = 11,
        kStarBack = 15,
        kCardIcon = 21,
        kTitle = 25,
        kValue = 26,
        kLimit = 27,
        kDescription = 28,
        kFightMark = 30,
        kScrapMark = 33,
        kComposeEffect = 35,
    };
    // The five stars, by stage.
    static constexpr int kStars[5] = {16, 18, 17, 19, 20};
    // The in-battle mark comes in from three times its size.
    static constexpr float kFightMarkScale = 3.0f;
    static constexpr float kFightMarkSeconds = 0.3f;

    static SoulCard* create(int formId, int widgetId, const GoodsCountInfo& info, bool isScrap);
    ~SoulCard() override;

    void onExit() override;

    std::shared_ptr<SoulFighter> getFighter() const;
    std::shared_ptr<SoulScrap> getScrap() const;
    const std::shared_ptr<BaseGood>& getGood() const { return good_; }
    bool isScrap() const { return isScrap_; }
    int32_t getCount() const { return count_; }
    int32_t getIndex() const { return index_; }
    void setIndex(int32_t index) { index_ = index; }

    void setSelect();
    void setUnselect();
    // The texts, the stars and the in-battle mark from the good.
    void refreLevel();
    void refreStars();
    void refreFight();
    // The compose effect starts (it plays once and holds its last frame).
    void playComposeEffect();

    AniUIButton* getFrameButton() const { return frameBtn_; }
    AniUIButton* getSelectMark() const { return selectMark_; }
    AniUIButton* getFightMark() const { return fightMark_; }
    AniUIButton* getScrapMark() const { return scrapMark_; }
    AniUIButton* getStarBack() const { return starBack_; }
    AniUIButton* getComposeEffect() const { return composeEffect_; }
    const std::vector<AniUIButton*>& getStars() const { return stars_; }
    StringUIButton* getTitleLabel() const { return titleLabel_; }
    StringUIButton* getValueLabel() const { return valueLabel_; }
    StringUIButton* getLimitLabel() const { return limitLabel_; }
    AniPlayer* getFigure() const { return figure_; }
    AniPlayer* getCardIcon() const { return cardIcon_; }

protected:
    friend struct engine::Creator;
    SoulCard(const GoodsCountInfo& info, bool isScrap);

private:
    void addItem(int formId, int widgetId);
    void addPictures();
    void addStars();
    void setCardPosition(int formId, int widgetId);
    void setQualityColor(int colour);
    AniUIButton* addPart(int widget, bool loop, bool pressFeedback);
    StringUIButton* addCardLabel(int widget, const std::string& text);
    engine::Vec2 partPosition(const engine::Vec2& widgetCorner) const;
    void onClicked();

    bool isScrap_;
    int32_t index_ = 0;
    std::shared_ptr<BaseGood> good_;
    int32_t count_;
    // Children of the card.
    AniUIButton* frameBtn_ = nullptr;
    AniUIButton* qualityFrame_ = nullptr;
    AniUIButton* starBack_ = nullptr;
    AniUIButton* selectMark_ = nullptr;
    AniUIButton* fightMark_ = nullptr;
    AniUIButton* scrapMark_ = nullptr;
    StringUIButton* titleLabel_ = nullptr;
    StringUIButton* valueLabel_ = nullptr;
    StringUIButton* limitLabel_ = nullptr;
    AniPlayer* figure_ = nullptr;
    AniPlayer* cardIcon_ = nullptr;
    AniUIButton* composeEffect_ = nullptr;
    std::vector<AniUIButton*> stars_;
    engine::Vec2 referencePosition_;
};

// The soul fighters as cards, three a page: send a fighter to battle or
// take it out, open its details, compose enough scraps into one or buy it.
// Tag 2; the details and evolution screens find it and its selected card
// by that tag. The list is rebuilt over two frames after a purchase or
// once a compose effect has played; the new fighter is then selected.
class GUIsoulLayer : public TWUILayer {
public:
    static constexpr int kForm = 11;
    enum Element {
        kFrame = 1,
        kIntroduce = 2,
        kList = 3,
        kBattle = 4,
        kCompose = 5,
        kClose = 6,
        kNextPage = 8,
        kPageMark1 = 22,
        kPageMark2 = 23,
        kPageMark3 = 24,
        kPreviousPage = 29,
        kBuy = 31,
        kLeave = 32,
    };
    static constexpr int kCardsPerPage = 3;
    static const std::vector<int>& usedElements();

    static GUIsoulLayer* create(engine::Touch::DispatchMode mode);
    ~GUIsoulLayer() override;

    void onEnter() override;
    void onExit() override;
    void visit(engine::Renderer* renderer, const engine::Mat4& parentTransform, uint32_t parentFlags) override;
    using engine::Layer::visit;
    void onKeyReleased(engine::EventKeyboard::KeyCode keyCode, engine::Event* event) override;

    // The first card with that 1-based place; null for none.
    SoulCard* getSoulCard(int index) const;
    int32_t getSelectIndex() const { return selectIndex_; }
    // The card to show selected (a fighter just gained takes it).
    void setSelectedCard(int32_t index) { selectIndex_ = index; }
    void selectCard(SoulCard* card);
    bool isRefreshPending() const { return needRefresh_ || refillPending_; }
    // Every card of every page, in list order.
    std::vector<SoulCard*> cards() const;
    // Every card's in-battle mark from its fighter.
    void refreshAllFights();

    // The buttons' steps.
    void close();
    void onPreviousPage();
    void onNextPage();
    void onPageMark(int mark);
    void onIntroduce();
    void onCompose();
    void onBuy();
    void onBattle();
    void onLeave();

    UIPageView* getPageView() const { return pageView_; }
    AniUIButton* getPageMark(int mark) const;
    AniUIButton* getIntroduceButton() const { return introduceBtn_; }
    AniUIButton* getComposeButton() const { return composeBtn_; }
    AniUIButton* getBattleButton() const { return battleBtn_; }
    AniUIButton* getLeaveButton() const { return leaveBtn_; }
    AniUIButton* getBuyButton() const { return buyBtn_; }
    AniUIButton* getCloseButton() const { return closeBtn_; }
    AniUIButton* getNextPageButton() const { return nextBtn_; }
    AniUIButton* getPreviousPageButton() const { return previousBtn_; }

protected:
    friend struct engine::Creator;
    explicit GUIsoulLayer(engine::Touch::DispatchMode mode);

private:
    void initCardList();
    void refillCardList();
    void refrePageMarks();
    void refreSelect();
    void refreButtons();

    bool needRefresh_ = false;
    bool refillPending_ = false;
    // A rebuild was posted and has not run yet: it is posted once.
    bool rebuildPosted_ = false;
    int32_t selectIndex_ = 1;
    // Children of the screen.
    UIPageView* pageView_ = nullptr;
    AniUIButton* pageMark3_ = nullptr;
    AniUIButton* pageMark2_ = nullptr;
    AniUIButton* pageMark1_ = nullptr;
    AniUIButton* introduceBtn_ = nullptr;
    AniUIButton* composeBtn_ = nullptr;
    AniUIButton* battleBtn_ = nullptr;
    AniUIButton* leaveBtn_ = nullptr;
    AniUIButton* buyBtn_ = nullptr;
    AniUIButton* closeBtn_ = nullptr;
    AniUIButton* nextBtn_ = nullptr;
    AniUIButton* previousBtn_ = nullptr;
};

}  // namespace tw
