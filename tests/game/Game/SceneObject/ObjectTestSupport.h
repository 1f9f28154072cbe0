#pragma once

#include <gtest/gtest.h>

#include <array>
#include <initializer_list>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/2d/Node.h"
#include "engine/2d/Scene.h"
#include "game/Component/UI/UIResourceData.h"
#include "game/Base/exit/GameLifetime.h"
#include "game/Component/AI/AIDataLoader.h"
#include "game/Component/Animation/AniPlayer.h"
#include "game/Component/Resource/ResourceLoader.h"
#include "game/Game/AI/AICondition.h"
#include "game/Game/GameData/GameDataManager.h"
#include "game/Game/GameState/CameraManager.h"
#include "game/Game/GameState/ObjectWorldLink.h"
#include "game/Game/Goods/BaseGood.h"
#include "game/Game/SceneObject/ControlFieldObject.h"
#include "game/Game/SceneObject/GameObject.h"
#include "game/Game/SceneObject/GameObjectManager.h"
#include "tests/game/Component/Animation/AniPlayerFixture.h"
#include "tests/game/Game/SceneObject/FighterTestData.h"
#include "tools/datafmt/FontFormats.h"
#include "tools/datafmt/ImageEncode.h"
#include "tools/datafmt/UIFormFormats.h"
#include "tools/datafmt/FontFormats.h"
#include "tools/datafmt/GameDataFormats.h"
#include "tools/datafmt/ImageEncode.h"
#include "tools/datafmt/LogicFormats.h"

namespace tw::test {

// The game around the objects, as a test sets it: the game manager's frame
// state, the script triggers, and a camera view and map with walls at given
// coordinates (or the real camera and map manager).
class TestWorld : public ObjectWorldLink {
public:
    bool aiPaused = false;
    GameObject* hero = nullptr;
    int32_t lockMode = 0;
    engine::Rect lockRect;
    float moveScale = 1;
    Trailer trailer;
    bool scriptPaused = false;
    int32_t hint = -1;
    bool summary = false;
    int32_t gameMode = 0;
    int32_t heroRole = 0;
    bool soul = false;
    int32_t soulAI = -1, soulAnimation = -1, soulAction = 0;
    std::vector<GameObject*> triggerRuns;

    bool realCameraAndMap = false;
    engine::Rect view{0, 0, 1280, 720};
    engine::Size map{4000, 720};
    std::vector<float> wallsX, wallsY;  // a wall fills from its coordinate on

