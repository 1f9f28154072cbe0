#pragma once

#include <string>
#include <vector>

#include "engine/2d/Layer.h"
#include "engine/2d/Scene.h"
#include "game/Component/UI/TWUILayer.h"

namespace engine {
class Menu;
struct Creator;
}  // namespace engine

namespace tw {

// What the main menu's start does, from what the menu saw when it entered.
enum class MenuStart { kRechargeOffer, kSaveSlots, kHeroSelect, kNewGame };
// In pack mode 1 the recharge gift is offered first unless "pay.nopopFreq"
// is exactly "true"; then saved games lead to the slots, else a fixed role
// (not 100) starts a new game at once, else the player picks a hero.
MenuStart decideMenuStart(bool hasSaves, int fixedRole, int packMode, const std::string& noPopFreq);
// Does it: the offer (kind 6, pending action 4), or the state switch.
void runMenuStart(bool hasSaves, int fixedRole);

// The main menu (game state 5): its scene loads the menu's UI animations,
// puts the menu layer on and plays the menu music.
class GameMainMenu : public engine::Scene {
public:
    static GameMainMenu* create();
    void onEnter() override;

protected:
    friend struct engine::Creator;
    GameMainMenu() = default;
};

class GameMainMenuLayer : public TWUILayer {
public:
    // Form 6's elements.
    enum Element { kFirstDecoration = 1, kBlinking = 2, kLastDecoration = 5, kStart = 6, kOptions = 7, kAbout = 8,
                   kPlatform = 9 };
    static constexpr int kForm = 6;

    static GameMainMenuLayer* create();
    void onEnter() override;

protected:
    friend struct engine::Creator;
    GameMainMenuLayer();
};

// The developer menu (game state 0): one entry, the start-up scene, run
// without the state switcher. Nothing in the game switches to it.
class MainMenu : public engine::Layer {
public:
    static engine::Scene* createScene();
    static MainMenu* create();
    bool init() override;

protected:
    friend struct engine::Creator;
    MainMenu() = default;

private:
    engine::Menu* menu_ = nullptr;
};

}  // namespace tw
