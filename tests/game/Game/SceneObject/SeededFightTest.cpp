// Seeded fights on a small level: the hero against three monsters, driven
// only by keys and the stick written into the input records on fixed
// frames. The fighters' values are logged as the fight goes; the log must
// equal the stored one, and a second run in the same process must repeat it
// (one random engine, seeded, and nothing else that varies).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/base/Random.h"
#include "game/Game/Fight/JoyStateManager.h"
#include "game/Game/GameState/GameManager.h"
#include "game/Game/Goods/SoulFighter.h"
#include "game/Game/SceneObject/CombatMath.h"
#include "game/Game/SceneObject/SceneObject.h"
#include "game/Game/SceneObject/SoulObject.h"
#include "game/Game/GameData/Tables.h"
#include "game/Game/Skill/SkillManager.h"
#include "tests/game/Game/SceneObject/ObjectTestSupport.h"
#include "tests/support/Files.h"

namespace tw::test {
namespace {

// ---- the figures: one animation, its actions by meaning ----

namespace fightaction {
enum Action : int {
    kStand = 0,
    kWalk = 1,
    kAttack = 2,  // wind-up, one hit frame, recovery
    kHurt = 3,
    kDie = 4,
    kSlash = 5,   // a skill's action: two hit frames, the first at 150 %
    kLoop = 6,    // a charged skill's looping part: one hit frame
    kChange = 7,  // the transformation into the merged form and back
    kMerged = 8,  // the merged form standing
    kOrb = 9,     // a soul orb: the attack box it touches the hero with
    kCount
};
}  // namespace fightaction

struct FightFrame {
    int composite = 0;  // 0 body, 1 body and attack box
    int duration = 1;
    std::array<int8_t, 6> attributes{};
    std::vector<std::pair<int16_t, int16_t>> values;
};

datafmt::AniArchiveSpec fightArchive() {
    using namespace datafmt;
    using namespace fightaction;
    AniRecordSpec r;
    r.version = 203;
    r.slotMLGIds = {0};
    r.slotLists = {{}};
    r.slotAlternatives = {{}};
    r.imageRefs = {imageRef(0, 0)};
    r.frameBoxIndices = {0, 0, 0, 1};
    r.framePlacementCounts = {1, 1};
    r.framePlacementStart = {0, 1, 2};
    AniPlacement p;
    p.word = placementWord(0, 0);
    r.placements = {p, p};
    r.boxes1 = {{-20, -80, 20, 0}};
    r.boxes2 = {{0, 0, 0, 0}, {0, -80, 60, 0}};
    // Reaction 1 (hurt1), hit-stop 2, damage, no knock-back.
    const std::array<int8_t, 6> hit{1, 2, 0, 1, 0, 0};
    std::vector<std::vector<FightFrame>> actions(kCount);
    actions[kStand] = {{0, 4, {}, {}}};
    actions[kWalk] = {{0, 4, {}, {}}, {0, 4, {}, {}}};
    actions[kAttack] = {{0, 5, {}, {}}, {1, 1, hit, {}}, {0, 6, {}, {}}, {0, 4, {}, {}}};
    actions[kHurt] = {{0, 6, {}, {}}};
    actions[kDie] = {{0, 8, {}, {}}, {0, 8, {}, {}}};
    actions[kSlash] = {{0, 3, {}, {}}, {1, 1, hit, {{8, 150}}}, {0, 4, {}, {}}, {1, 1, hit, {}}, {0, 5, {}, {}}};
    actions[kLoop] = {{1, 1, hit, {}}, {0, 4, {}, {}}};
    actions[kChange] = {{0, 5, {}, {}}, {0, 5, {}, {}}};
    actions[kMerged] = {{0, 4, {}, {}}};
    actions[kOrb] = {{1, 4, {}, {}}};
    int word = 0;
    for (const auto& frames : actions) {
        r.actionBytes.push_back(0);
        r.actionFrameCounts.push_back(int16_t(frames.size()));
        r.actionFirstWord.push_back(int16_t(word));
        for (const FightFrame& f : frames) {
            r.sequenceFrames.push_back(controlWord(f.duration));
            r.sequenceFrames.push_back(int16_t(f.composite));
            AniSequenceDetail d;
            d.attributes = f.attributes;
            d.values = f.values;
            r.details.push_back(d);
            word += 2;
        }
    }
    r.actionFirstWord.push_back(int16_t(word));
    AniArchiveSpec archive;
    archive.records = {r};
    std::vector<MlgFrame> image = {{41, 16, 16, 0, 0}};
    archive.images.push_back(mlgOf(quadrantSheet(16, 16, image), image));
    return archive;
}

// ---- the AI: two heroes, the monster, the companion, the merged hero ----

enum FightAI : int { kSwordsmanAI = 0, kMageAI = 1, kMonsterAI = 2, kSoulAI = 3, kMergedAI = 4 };

using datafmt::AIBlockSpec;
using datafmt::AIStateSpec;

AIBlockSpec block(std::vector<datafmt::AICondSpec> c, std::vector<datafmt::AIActionSpec> a,
                  std::vector<datafmt::AIActionSpec> otherwise = {}) {
    return AIBlockSpec{std::move(c), std::move(a), std::move(otherwise)};
}
datafmt::AIActionSpec playAction(int action, int mode) { return act(1, {L({0, action}), I(mode)}); }
datafmt::AIActionSpec changeGroup(const std::string& g) { return act(0, {S(g)}); }
datafmt::AIActionSpec attackGroup(int g) { return act(2, {L({g})}); }
datafmt::AICondSpec entered() { return cond(1); }
datafmt::AICondSpec finished(int8_t join = 0) { return cond(4, {I(2)}, join); }
datafmt::AICondSpec key(int k, int state, int8_t join = 0) { return cond(7, {I(k), I(state)}, join); }
datafmt::AICondSpec always() { return cond(0); }
const datafmt::AIActionSpec kBreak = act(3);

// A group that plays an action once and goes back to "stand" at its end,
// attacking `targets` on the way when it is given.
AIStateSpec onceThenStand(const std::string& name, int action, int targets = -1) {
    std::vector<datafmt::AIActionSpec> meanwhile;
    if (targets >= 0) meanwhile.push_back(attackGroup(targets));
    meanwhile.push_back(kBreak);
    return {name, {block({entered()}, {playAction(action, 4)}), block({finished()}, {changeGroup("stand")}, meanwhile)}};
}
AIStateSpec holdAction(const std::string& name, int action) {
    return {name, {block({entered()}, {playAction(action, 4)}), block({always()}, {kBreak})}};
}

// A hero (group 0): the stick walks, key 0 attacks, keys 1 to 4 start the
// skills of slots 0 to 3. `standing` is the action the form stands in.
datafmt::AITypeSpec heroAI(const std::string& name, int standing, int attack) {
    using namespace fightaction;
    auto keys = [](std::vector<AIBlockSpec>& blocks) {
        blocks.push_back(block({key(0, 1)}, {changeGroup("attack1")}));
        // A skill key held casts as soon as the hero can.
        for (int k = 1; k <= 4; ++k)
            blocks.push_back(block({key(k, 1, 1), key(k, 3)}, {act(7, {S("skillIndex"), I(k - 1)}), act(13)}));
    };
    std::vector<AIBlockSpec> stand{block({entered()}, {playAction(standing, 0), act(12, {I(0)})})};
    keys(stand);
    stand.push_back(block({cond(6, {I(0), I(3), I(0), I(0)})}, {changeGroup("walk")}, {kBreak}));
    std::vector<AIBlockSpec> walk{block({entered()}, {playAction(kWalk, 0)})};
    keys(walk);
    walk.push_back(block({cond(6, {I(0), I(3), I(0), I(0)})}, {act(6, {I(0)}), act(18, {I(0), I(0)}), kBreak},
                         {changeGroup("stand")}));
    datafmt::AITypeSpec t;
    t.name = name;
    t.states = {{"stand", stand},
                {"walk", walk},
                {"attack1",
                 {block({entered()}, {playAction(attack, 4)}),
                  block({finished(0), key(0, 3)}, {changeGroup("attack2")}),
                  block({finished()}, {changeGroup("stand")}, {attackGroup(1), kBreak})}},
                onceThenStand("attack2", attack, 1),
                {"skill", {block({always()}, {attackGroup(1), kBreak})}},
                onceThenStand("hurt1", kHurt),
                onceThenStand("hurt2", kHurt),
                holdAction("hurt_floating", kHurt),
                onceThenStand("land", kStand),
                onceThenStand("denfence_break", kHurt),
                holdAction("die1", kDie),
                holdAction("change1", kChange),
                holdAction("change2", kChange)};
    return t;
}

// A monster (group 1): closes in on the hero once within 400, swings
// within 70, rests 30 frames between swings.
datafmt::AITypeSpec monsterAI() {
    using namespace fightaction;
    const auto near = [](int d, int8_t join = 0) { return cond(9, {L({0}), I(d)}, join); };
    datafmt::AITypeSpec t;
    t.name = "monster";
    t.states = {
        {"stand",
         {block({entered()}, {playAction(kStand, 0), act(12, {I(1)})}),
          block({near(400)}, {changeGroup("chase")}, {kBreak})}},
        {"chase",
         {block({entered()}, {playAction(kWalk, 0)}), block({near(70)}, {changeGroup("attack")}),
          block({near(500)}, {act(9), act(8, {I(0), I(0), I(4)}), kBreak}, {changeGroup("stand")})}},
        {"attack",
         {block({entered(), near(500)}, {act(9)}), block({entered()}, {playAction(kAttack, 4)}),
          block({finished()}, {changeGroup("rest")}, {attackGroup(0), kBreak})}},
        {"rest",
         {block({entered()}, {playAction(kStand, 0)}),
          block({cond(2, {I(4), I(30)})}, {changeGroup("chase")}, {kBreak})}},
        onceThenStand("hurt1", kHurt),
        onceThenStand("hurt2", kHurt),
        holdAction("hurt_floating", kHurt),
        onceThenStand("land", kStand),
        holdAction("die1", kDie),
    };
    return t;
}

datafmt::AIDataFile fightAI() {
    using namespace fightaction;
    datafmt::AIDataFile f;
    declareAITypes(f);
    datafmt::AITypeSpec soul;
    soul.name = "companion";
    soul.states = {{"stand", {block({always()}, {kBreak})}}};
    f.types = {heroAI("swordsman", kStand, kAttack), heroAI("mage", kStand, kSlash), monsterAI(), soul,
               heroAI("merged", kMerged, kSlash)};
    return f;
}

// ---- the tables ----

struct Hero {
    const char* name;
    int role;
    FightAI ai;
};
const Hero kHeroes[] = {{"swordsman", 0, kSwordsmanAI}, {"mage", 1, kMageAI}};

// Skill rows: two per role, a plain one and a charged one that loops its
// hit; the companion's two soul skills are in their own table.
struct SkillSpec {
    const char* name;
    int id, role, kind, cooldown, mana, loops, action;
};
const SkillSpec kSkills[] = {
    {"cleave", 100, 0, 0, 40, 10, 1, fightaction::kSlash},
    {"whirl", 101, 0, 1, 90, 20, 2, fightaction::kLoop},
    {"bolt", 200, 1, 0, 30, 12, 1, fightaction::kSlash},
    {"storm", 201, 1, 1, 120, 25, 3, fightaction::kLoop},
};

datafmt::DataTable skillTable() {
    using D = datafmt::DataCell;
    namespace col = tables::skill;
    datafmt::DataTable t;
    t.types.assign(41, 1);
    for (int c : {0, 1, 30, 32}) t.types[size_t(c)] = 0;
    for (int c : col::kActionColumns) t.types[size_t(c)] = 2;
    t.types[col::kNextRow] = 2;
    for (const SkillSpec& s : kSkills) {
        datafmt::DataRow row;
        for (int16_t type : t.types) row.cells.push_back(type == 0 ? D::string("") : type == 2 ? D::pair(0, 0) : D::integer(0));
        auto put = [&](int c, D cell) { row.cells[size_t(c)] = std::move(cell); };
        put(col::kName, D::string(s.name));
        put(col::kMaxLevel, D::integer(2));
        put(col::kSkillID, D::integer(s.id));
        put(col::kKind, D::integer(s.kind));
        // A charged skill winds up in the change action, loops its action
        // and ends on the slash; a plain one plays its action alone.
        put(col::kAction0, D::pair(0, fightaction::kChange));
        put(col::kAction1, D::pair(0, int16_t(s.action)));
        put(col::kAction2, D::pair(0, fightaction::kSlash));
        put(col::kAction4, D::pair(0, int16_t(s.kind == 1 ? fightaction::kSlash : s.action)));
        put(col::kLoopCount, D::integer(s.loops));
        put(col::kRowLevel, D::integer(1));
        put(col::kCooldown, D::integer(s.cooldown));
        put(col::kManaCost, D::integer(s.mana));
        put(col::kNextRow, D::pair(0, -1));
        put(col::kPrerequisite, D::integer(-1));
        put(col::kFollowSkill, D::integer(-1));
        put(col::kReturnSkill, D::integer(-1));
        put(col::kDamagePercent, D::integer(100));
        t.rows.push_back(row);
    }
    return t;
}

std::vector<datafmt::DataTable> fightTables() {
    using D = FighterTestData;
    std::vector<datafmt::DataTable> t = FighterTestData::tables();
    t[tables::kSkill] = skillTable();

    // The roles: the swordsman sturdier, the mage with more MP; each names
    // its two skills.
    datafmt::DataTable& roles = t[tables::kRole];
    for (int role = 0; role < 2; ++role) {
        auto& c = roles.rows[size_t(role)].cells;
        c[2] = D::i(role == 0 ? 900 : 700);  // HP
        c[6] = D::i(role == 0 ? 80 : 140);    // MP
        c[29] = D::i(role == 0 ? 70 : 60);    // attack
        c[31] = D::i(role == 0 ? 30 : 20);    // defence
        roles.rows[size_t(role)].list.clear();
        for (int r = 0; r < int(std::size(kSkills)); ++r)
            if (kSkills[r].role == role) roles.rows[size_t(role)].list.push_back({6, int16_t(r), 0, 0});
    }

    // The monsters: rows 0 to 2, each its own HP and attack; a kill gives
    // experience and a soul orb, no goods or copper.
    datafmt::DataTable& monsters = t[tables::kMonster];
    for (int m = 0; m < 3; ++m) {
        auto& c = monsters.rows[size_t(m)].cells;
        c[12] = D::i(300 + 60 * m);  // HP
        c[13] = D::i(45 + 5 * m);    // attack
        c[14] = D::i(10);            // defence
        c[18] = D::i(0);             // no goods
        c[20] = D::i(0);             // no copper heaps
        c[24] = D::i(50);            // soul energy of a kill: two fill the tiger
        c[27] = D::i(0);             // no copper per hit
        c[28] = D::i(100);           // always shown
        monsters.rows[size_t(m)].list.clear();
    }

    // The tiger: figure, AI, charge 100, a merge of 150 frames in the merged
    // form and machine, its orbs, no transformation bullet, two soul skills.
    datafmt::DataTable& fighters = t[tables::kSoulFighter];
    auto& tiger = fighters.rows[0].cells;
    tiger[0] = D::s("tiger");
    tiger[2] = D::p(0, fightaction::kStand);
    tiger[3] = D::i(kSoulAI);
    tiger[4] = D::i(100);
    tiger[5] = D::i(150);
    tiger[30] = D::p(0, fightaction::kMerged);
    tiger[31] = D::i(kMergedAI);
    tiger[32] = D::p(7, 1);
    tiger[33] = D::p(7, -1);
    tiger[53] = D::i(0);
    tiger[54] = D::i(1);
    tiger[55] = D::i(-1);
    tiger[56] = D::i(-1);
    datafmt::DataTable& soulSkills = t[tables::kSoulSkill];
    soulSkills.types = D::types(15);
    soulSkills.types[0] = soulSkills.types[1] = 0;
    soulSkills.types[2] = soulSkills.types[4] = soulSkills.types[14] = 2;
    soulSkills.rows = {D::row(soulSkills, {{0, D::s("roar")}, {2, D::p(0, fightaction::kSlash)}, {3, D::i(0)},
                                           {4, D::p(0, fightaction::kStand)}, {5, D::i(50)}, {13, D::i(-1)}}),
                       D::row(soulSkills, {{0, D::s("pounce")}, {2, D::p(0, fightaction::kLoop)}, {3, D::i(0)},
                                           {4, D::p(0, fightaction::kStand)}, {5, D::i(70)}, {13, D::i(-1)}})};
    // The departure effect: an animation this level does not load.
    t[tables::kConfig].rows[0].cells[18] = D::p(1, 0);
    // Bullet row 1: the orb, toward group 0 (the hero).
    datafmt::DataTable& bullets = t[tables::kBullet];
    bullets.types = D::types(18);
    bullets.types[2] = bullets.types[3] = 2;
    const auto orb = D::row(bullets, {{2, D::p(0, fightaction::kStand)}, {3, D::p(0, fightaction::kOrb)},
                                      {6, D::i(80)}, {8, D::i(300)}, {15, D::i(0)}, {17, D::i(40)}});
    bullets.rows = {orb, orb};
    return t;
}

// ---- the input ----

// What the player does on a frame: the stick held at an angle (or let go),
// a key pressed or released, or the soul button.
struct Input {
    enum Kind { kStick, kLetGo, kPress, kRelease, kSoul } kind;
    int frame;
    int value = 0;
};

// A fight: who plays, with or without the companion, the input, how long.
struct Fight {
    const char* name;
    Hero hero;
    bool soul;
    int frames;
    int logEvery;
    std::vector<Input> input;
};

// Walk right into the first two monsters and swing until they fall, walk
// on to the third and swing again; with the companion, the skills between
// the swings, the soul button once charged and the soul skills merged.
std::vector<Input> roadInput(bool withSkills) {
    std::vector<Input> in;
    auto walk = [&](int from, int to) {
        in.push_back({Input::kStick, from, 90});
        in.push_back({Input::kLetGo, to});
    };
    auto swing = [&](int from, int to) {
        for (int f = from; f < to; f += 12) {
            in.push_back({Input::kPress, f, 0});
            in.push_back({Input::kRelease, f + 2, 0});
        }
    };
    auto cast = [&](int slot, int f) {
        in.push_back({Input::kPress, f, slot + 1});
        in.push_back({Input::kRelease, f + 20, slot + 1});
    };
    walk(0, 40);
    swing(60, 560);
    walk(600, 680);
    swing(withSkills ? 730 : 690, 900);
    if (withSkills) {
        // Cast between two swings, while the hero stands.
        for (int f : {118, 358}) cast(0, f);
        for (int f : {238, 478}) cast(1, f);
        // Summoned once charged; merged, the same keys cast the soul skills.
        for (int f = 560; f < 600; f += 5) in.push_back({Input::kSoul, f});
        cast(0, 684);
        cast(1, 706);
        // The merge over, the hero's own skills again.
        cast(0, 790);
        cast(1, 840);
    }
    return in;
}

void PrintTo(const Fight& fight, std::ostream* os) { *os << fight.name; }

class SeededFightTest : public ObjectTest, public testing::WithParamInterface<Fight> {
protected:
    static constexpr int8_t kHeroKind = 3, kMonsterKind = 4;
    // The hero's start, then the three monsters'.
    static constexpr engine::Vec2 kSpawns[4] = {{300, 500}, {700, 490}, {900, 510}, {1150, 500}};

