/*
 * Lets a test drive goods code that would open boxes or start levels and then read what was asked
 * for as short strings. Constructing it puts it in front of the installed game, and destroying it
 * puts that game back. Hero values, money and plain messages still reach the real game, so a test
 * can check balances and message codes beside the recorded calls.
 */
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/Game/Goods/BaseGood.h"
#include "game/Game/Goods/GoodsGame.h"

namespace tw::test {

// Stands in front of the installed game for its life: what would open a
// box, a screen or a level is written down instead (a confirmation keeps
// its callback for the test to answer); everything else goes on to the
// game behind it, which is installed again when this goes.
class RecordingGoodsGame : public GoodsGame {
public:
    // inner_ is bound before the body installs this object. The other way round it would refer to
    // itself, and each forwarded call would recurse without end.
    RecordingGoodsGame() : inner_(GoodsGame::get()) { GoodsGame::install(this); }
    // Recorders may be nested if they are destroyed in reverse order, as locals are.
    ~RecordingGoodsGame() override { GoodsGame::install(&inner_); }
    // A copy would put the inner game back when it was destroyed, while the first recorder was
    // still in use.
    RecordingGoodsGame(const RecordingGoodsGame&) = delete;
    RecordingGoodsGame& operator=(const RecordingGoodsGame&) = delete;

    int32_t heroValue(HeroValue key) const override { return inner_.heroValue(key); }
    void changeHeroValue(HeroValue key, int32_t delta) override { inner_.changeHeroValue(key, delta); }
    bool checkMoneyEnough(const MoneyInfo& price) override { return inner_.checkMoneyEnough(price); }
    void syncUnlockedCellCounts() override { inner_.syncUnlockedCellCounts(); }
    void requestSave() override { inner_.requestSave(); }
    void showMessage(int32_t code, int32_t amount) override { inner_.showMessage(code, amount); }
    bool isAutoUseGoods() const override { return inner_.isAutoUseGoods(); }
    bool isInLevel() const override { return inner_.isInLevel(); }
    int32_t preset(Preset which) const override { return inner_.preset(which); }
    std::shared_ptr<BaseGood> wornGood(int32_t slot) const override { return inner_.wornGood(slot); }
    void setWornGood(int32_t slot, std::shared_ptr<BaseGood> good) override { inner_.setWornGood(slot, good); }
    std::vector<std::shared_ptr<BaseGood>> wornGoods() const override { return inner_.wornGoods(); }
    void heroGainsExperience(int32_t amount) override { inner_.heroGainsExperience(amount); }
    void setHeroPartImage(int32_t partSlot, int32_t image) override { inner_.setHeroPartImage(partSlot, image); }
    // Written down and also passed on, so the hero is really refreshed.
    void refreshHeroAfterEquip() override {
        calls.push_back("refreshHero");
        inner_.refreshHeroAfterEquip();
    }
    int32_t packMode() const override { return inner_.packMode(); }
    int32_t fixedHeroRole() const override { return inner_.fixedHeroRole(); }
    CompactFrameID moneyIcon(int32_t kind) const override { return inner_.moneyIcon(kind); }
    void spendMoney(const MoneyInfo& price) override { inner_.spendMoney(price); }
    // Nothing is asked or answered here. A second confirmation replaces the callback of the first.
    void confirmWithGood(int32_t configString, const CompactFrameID&, int32_t count,
                         std::function<void()> onSure) override {
        calls.push_back("confirm " + std::to_string(configString) + " x" + std::to_string(count));
        pendingSure = std::move(onSure);
    }
    // Keeps the number of goods, not the goods: one good under string 127 reads "config 127 goods
    // 1".
    void showConfigMessage(int32_t configString, const std::vector<std::shared_ptr<BaseGood>>& goods) override {
        calls.push_back("config " + std::to_string(configString) + " goods " + std::to_string(goods.size()));
    }
    bool pushScreen(TWUILayer* screen) override { return inner_.pushScreen(screen); }
    void offerSoulLevelUp(const std::shared_ptr<BaseGood>&) override { calls.push_back("offerSoulLevelUp"); }
    void showSoulObject(bool show) override { calls.push_back(show ? "showSoul" : "hideSoul"); }
    // The level is not started; a challenge in scene 520 reads "startLevel 520 challenge".
    void startLevel(const LevelStart& start) override {
        calls.push_back("startLevel " + std::to_string(start.sceneID) + (start.challenge ? " challenge" : ""));
    }

    std::vector<std::string> calls;
    // Empty until a confirmation arrives, and calling an empty std::function throws, so a test
    // should check it first.
    std::function<void()> pendingSure;

private:
    // Not owned: the game behind must outlive this object.
    GoodsGame& inner_;
};

}  // namespace tw::test
