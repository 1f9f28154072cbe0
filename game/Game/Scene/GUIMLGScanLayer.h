#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/renderer/CustomCommand.h"
#include "game/Base/memory/TWVectorT.h"
#include "game/Component/UI/TWUILayer.h"

namespace engine {
class Label;
class Menu;
class Sprite;
class Texture2D;
}  // namespace engine

namespace tw {

class ContractionMLG;

// A viewer of the MLG images loaded at the moment: the level's animations
// ("对象"), the UI animations ("UI") and the current map ("地图"). Hidden and
// inert until seven fingers touch down together; then a list is chosen and
// paged through image by image, each shown in the middle of the screen in a
// red frame with its place in the list, its size, its index and, for the
// level's animations, the animations that use it. Its listener never
// swallows, so the screens under it keep every touch.
class GUIMLGScanLayer : public TWUILayer {
public:
    enum Mode : int32_t { kObjects = 0, kUI = 1, kMap = 2, kChoosing = 3, kClosed = 4 };
    enum Direction : int32_t { kPrevious = 0, kNext = 1 };
    // Fingers that open the viewer, all in one touch event.
    static constexpr int kOpeningTouches = 7;

    static GUIMLGScanLayer* create(engine::Touch::DispatchMode mode);

    void onEnter() override;
    void visit(engine::Renderer* renderer, const engine::Mat4& parentTransform, uint32_t parentFlags) override;
    using engine::Layer::visit;
    void draw(engine::Renderer* renderer, const engine::Mat4& transform, uint32_t flags) override;
    void onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event* event) override;

    // One step through the current list (kPrevious or kNext) to the next
    // loaded image; back to the list choice when there is none.
    void showImage(int32_t direction);
    void showTexture(engine::Texture2D* texture);

    int32_t getMode() const { return mode_; }
    int32_t getImageIndex() const { return imageIndex_; }
    int32_t getPositionInList() const { return position_; }
    int32_t getTotal() const { return total_; }
    engine::Menu* getCategoryMenu() const { return categoryMenu_; }
    engine::Menu* getBrowseMenu() const { return browseMenu_; }
    engine::Sprite* getImageSprite() const { return imageSprite_; }
    engine::Label* getSortLabel() const { return sortLabel_; }
    engine::Label* getSizeLabel() const { return sizeLabel_; }
    engine::Label* getIndexLabel() const { return indexLabel_; }
    engine::Label* getRefsLabel() const { return refsLabel_; }

    // The list a browsing mode pages through (a copy sharing its block;
    // empty for any other mode).
    static TWVectorT<ContractionMLG*> listFor(int32_t mode);

protected:
    friend struct engine::Creator;
    explicit GUIMLGScanLayer(engine::Touch::DispatchMode mode);

private:
    void drawFrame(const engine::Mat4& transform);
    std::string referencingAnimations() const;

    engine::Label* sortLabel_ = nullptr;     // in browseMenu_
    engine::Label* sizeLabel_ = nullptr;     // in browseMenu_
    engine::Label* indexLabel_ = nullptr;    // in browseMenu_
    engine::Label* refsLabel_ = nullptr;     // in browseMenu_
    engine::Menu* categoryMenu_ = nullptr;  // a child
    engine::Menu* browseMenu_ = nullptr;    // a child
    std::vector<std::string> categoryNames_;
    engine::Sprite* imageSprite_ = nullptr;  // a child
    int32_t mode_ = kClosed;
    int32_t imageIndex_ = 0;
    int32_t position_ = 0;
    int32_t total_ = 0;
    engine::CustomCommand frameCommand_;
};

}  // namespace tw
