/*
 * Gives the command base's virtual destructor its one out-of-line definition.
 */
#include "engine/renderer/RenderCommand.h"

namespace engine {

RenderCommand::~RenderCommand() = default;

}  // namespace engine
