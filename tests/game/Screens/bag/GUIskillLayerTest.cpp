// The skill screen on writer-made forms and a skill table of its own: the
// tree from the role's form, the first selection, the cells' marks, the
// slot pages, binding, level-up and its hint, and the close step of the
// button and of the back key (the levels saved, the hints set).
#include "game/Screens/bag/GUIskillLayer.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/ScrollView.h"
#include "game/Component/UI/ScreenTable.h"
#include "game/Component/UI/UINodes.h"
#include "game/Component/UI/UIViews.h"
#include "game/Game/Fight/UISkillSlot.h"
#include "game/Game/Skill/Skill.h"
#include "game/Game/Wiki/UIWiki.h"
#include "game/Screens/bag/SoulScreenParts.h"
#include "tests/game/Screens/bag/SoulTestKit.h"

namespace tw::uitest {
namespace {

class SkillScreenTest : public SoulScreensTest {
protected:
    GUIskillLayer* open() {
        GUIskillLayer* screen = GUIskillLayer::create(engine::Touch::DispatchMode::ONE_BY_ONE);
        EXPECT_NE(screen, nullptr);
        held_ = screen;
        stackLayer_->addUILayer(screen);
        stackLayer_->showUILayer(screen);
        frames(2);
        return screen;
    }
    static std::shared_ptr<Skill> skill(int id) { return SkillManager::instance().getSkill(id); }
    static SkillGoods* cellOf(GUIskillLayer* screen, int id) {
        for (SkillGoods* cell : screen->getSkillCells())
            if (cell->getSkillId() == id) return cell;
        return nullptr;
    }
    static int frameAction(SkillGoods* cell) { return cell->getFrame()->getAniNode()->getAction(); }
    static bool hasIcon(UISkillSlot* slot) { return slot->getSkillIcon() != nullptr; }
    static bool highlighted(UISkillSlot* slot) { return slot->getReadyEffect()->isVisible(); }

