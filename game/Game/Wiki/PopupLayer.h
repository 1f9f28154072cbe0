#pragma once

#include <string>
#include <vector>

#include "engine/2d/Layer.h"
#include "engine/base/RefPtr.h"
#include "engine/base/WeakRef.h"
#include "engine/math/Geometry.h"
#include "game/Base/tools/Tools.h"

namespace engine {
class Label;
class Menu;
class MenuItemImage;
class Sprite;
namespace ui {
class Scale9Sprite;
}
}  // namespace engine

namespace tw {

// The generic modal pop-up: a nine-slice background, an optional title, a
// content text or rich-text panel and a row of image buttons. It pops in
// with a small bounce, swallows every touch while open and closes itself
// after any button or after a number of seconds. Added straight to a
// parent, not to the screen stack; laid out when it enters the stage.
class PopupLayer : public CreateT<PopupLayer, engine::Layer> {
public:
    // A member function run with the pressed button.
    using Callback = void (engine::Ref::*)(engine::Node*);
    // The tag of a button that goes to the top-right corner.
    static constexpr int kCloseTag = 2;
    static constexpr const char* kFont = "fonts/msyh.ttf";

    // Both backgrounds from the image.
    static PopupLayer* create(const std::string& image);
    // A box of the given size on the image that closes after the seconds.
    static PopupLayer* createAutoClose(const std::string& image, float width, float height, float seconds);
    // The same with the markup in a rich-text panel above its centre.
    static PopupLayer* createWithWiki(const std::string& markup, const std::string& image, float width, float height,
                                      float seconds);
    // The rich-text box with a close button in its corner and no timer.
    static PopupLayer* createWithWikiAndClose(const std::string& markup, const std::string& image, float width,
                                              float height);

    ~PopupLayer() override;

    bool init() override;
    void onEnter() override;
    void onExit() override;
    void update(float delta) override;

    // A button placed by onEnter (tag kCloseTag: the corner); the title is
    // drawn on it.
    void addButton(const std::string& normalImage, const std::string& selectedImage, const std::string& title,
                   int tag, float x, float y);
    // The content label: margins cut the box's width (both sides) and height.
    void setContentText(const std::string& text, int fontSize, int marginX, int marginY);
    void setContentAlignment(int alignment) { contentAlignment_ = alignment; }
    void setCallbackFunc(engine::Ref* target, Callback selector) {
        callbackTarget_ = target;
        callbackSelector_ = selector;
    }
    void setAutoClose(bool autoClose, int seconds) {
        autoClose_ = autoClose;
        autoCloseSeconds_ = seconds;
    }

    engine::Menu* getMenu() const { return menu_.get(); }
    void setMenu(engine::Menu* menu);
    engine::Sprite* getSpriteBackground() const { return spriteBackground_.get(); }
    void setSpriteBackground(engine::Sprite* sprite);
    engine::ui::Scale9Sprite* getScale9Background() const { return scale9Background_.get(); }
    void setScale9Background(engine::ui::Scale9Sprite* sprite);
    engine::Label* getTitleLabel() const { return titleLabel_.get(); }
    void setTitleLabel(engine::Label* label);
    engine::Label* getContentLabel() const { return contentLabel_.get(); }
    void setContentLabel(engine::Label* label);

    const std::vector<engine::MenuItemImage*>& getMenuItems() const { return menuItems_; }
    // The box as laid out by the last entry.
    const engine::Size& getBoxSize() const { return boxSize_; }
    bool isAutoClose() const { return autoClose_; }
    // The button the back key presses (the refusal); without one the key
    // presses the corner button or closes a timed box; a box with neither
    // (a wait box) lets the key through.
    void setBackKeyButton(int tag) { backKeyButton_ = tag; }
    int getAutoCloseSeconds() const { return autoCloseSeconds_; }

protected:
    friend struct engine::Creator;
    PopupLayer();

private:
    void buttonCallback(engine::Ref* sender);
    void onBackKey(engine::Event* event);
    void closeByTimer(float);
    void layoutButtons();
    // Both backgrounds replaced by the image, the box given its size.
    void resize(const std::string& image, float width, float height);

    int32_t contentAlignment_ = 0;
    int32_t contentMarginX_ = 0;
    int32_t contentMarginY_ = 0;
    bool autoClose_ = false;
    int32_t autoCloseSeconds_ = 0;
    std::vector<engine::MenuItemImage*> menuItems_;  // children of menu_
    // The screen that asked for the buttons' call; it can leave first.
    engine::WeakRef<engine::Ref> callbackTarget_;
    Callback callbackSelector_ = nullptr;
    // Kept until the box enters the stage and adds them.
    engine::RefPtr<engine::Menu> menu_;
    engine::RefPtr<engine::Sprite> spriteBackground_;
    engine::RefPtr<engine::ui::Scale9Sprite> scale9Background_;
    engine::RefPtr<engine::Label> titleLabel_;
    engine::RefPtr<engine::Label> contentLabel_;
    engine::Size boxSize_;
    bool timerArmed_ = false;
    int backKeyButton_ = -1;
    bool keysListening_ = false;
};

}  // namespace tw
