#pragma once

#include <string>
#include <unordered_map>
#include <unordered_set>

#include "engine/base/Ref.h"
#include "engine/base/Value.h"

namespace engine {

class SpriteFrame;
class Texture2D;

// The process-wide map from frame names to sprite frames, filled from
// property-list atlases (formats 0 to 3) or by hand, with frame aliases.
class SpriteFrameCache : public Ref {
public:
    static SpriteFrameCache* getInstance();
    static void destroyInstance();

    ~SpriteFrameCache() override;
    bool init();

    // The texture is named by the atlas's metadata, relative to the atlas
    // file, or else is the atlas file name with ".png". A file already
    // loaded is not read again.
    void addSpriteFramesWithFile(const std::string& plist);
    void addSpriteFramesWithFile(const std::string& plist, const std::string& textureFileName);
    void addSpriteFramesWithFile(const std::string& plist, Texture2D* texture);
    void addSpriteFramesWithFileContent(const std::string& plistContent, Texture2D* texture);
    // Frames from an atlas already read into a map.
    void addSpriteFramesWithDictionary(const ValueMap& dictionary, Texture2D* texture);
    void addSpriteFrame(SpriteFrame* frame, const std::string& frameName);
    bool isSpriteFramesWithFileLoaded(const std::string& plist) const;

    void removeSpriteFrames();
    void removeUnusedSpriteFrames();
    void removeSpriteFrameByName(const std::string& name);
    void removeSpriteFramesFromFile(const std::string& plist);
    void removeSpriteFramesFromFileContent(const std::string& plistContent);
    void removeSpriteFramesFromTexture(Texture2D* texture);

    // The frame under the name or under the name the alias points to; null
    // when neither is cached.
    SpriteFrame* getSpriteFrameByName(const std::string& name);

    size_t getSpriteFrameCount() const { return spriteFrames_.size(); }
    const ValueMap& getAliases() const { return spriteFramesAliases_; }

protected:
    friend struct Creator;
    SpriteFrameCache() = default;

    void removeSpriteFramesFromDictionary(const ValueMap& dictionary);
    void eraseFrame(const std::string& name);

    std::unordered_map<std::string, SpriteFrame*> spriteFrames_;
    ValueMap spriteFramesAliases_;
    std::unordered_set<std::string>* loadedFileNames_ = nullptr;
};

}  // namespace engine
