#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>

#include "engine/base/Ref.h"

namespace engine {

class Image;
class Texture2D;

// One shared texture per image file, keyed by the file's full path. Images
// can also be decoded on a loading thread; their textures are made and
// handed to the callbacks on the main thread, one per frame.
class TextureCache : public Ref {
public:
    struct AsyncStruct {
        std::string filename;  // full path
        std::function<void(Texture2D*)> callback;
    };
    struct ImageInfo {
        AsyncStruct* asyncStruct = nullptr;
        Image* image = nullptr;  // null: nothing decoded (cached already, or the decode failed)
    };

    // The director's cache.
    static TextureCache* getInstance();

    TextureCache();
    ~TextureCache() override;

    virtual std::string getDescription() const;

    // Null for a file that cannot be found, decoded or uploaded; nothing is
    // cached then.
    Texture2D* addImage(const std::string& path);
    // The texture under `key`, else a new one from the image stored there
    // and also autoreleased, so it outlives a removal in the same frame;
    // null when the image cannot be uploaded.
    Texture2D* addImage(Image* image, const std::string& key);

    // The callback always runs on the main thread: with the texture, or with
    // null when the file cannot be decoded or uploaded.
    virtual void addImageAsync(const std::string& path, const std::function<void(Texture2D*)>& callback);
    virtual void unbindImageAsync(const std::string& filename);
    virtual void unbindAllImageAsync();

    Texture2D* getTextureForKey(const std::string& key) const;
    void removeTextureForKey(const std::string& key);
    void removeTexture(Texture2D* texture);
    void removeAllTextures();
    void removeUnusedTextures();

    void waitForQuit();
    std::string getCachedTextureInfo() const;

    size_t getTextureCount() const { return textures_.size(); }
    // Requests not delivered yet.
    int getAsyncRefCount() const { return asyncRefCount_; }

    // The scheduled main-thread step of asynchronous loading.
    void addImageAsyncCallBack(float dt);

private:
    void loadImage();
    bool hasTextureLocked(const std::string& key) const;
    void storeTexture(const std::string& key, Texture2D* texture);
    // A texture made from the image and stored under the key, the cache's
    // reference its only one; null (and a log line) when it cannot be made.
    Texture2D* cacheNewTexture(Image* image, const std::string& key);

    std::thread loadingThread_;
    // Requests, guarded by asyncStructQueueMutex_; the loading thread sleeps
    // on sleepCondition_ under that same mutex, so no wake-up is lost.
    std::deque<AsyncStruct*> asyncStructQueue_;
    std::mutex asyncStructQueueMutex_;
    std::condition_variable sleepCondition_;
    bool needQuit_ = false;  // guarded by asyncStructQueueMutex_
    // Decoded results, guarded by imageInfoMutex_.
    std::deque<ImageInfo*> imageInfoQueue_;
    mutable std::mutex imageInfoMutex_;
    int asyncRefCount_ = 0;  // main thread only
    // Written on the main thread under texturesMutex_; the loading thread
    // reads it only under that lock.
    std::unordered_map<std::string, Texture2D*> textures_;
    mutable std::mutex texturesMutex_;
};

}  // namespace engine
