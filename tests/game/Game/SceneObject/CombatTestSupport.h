#pragma once

#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "game/Game/GameState/GameManager.h"
#include "game/Game/SceneObject/CombatMath.h"
#include "game/Game/SceneObject/SceneObject.h"
#include "tests/game/Game/SceneObject/ObjectTestSupport.h"

namespace tw::test {

// Animation 0 of the combat tests: one action per frame kind below, each a
// single frame on the body box (-20, -80)-(20, 0); the hit frames also
// carry the attack box (0, -80)-(60, 0).
namespace combatframe {
enum Action : int {
    kStand = 0,
    kHit = 1,           // hurt1, hit-stop 2, damage, knock-back 5, knock-up 6
    kHitPercent0 = 2,   // kHit with value 8 = 0
    kHitPercent150 = 3, // kHit with value 8 = 150
    kLaunched = 4,
    kRelaunched = 5,
    kInvulnerable = 6,  // value 6 = 1
    kArmour = 7,        // value 7 = 1
    kSparkA = 8,
    kSparkB = 9,
    kGuard = 10,        // guard rectangle (0, -80, 40, 80)
    kLaunchHit = 11,    // reaction 3, damage
    kEvents = 12,       // forward step 7, jump -8, shake (3, 2, 4); three ticks
    kGlowOff = 13,      // values 6 = 0 and 7 = 0
    kSlow = 14,         // value 4 = 50
    kSelfBuffer = 15,   // value 19 = the regeneration row
    kPull = 16,         // pull 10 towards (map x + 50, map y) in a 200 x 200 area
    kPush = 17,         // push 12
    kDamageOnly = 18,   // damage without a reaction
    kHitHurt2 = 19,     // reaction 2
    kAfterImage = 20,   // an after-image attacker: live 10 ticks, 3 behind, half damage
    kSkillBuffers = 21, // value 18: the running skill's effects on the attacker
    kJumpHeld = 22,     // value 12 = 0: a jump holds where it is
    kCount
};
}  // namespace combatframe

inline datafmt::AniArchiveSpec combatArchive() {
    using namespace datafmt;
    using namespace combatframe;
    AniRecordSpec r;
    r.version = 203;
    r.slotMLGIds = {0};
    r.slotLists = {{}};
    r.slotAlternatives = {{}};
    r.imageRefs = {imageRef(0, 0)};
    r.frameBoxIndices = {0, 0, 0, 1};  // composite 0: body; 1: body and attack
    r.framePlacementCounts = {1, 1};
    r.framePlacementStart = {0, 1, 2};
    AniPlacement p;
    p.word = placementWord(0, 0);
    r.placements = {p, p};
    r.boxes1 = {{-20, -80, 20, 0}};
    r.boxes2 = {{0, 0, 0, 0}, {0, -80, 60, 0}};
    struct Frame {
        int composite = 0;
        int duration = 1;
        std::array<int8_t, 6> attributes{};
        std::vector<std::pair<int16_t, int16_t>> values;
        std::vector<std::array<int16_t, 5>> rects;
    };
    std::vector<Frame> frames(kCount);
    const std::array<int8_t, 6> hit{1, 2, 0, 1, 5, 6};
    frames[kHit] = {1, 1, hit, {}, {}};
    frames[kHitPercent0] = {1, 1, hit, {{8, 0}}, {}};
    frames[kHitPercent150] = {1, 1, hit, {{8, 150}}, {}};
    frames[kInvulnerable].values = {{6, 1}};
    frames[kArmour].values = {{7, 1}};
    frames[kGuard].rects = {{4, 0, -80, 40, 80}};
    frames[kLaunchHit] = {1, 1, {3, 2, 0, 1, 5, 6}, {}, {}};
    frames[kEvents] = {0, 3, {0, 0, 7, 0, 0, 0}, {{12, -8}, {9, 3}, {10, 2}, {11, 4}}, {}};
    frames[kGlowOff].values = {{6, 0}, {7, 0}};
    frames[kSlow].values = {{4, 50}};
    frames[kSelfBuffer].values = {{19, 12}};
    frames[kPull] = {1, 1, {}, {{0, 10}}, {{0, -100, -100, 200, 200}, {1, 50, 0, 1, 1}}};
    frames[kPush] = {1, 1, {}, {{1, 12}}, {}};
    frames[kDamageOnly] = {1, 1, {0, 2, 0, 1, 0, 0}, {}, {}};
    frames[kHitHurt2] = {1, 1, {2, 2, 0, 1, 0, 0}, {}, {}};
    frames[kAfterImage].values = {{14, 10}, {15, 50}, {16, 3}};
    frames[kSkillBuffers].values = {{18, 1}};
    frames[kJumpHeld].values = {{12, 0}};
    for (size_t a = 0; a < frames.size(); ++a) {
        r.actionBytes.push_back(0);
        r.actionFrameCounts.push_back(1);
        r.actionFirstWord.push_back(int16_t(2 * a));
        r.sequenceFrames.push_back(controlWord(frames[a].duration));
        r.sequenceFrames.push_back(int16_t(frames[a].composite));
        AniSequenceDetail d;
        d.attributes = frames[a].attributes;
        d.values = frames[a].values;
        d.rects = frames[a].rects;
        r.details.push_back(d);
    }
    r.actionFirstWord.push_back(int16_t(2 * frames.size()));
    AniArchiveSpec archive;
    archive.records = {r};
    std::vector<MlgFrame> image = {{41, 16, 16, 0, 0}};
    archive.images.push_back(mlgOf(quadrantSheet(16, 16, image), image));
    return archive;
}

// The fraction that gives roll r of 0..n.
inline double rollOf(int r, int n) { return (r + 0.5) / (n + 1); }

// An ability record and a running buffer, given to a fighter by hand.
inline ObjectSpecialData ability(ObjectSpecialEffectType t, int chance, int value, int value2 = 0) {
    ObjectSpecialData d;
    d.type_ = t;
    d.chance_ = chance;
    d.value_ = value;
    d.value2_ = value2;
    return d;
}
inline void runBuffer(SceneObject* o, ObjectSpecialEffectType t, int value) {
    ObjectBufferData b;
    b.type_ = t;
    b.value_ = value;
    b.remainFrames_ = 100;
    o->setBufferData(t, b);
}

// Fighters on the combat animation, their AI types (0 with the recoil
// group, 1 without) and rolls the test chooses.
class CombatTest : public ObjectTest {
public:
    static constexpr int kHero = 3, kMonster = 4, kNpc = 0;
    enum AIType { kRecoils = 0, kNoRecoil = 1, kUnhurt = 2 };

protected:
    CombatTest() : ObjectTest(combatArchive(), {0}) {
        datafmt::AIDataFile f;
        declareAITypes(f);
        datafmt::AITypeSpec recoils;
        recoils.name = "recoils";
        for (const char* g : {"stand", "hurt1", "hurt2", "hurt_floating", "denfence_break", "die1", "land"})
            recoils.states.push_back({g, {}});
        datafmt::AITypeSpec plain = recoils;
        plain.name = "plain";
        plain.states.erase(plain.states.begin() + 4);
        datafmt::AITypeSpec unhurt;  // no group a reaction changes to
        unhurt.name = "unhurt";
        unhurt.states = {{"stand", {}}};
        f.types = {recoils, plain, unhurt};
        loadAI(f);
    }
    ~CombatTest() override { combat::setDrawSource(nullptr); }

