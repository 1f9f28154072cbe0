#pragma once

#include <functional>
#include <string>

#include "engine/2d/Node.h"

namespace engine {

// A button of a menu: highlighted (selected) while a finger is on it, and
// activated when the finger is lifted on it.
//
// The order of the virtual operations continues Node's.
class MenuItem : public Node {
public:
    using ccMenuCallback = std::function<void(Ref*)>;

    static MenuItem* create();
    static MenuItem* create(const ccMenuCallback& callback);

    ~MenuItem() override;

    std::string getDescription() const override;
    void onExit() override;

    // ---- added virtual operations, in table order ----
    // Runs the callback when enabled.
    virtual void activate();
    virtual void selected() { selected_ = true; }
    virtual void unselected() { selected_ = false; }
    virtual bool isEnabled() const { return enabled_; }
    virtual void setEnabled(bool enabled) { enabled_ = enabled; }
    virtual bool isSelected() const { return selected_; }

    // ---- non-virtual operations ----

    bool initWithCallback(const ccMenuCallback& callback);
    void setCallback(const ccMenuCallback& callback) { callback_ = callback; }
    // The item's box in its parent's space.
    Rect rect() const;

protected:
    friend struct Creator;
    MenuItem() = default;

    bool selected_ = false;
    bool enabled_ = true;
    ccMenuCallback callback_;
};

// An item showing any node (usually a label): it zooms while pressed and
// greys out while disabled.
class MenuItemLabel : public MenuItem {
public:
    // Tag of the zoom action that pressing runs.
    static constexpr int kZoomActionTag = static_cast<int>(0xC0C05002);

    static MenuItemLabel* create(Node* label, const ccMenuCallback& callback);
    static MenuItemLabel* create(Node* label);

    void activate() override;
    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

    bool initWithLabel(Node* label, const ccMenuCallback& callback);
    Node* getLabel() const { return label_; }
    void setLabel(Node* label);
    const Color3B& getDisabledColor() const { return disabledColor_; }
    void setDisabledColor(const Color3B& color) { disabledColor_ = color; }

protected:
    friend struct Creator;
    MenuItemLabel() = default;

    Color3B colorBackup_ = Color3B::WHITE;
    float originalScale_ = 1.0f;
    Color3B disabledColor_{126, 126, 126};
    Node* label_ = nullptr;  // a child
};

// An item showing one of up to three images: normal, selected, disabled.
class MenuItemSprite : public MenuItem {
public:
    enum { kNormalTag = 1, kSelectedTag = 2, kDisabledTag = 3 };

    static MenuItemSprite* create(Node* normal, Node* selected, Node* disabled = nullptr,
                                  const ccMenuCallback& callback = nullptr);

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

    // ---- added virtual operation ----
    // Shows the image that fits the enabled state.
    virtual void updateImagesVisibility();

    bool initWithNormalSprite(Node* normal, Node* selected, Node* disabled, const ccMenuCallback& callback);
    Node* getNormalImage() const { return normalImage_; }
    Node* getSelectedImage() const { return selectedImage_; }
    Node* getDisabledImage() const { return disabledImage_; }
    void setNormalImage(Node* image);
    void setSelectedImage(Node* image);
    void setDisabledImage(Node* image);

protected:
    friend struct Creator;
    MenuItemSprite() = default;

    // Puts `image` in the role of `slot` (children of this item).
    void replaceImage(Node*& slot, Node* image, int tag);

    Node* normalImage_ = nullptr;
    Node* selectedImage_ = nullptr;
    Node* disabledImage_ = nullptr;
};

// An image item made from image files.
class MenuItemImage : public MenuItemSprite {
public:
    static MenuItemImage* create();
    static MenuItemImage* create(const std::string& normalImage, const std::string& selectedImage,
                                 const ccMenuCallback& callback);
    static MenuItemImage* create(const std::string& normalImage, const std::string& selectedImage,
                                 const std::string& disabledImage, const ccMenuCallback& callback);

    bool init() override;
    bool initWithNormalImage(const std::string& normalImage, const std::string& selectedImage,
                             const std::string& disabledImage, const ccMenuCallback& callback);

protected:
    friend struct Creator;
    MenuItemImage() = default;
};

}  // namespace engine
