// The fight HUD for the gallery: a hero of the demo's roles in a level,
// its skills on the pad, and for the swordsman a boss struck and a combo
// running.
#include <memory>
#include <vector>

#include "engine/2d/Scene.h"
#include "engine/base/Director.h"
#include "engine/base/Scheduler.h"
#include "engine/base/RefPtr.h"
#include "engine/base/WeakRef.h"
#include "engine/platform/GLHeaders.h"
#include "engine/renderer/Renderer.h"
#include "game/Component/UI/UIConstants.h"
#include "game/Game/GameData/GameDataManager.h"
#include "game/Game/GameData/Tables.h"
#include "game/Game/GameState/CameraManager.h"
#include "game/Game/GameState/GameManager.h"
#include "game/Game/SceneObject/SceneObject.h"
#include "game/Game/Skill/SkillManager.h"
#include "game/Screens/world/GUIfightLayer.h"
#include "tools/gallery/SubjectParts.h"

namespace tw::gallery {

namespace {

constexpr int kSkillsOnThePad = 4;
constexpr int kPlayedFrames = 30;
constexpr float kFrameSeconds = 0.025f;
constexpr int32_t kPropHP = 0, kPropMaxHP = 1, kPropMP = 2, kPropMaxMP = 3, kPropExp = 6, kPropNextExp = 7,
                  kPropLevel = 12, kPropForm = 15, kPropLevelStartExp = 24, kPropBossLayers = 25;
constexpr int kMonsterHp = 12, kMonsterLayers = 26;

// The first monster of the table with a head icon: the demo's boss.
int bossRow() {
    GameDataManager& data = GameDataManager::instance();
    for (int r = 0; r < data.getRowCount(tables::kMonster); ++r)
        if (const std::vector<int>* icon = data.getPairData(tables::kMonster, r, 3); icon && icon->size() >= 2 &&
                                                                                       (*icon)[1] != -1)
            return r;
    return -1;
}

// Runs the HUD's per-frame hook on every scheduler step, as the game's
// frame logic does through the screen stack.
class FrameLogic : public engine::Node {
public:
    static FrameLogic* create(GUIfightLayer* hud) {
        return engine::createWith<FrameLogic>([hud](FrameLogic* n) {
            if (!n->init()) return false;
            n->hud_ = hud;
            n->scheduleUpdate();
            return true;
        });
    }
    void update(float) override {
        if (GUIfightLayer* hud = hud_.get()) hud->doLogic();
    }

protected:
    friend struct engine::Creator;
    FrameLogic() = default;

private:
    engine::WeakRef<GUIfightLayer> hud_;
};

}  // namespace

bool buildHud(engine::Scene* scene, int role, std::string& error) {
    GameManager& game = GameManager::instance();
    game.setGameMode(GameManager::kLevelMode);
    game.setHeroInfo(GameManager::kRole, role);
    game.setHeroInfo(GameManager::kSkillPoints, 1);
    game.setHeroInfo(GameManager::kFightValue, role == 0 ? 1860 : 1720);
    game.setSkillPage(0);
    game.setExitButtonVisible(true);
    game.setDirectionHint(1);
    game.setGameTimer(role == 0 ? 342 : 0);
    CameraManager::instance().viewOrigin = engine::Vec2(0, 0);

    // The role's skills, the first ones on the pad, their icons loaded as
    // a level's animations are.
    SkillManager& skills = SkillManager::instance();
    skills.initHeroSkills(role);
    for (int32_t s = 0; s < SkillManager::kSlotCount; ++s) skills.setSlotSkill(s, -1);
    std::vector<int> icons;
    int slot = 0;
    for (const auto& [id, skill] : skills.getSkills()) {
        if (slot == kSkillsOnThePad) break;
        skills.setSlotSkill(slot++, id);
        const CompactFrameID& icon = skill->getActionRef(Skill::kIcon);
        if (icon.source == 0 && icon.animationId >= 0) icons.push_back(icon.animationId);
    }
    if (slot == 0) return error = "role " + std::to_string(role) + " has no skills", false;

    // The fighters stand under a hidden node: in the scene (so in play) but
    // not ticking.
    engine::Node* fighters = engine::Node::create();
    fighters->setVisible(false);
    scene->addChild(fighters);
    SceneObject* hero = SceneObject::create();
    hero->setMapPos(engine::Vec2(900, 560));
    const int32_t values[][2] = {{kPropHP, 620},       {kPropMaxHP, 1000},   {kPropMP, role == 0 ? 70 : 4},
                                 {kPropMaxMP, 100},    {kPropExp, 450},      {kPropNextExp, 800},
                                 {kPropLevelStartExp, 200}, {kPropLevel, 7}, {kPropForm, 0}};
    for (const auto& v : values) hero->setObjPropertyValue(v[0], v[1]);
    fighters->addChild(hero);
    game.setHeroObject(hero);

    SceneObject* boss = nullptr;
    if (role == 0) {
        const int row = bossRow();
        if (row < 0) return error = "table 4 has no monster with a head icon", false;
        GameDataManager& data = GameDataManager::instance();
        boss = SceneObject::create();
        boss->setActorKind(4);
        boss->setDataRow(row);
        boss->setObjDataID(IDBase<unsigned int>(7));
        const int hp = data.getIntData(tables::kMonster, row, kMonsterHp, 1000);
        boss->setObjPropertyValue(kPropMaxHP, hp);
        boss->setObjPropertyValue(kPropHP, hp * 62 / 100);
        boss->setObjPropertyValue(kPropBossLayers, data.getIntData(tables::kMonster, row, kMonsterLayers, 0));
        fighters->addChild(boss);
        icons.push_back(boss->getHeadIconAni().animationID);
        // A running combo of 27 hits.
        while (game.getComboCount() < 27) game.addComboHit();
    }
    if (!loadLevelAnimations(icons, error)) return false;

    GUIfightLayer* hud = GUIfightLayer::create(engine::Touch::DispatchMode::ONE_BY_ONE);
    if (!hud) return error = "the HUD could not be made", false;
    hud->setTag(kTagFightHUD);
    scene->addChild(hud);
    if (boss) hud->setBossObject(boss);
    scene->addChild(FrameLogic::create(hud));
    // Some play, frame by frame: the HUD reads values while it is drawn and
    // its animations move as they are drawn (into one pixel: what they
    // show is the picture's, later).
    engine::Director* director = engine::Director::getInstance();
    engine::Scheduler* scheduler = director->getScheduler();
    engine::Renderer* renderer = director->getRenderer();
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    glViewport(0, 0, 1, 1);
    for (int frame = 0; frame < kPlayedFrames; ++frame) {
        scheduler->update(kFrameSeconds);
        scene->visit(renderer, engine::Mat4::IDENTITY, engine::FLAGS_TRANSFORM_DIRTY);
        renderer->render();
    }
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    return true;
}

}  // namespace tw::gallery
