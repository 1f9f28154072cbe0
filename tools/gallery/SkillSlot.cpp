// The fight HUD's key-1 skill slot on its own, as the gallery draws it.

#include "engine/base/AutoreleasePool.h"
#include "engine/base/RefPtr.h"
#include "game/Component/UI/TWUILayer.h"
#include "game/Component/UI/UINodes.h"
#include "game/Game/Fight/UISkillSlot.h"
#include "game/Game/SceneObject/GameObject.h"
#include "game/Game/Skill/SkillManager.h"
#include "tools/gallery/Gallery.h"
#include "tools/gallery/SubjectParts.h"
#include "tools/gallery/Subjects.h"

namespace tw::gallery {

namespace {

// The hero's MP as the slot asks for it; no companion.
class SlotWorld : public SkillWorld {
public:
    explicit SlotWorld(int32_t mp) : mp_(mp) {}
    int32_t getHeroInfo(int32_t) const override { return -1; }
    void setHeroInfo(int32_t, int32_t) override {}
    int32_t getHeroMP() const override { return mp_; }
    bool isSoulMerged() const override { return false; }
    int32_t getSoulFighterLevel() const override { return -1; }
    std::shared_ptr<Skill> getSoulSkill(int32_t) const override { return nullptr; }
    void updateSoulSkills() override {}

private:
    int32_t mp_;
};

constexpr int kHudForm = 14;
constexpr int kKeyOneElement = 23;
// The swordsman's whirlwind: a cooldown of 120 frames, 30 MP.
constexpr int32_t kRole = 0;
constexpr int32_t kSkillID = 1;

}  // namespace

bool renderSkillSlot(const std::string& state, datafmt::RgbaImage& out, std::string& error) {
    if (state != "idle" && state != "cooldown" && state != "mp-short")
        return error = "--skill-slot takes idle, cooldown or mp-short", false;
    if (!loadScreenResources(error)) return false;
    SlotWorld world(state == "mp-short" ? 10 : 100);
    SkillWorld::install(&world);
    SkillManager& skills = SkillManager::instance();
    skills.initHeroSkills(kRole);
    std::shared_ptr<Skill> skill = skills.getSkill(kSkillID);
    bool ok = skill != nullptr;
    if (!ok) error = "role " + std::to_string(kRole) + " has no skill " + std::to_string(kSkillID);
    // The icon is a level animation, loaded as a level loads it.
    if (ok && skill->getActionRef(Skill::kIcon).source == 0)
        ok = loadLevelAnimations({skill->getActionRef(Skill::kIcon).animationId}, error);
    if (ok) {
        skills.setSlotSkill(0, kSkillID);
        if (state == "cooldown") {
            // Started by a bare object, then 90 of its 120 frames run down.
            engine::RefPtr<GameObject> user(GameObject::create());
            skill->start(user.get());
            for (int frame = 0; frame < 90; ++frame) skills.update();
        }
        engine::RefPtr<TWUILayer> screen = TWUILayer::create(engine::Touch::DispatchMode::ONE_BY_ONE);
        UISkillSlot* slot = UISkillSlot::create(kHudForm, kKeyOneElement, 1);
        slot->setSkillIcon(AniPlayerUINode::createWithInfo(skill->getActionRef(Skill::kIcon), false));
        screen->addChild(slot, slot->getElementZOrder());
        screen->update(0);
        // The slot reads its skill while it is drawn: the second picture
        // shows what the first one read.
        drawAndRead(screen, 1280, 720);
        out = drawAndRead(screen, 1280, 720);
        runPosted();
    }
    skills.getSkills().clear();
    SkillWorld::install(nullptr);
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
    releaseScreenResources();
    return ok;
}

}  // namespace tw::gallery
