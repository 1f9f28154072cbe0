#pragma once

#include <map>

#include "engine/base/Ref.h"
#include "engine/renderer/RenderCommand.h"

namespace engine {

class Renderer;

// Hands out the ids of the render queues that group commands draw into.
// A released id's queue stays and is handed out again.
class GroupCommandManager : public Ref {
public:
    explicit GroupCommandManager(Renderer* renderer);
    ~GroupCommandManager() override;

    // -1 once the renderer is gone.
    int getGroupID();
    void releaseGroupID(int groupID);
    void detachRenderer() { renderer_ = nullptr; }

private:
    Renderer* renderer_;  // the owner
    std::map<int, bool> groupMapping_;
};

// Stands for a whole render queue, drawn at the group's place in its parent.
// Its id comes from the director's renderer; the manager that gave it is
// kept so the id can be handed back even after the director is gone.
class GroupCommand : public RenderCommand {
public:
    GroupCommand();
    ~GroupCommand() override;

    void init(float globalOrder);
    int getRenderQueueID() const { return renderQueueID_; }

protected:
    void takeID();
    void giveBackID();

    int renderQueueID_ = -1;
    GroupCommandManager* manager_ = nullptr;  // retained
};

}  // namespace engine
