// The HUD's skill slot through the real view: its key writes, the cooldown
// sweep, the follow-up effect and the MP mask, the pressed scale and the
// deferred icon removal.
#include "game/Game/Fight/UISkillSlot.h"

#include <gtest/gtest.h>

#include "engine/2d/ProgressTimer.h"
#include "engine/2d/Scene.h"
#include "engine/2d/sprites/Sprite.h"
#include "game/Component/UI/TWUILayer.h"
#include "game/Component/UI/UIManageLayer.h"
#include "game/Component/UI/UINodes.h"
#include "game/Game/Fight/JoyStateManager.h"
#include "tests/game/Component/UI/UITestKit.h"
#include "tests/game/Game/Skill/SkillFakes.h"
#include "tests/support/Files.h"
#include "tools/datafmt/ImageEncode.h"
#include "tools/datafmt/UIFormFormats.h"

namespace tw::uitest {
namespace {

using engine::Vec2;
using Record = datafmt::UIWidgetRecord;
using test::FakeSkillWorld;
using test::HandMadeSkill;

// A flat, partly transparent 80 x 80 picture that the fixture stores under the cooldown image's
// name.
std::string discPNG() {
    datafmt::RgbaImage image(80, 80);
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 80; ++x) {
            uint8_t* p = image.at(x, y);
            p[0] = 10, p[1] = 20, p[2] = 30, p[3] = 160;
        }
    return datafmt::encodePNG(image);
}

// Form 14 with the slot at element 0 (100 x 100 from (100, 100) top left;
// the slot keeps its element's corner, (100, 520) in GL points, as its
// position, and its middle anchor puts its centre there) and the effect at
// element 30. Skill 7
// (cooldown 120, 30 MP) sits in skill slot 0, shown by key 1; the hero has
// 50 MP.
class UISkillSlotTest : public UITest {
protected:
    // The slot spans 50 to 150 across and 470 to 570 up, so kOutside misses it by a wide margin on
    // both axes.
    static constexpr Vec2 kCentre{100, 520};
    static constexpr Vec2 kOutside{400, 300};

    UISkillSlotTest() : worldScope_(&world) {
        bundle_.put(UISkillSlot::kCooldownImage, discPNG());
        datafmt::UIFormFile forms;
        // Forms and elements are found by index: 15 forms are needed for form 14 to exist, and its
        // records are padded to 31 so that element 30 does.
        forms.forms.resize(15);
        forms.forms[14].push_back(Record::make(Record::kButton, 4, -1, 0, 0, 0, 100, 100, 100, 100));
        while (forms.forms[14].size() < 31) forms.forms[14].push_back(Record::make(Record::kImage, 0, -1, 0, 0, 0, 0, 0, 1, 1));
        useForms(forms);
        KeyStateManager::instance().resize(10);
        SkillManager& skills = SkillManager::instance();
        // The skill manager is shared, so leftover skills are dropped and the skill slots emptied
        // with -1 before skill 7 goes into slot 0.
        skills.getSkills().clear();
        skill = std::make_shared<HandMadeSkill>(7, 120, 30);
        // The manager's map and the fixture hold the same object, so a change made through skill
        // is what the slot sees.
        skills.getSkills()[7] = skill;
        for (int32_t s = 0; s < SkillManager::kSlotCount; ++s) skills.setSlotSkill(s, -1);
        skills.setSlotSkill(0, 7);
        world.heroMP = 50;
        stack = TWUIManageLayer::create();
        scene_->addChild(stack);
        screen = TWUILayer::create(engine::Touch::DispatchMode::ONE_BY_ONE);
        stack->addUILayer(screen);
    }
    // Empties the shared managers again, so that neither this skill nor the key records reach a
    // later test.
    ~UISkillSlotTest() override {
        SkillManager::instance().getSkills().clear();
        KeyStateManager::instance().resize(0);
    }

    // A key of -1 makes a slot that writes no key record.
    UISkillSlot* addSlot(int key) {
        UISkillSlot* slot = UISkillSlot::create(14, 0, key);
        screen->addChild(slot, slot->getElementZOrder());
        return slot;
    }
    // The pointer is null for a key without a record, so key must be within the current size, 0 to
    // 9 in these tests.
    static const TouchState& keyRecord(int key) { return *KeyStateManager::instance().getTouchState(key); }
    static bool anyKeyWritten() {
        for (int k = 0; k < 10; ++k)
            if (keyRecord(k).down || keyRecord(k).up || keyRecord(k).held) return true;
        return false;
    }

