#pragma once

#include <cstdint>

#include "engine/base/Ref.h"
#include "engine/base/Vector.h"
#include "engine/ui/Widget.h"

namespace engine {

struct Creator;

namespace ui {

class LayoutProtocol;
class RelativeLayoutParameter;

// Places the child widgets of a layout for one layout pass. Children that
// carry no parameter of the manager's kind keep their positions.
class LayoutManager : public Ref {
public:
    virtual void doLayout(LayoutProtocol* layout) = 0;

protected:
    bool init() { return true; }
};

// A column from the top.
class LinearVerticalLayoutManager : public LayoutManager {
public:
    static LinearVerticalLayoutManager* create();
    void doLayout(LayoutProtocol* layout) override;

private:
    friend struct engine::Creator;
    LinearVerticalLayoutManager() = default;
};

// A row from the left.
class LinearHorizontalLayoutManager : public LayoutManager {
public:
    static LinearHorizontalLayoutManager* create();
    void doLayout(LayoutProtocol* layout) override;

private:
    friend struct engine::Creator;
    LinearHorizontalLayoutManager() = default;
};

// Each widget against the layout or against a named sibling. A widget whose
// target is not placed yet waits for a later pass; at most as many passes
// run as there are widgets, so a cycle of references places nothing.
class RelativeLayoutManager : public LayoutManager {
public:
    static RelativeLayoutManager* create();
    void doLayout(LayoutProtocol* layout) override;

private:
    friend struct engine::Creator;
    RelativeLayoutManager() = default;

    Vector<Widget*> getAllWidgets(LayoutProtocol* layout);
    Widget* getRelativeWidget(Widget* widget);
    bool calculateFinalPositionWithRelativeWidget(LayoutProtocol* layout);
    void calculateFinalPositionWithRelativeAlign();

    int64_t unlayoutChildCount_ = 0;
    Vector<Widget*> widgetChildren_;
    Widget* widget_ = nullptr;
    float finalPositionX_ = 0.0f;
    float finalPositionY_ = 0.0f;
    RelativeLayoutParameter* relativeWidgetLP_ = nullptr;
};

}  // namespace ui
}  // namespace engine
