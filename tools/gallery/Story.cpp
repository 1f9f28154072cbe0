// What a level's story shows over the game, as the gallery draws it: a
// dialogue line with a portrait, a text-only line, a story text at full
// opacity, the tutorial's mask and the skip button.

#include <vector>

#include "engine/2d/Layer.h"
#include "engine/2d/Scene.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/RefPtr.h"
#include "game/Component/UI/UIManageLayer.h"
#include "game/Game/GameData/GameDataManager.h"
#include "game/Game/GameData/ScriptData.h"
#include "game/Game/GameState/GameManager.h"
#include "game/Game/GameState/GameUILink.h"
#include "game/Game/Scene/GUIskip.h"
#include "game/Game/Script/ScriptManager.h"
#include "tools/gallery/Gallery.h"
#include "tools/gallery/SubjectParts.h"
#include "tools/gallery/Subjects.h"

namespace tw::gallery {

namespace {

// The road's opening: the bandit's first line and the narration (text
// only); the story text and the tutorial the road shows.
constexpr int kRoadScene = 2;
constexpr int kBanditLine = 0;
constexpr int kNarrationLine = 3;
constexpr int kBanditPortrait = 3;  // action of the portraits animation
constexpr int kBanditRow = 0;       // table 4
constexpr int kStory = 1;
constexpr int kTutorial = 1;
// The swordsman's row of table 3 and its portrait pair (animation, action).
constexpr int kRoleTable = 3, kSwordsman = 0, kPortraitColumn = 36;
constexpr int kMonsterTable = 4, kNameColumn = 0;
// A story text is fully shown on its 100th frame; the mask has closed in
// after its one-second scale.
constexpr int kStoryFullFrames = 100;
constexpr int kMaskFrames = 44;

constexpr uint8_t kBackdrop[3] = {96, 128, 160};

bool dialogueLine(bool portrait, GameManager::DialogRecord& line, std::string& error) {
    ScriptData& scripts = ScriptData::instance();
    scripts.loadSceneScripts(kRoadScene);
    const int index = portrait ? kBanditLine : kNarrationLine;
    if (index >= scripts.dialogueTexts_.getSizeInt32())
        return error = "the road's scripts have no dialogue line " + std::to_string(index), false;
    const std::vector<int>* pair = GameDataManager::instance().getPairData(kRoleTable, kSwordsman, kPortraitColumn);
    if (!pair || pair->size() < 2) return error = "the swordsman has no portrait pair", false;
    line = GameManager::DialogRecord();
    line.ready = true;
    line.text = scripts.dialogueTexts_[static_cast<uint32_t>(index)];
    if (portrait) {
        const std::string* name = GameDataManager::instance().getStringData(kMonsterTable, kBanditRow, kNameColumn);
        line.side = 1;
        line.speakerName = name ? *name : "???";
        line.portraitAni.animation = (*pair)[0];
        line.portraitAni.action = kBanditPortrait;
        return loadLevelAnimations({line.portraitAni.animation}, error);
    }
    line.side = 2;
    line.portraitAni.action = -1;
    return true;
}

}  // namespace

bool renderStory(const std::string& state, datafmt::RgbaImage& out, std::string& error) {
    if (state != "portrait" && state != "text-only" && state != "story-text" && state != "teach" && state != "skip")
        return error = "--story takes portrait, text-only, story-text, teach or skip", false;
    if (!loadScreenResources(error)) return false;
    // The screens reach the game manager, as in a level.
    linkGameUI();
    GameManager& game = GameManager::instance();
    bool ok = true;
    {
        ScreenStage stage;
        engine::Scene* scene = stage.scene();
        // A plain backdrop for the game, so that what darkens it shows.
        scene->addChild(engine::LayerColor::create(engine::Color4B(kBackdrop[0], kBackdrop[1], kBackdrop[2], 255)), -1);
        // A level's: the scene is the box layer, with the screen stack on it.
        game.setGameMode(GameManager::kLevelMode);
        game.setBoxLayer(scene);
        TWUIManageLayer* stack = TWUIManageLayer::create();
        scene->addChild(stack);
        game.setUIManager(stack);
        if (state == "portrait" || state == "text-only") {
            ok = dialogueLine(state == "portrait", game.getDialog(), error);
            if (ok) {
                ScriptManager::instance().showDialogLayer();
                ScriptManager::instance().refreshDialogLayer();
                game.getDialog().ready = false;
            }
        } else if (state == "story-text") {
            game.initStoryData(kStory);
            ok = !game.getStoryStrings().empty();
            if (!ok) error = "no story/" + std::to_string(kStory) + ".xml";
            for (int frame = 0; ok && frame < kStoryFullFrames; ++frame) {
                game.doShowStoryStringLogic();
                runPosted();
            }
        } else if (state == "teach") {
            game.initTeachDataByID(kTutorial);
            runPosted();
            ok = game.getTeachLayer() != nullptr;
            if (!ok) error = "no tutorial " + std::to_string(kTutorial);
            if (ok) stage.frames(kMaskFrames);
        } else {
            scene->addChild(GUIskip::create({}), 10);
        }
        if (ok) {
            stage.frames(1);
            runPosted();
            out = drawAndRead(scene, 1280, 720);
        }
        game.clearStoryForScene();
        game.setUIManager(nullptr);
        game.setBoxLayer(nullptr);
    }
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
    releaseScreenResources();
    return ok;
}

}  // namespace tw::gallery