    // The game world of the tests with the companion's merge answered by
    // the game, as in play.
    struct FightWorld : TestWorld {
        bool getSoulMerge(int32_t& ai, int32_t& animation, int32_t& action) const override {
            return ObjectWorldLink::getSoulMerge(ai, animation, action);
        }
        bool isSoulEndure() const override { return ObjectWorldLink::isSoulEndure(); }
        int32_t getSoulDamageUp() const override { return ObjectWorldLink::getSoulDamageUp(); }
        int32_t getSoulDamageDown() const override { return ObjectWorldLink::getSoulDamageDown(); }
    };

    SeededFightTest() : ObjectTest(fightArchive(), {0}) {
        ObjectWorldLink::install(&fightWorld_);
        loadMonsterBarForm();
        GoodsTestData::load(fightTables());
        loadAI(fightAI());
        fightWorld_.map = {3000, 720};
        fightWorld_.view = {0, 0, 3000, 720};
        game().setGameMode(GameManager::kLevelMode);
    }
    ~SeededFightTest() override {
        clearFight();
        ObjectWorldLink::install(&world_);
        UIResourceData::instance().releaseAll();
    }
    static GameManager& game() { return GameManager::instance(); }

    // The level goes as a scene's would: its lists and its actors node with
    // everything on it (fighters, bodies, numbers, effects), so that nothing
    // of one fight ticks in the next.
    void clearFight() {
        manager().clearObjects();
        if (actors_) actors_->removeFromParentAndCleanup(true);
        actors_ = nullptr;
        manager().setObjectRoot(root_, nullptr);
        runPosted();
        game().setHeroObject(nullptr);
        game().clearHeroEquipments();
        game().setSoulInfo(SoulInfo());
        game().setFreshEntry(false);
        SkillManager::instance().getSkills().clear();
        combat::setDrawSource(nullptr);
    }

