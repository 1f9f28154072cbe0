/*
 * Pages through the images of one of three lists, driven by a single mode value: closed, choosing
 * a list, or browsing one. Touches and menu entries change that mode or call showImage, which
 * moves the index and the place in the list, then has showTexture fill the sprite and the labels.
 * visit reads the mode every frame and switches the menus and the sprite to match, while draw
 * queues the red frame around the image. onEnter builds the nodes and the list names that the
 * other methods use, so it has to run before any browsing.
 */
#include "game/Game/Scene/GUIMLGScanLayer.h"

#include <functional>

#include "engine/2d/DrawPrimitives.h"
#include "engine/2d/Menu.h"
#include "engine/2d/MenuItem.h"
#include "engine/2d/sprites/Sprite.h"
#include "engine/base/Director.h"
#include "engine/label/Label.h"
#include "engine/platform/GLHeaders.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"
#include "game/Base/tools/Tools.h"
#include "game/Component/Animation/AniData.h"
#include "game/Component/Animation/ContractionMLG.h"
#include "game/Component/Map/MapData.h"
#include "game/Component/Resource/ResourceLoader.h"
#include "game/Component/UI/UIResourceData.h"
#include "game/Component/UI/UIServices.h"
#include "game/Game/Scene/GUIreminderLayer.h"
#include "game/Game/Wiki/WikiMarkup.h"

namespace tw {

namespace {

constexpr const char* kFont = "fonts/msyh.ttf";
constexpr int kFontSize = 24;
constexpr int kMenuZ = 10000;
const engine::Color3B kRed(255, 0, 0);

// May return null when the font does not load, which is why makeItem and setText both test the
// label.
engine::Label* makeLabel(const std::string& text) {
    engine::TTFConfig config;
    config.fontFilePath = kFont;
    config.fontSize = kFontSize;
    return engine::Label::createWithTTF(config, text, engine::TextHAlignment::LEFT, 0);
}

// onPress may be null: the four information entries of the browse menu are made that way and only
// show text.
engine::MenuItemLabel* makeItem(engine::Label* label, engine::Vec2 at, const std::function<void(engine::Ref*)>& onPress) {
    // A font that cannot load leaves an empty node: the menu still works.
    engine::Node* shown = label ? static_cast<engine::Node*>(label) : engine::Node::create();
    engine::MenuItemLabel* item = engine::MenuItemLabel::create(shown, onPress);
    item->setColor(kRed);
    item->setPosition(at);
    return item;
}

engine::Menu* makeMenu(const std::vector<engine::MenuItemLabel*>& items) {
    engine::Menu* menu = engine::Menu::create();
    for (engine::MenuItemLabel* item : items) menu->addChild(item, kMenuZ);
    // At zero, the entries' positions count from the layer's own origin. The menu starts hidden,
    // and visit shows it once the mode asks for it.
    menu->setPosition(engine::Vec2::ZERO);
    menu->setVisible(false);
    return menu;
}

void setText(engine::Label* label, const std::string& text) {
    if (label) label->setString(text);
}

}  // namespace

GUIMLGScanLayer::GUIMLGScanLayer(engine::Touch::DispatchMode mode) : TWUILayer(mode) {
    touchEnabled_ = true;
    swallowTouches_ = false;
}

GUIMLGScanLayer* GUIMLGScanLayer::create(engine::Touch::DispatchMode mode) {
    return engine::createWith<GUIMLGScanLayer>(&GUIMLGScanLayer::init, mode);
}

TWVectorT<ContractionMLG*> GUIMLGScanLayer::listFor(int32_t mode) {
    switch (mode) {
        case kObjects:
            return ResourceLoader::globals().levelMLGs;
        case kUI:
            return UIResourceData::instance().uiMLGs();
        case kMap:
            return MapData::mapMLGs();
        default:
            return {};
    }
}

void GUIMLGScanLayer::onEnter() {
    TWUILayer::onEnter();
    if (categoryMenu_) return;  // built on the first entry; a later one keeps them
    // The order must follow the Mode values 0 to 2, because showImage uses mode_ as the index into
    // these names.
    categoryNames_ = {"对象", "UI", "地图"};
    const engine::Size win = engine::Director::getInstance()->getVisibleSize();
    const float W = win.width, H = win.height;

    imageSprite_ = engine::Sprite::create();
    // A fixed point, unlike the menu entries, which follow the visible size. drawFrame relies on
    // the centre anchor set next.
    imageSprite_->setPosition(640, 360);
    imageSprite_->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    imageSprite_->setVisible(false);
    addChild(imageSprite_);

    // Makes one callback for each list. The mode is tested again at the press because the menu
    // stays visible until visit next runs, so a second press in the same frame finds a browsing
    // mode and does nothing.
    auto choose = [this](int32_t mode) {
        return [this, mode](engine::Ref*) {
            if (mode_ != kChoosing) return;
            mode_ = mode;
            showImage(kNext);
        };
    };
    categoryMenu_ = makeMenu({
        makeItem(makeLabel(categoryNames_[0]), engine::Vec2(300, H - 50), choose(kObjects)),
        makeItem(makeLabel(categoryNames_[1]), engine::Vec2(W / 2, H - 50), choose(kUI)),
        makeItem(makeLabel(categoryNames_[2]), engine::Vec2(W - 300, H - 50), choose(kMap)),
        makeItem(makeLabel("返回"), engine::Vec2(W - 100, 100),
                 [this](engine::Ref*) {
                     if (mode_ == kChoosing) mode_ = kClosed;
                 }),
    });

    // Same guard for the browse menu: a press that arrives after the mode has left browsing is
    // ignored.
    auto browsing = [this] { return mode_ >= kObjects && mode_ <= kMap; };
    // The four labels are also kept as members, since showTexture rewrites their text for each
    // image. A label that could not be made stays null here, and its entry holds an empty node.
    sortLabel_ = makeLabel("排序/累计：");
    sizeLabel_ = makeLabel("当前图片尺寸：");
    indexLabel_ = makeLabel("当前MLG索引：");
    refsLabel_ = makeLabel("当前图片引用对象：");
    browseMenu_ = makeMenu({
        makeItem(makeLabel("上一张"), engine::Vec2(W / 2 - 50, H - 50),
                 [this, browsing](engine::Ref*) {
                     if (browsing()) showImage(kPrevious);
                 }),
        makeItem(makeLabel("下一张"), engine::Vec2(W / 2 + 50, H - 50),
                 [this, browsing](engine::Ref*) {
                     if (browsing()) showImage(kNext);
                 }),
        makeItem(makeLabel("返回"), engine::Vec2(W - 100, 100),
                 [this, browsing](engine::Ref*) {
                     if (!browsing()) return;
                     mode_ = kChoosing;
                     // Index and place go back to 0 together, so the next list chosen does not
                     // start from a place in this one. total_ needs no reset because showImage
                     // counts it again.
                     imageIndex_ = 0;
                     position_ = 0;
                 }),
        makeItem(sortLabel_, engine::Vec2(W / 2 - 250, 100), nullptr),
        makeItem(sizeLabel_, engine::Vec2(W / 2 + 100, 100), nullptr),
        makeItem(indexLabel_, engine::Vec2(W / 2 - 250, 50), nullptr),
        makeItem(refsLabel_, engine::Vec2(W / 2 + 100, 50), nullptr),
    });
    addChild(categoryMenu_, kMenuZ);
    addChild(browseMenu_, kMenuZ);
}

void GUIMLGScanLayer::visit(engine::Renderer* renderer, const engine::Mat4& parentTransform, uint32_t parentFlags) {
    // The children are visited before their visibility is updated below, so a mode change shows
    // from the following frame.
    TWUILayer::visit(renderer, parentTransform, parentFlags);
    auto show = [](engine::Node* node, bool visible) {
        if (node && node->isVisible() != visible) node->setVisible(visible);
    };
    if (mode_ == kClosed) {
        show(categoryMenu_, false);
        show(browseMenu_, false);
        show(imageSprite_, false);
    } else if (mode_ == kChoosing) {
        show(categoryMenu_, true);
        show(browseMenu_, false);
        show(imageSprite_, false);
    } else {
        // The sprite is left alone while browsing: showTexture turns it on once it has an image to
        // show.
        show(categoryMenu_, false);
        show(browseMenu_, true);
    }
}

void GUIMLGScanLayer::onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event*) {
    // Counts the touches of one event and does not add up events: four fingers followed by three
    // more do not open the viewer.
    if (mode_ == kClosed && static_cast<int>(touches.size()) == kOpeningTouches) mode_ = kChoosing;
}