    bool isAIPaused() const override { return aiPaused; }
    GameObject* getHero() const override { return hero; }
    int32_t getLockMode() const override { return lockMode; }
    engine::Rect getLockRect() const override { return lockRect; }
    void setCameraLock(const engine::Rect& rect, int32_t mode) override {
        lockRect = rect;
        lockMode = mode;
    }
    float getMoveScale() const override { return moveScale; }
    Trailer getTrailer() const override { return trailer; }
    bool isScriptQueuePaused() const override { return scriptPaused; }
    void setDirectionHint(int32_t h) override { hint = h; }
    bool isLevelSummaryShowing() const override { return summary; }
    int32_t getGameMode() const override { return gameMode; }
    int32_t getHeroRole() const override { return heroRole; }
    bool getSoulMerge(int32_t& ai, int32_t& animation, int32_t& action) const override {
        ai = soulAI, animation = soulAnimation, action = soulAction;
        return soul;
    }
    void runScriptTriggers(GameObject* object) override { triggerRuns.push_back(object); }
    // The settlement's boxes each entry left, then kept by the game.
    struct LevelRewards {
        int32_t small = 0, big = 0;
        MoneyInfo price;
        std::string name;
    };
    std::vector<LevelRewards> rewards;
    // The world map: the selections asked for (their entry missions), the
    // camera's fixed points (smooth or not), the towers opened (count,
    // scene) and a pending delayed callback.
    std::vector<int32_t> selections;
    std::vector<std::pair<engine::Vec2, bool>> cameraPoints;
    std::vector<std::pair<int32_t, int32_t>> towers;
    bool delayedCallback = false;
    void requestDungeonSelection(int32_t mission, Entries first, Entries second, bool flag) override {
        selections.push_back(mission);
        ObjectWorldLink::requestDungeonSelection(mission, std::move(first), std::move(second), flag);
    }
    void setCameraFixedPoint(const engine::Vec2& p, bool smooth) override { cameraPoints.push_back({p, smooth}); }
    void openDemonTower(const GoodsCountInfo& item, int32_t scene) override { towers.push_back({item.count, scene}); }
    bool hasDelayedCallback() const override { return delayedCallback; }
    void setLevelRewardInfo(int32_t small, int32_t big, const MoneyInfo& price, const std::string& name) override {
        rewards.push_back({small, big, price, name});
        ObjectWorldLink::setLevelRewardInfo(small, big, price, name);
    }
    std::vector<SceneObject*> heroDeaths;
    bool deathPutOff = false;  // onHeroDead answers "not yet"
    bool onHeroDead(SceneObject* dead) override {
        heroDeaths.push_back(dead);
        return !deathPutOff;
    }
    std::vector<int32_t> fightChanges;
    void showFightChangeNumber(int32_t change) override { fightChanges.push_back(change); }
    std::vector<std::array<int32_t, 3>> shakes;
    void shakeScreen(int32_t x, int32_t y, int32_t frames) override { shakes.push_back({x, y, frames}); }
    // The fight as the game would count it.
    int32_t slowMode = 0;
    int32_t combo = 0, heroHits = 0, flashes = 0;
    std::vector<int32_t> vibrations;
    std::vector<SceneObject*> fightTargets;
    bool soulEndure = false;
    int32_t soulUp = 0, soulDown = 0;
    void setSlowMotion(float factor, int32_t mode) override {
        moveScale = factor;
        slowMode = mode;
    }
    void addComboHit() override { ++combo; }
    void addHeroHitCount() override { ++heroHits; }
    void vibrate(int32_t duration) override { vibrations.push_back(duration); }
    void playCriticalFlash() override { ++flashes; }
    void showFightTarget(SceneObject* target) override { fightTargets.push_back(target); }
    bool isSoulEndure() const override { return soulEndure; }
    int32_t getSoulDamageUp() const override { return soulUp; }
    int32_t getSoulDamageDown() const override { return soulDown; }

    // The wall bands of every map column: zone 1 above `upperBand`, 2 below
    // `lowerBand`.
    float upperBand = -1e9f, lowerBand = 1e9f;
    int32_t getSlowMotionMode() const override { return slowMode; }
    int32_t getDepthZone(const engine::Vec2& p) const override {
        if (realCameraAndMap) return ObjectWorldLink::getDepthZone(p);
        return p.y < upperBand ? 1 : (p.y > lowerBand ? 2 : 0);
    }

