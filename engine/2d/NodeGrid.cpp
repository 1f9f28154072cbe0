/*
 * Draws a node's subtree in its own render group, bracketed by two custom commands through which
 * an active grid prepares and finishes the drawing. A visit only queues these commands. The grid's
 * beforeDraw and afterDraw run later, when the renderer executes them, so both callbacks test the
 * grid again. The target, if set, is visited ahead of the children.
 */
#include "engine/2d/NodeGrid.h"

#include "engine/2d/GridBase.h"
#include "engine/base/Create.h"
#include "engine/base/Director.h"
#include "engine/renderer/Renderer.h"

namespace engine {

NodeGrid* NodeGrid::create() {
    return createWith<NodeGrid>(&NodeGrid::init);
}

NodeGrid::~NodeGrid() = default;

void NodeGrid::setGrid(GridBase* grid) {
    nodeGrid_ = grid;
}

void NodeGrid::setTarget(Node* target) {
    gridTarget_ = target;
}

void NodeGrid::onGridBeginDraw() {
    if (nodeGrid_ && nodeGrid_->isActive()) nodeGrid_->beforeDraw();
}

void NodeGrid::onGridEndDraw() {
    if (nodeGrid_ && nodeGrid_->isActive()) nodeGrid_->afterDraw(gridTarget_);
}

void NodeGrid::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    if (!visible_) return;

    // Added before pushGroup, so the group itself lands in the enclosing queue and what follows
    // lands inside the group.
    groupCommand_.init(globalZOrder_);
    renderer->addCommand(&groupCommand_);
    renderer->pushGroup(groupCommand_.getRenderQueueID());

    // Only the transform bit is handled and passed on: no normalized
    // positions, no content-size bit.
    const bool dirty = (parentFlags & FLAGS_TRANSFORM_DIRTY) || transformUpdated_;
    if (dirty) modelViewTransform_ = transform(parentTransform);
    const uint32_t flags = dirty ? FLAGS_TRANSFORM_DIRTY : 0;
    transformUpdated_ = false;

    Director* director = Director::getInstance();
    director->pushMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
    director->loadMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW, modelViewTransform_);

    // Saved before the grid can change it; activeGrid is kept so that the restore below matches
    // this choice.
    Director::Projection beforeProjection = director->getProjection();
    const bool activeGrid = nodeGrid_ && nodeGrid_->isActive();
    if (activeGrid) nodeGrid_->set2DProjection();

    gridBeginCommand_.init(globalZOrder_);
    // Captures this, so the node must still exist when the queue is executed.
    gridBeginCommand_.func = [this] { onGridBeginDraw(); };
    renderer->addCommand(&gridBeginCommand_);

    if (gridTarget_) gridTarget_->visit(renderer, modelViewTransform_, flags);

    visitChildrenAndSelf(renderer, flags);

    if (activeGrid) director->setProjection(beforeProjection);

    gridEndCommand_.init(globalZOrder_);
    gridEndCommand_.func = [this] { onGridEndDraw(); };
    renderer->addCommand(&gridEndCommand_);

    renderer->popGroup();
    director->popMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
}

}  // namespace engine