    testsupport::BundleDir bundle_;
    // Declared before worldScope_, which takes its address: the world is built first and destroyed
    // after the scope.
    FakeSkillWorld world;
    test::SkillWorldScope worldScope_;
    std::shared_ptr<HandMadeSkill> skill;
    TWUIManageLayer* stack = nullptr;
    TWUILayer* screen = nullptr;
};

TEST_F(UISkillSlotTest, ShowsTheCooldownTheFollowUpWindowAndTheMpMask) {
    UISkillSlot* slot = addSlot(1);
    // The sweep is the time left as a whole percentage of the cooldown: 30 of 120 gives 25, and
    // 119 of 120 gives 99, not 99.17. A cooldown of 0 gives 0. The effect follows the window's
    // whole percentage, so 1 of 200 rounds down to 0 and stays hidden. The mask needs MP strictly
    // below the cost of 30.
    struct Case {
        const char* what;
        int32_t cooldown, left, windowLeft, windowLength, mp;
        float percent;
        bool effect, mask;
    } cases[] = {
        {"a quarter left", 120, 30, 0, 0, 50, 25, false, false},
        {"all left", 120, 120, 0, 0, 50, 100, false, false},
        {"whole percents only", 120, 119, 0, 0, 50, 99, false, false},
        {"ready", 120, 0, 0, 0, 50, 0, false, false},
        {"no cooldown", 0, 0, 0, 0, 50, 0, false, false},
        {"window open", 120, 0, 3, 3, 50, 0, true, false},
        {"window under one percent", 120, 0, 1, 200, 50, 0, false, false},
        {"MP equal to the cost", 120, 0, 0, 0, 30, 0, false, false},
        {"one MP short", 120, 0, 0, 0, 29, 0, false, true},
    };
    // Each row assigns a fresh skill into the existing object. That wipes the previous row's
    // cooldown and window while the manager's pointer stays valid.
    for (const Case& c : cases) {
        *skill = HandMadeSkill(7, c.cooldown, 30);
        if (c.left) skill->coolDown(c.left);
        skill->openWindow(c.windowLeft, c.windowLength);
        world.heroMP = c.mp;
        // The slot picks up the new skill and MP values when a frame runs, so the checks have to
        // come after it.
        frames(1);
        EXPECT_EQ(slot->getCooldownPercent(), c.percent) << c.what;
        EXPECT_EQ(slot->getCooldownTimer()->getPercentage(), c.percent) << c.what;
        EXPECT_EQ(slot->getReadyEffect()->isVisible(), c.effect) << c.what;
        EXPECT_EQ(slot->getMpShortMask()->isVisible(), c.mask) << c.what;
    }
    // An empty skill slot: no sweep, no mask.
    SkillManager::instance().setSlotSkill(0, -1);
    frames(1);
    EXPECT_EQ(slot->getCooldownPercent(), 0);
    EXPECT_FALSE(slot->getMpShortMask()->isVisible());
}

TEST_F(UISkillSlotTest, WritesItsKeyOnPressAndOnEveryEndOfThatTouch) {
    addSlot(1);
    struct Case {
        const char* how;
        std::vector<Vec2> moves;
        bool cancel;
        Vec2 end;
    } cases[] = {
        {"released on the slot (a click)", {}, false, kCentre},
        {"slid off the slot", {kOutside}, false, kOutside},
        {"cancelled", {}, true, kCentre},
    };
    for (const Case& c : cases) {
        // Blank records for each case, otherwise the previous touch's release flag would fail the
        // check that up is still false.
        KeyStateManager::instance().resize(10);
        touchDown(kCentre);
        EXPECT_TRUE(keyRecord(1).down) << c.how;
        EXPECT_TRUE(keyRecord(1).held) << c.how;
        EXPECT_FALSE(keyRecord(1).up) << c.how;
        for (Vec2 p : c.moves) touchMove(p);
        // Sliding off the slot does not release the key by itself; the release is written when the
        // touch ends, wherever that happens.
        EXPECT_FALSE(keyRecord(1).up) << c.how;
        if (c.cancel) touchCancel(c.end);
        else touchUp(c.end);
        EXPECT_TRUE(keyRecord(1).up) << c.how;
        for (int k : {0, 2, 9}) EXPECT_FALSE(keyRecord(k).down || keyRecord(k).up) << c.how << ", key " << k;
    }
}

TEST_F(UISkillSlotTest, WithoutAKeyItWritesNothing) {
    // Covers both ways a touch can end, a click on the slot and a slide off it, with the cooldown
    // display off as well.
    UISkillSlot* slot = addSlot(-1);
    slot->setShowCooldown(false);
    touchDown(kCentre);
    touchUp(kCentre);
    touchDown(kCentre);
    touchMove(kOutside);
    touchUp(kOutside);
    EXPECT_FALSE(anyKeyWritten());
}

TEST_F(UISkillSlotTest, ShrinksWhilePressedUnlessMpIsShortOrTheDisplayIsOff) {
    UISkillSlot* slot = addSlot(1);
    touchDown(kCentre);
    // The scale follows the press at the next frame, so a frame is run after each touch before it
    // is read.
    frames(1);
    EXPECT_FLOAT_EQ(slot->getScale(), 0.8f);
    touchUp(kCentre);
    frames(1);
    EXPECT_FLOAT_EQ(slot->getScale(), 1.0f);

    // One below the skill's cost of 30, so the press no longer shrinks the slot.
    world.heroMP = 29;
    touchDown(kCentre);
    frames(1);
    EXPECT_FLOAT_EQ(slot->getScale(), 1.0f) << "MP short";
    touchUp(kCentre);

    // MP is enough again and 30 of 120 is left, which would show as 25 percent with the display
    // on. The unchanged scale and the 0 therefore come from the display being off.
    world.heroMP = 50;
    slot->setShowCooldown(false);
    skill->coolDown(30);
    touchDown(kCentre);
    frames(1);
    EXPECT_FLOAT_EQ(slot->getScale(), 1.0f) << "display off";
    EXPECT_EQ(slot->getCooldownPercent(), 0) << "display off";
    touchUp(kCentre);
}

TEST_F(UISkillSlotTest, ANewIconReplacesTheOldOneAfterThePostedRemoval) {
    UISkillSlot* slot = addSlot(1);
    AniPlayerUINode* first = AniPlayerUINode::createWithInfo(CompactFrameID(1, 0, 0), false);
    AniPlayerUINode* second = AniPlayerUINode::createWithInfo(CompactFrameID(1, 0, 0), false);
    slot->setSkillIcon(first);
    EXPECT_EQ(first->getParent(), slot);
    EXPECT_EQ(first->getLocalZOrder(), 1);
    // The middle of the 100 x 100 slot, in the slot's own coordinates.
    EXPECT_EQ(first->getPosition(), Vec2(50, 50));
    // The slot's current icon changes at once, but the old node leaves the tree only when the next
    // frame runs the posted removal.
    slot->setSkillIcon(second);
    // Still drawn until the posted removal runs.
    EXPECT_EQ(first->getParent(), slot);
    EXPECT_EQ(slot->getSkillIcon(), second);
    // Held here to look at them once the slot has let them go.
    engine::RefPtr<AniPlayerUINode> keptFirst(first), keptSecond(second);
    frames(1);
    EXPECT_EQ(first->getParent(), nullptr);
    EXPECT_EQ(second->getParent(), slot);

    // Uninstalling hides the icon and forgets it at once, while taking the node off the slot again
    // waits for the next frame.
    slot->uninstallIcon();
    EXPECT_FALSE(second->isVisible());
    EXPECT_EQ(slot->getSkillIcon(), nullptr);
    EXPECT_EQ(slot->takeSpareIcon(0, 0), nullptr) << "still on the slot until its removal has run";
    frames(1);
    EXPECT_EQ(second->getParent(), nullptr);

    // The icon taken off comes back for its own animation and action only.
    EXPECT_EQ(slot->takeSpareIcon(1, 0), nullptr);
    EXPECT_EQ(slot->takeSpareIcon(0, 1), nullptr);
    // Taking the spare also installs it again: it becomes the current icon, visible and centred as
    // before. The earlier icon, made with the same frame, is not offered afterwards.
    EXPECT_EQ(slot->takeSpareIcon(0, 0), second);
    EXPECT_EQ(slot->getSkillIcon(), second);
    EXPECT_EQ(second->getParent(), slot);
    EXPECT_TRUE(second->isVisible());
    EXPECT_EQ(second->getPosition(), Vec2(50, 50));
    EXPECT_EQ(slot->takeSpareIcon(0, 0), nullptr) << "taken once";
}

}  // namespace
}  // namespace tw::uitest
