/*
 * Records a node's draws and life-cycle calls as strings in a log the test supplies. The mask
 * given at creation picks the entries: draw writes at visit time, the queued command writes when
 * the renderer runs it, and the hooks write through note before calling Node.
 */
#include "tests/support/LoggingNode.h"

#include "engine/base/Create.h"
#include "engine/platform/GLHeaders.h"
#include "engine/renderer/Renderer.h"

namespace testsupport {

LoggingNode::LoggingNode(Log* log, std::string name, unsigned what)
    : log_(log), name_(std::move(name)), what_(what) {}

LoggingNode* LoggingNode::create(Log* log, std::string name, unsigned what) {
    return engine::createWith<LoggingNode>(&LoggingNode::init, log, std::move(name), what);
}

void LoggingNode::draw(engine::Renderer* renderer, const engine::Mat4&, uint32_t) {
    if (what_ & kDraw) log_->push_back(name_);
    if (what_ & kRender) {
        command_.init(getGlobalZOrder());
        command_.func = [this] {
            GLint fbo = 0;
            glGetIntegerv(GL_FRAMEBUFFER_BINDING, &fbo);
            log_->push_back(name_ + (fbo ? "@fbo" : ""));
        };
        // The renderer gets a pointer to the member, so the node must outlive the rendering of the
        // queue; a second draw before then reuses the same command.
        renderer->addCommand(&command_);
    }
}

void LoggingNode::note(const char* hook) {
    if (what_ & kHooks) log_->push_back(name_ + ":" + hook);
}

void LoggingNode::onEnter() {
    note("enter");
    Node::onEnter();
}

void LoggingNode::onEnterTransitionDidFinish() {
    note("enterDone");
    Node::onEnterTransitionDidFinish();
}

void LoggingNode::onExitTransitionDidStart() {
    note("exitStart");
    Node::onExitTransitionDidStart();
}

void LoggingNode::onExit() {
    note("exit");
    Node::onExit();
}

void LoggingNode::cleanup() {
    note("cleanup");
    Node::cleanup();
}

}  // namespace testsupport
