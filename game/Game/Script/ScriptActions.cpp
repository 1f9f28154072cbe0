/*
 * Implements the steps of the level scripts, one callable class per kind, and the factory that
 * makes them from opcodes. A step reads its integer parameters through p, acts on the managers or
 * a level object, and returns a code to whoever runs the script. Lasting effects such as walks,
 * delays and action changes are handed to GameManager, so the call itself does not wait for them.
 * While the player skips, several display steps return kGoOn without acting, whereas steps that
 * change goods, missions or variables still take effect. Missing objects and bad table ids are
 * tolerated.
 */
#include "game/Game/Script/ScriptActions.h"

#include "engine/base/Console.h"
#include "game/Base/tools/Tools.h"
#include "game/Component/Animation/AniData.h"
#include "game/Component/Animation/AniPlayer.h"
#include "game/Component/Map/MapData.h"
#include "game/Component/Resource/ResourceLoader.h"
#include "game/Component/UI/UIConstants.h"
#include "game/Component/UI/UIManageLayer.h"
#include "game/Game/GameData/GameDataManager.h"
#include "game/Game/GameState/CameraManager.h"
#include "game/Game/GameState/GameManager.h"
#include "game/Game/GameState/GameStateManager.h"
#include "game/Game/Goods/BaseGood.h"
#include "game/Game/Goods/GoodsManager.h"
#include "game/Game/Mission/MissionManager.h"
#include "game/Game/SceneObject/GameObject.h"
#include "game/Game/SceneObject/GameObjectManager.h"
#include "game/Game/SceneObject/SceneObject.h"
#include "game/Game/SceneObject/SoulObject.h"
#include "game/Game/GameData/ScriptData.h"
#include "game/Game/Script/ScriptManager.h"
#include "game/Game/Skill/SkillManager.h"
#include "game/Game/Storage/StorageManager.h"
#include "game/Game/Sound/SoundManager.h"

