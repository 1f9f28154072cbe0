#pragma once

#include <string>

namespace engine {
class Texture2D;
}

namespace tw {

// The host side of one skeleton atlas page: the texture the skeletal
// animation player draws the page with, and the page's size in pixels.
struct SkeletonAtlasPage {
    engine::Texture2D* rendererObject = nullptr;  // one reference held for the page
    int width = 0;
    int height = 0;
};

// Page texture hook of the skeletal animation player: a ".png" page comes
// from the texture cache, any other from the data files decoded as WebP.
// Page names come from data, so only relative names inside the resource
// root are accepted. A page that cannot be read or decoded is logged and
// answered false with the page left untouched.
bool loadAtlasPageTexture(SkeletonAtlasPage& page, const std::string& path);
// Gives the page's texture back when its atlas is disposed.
void releaseAtlasPageTexture(SkeletonAtlasPage& page);

}  // namespace tw
