#pragma once

namespace engine {

// PNG strip of 12 x 32 glyphs, white on transparent, for the characters
// '.', '/', '0' ... '9' in that order: the statistics display's digits.
extern const unsigned char engine_fps_images_png[];
extern const unsigned int engine_fps_images_len;

}  // namespace engine
