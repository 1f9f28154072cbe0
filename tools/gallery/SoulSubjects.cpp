// The skill screen and the soul screens for the gallery, on one fixture
// game: a level-10 swordsman with 3 skill points and the whirlwind and
// the cleave on his first slots; the tiger at stage 5 in battle, the wolf
// at stage 2 and the crane at stage 0; scraps of the bear below the count
// one fighter takes, of the fox at it and of the snake above it; the eagle
// with neither.
#include <memory>
#include <string>
#include <vector>

#include "engine/2d/Scene.h"
#include "game/Component/UI/UIConstants.h"
#include "game/Game/GameData/GameDataManager.h"
#include "game/Game/GameData/Tables.h"
#include "game/Game/GameState/GameManager.h"
#include "game/Game/Goods/GoodPackage.h"
#include "game/Game/Goods/GoodsManager.h"
#include "game/Game/Goods/SoulFighter.h"
#include "game/Game/Goods/SoulScrap.h"
#include "game/Game/Skill/SkillManager.h"
#include "game/Game/Skill/SoulSkill.h"
#include "game/Screens/bag/EvolutionLayer.h"
#include "game/Screens/bag/GUIskillLayer.h"
#include "game/Screens/bag/GUIsoulLayer.h"
#include "game/Screens/bag/IntroduceLayer.h"
#include "tools/gallery/SubjectParts.h"