// Steps past null entries to the next loaded one. imageIndex_ counts every entry, position_ only
// loaded ones. With entries a, null, b and both values at 0, kNext tests index 1, skips it and
// stops at index 2 with position_ 1; the next kNext wraps to index 0 with position_ 2 of 2.
void GUIMLGScanLayer::showImage(int32_t direction) {
    TWVectorT<ContractionMLG*> list = listFor(mode_);  // held until this step is done
    const int32_t n = list.getSizeInt32();
    if (mode_ >= kObjects && mode_ <= kMap && n > 0) {
        // Counted again at each step, since images may have been loaded or dropped since the last
        // one.
        total_ = 0;
        for (int32_t i = 0; i < n; ++i)
            if (list[static_cast<uint32_t>(i)]) ++total_;

        // An index left outside the list (the list shrank under the
        // viewer) is taken as 0 rather than read out of bounds.
        if (imageIndex_ < 0 || imageIndex_ >= n) imageIndex_ = 0;
        ContractionMLG* found = nullptr;
        // At most n steps make one full turn that ends on the starting index, so a list with a
        // single image finds it again and a list of nulls cannot loop forever.
        for (int32_t step = 0; step < n && !found; ++step) {
            if (direction == kPrevious) imageIndex_ = imageIndex_ <= 0 ? n - 1 : imageIndex_ - 1;
            else if (direction == kNext) imageIndex_ = imageIndex_ >= n - 1 ? 0 : imageIndex_ + 1;
            found = list[static_cast<uint32_t>(imageIndex_)];
        }
        if (found) {
            // The place moves once per call, however many nulls were skipped, and wraps between 1
            // and total_.
            if (direction == kNext) position_ = position_ >= total_ ? 1 : position_ + 1;
            else if (direction == kPrevious) position_ = position_ - 1 <= 0 ? total_ : position_ - 1;
            showTexture(found->texture);
            return;
        }
        // Only modes 0 to 2 get this far, so the index stays inside the three names.
        const std::string& name = categoryNames_[static_cast<size_t>(mode_)];
        // The game manager's close-button box, made here and put on its box
        // layer through the UI services: the game manager's folder includes
        // the screens, not the other way round.
        GUIreminderLayer* box = GUIreminderLayer::createWithCloseButton(
            makeWikiLF(15) + makeWikiText(name + "未加载任何图片！", 25, 0xffffff, true, 2, false),
            engine::Size(400, 200), "k.png");
        if (engine::Node* layer = box ? ui::boxLayer() : nullptr) layer->addChild(box, 10);
    }
    // Reached with an empty list or with one holding only nulls; only the second puts up the box
    // first. Either way the viewer returns to the list choice.
    mode_ = kChoosing;
    imageIndex_ = 0;
    position_ = 0;
}

