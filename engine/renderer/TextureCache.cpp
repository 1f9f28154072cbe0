/*
 * Loads image files into textures and keeps one per key in textures_, holding a reference on each.
 * A synchronous load looks up, decodes and uploads in a single call. An asynchronous one passes
 * through two queues: addImageAsync queues a request, loadImage decodes it on the loading thread,
 * and the scheduled addImageAsyncCallBack makes the texture on the main thread, runs the callback
 * and frees both records. The map is changed on the main thread alone, which therefore reads it
 * without texturesMutex_; the loading thread locks even to read.
 */
#include "engine/renderer/TextureCache.h"

#include <algorithm>
#include <cstdio>

#include "engine/base/Console.h"
#include "engine/base/Create.h"
#include "engine/base/Services.h"
#include "engine/base/Scheduler.h"
#include "engine/platform/FileUtils.h"
#include "engine/renderer/Image.h"
#include "engine/renderer/Texture2D.h"

namespace engine {

TextureCache* TextureCache::getInstance() { return services::textureCache(); }

TextureCache::TextureCache() = default;

// The thread is joined first, so the queues and the map can be emptied below without locks.
TextureCache::~TextureCache() {
    waitForQuit();
    // The scheduler does not hold its targets: undelivered loads must not
    // step a cache that is gone.
    if (asyncRefCount_ > 0)
        services::scheduler()->unschedule(
            ENGINE_SCHEDULE_SELECTOR(TextureCache::addImageAsyncCallBack), this);
    for (auto& entry : textures_) entry.second->release();
    textures_.clear();
    for (AsyncStruct* request : asyncStructQueue_) delete request;
    for (ImageInfo* info : imageInfoQueue_) {
        if (info->image) info->image->release();
        delete info->asyncStruct;
        delete info;
    }
}

std::string TextureCache::getDescription() const {
    char text[64];
    std::snprintf(text, sizeof text, "<TextureCache | Number of textures = %d>", int(textures_.size()));
    return text;
}

// Takes the lock itself, so a caller must not hold texturesMutex_ already: one thread cannot lock
// a std::mutex twice.
bool TextureCache::hasTextureLocked(const std::string& key) const {
    std::lock_guard<std::mutex> lock(texturesMutex_);
    return textures_.count(key) != 0;
}

// emplace leaves an existing entry as it is, and the texture passed in would then belong to
// nobody, so callers look the key up first.
void TextureCache::storeTexture(const std::string& key, Texture2D* texture) {
    std::lock_guard<std::mutex> lock(texturesMutex_);
    textures_.emplace(key, texture);
}

// ---------------------------------------------------------------- synchronous

// Every failure of a load by name is logged once, naming the file: a missing
// one here (unless the caller probes with the notice turned off), one that
// does not decode by the image, one that makes no texture by addImage below.
// Callers add no line of their own.
Texture2D* TextureCache::addImage(const std::string& path) {
    FileUtils* files = FileUtils::getInstance();
    const std::string fullPath = files->fullPathForFilename(path);
    // The full path is the key, so two names that resolve to the same file share one texture.
    auto it = textures_.find(fullPath);
    if (it != textures_.end()) return it->second;
    // An absolute name comes back from the lookup whether it exists or not.
    if (fullPath.empty() || !files->isFileExist(fullPath)) {
        if (!path.empty() && files->isNotifyOnMissingFile()) log("TextureCache: no image file \"%s\"", path.c_str());
        return nullptr;
    }

    RefPtr<Image> image = makeRef<Image>([&](Image* i) { return i->initWithImageFile(fullPath); });
    return image ? cacheNewTexture(image, fullPath) : nullptr;
}

Texture2D* TextureCache::cacheNewTexture(Image* image, const std::string& key) {
    Texture2D* texture = makeRef<Texture2D>([&](Texture2D* t) { return t->initWithImage(image); }).leak();
    if (texture)
        storeTexture(key, texture);  // the texture's first reference is the cache's
    else
        log("TextureCache: \"%s\" decoded but made no texture", key.c_str());
    return texture;
}

Texture2D* TextureCache::addImage(Image* image, const std::string& key) {
    // An existing entry wins: the image is then ignored, even a null one, and the texture comes
    // back without the extra reference below.
    auto it = textures_.find(key);
    if (it != textures_.end()) return it->second;
    if (!image) return nullptr;
    Texture2D* texture = cacheNewTexture(image, key);
    // The caller gets it for the frame as well: taken out of the cache at
    // once, it is freed when the pool is cleared, not under the caller.
    if (texture) {
        // The count is 2 until the pool is cleared, so removeUnusedTextures passes over the new
        // texture during that time.
        texture->retain();
        texture->autorelease();
    }
    return texture;
}

Texture2D* TextureCache::getTextureForKey(const std::string& key) const {
    auto it = textures_.find(key);
    // A key given along with an image is stored as it stands, one from a file as a full path;
    // trying both in this order serves either kind.
    if (it == textures_.end()) it = textures_.find(FileUtils::getInstance()->fullPathForFilename(key));
    return it == textures_.end() ? nullptr : it->second;
}

void TextureCache::removeTextureForKey(const std::string& key) {
    auto it = textures_.find(key);
    if (it == textures_.end()) it = textures_.find(FileUtils::getInstance()->fullPathForFilename(key));
    if (it == textures_.end()) return;
    Texture2D* texture = it->second;
    {
        std::lock_guard<std::mutex> lock(texturesMutex_);
        textures_.erase(it);
    }
    texture->release();
}

void TextureCache::removeTexture(Texture2D* texture) {
    if (!texture) return;
    // Each entry owns a reference, so one release is due per erased entry. They are made after the
    // lock is dropped, so the loading thread need not wait while a texture is destroyed.
    std::vector<Texture2D*> released;
    {
        std::lock_guard<std::mutex> lock(texturesMutex_);
        for (auto it = textures_.begin(); it != textures_.end();) {
            if (it->second == texture) {
                released.push_back(it->second);
                it = textures_.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (Texture2D* t : released) t->release();
}

void TextureCache::removeAllTextures() {
    std::unordered_map<std::string, Texture2D*> old;
    {
        std::lock_guard<std::mutex> lock(texturesMutex_);
        old.swap(textures_);
    }
    for (auto& entry : old) entry.second->release();
}

void TextureCache::removeUnusedTextures() {
    std::vector<Texture2D*> unused;
    {
        std::lock_guard<std::mutex> lock(texturesMutex_);
        for (auto it = textures_.begin(); it != textures_.end();) {
            // A count of 1 is the cache's own reference: nobody else has retained the texture.
            if (it->second->getReferenceCount() == 1) {
                unused.push_back(it->second);
                it = textures_.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (Texture2D* texture : unused) texture->release();
}

// ---------------------------------------------------------------- asynchronous

void TextureCache::addImageAsync(const std::string& path, const std::function<void(Texture2D*)>& callback) {
    FileUtils* files = FileUtils::getInstance();
    const std::string fullPath = files->fullPathForFilename(path);
    // A missing file is only logged here. The request goes on, fails to decode and gives its
    // callback null from the scheduled step.
    if ((fullPath.empty() || !files->isFileExist(fullPath)) && !path.empty() && files->isNotifyOnMissingFile())
        log("TextureCache: no image file \"%s\"", path.c_str());
    auto it = textures_.find(fullPath);
    if (it != textures_.end()) {
        // Already cached: the callback runs inside this call, before it returns, and
        // asyncRefCount_ is not touched.
        if (callback) callback(it->second);
        return;
    }

    if (!loadingThread_.joinable()) {
        {
            std::lock_guard<std::mutex> lock(asyncStructQueueMutex_);
            // waitForQuit leaves this true, and a new thread would return at once. Requests left
            // in the queue by that quit are decoded before newer ones.
            needQuit_ = false;
        }
        loadingThread_ = std::thread(&TextureCache::loadImage, this);
    }

    // Only the first outstanding request schedules the step; the delivery that brings the count
    // back to 0 removes it.
    if (asyncRefCount_ == 0) {
        services::scheduler()->schedule(
            ENGINE_SCHEDULE_SELECTOR(TextureCache::addImageAsyncCallBack), this, 0, false);
    }
    ++asyncRefCount_;

    auto* request = new AsyncStruct{fullPath, callback};
    {
        std::lock_guard<std::mutex> lock(asyncStructQueueMutex_);
        asyncStructQueue_.push_back(request);
    }
    sleepCondition_.notify_one();
}

// Runs on the loading thread. A single thread and two first-in, first-out queues keep deliveries
// in the order of the requests.
void TextureCache::loadImage() {
    for (;;) {
        AsyncStruct* request = nullptr;
        {
            std::unique_lock<std::mutex> lock(asyncStructQueueMutex_);
            sleepCondition_.wait(lock, [this] { return needQuit_ || !asyncStructQueue_.empty(); });
            if (asyncStructQueue_.empty()) return;  // asked to quit with nothing left
            if (needQuit_) return;
            request = asyncStructQueue_.front();
            asyncStructQueue_.pop_front();
        }

        bool decoded = hasTextureLocked(request->filename);
        // A second request for a file whose result still waits needs no image of its own: the
        // earlier result is delivered first, and the texture it makes is in the cache when the
        // second one's turn comes.
        if (!decoded) {
            std::lock_guard<std::mutex> lock(imageInfoMutex_);
            decoded = std::any_of(imageInfoQueue_.begin(), imageInfoQueue_.end(), [&](const ImageInfo* info) {
                return info->asyncStruct->filename == request->filename;
            });
        }
        Image* image = nullptr;
        if (!decoded) {
            // A file that does not decode is still delivered, without an
            // image: its callback gets null.
            image = makeRef<Image>([&](Image* i) { return i->initWithImageFileThreadSafe(request->filename); }).leak();
        }

        auto* info = new ImageInfo{request, image};
        std::lock_guard<std::mutex> lock(imageInfoMutex_);
        imageInfoQueue_.push_back(info);
    }
}

void TextureCache::addImageAsyncCallBack(float) {
    ImageInfo* info = nullptr;
    {
        std::lock_guard<std::mutex> lock(imageInfoMutex_);
        if (imageInfoQueue_.empty()) return;
        info = imageInfoQueue_.front();
        imageInfoQueue_.pop_front();
    }

    AsyncStruct* request = info->asyncStruct;
    Image* image = info->image;
    Texture2D* texture = nullptr;
    // A synchronous load may have stored the same file since the decode; its texture is then used
    // and the image released unused.
    auto it = textures_.find(request->filename);
    if (it != textures_.end()) {
        texture = it->second;
    } else if (image) {
        texture = addImage(image, request->filename);
    }

    // No lock is held here, so the callback can call back into the cache.
    if (request->callback) request->callback(texture);
    if (image) image->release();
    delete request;
    delete info;

    // Counted down after the callback. If that queues another load, the count goes from 1 to 2 and
    // back to 1, and the step stays scheduled.
    if (--asyncRefCount_ == 0) {
        services::scheduler()->unschedule(
            ENGINE_SCHEDULE_SELECTOR(TextureCache::addImageAsyncCallBack), this);
    }
}

void TextureCache::unbindImageAsync(const std::string& filename) {
    const std::string fullPath = FileUtils::getInstance()->fullPathForFilename(filename);
    std::lock_guard<std::mutex> lock(imageInfoMutex_);
    for (ImageInfo* info : imageInfoQueue_) {
        if (info->asyncStruct->filename == fullPath) {
            info->asyncStruct->callback = nullptr;
            return;
        }
    }
}

void TextureCache::unbindAllImageAsync() {
    std::lock_guard<std::mutex> lock(imageInfoMutex_);
    // The records stay queued: their textures are still made and cached, and asyncRefCount_ still
    // comes down.
    for (ImageInfo* info : imageInfoQueue_) info->asyncStruct->callback = nullptr;
}

void TextureCache::waitForQuit() {
    {
        std::lock_guard<std::mutex> lock(asyncStructQueueMutex_);
        // Set under the mutex, so it cannot slip in between the thread's test and its sleep. A
        // decode under way is finished and its result queued before join returns; a second call
        // finds no thread to join.
        needQuit_ = true;
    }
    sleepCondition_.notify_one();
    if (loadingThread_.joinable()) loadingThread_.join();
}

// ---------------------------------------------------------------- info

std::string TextureCache::getCachedTextureInfo() const {
    std::string buffer;
    unsigned long long totalBytes = 0;
    char line[4096];
    for (const auto& [key, texture] : textures_) {
        const unsigned bpp = texture->getBitsPerPixelForFormat();
        // Widened before multiplying: 16384 x 16384 at 32 bits per pixel is 2^33 bits, too many
        // for a 32-bit type. A 1024 x 1024 texture at 32 bits gives 4194304 bytes, shown as 4096
        // KB; mipmaps are not counted.
        const unsigned long long bytes =
            static_cast<unsigned long long>(texture->getPixelsWide()) * texture->getPixelsHigh() * bpp / 8;
        totalBytes += bytes;
        std::snprintf(line, sizeof line - 1, "\"%s\" rc=%lu id=%lu %lu x %lu @ %ld bpp => %lu KB\n", key.c_str(),
                      static_cast<unsigned long>(texture->getReferenceCount()),
                      static_cast<unsigned long>(texture->getName()),
                      static_cast<unsigned long>(texture->getPixelsWide()),
                      static_cast<unsigned long>(texture->getPixelsHigh()), static_cast<long>(bpp),
                      static_cast<unsigned long>(bytes / 1024));
        buffer += line;
    }
    std::snprintf(line, sizeof line - 1, "TextureCache dumpDebugInfo: %ld textures, for %lu KB (%.2f MB)\n",
                  static_cast<long>(textures_.size()), static_cast<unsigned long>(totalBytes / 1024),
                  double(totalBytes) / (1024.0 * 1024.0));
    buffer += line;
    return buffer;
}

}  // namespace engine
