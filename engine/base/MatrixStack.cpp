/*
 * Changes the top entry of one of three matrix stacks. Each operation first calls settle, which
 * turns a borrowed model-view top into a real entry, and then works on the vector that stackFor
 * picks. No vector is ever left empty, so back() is valid throughout.
 */
#include "engine/base/MatrixStack.h"

namespace engine {

// Forgets a lent matrix as well, since it would otherwise still hide the new identity entry from
// top().
void MatrixStack::init() {
    lentModelView_ = nullptr;
    for (auto* stack : {&modelView_, &projection_, &texture_}) {
        stack->clear();
        stack->push_back(Mat4::IDENTITY);
    }
}

std::vector<Mat4>* MatrixStack::stackFor(MATRIX_STACK_TYPE type) {
    switch (type) {
        case MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW: return &modelView_;
        case MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION: return &projection_;
        case MATRIX_STACK_TYPE::MATRIX_STACK_TEXTURE: return &texture_;
    }
    return nullptr;
}

// Needs a lent matrix to be present. The stack grows by one, so the later takeBackModelView finds
// no matching loan and pops this copy instead.
void MatrixStack::keepLentModelView() {
    modelView_.push_back(*lentModelView_);
    lentModelView_ = nullptr;
}

void MatrixStack::push(MATRIX_STACK_TYPE type) {
    // Must come before the copy, or the entry beneath the loan would be duplicated. With one entry
    // and a loan, settling makes two and the push makes three.
    settle(type);
    if (auto* stack = stackFor(type)) stack->push_back(stack->back());
}

void MatrixStack::pop(MATRIX_STACK_TYPE type) {
    // With a loan active, this pushes the copy and the pop below removes it, which ends the loan
    // and leaves the older entries as they were.
    settle(type);
    auto* stack = stackFor(type);
    // Never pop the base entry: the top must always exist.
    if (stack && stack->size() > 1) stack->pop_back();
}

void MatrixStack::loadIdentity(MATRIX_STACK_TYPE type) {
    settle(type);
    if (auto* stack = stackFor(type)) stack->back() = Mat4::IDENTITY;
}

void MatrixStack::load(MATRIX_STACK_TYPE type, const Mat4& mat) {
    settle(type);
    if (auto* stack = stackFor(type)) stack->back() = mat;
}

void MatrixStack::multiply(MATRIX_STACK_TYPE type, const Mat4& mat) {
    settle(type);
    // The new matrix goes on the right, and matrix products depend on order, so swapping the
    // operands would change the result.
    if (auto* stack = stackFor(type)) stack->back() = stack->back() * mat;
}

}  // namespace engine