    // The next draws give these fractions, in order; then the engine's.
    void rolls(std::vector<double> us) {
        auto queue = std::make_shared<std::deque<uint32_t>>();
        for (double u : us) queue->push_back(combat::drawForFraction(u));
        combat::setDrawSource([queue]() -> uint32_t {
            if (queue->empty()) return combat::drawForFraction(0.5);
            const uint32_t d = queue->front();
            queue->pop_front();
            return d;
        });
    }

    // A fighter of a kind with its AI, in its first group, playing action.
    SceneObject* fighter(int kind, engine::Vec2 at, int action = combatframe::kStand, AIType ai = kRecoils,
                         bool left = false) {
        SceneObject* o = SceneObject::create();
        o->setActorKind(kind);
        o->setDataRow(3);  // the bare monster: no portrait
        ObjectBuilder<SceneObject> b = object(o);
        b.at(at).fromActor(0).shown().ai(ai).group(0);
        if (left) b.facingLeft();
        b.build();
        // No copper per hit unless a test gives it.
        o->setObjPropertyValue(SceneObject::kCopperPerHit, 0);
        play(o, action);
        return o;
    }
    static void play(SceneObject* o, int action) {
        o->getAniPlayer()->setActionAtFrame(action, 0, 0);
        o->getAniPlayer()->elapsed_ = 0;
    }
    // The fighter's values as the damage reads them.
    static void stats(SceneObject* o, int attack, int defence, int level, int power, int critical, int hp = 1000) {
        o->setObjPropertyValue(SceneObject::kMaxHP, hp);
        o->setObjPropertyValue(SceneObject::kHP, hp);
        o->setObjPropertyValue(SceneObject::kAttack, attack);
        o->setObjPropertyValue(SceneObject::kDefence, defence);
        o->setObjPropertyValue(SceneObject::kLevel, level);
        o->setObjPropertyValue(SceneObject::kPower, power);
        o->setObjPropertyValue(SceneObject::kCritical, critical);
        o->setObjPropertyValue(SceneObject::kHit, 10000);
        o->setObjPropertyValue(SceneObject::kDodge, 0);
        o->setObjPropertyValue(SceneObject::kKnockBackImmunity, 1);
    }
    static std::string group(SceneObject* o) { return o->getCurAIMachine().getCurGroupName(); }
    static int hp(SceneObject* o) { return o->getObjPropertyValue(SceneObject::kHP); }
};

}  // namespace tw::test
