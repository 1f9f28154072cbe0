#pragma once

#include <string>

#include "engine/2d/sprites/AtlasNode.h"
#include "engine/label/LabelProtocol.h"

namespace engine {

// A byte string in one row of fixed-width cells of a character map, with
// no layout: one quad per byte written straight into the atlas node's
// quads. The director's statistics display is made of three of these.
class LabelAtlas : public AtlasNode, public LabelProtocol {
public:
    static LabelAtlas* create();

    bool initWithString(const std::string& string, Texture2D* texture, int itemWidth, int itemHeight,
                        int startCharMap);

    void updateAtlasValues() override;
    void setString(const std::string& label) override;
    const std::string& getString() const override { return string_; }
    void updateColor() override;
    std::string getDescription() const override;

protected:
    LabelAtlas() = default;
    friend struct Creator;

    std::string string_;
    int mapStartChar_ = 0;
};

}  // namespace engine
