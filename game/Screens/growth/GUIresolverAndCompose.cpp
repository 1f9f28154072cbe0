/*
 * Builds a confirmation screen for one good from one of two forms and runs the operation when its
 * button is clicked. create stores the mode and the good, and onEnter picks the builder by mode on
 * the first entry. Each builder places the fixed widgets first and the ones that depend on the
 * good last. createButton and createText find their form through mode_, so mode_ must be set
 * before either runs. The action button casts good_ to the type its operation needs and ends in
 * finish; the close button goes straight to close.
 */
#include "game/Screens/growth/GUIresolverAndCompose.h"

#include "engine/base/RefPtr.h"
#include "game/Component/UI/UIBuilders.h"
#include "game/Component/UI/UIButtonVariants.h"
#include "game/Component/UI/UIConstants.h"
#include "game/Component/UI/UIManageLayer.h"
#include "game/Component/UI/UINodes.h"
#include "game/Game/GameData/GameDataManager.h"
#include "game/Game/GameState/GameManager.h"
#include "game/Game/Goods/Equipment.h"
#include "game/Game/Goods/SundryGood.h"

namespace tw {

namespace {

constexpr int kRcWhite = 0xffffff;
constexpr int kRcRed = 0xff0000;
constexpr int kRcGreen = 0x0ed600;
constexpr int kRcTitleSize = 32;
constexpr int kRcTextSize = 20;
constexpr int kRcLeft = 0, kRcCentred = 1, kRcRight = 2;

}  // namespace

// kFrameTemplate is the one entry that gets no widget: createResolveItems just measures offsets
// from it.
const std::vector<int>& GUIresolverAndCompose::usedResolveElements() {
    static const std::vector<int> elements = {kResolveBackground, kMaterialFrame, kFrameTemplate, kMaterialName,
                                              kResolveButton,     kResolveTitle,  kResolveClose,  kMaterialCount};
    return elements;
}

const std::vector<int>& GUIresolverAndCompose::usedComposeElements() {
    static const std::vector<int> elements = {kComposeBackground, kSourceFrame, kResultFrame,  kComposeDecoration,
                                              kSourceName,        kResultName,  kComposeButton, kComposeTitle,
                                              kComposeClose,      kOwnedCount,  kNeededCount,   kFirstPriceIcon,
                                              kFirstPrice,        kSecondPriceIcon, kSecondPrice};
    return elements;
}

GUIresolverAndCompose::GUIresolverAndCompose() : TWUILayer(engine::Touch::DispatchMode::ONE_BY_ONE) {
    swallowTouches_ = true;
}

GUIresolverAndCompose::~GUIresolverAndCompose() = default;

// mode_ and good_ are set after init has run, so init must not depend on them: until then mode_ is
// 0 and form() answers the resolve form.
GUIresolverAndCompose* GUIresolverAndCompose::create(int mode, std::shared_ptr<BaseGood> good) {
    GUIresolverAndCompose* screen =
        engine::createWith<GUIresolverAndCompose>([](GUIresolverAndCompose* s) { return s->init(); });
    if (!screen) return nullptr;
    screen->mode_ = mode;
    screen->good_ = std::move(good);
    return screen;
}

void GUIresolverAndCompose::onEnter() {
    TWUILayer::onEnter();
    setBackKeyEnabled(true);
    setTag(kTagResolveCompose);
    // A later entry must stop here: the builders add children and append to frames_, texts_ and
    // the price lists without clearing them, so a second run would double everything.
    if (!firstEnter()) return;
    if (mode_ == 0)
        initResolve();
    else
        initCompose();
}

AniUIButton* GUIresolverAndCompose::createButton(int element, bool enabled, bool swallow, bool loop, bool feedback) {
    return createAniButton(FormID(form()), element, this,
                           {.touchEnabled = enabled, .swallow = swallow, .loop = loop, .pressFeedback = feedback});
}

// Labels are also collected in texts_ in creation order, the title first. One that fails leaves no
// gap, so an index there is not tied to an element.
StringUIButton* GUIresolverAndCompose::createText(int element, const std::string& text, int colour, int fontSize,
                                                  int alignment) {
    StringUIButton* label = createStringButton(FormID(form()), element, text, this, colour, fontSize, alignment);
    if (label) texts_.push_back(label);
    return label;
}

AniPlayer* GUIresolverAndCompose::addIcon(const CompactFrameID& icon, const engine::Vec2& at, int z) {
    AniPlayer* player = AniPlayer::create(icon, at);
    if (player) addChild(player, z);
    return player;
}

void GUIresolverAndCompose::initResolve() {
    createButton(kResolveBackground, false, true, false, true);
    createText(kResolveTitle, GameDataManager::instance().getConfigString(kResolveTitleString), kRcWhite, kRcTitleSize,
               kRcCentred);
    closeButton_ = createButton(kResolveClose, true, true, false, true);
    if (closeButton_) closeButton_->setClickCallback([this](engine::Ref*) { close(); });
    actionButton_ = createButton(kResolveButton, true, true, false, true);
    if (actionButton_)
        actionButton_->setClickCallback([this](engine::Ref*) {
            // finish takes the screen off its parent, which may drop the last reference while this
            // callback still runs. keep holds the screen, and with it good_, until the callback
            // returns. A good that is not equipment resolves nothing, yet the screen still closes.
            engine::RefPtr<GUIresolverAndCompose> keep(this);
            if (auto* piece = dynamic_cast<Equipment*>(good_.get())) piece->resolve();
            finish();
        });
    createResolveItems();
}

void GUIresolverAndCompose::createResolveItems() {
    auto* piece = dynamic_cast<Equipment*>(good_.get());
    if (!piece) return;
    const FormID f(kResolveForm);
    const engine::Vec2 nameOffset = getUIElementOffset(f, kFrameTemplate, kMaterialName);
    const engine::Vec2 countOffset = getUIElementOffset(f, kFrameTemplate, kMaterialCount);
    std::vector<std::shared_ptr<BaseGood>> materials;
    // Null entries are dropped before counting, so they take no column, and an empty result
    // returns before the division by n.
    for (const std::shared_ptr<BaseGood>& material : piece->getResolveInfo().materials)
        if (material) materials.push_back(material);
    if (materials.empty()) return;
    // n equal columns across the background, a frame centred in each.
    const float n = static_cast<float>(materials.size());
    const float width = getUIElementSize(f, kResolveBackground).width;
    const float left = getUIElementPosition(f, kResolveBackground).x;
    for (size_t i = 0; i < materials.size(); ++i) {
        AniUIButton* frame = createButton(kMaterialFrame, false, true, false, true);
        if (!frame) continue;
        const engine::Size size = frame->getContentSize();
        // The position is the frame's left edge, so half its width is taken off the column's
        // middle. With left 0, width 400, two materials and frames 80 wide, the columns are 200
        // wide and the frames start at 60 and 260.
        frame->setPositionX(left + width / n * static_cast<float>(i) + width / n * 0.5f - size.width * 0.5f);
        frames_.push_back(frame);
        const std::shared_ptr<BaseGood>& material = materials[i];
        // The icon is a child of the screen, not of the frame, so it needs the frame's centre in
        // the screen's coordinates and a z-order one above the frame's.
        addIcon(material->getIcon(), frame->getPosition() + engine::Vec2(size.width / 2, size.height / 2),
                frame->getLocalZOrder() + 1);
        if (StringUIButton* name = createText(kMaterialName, material->getName(), kRcWhite, kRcTextSize, kRcCentred))
            name->setPosition(frame->getPosition() - nameOffset);
        if (StringUIButton* count = createText(kMaterialCount, std::to_string(material->getProperty(BaseGood::kCount)),
                                               kRcWhite, kRcTextSize, kRcRight))
            count->setPosition(frame->getPosition() - countOffset);
    }
}

void GUIresolverAndCompose::initCompose() {
    createButton(kComposeBackground, false, true, false, true);
    createButton(kComposeDecoration, false, true, true, true);
    createText(kComposeTitle, GameDataManager::instance().getConfigString(kComposeTitleString), kRcWhite, kRcTitleSize,
               kRcCentred);
    closeButton_ = createButton(kComposeClose, true, true, false, true);
    if (closeButton_) closeButton_->setClickCallback([this](engine::Ref*) { close(); });
    actionButton_ = createButton(kComposeButton, true, true, false, true);
    if (actionButton_)
        actionButton_->setClickCallback([this](engine::Ref*) {
            // keep outlives finish here too. hasRecipe is tested again because the button is
            // enabled even when createComposeItems found no recipe and showed nothing.
            engine::RefPtr<GUIresolverAndCompose> keep(this);
            // A refusal shows its own message; the screen closes either way.
            if (auto* sundry = dynamic_cast<SundryGood*>(good_.get()); sundry && sundry->hasRecipe()) sundry->compose();
            finish();
        });
    createComposeItems();
}

void GUIresolverAndCompose::createComposeItems() {
    auto* sundry = dynamic_cast<SundryGood*>(good_.get());
    if (!sundry || !sundry->hasRecipe()) return;
    const SundryGood::ComposeInfo info = sundry->getComposeInfo();
    // Shows one side of the recipe: the frame, the icon on it, then the name. The name appears
    // even if the frame failed; a null good shows nothing.
    auto showGood = [this](const std::shared_ptr<BaseGood>& good, int frameElement, int nameElement) {
        if (!good) return;
        AniUIButton* frame = createButton(frameElement, true, false, false, false);
        if (frame) {
            if (AniPlayerUINode* node = frame->getAniNode()) node->setFrameIndex(good->getPropertyOr(BaseGood::kQuality, 0));
            frames_.push_back(frame);
            createAniPlayerOnNode(good->getIcon(), this, frame);
        }
        createText(nameElement, good->getName(), good->getQualityColor(), kRcTextSize, kRcCentred);
    };
    showGood(info.material, kSourceFrame, kSourceName);
    const std::string separator = GameDataManager::instance().getConfigString(kCountSeparatorString);
    // The separator is part of the owned label and takes its colour. Owning 3 of 5 needed is red;
    // 5 of 5 is green, as equality is enough.
    ownedLabel_ = createText(kOwnedCount, std::to_string(info.owned) + separator,
                             info.owned < info.need ? kRcRed : kRcGreen, kRcTextSize, kRcRight);
    neededLabel_ = createText(kNeededCount, std::to_string(info.need), kRcWhite, kRcTextSize, kRcLeft);
    showGood(info.result, kResultFrame, kResultName);
    // What composing spends is shown before it is spent.
    std::vector<std::pair<int32_t, int32_t>> prices;
    // The first number of each pair is the kind, 0 for copper and 1 for ingots. A zero price gets
    // no entry, so a recipe taking 20 ingots alone gives (1, 20) and fills the first row.
    if (info.copper > 0) prices.emplace_back(0, info.copper);
    if (info.ingots > 0) prices.emplace_back(1, info.ingots);
    createComposePrice(prices);
}

void GUIresolverAndCompose::createComposePrice(const std::vector<std::pair<int32_t, int32_t>>& prices) {
    const FormID f(kComposeForm);
    const int icons[] = {kFirstPriceIcon, kSecondPriceIcon};
    const int amounts[] = {kFirstPrice, kSecondPrice};
    GameManager& game = GameManager::instance();
    // The limit of two keeps row inside icons and amounts. Holding exactly the price counts as
    // enough and shows green.
    for (size_t row = 0; row < prices.size() && row < 2; ++row) {
        const auto [kind, amount] = prices[row];
        const int32_t held = game.getHeroInfo(kind == 0 ? heroinfo::kCopper : heroinfo::kIngots);
        const engine::Vec2 corner = getUIElementPosition(f, icons[row]);
        const engine::Size size = getUIElementSize(f, icons[row]);
        if (AniPlayer* icon = addIcon(game.getMoneyIcon(kind), corner + engine::Vec2(size.width / 2, size.height / 2),
                                      getUIElementZOrder(f, icons[row])))
            priceIcons_.push_back(icon);
        if (StringUIButton* label = createText(amounts[row], std::to_string(amount), held < amount ? kRcRed : kRcGreen,
                                               kRcTextSize, kRcLeft))
            priceLabels_.push_back(label);
    }
}

// The bag is found by its tag and refreshed while this screen is still on the stack. With no
// manager or no open bag the refresh is skipped and the screen still closes.
void GUIresolverAndCompose::finish() {
    if (TWUIManageLayer* stack = GameManager::instance().getUIManager())
        if (auto* bag = dynamic_cast<TWUILayer*>(stack->getChildByTag(kTagBag))) bag->refreshGoods();
    close();
}

// Removal may release the last reference, so keep holds the screen until the call is over. A
// TWUIManageLayer parent removes it through its own method; otherwise removeFromParent does.
void GUIresolverAndCompose::close() {
    engine::RefPtr<GUIresolverAndCompose> keep(this);
    if (auto* stack = dynamic_cast<TWUIManageLayer*>(getParent()))
        stack->removeUILayer(this);
    else
        removeFromParent();
}

}  // namespace tw
