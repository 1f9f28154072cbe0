/*
 * Converts between frame pixels and design coordinates, and turns native touch input into Touch
 * objects that it dispatches as events. The frame size and the design size with its policy give a
 * scale and a centred viewport rectangle, which the viewport, scissor and touch code all use. Set
 * the frame size first, then the design size. A touch keeps one slot and one object from begin
 * until end or cancel.
 */
#include "engine/platform/GLView.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/base/EventTouch.h"
#include "engine/base/Services.h"
#include "engine/platform/GLHeaders.h"
#include "engine/platform/Touch.h"

namespace engine {

namespace {

GLContextAttrs g_glContextAttrs;

// Touch intake state, shared by every view: slot table and native id map.
Touch* g_touches[GLView::MAX_TOUCHES] = {};
// Bit i is set while slot i is taken, so MAX_TOUCHES must not exceed 32.
uint32_t g_indexBitsUsed = 0;
std::map<intptr_t, int> g_touchIdReorderMap;

// Claims the lowest free slot: with slots 0 and 2 taken (bits 101) the next finger gets 1. Answers
// -1 when none is free.
int getUnUsedIndex() {
    for (int i = 0; i < GLView::MAX_TOUCHES; ++i) {
        if (!(g_indexBitsUsed & (1u << i))) {
            g_indexBitsUsed |= (1u << i);
            return i;
        }
    }
    return -1;
}

void removeUsedIndexBit(int index) {
    if (index < 0 || index >= GLView::MAX_TOUCHES) return;
    g_indexBitsUsed &= ~(1u << index);
}

void dispatchTouches(EventTouch& event) { services::dispatchEvent(&event); }

}  // namespace

GLView::GLView() = default;

GLView::~GLView() = default;

void GLView::setGLContextAttrs(GLContextAttrs& glContextAttrs) { g_glContextAttrs = glContextAttrs; }

GLContextAttrs GLView::getGLContextAttrs() { return g_glContextAttrs; }

void GLView::setFrameSize(float width, float height) {
    screenSize_ = Size(width, height);
    // Replaces a design size set earlier, while the scales and viewport keep their old values
    // until updateDesignResolutionSize runs.
    designResolutionSize_ = screenSize_;
}

void GLView::updateDesignResolutionSize() {
    // Keeps the previous scales and viewport rather than dividing by zero while a size is still
    // unset.
    if (screenSize_.width <= 0 || screenSize_.height <= 0 || designResolutionSize_.width <= 0 ||
        designResolutionSize_.height <= 0)
        return;

    // For a 1920 x 1080 frame and a 960 x 640 design the scales start as 2 and 1.6875; the policy
    // then decides which of them counts.
    scaleX_ = screenSize_.width / designResolutionSize_.width;
    scaleY_ = screenSize_.height / designResolutionSize_.height;

    switch (resolutionPolicy_) {
        case ResolutionPolicy::NO_BORDER:
            // The larger scale fills the frame and crops: 2 gives a 1920 x 1280 viewport with its
            // y origin at -100.
            scaleX_ = scaleY_ = std::max(scaleX_, scaleY_);
            break;
        case ResolutionPolicy::SHOW_ALL:
            // The smaller scale shows the whole design with bars: 1.6875 gives a 1620 x 1080
            // viewport with its x origin at 150.
            scaleX_ = scaleY_ = std::min(scaleX_, scaleY_);
            break;
        case ResolutionPolicy::FIXED_HEIGHT:
            scaleX_ = scaleY_;
            // Rounded up so that the design still covers the frame: 1920 / 1.6875 = 1137.8 becomes
            // 1138. This has to precede the viewport calculation, which reads the new width.
            designResolutionSize_.width = std::ceil(screenSize_.width / scaleX_);
            break;
        case ResolutionPolicy::FIXED_WIDTH:
            scaleY_ = scaleX_;
            designResolutionSize_.height = std::ceil(screenSize_.height / scaleY_);
            break;
        case ResolutionPolicy::EXACT_FIT:
        case ResolutionPolicy::UNKNOWN:
            break;
    }

    const float viewPortW = designResolutionSize_.width * scaleX_;
    const float viewPortH = designResolutionSize_.height * scaleY_;
    viewPortRect_.setRect((screenSize_.width - viewPortW) / 2, (screenSize_.height - viewPortH) / 2, viewPortW,
                          viewPortH);

    // The director takes the design size as its window size and re-applies
    // its GL defaults, projection and viewport.
    services::onDesignResolutionChanged(this);
}

void GLView::setDesignResolutionSize(float width, float height, ResolutionPolicy resolutionPolicy) {
    if (width == 0.0f || height == 0.0f) return;
    designResolutionSize_.setSize(width, height);
    resolutionPolicy_ = resolutionPolicy;
    updateDesignResolutionSize();
}

// Under NO_BORDER a part of the design lies outside the frame. In the 960 x 640 example 960 x 540
// stays visible, from y = (640 - 540) / 2 = 50.
Size GLView::getVisibleSize() const {
    if (resolutionPolicy_ == ResolutionPolicy::NO_BORDER)
        return Size(screenSize_.width / scaleX_, screenSize_.height / scaleY_);
    return designResolutionSize_;
}

Vec2 GLView::getVisibleOrigin() const {
    if (resolutionPolicy_ == ResolutionPolicy::NO_BORDER)
        return Vec2((designResolutionSize_.width - screenSize_.width / scaleX_) / 2,
                    (designResolutionSize_.height - screenSize_.height / scaleY_) / 2);
    return Vec2(0, 0);
}

Rect GLView::getVisibleRect() const { return Rect(getVisibleOrigin(), getVisibleSize()); }

void GLView::setViewPortInPoints(float x, float y, float w, float h) {
    // The casts drop fractions, so a scissor box set this way and read back with getScissorRect
    // can differ slightly from the one passed in.
    glViewport(static_cast<GLint>(x * scaleX_ + viewPortRect_.origin.x),
               static_cast<GLint>(y * scaleY_ + viewPortRect_.origin.y), static_cast<GLsizei>(w * scaleX_),
               static_cast<GLsizei>(h * scaleY_));
}

void GLView::setScissorInPoints(float x, float y, float w, float h) {
    glScissor(static_cast<GLint>(x * scaleX_ + viewPortRect_.origin.x),
              static_cast<GLint>(y * scaleY_ + viewPortRect_.origin.y), static_cast<GLsizei>(w * scaleX_),
              static_cast<GLsizei>(h * scaleY_));
}

bool GLView::isScissorEnabled() { return glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE; }

Rect GLView::getScissorRect() const {
    GLfloat box[4] = {};
    glGetFloatv(GL_SCISSOR_BOX, box);
    return Rect((box[0] - viewPortRect_.origin.x) / scaleX_, (box[1] - viewPortRect_.origin.y) / scaleY_,
                box[2] / scaleX_, box[3] / scaleY_);
}

// Registers new fingers and sends one BEGAN event for all those accepted. Positions go through the
// inverse of the viewport mapping: with y origin -100 and scale 2, pixel y 0 becomes 50, the edge
// of the visible area.
void GLView::handleTouchesBegin(int num, intptr_t ids[], float xs[], float ys[]) {
    EventTouch touchEvent;
    std::vector<Touch*> touches;

    for (int i = 0; i < num; ++i) {
        const intptr_t id = ids[i];
        if (g_touchIdReorderMap.count(id)) continue;  // already down

        const int slot = getUnUsedIndex();
        // Without a map entry, its later moves and its end are skipped as well.
        if (slot == -1) continue;  // all 15 slots in use: this finger is ignored

        // The slot table owns this reference until the touch ends, is cancelled or is dropped by
        // resetTouches.
        Touch* touch = new Touch();
        g_touches[slot] = touch;
        touch->setTouchInfo(slot, (xs[i] - viewPortRect_.origin.x) / scaleX_,
                            (ys[i] - viewPortRect_.origin.y) / scaleY_);
        g_touchIdReorderMap.emplace(id, slot);
        touches.push_back(touch);
    }

    if (touches.empty()) return;
    touchEvent.setTouches(touches);
    touchEvent.setEventCode(EventTouch::EventCode::BEGAN);
    dispatchTouches(touchEvent);
}

void GLView::handleTouchesMove(int num, intptr_t ids[], float xs[], float ys[]) {
    EventTouch touchEvent;
    std::vector<Touch*> touches;

    for (int i = 0; i < num; ++i) {
        auto found = g_touchIdReorderMap.find(ids[i]);
        if (found == g_touchIdReorderMap.end()) continue;

        Touch* touch = g_touches[found->second];
        if (!touch) return;
        // Updates the object created at begin, so a listener can recognise a finger by its Touch
        // pointer.
        touch->setTouchInfo(found->second, (xs[i] - viewPortRect_.origin.x) / scaleX_,
                            (ys[i] - viewPortRect_.origin.y) / scaleY_);
        touches.push_back(touch);
    }

    if (touches.empty()) return;
    touchEvent.setTouches(touches);
    touchEvent.setEventCode(EventTouch::EventCode::MOVED);
    dispatchTouches(touchEvent);
}

// Ends and cancels differ only in the event code they send.
void GLView::handleTouchesOfEndOrCancel(EventTouch::EventCode eventCode, int num, intptr_t ids[], float xs[],
                                        float ys[]) {
    EventTouch touchEvent;
    std::vector<Touch*> touches;

    for (int i = 0; i < num; ++i) {
        auto found = g_touchIdReorderMap.find(ids[i]);
        if (found == g_touchIdReorderMap.end()) continue;

        const int slot = found->second;
        Touch* touch = g_touches[slot];
        if (!touch) {
            // Broken table: give up on this call, but free what already left it.
            for (Touch* t : touches) t->release();
            return;
        }
        touch->setTouchInfo(slot, (xs[i] - viewPortRect_.origin.x) / scaleX_,
                            (ys[i] - viewPortRect_.origin.y) / scaleY_);
        touches.push_back(touch);
        // The slot, its bit and the id are freed before dispatch, and the local list now carries
        // the reference. A listener that calls resetTouches therefore cannot cause a second
        // release.
        g_touches[slot] = nullptr;
        removeUsedIndexBit(slot);
        g_touchIdReorderMap.erase(found);
    }

    if (touches.empty()) return;
    touchEvent.setTouches(touches);
    touchEvent.setEventCode(eventCode);
    dispatchTouches(touchEvent);

    // The slot table's reference; a listener that kept a touch retained it.
    for (Touch* touch : touches) touch->release();
}

void GLView::handleTouchesEnd(int num, intptr_t ids[], float xs[], float ys[]) {
    handleTouchesOfEndOrCancel(EventTouch::EventCode::ENDED, num, ids, xs, ys);
}

void GLView::handleTouchesCancel(int num, intptr_t ids[], float xs[], float ys[]) {
    handleTouchesOfEndOrCancel(EventTouch::EventCode::CANCELLED, num, ids, xs, ys);
}

// Drops the touches without an event, so listeners see neither an end nor a cancel; later moves
// and ends for the old ids are ignored until a new begin.
void GLView::resetTouches() {
    for (Touch*& touch : g_touches) {
        if (touch) touch->release();
        touch = nullptr;
    }
    g_indexBitsUsed = 0;
    g_touchIdReorderMap.clear();
}

}  // namespace engine
