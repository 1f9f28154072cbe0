#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/base/WeakRef.h"
#include "game/Base/id/IDBase.h"
#include "game/Component/UI/TWUILayer.h"
#include "game/Game/Goods/BaseGood.h"
#include "game/Game/GameState/GameManager.h"
#include "game/Game/Scene/GUIgoodWikiLayer.h"

namespace engine {
class LayerColor;
struct Creator;
}  // namespace engine

namespace tw {

class AniPlayer;
class AniUIButton;
class StringUIButton;

// Where a reward box stands: closed (its closed action plays), opening (the
// next action plays once), opened (hidden; its cell shows the good).
enum class BoxState { kClosed, kOpening, kOpened };

// What a touch on a box does, from what the screen knows when it comes.
struct BoxTouch {
    bool startOpening = false;
    int32_t openingsLeft = 0;
    bool offerPurchase = false;
};
// A small box opens free while free openings remain; the big box opens free
// only at grade 3. Otherwise the open-all purchase is offered, but only
// while some box (this one or another) is still closed: there is nothing
// left to buy once everything is opening or open.
BoxTouch decideBoxTouch(int32_t grade, int32_t openingsLeft, BoxState state, bool bigBox, bool anyBoxClosed);

// The level's settlement: the figures slide in, the grade badge spins, the
// stars land, then four small boxes and a big one arrive and the player
// opens them for goods, free as the result allows or all at once for the
// level's box price, and ends the screen with Finish. Tag 9 on the stack.
class GUIstatementLayer : public TWUILayer, public GoodsPopupParent {
public:
    static constexpr int kForm = 36;
    static constexpr int kTag = 9;
    enum Element {
        kBadgeLight = 1,
        kSmallBoxPanel = 3,
        kHitsPanel = 4,
        kComboPanel = 5,
        kHpPanel = 6,
        kBigBoxPanel = 7,
        kRightPanel = 8,
        kBigBoxLight = 9,
        kBigBox = 10,
        kRightPanel2 = 11,
        kBadge = 12,
        kFirstStar = 13,  // 13 to 16, shown in the order 13, 15, 14, 16
        kHitsCaption = 17,
        kHitsValue = 18,
        kRightTitle = 19,
        kRightHint = 20,
        kOpeningsCaption = 21,
        kRightNote = 22,
        kComboValue = 23,
        kHpValue = 24,
        kComboCaption = 25,
        kHpCaption = 26,
        kOpeningsValue = 27,
        kFirstDecoration = 28,  // 28 to 31, beside boxes 32 to 35
        kFirstSmallBox = 32,    // 32 to 35
        kFinish = 36,
        kBuyAll = 37,
        kRightAnimation = 38,
        kCell = 39,
        kPriceIconPlace = 41,
        kPriceLabel = 42,
    };
    // The elements the screen builds, for the data checker.
    static const std::vector<int>& usedElements();

    // Draws one good from the level's small- or big-box list, puts it in the
    // packages and returns it (null when nothing could be drawn).
    using RewardDraw = std::function<std::shared_ptr<BaseGood>(bool bigBox)>;

    static GUIstatementLayer* create(engine::Touch::DispatchMode mode);
    ~GUIstatementLayer() override;

    void onEnter() override;
    void onExit() override;
    void visit(engine::Renderer* renderer, const engine::Mat4& parentTransform, uint32_t parentFlags) override;
    using TWUILayer::visit;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;

    // The steps of the entrance, each started by the one before.
    void initLeftBar();
    void initEvaluate();
    void initStar(int32_t count);
    void initRightBar();
    void initSmallBox();
    void initBigBox();
    void shakeScreen();

