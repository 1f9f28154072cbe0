/*
 * Shows one good's text and a row of operation buttons in a panel that lives as a child of the
 * screen that opened it. create builds the frame first, then setGood or setGoodAt fills in the
 * text, makes the buttons and places the panel; showGoodsPopup sends a new good through the same
 * setGood when a panel is already open. A button runs the good's own function, then the closure
 * from getGUIFunction, which passes the operation to the parent if its kind answers it and then
 * closes the panel. Closing depends on the parent, so a panel without one ignores close.
 */
#include "game/Game/Scene/GUIgoodWikiLayer.h"

#include <cmath>
#include <utility>

#include "engine/base/Event.h"
#include "engine/base/EventListenerTouch.h"
#include "engine/base/RefPtr.h"
#include "engine/platform/Touch.h"
#include "game/Component/UI/UIBuilders.h"
#include "game/Component/UI/UIButtonVariants.h"
#include "game/Component/UI/UIConstants.h"
#include "game/Game/Wiki/UIWiki.h"

namespace tw {

namespace {

// Corners are in the form's coordinates. Children of the panel subtract the corner of kFrame to
// get positions inside it.
engine::Vec2 popupCorner(int form, int element) { return getUIElementPosition(FormID(form), element); }
engine::Size popupSize(int form, int element) { return getUIElementSize(FormID(form), element); }

// The form 10 element of an operation's button; -1 for none (compare, and
// operations the panel does not know).
int buttonElement(BaseGood::GoodOperationType operation) {
    // Operations of the same sort share one button, such as the five that take something off or
    // cancel a choice. The numbers for eStore and eTakeOut belong to kStorageForm, not form 10, so
    // createOperationButtons must pick the form to match. A result of -1 makes it skip the
    // operation.
    switch (operation) {
        case BaseGood::eWear: return GUIgoodWikiLayer::kButtonRow;
        case BaseGood::eTakeOff:
        case BaseGood::eCancelStrengthen:
        case BaseGood::eCancelInlay:
        case BaseGood::eCancelMaterial:
        case BaseGood::eCancelRefine: return GUIgoodWikiLayer::kCancelButton;
        case BaseGood::eCompose: return GUIgoodWikiLayer::kComposeButton;
        case BaseGood::eSell: return GUIgoodWikiLayer::kSellButton;
        case BaseGood::eResolve: return GUIgoodWikiLayer::kResolveButton;
        case BaseGood::eChooseStrengthen:
        case BaseGood::eChooseInlay:
        case BaseGood::eChooseRefine:
        case BaseGood::eChooseMaterial: return GUIgoodWikiLayer::kChooseButton;
        case BaseGood::eUnavailable: return GUIgoodWikiLayer::kUnavailableButton;
        case BaseGood::eStore: return GUIgoodWikiLayer::kStoreButton;
        case BaseGood::eTakeOut: return GUIgoodWikiLayer::kTakeOutButton;
        default: return -1;
    }
}

}  // namespace

GUIgoodWikiLayer::GUIgoodWikiLayer(engine::Touch::DispatchMode mode) : TWUILayer(mode) {
    // The back key closes the panel alone, as its close button does: the
    // screen under it stays for the next press.
    backKeyEnabled_ = true;
    backKeyCallback_ = [this](engine::Ref*) { close(); };
    touchEnabled_ = true;
    swallowTouches_ = false;
}

GUIgoodWikiLayer::~GUIgoodWikiLayer() = default;

// Returns the panel still holding its first reference, so each create must call autorelease. A
// failed init is deleted directly, because nothing else holds the object yet. The two flags are
// set here since setGood reads them.
GUIgoodWikiLayer* GUIgoodWikiLayer::make(bool showOperations, bool fullInfo) {
    auto* popup = new GUIgoodWikiLayer(engine::Touch::DispatchMode::ONE_BY_ONE);
    if (!popup->TWUILayer::init()) {
        delete popup;
        return nullptr;
    }
    popup->showOperations_ = showOperations;
    popup->fullInfo_ = fullInfo;
    return popup;
}

GUIgoodWikiLayer* GUIgoodWikiLayer::create(BaseGood::GoodOperationGUIType kind, const std::shared_ptr<BaseGood>& good,
                                           posType place, bool showOperations, bool fullInfo) {
    GUIgoodWikiLayer* popup = make(showOperations, fullInfo);
    if (!popup) return nullptr;
    // Has to come before setGood: it sets the content size that layoutOperationButtons divides
    // into columns, and the guiType_ that decides which screen answers.
    popup->initFrame(kind);
    popup->setGood(kind, good, place);
    popup->autorelease();
    return popup;
}

GUIgoodWikiLayer* GUIgoodWikiLayer::create(BaseGood::GoodOperationGUIType kind, const std::shared_ptr<BaseGood>& good,
                                           const engine::Vec2& place, bool showOperations, bool fullInfo) {
    GUIgoodWikiLayer* popup = make(showOperations, fullInfo);
    if (!popup) return nullptr;
    popup->initFrame(kind);
    // The same steps as the other create, with the position given by the caller instead of looked
    // up in a form.
    popup->setGoodAt(kind, good, place);
    popup->autorelease();
    return popup;
}

bool GUIgoodWikiLayer::initFrame(BaseGood::GoodOperationGUIType kind) {
    setTag(kTagGoodsInfo);
    // Set only here. A later setGood uses its own kind to pick the good's operations and
    // functions, while the answering screen still follows the kind the panel was opened with.
    guiType_ = kind;
    // With the frame's corner at (100, 50) and the button's at (480, 300), the button goes to
    // (380, 250) inside the panel.
    closePosition_ = popupCorner(kForm, kCloseButton) - popupCorner(kForm, kFrame);
    background_ = createAniButton(FormID(kForm), kFrame, this, {});
    // The frame sits at the panel's origin, so positions measured from its corner are the panel's
    // own coordinates.
    if (background_) background_->setPosition(engine::Vec2::ZERO);
    closeButton_ = createAniButton(FormID(kForm), kCloseButton, this,
                                   {.touchEnabled = true, .swallow = true, .pressFeedback = true});
    if (closeButton_) {
        closeButton_->setClickCallback([this](engine::Ref*) { close(); });
        closeButton_->setPosition(closePosition_);
    }
    // Also the area that onTouchBegan treats as the panel.
    setContentSize(popupSize(kForm, kFrame));
    return true;
}

// The first call creates the text panel and later ones refill it, keeping the size from the first.
// A null good gives empty text.
void GUIgoodWikiLayer::showText(const std::shared_ptr<BaseGood>& good) {
    const engine::Vec2 area = popupCorner(kForm, kTextArea);
    const engine::Size areaSize = popupSize(kForm, kTextArea);
    wikiCentre_ = engine::Vec2(area.x + areaSize.width / 2, area.y + areaSize.height / 2);
    // The text panel is placed by its centre. An area at (120, 80) sized 300 by 200 has its centre
    // at (270, 180); with the frame's corner at (100, 50) that becomes (170, 130).
    wikiPosition_ = wikiCentre_ - popupCorner(kForm, kFrame);
    const std::string text = good ? good->getWiki(fullInfo_ ? 1 : 0) : std::string();
    if (!wiki_) {
        wikiSize_ = areaSize;
        wiki_ = UIWiki::create(static_cast<int>(wikiSize_.width), static_cast<int>(wikiSize_.height), text);
        // wiki_ stays null after a failure, so the next good shown tries to create it again.
        if (!wiki_) return;
        addChild(wiki_, getUIElementZOrder(FormID(kForm), kTextArea));
        wiki_->draggable_ = false;
    } else {
        wiki_->resetWiki(static_cast<int>(wikiSize_.width), static_cast<int>(wikiSize_.height), text, false,
                         kBoxImage);
    }
    wiki_->setPosition(wikiPosition_);
    // Applied after each fill, so a text panel made after setTouchSwallow still follows the flag.
    wiki_->setWikiTouchSwallow(swallowTouches_);
}

void GUIgoodWikiLayer::setGood(BaseGood::GoodOperationGUIType kind, const std::shared_ptr<BaseGood>& good,
                               posType place) {
    // Shared ownership: the good lives at least as long as the panel shows it.
    good_ = good;
    showText(good);
    if (showOperations_) {
        createOperationButtons(kind, good);
        // Runs after all buttons exist, because the column width depends on how many there are.
        layoutOperationButtons();
    }
    switch (place) {
        case kPlaceInfo: setPosition(popupCorner(kForm, kFrame)); break;
        case kPlaceSide: setPosition(popupCorner(kForm, kSidePlace)); break;
        case kPlaceWide: setPosition(popupCorner(kWideForm, kWidePlace)); break;
        default: break;
    }
}

void GUIgoodWikiLayer::setGoodAt(BaseGood::GoodOperationGUIType kind, const std::shared_ptr<BaseGood>& good,
                                 const engine::Vec2& place) {
    good_ = good;
    showText(good);
    if (showOperations_) {
        createOperationButtons(kind, good);
        layoutOperationButtons();
    }
    setPosition(place);
}

void GUIgoodWikiLayer::removeOperationButtons() {
    // Each button leaves the panel before the list is cleared; the list holds plain pointers and
    // would otherwise lose track of buttons still on screen.
    for (AniUIButton* button : operationButtons_) button->removeFromParentAndCleanup(true);
    operationButtons_.clear();
}

void GUIgoodWikiLayer::createOperationButtons(BaseGood::GoodOperationGUIType kind,
                                              const std::shared_ptr<BaseGood>& good) {
    if (!operationButtons_.empty()) removeOperationButtons();
    // The old buttons are already gone by now, so a null good leaves the panel without any.
    if (!good) return;
    // The order the good returns is the order of the buttons from left to right.
    for (BaseGood::GoodOperationType operation : good->getOperationTypes(kind)) {
        const int element = buttonElement(operation);
        if (element < 0) continue;
        AniUIButton* button = nullptr;
        // Only these two take their button from the storage form. In the other branch eUnavailable
        // is made with touch off, so its button shows but cannot be pressed.
        if (operation == BaseGood::eStore || operation == BaseGood::eTakeOut)
            button = createAniButton(FormID(kStorageForm), element, this,
                                     {.touchEnabled = true, .swallow = true, .pressFeedback = true});
        else
            button = createAniButton(
                FormID(kForm), element, this,
                {.touchEnabled = operation != BaseGood::eUnavailable, .swallow = true, .pressFeedback = true});
        if (button) getBtnCallFunAndPushBack(button, kind, operation, good);
    }
}

void GUIgoodWikiLayer::getBtnCallFunAndPushBack(AniUIButton* button, BaseGood::GoodOperationGUIType kind,
                                                BaseGood::GoodOperationType operation,
                                                const std::shared_ptr<BaseGood>& good) {
    // Both functions are fetched now, not at the press, so the button keeps acting on this good
    // and this operation. Either may be empty.
    BaseGood::OperationFunction goodAction = good->getOperationFunction(kind, operation);
    std::function<void()> screenAction = getGUIFunction(operation);
    // The good's function holds a plain pointer to it: the button keeps it.
    button->setClickCallback([good, goodAction, screenAction](engine::Ref*) {
        // The good's function goes first because screenAction normally ends by closing the panel,
        // and the screen should react to a finished operation. The tests matter: calling an empty
        // std::function throws.
        if (goodAction) goodAction();
        if (screenAction) screenAction();
    });
    button->setLocalZOrder(kButtonZ);
    operationButtons_.push_back(button);
}

// Splits the panel's width into equal columns and centres one button in each. A width of 400 with
// two buttons 100 wide gives columns of 200 and x positions of 50 and 250. All buttons share the
// height of kButtonRow, including those from the storage form.
void GUIgoodWikiLayer::layoutOperationButtons() {
    if (operationButtons_.empty()) return;
    const float n = static_cast<float>(operationButtons_.size());
    const float column = getContentSize().width / n;
    const float y = popupCorner(kForm, kButtonRow).y - popupCorner(kForm, kFrame).y;
    for (size_t i = 0; i < operationButtons_.size(); ++i) {
        AniUIButton* button = operationButtons_[i];
        button->setPosition(column * 0.5f + column * static_cast<float>(i) - button->getContentSize().width * 0.5f,
                            y);
    }
}

// Some operations belong to one kind of screen, others depend on where the panel was opened.
// eResolve gives kInlay for eInlayGUI but kOther for eLimitedStorageGUI, and kOther means no
// screen is asked.
GoodsScreenKind GUIgoodWikiLayer::answeringScreen(BaseGood::GoodOperationType operation,
                                                  BaseGood::GoodOperationGUIType guiType) {
    switch (operation) {
        case BaseGood::eWear:
        case BaseGood::eTakeOff:
        case BaseGood::eSell: return GoodsScreenKind::kBag;
        case BaseGood::eResolve:
        case BaseGood::eCompose:
            if (guiType == BaseGood::eBagGUI) return GoodsScreenKind::kBag;
            if (guiType == BaseGood::eStrengthenGUI) return GoodsScreenKind::kStrengthen;
            if (guiType == BaseGood::eInlayGUI) return GoodsScreenKind::kInlay;
            return GoodsScreenKind::kOther;
        case BaseGood::eChooseStrengthen:
        case BaseGood::eCancelStrengthen: return GoodsScreenKind::kStrengthen;
        case BaseGood::eChooseInlay:
        case BaseGood::eCancelInlay: return GoodsScreenKind::kInlay;
        case BaseGood::eCancelMaterial:
        case BaseGood::eChooseMaterial:
            if (guiType == BaseGood::eStrengthenGUI) return GoodsScreenKind::kStrengthen;
            if (guiType == BaseGood::eInlayGUI) return GoodsScreenKind::kInlay;
            if (guiType == BaseGood::eRefineGUI) return GoodsScreenKind::kRefine;
            return GoodsScreenKind::kOther;
        case BaseGood::eChooseRefine:
        case BaseGood::eCancelRefine: return GoodsScreenKind::kRefine;
        case BaseGood::eStore:
        case BaseGood::eTakeOut:
            if (guiType == BaseGood::eLimitedStorageGUI) return GoodsScreenKind::kStorage;
            if (guiType == BaseGood::eUnlimitedStorageGUI) return GoodsScreenKind::kUnlimitedPackage;
            return GoodsScreenKind::kOther;
        default: return GoodsScreenKind::kOther;
    }
}

std::function<void()> GUIgoodWikiLayer::getGUIFunction(BaseGood::GoodOperationType operation) {
    if (operation == BaseGood::eCompare) return [] {};
    // The range test relies on the numeric order of the enum: an operation added outside eWear to
    // eTakeOut gets an empty function, and its button would not close the panel.
    if (operation < BaseGood::eWear || operation > BaseGood::eTakeOut || operation == BaseGood::eUnavailable)
        return {};
    // Held by the panel's own buttons: the panel outlives it.
    return [this, operation] {
        // Keeps the panel alive to the end of the call, even if the screen's reaction removes it.
        engine::RefPtr<GUIgoodWikiLayer> self(this);
        // A parent of another kind only closes the panel.
        auto* screen = dynamic_cast<GoodsPopupParent*>(getParent());
        // kOther must be ruled out separately: a kOther screen would otherwise match every
        // operation that no screen answers.
        if (screen && screen->getGoodsScreenKind() == answeringScreen(operation, guiType_) &&
            screen->getGoodsScreenKind() != GoodsScreenKind::kOther) {
            std::function<void()> reaction = screen->getGUIFunction(operation);
            if (reaction) reaction();
        }
        // Runs whether or not the screen reacted. If the reaction already closed the panel there
        // is no parent left, so close returns and the screen is not told twice.
        close();
    };
}

void GUIgoodWikiLayer::close() {
    // Removal may drop the last reference, and this one lets the method finish first.
    engine::RefPtr<GUIgoodWikiLayer> self(this);
    engine::Node* parent = getParent();
    if (!parent) return;
    // Told before the removal, so the panel is still a child while the screen reacts. A parent
    // that is not a TWUILayer just loses the child.
    if (auto* screen = dynamic_cast<TWUILayer*>(parent)) screen->onSubLayerClosed();
    removeFromParentAndCleanup(true);
}

void GUIgoodWikiLayer::setTouchSwallow(bool swallow) {
    // Stored as well as passed on, because showText reads it for a text panel created later.
    // Without a one-by-one listener the cast gives null and only the flag and the text change.
    swallowTouches_ = swallow;
    if (wiki_) wiki_->setWikiTouchSwallow(swallow);
    if (auto* one = dynamic_cast<engine::EventListenerTouchOneByOne*>(getTouchListener())) one->setSwallowTouches(swallow);
}

bool GUIgoodWikiLayer::onTouchBegan(engine::Touch* touch, engine::Event* event) {
    engine::Vec2 at = touch->getLocation();
    // The position is in the parent's coordinates, so the touch is converted to them before the
    // test. The rect starts at the position, which makes that the panel's lower-left corner.
    if (engine::Node* parent = getParent()) at = parent->convertToNodeSpace(at);
    const engine::Rect rect(getPosition().x, getPosition().y, getContentSize().width, getContentSize().height);
    if (rect.containsPoint(at)) {
        // Nothing under the panel sees a touch on it.
        event->stopPropagation();
        return false;
    }
    // A touch outside is claimed. With swallowing on, this is what keeps it from the screens
    // below; with it off they still receive it.
    return true;
}

void GUIgoodWikiLayer::onExit() {
    TWUILayer::onExit();
    // Only the plain pointers are dropped here. Later calls such as setTouchSwallow then find null
    // instead of a child that may be gone.
    operationButtons_.clear();
    wiki_ = nullptr;
    background_ = nullptr;
    closeButton_ = nullptr;
}

// An open panel is reused with the flags and z it was made with; showOperations, fullInfo and z
// count only for a new one.
GUIgoodWikiLayer* showGoodsPopup(TWUILayer* screen, engine::WeakRef<GUIgoodWikiLayer>& popup,
                                 BaseGood::GoodOperationGUIType kind, const std::shared_ptr<BaseGood>& good,
                                 posType place, bool showOperations, bool fullInfo, int z) {
    if (GUIgoodWikiLayer* open = openPopup(popup)) {
        open->setGood(kind, good, place);
        return open;
    }
    GUIgoodWikiLayer* made = GUIgoodWikiLayer::create(kind, good, place, showOperations, fullInfo);
    // The handle does not own the panel: addChild makes the screen its owner. If creation failed
    // the handle becomes null, and the next call tries again.
    popup = made;
    if (made && screen) screen->addChild(made, z);
    return made;
}

}  // namespace tw
