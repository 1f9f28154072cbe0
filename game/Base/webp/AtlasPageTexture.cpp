/*
 * Gives a skeleton atlas page its texture, from the texture cache or the WebP decoder by the
 * path's ending, and takes it away again. Both sources end with one reference owned by the page,
 * which releaseAtlasPageTexture drops.
 */
#include "game/Base/webp/AtlasPageTexture.h"

#include "engine/base/Console.h"
#include "engine/base/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"
#include "game/Base/file/FileManager.h"
#include "game/Base/webp/WebpDecoder.h"

namespace tw {

bool loadAtlasPageTexture(SkeletonAtlasPage& page, const std::string& path) {
    if (!engine::FileUtils::isResourceRelativePath(path)) {
        engine::log("Atlas page refused (outside the resource root): %s", path.c_str());
        return false;
    }
    engine::Texture2D* texture = nullptr;
    bool cached = path.size() >= 4 && path.compare(path.size() - 4, 4, ".png") == 0;
    if (cached) {
        texture = engine::Director::getInstance()->getTextureCache()->addImage(path);
        // The page needs a reference of its own here; the decoded branch already receives one.
        if (texture) texture->retain();
    } else {
        std::unique_ptr<FileBuffer> file = FileManager::instance().readFile(path);
        // Reading starts at position; one past the end would make the size passed below wrap
        // around.
        if (file && file->position <= file->bytes.size()) {
            const auto* bytes = reinterpret_cast<const unsigned char*>(file->bytes.data()) + file->position;
            // decodeToTexture hands over the one reference it made.
            texture = WebpDecoder::decodeToTexture(bytes, file->bytes.size() - file->position);
        }
    }
    if (!texture) {
        engine::log("Atlas page could not be loaded: %s", path.c_str());
        return false;
    }
    // The old texture goes only after the new one is held, so reloading the same cached texture
    // never drops its last reference.
    releaseAtlasPageTexture(page);
    page.rendererObject = texture;
    page.width = texture->getPixelsWide();
    page.height = texture->getPixelsHigh();
    return true;
}

void releaseAtlasPageTexture(SkeletonAtlasPage& page) {
    if (page.rendererObject) page.rendererObject->release();
    // Cleared so that a second release does nothing.
    page.rendererObject = nullptr;
}

}  // namespace tw
