#pragma once

#include <string>
#include <vector>

#include "engine/2d/Node.h"
#include "engine/base/Create.h"
#include "engine/renderer/CustomCommand.h"

namespace testsupport {

using Log = std::vector<std::string>;

// A node that writes what happens to it into a log, to show order. What it
// logs is chosen when it is made (any of):
//   kDraw    its draw, as "name", when it is visited;
//   kRender  "name" when the renderer runs the command its draw queued, as
//            "name@fbo" when a framebuffer object is bound then;
//   kHooks   "name:enter", "name:enterDone", "name:exitStart", "name:exit",
//            "name:cleanup", each before the node's own work.
class LoggingNode : public engine::Node {
public:
    enum : unsigned { kDraw = 1, kRender = 2, kHooks = 4 };

    static LoggingNode* create(Log* log, std::string name, unsigned what = kRender);

    void draw(engine::Renderer* renderer, const engine::Mat4& transform, uint32_t flags) override;
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;
    void onExit() override;
    void cleanup() override;

private:
    friend struct engine::Creator;
    LoggingNode(Log* log, std::string name, unsigned what);
    void note(const char* hook);

    Log* log_;
    std::string name_;
    unsigned what_;
    engine::CustomCommand command_;
};

}  // namespace testsupport
