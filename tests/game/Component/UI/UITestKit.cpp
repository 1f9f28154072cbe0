/*
 * Surrounds the UI with a game the test controls and feeds input through the real view. The
 * constructor installs services that read and write the fixture's own fields. The destructor
 * undoes this in order: held touches are cancelled, the scene's children leave, then empty
 * services and empty forms take over. The touch helpers record which ids are down before passing
 * an event on, so the cleanup knows what to cancel. Forms take the route of a file, written to
 * bytes and read back.
 */
#include "tests/game/Component/UI/UITestKit.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/2d/Node.h"
#include "engine/2d/Scene.h"
#include "engine/platform/desktop/GLViewImpl.h"
#include "game/Component/UI/UINodes.h"
#include "game/Component/UI/UIResourceData.h"
#include "game/Component/UI/UIServices.h"
#include "tests/support/LoaderChecks.h"
#include "tests/support/Touches.h"

namespace tw::uitest {

namespace {

// Touches down on the shared view: the view keeps them across tests, so
// whatever a test leaves down is cancelled after it.
std::set<intptr_t>& downIds() {
    static std::set<intptr_t> ids;
    return ids;
}

// Notes what goes down and comes up.
void track(bool down, intptr_t id) {
    if (down)
        downIds().insert(id);
    else
        downIds().erase(id);
}

}  // namespace

// The lambdas capture this, so the services must not outlive the fixture; the destructor swaps
// them out.
UITest::UITest() {
    UIServices s;
    s.scriptPaused = [this] { return scriptPaused_; };
    s.boxLayer = [this] { return boxLayer_.get(); };
    s.clearSkipLayer = [this] { ++skipLayerClears_; };
    s.clearDelayedCallback = [this] { ++delayedCallbackClears_; };
    s.playSound = [this](int id) { sounds_.push_back(id); };
    s.screenStack = [this] { return stack_; };
    s.setScreenStack = [this](TWUIManageLayer* stack) { stack_ = stack; };
    setUIServices(std::move(s));
}

UITest::~UITest() {
    // touchCancel erases from the live set, so the loop walks a copy.
    for (intptr_t id : std::set<intptr_t>(downIds())) touchCancel(engine::Vec2::ZERO, id);
    // Screens leave while the fakes still answer them.
    if (scene_) scene_->removeAllChildren();
    boxLayer_ = nullptr;
    setUIServices(UIServices());
    useForms(datafmt::UIFormFile());
}

void UITest::touchDown(engine::Vec2 p, intptr_t id) {
    track(true, id);
    testsupport::touchDown(p, id);
}
void UITest::touchMove(engine::Vec2 p, intptr_t id) { testsupport::touchMove(p, id); }
void UITest::touchUp(engine::Vec2 p, intptr_t id) {
    track(false, id);
    testsupport::touchUp(p, id);
}
void UITest::touchCancel(engine::Vec2 p, intptr_t id) {
    track(false, id);
    testsupport::touchCancel(p, id);
}
void UITest::touchesDown(const std::vector<std::pair<intptr_t, engine::Vec2>>& touches) {
    for (const auto& t : touches) track(true, t.first);
    testsupport::touchesDown(touches);
}

void UITest::key(int sdlKey) {
    for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
        SDL_Event e{};
        e.type = type;
        e.key.type = type;
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = sdlKey;
        view_->handleEvent(e);
    }
}

void UITest::setFinished(AniPlayerUINode* node, bool finished) {
    // A failed ASSERT returns from this function only; the calling test carries on.
    ASSERT_NE(node, nullptr);
    ASSERT_NE(node->getPlayer(), nullptr);
    uint32_t& flags = node->getPlayer()->playFlags_;
    flags = finished ? (flags | AniPlayer::kFinished) : (flags & ~uint32_t(AniPlayer::kFinished));
}

void UITest::useForms(const datafmt::UIFormFile& file) {
    std::string bytes, error;
    ASSERT_TRUE(datafmt::writeUIForm(file, bytes, error)) << error;
    auto in = testsupport::streamOf(bytes);
    testing::internal::CaptureStdout();  // the reader logs every form
    const bool ok = UIResourceData::instance().readUIFormFile(*in, error);
    // Ends the capture before the result is checked, so a failed read does not leave stdout
    // captured.
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(ok) << error;
}

}  // namespace tw::uitest
