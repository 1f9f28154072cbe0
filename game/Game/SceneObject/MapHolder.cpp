/*
 * Places nodes by a map point and runs a pool of short-lived marks that rise over fighters. A mark
 * goes from take(), which resets it, to show(), which starts its actions and posts place() to put
 * it under the actors' node. The end of its fade posts finish(), which takes it off its parent,
 * and only then does find() hand it out again. The posted steps carry an index and a serial, so
 * that one meant for an earlier use of the mark does nothing.
 */
#include "game/Game/SceneObject/MapHolder.h"

#include <atomic>
#include <cmath>
#include <cstring>

#include "engine/2d/sprites/Sprite.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/actions/ActionManager.h"
#include "engine/base/Director.h"
#include "engine/base/RefPtr.h"
#include "engine/label/Label.h"
#include "game/Game/SceneObject/GameObject.h"
#include "game/Base/tools/Tools.h"
#include "game/Game/SceneObject/GameObjectManager.h"
#include "game/Game/SceneObject/ObjectWorld.h"

namespace tw {

namespace {

constexpr const char* kRisingName = "risingMark";
// Marks whose starts lie closer than this are set one above the other.
constexpr float kClearWidth = 150, kClearHeight = 40, kClearStep = 45;
constexpr int kClearTries = 4;
constexpr const char* kNumberFont = "fonts/NumDamage.fnt";

// Hand-outs of every pool there has been: a function posted for a mark
// handed out since (or by a pool taken down since) finds another serial.
std::atomic<uint32_t> g_markSerial{0};

// Compares the text, as equal names may lie at different addresses; two null images count as the
// same.
bool sameImage(const char* a, const char* b) { return a == b || (a && b && std::strcmp(a, b) == 0); }

}  // namespace

MapHolder* MapHolder::create() { return engine::createWith<MapHolder>([](MapHolder* n) { return n->init(); }); }

// A z of -1 makes the node follow its map y, which takes effect at the next refreshPosition().
// Other values are applied at once and kept.
void MapHolder::setMapZOrder(int32_t z) {
    zOrder_ = z;
    if (z != -1 && getLocalZOrder() != z) setLocalZOrder(z);
}

void MapHolder::refreshPosition() {
    const engine::Vec2 origin = ObjectWorld::get().getViewOrigin();
    const engine::Vec2 p = Tools::ConvertPointToGL(mapPosition);
    setPosition(p.x - origin.x, p.y + origin.y);
    // A larger map y gives a larger z, so a holder lower on the map is drawn in front: y 320.7
    // gives 320.
    const int32_t z = zOrder_ == -1 ? static_cast<int32_t>(mapPosition.y) : zOrder_;
    if (getLocalZOrder() != z) setLocalZOrder(z);
}

// The place is worked out on each visit, so a change to mapPosition shows at the next draw and a
// position set directly on the holder is overwritten.
void MapHolder::visit(engine::Renderer* renderer, const engine::Mat4& parentTransform, uint32_t parentFlags) {
    refreshPosition();
    engine::Node::visit(renderer, parentTransform, parentFlags);
}

// Covers the whole subtree, since a pooled mark runs its fade on the holder and its motion on the
// inner node, and find() wants both idle.
void dropUnplaced(engine::Node* node) {
    if (!node) return;
    node->stopAllActions();
    for (engine::Node* child : node->getChildren()) dropUnplaced(child);
}

// A mark at y 300 with others at 290 and 250 in the same column moves to 255, still too close to
// both, and then to 210, where the nearest is exactly 40 away and counts as clear. After four
// moves it stays where it is, clear or not.
void keepRisingMarkClear(engine::Node* actors, MapHolder* mark) {
    for (int tries = 0; tries < kClearTries; ++tries) {
        bool clear = true;
        for (engine::Node* child : actors->getChildren()) {
            auto* other = dynamic_cast<MapHolder*>(child);
            if (!other || other == mark || other->getName() != kRisingName) continue;
            if (std::fabs(other->mapPosition.x - mark->mapPosition.x) < kClearWidth &&
                std::fabs(other->mapPosition.y - mark->mapPosition.y) < kClearHeight) {
                clear = false;
                break;
            }
        }
        if (clear) return;
        mark->mapPosition.y -= kClearStep;  // map y grows downwards
    }
}

// For a mark that is not handled through the pool's index and serial. The captured reference keeps
// it alive until the posted function runs, and its spacing is judged against the marks present at
// that time.
void addRisingMark(MapHolder* mark) {
    mark->setName(kRisingName);
    engine::RefPtr<MapHolder> held(mark);
    Tools::pushFunctionToEngineThread([held] {
        engine::Node* actors = GameObjectManager::exists() ? GameObjectManager::instance().getActorsNode() : nullptr;
        if (!actors) {
            dropUnplaced(held.get());  // its running fade would keep it for ever
            return;
        }
        keepRisingMarkClear(actors, held.get());
        actors->addChild(held.get());
    });
}

void standOnNumber(engine::Node* word, engine::Node* number) {
    if (!word || !number) return;
    // For a number at y 0 with a centred anchor and a height of 40 the top is at 20. A word 24
    // high then stands with its lower edge at 20 - 6 = 14, overlapping the number by a quarter of
    // its own height.
    const float top = number->getPositionY() + (1.0f - number->getAnchorPoint().y) * number->getContentSize().height;
    word->setAnchorPoint(engine::Vec2(0.5f, 0.0f));
    word->setPosition(number->getPositionX(), top - word->getContentSize().height * 0.25f);
}

FloatingLook hitNumberLook(bool critical) {
    FloatingLook look;
    look.peak = critical ? 3.0f : 2.0f;
    if (critical) look.image = "crit.png";
    return look;
}

FloatingLook missLook() {
    FloatingLook look;
    look.number = false;
    look.image = "miss.png";
    look.peak = 3.0f;
    return look;
}

// Decides whether a pooled mark can be reused. A field added to the look must be compared here
// too, or a mark with the wrong motion or image would be handed out.
bool FloatingLook::operator==(const FloatingLook& o) const {
    return number == o.number && sameImage(image, o.image) && peak == o.peak && jump == o.jump && rise == o.rise &&
           side == o.side && drift == o.drift;
}

struct FloatingMarks::Entry {
    FloatingLook look;
    Mark mark;
    engine::RefPtr<MapHolder> holder;  // the pool's own reference
    // Held so that the same two actions can be run again each time the mark is shown.
    engine::RefPtr<engine::Action> motion, fade;
    uint32_t serial = 0;
};

// Defined here, where Entry is a complete type, because marks_ owns its entries.
FloatingMarks::FloatingMarks() = default;
FloatingMarks::~FloatingMarks() = default;

FloatingMarks::Entry* FloatingMarks::find(const FloatingLook& look) {
    for (const auto& e : marks_) {
        // Back once it has left its parent with its actions stopped: at its
        // end, or with a level taken down under it.
        if (!(e->look == look) || e->holder->getParent() || e->holder->getNumberOfRunningActions() != 0 ||
            e->mark.inner->getNumberOfRunningActions() != 0)
            continue;
        return e.get();
    }
    return make(look);
}

void FloatingMarks::reserve(const FloatingLook& look, size_t count) {
    size_t have = 0;
    // Marks in use count as well, so this sets the size of the pool for a look, not the number
    // free at the moment.
    for (const auto& e : marks_) have += e->look == look;
    for (; have < count; ++have) make(look);
    // A mark shown runs actions on two nodes, each taking an entry.
    engine::Director::getInstance()->getActionManager()->reserve(2 * count);
}

FloatingMarks::Entry* FloatingMarks::make(const FloatingLook& look) {
    auto e = std::make_unique<Entry>();
    e->look = look;
    e->holder = engine::RefPtr<MapHolder>(MapHolder::create());
    e->mark.holder = e->holder.get();
    e->mark.inner = engine::Node::create();
    if (look.number) {
        e->mark.label = engine::Label::createWithBMFont(kNumberFont, "", engine::TextHAlignment::LEFT, 0,
                                                        engine::Vec2::ZERO);
        if (e->mark.label) {
            e->mark.inner->addChild(e->mark.label, 10);
            // Laid out once with the longest number, so that no number it
            // shows later grows its lists.
            e->mark.label->setString("-88888888");
            e->mark.label->getContentSize();
            e->mark.label->setString("");
        }
    }
    if (look.image) {
        e->mark.image = engine::Sprite::create(look.image);
        if (e->mark.image) e->mark.inner->addChild(e->mark.image, 0);
    }
    e->holder->addChild(e->mark.inner);
    // The mark grows to its peak in 0.05 s, falls back to half size in 0.25 s and drifts for 0.7
    // s. That adds up to 1.0 s, the same as the fade's 0.3 and 0.7, so both end together.
    e->motion = engine::RefPtr<engine::Action>(engine::Sequence::create(
        engine::Spawn::create(engine::MoveTo::create(0.05f, engine::Vec2(look.side, look.jump)),
                              engine::ScaleTo::create(0.05f, look.peak)),
        engine::Spawn::create(engine::MoveTo::create(0.25f, engine::Vec2(0, 0)), engine::ScaleTo::create(0.25f, 0.5f)),
        engine::MoveTo::create(0.7f, engine::Vec2(look.drift, look.rise))));
    // Taken before the push_back below, so it is the slot this entry is about to get.
    const auto index = static_cast<uint32_t>(marks_.size());
    Entry* entry = e.get();
    e->fade = engine::RefPtr<engine::Action>(
        engine::Sequence::create(engine::FadeTo::create(0.3f, 254), engine::FadeTo::create(0.7f, 50),
                                 engine::CallFunc::create([index, entry] {
                                     // Small and plain, so the posted function needs no heap.
                                     const uint32_t serial = entry->serial;
                                     Tools::pushFunctionToEngineThread([index, serial] {
                                         if (FloatingMarks::exists()) FloatingMarks::instance().finish(index, serial);
                                     });
                                 })));
    marks_.push_back(std::move(e));
    return entry;
}

// Undoes what the last showing left behind, such as an opacity of 50 and an inner node drifted
// away at half size. Until show() starts its actions, the mark still looks free to find(), so
// show() must come before the next take() of the same look.
FloatingMarks::Mark FloatingMarks::take(const FloatingLook& look, const std::string& text,
                                        const engine::Color3B& colour, bool onNumber) {
    Entry* e = find(look);
    e->serial = ++g_markSerial;
    const Mark& m = e->mark;
    MapHolder* h = m.holder;
    h->setName("");
    h->mapPosition = engine::Vec2::ZERO;
    h->setMapZOrder(-1);
    h->setLocalZOrder(0);
    h->setPosition(0, 0);
    h->setCascadeColorEnabled(true);
    h->setCascadeOpacityEnabled(true);
    h->setOpacity(255);
    h->setVisible(true);
    m.inner->setCascadeOpacityEnabled(true);
    m.inner->setPosition(0, 0);
    m.inner->setScale(1.0f);
    if (m.label) {
        m.label->setString(text);
        m.label->setPosition(0, 0);
        m.label->setColor(colour);
    }
    if (m.image) {
        m.image->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        m.image->setPosition(0, 0);
        // Needs the label's new text and position set above, as it measures the number.
        if (onNumber) standOnNumber(m.image, m.label);
    }
    return m;
}

// Starting the actions here, before the mark has a parent, marks it as in use. A mark whose holder
// is not in the pool is ignored.
void FloatingMarks::show(const Mark& mark, bool rising) {
    for (uint32_t i = 0; i < marks_.size(); ++i) {
        Entry& e = *marks_[i];
        if (e.mark.holder != mark.holder) continue;
        e.mark.inner->runAction(e.motion.get());
        e.holder->runAction(e.fade.get());
        if (rising) e.holder->setName(kRisingName);
        const uint32_t serial = e.serial;
        Tools::pushFunctionToEngineThread([i, serial, rising] {
            if (FloatingMarks::exists()) FloatingMarks::instance().place(i, serial, rising);
        });
        return;
    }
}

void FloatingMarks::place(uint32_t index, uint32_t serial, bool rising) {
    // The index can be too large in a newly made pool, and the serial differs once the mark has
    // been handed out again.
    if (index >= marks_.size() || marks_[index]->serial != serial) return;
    MapHolder* holder = marks_[index]->holder.get();
    if (holder->getParent()) return;
    engine::Node* actors = GameObjectManager::exists() ? GameObjectManager::instance().getActorsNode() : nullptr;
    if (!actors) {
        dropUnplaced(holder);  // stopped, so it is handed out again
        return;
    }
    // Must come before addChild(), so that the mark is already spaced when it joins the others.
    if (rising) keepRisingMarkClear(actors, holder);
    actors->addChild(holder);
}

void FloatingMarks::finish(uint32_t index, uint32_t serial) {
    if (index >= marks_.size() || marks_[index]->serial != serial) return;
    // The cleanup also stops the actions, which together with the lost parent makes the mark free
    // for find().
    marks_[index]->holder->removeFromParentAndCleanup(true);
}

FloatingMarks::Mark risingMarkOver(GameObject* target, const FloatingLook& look, const std::string& text,
                                   const engine::Color3B& colour, bool onNumber) {
    FloatingMarks::Mark m = FloatingMarks::instance().take(look, text, colour, onNumber);
    // An image-only mark whose image could not be had shows nothing.
    if (!look.number && !m.image) return m;
    const engine::Rect b = target->getBodyBox();
    // Centred on the body and 30 above its top edge, as map y grows downwards. The z is one more
    // than the target's map y, so a target at 320 gets its mark at 321, in front of it.
    m.holder->mapPosition = engine::Vec2(b.origin.x + b.size.width * 0.5f, b.origin.y - 30);
    m.holder->setMapZOrder(static_cast<int32_t>(target->mapPos().y + 1));
    FloatingMarks::instance().show(m, true);
    return m;
}

}  // namespace tw
