#pragma once

#include <vector>

#include "engine/math/Mat4.h"

namespace engine {

enum class MATRIX_STACK_TYPE { MATRIX_STACK_MODELVIEW = 0, MATRIX_STACK_PROJECTION = 1, MATRIX_STACK_TEXTURE = 2 };

// The model-view, projection and texture matrix stacks of the frame. The
// director owns the one in use and offers its operations; GL programs read
// the tops when they set their built-in uniforms. Each stack always keeps
// its base entry.
class MatrixStack {
public:
    MatrixStack() { init(); }

    // Every stack back to one identity entry.
    void init();

    void push(MATRIX_STACK_TYPE type);
    void pop(MATRIX_STACK_TYPE type);
    void loadIdentity(MATRIX_STACK_TYPE type);
    void load(MATRIX_STACK_TYPE type, const Mat4& mat);
    void multiply(MATRIX_STACK_TYPE type, const Mat4& mat);
    Mat4 top(MATRIX_STACK_TYPE type) const {
        switch (type) {
            case MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION: return projection_.back();
            case MATRIX_STACK_TYPE::MATRIX_STACK_TEXTURE: return texture_.back();
            default: return lentModelView_ ? *lentModelView_ : modelView_.back();
        }
    }

    // A push of the model-view stack with `top` loaded, without copying it:
    // the stack reads *top as its top until takeBackModelView's pair runs,
    // and any change to the stack first pushes a real copy. `top` must stay
    // unchanged until then.
    void lendModelView(const Mat4* top) {
        if (lentModelView_) keepLentModelView();
        lentModelView_ = top;
    }
    // The matching pop.
    void takeBackModelView(const Mat4* top) {
        if (lentModelView_ == top)
            lentModelView_ = nullptr;
        else
            pop(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
    }

private:
    std::vector<Mat4>* stackFor(MATRIX_STACK_TYPE type);
    // Turns a lent model-view top into a pushed copy.
    void keepLentModelView();
    // Before any change to the model-view stack.
    void settle(MATRIX_STACK_TYPE type) {
        if (lentModelView_ && type == MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW) keepLentModelView();
    }

    std::vector<Mat4> modelView_;
    const Mat4* lentModelView_ = nullptr;
    std::vector<Mat4> projection_;
    std::vector<Mat4> texture_;
};

}  // namespace engine