    engine::RefPtr<GUIskillLayer> held_;
};

// Each role's form: widgets of parameter 1 to 999 are cells of skill id
// parameter - 1 at their form place less the tree origin, below 1 the
// decorations, 1000 and up nothing; the first selection is the lowest
// widget index with a skill.
TEST_F(SkillScreenTest, TheTreeComesFromTheRolesForm) {
    struct Case {
        int role;
        std::vector<int> cellWidgets;
        std::vector<int> ids;
        int decorations;
        int selected;
    };
    const Case cases[] = {
        {0, {2, 3, 5, 6, 8}, {S::kStorm, S::kCut, S::kFollowUp, S::kMastered, S::kDeep}, 2, 2},
        {1, {1}, {S::kMage}, 1, 1},
        {2, {}, {}, 1, -1},  // the locked hero's tree has no skills
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.role);
        game().setHeroInfo(GameManager::kRole, c.role);
        SkillManager::instance().initHeroSkills(c.role);
        GUIskillLayer* screen = open();
        const int form = GUIskillLayer::kFirstTreeForm + c.role;
        const engine::Vec2 origin(kTreeOrigin, 0);
        ASSERT_EQ(screen->getSkillCells().size(), c.cellWidgets.size());
        for (size_t i = 0; i < c.cellWidgets.size(); ++i) {
            SkillGoods* cell = screen->getSkillCells().at(i);
            EXPECT_EQ(cell->getWidgetIndex(), c.cellWidgets[i]);
            EXPECT_EQ(cell->getSkillId(), c.ids[i]);
            EXPECT_EQ(cell->getPosition(), getUIElementPosition(FormID(form), c.cellWidgets[i]) - origin);
            EXPECT_NE(cell->getIcon(), nullptr);
        }
        const size_t children = screen->getTreeView()->getInnerContainer()->getChildrenCount();
        EXPECT_EQ(children, c.cellWidgets.size() + size_t(c.decorations));
        EXPECT_EQ(screen->getSelectedWidget(), c.selected);
        EXPECT_EQ(frameOf(screen->getPortrait()), c.role);
        if (c.selected < 0) {
            EXPECT_EQ(screen->getSelectedSkill(), nullptr);
            EXPECT_EQ(screen->getInfoPanel(), nullptr);
        }
        stackLayer_->removeUILayer(screen);
    }
}

// The first selection shows its text, preview (at its own scale) and costs;
// the storm is blocked by the cut, so the hint stands where level-up would.
TEST_F(SkillScreenTest, TheFirstSelectionShowsItsSkill) {
    GUIskillLayer* screen = open();
    ASSERT_EQ(screen->getSkillId(), S::kStorm);
    EXPECT_EQ(frameAction(cellOf(screen, S::kStorm)), SkillGoods::kSelectedAction);
    EXPECT_EQ(frameAction(cellOf(screen, S::kCut)), SkillGoods::kNormalAction);
    ASSERT_NE(screen->getInfoPanel(), nullptr);
    EXPECT_EQ(screen->getInfoPanel()->getPosition(), soulparts::widgetCentre(16, GUIskillLayer::kInfo));
    ASSERT_NE(screen->getPreviewPlayer(), nullptr);
    EXPECT_FLOAT_EQ(screen->getPreviewPlayer()->getScale(), 1.5f);
    EXPECT_EQ(screen->getPreviewPlayer()->getPosition(), getUIElementPosition(FormID(16), GUIskillLayer::kPreview));
    EXPECT_NE(screen->getPreviewPlayer()->playFlags_ & AniPlayer::kHold, 0u);
    EXPECT_EQ(screen->getPointsLabel()->getLabelNode()->getString(), "3");
    EXPECT_EQ(screen->getPointCostLabel()->getLabelNode()->getString(), "2");
    EXPECT_EQ(screen->getCopperCostLabel()->getLabelNode()->getString(), "200");
    EXPECT_FALSE(screen->getLevelUpButton()->isVisible());
    EXPECT_TRUE(screen->getHintButton()->isVisible());
}

// The marks follow the skills every frame: locks for a blocked skill, the
// slot mark for a bound one, the glow while a point could go in (even when
// the costs are not covered), "满" at the maximum.
TEST_F(SkillScreenTest, CellsMarkTheirSkillsEveryFrame) {
    skill(S::kMastered)->setLevel(1);
    SkillManager::instance().setSlotSkill(2, S::kFollowUp);
    game().setHeroInfo(GameManager::kCopper, 0);
    GUIskillLayer* screen = open();
    struct Marks {
        int id;
        bool locks, slot, glow, full;
    };
    auto check = [&](const std::vector<Marks>& expected) {
        for (const Marks& m : expected) {
            SCOPED_TRACE(m.id);
            SkillGoods* cell = cellOf(screen, m.id);
            ASSERT_NE(cell, nullptr);
            EXPECT_EQ(shown(cell->getLockMarkA()), m.locks);
            EXPECT_EQ(shown(cell->getLockMarkB()), m.locks);
            EXPECT_EQ(shown(cell->getSlotMark()), m.slot);
            EXPECT_EQ(shown(cell->getUpgradeGlow()), m.glow);
            EXPECT_EQ(shown(cell->getLevelLabel()), m.full);
        }
    };
    check({{S::kCut, false, false, true, false},
           {S::kStorm, true, false, false, false},
           {S::kFollowUp, false, true, true, false},
           {S::kMastered, false, false, false, true}});
    EXPECT_EQ(cellOf(screen, S::kMastered)->getLevelLabel()->getLabelNode()->getString(), "满");

    game().setHeroInfo(GameManager::kSkillPoints, 0);
    skill(S::kCut)->setLevel(1);
    frames(1);
    check({{S::kCut, false, false, false, false}, {S::kStorm, false, false, false, false}});
}

// Slots 4 to 7 share the places of 0 to 3 on a second page.
TEST_F(SkillScreenTest, ThePageButtonFlipsTheSlotPages) {
    GUIskillLayer* screen = open();
    const auto& slots = screen->getSkillSlots();
    ASSERT_EQ(slots.size(), 8u);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(slots[size_t(i)]->getPosition(), slots[size_t(i + 4)]->getPosition());
    EXPECT_EQ(slots[1]->getPosition().x - slots[0]->getPosition().x, 120.0f);
    EXPECT_EQ(screen->getSlotLabels()[5]->getLabelNode()->getString(), "技能6");
    auto page = [&] {
        std::vector<bool> visible;
        for (UISkillSlot* slot : slots) visible.push_back(slot->isVisible());
        for (StringUIButton* label : screen->getSlotLabels()) visible.push_back(label->isVisible());
        return visible;
    };
    const std::vector<bool> first = page();
    EXPECT_EQ(first, (std::vector<bool>{true, true, true, true, false, false, false, false,
                                        true, true, true, true, false, false, false, false}));
    tapNode(screen->getPageButton());
    std::vector<bool> second = first;
    second.flip();
    EXPECT_EQ(page(), second);
    tapNode(screen->getPageButton());
    EXPECT_EQ(page(), first);
}

// A tap on a cell selects it and shows the free slots when its skill may
// be bound; a slot tap binds it there, taking it off the slot it had; a
// skill that may not sit on a slot binds nowhere.
TEST_F(SkillScreenTest, BindingMovesTheSkillToTheTappedSlot) {
    skill(S::kCut)->setLevel(1);
    skill(S::kFollowUp)->setLevel(1);
    SkillManager::instance().setSlotSkill(3, S::kMastered);
    GUIskillLayer* screen = open();
    const auto& slots = screen->getSkillSlots();
    EXPECT_TRUE(hasIcon(slots[3]));

    tapNode(cellOf(screen, S::kCut)->getFrame(), 2);
    EXPECT_EQ(screen->getSkillId(), S::kCut);
    EXPECT_EQ(frameAction(cellOf(screen, S::kCut)), SkillGoods::kSelectedAction);
    EXPECT_EQ(frameAction(cellOf(screen, S::kStorm)), SkillGoods::kNormalAction);
    for (int i : {0, 1, 2}) EXPECT_TRUE(highlighted(slots[size_t(i)])) << i;
    EXPECT_FALSE(highlighted(slots[3])) << "a bound slot is not free";

    tapNode(slots[1], 2);
    EXPECT_EQ(SkillManager::instance().getSlotSkillID(1), S::kCut);
    EXPECT_TRUE(hasIcon(slots[1]));
    EXPECT_FALSE(highlighted(slots[0]));
    tapNode(slots[3], 2);
    EXPECT_EQ(SkillManager::instance().getSlotSkillID(3), S::kCut);
    EXPECT_EQ(SkillManager::instance().getSlotSkillID(1), -1);
    EXPECT_FALSE(hasIcon(slots[1]));
    EXPECT_TRUE(hasIcon(slots[3]));

    tapNode(cellOf(screen, S::kFollowUp)->getFrame(), 2);
    ASSERT_EQ(screen->getSkillId(), S::kFollowUp);
    EXPECT_FALSE(highlighted(slots[0]));
    tapNode(slots[0], 2);
    EXPECT_EQ(SkillManager::instance().getSlotSkillID(0), -1);
    EXPECT_EQ(SkillManager::instance().getSlotSkillID(3), S::kCut);
}

// A cell below the view was not hit by the touch: tapping where it lies
// selects nothing.
TEST_F(SkillScreenTest, ACellOutOfTheViewTakesNoTap) {
    GUIskillLayer* screen = open();
    SkillGoods* deep = cellOf(screen, S::kDeep);
    ASSERT_NE(deep, nullptr);
    const engine::Vec2 middle = deep->getFrame()->convertToWorldSpace(engine::Vec2(48, 48));
    const engine::Vec2 view = screen->getTreeView()->convertToNodeSpace(middle);
    ASSERT_LT(view.y, 0.0f) << "the fixture's deep cell lies below the view";
    tapNode(deep->getFrame(), 2);
    EXPECT_EQ(screen->getSkillId(), S::kStorm);
    EXPECT_NE(frameAction(deep), SkillGoods::kSelectedAction);
}

// Level-up shows while the skill can take a level, else the hint, whose box
// goes on the node above the stack and closes itself after a second. A
// level-up pays, raises the level, shows the free slots and the new text.
TEST_F(SkillScreenTest, LevelUpOrItsHint) {
    GUIskillLayer* screen = open();
    tapNode(cellOf(screen, S::kCut)->getFrame(), 2);
    ASSERT_TRUE(screen->getLevelUpButton()->isVisible());
    EXPECT_FALSE(screen->getHintButton()->isVisible());
    tapNode(screen->getLevelUpButton(), 2);
    EXPECT_EQ(skill(S::kCut)->getLevel(), 1);
    EXPECT_EQ(hero(GameManager::kSkillPoints), 2);
    EXPECT_EQ(hero(GameManager::kCopper), 900);
    EXPECT_EQ(screen->getPointsLabel()->getLabelNode()->getString(), "2");
    for (UISkillSlot* slot : screen->getSkillSlots()) EXPECT_TRUE(highlighted(slot));
    // The storm's block has gone with the cut's first level.
    EXPECT_FALSE(shown(cellOf(screen, S::kStorm)->getLockMarkA()));

    game().setHeroInfo(GameManager::kCopper, 10);
    tapNode(cellOf(screen, S::kCut)->getFrame(), 2);
    EXPECT_FALSE(screen->getLevelUpButton()->isVisible());
    ASSERT_TRUE(screen->getHintButton()->isVisible());
    EXPECT_EQ(screen->getCopperCostLabel()->getLabelNode()->getString(), "100");
    tapNode(screen->getHintButton());
    engine::Node* box = screen->getHintBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getParent(), scene_);
    frames(45);
    EXPECT_EQ(screen->getHintBox(), nullptr) << "closed after a second";
}