    void smallBoxTouchCall(engine::Ref* sender);
    void bigBoxTouchCall(engine::Ref* sender);
    // Starts openings by the finish rule (free openings, the big box only at
    // grade 3) when finishRule, else by the open-all rule (every closed box,
    // the free openings used up).
    void openBoxes(bool finishRule);
    void openBoxes() { openBoxes(finishMode_); }
    // Each box whose opening has played to its end is hidden and grants its
    // one draw; run by every visit.
    void settleRewards();
    // The cell of a drawn good over openedBox_; a box that drew nothing
    // just ends its display.
    void doGoodAction(std::shared_ptr<BaseGood> good);
    // Opens the goods popup, or shows the good in the open one.
    void showGoodInfo(int32_t type, std::shared_ptr<BaseGood> good, int32_t placement);
    // The popup only closes here: the settlement offers no operation.
    GoodsScreenKind getGoodsScreenKind() const override { return GoodsScreenKind::kOther; }
    void showGoodWiki(BaseGood::GoodOperationGUIType type, const std::shared_ptr<BaseGood>& good,
                      posType place) override {
        showGoodInfo(type, good, place);
    }

    // What a test or tool sets before the screen enters: the record used
    // instead of the game manager's, and the draw used instead of its boxes.
    void presetStatementInfo(const GameManager::StatementInfo& info) { presetInfo_ = info; }
    void setRewardDraw(RewardDraw draw) { rewardDraw_ = std::move(draw); }

    BoxState boxState(const AniUIButton* box) const;
    bool anyBoxClosed() const;
    const GameManager::StatementInfo& getStatementInfo() const { return statementInfo_; }
    const std::vector<AniUIButton*>& getSmallBoxes() const { return smallBoxes_; }
    AniUIButton* getBigBox() const { return bigBox_; }
    AniUIButton* getFinishButton() const { return finishButton_; }
    AniUIButton* getBuyButton() const { return buyButton_; }
    StringUIButton* getOpeningsLabel() const { return openingsLabel_; }
    GUIgoodWikiLayer* getGoodInfoLayer() const { return openPopup(goodInfoLayer_); }
    int32_t getStarCount() const { return starCount_; }
    int32_t getOpeningsLeft() const { return openingsLeft_; }
    bool isBoxesActive() const { return boxesActive_; }
    bool isDisplaySettled() const { return displaySettled_; }
    bool isFinishRequested() const { return finishRequested_; }
    // Boxes whose opening runs or whose cell still fades in.
    int32_t getDisplaysRunning() const { return displaysRunning_; }

protected:
    friend struct engine::Creator;
    explicit GUIstatementLayer(engine::Touch::DispatchMode mode) : TWUILayer(mode) {}

private:
    AniUIButton* image(int element, bool touchEnabled, bool loop, bool pressLook);
    StringUIButton* text(int element, const std::string& words, int colour, int fontSize);
    // Starts a closed box's opening; false when it was not closed.
    bool startOpening(AniUIButton* box);
    // The open-all purchase for the price the caller copied.
    void buyAll(const MoneyInfo& price);
    void offerPurchase();
    void hidePurchase();
    void displayEnded();
    void setOpeningsLeft(int32_t left);
    void hideScreensUnder();
    void showScreensUnder();

    GameManager::StatementInfo statementInfo_;
    std::optional<GameManager::StatementInfo> presetInfo_;
    RewardDraw rewardDraw_;
    // All widgets below are the screen's children (owned by the scene graph).
    std::vector<AniUIButton*> smallBoxes_;
    std::vector<AniUIButton*> boxDecorations_;
    AniUIButton* bigBox_ = nullptr;
    AniUIButton* openedBox_ = nullptr;
    AniUIButton* finishButton_ = nullptr;
    AniUIButton* buyButton_ = nullptr;
    AniPlayer* priceIcon_ = nullptr;
    StringUIButton* priceLabel_ = nullptr;
    StringUIButton* openingsLabel_ = nullptr;
    engine::LayerColor* dimLayer_ = nullptr;
    // The popup closes itself; the handle then reads null.
    engine::WeakRef<GUIgoodWikiLayer> goodInfoLayer_;
    // The screens under it that it hid while it is up.
    std::vector<engine::WeakRef<TWUILayer>> hiddenScreens_;
    int32_t starCount_ = 0;
    int32_t openingsLeft_ = 0;
    bool boxesActive_ = false;
    bool displaySettled_ = false;
    bool finishRequested_ = false;
    bool finishMode_ = false;
    bool closePosted_ = false;
    int32_t displaysRunning_ = 0;
    IDBase<int32_t> smallBoxClosedAction_;
    IDBase<int32_t> bigBoxClosedAction_;
};

}  // namespace tw