namespace tw::scriptAction {

namespace {

// Negative indices are turned away before the cast, which would make 4294967295 out of -1. Callers
// have to expect null.
GameObject* levelObject(int32_t index) {
    if (index < 0) return nullptr;
    return GameObjectManager::instance().getLevelObject(static_cast<uint32_t>(index));
}

bool skipping() { return GameManager::instance().isSkipping(); }

// Cells are 32 units wide and high here: cell (3, 2) has its centre at (112, 80).
engine::Vec2 cellCentre(int32_t x, int32_t y) { return engine::Vec2(32.0f * x + 16, 32.0f * y + 16); }

// Sets the action on the object and on its player, so that the two agree; an object without a
// player keeps just the id.
void startAction(GameObject* object, int32_t action) {
    object->setActionID(action);
    if (AniPlayer* player = object->getAniPlayer()) player->setActionAtFrame(action, 0, 0);
}

// One move of a move command: the object faces, takes the action and walks
// to the cell at its step a frame.
void moveObject(int32_t index, int32_t x, int32_t y, int32_t step, int32_t facing, int32_t action) {
    GameObject* object = levelObject(index);
    if (!object) return;
    object->setFaceDirection(facing);
    object->setActionID(action);
    if (AniPlayer* player = object->getAniPlayer()) {
        // A hold or a finished mark left from before must not freeze the walk.
        player->playFlags_ = 0;
        player->setActionAtFrame(action, 0, 0);
    }
    // Only the order to walk is stored, and it names the object by index instead of holding a
    // pointer.
    GameManager::instance().addMovingObjData({index, cellCentre(x, y), step});
}

// Goods from a script: a null from the factory is skipped, naming the id.
void addToBag(const std::shared_ptr<BaseGood>& good) {
    GoodsManager::instance().addGoodToPackage(good, true);
}

}  // namespace

// The parameters are the object's index, the cell in 2 and 3, the step, the facing and the action.
// p(1) is not read.
int32_t ActionScriptMoveObject::operator()() {
    if (skipping()) return kGoOn;
    moveObject(p(0), p(2), p(3), p(4), p(5), p(6));
    return retCode_;
}

int32_t ActionScriptTransform::operator()() {
    const MapData& map = MapData::instance();
    // The arrival point uses the map's own cell size, not the fixed 32 of cellCentre. With a width
    // of 32, column 4 gives x = 4 * 32 + 16 = 144.
    const float cw = map.cellWidth, ch = map.cellHeight;
    GameManager::instance().setNextScene(p(0), engine::Vec2(cw * p(1) + cw / 2, ch * p(2) + ch / 2), p(3));
    GameStateManager::instance().setGameState(10, false);
    return retCode_;
}

// Puts a level object on show at a cell, with a facing and an action. An object whose actor type
// maps to object type 105 is started as a trailer instead, and its cell, facing and action
// parameters are ignored.
int32_t ActionScriptAddRoleItem::operator()() {
    GameObject* object = levelObject(p(0));
    if (!object) return retCode_;
    const auto& types = ResourceLoader::globals().actorTypeObjectTypes;
    const int32_t actorType = object->actorType();
    // The actor type indexes a loaded table, so it is checked against both ends first. Skipping
    // drops only the trailer; other objects are still placed, because later steps may rely on them
    // being there.
    if (actorType >= 0 && actorType < types.getSizeInt32() && types[actorType] == 105) {
        if (skipping()) return kGoOn;
        GameManager::instance().startTrailer(object);
        return retCode_;
    }
    // A column or row below 1 selects the spawn position, cut to whole units (100.7 becomes 100).
    // Cells in column 0 or row 0 therefore cannot be named by a script.
    engine::Vec2 at = (p(1) < 1 || p(2) < 1)
                          ? engine::Vec2(static_cast<float>(static_cast<int32_t>(object->spawnPos().x)),
                                         static_cast<float>(static_cast<int32_t>(object->spawnPos().y)))
                          : cellCentre(p(1), p(2));
    object->addStateFlags(GameObject::kVisibleFlag);
    object->removeStateFlags(0x80000002u);  // state bit 1
    object->setMapPos(at);
    // Facings other than 0 and 1 become 1.
    object->setFaceDirection(p(3) == 0 || p(3) == 1 ? p(3) : 1);
    // An action below 1 means the object's default, so action 0 cannot be requested explicitly.
    startAction(object, p(4) < 1 ? object->defaultActionID() : p(4));
    return retCode_;
}

// Only clears the visible flag. The object stays in the level under its index, and opcode 3 can
// show it again.
int32_t ActionScriptDelRoleItem::operator()() {
    if (GameObject* object = levelObject(p(0))) object->removeStateFlags(GameObject::kVisibleFlag);
    return retCode_;
}

// Queues the change for GameManager. Any non-zero p(2) counts as immediate.
int32_t ActionScriptSetRoleActionItem::operator()() {
    if (skipping()) return kGoOn;
    GameManager::ObjChangeActionData change;
    change.immediate = p(2) != 0;
    change.levelIndex = p(0);
    change.actionID = p(1);
    change.loopCount = p(3);
    change.frameLimit = p(4);
    GameManager::instance().addObjChangeActionData(change);
    return retCode_;
}

// p(0) names the value, p(2) is the amount and p(3) the object; p(1) equal to 1 sets the value,
// anything else changes it. The hero's values belong to GameManager and an enemy's to the object
// itself; for other objects nothing is written.
int32_t ActionScriptSetRolePropertyValue::operator()() {
    GameObject* object = levelObject(p(3));
    if (!object) return retCode_;
    GameManager& game = GameManager::instance();
    if (object->isHero()) {
        auto key = static_cast<GameManager::HeroInfo>(p(0));
        if (p(1) == 1) game.setHeroInfo(key, p(2));
        else game.changeHeroInfo(key, p(2), true);
    } else if (object->isEnemy()) {
        if (p(1) == 1) object->setObjPropertyValue(p(0), p(2));
        else object->changeObjProperty(p(0), p(2));
    }
    // The category is what makes the cast below valid, so it has to be tested first.
    if (object->objCategory() == GameObject::kCategoryScene)
        static_cast<SceneObject*>(object)->refreshHeroProperty(true, true, true);
    return retCode_;
}

// Creates goods of type 1 with the id in p(1) and stores p(2) as property 6. An unknown id is
// logged and the script goes on.
int32_t ActionScriptAddGoodsItem::operator()() {
    std::shared_ptr<BaseGood> good = createGoodByType(1, p(1));
    if (!good) {
        engine::log("script: no sundry goods %d, skipped", p(1));
        return retCode_;
    }
    good->setProperty(6, p(2));
    addToBag(good);
    return retCode_;
}

int32_t ActionScriptAddEquipsItem::operator()() {
    std::shared_ptr<BaseGood> good = createGoodByType(2, p(1));
    if (!good) {
        engine::log("script: no equipment %d, skipped", p(1));
        return retCode_;
    }
    addToBag(good);
    return retCode_;
}

// Fills the shared dialogue record for GUIDilogLayer: text, side, speaker's name and portrait. It
// then loads the portrait's animation and halts a hero who is walking to a mission. The record has
// to be complete before the box reads it, so everything is done within this one call.
int32_t ActionScriptDialog::operator()() {
    if (skipping()) return kGoOn;
    GameManager& game = GameManager::instance();
    GameManager::DialogRecord& line = game.getDialog();
    // The record is reused from line to line; resetting it keeps an earlier line's text or
    // portrait from showing through where this step sets nothing.
    line = GameManager::DialogRecord();
    line.ready = true;
    line.firstValue = p(0);
    line.speaker = p(1);
    // Sides other than 1 and 2 fall back to 0, the hero's side.
    line.side = (p(2) == 1 || p(2) == 2) ? p(2) : 0;
    // The step loads the portrait into the level animations.
    line.portraitAni.source = 0;
    line.portraitAni.animation = ResourceLoader::globals().dialoguePortraitAnimationID;
    // Scripts count portraits from 1: p(3) = 3 selects action 2, and p(3) = 0 gives -1, which the
    // box takes as no portrait.
    line.portraitAni.action = p(3) - 1;
    const ScriptData& data = ScriptData::instance();
    // An index outside the loaded texts is logged and leaves the text empty; the line is still
    // shown.
    if (p(4) >= 0 && p(4) < data.dialogueTexts_.getSizeInt32()) {
        line.text = data.dialogueTexts_[p(4)];
    } else {
        engine::log("script: no dialogue line %d", p(4));
    }
    GameObject* speaker = levelObject(p(1));
    const int32_t name = speaker ? speaker->getObjDataValue(GameObject::kWordSpeakerName) : -1;
    const auto& names = ResourceLoader::scene().stringSections[0];
    line.speakerName = (name >= 0 && name < names.getSizeInt32()) ? names[name] : "???";
    // The hero's line drops the looked-up name and takes the portrait from the hero's own data
    // row. If that row has no full pair, the portrait chosen by p(3) stays.
    if (speaker && speaker->isHero()) {
        line.speakerName.clear();
        if (const std::vector<int>* pair = GameDataManager::instance().getPairData(3, speaker->dataRow(), 36)) {
            if (pair->size() >= 2) {
                line.portraitAni.animation = (*pair)[0];
                line.portraitAni.action = (*pair)[1];
            }
        }
    }
    if (line.portraitAni.action != -1) {
        AniData::IdList ids;
        ids.initAlloc(1);
        ids[0] = line.portraitAni.animation;
        GlobalResourceTables& g = ResourceLoader::globals();
        // Decoded now: the box shows the portrait on this line's first frame.
        const bool deferred = deferMLGCompletion;
        deferMLGCompletion = false;
        AniData::loadAnimationByCutMlgAndUseForceAniActionID(AniData::kSplitArchive, ids, g.levelAnimations,
                                                            g.levelMLGs, line.portraitAni.animation, line.portraitAni.action);
        deferMLGCompletion = deferred;
    }
    // A hero walking to a mission target stops before the line shows.
    if (SceneObject* hero = game.getHeroObject()) {
        GameObject::Machine& machine = hero->getCurAIMachine();
        // Only a mission walk is broken off; other groups of the machine carry on as they are.
        if (machine.getCurGroupName() == "missionRun") {
            machine.changeGroup("stand");
            machine.context.set("moveToPos", std::make_shared<AIContext::DataInGame>(-1));
            // The machine is run inside this step instead of being left to its next turn, so the
            // new group is acted on before the step returns.
            if (!machine.empty()) machine.run();
        }
    }
    return retCode_;
}

// The mission's state is written only when p(1) is 1; with other values the step does nothing.
int32_t ActionScriptSetQuestItem::operator()() {
    if (p(1) == 1) MissionManager::instance().setMissionCompleteTypeByID(p(0), p(2), true);
    return retCode_;
}

// Writes a system variable, p(0), with the value p(2). Numbers with a case of their own act on a
// manager and ignore p(1); of these only 85 and 97 also store the value in the game data. Every
// other number goes to the default branch.
int32_t ActionScriptSetConditionSystemValue::operator()() {
    GameManager& game = GameManager::instance();
    GameDataManager& data = GameDataManager::instance();
    const int32_t variable = p(0), value = p(2);
    switch (variable) {
        case 4:
            if (TWUIManageLayer* stack = game.getUIManager()) {
                if (value < 1) stack->saveVisibility(false);
                else stack->restoreVisibility();
            }
            // Recorded even without a UI stack. GUIDilogLayer reads it when the last line closes,
            // to decide whether the UI comes back.
            game.setKeepUIHidden(value < 1);
            return retCode_;
        case 65: game.setAutoUseGoods(value != 0); return retCode_;
        case 66: game.setScriptSwitch(1, value); return retCode_;
        case 67: game.setScriptSwitch(2, value); return retCode_;
        case 68: game.setScriptSwitch(3, value); return retCode_;
        case 69: game.setScriptSwitch(4, value); return retCode_;
        // The numbering wraps here: 66 to 69 are switches 1 to 4, while 70 is switch 0.
        case 70: game.setScriptSwitch(0, value); return retCode_;
        case 71:
            // Copies property 1 of the soul object into property 0; the step's value plays no
            // part.
            if (GameObject* soul = game.getSoulObject()) soul->setObjPropertyValue(0, soul->getObjPropertyValue(1));
            return retCode_;
        case 72:
            // Clears skills, goods and equipment and returns the hero's values to their starting
            // amounts, with 3 skill points and 0 for the rest. Any value other than 1 leaves
            // everything alone.
            if (value == 1) {
                SkillManager::instance().resetHeroSkills();
                GoodsManager::instance().clearAllGoods(false);
                game.setHeroInfo(GameManager::kSkillPoints, 3);
                game.setHeroInfo(GameManager::kIngots, 0);
                game.setHeroInfo(GameManager::kExperience, 0);
                game.setHeroInfo(GameManager::kPaidTotal, 0);
                game.clearHeroEquipments();
            }
            return retCode_;
        case 73:
            // The goods code keeps taken-out goods at their cells in the
            // save, so a save between taking out and putting back loses none.
            if (value == 0) GoodsManager::instance().putBackAllGoods();
            else if (value == 1) GoodsManager::instance().takeOutAllGoods();
            return retCode_;
        case 74:
            // Only a soul of the fighter category is a SoulObject for this cast, so both the
            // pointer and the category are tested.
            if (GameObject* soul = game.getSoulObject(); soul && soul->objCategory() == GameObject::kCategorySoulFighter)
                static_cast<SoulObject*>(soul)->raiseFighterToMaxLevel();
            return retCode_;
        case 75:
            if (value == 0 || value == 1) game.setFightChangeShown(value == 1);
            return retCode_;
        case 76:
            // The value is captured by copy because the function runs after this step has
            // returned. Negative values are ignored.
            if (value >= 0) Tools::pushFunctionToEngineThread([value] { GameManager::instance().showGameStoryTitle(value); });
            return retCode_;
        case 77:
            // 2 saves at once, while 1 and 0 only permit or forbid saving; other values do
            // nothing.
            if (value == 2) StorageManager::instance().saveAll();
            else if (value == 1) game.setSaveAllowed(true);
            else if (value == 0) game.setSaveAllowed(false);
            return retCode_;
        // The story's drop switch is the boss drop row: one value, which
        // the bosses' drop reads.
        case 80: game.setBossDropRow(value); return retCode_;
        case 85:
            // The gift opens on the next scheduler step, outside the script's run.
            if (game.getHeroInfo(GameManager::kPaidTotal) < 20)
                Tools::pushFunctionToEngineThread([] { GameManager::instance().showFirstGiftLayer(); });
            // Stored whether or not the gift was opened: a paid total of 19 opens it, one of 20
            // does not.
            data.setSystemVariateValue(85, value);
            return retCode_;
        case 92: game.setExitButtonVisible(value != 0); return retCode_;
        // Returns kNextFrame in place of the step's usual code.
        case 93: game.initStoryData(value); return kNextFrame;
        // Accepted without effect. Without this case the default branch would write the value to
        // the game data.
        case 96: return retCode_;
        case 97:
            data.setSystemVariateValue(97, value);
            ScriptManager::instance().hideSkipButton();
            return retCode_;
        default:
            // p(1) equal to 0 changes the stored value by the amount given; anything else replaces
            // it.
            if (p(1) == 0) data.changeSystemVariateValue(variable, value);
            else data.setSystemVariateValue(variable, value);
            return retCode_;
    }
}

// The path comes from a data table, so it must pass isResourcePath before it is played. A missing
// row or a refused path is logged, and the script continues with the music as it was.
int32_t ActionScriptSetMusicItem::operator()() {
    const std::string* path = GameDataManager::instance().getStringData(22, p(0), 0);
    if (!path) {
        engine::log("script: no music row %d", p(0));
    } else if (!isResourcePath(*path)) {
        engine::log("script: music row %d names \"%s\", outside the resources", p(0), path->c_str());
    } else {
        SoundManager::instance().playSoundFile(SoundManager::kMusic, *path);
    }
    return retCode_;
}

// p(0) selects the effect and p(1) its parameter. Mode 0 passes p(1) as the second and third shake
// arguments, mode 1 as the first. Modes 4 and 5 run the top layer from 0 to 255 and from 255 to 0.
// Other modes do nothing.
int32_t ActionScriptCameraControl::operator()() {
    if (skipping()) return kGoOn;
    GameManager& game = GameManager::instance();
    switch (p(0)) {
        case 0: game.startScreenShake(10, p(1), p(1)); break;
        case 1: game.startScreenShake(p(1), 5, 5); break;
        case 4: game.addScreenTopLayerColorChangeData({0, 255, p(1)}); break;
        case 5: game.addScreenTopLayerColorChangeData({255, 0, p(1)}); break;
        default: break;
    }
    return retCode_;
}

int32_t ActionScriptMoveCameraToPt::operator()() {
    engine::Vec2 point = cellCentre(p(0), p(1));
    CameraManager& camera = CameraManager::instance();
    // The follow target is dropped first; a camera still following an object would not stay at the
    // fixed point.
    camera.follow(nullptr, nullptr);
    camera.setFixedPoint(point, true);
    return retCode_;
}

int32_t ActionScriptCameraFollowObj::operator()() {
    GameObject* object = levelObject(p(0));
    // The camera may keep the callback longer than the object lives. The weak reference lets it
    // notice that and answer with the zero point instead of reading a dead object.
    engine::WeakRef<GameObject> weak(object);
    CameraManager::instance().follow(object, [weak] {
        GameObject* o = weak.get();
        return o ? o->getCameraPoint() : engine::Vec2::ZERO;
    });
    return retCode_;
}

// Takes the object's position once, so the camera does not move along when the object walks on.
// Following stops even if the object is missing.
int32_t ActionScriptMoveCameraToObj::operator()() {
    CameraManager& camera = CameraManager::instance();
    camera.follow(nullptr, nullptr);
    if (GameObject* object = levelObject(p(0))) {
        engine::Vec2 point = object->mapPos();
        camera.setFixedPoint(point, true);
    }
    return retCode_;
}

// A skipped script must not wait, so no delay is set then.
int32_t ActionDelayTimer::operator()() {
    if (skipping()) return kGoOn;
    GameManager::instance().setScriptDelay(p(0));
    return retCode_;
}

int32_t ActionScriptAutoKey::operator()() {
    GameManager::instance().initTeachDataByID(p(0));
    return retCode_;
}

// Each group is laid out like the parameters of the single move, with its second value unread.
// Fifteen parameters hold two groups, starting at 1 and 8; with fourteen, only the first is
// carried out.
int32_t ActionScriptMulitMoveObject::operator()() {
    // The count first, then whole groups of seven; a short last group is left.
    for (size_t g = 1; g + 7 <= params_.size(); g += 7)
        moveObject(params_[g], params_[g + 2], params_[g + 3], params_[g + 4], params_[g + 5], params_[g + 6]);
    return retCode_;
}

int32_t ActionScriptAddNewGoodsItem::operator()() {
    // Type 6 has to be caught before the factory call below, since a skill is learned and does not
    // go into the bag.
    if (p(1) == 6) {
        // A skill: p2 is a skill table row, bound to the slot a script chose.
        SkillManager::instance().learnSkillAtRow(p(2), GameManager::instance().getScriptSwitch(1));
        return retCode_;
    }
    std::shared_ptr<BaseGood> good = createGoodByType(p(1), p(2));
    if (!good) {
        engine::log("script: no goods of type %d id %d, skipped", p(1), p(2));
        return retCode_;
    }
    // Goods of type 1 whose property 3 is 7, 8 or 10 keep the property 6 they were created with,
    // and p(3) is ignored for them. All others take p(3).
    const bool currency = good->getProperty(1) == 1 &&
                          (good->getProperty(3) == 7 || good->getProperty(3) == 8 || good->getProperty(3) == 10);
    if (!currency) good->setProperty(6, p(3));
    addToBag(good);
    return retCode_;
}

// Accepts a path only if it is relative and has no parent step. Empty paths, a leading slash or
// backslash and a colon in second place are refused at once; the loop then checks the parts
// between separators.
bool isResourcePath(const std::string& path) {
    if (path.empty() || path[0] == '/' || path[0] == '\\') return false;
    if (path.size() > 1 && path[1] == ':') return false;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find_first_of("/\\", start);
        if (end == std::string::npos) end = path.size();
        // The whole part has to be two dots: "a/../b" is refused, while "a..b/c" passes.
        if (path.compare(start, end - start, "..") == 0 && end - start == 2) return false;
        // Moves past the separator. For the last part this puts start beyond the size, which ends
        // the loop, also when the path closes with a slash.
        start = end + 1;
    }
    return true;
}

