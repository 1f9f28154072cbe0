#pragma once

#include <string>

#include "engine/base/Ref.h"

namespace engine {

struct Creator;

namespace ui {

// Space kept around a widget by the layout managers, in points.
struct Margin {
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;

    Margin() = default;
    Margin(float l, float t, float r, float b) : left(l), top(t), right(r), bottom(b) {}
    bool operator==(const Margin& o) const {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }
};

// What a layout manager reads from a child widget: a margin, and for the
// subclasses a gravity or an alignment.
class LayoutParameter : public Ref {
public:
    enum class Type { NONE = 0, LINEAR = 1, RELATIVE = 2 };

    static LayoutParameter* create();

    virtual LayoutParameter* createCloneInstance();
    virtual void copyProperties(LayoutParameter* model);

    // createCloneInstance, then copyProperties from this parameter.
    LayoutParameter* clone();

    void setMargin(const Margin& margin) { margin_ = margin; }
    const Margin& getMargin() const { return margin_; }
    Type getLayoutType() const { return layoutParameterType_; }

protected:
    friend struct engine::Creator;
    LayoutParameter() = default;
    bool init() { return true; }

    Margin margin_;
    Type layoutParameterType_ = Type::NONE;
};

class LinearLayoutParameter : public LayoutParameter {
public:
    // 1 and 2 have no meaning of their own and place as NONE does.
    enum class LinearGravity { NONE = 0, LEFT = 1, TOP = 2, RIGHT = 3, BOTTOM = 4, CENTER_VERTICAL = 5, CENTER_HORIZONTAL = 6 };

    static LinearLayoutParameter* create();

    LayoutParameter* createCloneInstance() override;
    void copyProperties(LayoutParameter* model) override;

    void setGravity(LinearGravity gravity) { linearGravity_ = gravity; }
    LinearGravity getGravity() const { return linearGravity_; }

protected:
    friend struct engine::Creator;
    LinearLayoutParameter() { layoutParameterType_ = Type::LINEAR; }

    LinearGravity linearGravity_ = LinearGravity::NONE;
};

class RelativeLayoutParameter : public LayoutParameter {
public:
    enum class RelativeAlign {
        NONE = 0,
        PARENT_TOP_LEFT = 1,
        PARENT_TOP_CENTER_HORIZONTAL = 2,
        PARENT_TOP_RIGHT = 3,
        PARENT_LEFT_CENTER_VERTICAL = 4,
        CENTER_IN_PARENT = 5,
        PARENT_RIGHT_CENTER_VERTICAL = 6,
        PARENT_LEFT_BOTTOM = 7,
        PARENT_BOTTOM_CENTER_HORIZONTAL = 8,
        PARENT_RIGHT_BOTTOM = 9,
        LOCATION_ABOVE_LEFTALIGN = 10,
        LOCATION_ABOVE_CENTER = 11,
        LOCATION_ABOVE_RIGHTALIGN = 12,
        LOCATION_LEFT_OF_TOPALIGN = 13,
        LOCATION_LEFT_OF_CENTER = 14,
        LOCATION_LEFT_OF_BOTTOMALIGN = 15,
        LOCATION_RIGHT_OF_TOPALIGN = 16,
        LOCATION_RIGHT_OF_CENTER = 17,
        LOCATION_RIGHT_OF_BOTTOMALIGN = 18,
        LOCATION_BELOW_LEFTALIGN = 19,
        LOCATION_BELOW_CENTER = 20,
        LOCATION_BELOW_RIGHTALIGN = 21,
    };

    static RelativeLayoutParameter* create();

    LayoutParameter* createCloneInstance() override;
    // The relative-to name is not copied: a clone ties to nothing yet.
    void copyProperties(LayoutParameter* model) override;

    void setAlign(RelativeAlign align) { relativeAlign_ = align; }
    RelativeAlign getAlign() const { return relativeAlign_; }
    void setRelativeToWidgetName(const std::string& name) { relativeWidgetName_ = name; }
    const std::string& getRelativeToWidgetName() const { return relativeWidgetName_; }
    void setRelativeName(const std::string& name) { relativeLayoutName_ = name; }
    const std::string& getRelativeName() const { return relativeLayoutName_; }

    // Set by the relative manager while it places widgets.
    bool isPut() const { return put_; }
    void setPut(bool put) { put_ = put; }

protected:
    friend struct engine::Creator;
    RelativeLayoutParameter() { layoutParameterType_ = Type::RELATIVE; }

    RelativeAlign relativeAlign_ = RelativeAlign::NONE;
    std::string relativeWidgetName_;
    std::string relativeLayoutName_;
    bool put_ = false;
};

}  // namespace ui
}  // namespace engine