void GUIMLGScanLayer::showTexture(engine::Texture2D* texture) {
    // An image whose texture is not made yet (or failed) shows as an empty
    // 0 * 0 frame rather than reading a texture that is not there.
    const float w = texture ? static_cast<float>(texture->getPixelsWide()) : 0.0f;
    const float h = texture ? static_cast<float>(texture->getPixelsHigh()) : 0.0f;
    if (imageSprite_) {
        imageSprite_->setTexture(texture);
        // The rect and the content size both take the full pixel size. drawFrame reads them back,
        // so the red frame follows the image.
        imageSprite_->setTextureRect(engine::Rect(0, 0, w, h), false, engine::Size(w, h));
        if (!imageSprite_->isVisible()) imageSprite_->setVisible(true);
    }
    setText(sortLabel_, "排序/累计：" + Tools::toString(position_) + "/" + Tools::toString(total_));
    setText(sizeLabel_, "当前MLG图片尺寸：" + Tools::toString(w) + "*" + Tools::toString(h));
    setText(indexLabel_, "当前MLG图片索引：" + Tools::toString(imageIndex_));
    // Emptied for the other lists, so that the ids found for an earlier level image do not stay on
    // screen.
    setText(refsLabel_, mode_ == kObjects ? "引用当前MLG图片对象ID列表：" + referencingAnimations() : std::string());
}

// Searches the slots of every level animation for the current index. It runs once per image shown,
// not per frame. Animations 3 and 7 give "3, 7, ", with the separator left at the end.
std::string GUIMLGScanLayer::referencingAnimations() const {
    std::string text;
    const TWVectorT<AniData*>& animations = ResourceLoader::globals().levelAnimations;
    for (uint32_t k = 0; k < animations.getSize(); ++k) {
        const AniData* animation = animations[k];
        if (!animation) continue;
        const TWVectorT<short>& ids = animation->slotMLGIds;
        for (uint32_t i = 0; i < ids.getSize(); ++i) {
            if (ids[i] != imageIndex_) continue;
            text += Tools::toString(k) + ", ";
            // One match is enough: an animation using the image in several slots is listed once.
            break;
        }
    }
    return text;
}

void GUIMLGScanLayer::draw(engine::Renderer* renderer, const engine::Mat4& transform, uint32_t) {
    frameCommand_.init(1.0f);
    // The renderer runs this later, so the transform is captured by value and the command is a
    // member that outlives this call.
    frameCommand_.func = [this, transform] { drawFrame(transform); };
    renderer->addCommand(&frameCommand_);
}

void GUIMLGScanLayer::drawFrame(const engine::Mat4& transform) {
    // The mode is read when the command runs. draw queues it in every mode, and the two modes
    // without an image stop here.
    if (!imageSprite_ || mode_ == kChoosing || mode_ == kClosed) return;
    engine::Director* director = engine::Director::getInstance();
    director->pushMatrix(engine::MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
    director->loadMatrix(engine::MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW, transform);
    engine::DrawPrimitives::setDrawColor4B(255, 0, 0, 255);
    glLineWidth(2.0f);
    const engine::Size& size = imageSprite_->getContentSize();
    // Lower-left corner of the centred sprite. A 200 by 100 image at (640, 360) gives (540, 310),
    // and the opposite corner is (740, 410).
    const engine::Vec2 origin = imageSprite_->getPosition() - engine::Vec2(size.width / 2, size.height / 2);
    const engine::Size rect = imageSprite_->getTextureRect().size;
    engine::DrawPrimitives::drawRect(origin, origin + engine::Vec2(rect.width, rect.height));
    // Line width is shared GL state, so it goes back to 1 for whatever draws lines next.
    glLineWidth(1.0f);
    director->popMatrix(engine::MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
}

}  // namespace tw