    // Builds the level: the hero at (300, 500) and three monsters ahead of
    // him, each from its actor row, after the hero put on the companion.
    void buildLevel(const Fight& fight) {
        const Hero& h = fight.hero;
        actors_ = engine::Node::create();
        root_->addChild(actors_.get());
        manager().setObjectRoot(actors_.get(), nullptr);
        game().setHeroInfo(heroinfo::kRole, h.role);
        game().setHeroInfo(heroinfo::kLevel, 1);
        game().setHeroInfo(heroinfo::kExperience, 0);
        // A fresh entry: the hero starts with full HP and MP.
        game().setFreshEntry(true);
        level_.set({{0, 1, kHeroKind}, {0, 1, kMonsterKind}}, {actorWords(0, kSpawns[0]), actorWords(1, kSpawns[1]),
                                                              actorWords(1, kSpawns[2]), actorWords(1, kSpawns[3])});
        if (fight.soul) {
            tiger_ = SoulFighter::create(BaseGood::eSoulFighter, 0);
            game().setHeroEquipment(GameManager::kSoulFighterSlot, tiger_);
        }
        SkillManager& skills = SkillManager::instance();
        skills.initHeroSkills(h.role);
        int slot = 0;
        for (const SkillSpec& s : kSkills) {
            if (s.role != h.role) continue;
            skills.getSkill(s.id)->setLevel(1);
            skills.setSlotSkill(slot++, s.id);
        }

        hero_ = makeFighter(kHeroKind, h.role, 0, kSpawns[0], h.ai, 0);
        fightWorld_.hero = hero_;
        for (int m = 0; m < 3; ++m)
            monsters_[m] = makeFighter(kMonsterKind, m, uint32_t(m + 1), kSpawns[m + 1], kMonsterAI, 1);
        if (fight.soul) {
            game().createSoulObject();
            soul_ = static_cast<SoulObject*>(game().getSoulObject());
            ASSERT_NE(soul_, nullptr);
        }
        JoyStateManager::instance().initJoys(1);
        KeyStateManager::instance().resize(13);
    }

