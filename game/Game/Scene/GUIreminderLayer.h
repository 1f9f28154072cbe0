#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/WeakRef.h"
#include "engine/math/Geometry.h"
#include "game/Component/Animation/AniPlayer.h"
#include "game/Component/UI/TWUILayer.h"
#include "game/Game/Goods/BaseGood.h"

namespace engine {
class FiniteTimeAction;
class Label;
}

namespace pel {
class UIScrollView;
}

namespace tw {

class AniUIButton;
class GUIgoodWikiLayer;
class UIWiki;

// The game's message box: a centred nine-slice panel with a rich-text
// message and, by its mode, no button (it closes itself after a time), a
// close button, a sure and a second button, the same with an item icon and
// a number on the sure button, or a row of buttons of the caller's. Any box
// can also carry a horizontal list of goods cells and a close button in its
// corner. The create functions build it; the caller adds it to a parent.
// It swallows every touch its buttons do not take, and removes itself when
// a button (or the timer) closes it.
class GUIreminderLayer : public TWUILayer {
public:
    enum Mode : int32_t {
        kTimedTip = 0,
        kTimedTipToo = 1,  // handled as 0; nothing makes it
        kCloseButton = 2,
        kSureButton = 3,
        kSureAndItem = 4,
        kButtons = 5,
    };

    // One button of a mode-5 box: a UI form element's animation and what
    // it runs before the box closes (may be empty).
    struct ReminderUIbuttonInfo {
        int32_t formId = 0;
        int32_t elementId = 0;
        std::function<void()> callback;
    };

    // UI form 61: the caption button of modes 2 to 4 and the corner close
    // button; form 10: the goods cell frame and the place of the goods
    // information panel.
    static constexpr int kButtonForm = 61;
    static constexpr int kCaptionButton = 8;
    static constexpr int kCornerCloseButton = 13;
    static constexpr int kGoodsForm = 10;
    static constexpr int kGoodsCell = 54;
    static constexpr int kGoodsInfoPlace = 65;
    // Configuration strings of the two captions.
    static constexpr int kSureCaption = 123;
    static constexpr int kSecondCaption = 122;

    // Mode 0: closes itself seconds after it entered the stage (0: never).
    static GUIreminderLayer* createTimedTip(const std::string& wikiText, float seconds, const engine::Size& size,
                                            const std::string& background);
    static GUIreminderLayer* createWithCloseButton(const std::string& wikiText, const engine::Size& size,
                                                   const std::string& background);
    // Mode 3: an empty sure callback leaves the box open when pressed.
    static GUIreminderLayer* createWithSureButton(const std::string& wikiText,
                                                  const std::function<void(engine::Ref*)>& onSure,
                                                  const engine::Size& size, const std::string& background);
    static GUIreminderLayer* createWithSureAndItem(const std::string& wikiText, const CompactFrameID& item,
                                                   int32_t count, const std::function<void(engine::Ref*)>& onSure,
                                                   const engine::Size& size, const std::string& background);
    static GUIreminderLayer* createWithButtons(const std::string& wikiText,
                                               const std::vector<ReminderUIbuttonInfo>& buttons,
                                               const engine::Size& size, const std::string& background);

    ~GUIreminderLayer() override;

    void onEnter() override;
    void onExit() override;

    // The corner close button: pops the box off a screen stack, else
    // removes it. The back key then does the same.
    void addExitButton();
    // Moves the message to the top and lists the goods under it, above the
    // buttons (those of modes 2 to 4 exist once the box has entered).
    void showGoodsList(std::vector<std::shared_ptr<BaseGood>> goods);
    // The width a box of the default margin needs to show `count` goods
    // side by side without scrolling them, at least `width`, at most the
    // screen's width less 80 (more goods than that scroll).
    static float widthForGoods(float width, size_t count);
    // Opens the goods information panel on the box, or shows the good in
    // the open one.
    void showGoodInfo(BaseGood::GoodOperationGUIType kind, const std::shared_ptr<BaseGood>& good);

