/*
 * Plain values that describe a system-font text for the code that renders it; the defaults ask for
 * white text, centred and aligned to the top, with shadow and stroke off.
 */
#pragma once

#include <string>

#include "engine/base/Types.h"
#include "engine/math/Geometry.h"

namespace engine {

enum class TextHAlignment { LEFT = 0, CENTER = 1, RIGHT = 2 };
enum class TextVAlignment { TOP = 0, CENTER = 1, BOTTOM = 2 };

// How a system-font text is to be rendered (labels, Texture2D::initWithString,
// Device::getTextureDataForText).
struct FontDefinition {
    std::string _fontName;
    int _fontSize = 0;
    TextHAlignment _alignment = TextHAlignment::CENTER;
    TextVAlignment _vertAlignment = TextVAlignment::TOP;
    // Zero: fit the text.
    Size _dimensions;
    Color3B _fontFillColor = Color3B::WHITE;

    struct Shadow {
        bool _shadowEnabled = false;
        Size _shadowOffset;
        float _shadowBlur = 0.0f;
        float _shadowOpacity = 0.0f;
    } _shadow;

    struct Stroke {
        bool _strokeEnabled = false;
        Color3B _strokeColor = Color3B::BLACK;
        // Starts at 0, so setting _strokeEnabled alone still describes a stroke of no width.
        float _strokeSize = 0.0f;
    } _stroke;
};

}  // namespace engine