    SceneObject* makeFighter(int kind, int row, uint32_t actor, engine::Vec2 at, AIID ai, GameObjGroupID group) {
        SceneObject* o = SceneObject::create();
        o->setActorKind(kind);
        o->setDataRow(row);
        return object(o).at(at).fromActor(actor).shown().ai(ai).group(group);
    }

    // One frame of play: the input of the frame, the game's frame logic
    // (skills, then keys), then a main-loop pass that ticks every object.
    void frame(const Fight& fight, int f) {
        for (const Input& in : fight.input) {
            if (in.frame != f) continue;
            switch (in.kind) {
                case Input::kStick: JoyStateManager::instance().setJoyState(0, 3, float(in.value), 1); break;
                case Input::kLetGo: JoyStateManager::instance().setJoyState(0, 2, 0, 0); break;
                case Input::kPress: KeyStateManager::instance().setTouchState(in.value, 1); break;
                case Input::kRelease: KeyStateManager::instance().setTouchState(in.value, 2); break;
                case Input::kSoul:
                    if (soul_) soul_->pressSoulButton();
                    break;
            }
        }
        SkillManager::instance().update();
        KeyStateManager::instance().update();
        step();
    }

    std::string line(const char* who, SceneObject* o) const {
        char text[200];
        // A fighter that fell and left the level shows as gone.
        std::snprintf(text, sizeof text, "%s hp %d mp %d x %.1f y %.1f %s\n", who, o->getObjPropertyValue(SceneObject::kHP),
                      o->getObjPropertyValue(SceneObject::kMP), double(o->mapPos().x), double(o->mapPos().y),
                      o->isVisible() ? o->getCurAIMachine().getCurGroupName().c_str() : "gone");
        std::string out = text;
        // The skill the fighter runs, by name.
        if (o->isSkillRunning() && o->curSkill()) out.insert(out.size() - 1, " " + o->curSkill()->getName());
        return out;
    }

