/*
 * Shows the suits of one hero role in pages of three. fillSuits() first makes sure the role's
 * figure animation is in the global tables, then makes one SuitBox per record and hands it to the
 * page view. Each box places its parts relative to its own frame and dresses a figure in the
 * record's goods. The load has to come before the boxes, because their figures refer to the
 * animation by its id.
 */
#include "game/Screens/frontend/GUIsuitShowLayer.h"

#include "engine/base/Create.h"
#include "game/Base/file/TWInputStream.h"
#include "game/Base/memory/TWVectorT.h"
#include "game/Component/Animation/AniData.h"
#include "game/Component/Animation/AniPlayer.h"
#include "game/Component/Resource/ResourceLoader.h"
#include "game/Component/UI/UIBuilders.h"
#include "game/Component/UI/UIButtonVariants.h"
#include "game/Component/UI/UIViews.h"
#include "game/Game/Goods/BaseGood.h"
#include "game/Game/Goods/GoodsManager.h"
#include "game/Game/Goods/ShopRecords.h"

namespace tw {

namespace {

const FormID kSuitForm(GUIsuitShowLayer::kForm);
constexpr int kSuitPieceEffect = 200;
constexpr int kSuitsPerPage = 3;

// The suit figure is a level animation that no front scene loads: it is
// read here, its textures made at once (a deferred texture would wait for
// an update the box is drawn before).
void loadSuitFigure(int32_t heroRole) {
    const int id = GUIsuitShowLayer::kFigureAnimation + heroRole;
    GlobalResourceTables& global = ResourceLoader::globals();
    // The cast turns a negative id into a very large one, so a single test covers both ends of the
    // table. An entry already filled means the figure was loaded before, and opening the display
    // again reads nothing.
    if (static_cast<uint32_t>(id) >= global.levelAnimations.getSize() || global.levelAnimations[static_cast<uint32_t>(id)])
        return;
    // A data set without the archive (or without this figure) shows the
    // box without it: the loader would stop the game.
    TWInputStream header(AniData::kSplitArchive);
    // The archive begins with a 16-bit count, and ids run from 0 to count - 1. With a count of 24,
    // role 1 (id 23) is loaded and role 2 (id 24) is left out.
    const int count = header.readInt16();
    if (header.failed() || id >= count) return;
    AniData::IdList ids;
    ids.init(1);
    ids[0] = id;
    // The flag is global, so its earlier value is kept and put back after the load; otherwise
    // later loads would also stop deferring their textures.
    const bool deferred = deferMLGCompletion;
    deferMLGCompletion = false;
    AniData::releaseLevelAnimationsAtShutdown();
    AniData::loadAnimations(AniData::kSplitArchive, ids, global.levelAnimations, global.levelMLGs, true);
    deferMLGCompletion = deferred;
}

}  // namespace

SuitBox::SuitBox() : TWUILayer(engine::Touch::DispatchMode::ONE_BY_ONE) { swallowTouches_ = false; }

SuitBox* SuitBox::create(int widget, const EquipmentSetShowInfo& record, int32_t heroRole) {
    return engine::createWith<SuitBox>([&](SuitBox* box) {
        return box->TWUILayer::init() && box->addItem(widget, record, heroRole);
    });
}

// Only a missing frame makes this fail, and create() with it, since the frame gives the box its
// size. The name, the decoration and the figure are each optional.
bool SuitBox::addItem(int widget, const EquipmentSetShowInfo& record, int32_t heroRole) {
    AniUIButton* frame = createAniButton(kSuitForm, widget, this, {.swallow = true, .pressFeedback = true});
    if (!frame) return false;
    frame->setPosition(engine::Vec2::ZERO);
    setContentSize(frame->getContentSize());
    // Form positions are absolute, while children are placed relative to the box. Subtracting the
    // frame's own position converts them: with the frame at (300, 100), a name at (320, 400) goes
    // to (20, 300).
    const engine::Vec2 origin = getUIElementPosition(kSuitForm, widget);

    if (StringUIButton* name = createStringButton(kSuitForm, GUIsuitShowLayer::kName, record.name, this, 0xFFFFFF, 20, 1))
        name->setPosition(getUIElementPosition(kSuitForm, GUIsuitShowLayer::kName) - origin);
    if (AniUIButton* decoration =
            createAniButton(kSuitForm, GUIsuitShowLayer::kDecoration, this, {.loop = true, .pressFeedback = true}))
        decoration->setPosition(getUIElementPosition(kSuitForm, GUIsuitShowLayer::kDecoration) - origin);

    AniPlayer* figure = AniPlayer::create(
        CompactFrameID(0, GUIsuitShowLayer::kFigureAnimation + heroRole, GUIsuitShowLayer::kFigureAction),
        engine::Vec2::ZERO);
    if (figure) {
        const engine::Size place = getUIElementSize(kSuitForm, GUIsuitShowLayer::kFigure);
        // The figure is placed at the middle of its element, hence the half size added to the
        // converted position.
        figure->setPosition(getUIElementPosition(kSuitForm, GUIsuitShowLayer::kFigure) - origin +
                            engine::Vec2(place.width / 2, place.height / 2));
        addChild(figure, getUIElementZOrder(kSuitForm, GUIsuitShowLayer::kFigure));
        for (const std::shared_ptr<BaseGood>& good : record.goods) {
            if (!good) continue;
            // Property 32 picks the figure's part and property 33 the image put on it. The colour
            // and the effect value must go to the same part, or the tint lands on another piece.
            const int slot = good->getProperty(32);
            figure->setPartImage(slot, good->getProperty(33), 0);
            figure->setPartEffectColor(slot, BaseGood::getQualityColorAlt(good));
            figure->setPartEffectValue(slot, kSuitPieceEffect);
        }
    }
    return true;
}

GUIsuitShowLayer::GUIsuitShowLayer() : TWUILayer(engine::Touch::DispatchMode::ONE_BY_ONE) { swallowTouches_ = true; }

GUIsuitShowLayer* GUIsuitShowLayer::create(int32_t heroRole) {
    return engine::createWith<GUIsuitShowLayer>([heroRole](GUIsuitShowLayer* layer) {
        if (!layer->TWUILayer::init()) return false;
        layer->heroRole_ = heroRole;
        return true;
    });
}

void GUIsuitShowLayer::onEnter() {
    TWUILayer::onEnter();
    setBackKeyEnabled(true);
    // Set before the first-entry test, so the tag is applied on every entry.
    setTag(kTag);
    if (!firstEnter()) return;
    createAniButton(kSuitForm, kBackground, this, {.swallow = true, .pressFeedback = true});
    if (AniUIButton* close =
            createAniButton(kSuitForm, kClose, this, {.touchEnabled = true, .swallow = true, .pressFeedback = true}))
        close->setClickCallback([this](engine::Ref*) { removeFromParentAndCleanup(true); });
    fillSuits();
}

// Each call makes another page view and points pageView_ at it, so onEnter() calls this only
// behind firstEnter().
void GUIsuitShowLayer::fillSuits() {
    loadSuitFigure(heroRole_);
    const engine::Vec2 pagesAt = getUIElementPosition(kSuitForm, kPages);
    pageView_ = UIPageView::create(getUIElementSize(kSuitForm, kPages), kSuitsPerPage);
    if (!pageView_) return;
    pageView_->setPosition(pagesAt);
    pageView_->setSwallowTouches(false);
    addChild(pageView_, getUIElementZOrder(kSuitForm, kPages));

    // The boxes are children of the page view, so the first place is taken relative to the view's
    // own position.
    const engine::Vec2 first = getUIElementPosition(kSuitForm, kFirstBox) - pagesAt;
    // The form holds two sample places, and their distance is the spacing between columns. With
    // kFirstBox at x 40 and kBox at x 260, step.x is 220.
    const engine::Vec2 step = getUIElementPosition(kSuitForm, kBox) - getUIElementPosition(kSuitForm, kFirstBox);
    const std::vector<EquipmentSetShowInfo>& suits =
        GoodsManager::instance().getEquipmentSetShowInfos(heroRole_ == 0 ? 0 : heroRole_);
    for (size_t i = 0; i < suits.size(); ++i) {
        SuitBox* box = SuitBox::create(kBox, suits[i], heroRole_);
        if (!box) continue;
        // The column starts again after every three suits: with a first x of 40 and a step of 220,
        // suits 0 to 3 get x 40, 260, 480 and 40. Only the x of step is used; all boxes share one
        // height.
        box->setPosition(first.x + static_cast<float>(i % kSuitsPerPage) * step.x, first.y * 0.5f);
        pageView_->addItem(box);
    }
}

}  // namespace tw
