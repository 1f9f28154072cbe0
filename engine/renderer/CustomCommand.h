#pragma once

#include <functional>

#include "engine/renderer/RenderCommand.h"

namespace engine {

// Runs its owner's GL code at the command's place in the frame.
class CustomCommand : public RenderCommand {
public:
    CustomCommand();
    ~CustomCommand() override;

    void init(float globalOrder);
    void execute();

    std::function<void()> func;
};

}  // namespace engine
