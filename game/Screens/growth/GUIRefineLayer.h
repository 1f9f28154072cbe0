#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Vec2.h"
#include "game/Screens/growth/GrowthScreen.h"
#include "game/Game/Goods/Equipment.h"

namespace pel {
class UIScrollView;
}

namespace tw {

class AniMultipleUIButton;
class AniUIButton;
class RefineCell;
class StringUIButton;

// The refine screen: a piece chosen from the equipment bag through the
// goods popup, its up to four rare attributes as rows to pick, the refine
// material held and needed, the price of the picked attribute and the
// refine button. A refine plays two effects; the new attribute's name
// shows when the first has played its cycle, and the rows and the button
// act again when the second has. Closing (the close button or the back
// key) clears the chosen piece and attribute. Tag 11.
class GUIRefineLayer : public GrowthScreen {
public:
    static constexpr int kForm = 27;
    enum Element {
        kBackground = 1,
        kCloseButton = 2,
        kDecorationA = 13,
        kDecorationB = 14,
        kIdleButton = 15,
        kSortButton = 16,
        kRefineButton = 20,
        kRow0 = 21,
        kRow2 = 22,
        kRow1 = 23,
        kRow3 = 24,
        kRowMarker = 25,
        kEquipSlot = 29,
        kMaterialSlot = 30,
        kTitle = 31,
        kRowText0 = 32,
        kRowText2 = 33,
        kRowText1 = 34,
        kRowText3 = 35,
        kFirstEffect = 36,
        kTab = 37,
        kNeedCount = 38,
        kHeldCount = 39,
        kSecondEffect = 40,
        kPrice = 41,
        kDescription = 44,
    };
    static constexpr int kTitleString = 109;
    static constexpr int kSlotHintString = 113;
    static constexpr int kDescriptionString = 137;
    static constexpr int kCountSeparatorString = 85;
    // The flash over the refined row, named by the screen itself.
    static constexpr const char* kFlashFile = "partical/silverflash.plist";
    static const std::vector<int>& usedElements();

    static GUIRefineLayer* create(engine::Touch::DispatchMode mode);

    ~GUIRefineLayer() override;
    void onEnter() override;
    void visit(engine::Renderer* renderer, const engine::Mat4& parentTransform, uint32_t parentFlags) override;
    using GrowthScreen::visit;

    GoodsScreenKind getGoodsScreenKind() const override { return GoodsScreenKind::kRefine; }
    // Operations 11 (the piece chosen) and 12 (cancelled).
    std::function<void()> getGUIFunction(BaseGood::GoodOperationType operation) override;
    void setCurGood(const std::shared_ptr<BaseGood>& good) override { curGood_ = good; }

    // The price label shows the price of refining attribute index (-1:
    // nothing changes).
    void refreshMoney(int32_t index);
    void closedWikiAndDropList() {}

    void onRefine();
    void onAttributeRowClicked(AniUIButton* row);
    void onTab();

    // ---- what a test or the gallery reads ----
    bool isRefineReady() const { return refineReady_; }
    bool isFirstEffectDone() const { return firstEffectDone_; }
    bool isSecondEffectDone() const { return secondEffectDone_; }
    int32_t getChosenRow() const { return chosenRow_; }
    int32_t getPackageType() const { return packageType_; }
    pel::UIScrollView* getListView() const { return listView_; }
    std::vector<RefineCell*> getListCells() const;
    RefineCell* getEquipSlot() const { return equipSlot_; }
    RefineCell* getMaterialSlot() const { return materialSlot_; }
    StringUIButton* getSlotHint() const { return slotHintLabel_; }
    const std::vector<StringUIButton*>& getAttributeTexts() const { return attributeTexts_; }
    const std::vector<AniUIButton*>& getAttributeRows() const { return attributeRows_; }
    AniUIButton* getRowMarker() const { return rowMarker_; }
    AniUIButton* getFirstEffect() const { return firstEffect_; }
    AniUIButton* getSecondEffect() const { return secondEffect_; }
    StringUIButton* getHeldLabel() const { return heldLabel_; }
    StringUIButton* getNeedLabel() const { return needLabel_; }
    StringUIButton* getPriceLabel() const { return priceLabel_; }
    AniMultipleUIButton* getTab() const { return listTab_; }
    AniUIButton* getRefineButton() const { return refineButton_; }
    AniUIButton* getCloseButton() const { return closeButton_; }
    const engine::Vec2& getMarkerOffset() const { return markerOffset_; }

protected:
    friend struct engine::Creator;
    explicit GUIRefineLayer(engine::Touch::DispatchMode mode);

private:
    AniUIButton* addAniButton(int element, bool touchOn, bool animate, bool feedback);
    StringUIButton* addStringButton(int element, const std::string& text, int colour, int fontSize, int alignment);
    void initAttributeRows();
    void refreshPackageList() override;
    void dropChoices() override;
    void refreshRefineSlot();
    // With no piece both hide the rows and the material labels.
    void refreshAttributeRows(Equipment* piece, const Equipment::RefineInfo& info);
    void refreshMaterial(Equipment* piece, const Equipment::RefineInfo& info);
    void playRefineFlash();
    Equipment* chosenEquipment() const;

    std::shared_ptr<BaseGood> curGood_;
    engine::Vec2 markerOffset_;
    engine::Vec2 effectOffset_;
    int32_t chosenRow_ = -1;
    bool firstEffectDone_ = true;
    bool secondEffectDone_ = true;
    bool refineReady_ = true;
    int32_t packageType_ = 0;
    // Children of the screen.
    AniUIButton* rowMarker_ = nullptr;
    AniUIButton* firstEffect_ = nullptr;
    AniUIButton* secondEffect_ = nullptr;
    StringUIButton* heldLabel_ = nullptr;
    StringUIButton* needLabel_ = nullptr;
    StringUIButton* priceLabel_ = nullptr;
    StringUIButton* slotHintLabel_ = nullptr;
    std::vector<StringUIButton*> attributeTexts_;
    std::vector<AniUIButton*> attributeRows_;
    pel::UIScrollView* listView_ = nullptr;
    RefineCell* equipSlot_ = nullptr;
    RefineCell* materialSlot_ = nullptr;
    AniMultipleUIButton* listTab_ = nullptr;
    AniUIButton* refineButton_ = nullptr;
    AniUIButton* closeButton_ = nullptr;
};

}  // namespace tw
