// The story scripts' hold on the game, the story texts, the story titles and
// the tutorial. The queue itself runs through the script manager.

#include <tinyxml2.h>

#include "engine/2d/ClippingNode.h"
#include "engine/2d/Layer.h"
#include "engine/2d/sprites/Sprite.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Console.h"
#include "engine/base/Scheduler.h"
#include "engine/base/Services.h"
#include "engine/renderer/Texture2D.h"
#include "game/Base/file/FileManager.h"
#include "game/Component/Resource/ResourceLoader.h"
#include "game/Component/UI/UIConstants.h"
#include "game/Component/UI/UIManageLayer.h"
#include "game/Component/UI/UIResourceData.h"
#include "game/Game/GameState/GameManager.h"
#include "game/Game/Scene/TeachLayer.h"
#include "game/Game/SceneObject/GameObject.h"
#include "game/Game/SceneObject/GameObjectManager.h"
#include "game/Game/Wiki/UIWiki.h"

namespace tw {

namespace {

// Queues story lines and tutorial steps read from XML files, shows them one at a time, and reports
// through getScriptPause that scripts must wait meanwhile. The parsers fill storyStrings_ and
// teachSteps_ in story_; doShowStoryStringLogic and doTeachLogic then advance what is on screen by
// one count per call, and layer callbacks end a story line or an untimed step early. Much of the
// adding and removing of nodes is posted to the engine thread, so posted calls hold references of
// their own. clearStoryForScene empties the shared state between scenes.
constexpr int kStoryLayerZ = 9001;
constexpr int kStoryWikiWidth = 640;
constexpr const char* kPanelBackground = "k.png";
constexpr const char* kStencilImage = "normalMap.png";
// The fight HUD's and the hub's stick: form 14, element 43.
constexpr int kStickForm = 14, kStickElement = 43;

// The third-level elements of a story or tutorial document, in order.
template <typename F>
bool forEachThirdLevel(const std::string& xml, F&& f, std::string& error) {
    // The document lives only for this call, so f must copy what it wants to keep from an element.
    // Parsing finishes before f first runs, so a malformed document fails without f having seen
    // part of it.
    tinyxml2::XMLDocument doc(true, tinyxml2::PRESERVE_WHITESPACE);
    if (doc.Parse(xml.data(), xml.size()) != tinyxml2::XML_SUCCESS) {
        error = doc.ErrorStr() ? doc.ErrorStr() : "not an XML document";
        return false;
    }
    const tinyxml2::XMLElement* root = doc.FirstChildElement();
    if (!root) {
        error = "no root element";
        return false;
    }
    // The index runs on across groups: with two groups of three elements, the second group starts
    // at 3.
    int index = 0;
    for (const tinyxml2::XMLElement* group = root->FirstChildElement(); group; group = group->NextSiblingElement())
        for (const tinyxml2::XMLElement* e = group->FirstChildElement(); e; e = e->NextSiblingElement()) f(*e, index++);
    return true;
}

bool readFileText(const std::string& name, std::string& text) {
    std::unique_ptr<FileBuffer> file = FileManager::instance().readFile(name);
    // Text starts at the buffer's position, not at its first byte. A position equal to the size
    // gives an empty text and true; only one past the end fails.
    if (!file || file->position > file->bytes.size()) return false;
    text.assign(file->bytes.data() + file->position, file->bytes.size() - file->position);
    return true;
}

// Integers of a comma list; false unless there are exactly count.
bool readNumbers(const char* text, size_t count, std::vector<int>& out) {
    std::vector<std::string> pieces;
    std::string source = text, delimiters = ",";
    Tools::split(source, delimiters, &pieces);
    // The count is checked before out is cleared, so a list of the wrong length leaves out as it
    // was. "10,20,30" fails for a count of 4.
    if (pieces.size() != count) return false;
    out.clear();
    for (const std::string& piece : pieces) out.push_back(Tools::toInt(piece));
    return true;
}

void removeLater(engine::Node* node) {
    if (!node) return;
    // The captured reference keeps the node alive until the posted call runs, even if its parent
    // lets go of it first.
    engine::RefPtr<engine::Node> keep(node);
    Tools::pushFunctionToEngineThread([keep] { keep->removeFromParent(); });
}

}  // namespace

bool GameManager::StoryState::holdsScripts() const {
    // Any one of these is enough to hold the scripts: an explicit pause, objects still moving or
    // changing, a delay of at least 1, a tutorial layer, or story lines still queued. Fades are
    // not among them, so scripts run on while one plays.
    return scriptPaused_ || !movingObjs_.empty() || !objChangeActions_.empty() || scriptDelay_ >= 1 ||
           teachLayer_.get() != nullptr || !storyStrings_.empty();
}

// A running trailer holds the scripts as well; -1 is the id for none.
bool GameManager::getScriptPause() const { return story_.holdsScripts() || level_.trailerID() != -1; }

void GameManager::startTrailer(GameObject* object) {
    if (!object) return;
    // A trailer object that gives way to another is reset and hidden. Starting again on the same
    // object skips this, so it does not hide the object about to be shown.
    if (GameObject* previous = level_.trailerObject(); previous && previous != object) {
        previous->setTrailerActorIndex(-1);
        previous->setHidden(true);
    }
    const int32_t actor = static_cast<int32_t>(object->objDataID().raw());
    level_.startTrailer(object, ResourceLoader::findGroupIndex(actor), actor);
}

// Drops the queues and node references without taking any node off its parent. storyFrames_ and
// teachWaitEnd_ are left alone, so they carry over to the next scene.
void GameManager::clearStoryForScene() {
    StoryState& s = story_;
    s.scriptPaused_ = false;
    s.scriptQueue_.clear();
    s.dialog_ = DialogRecord();
    s.movingObjs_.clear();
    s.fades_.clear();
    s.fadeFrame_ = 0;
    s.objChangeActions_.clear();
    s.scriptDelay_ = 0;
    s.skipping_ = false;
    s.teachLayer_.reset();
    s.teachMask_.reset();
    s.teachWiki_.reset();
    s.teachSteps_.clear();
    s.teachWaitFrames_ = 0;
    s.storyStrings_.clear();
    s.storyWiki_.reset();
    s.storyLayer_.reset();
    // An add that is still posted finds this hold empty and does nothing, so an old story layer
    // cannot turn up in the new scene.
    s.storyLayerPending_.reset();
    s.storyFrame_ = 0;
    hub_.skipLayer_.reset();
}

// ---- story texts ----

bool GameManager::parseStoryLines(const std::string& xml, std::vector<std::string>& lines, std::string& error) {
    return forEachThirdLevel(
        xml,
        [&](const tinyxml2::XMLElement& e, int index) {
            // A line without the attribute is skipped but still uses up an index, so the logged
            // number is its place in the document, not in lines. An empty Value is kept as a line.
            const char* value = e.Attribute("Value");
            if (value) lines.emplace_back(value);
            else engine::log("story line %d has no Value, skipped", index);
        },
        error);
}

void GameManager::initStoryData(int32_t storyID) {
    const std::string name = "story/" + Tools::toString<int>(storyID) + ".xml";
    std::string text, error;
    if (!readFileText(name, text)) {
        engine::log("%s: missing, no story text", name.c_str());
        return;
    }
    std::vector<std::string> lines;
    if (!parseStoryLines(text, lines, error)) {
        engine::log("%s: %s, no story text", name.c_str(), error.c_str());
        return;
    }
    // New lines go behind those still waiting, so a second story follows the first instead of
    // replacing it. Lines are collected locally and reach the queue only after the whole document
    // has parsed.
    story_.storyStrings_.insert(story_.storyStrings_.end(), lines.begin(), lines.end());
}

// Each call moves the front line on by one count. Count 0 means the line has not been set up yet,
// so the next call fills the text node; later calls only change its opacity until the line is
// dropped.
void GameManager::doShowStoryStringLogic() {
    StoryState& s = story_;
    if (s.storyStrings_.empty()) return;
    if (engine::Node* skip = getSkipLayer()) skip->setVisible(false);
    // The layer and text node are made for the first line and reused for the following ones, which
    // only replace the text.
    if (s.storyFrame_ == 0) {
        if (!s.storyLayer_.get()) {
            TeachLayer* layer = TeachLayer::create(true);
            layer->touchRect_ = engine::Rect(0, 0, 1280, 720);
            layer->setName("storyLayer");
            // Held until the posted add has put it on the box layer.
            s.storyLayerPending_ = layer;
            s.storyLayer_ = layer;
            Tools::pushFunctionToEngineThread([this] {
                // Moving the hold out marks the add as done, which the end of the last line relies
                // on to tell an added layer from a waiting one. An empty hold means the layer was
                // given up in the meantime.
                engine::RefPtr<engine::Node> pending = std::move(story_.storyLayerPending_);
                if (!pending) return;
                if (engine::Node* boxes = getBoxLayer()) boxes->addChild(pending.get(), kStoryLayerZ);
            });
        }
        TeachLayer* layer = s.storyLayer_.get();
        auto* wiki = static_cast<UIWiki*>(s.storyWiki_.get());
        if (!wiki) {
            wiki = UIWiki::create(kStoryWikiWidth, 0, "");
            wiki->draggable_ = false;
            // A tap on the text ends the line as a tap beside it does.
            wiki->setWikiTouchSwallow(false);
            layer->addChild(wiki, 2);
            s.storyWiki_ = wiki;
            // One below the end, because the next call increments the count before it compares:
            // with storyFrames_ at 200, a tap sets 199 and the next call reaches 200 and drops the
            // line.
            layer->callback_ = [this] { story_.storyFrame_ = story_.storyFrames_ - 1; };
        }
        wiki->setPosition(Tools::ConvertPointToGL(engine::Vec2(640, 360)));
        wiki->resetWiki(kStoryWikiWidth, 0, s.storyStrings_.front(), false, kPanelBackground);
        // Lets the opacity set on the text node below reach its children as well.
        wiki->setCascadeOpacityEnabled(true);
    }
    const int32_t c = ++s.storyFrame_;
    if (engine::Node* wiki = s.storyWiki_.get()) {
        // Fades in over counts 1 to 100 and out over the next 100. Count 50 gives 50 * 255 / 100 =
        // 127, count 100 gives 255, count 150 gives 127 again and count 200 gives 0.
        const float v = c <= 100 ? static_cast<float>(c) : 200.0f - static_cast<float>(c);
        const int opacity = static_cast<int>(v * 255 / 100 + 0);
        wiki->setOpacity(static_cast<uint8_t>(opacity & 0xFF));
    }
    if (s.storyFrame_ >= s.storyFrames_) {
        s.storyStrings_.erase(s.storyStrings_.begin());
        // Back to 0, so the next call sets up the following line.
        s.storyFrame_ = 0;
        if (s.storyStrings_.empty()) {
            engine::Node* layer = s.storyLayer_.get();
            s.storyLayer_.reset();
            s.storyWiki_.reset();
            // A layer never added yet is dropped with its pending hold.
            if (s.storyLayerPending_.get() == layer) s.storyLayerPending_.reset();
            else removeLater(layer);
        }
    }
}

void GameManager::showGameStoryTitle(int32_t titleID) {
    // Without an actors node the title hangs on the object manager itself.
    engine::Node* objects = GameObjectManager::exists() ? GameObjectManager::instance().getActorsNode() : nullptr;
    if (!objects) objects = &GameObjectManager::instance();
    TeachLayer* blocker = TeachLayer::create(true);
    blocker->setTag(kTagInputBlocker);
    blocker->setName("limitedLayer");
    blocker->touchRect_ = engine::Rect(0, 0, 1280, 720);
    blocker->setSwallowTouches(true);
    objects->addChild(blocker, 9000);
    engine::Sprite* title = engine::Sprite::create("storytitle/" + Tools::toString<int>(titleID) + ".png");
    if (!title) {
        engine::log("storytitle/%d.png: missing", titleID);
        // The blocker is already in the scene and swallows touches, so it has to come off here
        // too; no title means no sequence to remove it later.
        blocker->removeFromParent();
        return;
    }
    title->setPosition(640, 360);
    title->setOpacity(0);
    objects->addChild(title, 9000);
    // Held weakly because the blocker may be gone before the title's three seconds (1 in, 2 out)
    // are over.
    engine::WeakRef<engine::Node> weakBlocker(blocker);
    title->runAction(engine::Sequence::create(engine::FadeIn::create(1), engine::FadeOut::create(2),
                                              engine::CallFunc::create([title, weakBlocker] {
                                                  // The callback runs inside an action of the title
                                                  // itself. Without this hold, removing the title from
                                                  // its parent could free it in the middle of the
                                                  // call.
                                                  engine::RefPtr<engine::Node> keep(title);
                                                  title->removeFromParent();
                                                  if (engine::Node* b = weakBlocker.get()) b->removeFromParent();
                                              }),
                                              nullptr));
}

// ---- the tutorial ----

bool GameManager::parseTeachSteps(const std::string& xml, const std::string& file, std::vector<TeachData>& steps,
                                  std::vector<std::string>& skipped, std::string& error) {
    return forEachThirdLevel(
        xml,
        [&](const tinyxml2::XMLElement& e, int index) {
            const char* rect = e.Attribute("Rect");
            const char* pos = e.Attribute("Pos");
            const char* width = e.Attribute("Width");
            const char* info = e.Attribute("Info");
            const char* wait = e.Attribute("WaitTime");
            std::string why;
            std::vector<int> r, p;
            // The checks run in order and the first failure gives the reason, so the number lists
            // are parsed only once all five attributes are known to be there.
            if (!rect || !pos || !width || !info || !wait) why = "an attribute is missing";
            else if (!readNumbers(rect, 4, r)) why = "Rect is not four numbers";
            else if (!readNumbers(pos, 2, p)) why = "Pos is not two numbers";
            if (!why.empty()) {
                // A bad step is recorded and the rest still load, so the parse succeeds even when
                // every step was skipped. That is why the caller tests for an empty queue as well.
                skipped.push_back(file + " step " + std::to_string(index) + ": " + why);
                return;
            }
            TeachData step;
            step.rect = engine::Rect(static_cast<float>(r[0]), static_cast<float>(r[1]), static_cast<float>(r[2]),
                                     static_cast<float>(r[3]));
            step.panelPos = engine::Vec2(static_cast<float>(p[0]), static_cast<float>(p[1]));
            step.waitTime = Tools::toInt(wait);
            step.panelWidth = Tools::toInt(width);
            step.text = info;
            steps.push_back(std::move(step));
        },
        error);
}

void GameManager::initTeachDataByID(int32_t teachID) {
    char name[32];
    std::snprintf(name, sizeof name, "teach/%d.xml", teachID);
    std::string text, error;
    if (!readFileText(name, text)) {
        engine::log("%s: missing, no tutorial", name);
        return;
    }
    if (TWUIManageLayer* stack = getUIManager()) stack->restoreVisibility();
    std::vector<std::string> skipped;
    // Steps are added behind any still queued. On failure the queue is unchanged, since a
    // malformed document is rejected before its first step is read.
    if (!parseTeachSteps(text, name, story_.teachSteps_, skipped, error)) {
        engine::log("%s: %s, no tutorial", name, error.c_str());
        return;
    }
    for (const std::string& line : skipped) engine::log("%s, skipped", line.c_str());
    if (story_.teachSteps_.empty()) return;
    Tools::pushFunctionToEngineThread([this] {
        // In level and world map mode the open layers stay; in the other modes they are closed and
        // the hub's buttons unfolded before the first step is shown.
        if (getGameMode() != kLevelMode && getGameMode() != kWorldMapMode) {
            closeLayersForTeach();
            unfoldMainCityButtons();
        }
        showAndActiveTeachData();
    });
}

TeachLayer* GameManager::createTeachLayer() {
    engine::Node* boxes = getBoxLayer();
    // Null without a box layer; showAndActiveTeachData then drops the steps, so the tutorial does
    // not stay queued with nothing to show it.
    if (!boxes) return nullptr;
    TeachLayer* layer = TeachLayer::create(false);
    boxes->addChild(layer, 1);
    return layer;
}

// Shows the front step: a dark shade with a hole over the lit rectangle, the step's text, and the
// layer's touch rectangle to match the hole. The layer is kept from step to step, while mask and
// text are built anew each time.
void GameManager::showAndActiveTeachData() {
    StoryState& s = story_;
    if (s.teachSteps_.empty()) return;
    if (!s.teachLayer_.get()) s.teachLayer_ = createTeachLayer();
    TeachLayer* layer = s.teachLayer_.get();
    if (!layer) {
        // No box layer: nothing to show the steps on.
        engine::log("tutorial: no box layer, %d steps dropped", static_cast<int>(s.teachSteps_.size()));
        s.teachSteps_.clear();
        return;
    }
    const TeachData step = s.teachSteps_.front();
    const UIResourceData& ui = UIResourceData::instance();
    // Element numbers start at 0, so the form needs at least 44 widgets for element 43 to exist.
    // Otherwise the step's own rectangle is used.
    const bool stickKnown = kStickElement < ui.getWidgetCount(kStickForm);
    const engine::Rect lit = stickKnown
                                 ? teachRectFor(step.rect, ui.getWidgetRect(kStickForm, kStickElement), isJoyStickFollow())
                                 : step.rect;
    const engine::Vec2 centre = Tools::ConvertPointToGL(
        engine::Vec2(lit.origin.x + lit.size.width * 0.5f, lit.origin.y + lit.size.height * 0.5f));
    const engine::Vec2 origin = Tools::ConvertPointToGL(lit.origin);

    engine::Sprite* stencil = engine::Sprite::create(kStencilImage);
    if (stencil && stencil->getTexture()) {
        // Stretches the image to the lit size: a 200 wide rectangle over a 50 pixel image needs a
        // scale of 4.
        stencil->setScaleX(lit.size.width / stencil->getTexture()->getPixelsWide());
        stencil->setScaleY(lit.size.height / stencil->getTexture()->getPixelsHigh());
    }
    if (engine::Node* old = s.teachMask_.get()) {
        removeLater(old);
        s.teachMask_.reset();
    }
    engine::LayerColor* shade = engine::LayerColor::create(engine::Color4B(0, 0, 0, 175));
    engine::ClippingNode* mask = engine::ClippingNode::create();
    mask->addChild(shade);
    // Inverted, the shade is drawn everywhere except where the stencil is, which makes the stencil
    // the hole.
    mask->setInverted(true);
    mask->setAlphaThreshold(0);
    mask->setPosition(0, 0);
    layer->addChild(mask, 1);
    s.teachMask_ = mask;
    // Starts the hole at 20 times its size and closes it onto the lit rectangle within a second.
    mask->setScale(20);
    mask->runAction(engine::ScaleTo::create(1.0f, 1.0f));
    mask->setPosition(centre);
    mask->setAnchorPoint(engine::Vec2(centre.x / 1280, centre.y / 720));
    // The mask sits at the centre of the lit rectangle and moves its children with it. Shifting
    // the shade back by the same amount makes it cover the screen again once the scale is 1.
    shade->setPosition(-centre.x, -centre.y);

    if (engine::Node* old = s.teachWiki_.get()) {
        s.teachWiki_.reset();
        engine::RefPtr<engine::Node> keep(old);
        engine::services::scheduler()->performFunctionInEngineThread([keep] { keep->removeFromParent(); });
    }
    UIWiki* wiki = UIWiki::create(step.panelWidth, 0, "");
    wiki->draggable_ = false;
    // The step's text never keeps a touch from the lit rectangle.
    wiki->setWikiTouchSwallow(false);
    layer->addChild(wiki, 2);
    s.teachWiki_ = wiki;
    wiki->setPosition(Tools::ConvertPointToGL(step.panelPos));
    wiki->resetWiki(step.panelWidth, 0, step.text, false, kPanelBackground);

    if (stencil) mask->setStencil(stencil);
    // The converted origin is the rectangle's top edge with y counted upwards, so the height is
    // subtracted to get the lower corner that this rectangle starts from.
    layer->touchRect_ = engine::Rect(origin.x, origin.y - lit.size.height, lit.size.width, lit.size.height);
    s.teachWaitFrames_ = step.waitTime;
    // A step without a wait time ends through the layer's callback. A timed one has no callback
    // and ends only through the countdown in doTeachLogic.
    if (s.teachWaitFrames_ <= 0) layer->callback_ = [this] { nextTeachStep(); };
    else layer->callback_ = nullptr;
    // The step leaves the queue as soon as it is shown, so an empty queue in nextTeachStep means
    // the step on screen was the last.
    s.teachSteps_.erase(s.teachSteps_.begin());
}

engine::Rect GameManager::teachRectFor(const engine::Rect& stepRect, const engine::Rect& stickHome, bool follow) {
    // A stick that follows the finger can be used away from its home place, so a step that
    // overlaps the home rectangle lights the larger area instead. With the home at (100, 400, 150,
    // 150), a step at (50, 450, 200, 200) overlaps it and becomes (0, 360, 640, 360).
    if (!follow || !stepRect.intersectsRect(stickHome)) return stepRect;
    return engine::Rect(0, 360, 640, 360);
}

void GameManager::doTeachLogic() {
    StoryState& s = story_;
    if (!s.teachLayer_.get()) return;
    if (engine::Node* skip = getSkipLayer()) skip->setVisible(false);
    // Cleared on each call while a tutorial layer exists, so story skipping cannot stay on during
    // a tutorial.
    s.skipping_ = false;
    // A timed step ends when its count reaches the end value or passes it:
    // a wait time of 1 would otherwise step over it and never end.
    if (s.teachWaitFrames_ >= 1) {
        --s.teachWaitFrames_;
        // After this call the count may already belong to the next step, which
        // showAndActiveTeachData has set up.
        if (s.teachWaitFrames_ <= s.teachWaitEnd_) nextTeachStep();
    }
}

// Reached from a tap on an untimed step and from the countdown of a timed one. It shows the next
// step, or takes the tutorial down when none is left, which also ends its hold on the scripts.
void GameManager::nextTeachStep() {
    StoryState& s = story_;
    if (!s.teachSteps_.empty()) {
        showAndActiveTeachData();
        return;
    }
    if (getBoxLayer()) {
        if (TeachLayer* layer = s.teachLayer_.get()) layer->removeFromParent();
        s.teachLayer_.reset();
        s.teachMask_.reset();
        s.teachWiki_.reset();
    }
    if (engine::Node* skip = getSkipLayer()) skip->setVisible(false);
}

void GameManager::closeLayersForTeach() {
    auto kept = [](int tag) {
        return tag == kTagFightHUD || tag == kTagHub || tag == kTagDialogue || tag == kTagResolveCompose ||
               tag == kTagTutorial || tag == kTagSkipStory;
    };
    engine::Node* boxes = getBoxLayer();
    if (!boxes) return;
    TWUIManageLayer* stack = getUIManager();
    // The nodes are collected first and removed afterwards, because a removal changes the child
    // list being walked. The references keep each node alive until its turn.
    std::vector<engine::RefPtr<engine::Node>> doomed;
    for (engine::Node* child : boxes->getChildren())
        if (child != stack && !kept(child->getTag())) doomed.emplace_back(child);
    for (auto& child : doomed) child->removeFromParent();
    if (stack) {
        std::vector<engine::RefPtr<engine::Node>> screens;
        for (engine::Node* child : stack->getChildren())
            if (!kept(child->getTag())) screens.emplace_back(child);
        // Screens leave through the stack's own removal, not removeFromParent. The cast is
        // unchecked, so the children of the stack without a kept tag have to be TWUILayer objects.
        for (auto& screen : screens) stack->removeUILayer(static_cast<TWUILayer*>(screen.get()));
    }
}

}  // namespace tw
