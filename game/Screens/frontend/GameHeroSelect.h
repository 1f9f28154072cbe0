#pragma once

#include <cstdint>

#include "engine/2d/Scene.h"
#include "game/Component/UI/TWUILayer.h"

namespace engine {
class Ref;
}

namespace tw {

class AniUIButton;
class SkeletonAnimation;
class UICheckBox;

class GameHeroSelectLayer;

// The hero selection (game state 7).
class GameHeroSelect : public engine::Scene {
public:
    static GameHeroSelect* create();
    void onEnter() override;
    GameHeroSelectLayer* getLayer() const { return layer_; }

protected:
    friend struct engine::Creator;
    GameHeroSelect() = default;

private:
    GameHeroSelectLayer* layer_ = nullptr;  // a child
};

// Three heroes on one stand, one shown at a time, chosen with three boxes
// of which one is checked (state 0); start begins a new game with the
// chosen hero in the slot the save slots chose, back returns to them. The
// third hero is not open: starting with it or asking for its suits only
// shows the kind-31 message.
class GameHeroSelectLayer : public TWUILayer {
public:
    static constexpr int kForm = 1;
    enum Element { kStand = 5, kTitle = 6, kExtra = 7, kSuits = 8, kHeroBox0 = 9, kHeroBox1 = 10, kHeroBox2 = 11,
                   kStart = 12, kDescription = 13, kBack = 14 };
    static constexpr int kClosedHero = 2;
    static constexpr int kClosedHeroMessage = 31;

    static GameHeroSelectLayer* create(engine::Touch::DispatchMode mode);
    void onEnter() override;
    void update(float delta) override;

    int32_t getSelectedHero() const { return selectedHero_; }
    // Hero n's skeleton (0 "sj", 1 "lh", 2 "yh").
    SkeletonAnimation* getSkeleton(int hero) const;
    UICheckBox* getHeroBox(int hero) const;
    AniUIButton* getDescriptionPanel() const { return descPanel_; }
    AniUIButton* getStartButton() const { return startButton_; }

protected:
    friend struct engine::Creator;
    explicit GameHeroSelectLayer(engine::Touch::DispatchMode mode);

private:
    void startGame(engine::Ref* sender);
    void onHeroBoxClicked(engine::Ref* sender);
    void showSuits();
    void showClosedHeroMessage();
    void showOnly(SkeletonAnimation* shown);

    bool starting_ = false;
    // Children of the layer, never removed while it lives.
    SkeletonAnimation* sjSkeleton_ = nullptr;
    SkeletonAnimation* yhSkeleton_ = nullptr;
    SkeletonAnimation* lhSkeleton_ = nullptr;
    AniUIButton* extraButton_ = nullptr;
    AniUIButton* suitButton_ = nullptr;
    AniUIButton* startButton_ = nullptr;
    AniUIButton* descPanel_ = nullptr;
    UICheckBox* heroBox0_ = nullptr;
    UICheckBox* heroBox1_ = nullptr;
    UICheckBox* heroBox2_ = nullptr;
    int32_t selectedHero_ = 0;
};

}  // namespace tw