// The close button and the back key run the same close step: the levels
// saved on the next step (a reload of the skills finds them), a save asked
// for, the screen gone, the hub's hint by the points left and the HUD's off
// when none are left.
TEST_F(SkillScreenTest, ClosingSavesTheLevelsAndSetsTheHints) {
    struct Case {
        const char* name;
        bool backKey;
        int points;
    };
    for (const Case& c : {Case{"button, points left", false, 2}, Case{"back key, none left", true, 0},
                          Case{"back key, points left", true, 1}}) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> hints;
        engine::RefPtr<engine::Node> hub = engine::Node::create(), hud = engine::Node::create();
        HubHooks hubHooks;
        hubHooks.setSkillLight = [&](bool on) { hints.push_back(std::string("hub ") + (on ? "on" : "off")); };
        HudHooks hudHooks;
        hudHooks.setSkillLight = [&](bool on) { hints.push_back(std::string("hud ") + (on ? "on" : "off")); };
        screenTable().hub.open(hub.get(), hubHooks);
        screenTable().hud.open(hud.get(), hudHooks);
        SkillManager::instance().initHeroSkills(0);
        game().setHeroInfo(GameManager::kSkillPoints, c.points + 1);
        game().setHeroInfo(GameManager::kCopper, 1000);
        GUIskillLayer* screen = open();
        tapNode(cellOf(screen, S::kCut)->getFrame(), 2);
        tapNode(screen->getLevelUpButton(), 2);
        ASSERT_EQ(skill(S::kCut)->getLevel(), 1);
        game().clearSaveRequest();

        if (c.backKey)
            key(SDLK_ESCAPE);
        else
            tapNode(screen->getCloseButton(), 0);
        EXPECT_EQ(held_->getParent(), nullptr);
        frames(1);
        EXPECT_TRUE(game().isSaveRequested());
        const std::vector<std::string> expected =
            c.points > 0 ? std::vector<std::string>{"hub on"} : std::vector<std::string>{"hud off", "hub off"};
        EXPECT_EQ(hints, expected);
        SkillManager::instance().initHeroSkills(0);
        EXPECT_EQ(skill(S::kCut)->getLevel(), 1) << "the saved level comes back";
        screenTable().hub.close(hub.get());
        screenTable().hud.close(hud.get());
        ASSERT_TRUE(StorageManager::instance().clearSkillData());
    }
}

}  // namespace
}  // namespace tw::uitest
