#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/Component/Animation/AniPlayer.h"
#include "game/Component/UI/TWUILayer.h"

namespace engine {
struct Creator;
}

namespace tw {

class AniUIButton;
class BaseGood;
class StringUIButton;

// The confirmation of one operation on a good from the bag: resolving a
// piece of equipment into materials (mode 0) or composing a sundry good
// into the next of its line (any other mode). It shows what the operation
// gives and takes, carries it out on its button, then closes and the bag
// refreshes, whether the operation was done or refused. Tag 14.
class GUIresolverAndCompose : public TWUILayer {
public:
    static constexpr int kResolveForm = 49;
    static constexpr int kComposeForm = 35;
    enum ResolveElement {
        kResolveBackground = 1,
        kMaterialFrame = 2,
        kFrameTemplate = 4,  // where the name and count offsets are measured from
        kMaterialName = 8,
        kResolveButton = 9,
        kResolveTitle = 12,
        kResolveClose = 14,
        kMaterialCount = 15,
    };
    enum ComposeElement {
        kComposeBackground = 1,
        kSourceFrame = 2,
        kResultFrame = 3,
        kComposeDecoration = 4,
        kSourceName = 5,
        kResultName = 6,
        kComposeButton = 7,
        kComposeTitle = 10,
        kComposeClose = 12,
        kOwnedCount = 13,
        kNeededCount = 14,
        // The price, one row per currency it takes: its icon, its amount.
        kFirstPriceIcon = 15,
        kFirstPrice = 16,
        kSecondPriceIcon = 17,
        kSecondPrice = 18,
    };
    static constexpr int kResolveTitleString = 114;
    static constexpr int kComposeTitleString = 118;
    static constexpr int kCountSeparatorString = 85;
    static const std::vector<int>& usedResolveElements();
    static const std::vector<int>& usedComposeElements();

    // Null when the layer's init fails.
    static GUIresolverAndCompose* create(int mode, std::shared_ptr<BaseGood> good);

    ~GUIresolverAndCompose() override;
    void onEnter() override;

    int getMode() const { return mode_; }
    const std::shared_ptr<BaseGood>& getGood() const { return good_; }
    AniUIButton* getActionButton() const { return actionButton_; }
    AniUIButton* getCloseButton() const { return closeButton_; }
    // Resolve: one frame per material, in order; compose: the source and
    // the result.
    const std::vector<AniUIButton*>& getFrames() const { return frames_; }
    StringUIButton* getOwnedLabel() const { return ownedLabel_; }
    StringUIButton* getNeededLabel() const { return neededLabel_; }
    const std::vector<StringUIButton*>& getTexts() const { return texts_; }
    // Compose: the price's amounts and icons, copper before ingots, each
    // only when the recipe takes it.
    const std::vector<StringUIButton*>& getPriceLabels() const { return priceLabels_; }
    const std::vector<AniPlayer*>& getPriceIcons() const { return priceIcons_; }
    // The close button's step: off the stack, nothing done.
    void close();

protected:
    friend struct engine::Creator;
    GUIresolverAndCompose();

private:
    void initResolve();
    void initCompose();
    void createResolveItems();
    void createComposeItems();
    void createComposePrice(const std::vector<std::pair<int32_t, int32_t>>& prices);
    int form() const { return mode_ == 0 ? kResolveForm : kComposeForm; }
    AniUIButton* createButton(int element, bool enabled, bool swallow, bool loop, bool feedback);
    StringUIButton* createText(int element, const std::string& text, int colour, int fontSize, int alignment);
    AniPlayer* addIcon(const CompactFrameID& icon, const engine::Vec2& at, int z);
    // The action's end: the bag refreshes and the screen leaves the stack.
    void finish();

    int mode_ = 0;
    std::shared_ptr<BaseGood> good_;
    // Children of the screen.
    AniUIButton* actionButton_ = nullptr;
    AniUIButton* closeButton_ = nullptr;
    StringUIButton* ownedLabel_ = nullptr;
    StringUIButton* neededLabel_ = nullptr;
    std::vector<AniUIButton*> frames_;
    std::vector<StringUIButton*> texts_;
    std::vector<StringUIButton*> priceLabels_;
    std::vector<AniPlayer*> priceIcons_;
};

}  // namespace tw