    engine::Rect getViewRect() const override { return realCameraAndMap ? ObjectWorldLink::getViewRect() : view; }
    engine::Vec2 getViewOrigin() const override {
        return realCameraAndMap ? ObjectWorldLink::getViewOrigin() : view.origin;
    }
    engine::Size getMapSize() const override { return realCameraAndMap ? ObjectWorldLink::getMapSize() : map; }
    float findWallX(float from, float to, float y) const override {
        if (realCameraAndMap) return ObjectWorldLink::findWallX(from, to, y);
        return wallOnTheWay(wallsX, from, to);
    }
    float findWallY(float from, float to, float x) const override {
        if (realCameraAndMap) return ObjectWorldLink::findWallY(from, to, x);
        return wallOnTheWay(wallsY, from, to);
    }

private:
    static float wallOnTheWay(const std::vector<float>& walls, float from, float to) {
        float found = -1;
        for (float w : walls) {
            if (to > from && w > from && w <= to && (found == -1 || w - 1 < found)) found = w - 1;
            if (to < from && w < from && w >= to && (found == -1 || w + 1 > found)) found = w + 1;
        }
        return found;
    }
};

// One actor type of the level tables.
struct ActorTypeSpec {
    int16_t animation = -1;
    int16_t objectType = 0;
    int8_t kind = 0;
};

// An actor's words: 0 type, 2 flags, 7 action, 8 and 9 spawn point, 10 to
// 13 area; more words by number.
inline std::vector<int> actorWords(int type, engine::Vec2 spawn, engine::Rect area = {},
                                   std::map<int, int> more = {}) {
    std::vector<int> w(24, 0);
    w[0] = type;
    w[8] = int(spawn.x);
    w[9] = int(spawn.y);
    w[10] = int(area.origin.x);
    w[11] = int(area.origin.y);
    w[12] = int(area.origin.x + area.size.width);
    w[13] = int(area.origin.y + area.size.height);
    for (const auto& [k, v] : more) {
        if (k >= int(w.size())) w.resize(size_t(k) + 1, 0);
        w[size_t(k)] = v;
    }
    return w;
}

// The actor-type and scene-actor tables of the resource loader for a test,
// emptied again at the end.
class LevelData {
public:
    LevelData() = default;
    LevelData(const std::vector<ActorTypeSpec>& types, const std::vector<std::vector<int>>& actors) {
        set(types, actors);
    }
    ~LevelData() {
        auto& g = ResourceLoader::globals();
        g.actorTypeAnimationIDs.clear();
        g.actorTypeObjectTypes.clear();
        g.actorTypeKinds.clear();
        g.actorTypeCount = 0;
        ResourceLoader::clearSceneData();
    }
    void set(const std::vector<ActorTypeSpec>& types, const std::vector<std::vector<int>>& actors) {
        auto& g = ResourceLoader::globals();
        const auto n = static_cast<uint32_t>(types.size());
        g.actorTypeCount = static_cast<uint16_t>(n);
        g.actorTypeAnimationIDs.init(n);
        g.actorTypeObjectTypes.init(n);
        g.actorTypeKinds.init(n);
        for (uint32_t i = 0; i < n; ++i) {
            g.actorTypeAnimationIDs[i] = types[i].animation;
            g.actorTypeObjectTypes[i] = types[i].objectType;
            g.actorTypeKinds[i] = types[i].kind;
        }
        auto& s = ResourceLoader::scene();
        s.sceneActorCount = static_cast<int32_t>(actors.size());
        s.sceneActorStarts.init(static_cast<uint32_t>(actors.size()) + 1);
        std::vector<int> words;
        for (size_t a = 0; a < actors.size(); ++a) {
            s.sceneActorStarts[static_cast<uint32_t>(a)] = static_cast<int>(words.size());
            words.insert(words.end(), actors[a].begin(), actors[a].end());
        }
        s.sceneActorStarts[static_cast<uint32_t>(actors.size())] = static_cast<int>(words.size());
        s.sceneActorData.init(static_cast<uint32_t>(words.size()));
        for (size_t i = 0; i < words.size(); ++i) s.sceneActorData[static_cast<uint32_t>(i)] = words[i];
    }
};

// ---- AI data written by the data writer ----

// The condition and action types with the element codes the creators read:
// 0 int, 1 string, 5 pair, 6 list.
inline void declareAITypes(datafmt::AIDataFile& f) {
    f.condTypes = {{0, {}},         {1, {}},     {2, {0, 0}},    {3, {1, 0}},    {4, {0}},     {5, {0, 0}},
                   {6, {0, 0, 0, 0}}, {7, {0, 0}}, {8, {1, 0, 0}}, {9, {6, 0}},    {10, {0}},    {11, {0, 0, 0}},
                   {12, {0, 0, 0, 0}}, {13, {6}},  {14, {6, 0, 0}}, {15, {0}},     {16, {0, 0}}};
    f.actionTypes = {{0, {1}},    {1, {5, 0}}, {2, {6}},    {3, {}},     {4, {0}},     {5, {0}},
                     {6, {0}},    {7, {1, 0}}, {8, {0, 0, 0}}, {9, {}},  {10, {0, 0}}, {11, {0, 0, 0}},
                     {12, {0}},   {13, {}},    {14, {0, 0}}, {15, {}},    {16, {0, 0}}, {17, {0, 0}},
                     {18, {0, 0}}, {19, {0, 0}}, {20, {0}},  {21, {0}},   {22, {1, 0, 0}}};
}

inline datafmt::AIValue I(int32_t v) { return datafmt::AIValue::integer(v); }
inline datafmt::AIValue S(std::string s) { return datafmt::AIValue::string(std::move(s)); }
inline datafmt::AIValue L(std::vector<int32_t> l) { return datafmt::AIValue::ints(std::move(l)); }

inline datafmt::AICondSpec cond(int16_t type, std::vector<datafmt::AIValue> values = {}, int8_t join = 0) {
    return datafmt::AICondSpec{join, type, std::move(values)};
}
inline datafmt::AIActionSpec act(int16_t type, std::vector<datafmt::AIValue> values = {}) {
    return datafmt::AIActionSpec{type, std::move(values)};
}
// Condition 8 "name" == 1, a switch the test flips through the context.
inline datafmt::AICondSpec flag(const std::string& name, int8_t join = 0) {
    return cond(8, {S(name), I(1), I(1)}, join);
}
// Action 7: stores the value under the name.
inline datafmt::AIActionSpec store(const std::string& name, int32_t value) { return act(7, {S(name), I(value)}); }

// Writes the file with the data writer and loads it into the game's AI data.
inline void loadAI(const datafmt::AIDataFile& file) {
    std::string bytes, error;
    ASSERT_TRUE(datafmt::writeAIData(file, bytes, error)) << error;
    AIDataLoader::instance() = AIDataLoader();
    auto in = testsupport::streamOf(bytes);
    ASSERT_TRUE(AIDataLoader::instance().load(*in, error)) << error;
}

// One AI type from states given as {name, blocks}.
inline datafmt::AIDataFile aiFile(std::vector<datafmt::AIStateSpec> states) {
    datafmt::AIDataFile f;
    declareAITypes(f);
    datafmt::AITypeSpec type;
    type.name = "test";
    type.states = std::move(states);
    f.types = {type};
    return f;
}

inline int32_t datum(const GameObject::Machine& m, const std::string& name) {
    const auto& d = m.context.get(name);
    return d ? d->value : -999;
}

inline void setDatum(GameObject::Machine& m, const std::string& name, int32_t v) {
    m.context.set(name, std::make_shared<AIContext::DataInGame>(v));
}

// ---- building objects and reading what they show ----

// A game object for a test, made the way the game makes one: of a kind (any
// class with a create()), with the player of an animation (0 unless told
// otherwise) placed at a map point that is also where it started, facing
// right unless told, in a group, with the machine of an AI type in its
// first group, listed and under the game root. `runTime` makes it an object
// made at run time (the fallback actor: it appears at once and ticks
// without level tables), `shown` one with the visible bit as well;
// `fromActor` ties it to a row of the level's actor table.
template <typename T>
class ObjectBuilder {
public:
    ObjectBuilder(T* object, TestWorld& world) : object_(object), world_(world) {}

