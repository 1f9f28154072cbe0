/*
 * Stores a sort order and calls the owner's function on execute, or nothing if it is empty.
 */
#include "engine/renderer/CustomCommand.h"

namespace engine {

CustomCommand::CustomCommand() { type_ = Type::CUSTOM; }

CustomCommand::~CustomCommand() = default;

void CustomCommand::init(float globalOrder) { globalOrder_ = globalOrder; }

void CustomCommand::execute() {
    if (func) func();
}

}  // namespace engine
