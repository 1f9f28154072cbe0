/*
 * Builds layout parameters and copies them polymorphically. clone asks the virtual
 * createCloneInstance for a fresh object of the receiver's own class, then hands itself to the
 * virtual copyProperties, where the subclasses let the base copy the margin before adding their
 * own fields. A new subclass has to override both, or its clones lose their type or their values.
 */
#include "engine/ui/LayoutParameter.h"

#include "engine/base/Create.h"

namespace engine {
namespace ui {

LayoutParameter* LayoutParameter::create() { return createWith<LayoutParameter>(&LayoutParameter::init); }

LayoutParameter* LayoutParameter::createCloneInstance() { return LayoutParameter::create(); }

void LayoutParameter::copyProperties(LayoutParameter* model) { margin_ = model->margin_; }

LayoutParameter* LayoutParameter::clone() {
    LayoutParameter* copy = createCloneInstance();
    if (copy) copy->copyProperties(this);
    return copy;
}

LinearLayoutParameter* LinearLayoutParameter::create() {
    return createWith<LinearLayoutParameter>(&LinearLayoutParameter::init);
}

LayoutParameter* LinearLayoutParameter::createCloneInstance() { return LinearLayoutParameter::create(); }

void LinearLayoutParameter::copyProperties(LayoutParameter* model) {
    LayoutParameter::copyProperties(model);
    // A model of another kind fails the cast: its margin is still taken over, and the gravity
    // stays as it was.
    if (auto* linear = dynamic_cast<LinearLayoutParameter*>(model)) linearGravity_ = linear->linearGravity_;
}

RelativeLayoutParameter* RelativeLayoutParameter::create() {
    return createWith<RelativeLayoutParameter>(&RelativeLayoutParameter::init);
}

LayoutParameter* RelativeLayoutParameter::createCloneInstance() { return RelativeLayoutParameter::create(); }

void RelativeLayoutParameter::copyProperties(LayoutParameter* model) {
    LayoutParameter::copyProperties(model);
    if (auto* relative = dynamic_cast<RelativeLayoutParameter*>(model)) {
        relativeAlign_ = relative->relativeAlign_;
        relativeLayoutName_ = relative->relativeLayoutName_;
    }
}

}  // namespace ui
}  // namespace engine