    ObjectBuilder& at(engine::Vec2 p) {
        spawn_ = at_ = p;
        return *this;
    }
    // Started at `at`, now stands at `p`.
    ObjectBuilder& movedTo(engine::Vec2 p) {
        at_ = p;
        return *this;
    }
    ObjectBuilder& animation(int32_t id) {
        animation_ = id;
        return *this;
    }
    ObjectBuilder& noAnimation() { return animation(-1); }
    ObjectBuilder& facingLeft() {
        left_ = true;
        return *this;
    }
    ObjectBuilder& group(GameObjGroupID g) {
        group_ = g;
        return *this;
    }
    ObjectBuilder& category(int32_t c) {
        category_ = c;
        return *this;
    }
    ObjectBuilder& ai(AIID id) {
        ai_ = id;
        return *this;
    }
    ObjectBuilder& runTime() {
        runTime_ = true;
        return *this;
    }
    ObjectBuilder& shown() {
        visibleBit_ = true;
        return runTime();
    }
    ObjectBuilder& fromActor(uint32_t levelIndex) {
        actor_ = static_cast<int32_t>(levelIndex);
        return *this;
    }
    // Follows the cut scenes' key frames of this actor index.
    ObjectBuilder& cutSceneActor(int32_t index) {
        cutScene_ = index;
        return *this;
    }
    // The world's hero.
    ObjectBuilder& hero() {
        hero_ = true;
        return *this;
    }
    // Listed with the goods on the ground instead of the actors.
    ObjectBuilder& goods() {
        goods_ = true;
        return *this;
    }
    // Neither listed nor under the game root.
    ObjectBuilder& unlisted() {
        listed_ = false;
        return *this;
    }

