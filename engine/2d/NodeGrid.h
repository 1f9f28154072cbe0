#pragma once

#include "engine/2d/Node.h"
#include "engine/base/RefPtr.h"
#include "engine/renderer/CustomCommand.h"
#include "engine/renderer/GroupCommand.h"

namespace engine {

class GridBase;

// A node whose subtree can be drawn through a grid effect. Without a grid it
// draws its children like a plain node, kept together in its own render
// group.
class NodeGrid : public Node {
public:
    static NodeGrid* create();

    ~NodeGrid() override;

    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;

    GridBase* getGrid() const { return nodeGrid_; }
    void setGrid(GridBase* grid);
    Node* getTarget() const { return gridTarget_; }
    void setTarget(Node* target);

protected:
    friend struct Creator;
    NodeGrid() = default;

    void onGridBeginDraw();
    void onGridEndDraw();

    RefPtr<Node> gridTarget_;
    RefPtr<GridBase> nodeGrid_;
    GroupCommand groupCommand_;
    CustomCommand gridBeginCommand_;
    CustomCommand gridEndCommand_;

private:
    NodeGrid(const NodeGrid&) = delete;
    NodeGrid& operator=(const NodeGrid&) = delete;
};

}  // namespace engine
