/*
 * Gives texture pixel formats readable text for test output: pixelFormatName looks up the
 * enumerator's name, and PrintTo writes it or falls back to the number.
 */
#include "tests/support/Printers.h"

#include <ostream>

namespace testsupport {

const char* pixelFormatName(engine::Texture2D::PixelFormat format) {
    using PF = engine::Texture2D::PixelFormat;
    // With no default case, a compiler that checks enum switches can point out a new format that
    // has no name here.
    switch (format) {
        case PF::NONE: return "NONE";
        case PF::AUTO: return "AUTO";
        case PF::BGRA8888: return "BGRA8888";
        case PF::RGBA8888: return "RGBA8888";
        case PF::RGB888: return "RGB888";
        case PF::RGB565: return "RGB565";
        case PF::A8: return "A8";
        case PF::I8: return "I8";
        case PF::AI88: return "AI88";
        case PF::RGBA4444: return "RGBA4444";
        case PF::RGB5A1: return "RGB5A1";
        case PF::PVRTC4: return "PVRTC4";
        case PF::PVRTC4A: return "PVRTC4A";
        case PF::PVRTC2: return "PVRTC2";
        case PF::PVRTC2A: return "PVRTC2A";
        case PF::ETC: return "ETC";
        case PF::S3TC_DXT1: return "S3TC_DXT1";
        case PF::S3TC_DXT3: return "S3TC_DXT3";
        case PF::S3TC_DXT5: return "S3TC_DXT5";
        case PF::ATC_RGB: return "ATC_RGB";
        case PF::ATC_EXPLICIT_ALPHA: return "ATC_EXPLICIT_ALPHA";
        case PF::ATC_INTERPOLATED_ALPHA: return "ATC_INTERPOLATED_ALPHA";
    }
    // Reached by a value that matches no case, such as one cast from an integer; callers must test
    // for null before using the name.
    return nullptr;
}

}  // namespace testsupport

namespace engine {

void PrintTo(Texture2D::PixelFormat format, std::ostream* os) {
    if (const char* name = testsupport::pixelFormatName(format))
        *os << name;
    else
        *os << "PixelFormat(" << int(format) << ")";
}

}  // namespace engine
