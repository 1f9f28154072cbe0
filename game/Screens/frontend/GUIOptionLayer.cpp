/*
 * Shows the options box: labelled rows that each switch one setting, and buttons for quit, close
 * and help. The first entry builds the widgets, and initOptFrame gives each toggle its row number
 * as a tag, which the touch callback hands to toggleOption. That flips the setting in SoundManager
 * or GameManager, redraws the row's mark through markShown and saves the configuration. The layer
 * keeps no copy of the settings, so a mark is worked out from the managers whenever it is
 * refreshed.
 */
#include "game/Screens/frontend/GUIOptionLayer.h"

#include "engine/base/Console.h"
#include "engine/base/Create.h"
#include "game/Component/UI/ScreenTable.h"
#include "game/Component/UI/UIBuilders.h"
#include "game/Component/UI/UIButtonVariants.h"
#include "game/Component/UI/UIManageLayer.h"
#include "game/Component/UI/UINodes.h"
#include "game/Game/GameData/GameDataManager.h"
#include "game/Game/GameState/GameManager.h"
#include "game/Game/Sound/SoundManager.h"
#include "game/Game/Storage/StorageManager.h"
#include "game/Screens/frontend/GUIhelp.h"

namespace tw {

namespace {

const FormID kOptionForm(GUIOptionLayer::kForm);
constexpr int kOptionLabelColour = 0xE4B474;
constexpr int kOptionBoxZ = 10;

StringUIButton* optionText(int element, int string, int size, int colour, engine::Node* parent) {
    return createStringButton(kOptionForm, element, GameDataManager::instance().getConfigString(string), parent, colour,
                              size, 1);
}

}  // namespace

// Swallowing keeps touches that the box takes from also reaching the screens behind it.
GUIOptionLayer::GUIOptionLayer(engine::Touch::DispatchMode mode) : TWUILayer(mode) { swallowTouches_ = true; }

GUIOptionLayer* GUIOptionLayer::create(engine::Touch::DispatchMode mode) {
    return engine::createWith<GUIOptionLayer>(&TWUILayer::init, mode);
}

void GUIOptionLayer::onEnter() {
    TWUILayer::onEnter();
    setBackKeyEnabled(true);
    setTag(kTag);
    // The widgets stay children of the layer, so building them on a later entry would lay a second
    // set over the first.
    if (!firstEnter()) return;
    createAniButton(kOptionForm, kBackground, this, {.swallow = true, .pressFeedback = true});
    optionText(kTitle, 104, 32, 0xFFFFFF, this);
    // Label elements and their strings, paired as the form lays them out.
    const int labels[4][2] = {{7, 105}, {9, 106}, {8, 107}, {10, 108}};
    for (const auto& label : labels) optionText(label[0], label[1], 28, kOptionLabelColour, this);

    if (AniUIButton* quit =
            createAniButton(kOptionForm, kQuit, this, {.touchEnabled = true, .swallow = true, .pressFeedback = true})) {
        quit->setTouchEnabled(true);
        quit->setClickCallback([](engine::Ref*) { screen::exitBox(); });
    }
    if (AniUIButton* closeButton =
            createAniButton(kOptionForm, kClose, this, {.touchEnabled = true, .pressFeedback = true}))
        closeButton->setClickCallback([this](engine::Ref*) { close(); });
    if (AniUIButton* help =
            createAniButton(kOptionForm, kHelp, this, {.touchEnabled = true, .swallow = true, .pressFeedback = true}))
        help->setClickCallback([this](engine::Ref*) { openHelp(); });
    initOptFrame();
}

void GUIOptionLayer::initOptFrame() {
    const engine::Vec2 first = getUIElementPosition(kOptionForm, kSwitch);
    // The form places one switch and one element a row lower, and their difference in height is
    // the row pitch. With heights of 400 and 340 the pitch is 60, so row 2 sits 120 below row 0.
    const float spacing = first.y - getUIElementPosition(kOptionForm, kSpacing).y;
    for (int row = 0; row < rowCount_; ++row) {
        AniUIButton* toggle = createAniButton(kOptionForm, kSwitch, this, {.touchEnabled = true, .swallow = true});
        AniUIButton* mark = createAniButton(kOptionForm, kMark, this, {.swallow = true, .pressFeedback = true});
        // A row is stored with both its widgets or not at all, which keeps toggles_ and ticks_ the
        // same length.
        if (!toggle || !mark) continue;
        // Y grows upwards, so lower rows get a negative offset.
        const engine::Vec2 down(0, -static_cast<float>(row) * spacing);
        toggle->setPosition(toggle->getPosition() + down);
        mark->setPosition(mark->getPosition() + down);
        // All toggles share the same callback code, and the tag is how it tells which row was
        // touched.
        toggle->setTag(row);
        mark->setTag(row);
        // A row acts on touch-down, even if the finger then leaves it.
        toggle->setTouchDownCallback([this](engine::Ref* sender) {
            toggleOption(static_cast<engine::Node*>(sender)->getTag());
        });
        toggles_.push_back(toggle);
        ticks_.push_back(mark);
    }
    // Sets the starting marks from the current settings, since the rows were created without
    // looking at them.
    refreshMarks();
}

// The single place that turns a setting into a mark, used both for the first display and after a
// toggle, so the two cannot disagree. An unknown row shows no mark.
bool GUIOptionLayer::markShown(int row) {
    SoundManager& sound = SoundManager::instance();
    GameManager& game = GameManager::instance();
    switch (row) {
        case kEffects: return sound.isEffectOn();
        case kMusic: return sound.isMusicOn();
        // The row names the fixed stick: its mark shows while the stick
        // does not follow the finger (the saved key 2 stays "follow").
        case kJoystickFollow: return !game.isJoyStickFollow();
        case kVibration: return game.isVibrationOn();
        default: return false;
    }
}

void GUIOptionLayer::refreshMarks() {
    for (size_t row = 0; row < ticks_.size(); ++row) ticks_[row]->setVisible(markShown(static_cast<int>(row)));
}

void GUIOptionLayer::toggleOption(int row) {
    SoundManager& sound = SoundManager::instance();
    GameManager& game = GameManager::instance();
    switch (row) {
        case kEffects:
            // The direction comes from the manager's state and not from the mark, so a tap
            // reverses what is really in force.
            if (sound.isEffectOn()) {
                sound.turnOffEffect();
                engine::log("sound stop");
            } else {
                sound.turnOnEffect();
                engine::log("sound on");
            }
            break;
        case kMusic:
            if (sound.isMusicOn()) {
                sound.turnOffMusic();
                engine::log("music stop.");
            } else {
                sound.turnOnMusic();
                engine::log("music on");
            }
            break;
        case kJoystickFollow:
            // The stored flag is the reverse of the mark. While the stick follows the finger the
            // mark is hidden; a tap turns following off and the mark appears.
            game.setJoyStickFollow(!game.isJoyStickFollow());
            // Reads the flag again after the change, so the log names the new state.
            engine::log(game.isJoyStickFollow() ? "joystick fellow." : "joystick not fellow.");
            break;
        case kVibration:
            game.setVibrationOn(!game.isVibrationOn());
            engine::log(game.isVibrationOn() ? "vibrate open." : "vibrate stop.");
            break;
        default:
            engine::log("invalid act.");
            // Returns before the mark and the save, as an unknown row has changed nothing.
            return;
    }
    // Must come after the switch, because markShown reads the setting that was just changed.
    if (AniUIButton* mark = getMark(row)) mark->setVisible(markShown(row));
    // Saved at once: a process ended from the quit box keeps the toggle.
    if (!StorageManager::instance().saveGameConfigData()) engine::log("options: the toggle was not saved");
}

// Removal may destroy the layer, so nothing here touches a member afterwards. The toolbar of cases
// is small: a layer on the screen stack is removed by the stack, any other by its own parent.
void GUIOptionLayer::close() {
    if (auto* stack = dynamic_cast<TWUIManageLayer*>(getParent())) {
        stack->removeUILayer(this);
        return;
    }
    removeFromParentAndCleanup(true);
}

void GUIOptionLayer::openHelp() {
    GUIhelp* help = GUIhelp::create();
    if (!help) return;
    // The help screen goes onto the game's screen stack when there is one, and the options box is
    // left in place.
    if (TWUIManageLayer* stack = GameManager::instance().getUIManager()) {
        stack->addUILayer(help);
        stack->showUILayer(help);
        help->setVisible(true);
        return;
    }
    // Without a stack the help becomes a sibling of this box, not its child, so closing the
    // options does not take the help away with it.
    if (getParent()) getParent()->addChild(help, kOptionBoxZ);
}

void GUIOptionLayer::onExit() {
    // At the program's end the screens leave after the game's state is
    // gone; every toggle was saved as it was made.
    if (StorageManager::exists() && StorageManager::instance().owners()) StorageManager::instance().saveGameConfigData();
    engine::Layer::onExit();
    toggles_.clear();
    ticks_.clear();
}

}  // namespace tw