namespace tw::gallery {

namespace {

// The demo's fighters by row of table 11.
enum Fighter : int { kTiger = 0, kWolf = 1, kCrane = 2, kBear = 3, kFox = 4, kSnake = 5, kEagle = 6 };

struct OwnedFighter {
    int row, level, stage;
};
constexpr OwnedFighter kOwned[] = {{kTiger, 25, 5}, {kWolf, 12, 2}, {kCrane, 3, 0}};
constexpr std::pair<int, int> kScraps[] = {{kBear, 4}, {kFox, 10}, {kSnake, 15}};

// Skill ids of the swordsman and their levels.
constexpr std::pair<int, int> kSkillLevels[] = {{5, 2}, {1, 1}, {2, 0}, {7, 0}, {6, 1}};

void fixtureHero() {
    GameManager& game = GameManager::instance();
    game.setHeroInfo(GameManager::kRole, 0);
    game.setHeroInfo(GameManager::kLevel, 10);
    game.setHeroInfo(GameManager::kSkillPoints, 3);
    game.setHeroInfo(GameManager::kCopper, 5000);
    game.setHeroInfo(GameManager::kIngots, 120);
}

// The fighters and scraps, in fresh packages; the fighters' figures
// loaded.
bool fixtureSouls(std::string& error) {
    fixtureHero();
    const GameDataManager& data = GameDataManager::instance();
    if (data.getRowCount(tables::kSoulFighter) <= kEagle) return error = "table 11 has fewer than seven fighters", false;
    GoodsManager& goods = GoodsManager::instance();
    goods.createPackage(GoodsManager::kItemBag, 5, 4);
    goods.createPackage(GoodsManager::kSoulPackage, 6, 4);
    goods.setPackageUnlockCellCount(GoodsManager::kItemBag, 20);
    goods.setPackageUnlockCellCount(GoodsManager::kSoulPackage, 24);
    std::vector<int> figures;
    std::shared_ptr<SoulFighter> tiger;
    for (const OwnedFighter& owned : kOwned) {
        auto fighter = std::dynamic_pointer_cast<SoulFighter>(createGoodByType(BaseGood::eSoulFighter, owned.row));
        if (!fighter) return error = "no soul fighter " + std::to_string(owned.row), false;
        fighter->setProperty(BaseGood::kSoulLevel, owned.level);
        fighter->setProperty(BaseGood::kStage, owned.stage);
        fighter->setProperty(BaseGood::kNew, 0);
        if (goods.addGoodToPackage(fighter, true) != 0) return error = "the soul package is full", false;
        if (owned.row == kTiger) tiger = fighter;
        figures.push_back(fighter->getFigureAnimation().animationId);
    }
    tiger->goToBattle();
    for (const auto& [row, count] : kScraps) {
        std::shared_ptr<BaseGood> scraps = createGoodByType(BaseGood::eSoulScrap, row);
        if (!scraps) return error = "no soul scrap " + std::to_string(row), false;
        scraps->setProperty(BaseGood::kCount, count);
        if (goods.addGoodToPackage(scraps, true) != 0) return error = "the item bag is full", false;
        if (auto scrap = std::dynamic_pointer_cast<SoulScrap>(scraps))
            figures.push_back(scrap->getFigureAnimation().animationId);
    }
    for (const OwnedFighter& owned : kOwned) {
        auto fighter = std::dynamic_pointer_cast<SoulFighter>(createGoodByType(BaseGood::eSoulFighter, owned.row));
        for (unsigned k = 0; k < 4; ++k)
            if (auto skill = fighter->getSkill(k)) figures.push_back(skill->getActionRef(Skill::kPicture).animationId);
    }
    return loadLevelAnimations(figures, error);
}

bool buildSkills(engine::Scene* scene, std::string& error) {
    fixtureHero();
    SkillManager& skills = SkillManager::instance();
    skills.initHeroSkills(0);
    std::vector<int> animations;
    for (const auto& [id, level] : kSkillLevels) {
        std::shared_ptr<Skill> skill = skills.getSkill(id);
        if (!skill) return error = "the swordsman has no skill " + std::to_string(id), false;
        skill->setLevel(level);
        for (int ref : {int(Skill::kPicture), int(Skill::kIcon), int(Skill::kActionCount) - 1})
            animations.push_back(skill->getActionRef(ref).animationId);
    }
    skills.setSlotSkill(0, 1);
    skills.setSlotSkill(1, 5);
    if (!loadLevelAnimations(animations, error)) return false;
    GUIskillLayer* screen = GUIskillLayer::create(engine::Touch::DispatchMode::ONE_BY_ONE);
    if (!screen) return error = "the skill screen could not be made", false;
    scene->addChild(screen);
    return true;
}

// The soul card screen on a node standing in for the screen stack (the
// details and evolution find it there by its tag).
GUIsoulLayer* addSoulScreen(engine::Node* stack, std::string& error) {
    if (!fixtureSouls(error)) return nullptr;
    GUIsoulLayer* screen = GUIsoulLayer::create(engine::Touch::DispatchMode::ONE_BY_ONE);
    if (!screen) return error = "the soul card screen could not be made", nullptr;
    stack->addChild(screen, 1);
    return screen;
}

// The details of the card at `index`, the card screen hidden under them as
// its details button leaves it.
IntroduceLayer* addDetails(engine::Scene* scene, int index, std::string& error) {
    engine::Node* stack = engine::Node::create();
    scene->addChild(stack);
    GUIsoulLayer* cards = addSoulScreen(stack, error);
    if (!cards) return nullptr;
    cards->setSelectedCard(index);
    if (!cards->getSoulCard(index) || !cards->getSoulCard(index)->getFighter())
        return error = "card " + std::to_string(index) + " holds no fighter", nullptr;
    cards->setVisible(false);
    IntroduceLayer* details = IntroduceLayer::create(engine::Touch::DispatchMode::ONE_BY_ONE);
    if (!details) return error = "the details could not be made", nullptr;
    stack->addChild(details, 2);
    return details;
}

}  // namespace

std::vector<ScreenSubject> soulSubjects() {
    return {
        {"skills", "bag", "the skill screen of a level-10 swordsman: his tree, the cleave chosen, two slots bound",
         [](engine::Scene* scene, std::string& error) { return buildSkills(scene, error); }},
        {"soul", "bag", "the soul cards: the tiger in battle, the wolf and the crane; scraps of three more",
         [](engine::Scene* scene, std::string& error) {
             engine::Node* stack = engine::Node::create();
             scene->addChild(stack);
             return addSoulScreen(stack, error) != nullptr;
         }},
        {"soul-details", "bag", "the details of the tiger at stage 5: statistics, four skills, its stage",
         [](engine::Scene* scene, std::string& error) { return addDetails(scene, 1, error) != nullptr; }},
        {"evolution", "bag", "the wolf's evolution from stage 2: its marks, the next stage, scraps and ingots",
         [](engine::Scene* scene, std::string& error) {
             IntroduceLayer* details = addDetails(scene, 2, error);
             if (!details) return false;
             EvolutionLayer* evolution = EvolutionLayer::create(engine::Touch::DispatchMode::ONE_BY_ONE);
             if (!evolution) return error = "the evolution could not be made", false;
             details->getParent()->addChild(evolution, 3);
             return true;
         }},
    };
}

}  // namespace tw::gallery
