#pragma once

#include <cstdint>

namespace engine {

// What a node hands the renderer from its draw hook. The command lives in
// the node and must stay unchanged until the renderer's next render().
class RenderCommand {
public:
    enum class Type : int32_t {
        NONE = 0,
        QUAD = 1,
        CUSTOM = 2,
        BATCH = 3,
        GROUP = 4,
        MESH = 5,
        PRIMITIVE = 6,
        TRIANGLES = 7,
    };

    virtual ~RenderCommand();

    Type getType() const { return type_; }
    float getGlobalOrder() const { return globalOrder_; }
    bool isTransparent() const { return transparent_; }
    void setTransparent(bool transparent) { transparent_ = transparent; }

protected:
    RenderCommand() = default;

    Type type_ = Type::NONE;
    float globalOrder_ = 0.0f;
    bool transparent_ = false;
};

}  // namespace engine
