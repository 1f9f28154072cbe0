#pragma once

#include <iosfwd>

#include "engine/renderer/Texture2D.h"

// How gtest prints engine values that have no operator<< (it finds these by
// argument-dependent lookup), so failures and parameterised test names say
// "RGB565" rather than "4-byte object <04-00 00-00>".
namespace engine {

void PrintTo(Texture2D::PixelFormat format, std::ostream* os);

}  // namespace engine

namespace testsupport {

// "RGBA8888", "PVRTC4A", ...; the number for a value without a name.
const char* pixelFormatName(engine::Texture2D::PixelFormat format);

}  // namespace testsupport