    int32_t getMode() const { return mode_; }
    float getSeconds() const { return seconds_; }
    const engine::Size& getBoxSize() const { return boxSize_; }
    float getMargin() const { return margin_; }
    UIWiki* getTextPanel() const { return textPanel_; }
    pel::UIScrollView* getGoodsListView() const { return goodsListView_; }
    AniUIButton* getCloseButton() const { return closeButton_; }
    engine::Label* getCloseLabel() const { return closeLabel_; }
    AniUIButton* getSureButton() const { return sureButton_; }
    engine::Label* getSureLabel() const { return sureLabel_; }
    AniPlayer* getItemAni() const { return itemAni_; }
    engine::Label* getCountLabel() const { return countLabel_; }
    AniUIButton* getLastListButton() const { return lastListButton_; }
    GUIgoodWikiLayer* getGoodWikiLayer() const;

    // Run with the right-hand button of modes 3 and 4 before the box closes;
    // set it before the box enters.
    std::function<void(engine::Ref*)> cancelCallback_;

protected:
    friend struct engine::Creator;
    explicit GUIreminderLayer(engine::Touch::DispatchMode mode);
    GUIreminderLayer(engine::Touch::DispatchMode mode, const engine::Size& size);

    bool initWithBackground(const std::string& image);
    void initText(const std::string& wikiText);
    void initItemAnimation(const CompactFrameID& item);
    void initWithReminderUIbuttonInfo(const std::vector<ReminderUIbuttonInfo>& buttons);
    void onEnterWithCloseButton();
    void onEnterWithSureButton();
    void onEnterWithSureAndItem();
    void placeTextAboveButtons();
    engine::FiniteTimeAction* createShowAciton();
    void updatePressedScale(float);
    void closeOnTimer(float);
    void createGoodsScrollView(const engine::Size& size, const engine::Vec2& position);
    void fillGoodsList(const std::vector<std::shared_ptr<BaseGood>>& goods);

private:
    // Made and initialised as the create functions do; null when the
    // background cannot be set up.
    static GUIreminderLayer* make(const engine::Size& size, const std::string& background, int32_t mode);
    // A caption button of form 61 at (x, y) with its caption centred on it.
    AniUIButton* captionButton(float x, float y, int caption, engine::Label*& label);
    void close();
    // The right-hand button of modes 3 and 4: the cancel callback, then the
    // box goes.
    void refuse(engine::Ref* sender);
    void takeBackKey();
    // The corner close button's action.
    void exitBox();

    std::function<void(engine::Ref*)> sureCallback_;
    int32_t mode_ = kTimedTip;
    // Children of the box or of its buttons: nothing takes them off while
    // the box lives.
    pel::UIScrollView* goodsListView_ = nullptr;
    AniUIButton* closeButton_ = nullptr;
    engine::Label* closeLabel_ = nullptr;
    AniUIButton* sureButton_ = nullptr;
    engine::Label* sureLabel_ = nullptr;
    AniPlayer* itemAni_ = nullptr;
    engine::Label* countLabel_ = nullptr;
    AniUIButton* lastListButton_ = nullptr;
    AniUIButton* exitButton_ = nullptr;
    UIWiki* textPanel_ = nullptr;
    engine::WeakRef<GUIgoodWikiLayer> goodWikiLayer_;
    float seconds_ = 0;
    int32_t itemCount_ = 0;
    engine::Size boxSize_{400, 200};
    static constexpr float kDefaultMargin = 20;
    float margin_ = kDefaultMargin;
};

// One goods cell of a reminder box's list: the frame in the good's quality,
// its icon and, from two up, its count. A press opens the good in the box's
// information panel. It lets touches through so that the list scrolls.
class ReminderBox : public TWUILayer {
public:
    static ReminderBox* create(std::shared_ptr<BaseGood> good);

    const std::shared_ptr<BaseGood>& getGood() const { return good_; }
    AniUIButton* getFrame() const { return frame_; }

protected:
    friend struct engine::Creator;
    explicit ReminderBox(std::shared_ptr<BaseGood> good);
    bool initItem();

private:
    std::shared_ptr<BaseGood> good_;
    AniUIButton* frame_ = nullptr;  // a child
};

// Whether a message box or a pop-up is open on screen under `root`: what
// opens a box on the back key opens none over an open one.
bool isBoxOpen(const engine::Node* root);

}  // namespace tw
