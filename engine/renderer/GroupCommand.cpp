/*
 * Lends render queue ids to group commands and recycles them. A command takes an id on
 * construction, gives it back and takes one again in init(), and returns it on destruction.
 */
#include "engine/renderer/GroupCommand.h"

#include "engine/base/Services.h"
#include "engine/renderer/Renderer.h"

namespace engine {

GroupCommandManager::GroupCommandManager(Renderer* renderer) : renderer_(renderer) {}

GroupCommandManager::~GroupCommandManager() = default;

int GroupCommandManager::getGroupID() {
    // The map is walked in id order, so the lowest free id is reused before a new queue is
    // created.
    for (auto& [id, used] : groupMapping_) {
        if (!used) {
            used = true;
            return id;
        }
    }
    if (!renderer_) return -1;
    const int id = renderer_->createRenderQueue();
    groupMapping_[id] = true;
    return id;
}

void GroupCommandManager::releaseGroupID(int groupID) {
    auto it = groupMapping_.find(groupID);
    if (it != groupMapping_.end()) it->second = false;
}

GroupCommand::GroupCommand() {
    type_ = Type::GROUP;
    takeID();
}

GroupCommand::~GroupCommand() { giveBackID(); }

void GroupCommand::init(float globalOrder) {
    globalOrder_ = globalOrder;
    giveBackID();
    takeID();
}

void GroupCommand::takeID() {
    Renderer* renderer = services::renderer();
    manager_ = renderer ? renderer->getGroupCommandManager() : nullptr;
    if (!manager_) return;
    manager_->retain();
    renderQueueID_ = manager_->getGroupID();
}

void GroupCommand::giveBackID() {
    if (!manager_) return;
    // The id goes back before release(), which may destroy the manager.
    manager_->releaseGroupID(renderQueueID_);
    manager_->release();
    manager_ = nullptr;
    renderQueueID_ = -1;
}

}  // namespace engine
