#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/2d/Scene.h"
#include "game/Base/id/IDBase.h"
#include "game/Component/UI/TWUILayer.h"
#include "game/Game/Storage/StorageManager.h"

namespace tw {

class AniPlayer;
class AniUIButton;
class StringUIButton;

// The slot a new game goes to: the save-slot screen sets it before it
// switches to the hero selection, which starts the game in it.
int32_t newGameSlot();
void setNewGameSlot(int32_t slot);

// The save-slot screen (game state 9).
class GameOnfile : public engine::Scene {
public:
    static GameOnfile* create();
    void onEnter() override;

protected:
    friend struct engine::Creator;
    GameOnfile() = default;
};

// One slot's box, laid out like the element-4 box of form 7: empty (a new
// game starts on a tap), used (portrait, hero, level and fight value; a tap
// selects it), damaged (a line saying so; it can be selected and deleted),
// locked (the lock button buys the unlock), unlocking (the effect plays,
// taps still ignored).
class OnfileBox : public TWUILayer {
public:
    static constexpr int kForm = 7;
    enum Element {
        kPortrait = 9, kHeroPlace = 10, kFightValue = 12, kEmptyMark = 13, kTitle = 14, kLevel = 15, kLock = 16,
        kUnlockEffect = 17, kReference = 4
    };
    // The portrait's pair of actions a slot that cannot be read shows, as
    // a fourth hero's.
    static constexpr int kNoHeroPortrait = 3;
    // What the box asks of its screen.
    struct Actions {
        std::function<void(int32_t slot)> newGame;
        std::function<void(int32_t slot)> select;
        std::function<void(int32_t slot)> buy;
    };

    static OnfileBox* create(int element, const StorageManager::GameSaveInfo& info, Actions actions);
    void onEnter() override;
    void update(float delta) override;

    void setShownSlot(int32_t slot);
    void setSelect(bool selected);
    // True: the lock shows and taps do nothing. False: the unlock effect
    // plays; taps stay ignored until it has ended. Counts nothing: the
    // number of open slots is the pay manager's record.
    void setLocked(bool locked);
    // After a delete: the empty box again.
    void showEmpty();

    bool isLocked() const { return locked_; }
    bool isLockShown() const;
    bool isUsed() const { return used_; }
    bool isDamaged() const { return used_ && info_.damaged; }
    int32_t getSlot() const { return slot_.valid() ? static_cast<int32_t>(slot_.raw()) : -1; }
    AniUIButton* getOwnButton() const { return own_; }
    AniUIButton* getPortrait() const { return portrait_; }
    AniUIButton* getLockButton() const { return lock_; }
    AniUIButton* getUnlockEffect() const { return unlockEffect_; }
    AniPlayer* getHeroPlayer() const { return hero_; }
    // The level line, or the damaged line of a slot that cannot be read.
    StringUIButton* getLevelText() const { return levelText_; }

protected:
    friend struct engine::Creator;
    OnfileBox();

private:
    bool initItem(int element, const StorageManager::GameSaveInfo& info);
    void initWithInfo(const StorageManager::GameSaveInfo& info);

    bool locked_ = false;
    bool used_ = false;
    IDBase<uint32_t> slot_;
    IDBase<uint32_t> portraitFrame_;
    // Children of the box, never removed while it lives.
    AniUIButton* own_ = nullptr;
    AniUIButton* emptyMark_ = nullptr;
    AniUIButton* portrait_ = nullptr;
    AniUIButton* lock_ = nullptr;
    AniUIButton* unlockEffect_ = nullptr;
    AniPlayer* hero_ = nullptr;
    StringUIButton* levelText_ = nullptr;
    StringUIButton* fightText_ = nullptr;
    StringUIButton* titleText_ = nullptr;
    StorageManager::GameSaveInfo info_;
    Actions actions_;
};

class GameOnfileLayer : public TWUILayer {
public:
    static constexpr int kForm = 7;
    enum Element { kDecoration = 1, kSlot2 = 2, kSlot0 = 3, kSlot1 = 4, kStart = 5, kDelete = 6, kBack = 7,
                   kDecoration2 = 8 };
    static constexpr int kSlotCount = 3;
    // The line a slot that cannot be read shows, and the message of a start on it.
    static constexpr int kDamagedString = 2040;
    static constexpr const char* kUnlockPayPoint = "CunDangJieSuo";

    static GameOnfileLayer* create();
    void onEnter() override;
    void onExit() override;
    void visit(engine::Renderer* renderer, const engine::Mat4& parentTransform, uint32_t parentFlags) override;
    using TWUILayer::visit;

    // The pay manager's record of open slots changed (a purchase or a
    // restore): every box within it that still shows its lock unlocks.
    void unlockRestoredSlots();
    void showRestoreConfirm();

    // Test and gallery access.
    OnfileBox* box(int slot) const { return slot >= 0 && slot < int(boxes_.size()) ? boxes_[size_t(slot)] : nullptr; }
    int32_t getSelectedSlot() const { return selectedSlot_.valid() ? static_cast<int32_t>(selectedSlot_.raw()) : -1; }
    engine::Node* getRestoreButton() const { return restore_; }

protected:
    friend struct engine::Creator;
    GameOnfileLayer();

private:
    void newGame(int32_t slot);
    void select(int32_t slot);
    void buy(int32_t slot);
    void start();
    void askDelete();
    void onRestoreChoice(engine::Node* button);

    std::vector<StorageManager::GameSaveInfo> saveInfos_;
    std::vector<OnfileBox*> boxes_;  // children of the layer
    IDBase<uint32_t> selectedSlot_;
    engine::Node* restore_ = nullptr;  // a child, or null
};

}  // namespace tw
