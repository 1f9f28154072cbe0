/*
 * Plays frame-based sprite animations: each visit looks up the current action and frame in shared
 * AniData tables, lays the frame's image parts onto child sprites, then moves the clock on.
 * Creation takes a recycled player from a pool where it can, and surplus part sprites go to a
 * second pool, so the restart path and the first-time path must leave a player in the same state.
 * Frame lookups go through sequenceIndex, whose -1 stands for any missing data. The image table
 * and the effective slot ids are shared between players, so a player sets them again just before
 * it draws.
 */
#include "game/Component/Animation/AniPlayer.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

#include "engine/2d/sprites/Sprite.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Console.h"
#include "engine/base/Create.h"
#include "engine/base/Director.h"
#include "engine/base/EventDispatcher.h"
#include "engine/base/Random.h"
#include "engine/platform/GLHeaders.h"
#include "engine/renderer/GLProgramState.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"
#include "game/Base/tools/ObjectPool.h"
#include "game/Base/tools/Tools.h"
#include "game/Component/Animation/AniData.h"
#include "game/Component/Animation/ContractionMLG.h"
#include "game/Component/Resource/ResourceLoader.h"

namespace tw {

namespace {

// Stays empty until setUITablesHook is called; tablesFor then answers for UI animations with empty
// tables instead.
std::function<AniTableRef()> g_uiTables;
// Of these hooks, create must be set before createDismemberedBody runs; place, hold, startFloating
// and gameRoot are each tested there and may stay empty.
AniPlayer::BodyPieceHooks g_bodyPieces;

// Mirror image of each transform code: 0-4, 2-5, 1-6, 3-7.
constexpr int kMirrored[8] = {4, 6, 5, 7, 0, 2, 1, 3};

// The codes whose image is turned by 90 degrees, so that its height on the sheet is its width on
// screen. Mirroring keeps a code in or out of this group: 1 goes to 6 and 3 to 7.
bool turnedQuarter(int t) { return t == 1 || t == 3 || t == 6 || t == 7; }

// Covers the index only: an entry inside the range can still be a null pointer in the animation
// and image tables, so callers test that as well.
template <typename T>
bool inRange(const TWVectorT<T>& v, int i) {
    return i >= 0 && static_cast<uint32_t>(i) < v.getSize();
}

}  // namespace

// The light is a node of its own lying over a part, so it follows that part only by being copied
// again for each drawn frame. Call it after setupPartSprite has placed the sprite, or the light
// shows the part's earlier place and image.
void RunningLight::showAndCopyOtherSpriteState(engine::Sprite* sprite) {
    engine::ShaderNode* light = node.get();
    light->setVisible(true);
    light->setTexture(sprite->getTexture());
    light->setTextureRect(sprite->getTextureRect(), sprite->isTextureRectRotated(), sprite->getContentSize());
    light->setAnchorPoint(sprite->getAnchorPoint());
    light->setFlippedX(sprite->isFlippedX());
    light->setRotation(sprite->getRotation());
    light->setScaleX(sprite->getScaleX());
    light->setScaleY(sprite->getScaleY());
    light->setPosition(sprite->getPosition());
}

// ------------------------------------------------------------ tables

void AniPlayer::setUITablesHook(std::function<AniTableRef()> hook) { g_uiTables = std::move(hook); }

// Source 1 means the UI tables and any other value the level tables. Both pointers are set in the
// two answers built here, so callers dereference them untested; with the empty tables, each
// animation id simply falls out of range.
AniTableRef AniPlayer::tablesFor(int source) {
    if (source == 1) {
        static TWVectorT<AniData*> noAnimations;
        static TWVectorT<ContractionMLG*> noImages;
        if (g_uiTables) return g_uiTables();
        return {&noAnimations, &noImages};
    }
    GlobalResourceTables& global = ResourceLoader::globals();
    return {&global.levelAnimations, &global.levelMLGs};
}

void AniPlayer::setBodyPieceHooks(BodyPieceHooks hooks) { g_bodyPieces = std::move(hooks); }

// ------------------------------------------------------------ creation

namespace {

// The part sprites an animation's player has.
size_t partsOf(int source, int animationId) {
    // This count has to agree with the one placeParts works out, since the pool is searched by it
    // before the player has been given its new animation. An unknown id or a negative count gives
    // 0.
    AniTableRef tables = AniPlayer::tablesFor(source);
    const AniData* data =
        inRange(*tables.animations, animationId) ? (*tables.animations)[static_cast<uint32_t>(animationId)] : nullptr;
    return data ? static_cast<size_t>(std::max(data->maxPlacementCount, 0)) : 0;
}

// Players of bullets and sparks come and go by the dozen a second in a
// fight: one that would be freed is kept here and handed out again as new.
using PlayerPool = ObjectPool<AniPlayer>;
// Part sprites a player handed out for an animation of fewer parts gave up,
// for the next one of more parts: plain sprites, retained, off any node.
using SpareParts = ObjectPool<engine::Sprite, AniPlayer>;

// A kept player with as many parts serves best; then one whose list holds
// as many without growing.
constexpr int kSameParts = 2;
// Scores a kept player for takeBest. For 6 parts, a player with 6 sprites scores 2, one with 4
// sprites but room for 8 scores 1, and one with 4 and room for 4 scores 0.
auto byParts(size_t parts) {
    return [parts](const AniPlayer& p) {
        return p.partSprites().size() == parts ? kSameParts : p.partSprites().capacity() >= parts ? 1 : 0;
    };
}

}  // namespace

// Returns true once the pool has taken the player, and false when it is to be freed as usual. The
// part sprites stay in the list and among the children, because byParts matches on their number
// and restart takes them over.
bool AniPlayer::keptForReuse() {
    // A subclass would be handed out as a plain player.
    if (typeid(*this) != typeid(AniPlayer) || spriteFactory_ || beforePartDraw_ || afterPartDraw_ ||
        !PlayerPool::exists())
        return false;
    // Nothing may reach a kept player, and it keeps no texture alive: what
    // freeing would undo goes now.
    getScheduler()->unscheduleAllForTarget(this);
    getEventDispatcher()->removeEventListenersForTarget(this);
    for (RunningLight& light : runningLights_) light.node->removeFromParentAndCleanup(true);
    runningLights_.clear();
    for (engine::Sprite* sprite : partSprites_) sprite->stopAllActions();
    for (engine::Sprite* sprite : partSprites_) sprite->setTexture(nullptr);
    aniData_ = nullptr;  // its level may go first
    return PlayerPool::instance().keep(this);
}

// An unknown source is logged and treated as 0. Whichever way the player is obtained, setAction
// comes last, because it reads the frame count from aniData_, which restart or initWith has just
// set.
AniPlayer* AniPlayer::create(const CompactFrameID& animation, const engine::Vec2& position) {
    int source = animation.source;
    if (source != 0 && source != 1) {
        engine::log("UnKnownSourceAnimation..............");
        source = 0;
    }
    // -1 stands for no action: setAction then invalidates the id, and prepareFrame logs and draws
    // nothing until an action is set.
    const int action = animation.actionId.valid() ? static_cast<int>(animation.actionId.raw()) : -1;
    SpareParts::instance();  // built with the players' pool, gone with it
    const size_t parts = partsOf(source, animation.animationId);
    // Any kept player will do, since placeParts adds or gives up sprites to fit; the score only
    // picks the one that needs the least of that.
    if (AniPlayer* kept = PlayerPool::instance().takeBest(byParts(parts), kSameParts)) {
        kept->restart(source, animation.animationId, position);
        kept->setAction(action);
        kept->autorelease();
        return kept;
    }
    return engine::createWith<AniPlayer>([&](AniPlayer* p) {
        if (!p->initWith(source, animation.animationId, position)) return false;
        p->setAction(action);
        return true;
    });
}

// Fills the pool ahead of need with players of the same part count, whatever animation they were
// made for. With count 10 and 4 fitting players already kept, 6 more are built, never going beyond
// kRoom. Animations without parts are skipped.
void AniPlayer::reserve(const CompactFrameID& animation, size_t count) {
    const size_t parts = partsOf(animation.source == 1 ? 1 : 0, animation.animationId);
    if (parts == 0) return;
    PlayerPool& pool = PlayerPool::instance();
    const auto sameParts = [parts](const AniPlayer& p) { return p.partSprites().size() == parts; };
    for (size_t have = pool.count(sameParts); have < count && have < PlayerPool::kRoom; ++have) {
        AniPlayer* p = engine::Creator::allocate<AniPlayer>();
        if (!p) return;
        p->initWith(animation.source == 1 ? 1 : 0, animation.animationId, engine::Vec2::ZERO);
        // Dropping the only reference sends the player through keptForReuse instead of to an
        // ordinary end.
        p->release();  // into the pool
    }
}

// Builds a fresh player rather than asking the pool, and as long as one of the three callbacks is
// set keptForReuse turns it down at the end, so callbacks cannot leak into another user's player.
AniPlayer* AniPlayer::createWithCallbacks(const CompactFrameID& animation, const engine::Vec2& position,
                                          SpriteFactory factory, PartCallback beforePartDraw,
                                          PartCallback afterPartDraw) {
    return engine::createWith<AniPlayer>([&](AniPlayer* p) {
        // The factory has to be in place before initWith, which creates the part sprites through
        // it.
        p->spriteFactory_ = std::move(factory);
        p->beforePartDraw_ = std::move(beforePartDraw);
        p->afterPartDraw_ = std::move(afterPartDraw);
        if (!p->initWith(animation.source == 1 ? 1 : 0, animation.animationId, position)) return false;
        p->setAction(animation.actionId.valid() ? static_cast<int>(animation.actionId.raw()) : -1);
        return true;
    });
}

// What a player made and one handed out again both start with.
void AniPlayer::beginWith(int source, int animationId, const engine::Vec2& position) {
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    setPosition(position);
    source_ = source;
    curFrame_.source = 2;
    curFrame_.animationId = animationId;
}

// An unknown animation id is no failure: aniData_ stays null, no parts are made and the player
// draws nothing. Only a failing Node::init returns false.
bool AniPlayer::initWith(int source, int animationId, const engine::Vec2& position) {
    if (!engine::Node::init()) return false;
    beginWith(source, animationId, position);
    AniTableRef tables = tablesFor(source_);
    aniData_ = inRange(*tables.animations, animationId) ? (*tables.animations)[static_cast<uint32_t>(animationId)]
                                                        : nullptr;
    rebuildPartSprites();
    return true;
}

// Brings a kept player back to the state of a new one. Each field that playing or a setter can
// change has to be put back here; a field added to the class and left out would carry its value
// from one use into the next.
void AniPlayer::restart(int source, int animationId, const engine::Vec2& position) {
    AniTableRef tables = tablesFor(source);
    AniData* data =
        inRange(*tables.animations, animationId) ? (*tables.animations)[static_cast<uint32_t>(animationId)] : nullptr;
    // The old parts outlive the node's reset and serve again.
    holdParts();
    runningLights_.clear();
    engine::Node::resetToNew();

    // Clearing the flags here matters to the setAction that follows: a leftover kBackwards would
    // start it on the last frame and a leftover kFrozen would stop its clock.
    curFrame_ = CompactFrameID();
    elapsed_ = 0.0f;
    frameDelayOffset_ = 0;
    flipX_ = false;
    playFlags_ = 0;
    partImageTable_.clear();
    ownSpeedEnabled_ = false;
    ownSpeed_ = 0.3f;
    silent_ = false;
    pulse_ = 0;
    pulseMax_ = 100;
    pulseStep_ = 1;
    textureFilterMode_ = 0;
    partEffectColors_.clear();
    partEffectValues_.clear();

    beginWith(source, animationId, position);
    aniData_ = data;
    placeParts();
}

// Makes room without making sprites, so that later growth does not reallocate. With 3 parts among
// 4 children and 10 parts wanted, the part list gets room for 10 and the child list for 4 + 10 - 3
// = 11.
void AniPlayer::reserveParts(int source, int animationId) {
    const size_t parts = partsOf(source, animationId);
    if (parts <= partSprites_.size()) return;
    partSprites_.reserve(parts);
    children_.reserve(children_.size() + parts - partSprites_.size());
}

// Takes one extra reference on each part it keeps, so the parts survive being removed from the
// node. A call must be followed by placeParts, which gives those references back; otherwise the
// sprites leak.
void AniPlayer::holdParts() {
    // Only parts still its children: one taken away may be gone. Those of a
    // factory's type are not reset as plain sprites, and go.
    size_t held = 0;
    for (engine::Sprite* sprite : partSprites_) {
        if (spriteFactory_ || std::find(children_.begin(), children_.end(), sprite) == children_.end()) continue;
        sprite->retain();
        // Packs the list in place. The write position never passes the read position, so no entry
        // is lost before it has been looked at.
        partSprites_[held++] = sprite;
    }
    partSprites_.resize(held);
}

// Removes all children, not just the parts, so nodes that others attached to the player go too.
// The held references keep the reusable parts alive meanwhile.
void AniPlayer::rebuildPartSprites() {
    holdParts();
    // From the back, one at a time: no copy of the list, which keeps its room.
    while (!children_.empty()) removeChild(children_.back(), true);
    runningLights_.clear();
    placeParts();
}

// Expects partSprites_ to hold sprites that are off the node and carry one reference owned by this
// player. With 5 held and 3 wanted, 2 become spares; with 2 held and 6 wanted, spares are taken
// first and new sprites fill the rest.
void AniPlayer::placeParts() {
    const size_t want = aniData_ ? static_cast<size_t>(std::max(aniData_->maxPlacementCount, 0)) : 0;
    // The held parts serve first, the rest wait as spares keeping no
    // texture alive; spares then new sprites make up the count.
    while (partSprites_.size() > want) {
        engine::Sprite* sprite = partSprites_.back();
        partSprites_.pop_back();
        sprite->stopAllActions();
        sprite->setTexture(nullptr);
        // If the spare pool is gone or turns the sprite down, the held reference is dropped here,
        // as nobody else would do it.
        if (!SpareParts::exists() || !SpareParts::instance().keep(sprite)) sprite->release();
    }
    // A player with a factory takes no spares, since they are plain sprites and not of the
    // factory's type.
    while (partSprites_.size() < want && !spriteFactory_ && SpareParts::exists())
        if (engine::Sprite* sprite = SpareParts::instance().take()) partSprites_.push_back(sprite);
        else break;
    for (size_t k = 0; k < partSprites_.size(); ++k) {
        engine::Sprite* sprite = partSprites_[k];
        // Clears what the sprite kept from its earlier use before it is shown again. The index
        // becomes its z order, so later placements of a frame are drawn over earlier ones.
        sprite->resetToNew();
        addChild(sprite, static_cast<int>(k));
        sprite->release();  // the child's reference is the one kept
    }
    for (size_t k = partSprites_.size(); k < want; ++k) {
        engine::Sprite* sprite = spriteFactory_ ? spriteFactory_() : engine::Sprite::create();
        if (!sprite) continue;
        // Unlike the held parts, a new sprite is not released after addChild, as no extra
        // reference was taken on it here.
        partSprites_.push_back(sprite);
        addChild(sprite, static_cast<int>(k));
    }
}

// ------------------------------------------------------------ actions

void AniPlayer::setAction(int action) {
    if (action < 0) curFrame_.actionId.invalidate();
    else curFrame_.actionId.setValue(static_cast<unsigned int>(action));
    int frame = 0;
    // An action of 8 frames played backwards starts at frame 7. An unknown action has a count of
    // 0, which gives -1 and is raised to 0 below.
    if (playFlags_ & kBackwards) frame = getActionFrameCount(action) - 1;
    curFrame_.frameIndex.setValue(static_cast<unsigned int>(std::max(frame, 0)));
    // -1 keeps a frozen player silent: prepareFrame plays a frame's sound while elapsed_ is
    // exactly 0, and as advanceFrame does not move a frozen clock, 0 would repeat the sound on
    // each visit.
    elapsed_ = (playFlags_ & kFrozen) ? -1.0f : 0.0f;
    playFlags_ &= ~uint32_t(kFinished);
}

// The flags are added to those already set, not put in their place, and go in before setAction
// because it acts on them. The frame is written last, over the start frame that setAction picked.
void AniPlayer::setActionAtFrame(int action, int frame, uint32_t flags) {
    playFlags_ |= flags;
    setAction(action);
    if (frame < 0) curFrame_.frameIndex.invalidate();
    else curFrame_.frameIndex.setValue(static_cast<unsigned int>(frame));
}

// Here any source other than 0 counts as 1, whereas create falls back to 0 for unknown ones.
// Lights and other children are dropped with the old parts.
void AniPlayer::changeAnimation(int source, int animationId, int action, uint32_t flags) {
    source_ = source != 0 ? 1 : 0;
    curFrame_.animationId = animationId;
    AniTableRef tables = tablesFor(source_);
    aniData_ = inRange(*tables.animations, animationId) ? (*tables.animations)[static_cast<uint32_t>(animationId)]
                                                        : nullptr;
    playFlags_ |= flags;
    setAction(action);
    curFrame_.frameIndex.setValue(0);
    rebuildPartSprites();
}

int AniPlayer::getActionFrameCount(int action) const {
    if (!aniData_ || !inRange(aniData_->actionFrameCounts, action)) return 0;
    return aniData_->actionFrameCounts[static_cast<uint32_t>(action)];
}

// Packs both numbers into one entry: alternative 2 with variant 5 is stored as 0x0205.
// applyPartImages reads the high byte, where 0 means the slot's default image and n the
// alternative at index n - 1. The table is sized on the first call, so an animation has to be
// loaded by then.
void AniPlayer::setPartImage(int slot, int alternative, int variant) {
    if (!aniData_) return;
    if (partImageTable_.getSize() == 0) partImageTable_.init(static_cast<uint32_t>(std::max<int16_t>(aniData_->slotCount, 0)));
    if (alternative >= kNoAlternative || !inRange(partImageTable_, slot)) return;
    partImageTable_[static_cast<uint32_t>(slot)] = static_cast<short>((alternative << 8) | (variant & 255));
}

// The color is packed as red, green and blue bytes from high to low, and a negative one removes
// the entry. A light appears only for an image key that has both a color and a value of at least
// 1.
void AniPlayer::setPartEffectColor(int imageKey, int color) {
    if (color >= 0) partEffectColors_[imageKey] = color;
    else partEffectColors_.erase(imageKey);
}

void AniPlayer::setPartEffectValue(int imageKey, int value) {
    if (value >= 1) partEffectValues_[imageKey] = value;
    else partEffectValues_.erase(imageKey);
}

// ------------------------------------------------------------ frame queries

int AniPlayer::sequenceIndex(int action, int frame) const {
    if (!aniData_ || !inRange(aniData_->actionFirstWord, action) || !inRange(aniData_->actionFrameCounts, action))
        return -1;
    if (frame < 0 || frame >= aniData_->actionFrameCounts[static_cast<uint32_t>(action)]) return -1;
    int s = aniData_->actionFirstWord[static_cast<uint32_t>(action)] / 2 + frame;
    return 2 * s + 1 < aniData_->sequenceFrames.getSizeInt32() ? s : -1;
}

int AniPlayer::frameDuration(int action, int frame) const {
    int s = sequenceIndex(action, frame);
    if (s < 0) return 0;
    // The duration sits in bits 10 to 14 and so runs from 0 to 31: a word of 0x1400 gives 5.
    return (static_cast<uint16_t>(aniData_->sequenceFrames[static_cast<uint32_t>(2 * s)]) >> 10) & 31;
}

// Newer data keeps six attributes in separate lists, the first using only its low four bits. Older
// data packs four of them into the record's second word, lowest first: 0x4321 gives 1 for n = 1
// and 3 for n = 3. Out-of-range requests give 0.
int AniPlayer::getFrameAttr(int n, int action, int frame) const {
    int s = sequenceIndex(action, frame);
    if (s < 0) return 0;
    if (animationFormatVersion >= AniData::kDetailVersion) {
        const TWVectorT<signed char>* attrs[6] = {&aniData_->sequenceAttr1, &aniData_->sequenceAttr2,
                                                  &aniData_->sequenceAttr3, &aniData_->sequenceAttr4,
                                                  &aniData_->sequenceAttr5, &aniData_->sequenceAttr6};
        if (n < 1 || n > 6 || !inRange(*attrs[n - 1], s)) return 0;
        int value = (*attrs[n - 1])[static_cast<uint32_t>(s)];
        return n == 1 ? (value & 0x0F) : value;
    }
    if (n < 1 || n > 4) return 0;
    int word = static_cast<uint16_t>(aniData_->sequenceFrames[static_cast<uint32_t>(2 * s + 1)]);
    return (word >> (4 * (n - 1))) & 0x0F;
}

// True if any of the six attributes is nonzero for the current frame. prepareFrame plays a sound
// only when this holds.
bool AniPlayer::hasCurFrameFlags() const {
    int s = sequenceIndex(curAction(), curFrameIndex());
    if (s < 0 || !inRange(aniData_->sequenceAttr1, s)) return false;
    const TWVectorT<signed char>* attrs[6] = {&aniData_->sequenceAttr1, &aniData_->sequenceAttr2,
                                              &aniData_->sequenceAttr3, &aniData_->sequenceAttr4,
                                              &aniData_->sequenceAttr5, &aniData_->sequenceAttr6};
    for (auto* a : attrs)
        if (inRange(*a, s) && (*a)[static_cast<uint32_t>(s)] != 0) return true;
    return false;
}

// The key joins the kind in the low 16 bits with the record index above them: record 3 and kind 2
// make 3 * 65536 + 2 = 196610. A kind therefore has to stay below 65536. A stored 0 and a missing
// value look alike here; hasFrameValue tells them apart.
int AniPlayer::getFrameValue(int action, int frame, int kind) const {
    int s = sequenceIndex(action, frame);
    if (s < 0 || animationFormatVersion < AniData::kDetailVersion) return 0;
    auto found = aniData_->sequenceValues.find(kind | (s << 16));
    return found == aniData_->sequenceValues.end() ? 0 : found->second;
}

bool AniPlayer::hasFrameValue(int action, int frame, int kind) const {
    int s = sequenceIndex(action, frame);
    if (s < 0 || animationFormatVersion < AniData::kDetailVersion) return false;
    return aniData_->sequenceValues.count(kind | (s << 16)) != 0;
}

// Uses the same key scheme as getFrameValue, and hasFrameRect tells a stored zero rectangle from a
// missing one.
engine::Rect AniPlayer::getFrameRect(int action, int frame, int kind) const {
    int s = sequenceIndex(action, frame);
    if (s < 0 || animationFormatVersion < AniData::kDetailVersion) return engine::Rect::ZERO;
    auto found = aniData_->sequenceRects.find(kind | (s << 16));
    return found == aniData_->sequenceRects.end() ? engine::Rect::ZERO : found->second;
}

bool AniPlayer::hasFrameRect(int action, int frame, int kind) const {
    int s = sequenceIndex(action, frame);
    if (s < 0 || animationFormatVersion < AniData::kDetailVersion) return false;
    return aniData_->sequenceRects.count(kind | (s << 16)) != 0;
}

// Kind 1 and kind 2 have separate box lists, and each frame holds one index into either. When
// nothing is found, the four-entry box comes back as init left it, so the caller can read it
// regardless.
TWVectorT<short> AniPlayer::getCurFrameBox(int kind) const {
    TWVectorT<short> box;
    box.init(4);
    int s = sequenceIndex(curAction(), curFrameIndex());
    if (s < 0 || (kind != 1 && kind != 2)) return box;
    int f = aniData_->sequenceFrames[static_cast<uint32_t>(2 * s + 1)];
    if (!inRange(aniData_->frameBoxIndices, 2 * f + 1)) return box;
    int b = aniData_->frameBoxIndices[static_cast<uint32_t>(2 * f + (kind - 1))];
    const TWVectorT<short>& boxes = kind == 1 ? aniData_->boxes1 : aniData_->boxes2;
    // Testing the last of the four entries also catches negative indices: -1 gives 4 * -1 + 3 =
    // -1, which is out of range.
    if (!inRange(boxes, 4 * b + 3)) return box;
    for (uint32_t k = 0; k < 4; ++k) box[k] = boxes[static_cast<uint32_t>(4 * b) + k];
    // Mirroring negates the two x edges and swaps them, so the smaller one stays first: -10 and 30
    // become -30 and 10.
    if (flipX_) {
        short x1 = box[0];
        box[0] = static_cast<short>(-box[2]);
        box[2] = static_cast<short>(-x1);
    }
    return box;
}

// ------------------------------------------------------------ per visit

void AniPlayer::visit(engine::Renderer* renderer, const engine::Mat4& parentTransform, uint32_t parentFlags) {
    pulse_ += pulseStep_;
    // The pulse swings between its ends: with a step of 1 and a maximum of 100 it climbs to 100,
    // turns, falls to 0 and turns again.
    if (pulse_ < 1 || pulse_ >= pulseMax_) pulseStep_ = -pulseStep_;
    prepareFrame();
    advanceFrame();
    engine::Node::visit(renderer, parentTransform, parentFlags);
}

// The effective ids live in the AniData, which other players of the same animation use as well, so
// a player with its own choices writes them again on each visit. A choice beyond the slot's
// alternatives leaves the id as it was.
void AniPlayer::applyPartImages(AniTableRef tables) {
    if (partImageTable_.getSize() == 0 || !aniData_) return;
    TWVectorT<ContractionMLG*>& images = *tables.images;
    uint32_t slots = std::min(partImageTable_.getSize(), aniData_->slotEffectiveMLGIds.getSize());
    for (uint32_t i = 0; i < slots; ++i) {
        int n = (static_cast<uint16_t>(partImageTable_[i]) >> 8) & 0xFF;
        int id = aniData_->slotEffectiveMLGIds[i];
        if (n == 0) {
            id = aniData_->slotMLGIds[i];
        } else if (i < aniData_->slotAlternatives.getSize()) {
            const TWVectorT<short>& alternatives = aniData_->slotAlternatives[i];
            if (n <= alternatives.getSizeInt32()) id = alternatives[static_cast<uint32_t>(n - 1)];
        }
        aniData_->slotEffectiveMLGIds[i] = static_cast<short>(id);
        // Only level images have files of their own to load on demand.
        if (source_ != 0 || !inRange(images, id) || images[static_cast<uint32_t>(id)]) continue;
        AniData::loadMLGOnDemand(id);
        // The entry is read again because loading fills the table; one still null means the load
        // failed, and the slot is left for drawFrame to pass over.
        ContractionMLG* loaded = images[static_cast<uint32_t>(id)];
        if (!loaded) continue;
        int defaultId = aniData_->slotMLGIds[i];
        ContractionMLG* fallback = inRange(images, defaultId) ? images[static_cast<uint32_t>(defaultId)] : nullptr;
        loaded->borrowFrameTables(fallback, static_cast<int>(i), aniData_, id);
    }
}

void AniPlayer::prepareFrame() {
    AniTableRef tables = tablesFor(source_);
    // The current table is set through a static call and thus shared, so a level player drawn
    // after a UI player has to put its own back before images are looked up.
    AniData::setCurrentMLGTable(*tables.images);
    applyPartImages(tables);
    if (!curFrame_.actionId.valid() || !curFrame_.frameIndex.valid()) {
        engine::log("动作或者帧未初始化! animationID=%d", curFrame_.animationId);
        return;
    }
    if (elapsed_ == 0.0f && !silent_ && playFlags_ != kFrozen && hasCurFrameFlags()) {
        int s = sequenceIndex(curAction(), curFrameIndex());
        if (inRange(aniData_->sequenceSounds, s)) {
            int sound = aniData_->sequenceSounds[static_cast<uint32_t>(s)];
            if (sound != AniData::kNoSound) AniData::playSound(sound);
        }
    }
    drawFrame(curFrame_, flipX_);
}

// m may be at most the number of lights so far, since a new one is appended at the end; drawFrame
// ensures this by counting up from 0 in each frame. The light starts hidden and is shown when it
// copies a sprite.
RunningLight& AniPlayer::lightFor(size_t m, engine::Sprite* sprite, int color) {
    if (runningLights_.size() > m) return runningLights_[m];
    auto setter = [](engine::Sprite* node) {
        engine::Texture2D* normalMap = engine::Director::getInstance()->getTextureCache()->addImage(kNormalMap);
        // Repeat wrapping lets the shader read the normal map beyond its edges and get it tiled.
        if (normalMap) normalMap->setTexParameters({GL_LINEAR, GL_LINEAR, GL_REPEAT, GL_REPEAT});
        if (engine::GLProgramState* state = node->getGLProgramState()) {
            if (normalMap) state->setUniformTexture("u_normalMap", normalMap);
            state->setUniformFloat("shadertime", 0.0f);
        }
    };
    engine::RefPtr<engine::ShaderNode> light = engine::ShaderNode::create(sprite->getTexture(), kLightShader, setter);
    auto channel = [&](int shift) {
        int c = (color >> shift) & 0xFF;
        // Blends the channel towards white by the current pulse: 100 at pulse 40 of 100 gives 100
        // + 40 * 155 / 100 = 162. The maximum is raised to at least 1 to avoid dividing by zero.
        return static_cast<uint8_t>(c + pulse_ * (255 - c) / std::max(pulseMax_, 1));
    };
    light->setPosition(0, 0);
    light->setColor(engine::Color3B(channel(16), channel(8), channel(0)));
    light->setVisible(false);
    light->scheduleUpdate();
    runningLights_.push_back({light});
    // Added at the start of the next update: the player may be in the
    // middle of its parent's child walk. Both stay alive until then.
    engine::RefPtr<AniPlayer> self(this);
    Tools::pushFunctionToEngineThread([self, light] {
        // The list may have been cleared between the post and its run, by a rebuild, a restart or
        // the move into the pool. Adding the light then would leave a child that no frame updates
        // or hides.
        bool stillOurs = std::any_of(self->runningLights_.begin(), self->runningLights_.end(),
                                     [&](const RunningLight& l) { return l.node == light; });
        if (stillOurs && !light->getParent()) self->addChild(light.get(), 0);
    });
    return runningLights_.back();
}

// Walks from the frame record to its placements, from each placement to an image reference and
// from there to an image and its frame. Part k of the frame goes on sprite k, so a frame with more
// placements than sprites is cut short.
void AniPlayer::drawFrame(const CompactFrameID& frame, bool mirror) {
    if (!aniData_ || aniData_->sequenceFrames.getSize() == 0) return;
    int s = sequenceIndex(curAction(), static_cast<int>(frame.frameIndex.raw()));
    if (s < 0) return;
    AniData& set = *aniData_;
    int f = set.sequenceFrames[static_cast<uint32_t>(2 * s + 1)];
    int n = set.framePlacementCounts[static_cast<uint32_t>(f)];
    size_t lights = 0;
    for (int k = 0; k < n && static_cast<size_t>(k) < partSprites_.size(); ++k) {
        engine::Sprite* sprite = partSprites_[static_cast<size_t>(k)];
        uint32_t j = set.framePlacementStart[static_cast<uint32_t>(f)] + static_cast<uint32_t>(k);
        uint32_t word = static_cast<uint32_t>(set.placementWords[j]);
        // Bits 18 to 27 pick the image reference and bits 28 to 30 the transform: 0x10140000 gives
        // reference 5 and transform 1. The reference splits in turn, so 0x00020007 means slot 2,
        // frame 7.
        uint32_t ref = (word >> 18) & 0x3FF;
        int t = static_cast<int>((word >> 28) & 7);
        uint32_t imageRef = static_cast<uint32_t>(set.imageRefs[ref]);
        int mlgId = static_cast<int>(imageRef >> 16);
        int frameIndex = static_cast<int>(imageRef & 0xFFFF);
        ContractionMLG* image = set.getSlotMLG(mlgId);
        if (!image || image->frameSizes.getSize() == 0 || !image->texture ||
            static_cast<uint32_t>(2 * frameIndex + 1) >= image->frameSizes.getSize())
            continue;
        float x = set.placementOffsets[2 * j];
        float y = set.placementOffsets[2 * j + 1];
        if (mirror) {
            t = kMirrored[t];
            // The offset marks one edge, so the part's width on screen has to come off after
            // mirroring: a part from 10 to 40 must end up from -40 to -10, and -10 - 30 gives that
            // -40.
            float w = turnedQuarter(t) ? image->getFrameHeight(frameIndex) : image->getFrameWidth(frameIndex);
            x = -x - w;
        }
        // Mode 1 forces smoothing on, mode 2 forces it off and 0 leaves the image alone. The
        // setting belongs to the image, so other players drawing it are affected too.
        if (textureFilterMode_ == 1 && !image->useAntiAlias) image->setUseAntiAliasTex(true);
        else if (textureFilterMode_ == 2 && image->useAntiAlias) image->setUseAntiAliasTex(false);
        if (beforePartDraw_) beforePartDraw_(sprite, image);
        // The y offset changes sign here, while x has already been mirrored above. Part callbacks
        // run around this call, so one that wants to override the placement has to be the later
        // one.
        image->setupPartSprite(sprite, frameIndex, engine::Vec2(x, -y), ContractionMLG::kAnchorCentre, t,
                               set.placementColors[j], mirror, set.placementRotations[j], set.placementScalesX[j],
                               set.placementScalesY[j]);
        if (!partEffectColors_.empty()) {
            auto color = partEffectColors_.find(image->imageKey);
            if (color != partEffectColors_.end() && color->second >= 0) {
                auto value = partEffectValues_.find(image->imageKey);
                if (value != partEffectValues_.end()) {
                    RunningLight& light = lightFor(lights++, sprite, color->second);
                    light.showAndCopyOtherSpriteState(sprite);
                    light.node->setOpacity(static_cast<uint8_t>(std::clamp(value->second, 0, 255)));
                    // Additive blending brightens the part instead of covering it, and a z order
                    // of k + 1 puts the light above part k.
                    light.node->setBlendFunc({GL_SRC_ALPHA, GL_ONE});
                    light.node->setLocalZOrder(k + 1);
                }
            } else {
                // Once any effect color is set, parts without one are put back to white, so no
                // tint stays on a sprite that served another image before.
                sprite->setColor(engine::Color3B(255, 255, 255));
            }
        }
        sprite->setVisible(true);
        if (afterPartDraw_) afterPartDraw_(sprite, image);
    }
    // Lights and sprites that this frame did not need still show an earlier frame, so they are
    // hidden: with 3 placements and 5 sprites, sprites 3 and 4 go.
    for (size_t m = lights; m < runningLights_.size(); ++m) runningLights_[m].node->setVisible(false);
    for (size_t k = static_cast<size_t>(std::max(n, 0)); k < partSprites_.size(); ++k) partSprites_[k]->setVisible(false);
}

// Adds the speed once per visit and changes frame when twice the duration is reached: duration 3
// at speed 1 lasts 6 visits. A frozen player counts as finished at once and keeps its frame.
void AniPlayer::advanceFrame() {
    if (!curFrame_.actionId.valid() || !aniData_ || aniData_->actionFrameCounts.getSize() == 0) return;
    int action = curAction();
    if (playFlags_ & kFrozen) {
        playFlags_ |= kFinished;
        return;
    }
    elapsed_ += getSpeed();
    if (!inRange(aniData_->actionFirstWord, action)) return;
    int frame = curFrameIndex();
    if (elapsed_ < 2.0f * static_cast<float>(frameDuration(action, frame) + frameDelayOffset_)) return;
    // What exceeds the limit is dropped, so at most one frame passes per visit. The delay offset
    // applies to a single frame and is used up with it.
    elapsed_ = 0.0f;
    frameDelayOffset_ = 0;
    int count = getActionFrameCount(action);
    if (!(playFlags_ & kBackwards)) {
        frame += 1;
        if (frame >= count) {
            playFlags_ |= kFinished;
            // With kHold the last frame stays, otherwise the action starts over. kFinished is set
            // in both cases and lasts until setAction clears it, so on a looping action it means
            // that at least one round is complete.
            frame = (playFlags_ & kHold) ? std::max(count - 1, 0) : 0;
        }
    } else {
        if (frame <= 0) {
            playFlags_ |= kFinished;
            frame = (playFlags_ & kHold) ? 0 : std::max(count - 1, 0);
        } else {
            frame -= 1;
        }
    }
    curFrame_.frameIndex.setValue(static_cast<unsigned int>(frame));
}

// ------------------------------------------------------------ dismembered body

void AniPlayer::createDismemberedBody(int x, int y, int vx, int vy, int z) {
    AniData::playSound(kBodyPieceSound);
    int s = sequenceIndex(curAction(), curFrameIndex());
    if (!aniData_ || s < 0) return;
    AniData& set = *aniData_;
    int f = set.sequenceFrames[static_cast<uint32_t>(2 * s + 1)];
    int n = set.framePlacementCounts[static_cast<uint32_t>(f)];
    if (n <= 0) return;
    // Body pieces are game objects: the object factory supplies them.
    const bool objectFactorySuppliesBodyPieces = static_cast<bool>(g_bodyPieces.create);
    TW_CHECK(objectFactorySuppliesBodyPieces);
    AniData::setCurrentMLGTable(*tablesFor(source_).images);
    int a = std::abs(vx), b = std::abs(vy);
    int sign = vy > 0 ? 1 : (vy < 0 ? -1 : 0);
    for (int k = 0; k < n; ++k) {
        uint32_t j = set.framePlacementStart[static_cast<uint32_t>(f)] + static_cast<uint32_t>(k);
        uint32_t word = static_cast<uint32_t>(set.placementWords[j]);
        uint32_t imageRef = static_cast<uint32_t>(set.imageRefs[(word >> 18) & 0x3FF]);
        int frameIndex = static_cast<int>(imageRef & 0xFFFF);
        ContractionMLG* image = set.getSlotMLG(static_cast<int>(imageRef >> 16));
        if (!image) continue;
        engine::Sprite* sprite = nullptr;
        engine::RefPtr<engine::Node> piece = g_bodyPieces.create(curFrame_.animationId, curAction(), &sprite);
        // A piece that could not be made is skipped, and the rest of the body still comes apart.
        if (!piece || !sprite) continue;
        int t = static_cast<int>((word >> 28) & 7);
        float px = set.placementOffsets[2 * j];
        float py = set.placementOffsets[2 * j + 1];
        if (flipX_) {
            t = kMirrored[t];
            px = -px - (turnedQuarter(t) ? image->getFrameHeight(frameIndex) : image->getFrameWidth(frameIndex));
        }
        image->setupPartSprite(sprite, frameIndex, engine::Vec2(px, -py), ContractionMLG::kAnchorCentre, t,
                               set.placementColors[j], flipX_, set.placementRotations[j], set.placementScalesX[j],
                               set.placementScalesY[j]);
        // The part's offset moves from the sprite to the piece, which then starts where the part
        // was drawn: x 100, z 50 and an offset of (12, -8) place it at x 112 and z 58.
        engine::Vec2 p = sprite->getPosition();
        sprite->setPosition(0, 0);
        if (g_bodyPieces.place) g_bodyPieces.place(piece, float(x) + p.x, float(y), float(z) - p.y);
        if (g_bodyPieces.hold) g_bodyPieces.hold(piece.get());
        else piece->runAction(engine::DelayTime::create(0.1f));
        // The draws in the order of the values: up, sideways, depth.
        const int up = -Tools::Random(a, a + 8);
        // Without a direction the range is centred on zero: b = 0 gives a draw between 0 and 8,
        // less 4. Otherwise the draw takes the sign of vy.
        const int v1 = sign != 0 ? Tools::Random(b, b + 8) * sign : Tools::Random(b, b + 8) - (b + 8) / 2;
        const int v2 = static_cast<int>(Tools::randomFraction() * 5.0f) - 2;
        if (g_bodyPieces.startFloating) g_bodyPieces.startFloating(piece, 1, up, v1, v2);
        // The post holds the piece; the root is the one in play when it runs.
        engine::Node* made = piece.get();
        Tools::pushFunctionToEngineThread(made, [made] {
            engine::Node* root = g_bodyPieces.gameRoot ? g_bodyPieces.gameRoot() : nullptr;
            // A hook may already have put the piece somewhere, and a node can have only one
            // parent, so it is added just when it has none.
            if (root && !made->getParent()) root->addChild(made);
        });
    }
}

}  // namespace tw