// Makes the step object for an opcode. The second constructor argument differs by kind, with 2
// used only for the dialogue. Opcodes without a case, such as 9 or 11, give null, so the caller
// has to test the result before using it.
std::shared_ptr<ActionScriptBase> createStep(int32_t opcode) {
    switch (opcode) {
        case 1: return std::make_shared<ActionScriptMoveObject>(opcode, 1);
        case 2: return std::make_shared<ActionScriptTransform>(opcode, 1);
        case 3: return std::make_shared<ActionScriptAddRoleItem>(opcode, 1);
        case 4: return std::make_shared<ActionScriptDelRoleItem>(opcode, 1);
        case 5: return std::make_shared<ActionScriptSetRoleActionItem>(opcode, 1);
        case 6: return std::make_shared<ActionScriptSetRolePropertyValue>(opcode, 0);
        case 7: return std::make_shared<ActionScriptAddGoodsItem>(opcode, 0);
        case 8: return std::make_shared<ActionScriptAddEquipsItem>(opcode, 0);
        case 10: return std::make_shared<ActionScriptDialog>(opcode, 2);
        case 15: return std::make_shared<ActionScriptSetQuestItem>(opcode, 0);
        case 16: return std::make_shared<ActionScriptSetConditionSystemValue>(opcode, 0);
        case 17: return std::make_shared<ActionScriptSetMusicItem>(opcode, 0);
        case 22: return std::make_shared<ActionScriptCameraControl>(opcode, 1);
        case 23: return std::make_shared<ActionScriptMoveCameraToPt>(opcode, 0);
        case 24: return std::make_shared<ActionScriptCameraFollowObj>(opcode, 0);
        case 25: return std::make_shared<ActionScriptMoveCameraToObj>(opcode, 0);
        case 26: return std::make_shared<ActionDelayTimer>(opcode, 1);
        case 27: return std::make_shared<ActionScriptAutoKey>(opcode, 1);
        case 30: return std::make_shared<ActionScriptMulitMoveObject>(opcode, 1);
        case 39: return std::make_shared<ActionScriptAddNewGoodsItem>(opcode, 0);
        default: return nullptr;
    }
}

}  // namespace tw::scriptAction
