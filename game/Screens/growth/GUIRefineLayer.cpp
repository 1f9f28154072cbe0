/*
 * Builds the refine screen from the elements of one form and carries a refine from the chosen
 * piece to the end of its animation. The piece and the picked attribute index live in the
 * GoodsManager singleton; the screen itself keeps the clicked row, the bag on show and the
 * animation flags. Popup choices arrive through the closures of getGUIFunction, which redraw
 * slots, rows, counts and price from the piece. onRefine performs the refine and starts the first
 * effect; visit then notices the end of each effect, redraws the rows and finally accepts input
 * again.
 */
#include "game/Screens/growth/GUIRefineLayer.h"

#include <algorithm>

#include "engine/base/RefPtr.h"
#include "engine/label/Label.h"
#include "game/Component/UI/UIBuilders.h"
#include "game/Component/UI/UIButtonVariants.h"
#include "game/Component/UI/UIConstants.h"
#include "game/Component/UI/UIManageLayer.h"
#include "game/Component/UI/UINodes.h"
#include "game/Component/UI/UIServices.h"
#include "game/Component/UI/UIViews.h"
#include "game/Game/GameData/GameDataManager.h"
#include "game/Game/Goods/GoodsManager.h"
#include "game/Game/Goods/SundryGood.h"
#include "game/Game/Sound/SoundManager.h"
#include "game/Screens/goods/GoodsCell.h"
#include "game/Screens/growth/GrowthList.h"

