#pragma once

#include <cstdint>

#include "engine/base/Data.h"
#include "engine/math/Geometry.h"
#include "engine/platform/FontDefinition.h"

namespace engine {

class Device {
public:
    // Low nibble horizontal (1 left, 2 right, 3 centre), high nibble
    // vertical (1 top, 2 bottom, 3 centre).
    enum class TextAlign : uint8_t {
        CENTER = 0x33,
        TOP = 0x13,
        TOP_RIGHT = 0x12,
        RIGHT = 0x32,
        BOTTOM_RIGHT = 0x22,
        BOTTOM = 0x23,
        BOTTOM_LEFT = 0x21,
        LEFT = 0x31,
        TOP_LEFT = 0x11,
    };

    // Largest text bitmap side; larger text fails rather than making a
    // texture the GPU may refuse.
    static constexpr int kMaxTextBitmapSize = 2048;

    // There is no accelerometer here: the switch is accepted and no event
    // ever follows.
    static void setAccelerometerEnabled(bool isEnabled);
    static void setAccelerometerInterval(float interval);
    static bool isAccelerometerEnabled();

    // Renders UTF-8 text with the system font (or the named font) into a
    // premultiplied RGBA bitmap, rows top to bottom. Empty Data (and the out
    // values untouched) when nothing could be rendered or the bitmap would
    // exceed kMaxTextBitmapSize.
    static Data getTextureDataForText(const char* text, const FontDefinition& textDefinition, TextAlign align,
                                      int& width, int& height, bool& hasPremultipliedAlpha);

    // The size the text takes with the font of the definition inside the
    // constraint (a component <= 0 is unbounded), each rounded up. Zero when
    // no font can be opened.
    static Size calculateStringSize(const char* text, const FontDefinition& textDefinition,
                                    const Size& constraint);

private:
    Device() = delete;
};

}  // namespace engine
