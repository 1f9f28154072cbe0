#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/math/Geometry.h"
#include "engine/math/Vec2.h"
#include "engine/base/WeakRef.h"
#include "game/Component/UI/TWUILayer.h"
#include "game/Game/Goods/BaseGood.h"

namespace tw {

class AniUIButton;
class UIWiki;

// Where setGood puts the popup; any other value leaves it where it is.
enum posType : int32_t {
    kPlaceInfo = 0,   // form 10 element 65
    kPlaceSide = 1,   // form 10 element 66
    kPlaceWide = 2,   // form 47 element 8
};

// The kind of a screen that opens the goods popup: it decides which
// operations the popup hands back to it. Every other screen (settlement,
// rewards, missions, outfit, gifts, relics, the reminder box) is kOther and
// the popup only closes there.
enum class GoodsScreenKind : int32_t {
    kBag,
    kStrengthen,
    kInlay,
    kRefine,
    kStorage,
    kUnlimitedPackage,
    kOther,
};

// What a screen showing goods gives the popup and its goods cells. The
// screen is a TWUILayer and the popup's direct parent; it holds the popup
// through a weak handle (see openPopup).
class GoodsPopupParent {
public:
    virtual GoodsScreenKind getGoodsScreenKind() const = 0;
    // The screen's reaction once the popup ran a good's operation; empty
    // when it has none.
    virtual std::function<void()> getGUIFunction(BaseGood::GoodOperationType) { return {}; }
    // A goods cell of the screen was tapped: show the good in the popup.
    virtual void showGoodWiki(BaseGood::GoodOperationGUIType, const std::shared_ptr<BaseGood>&, posType) {}
    // The growth screens remember the good last tapped.
    virtual void setCurGood(const std::shared_ptr<BaseGood>&) {}
    // An empty material slot of a growth screen was tapped.
    virtual void openMaterialList() {}

protected:
    ~GoodsPopupParent() = default;
};

// The goods information panel: a good's text with the operations the
// calling screen allows. It is a child of the calling screen, not a screen
// of the stack; a button runs the good's operation, then the screen's
// reaction, then closes the panel (the screen hears onSubLayerClosed first).
// The back key closes the panel alone, as its close button does.
class GUIgoodWikiLayer : public TWUILayer {
public:
    // Form 10 elements of the panel.
    static constexpr int kForm = 10;
    static constexpr int kFrame = 65;
    static constexpr int kSidePlace = 66;
    static constexpr int kButtonRow = 67;  // also the wear button
    static constexpr int kCancelButton = 68;
    static constexpr int kComposeButton = 69;
    static constexpr int kSellButton = 70;
    static constexpr int kResolveButton = 71;
    static constexpr int kTextArea = 72;
    static constexpr int kCloseButton = 73;
    static constexpr int kChooseButton = 74;
    static constexpr int kUnavailableButton = 75;
    static constexpr int kWideForm = 47;
    static constexpr int kWidePlace = 8;
    static constexpr int kStorageForm = 53;
    static constexpr int kStoreButton = 26;
    static constexpr int kTakeOutButton = 25;
    // Operation buttons sit above the text.
    static constexpr int kButtonZ = 150;

    static GUIgoodWikiLayer* create(BaseGood::GoodOperationGUIType kind, const std::shared_ptr<BaseGood>& good,
                                    posType place, bool showOperations, bool fullInfo);
    // At place (bottom-left, in the parent's points).
    static GUIgoodWikiLayer* create(BaseGood::GoodOperationGUIType kind, const std::shared_ptr<BaseGood>& good,
                                    const engine::Vec2& place, bool showOperations, bool fullInfo);

    ~GUIgoodWikiLayer() override;

    // Shows another good in the open panel: new text in the same text
    // panel, new buttons, placed by place.
    void setGood(BaseGood::GoodOperationGUIType kind, const std::shared_ptr<BaseGood>& good, posType place);
    void setGoodAt(BaseGood::GoodOperationGUIType kind, const std::shared_ptr<BaseGood>& good,
                   const engine::Vec2& place);
    // Modal (true) or not: the panel, its text and its own listener.
    void setTouchSwallow(bool swallow);
    // The panel's reaction to a finished operation: the parent screen's
    // reaction by the dispatch table, then close. Empty for operations with
    // none; operation 2 does nothing and does not close.
    std::function<void()> getGUIFunction(BaseGood::GoodOperationType operation);
    // The calling screen's kind that answers operation, given the screen
    // kind the panel was opened for; kOther when none does.
    static GoodsScreenKind answeringScreen(BaseGood::GoodOperationType operation,
                                           BaseGood::GoodOperationGUIType guiType);
    // The parent hears onSubLayerClosed, then the panel leaves it.
    void close();

    void onExit() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;

    BaseGood::GoodOperationGUIType getGUIType() const { return guiType_; }
    // The good shown now: what its operation buttons act on.
    const std::shared_ptr<BaseGood>& getGood() const { return good_; }
    const std::vector<AniUIButton*>& getOperationButtons() const { return operationButtons_; }
    UIWiki* getWiki() const { return wiki_; }
    AniUIButton* getBackground() const { return background_; }
    AniUIButton* getCloseButton() const { return closeButton_; }

protected:
    friend struct engine::Creator;
    explicit GUIgoodWikiLayer(engine::Touch::DispatchMode mode);

    bool initFrame(BaseGood::GoodOperationGUIType kind);
    void showText(const std::shared_ptr<BaseGood>& good);
    void createOperationButtons(BaseGood::GoodOperationGUIType kind, const std::shared_ptr<BaseGood>& good);
    void getBtnCallFunAndPushBack(AniUIButton* button, BaseGood::GoodOperationGUIType kind,
                                  BaseGood::GoodOperationType operation, const std::shared_ptr<BaseGood>& good);
    void layoutOperationButtons();
    void removeOperationButtons();

private:
    static GUIgoodWikiLayer* make(bool showOperations, bool fullInfo);

    // The swallow flag is the base's (off until setTouchSwallow).
    bool showOperations_ = true;
    bool fullInfo_ = true;
    BaseGood::GoodOperationGUIType guiType_ = BaseGood::eBagGUI;
    std::shared_ptr<BaseGood> good_;
    // Children of the panel, gone with it.
    std::vector<AniUIButton*> operationButtons_;
    UIWiki* wiki_ = nullptr;
    AniUIButton* background_ = nullptr;
    AniUIButton* closeButton_ = nullptr;
    engine::Vec2 wikiPosition_;
    engine::Vec2 closePosition_;
    engine::Size wikiSize_;
    engine::Vec2 wikiCentre_;
};

// The popup a screen holds, while it is open: null once it has closed,
// even while the frame that closed it still holds it (it has left the
// screen then).
inline GUIgoodWikiLayer* openPopup(const engine::WeakRef<GUIgoodWikiLayer>& popup) {
    GUIgoodWikiLayer* open = popup.get();
    return open && open->getParent() ? open : nullptr;
}

// A screen's show step: a new panel added to screen at z (kept in popup)
// when none is open, else the good shown in the open one.
GUIgoodWikiLayer* showGoodsPopup(TWUILayer* screen, engine::WeakRef<GUIgoodWikiLayer>& popup,
                                 BaseGood::GoodOperationGUIType kind, const std::shared_ptr<BaseGood>& good,
                                 posType place, bool showOperations, bool fullInfo, int z);

}  // namespace tw