    T* build() {
        T* o = object_;
        o->setMapPos(at_);
        o->setSpawnPos(spawn_);
        if (actor_ >= 0) o->setObjDataID(IDBase<unsigned int>(static_cast<unsigned int>(actor_)));
        if (runTime_) o->setFallbackDataID(0);
        if (visibleBit_) o->addStateFlags(GameObject::kVisibleFlag);
        if (animation_ >= 0) {
            o->setAnimationID(animation_);
            o->initAfterCreate();
        }
        if (category_ >= 0) o->setObjCategory(category_);
        if (left_) o->setFaceDirection(0);
        o->setGroupID(group_);
        o->setTrailerActorIndex(cutScene_);
        if (ai_ >= 0) {
            o->initAIByID(ai_);
            o->getCurAIMachine().setFirstGroup();
        }
        if (goods_) GameObjectManager::instance().addGoodObject(o);
        else if (listed_) GameObjectManager::instance().addObject(o);
        if (hero_) world_.hero = o;
        return o;
    }
    operator T*() { return build(); }

private:
    T* object_;
    TestWorld& world_;
    engine::Vec2 at_, spawn_;
    int32_t animation_ = 0;
    bool left_ = false;
    GameObjGroupID group_ = -1;
    int32_t category_ = -1;
    AIID ai_ = -1;
    bool runTime_ = false;
    bool visibleBit_ = false;
    int32_t actor_ = -1;
    int32_t cutScene_ = -1;
    bool hero_ = false;
    bool goods_ = false;
    bool listed_ = true;
};

// Where the object stands on the map: the point the camera follows.
inline engine::Vec2 mapPointOf(GameObject* o) { return o->getCameraPoint(); }
// Whether its figure is drawn mirrored, facing left.
inline bool facesLeft(const GameObject* o) { return o->getAniPlayer() && o->getAniPlayer()->isFlipX(); }
// The move the object asked for this frame, taken as its tick takes it
// (map edges, camera lock, walls): answers how far it went.
inline engine::Vec2 takeStep(GameObject* o) {
    const engine::Vec2 before = mapPointOf(o);
    o->updateScreenPosition();
    return mapPointOf(o) - before;
}
// Frames the object has been shown in a row, as its AI's timer test sees
// them (-1 past `limit`).
inline int32_t framesShown(GameObject* o, int32_t limit = 1000) {
    GameObject::Machine& m = o->getCurAIMachine();
    for (int32_t n = 0; n <= limit; ++n)
        if (cond::CondObjectTimerTest{1, n}(m, m.context)) return n;
    return -1;
}
// Puts an object elsewhere mid-test, as a push or a flash would.
inline void moveTo(GameObject* o, engine::Vec2 p) { o->setMapPos(p); }
// The move an object asks for this frame, as its AI would ask it.
inline void requestMove(GameObject* o, engine::Vec2 delta) { o->setMoveDelta(delta); }
// The fight area an object belongs to, and tying it to one: the one place
// tests reach that link.
inline ControlFieldObject* fieldOf(const GameObject* o) { return o->controlField(); }
inline void linkToField(GameObject* o, ControlFieldObject* field) { o->setControlField(field); }
// The area a fight area arms when it is done.
inline GameObject* nextAreaOf(const ControlFieldObject* field) { return field->nextArea_.get(); }
// The target the machine's run chose, and aiming it by hand: the one place
// tests reach the machine's target.
inline GameObject* targetOf(const GameObject::Machine& m) { return m.context.target.get(); }
inline void aimAt(GameObject::Machine& m, GameObject* target) { m.context.target = target; }

// The fighters' number font "fonts/NumDamage.fnt" with its page: white
// digits 10 x 16 and a white 10 x 4 minus. Every test that shows numbers
// writes this same font, since a font stays cached by name for the process.
inline void putNumberFont(BundleDir& bundle) {
    datafmt::FntSpec fnt;
    fnt.lineHeight = 20;
    fnt.base = 18;
    fnt.scaleW = 128;
    fnt.scaleH = 16;
    fnt.page = "NumDamage.png";
    for (uint32_t d = 0; d < 10; ++d) fnt.chars.push_back({'0' + d, uint16_t(d * 11), 0, 10, 16, 0, 2, 12, 0, 15});
    fnt.chars.push_back({'-', 110, 6, 10, 4, 0, 8, 12, 0, 15});
    bundle.put("fonts/NumDamage.fnt", datafmt::writeFntText(fnt));
    datafmt::RgbaImage page(128, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 128; ++x) {
            const bool glyph = x % 11 < 10 && (x < 110 || (y >= 6 && y < 10 && x < 120));
            uint8_t* p = page.at(x, y);
            p[0] = p[1] = p[2] = p[3] = glyph ? 255 : 0;
        }
    bundle.put("fonts/NumDamage.png", datafmt::encodePNG(page));
}

// A running scene with the game root in it, the test world installed and
// animation 0 (two actions with body and attack boxes) loaded. The game's
// managers go down before the director ends.
class ObjectTest : public AnimDrawTest {
protected:
    ObjectTest() : ObjectTest(playerArchive(), {0}) {}
    // The level animations `ids` of the archive instead.
    ObjectTest(const datafmt::AniArchiveSpec& archive, std::vector<int> ids) {
        std::map<std::string, std::string> files;
        std::string error;
        EXPECT_TRUE(datafmt::writeSplitArchive(archive, files, error)) << error;
        for (const auto& [name, bytes] : files) bundle_.put(name, bytes);
        deferMLGCompletion = false;
        auto list = idList(std::move(ids));
        testing::internal::CaptureStdout();
        AniData::loadAnimations("ani/ani.a", list, tables_.animations(), tables_.images(), true);
        testing::internal::GetCapturedStdout();
        AniData::setPlaySoundHook([](int) {});
        FighterTestData::load();
        ObjectWorldLink::install(&world_);
        root_ = engine::Node::create();
        scene_->addChild(root_);
        manager().setObjectRoot(root_, nullptr);
    }
    ~ObjectTest() override {
        runPosted();
        ObjectWorld::install(nullptr);
        CameraManager::setGameValuesHook(nullptr);
        AniData::setPlaySoundHook(nullptr);
        deferMLGCompletion = true;
        GameLifetime::shutdown();
    }
    static GameObjectManager& manager() { return GameObjectManager::instance(); }