namespace tw {

namespace {

// Colours are packed as 0xRRGGBB: 0x0ed600 is red 14, green 214, blue 0.
constexpr int kRefineWhite = 0xffffff;
constexpr int kRefineCaption = 0xe4b474;
constexpr int kRefineGreen = 0x0ed600;
constexpr int kRefineRed = 0xff0000;
constexpr int kRefineLeft = 0, kRefineCentred = 1, kRefineRight = 2;
// Replaces the size of 20 the row texts are created with, once a name has been set.
constexpr int kRowFontSize = 18;

// The data writes an attribute's name as a rich-text item
// ("[text<font-color:...> name]"); a label shows its text.
std::string plainName(const std::string& name) {
    // A name that is not wrapped in brackets, or has no '>' inside them, is returned unchanged.
    // Otherwise the text after the first '>' is kept without its leading spaces and the closing
    // bracket: in "[a<b> Hp]" the '>' is at 4, the name starts at 6 and 9 - 1 - 6 = 2 characters
    // remain, "Hp".
    if (name.empty() || name.front() != '[' || name.back() != ']') return name;
    const size_t open = name.find('>');
    if (open == std::string::npos) return name;
    const size_t start = name.find_first_not_of(' ', open + 1);
    return start == std::string::npos ? std::string() : name.substr(start, name.size() - 1 - start);
}

}  // namespace

const std::vector<int>& GUIRefineLayer::usedElements() {
    // Built once, at the first call. The order is that of the element numbers, which is why row 2
    // (22) stands before row 1 (23).
    static const std::vector<int> elements = {
        kBackground, kCloseButton, kDecorationA, kDecorationB, kIdleButton, kSortButton, kRefineButton, kRow0,
        kRow2,       kRow1,        kRow3,        kRowMarker,   kEquipSlot,  kMaterialSlot, kTitle,      kRowText0,
        kRowText2,   kRowText1,    kRowText3,    kFirstEffect, kTab,        kNeedCount,  kHeldCount,    kSecondEffect,
        kPrice,      kDescription};
    return elements;
}

GUIRefineLayer::GUIRefineLayer(engine::Touch::DispatchMode mode) : GrowthScreen(mode, kTagRefine) {}

GUIRefineLayer::~GUIRefineLayer() = default;

GUIRefineLayer* GUIRefineLayer::create(engine::Touch::DispatchMode mode) {
    return engine::createWith<GUIRefineLayer>([](GUIRefineLayer* s) { return s->init(); }, mode);
}

AniUIButton* GUIRefineLayer::addAniButton(int element, bool touchOn, bool animate, bool feedback) {
    // Swallowing follows touchOn, so a decoration neither reacts to a touch nor keeps it from the
    // nodes below.
    return createAniButton(FormID(kForm), element, this,
                           {.touchEnabled = touchOn, .swallow = touchOn, .loop = animate, .pressFeedback = feedback});
}

StringUIButton* GUIRefineLayer::addStringButton(int element, const std::string& text, int colour, int fontSize,
                                                int alignment) {
    return createStringButton(FormID(kForm), element, text, this, colour, fontSize, alignment);
}

void GUIRefineLayer::onEnter() {
    GrowthScreen::onEnter();
    // A node can enter the scene more than once; the children are built on the first entry alone,
    // or a second set would lie over the first.
    if (!firstEnter()) return;
    GameDataManager& data = GameDataManager::instance();
    addAniButton(kBackground, false, false, true);
    addAniButton(kDecorationA, false, true, false);
    addAniButton(kDecorationB, false, true, false);
    addStringButton(kTitle, data.getConfigString(kTitleString), kRefineCaption, 24, kRefineCentred);
    // Both effects are created looping and stay hidden; onRefine shows the first and visit shows
    // the second when the first has ended.
    firstEffect_ = addAniButton(kFirstEffect, false, true, false);
    if (firstEffect_) firstEffect_->setVisible(false);
    secondEffect_ = addAniButton(kSecondEffect, false, true, false);
    if (secondEffect_) secondEffect_->setVisible(false);
    // The count and price labels start without text; refreshMaterial and refreshMoney fill them
    // once a piece is chosen.
    heldLabel_ = addStringButton(kHeldCount, "", kRefineWhite, 20, kRefineCentred);
    needLabel_ = addStringButton(kNeedCount, "", kRefineWhite, 20, kRefineCentred);
    priceLabel_ = addStringButton(kPrice, "", kRefineWhite, 24, kRefineCentred);
    addStringButton(kDescription, data.getConfigString(kDescriptionString), kRefineGreen, 20, kRefineLeft);
    closeButton_ = addAniButton(kCloseButton, true, false, true);
    if (closeButton_) closeButton_->setClickCallback([this](engine::Ref*) { close(); });
    refineButton_ = addAniButton(kRefineButton, true, false, true);
    if (refineButton_) refineButton_->setClickCallback([this](engine::Ref*) { onRefine(); });
    addAniButton(kIdleButton, true, false, true);
    if (AniUIButton* sort = addAniButton(kSortButton, true, false, true))
        sort->setClickCallback([this](engine::Ref*) {
            // The sort changes the bag held by GoodsManager, while the cells on show were made
            // from the old order, so the list is filled again.
            GoodsManager::instance().sortPackage(packageType_);
            refreshPackageList();
        });
    rowMarker_ = addAniButton(kRowMarker, false, false, false);
    if (rowMarker_) rowMarker_->setVisible(false);
    listTab_ = AniMultipleUIButton::create(kForm, kTab, false, false);
    if (listTab_) {
        addChild(listTab_, listTab_->getElementZOrder());
        listTab_->setClickCallback([this](engine::Ref*) { onTab(); });
    }
    const engine::Vec2 none(-1, -1);
    equipSlot_ = RefineCell::create(kForm, kEquipSlot, none, GoodsManager::kEquipmentBag, false);
    if (equipSlot_) addChild(equipSlot_, getUIElementZOrder(FormID(kForm), kEquipSlot));
    // Built without a parent, unlike the other labels, so that it can be added by hand one step
    // above the slot it lies on.
    slotHintLabel_ = createStringButton(FormID(kForm), kEquipSlot, data.getConfigString(kSlotHintString), nullptr,
                                        kRefineWhite, 20, kRefineCentred);
    if (slotHintLabel_) {
        slotHintLabel_->getLabelNode()->setTextWidth(goodscell::kSlotHintWidth);
        addChild(slotHintLabel_, slotHintLabel_->getElementZOrder() + 1);
    }
    materialSlot_ = RefineCell::create(kForm, kMaterialSlot, none, GoodsManager::kEquipmentBag, false);
    if (materialSlot_) addChild(materialSlot_, getUIElementZOrder(FormID(kForm), kMaterialSlot));

    refreshPackageList();
    initAttributeRows();
    // Both offsets are measured while marker and effect still stand where the form puts them,
    // beside row 0, so this must follow initAttributeRows and come before either is moved.
    // Subtracting an offset from a row's position then gives the matching place there: with row 0
    // at (100, 200) and the marker at (90, 195) the offset is (10, 5), and a row at (100, 150)
    // puts the marker at (90, 145).
    if (!attributeRows_.empty() && rowMarker_) markerOffset_ = attributeRows_[0]->getPosition() - rowMarker_->getPosition();
    if (!attributeRows_.empty() && secondEffect_)
        effectOffset_ = attributeRows_[0]->getPosition() - secondEffect_->getPosition();
}

void GUIRefineLayer::initAttributeRows() {
    // The position in attributeTexts_ and attributeRows_ is the attribute index used for names and
    // prices. The elements are therefore listed by row, not by number: row 1 is element 23 and row
    // 2 is element 22.
    for (int element : {kRowText0, kRowText1, kRowText2, kRowText3})
        if (StringUIButton* text = addStringButton(element, "", kRefineWhite, 20, kRefineCentred))
            attributeTexts_.push_back(text);
    for (int element : {kRow0, kRow1, kRow2, kRow3}) {
        AniUIButton* row = addAniButton(element, true, false, false);
        if (!row) continue;
        row->setVisible(false);
        // The row captures its own pointer, and the handler finds the index by searching for it in
        // attributeRows_.
        row->setClickCallback([this, row](engine::Ref*) { onAttributeRowClicked(row); });
        attributeRows_.push_back(row);
    }
}

std::vector<RefineCell*> GUIRefineLayer::getListCells() const { return growthlist::cellsOf<RefineCell>(listView_); }

void GUIRefineLayer::refreshPackageList() {
    // The view is created by the first refresh and reused by later ones; getListCells reads the
    // same view.
    if (!listView_) listView_ = growthlist::createView(this);
    closedWikiAndDropList();
    // Copied to a local so that the cell factory captures the bag number by value and does not
    // depend on the screen.
    const int32_t type = packageType_;
    growthlist::fill(listView_, type, SundryGood::eRefineMaterial, [type](const engine::Vec2& at) -> TWUILayer* {
        return RefineCell::create(growthlist::kForm, growthlist::kCell, at, type, true);
    });
}

Equipment* GUIRefineLayer::chosenEquipment() const {
    // Null both when nothing is chosen and when the chosen good is not an Equipment. The pointer
    // is not owned: it stays valid only as long as a shared_ptr holds the piece, so it is fetched
    // anew for each use and not stored.
    return dynamic_cast<Equipment*>(GoodsManager::instance().getRefineEquip().get());
}

void GUIRefineLayer::refreshRefineSlot() {
    // Held for the whole method, so the raw piece pointer below stays valid while the slots are
    // redrawn.
    const std::shared_ptr<BaseGood> chosen = GoodsManager::instance().getRefineEquip();
    Equipment* piece = chosenEquipment();
    if (!piece) {
        // This branch empties the material slot and brings back the hint, but leaves rows, marker,
        // counts and price alone; the cancel closure hides those itself before it calls here.
        if (materialSlot_) materialSlot_->showGood(nullptr);
        if (slotHintLabel_) slotHintLabel_->setVisible(true);
    } else {
        const Equipment::RefineInfo info = piece->getRefineInfo();
        if (materialSlot_) materialSlot_->showGood(info.material);
        // Must run before refreshMoney: for a newly chosen piece it sets the picked index to 0,
        // and that is the index the price is read with.
        refreshAttributeRows(piece, info);
        refreshMaterial(piece, info);
        refreshMoney(GoodsManager::instance().getWillInlayIndex());
        if (slotHintLabel_) slotHintLabel_->setVisible(false);
    }
    if (equipSlot_) {
        equipSlot_->showGood(chosen);
        equipSlot_->refreshQualityFrame();
    }
    closedWikiAndDropList();
}

void GUIRefineLayer::refreshAttributeRows(Equipment* piece, const Equipment::RefineInfo& info) {
    // Everything is hidden first, so a piece with two attributes does not keep rows 2 and 3 of the
    // piece shown before it.
    for (AniUIButton* row : attributeRows_) row->setVisible(false);
    for (StringUIButton* text : attributeTexts_) text->setVisible(false);
    if (!piece) return;
    if (rowMarker_) {
        if (chosenRow_ == -1) {
            // A piece just chosen: its first attribute is picked.
            if (info.names[0].empty()) {
                rowMarker_->setVisible(false);
            } else {
                GoodsManager::instance().setWillInlayIndex(0);
                if (!attributeRows_.empty()) rowMarker_->setPosition(attributeRows_[0]->getPosition() - markerOffset_);
                rowMarker_->setVisible(true);
            }
        } else if (chosenRow_ >= 0 && static_cast<size_t>(chosenRow_) < attributeRows_.size()) {
            // A clicked row survives the redraw after a refine, so the marker stays on the
            // attribute that was refined.
            rowMarker_->setPosition(attributeRows_[static_cast<size_t>(chosenRow_)]->getPosition() - markerOffset_);
            rowMarker_->setVisible(true);
        }
    }
    // One index runs through names, texts and rows. An empty name leaves its row hidden and thus
    // not clickable; the size tests cover widgets that could not be created.
    for (size_t i = 0; i < 4; ++i) {
        if (info.names[i].empty()) continue;
        if (i < attributeTexts_.size()) {
            StringUIButton* text = attributeTexts_[i];
            text->setString(plainName(info.names[i]));
            if (engine::Label* label = text->getLabelNode()->getLabel()) setNodeColorRGB(label, info.colour);
            // Size and alignment are applied after setString, since the label node is there to
            // take them once it has a text.
            text->getLabelNode()->reSetFontSize(static_cast<float>(kRowFontSize));
            text->setTextAlignment(kRefineLeft);
            text->setVisible(true);
        }
        if (i < attributeRows_.size()) attributeRows_[i]->setVisible(true);
    }
}

void GUIRefineLayer::refreshMaterial(Equipment* piece, const Equipment::RefineInfo& info) {
    if (!heldLabel_ || !needLabel_) return;
    heldLabel_->setVisible(piece != nullptr);
    needLabel_->setVisible(piece != nullptr);
    if (!piece) return;
    // The separator goes in front of the held count and belongs to this label; the needed count is
    // a label of its own, so it can change colour alone.
    heldLabel_->setString(GameDataManager::instance().getConfigString(kCountSeparatorString) +
                          std::to_string(info.held));
    heldLabel_->setTextAlignment(kRefineLeft);
    needLabel_->setString(std::to_string(info.need));
    if (engine::Label* label = needLabel_->getLabelNode()->getLabel())
        setNodeColorRGB(label, info.held < info.need ? kRefineRed : kRefineGreen);
    if (priceLabel_) priceLabel_->setTextAlignment(kRefineRight);
}

void GUIRefineLayer::refreshMoney(int32_t index) {
    Equipment* piece = chosenEquipment();
    // An index of -1 means that no attribute is picked; the label then keeps its text and
    // visibility.
    if (!piece || !priceLabel_ || index < 0) return;
    // Four rows at most name an attribute.
    if (index >= 4) return;
    const Equipment::RefineInfo info = piece->getRefineInfo();
    const int32_t price = info.price[index];
    priceLabel_->setString(std::to_string(price));
    // Made at its first text: its size and alignment go with it.
    priceLabel_->getLabelNode()->reSetFontSize(24);
    priceLabel_->setTextAlignment(kRefineRight);
    // A price of 0 or less hides the label instead of showing the number.
    priceLabel_->setVisible(price >= 1);
}

void GUIRefineLayer::onAttributeRowClicked(AniUIButton* row) {
    // While the effects play a click is ignored, so neither the picked index nor the place of the
    // second effect changes under a running refine.
    if (!refineReady_) return;
    if (rowMarker_) rowMarker_->setPosition(row->getPosition() - markerOffset_);
    auto found = std::find(attributeRows_.begin(), attributeRows_.end(), row);
    if (found == attributeRows_.end()) return;
    const int32_t i = static_cast<int32_t>(found - attributeRows_.begin());
    // The index goes to GoodsManager, where refreshRefineSlot reads it for the price, and into
    // chosenRow_, which keeps the marker on this row through later redraws.
    GoodsManager::instance().setWillInlayIndex(i);
    chosenRow_ = i;
    // The second effect plays over the row being refined.
    if (secondEffect_) secondEffect_->setPosition(row->getPosition() - effectOffset_);
    refreshMoney(i);
}

void GUIRefineLayer::onRefine() {
    if (!refineReady_) return;
    // Holds a reference to the screen until the method returns, so that it survives even if
    // something called from here releases it.
    engine::RefPtr<GUIRefineLayer> keep(this);
    // A result other than 0 ends the click with nothing changed: no effect starts and the button
    // stays ready.
    if (GoodsManager::instance().RefineEquip() != 0) return;
    if (firstEffect_) {
        // The effect loops, so it is set back to its start before it is shown; visit takes the end
        // of this cycle as the signal to go on.
        growthlist::rewindEffect(firstEffect_);
        firstEffect_->setVisible(true);
    }
    // Cleared here and set again in visit when the second effect ends; until then both this method
    // and row clicks return at once.
    refineReady_ = false;
    firstEffectDone_ = false;
    // The item list is rebuilt right away, but the rows and material counts wait for visit, so the
    // result is not given away before the first effect has played.
    if (packageType_ == GoodsManager::kItemBag) refreshPackageList();
    ui::playSound(SoundManager::kRefine);
}

void GUIRefineLayer::visit(engine::Renderer* renderer, const engine::Mat4& parentTransform, uint32_t parentFlags) {
    // The children are drawn first, so what changes below is seen from the next frame on.
    TWUILayer::visit(renderer, parentTransform, parentFlags);
    auto finished = [](AniUIButton* effect) {
        if (!growthlist::effectFinished(effect)) return false;
        growthlist::rewindEffect(effect);
        return true;
    };
    // The flag is tested before finished, which rewinds the effect it is given; an effect that is
    // not running is thus never touched.
    if (!firstEffectDone_ && finished(firstEffect_)) {
        firstEffect_->setVisible(false);
        if (secondEffect_) secondEffect_->setVisible(true);
        firstEffectDone_ = true;
        secondEffectDone_ = false;
        // The new attribute shows now; a piece cancelled meanwhile hides
        // the rows.
        Equipment* piece = chosenEquipment();
        // With no piece an empty RefineInfo is passed; both refresh methods return on the null
        // piece before they read it.
        const Equipment::RefineInfo info = piece ? piece->getRefineInfo() : Equipment::RefineInfo();
        refreshAttributeRows(piece, info);
        refreshMaterial(piece, info);
        playRefineFlash();
    }
    if (!secondEffectDone_ && finished(secondEffect_)) {
        secondEffect_->setVisible(false);
        secondEffectDone_ = true;
        // The last step of a refine: rows and button answer again from here.
        refineReady_ = true;
    }
}

void GUIRefineLayer::playRefineFlash() {
    if (!secondEffect_) return;
    const engine::Size size = secondEffect_->getContentSize();
    // Half the content size is added to the position to reach the middle of the effect, and the
    // flash is put one step above it.
    growthlist::addBurst(this, kFlashFile, secondEffect_->getPosition() + engine::Vec2(size.width / 2, size.height / 2),
                         secondEffect_->getLocalZOrder() + 1);
}

void GUIRefineLayer::onTab() {
    if (!listTab_) return;
    const int segment = listTab_->getCurrentFrame();
    // A tap on the segment already on show does not rebuild the list.
    if (segment == packageType_) return;
    packageType_ = segment == 0 ? GoodsManager::kEquipmentBag : GoodsManager::kItemBag;
    refreshPackageList();
}

std::function<void()> GUIRefineLayer::getGUIFunction(BaseGood::GoodOperationType operation) {
    switch (operation) {
        case BaseGood::eChooseRefine:
            // The returned closures capture the screen itself, so they may be called only while it
            // exists.
            return [this] {
                // Back to -1, so that refreshAttributeRows picks the first attribute of the new
                // piece instead of keeping the row clicked for the last one.
                chosenRow_ = -1;
                refreshRefineSlot();
            };
        case BaseGood::eCancelRefine:
            return [this] {
                chosenRow_ = -1;
                for (AniUIButton* row : attributeRows_) row->setVisible(false);
                for (StringUIButton* text : attributeTexts_) text->setVisible(false);
                // The casts give label and button pointers one common type, which the braced list
                // needs. Each may be null if its widget was not created.
                for (engine::Node* node : {static_cast<engine::Node*>(priceLabel_), static_cast<engine::Node*>(rowMarker_),
                                           static_cast<engine::Node*>(heldLabel_), static_cast<engine::Node*>(needLabel_)})
                    if (node) node->setVisible(false);
                refreshRefineSlot();
            };
        default: return {};
    }
}

void GUIRefineLayer::dropChoices() {
    GoodsManager& goods = GoodsManager::instance();
    // The choices are kept in GoodsManager and would outlive the screen; index and piece are
    // cleared together so that no index is left without its piece.
    goods.setWillInlayIndex(-1);
    goods.setRefineEquip(nullptr);
}

}  // namespace tw