    std::string snapshot(int f) const {
        std::string out = "frame " + std::to_string(f) + "\n";
        out += line("hero", hero_);
        for (int m = 0; m < 3; ++m) out += line(("monster" + std::to_string(m)).c_str(), monsters_[m]);
        if (soul_) {
            char text[160];
            std::snprintf(text, sizeof text, "soul state %d charge %d/%d merged %d left %d\n", soul_->getState(),
                          soul_->getCharge(), soul_->getFullCharge(), hero_->curAIMachine(), soul_->getMergedTimeLeft());
            out += text;
        }
        return out;
    }

    // What a fight came to, beside its log: that it was one.
    struct Outcome {
        std::string log;
        int heroStartHp = 0, heroLowestHp = 0;
        int monstersHit = 0, monstersFallen = 0;
        std::set<int> soulStates;
        int soulStateAtEnd = -1;
        std::set<std::string> casts;
    };

    // The whole fight from the seed.
    Outcome run(const Fight& fight) {
        combat::setDrawSource(nullptr);  // every roll from the one engine
        engine::RandomHelper::seed(7);
        buildLevel(fight);
        Outcome out;
        std::string& log = out.log;
        out.heroStartHp = out.heroLowestHp = hero_->getObjPropertyValue(SceneObject::kHP);
        // The first pass after a start may be skipped by the director: the
        // fight starts on a clock that already runs.
        step();
        const Skill* casting = nullptr;
        for (int f = 0; f < fight.frames; ++f) {
            frame(fight, f);
            // Every cast as it starts, between the snapshots.
            const Skill* now = hero_->isSkillRunning() ? hero_->curSkill().get() : nullptr;
            if (now && now != casting) {
                log += "frame " + std::to_string(f) + " casts " + now->getName() + "\n";
                out.casts.insert(now->getName());
            }
            casting = now;
            out.heroLowestHp = std::min(out.heroLowestHp, hero_->getObjPropertyValue(SceneObject::kHP));
            if (soul_) out.soulStates.insert(soul_->getState());
            if (f % fight.logEvery == 0 || f == fight.frames - 1) log += snapshot(f);
        }
        for (SceneObject* m : monsters_) {
            out.monstersHit += m->getObjPropertyValue(SceneObject::kHP) < m->getObjPropertyValue(SceneObject::kMaxHP);
            out.monstersFallen += !m->isVisible();
        }
        if (soul_) out.soulStateAtEnd = soul_->getState();
        hero_ = nullptr;
        soul_ = nullptr;
        clearFight();
        return out;
    }