    // A game object of a kind, set up through the builder.
    template <typename T = GameObject>
    ObjectBuilder<T> object(T* made = T::create()) {
        return ObjectBuilder<T>(made, world_);
    }

    // Form 14 with the monster HP bar's two widgets (background 95 x 15,
    // bar 89 x 9), loaded as the UI forms a monster builds its bar from.
    void loadMonsterBarForm() {
        datafmt::UIFormFile forms;
        forms.forms.resize(15);
        forms.forms[14] = {datafmt::UIWidgetRecord::make(datafmt::UIWidgetRecord::kImage, 0, -1, 0, 0, 0, 0, 0, 95, 15),
                           datafmt::UIWidgetRecord::make(datafmt::UIWidgetRecord::kBar, 0, -1, 0, 0, 0, 0, 0, 89, 9)};
        std::string bytes, error;
        EXPECT_TRUE(datafmt::writeUIForm(forms, bytes, error)) << error;
        bundle_.put(UIResourceData::kFormFile, bytes);
        testing::internal::CaptureStdout();
        UIResourceData::instance().loadUIForm(1, 1, 1);
        testing::internal::GetCapturedStdout();
    }


    BundleDir bundle_;
    LevelTables tables_{8, 8};
    TestWorld world_;
    engine::Node* root_ = nullptr;
};

}  // namespace tw::test