    FightWorld fightWorld_;
    engine::RefPtr<engine::Node> actors_;
    LevelData level_;
    SceneObject* hero_ = nullptr;
    SceneObject* monsters_[3] = {};
    SoulObject* soul_ = nullptr;
    std::shared_ptr<BaseGood> tiger_;
};

// The stored log, or, with VANTOR_UPDATE_GOLDEN=1, the log written as the
// new stored one.
::testing::AssertionResult matchesStoredLog(const std::string& name, const std::string& log) {
    const std::string path = testsupport::dataPath("fight/" + name + ".log");
    if (const char* update = std::getenv("VANTOR_UPDATE_GOLDEN"); update && std::string(update) == "1") {
        std::ofstream out(path, std::ios::binary);
        out << log;
        return out ? ::testing::AssertionSuccess() : ::testing::AssertionFailure() << "cannot write " << path;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) return ::testing::AssertionFailure() << "no stored log " << path;
    std::stringstream stored;
    stored << in.rdbuf();
    if (stored.str() == log) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << path << " differs; this run's log:\n" << log;
}

TEST_P(SeededFightTest, TheSameSeedAndInputGiveTheStoredLogTwice) {
    const Fight& fight = GetParam();
    const Outcome first = run(fight);
    // A real fight: both sides landed hits and the hero brought monsters
    // down (their souls and experience go to him).
    EXPECT_LT(first.heroLowestHp, first.heroStartHp);
    EXPECT_EQ(first.monstersHit, 3);
    EXPECT_GE(first.monstersFallen, 2);
    if (fight.soul) {
        // Both skills of the hero and both of the tiger, merged.
        for (const SkillSpec& s : kSkills)
            if (s.role == fight.hero.role) EXPECT_EQ(first.casts.count(s.name), 1u) << s.name;
        EXPECT_EQ(first.casts.count("roar"), 1u);
        EXPECT_EQ(first.casts.count("pounce"), 1u);
        // Charged by the kills' orbs, summoned, merged, and the merge ran out.
        EXPECT_EQ(first.soulStates, (std::set<int>{0, 1, 2, 3, 4}));
        EXPECT_EQ(first.soulStateAtEnd, SoulObject::kCharging);
    } else {
        EXPECT_TRUE(first.casts.empty());
    }
    EXPECT_TRUE(matchesStoredLog(fight.name, first.log));
    const Outcome second = run(fight);
    EXPECT_EQ(second.log, first.log) << "a second run in the same process";
}

std::vector<Fight> fights() {
    return {{"three_monsters", kHeroes[0], false, 900, 30, roadInput(false)},
            {"swordsman_tiger", kHeroes[0], true, 950, 25, roadInput(true)},
            {"mage_tiger", kHeroes[1], true, 950, 25, roadInput(true)}};
}

INSTANTIATE_TEST_SUITE_P(Fights, SeededFightTest, testing::ValuesIn(fights()),
                         [](const testing::TestParamInfo<Fight>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tw::test
