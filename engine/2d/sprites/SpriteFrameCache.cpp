/*
 * Keeps a shared table of sprite frames by name, fills it from atlas dictionaries and removes
 * entries by name, file, texture or lack of use. The file loaders resolve the path, read the
 * dictionary, and pass it with a texture to addSpriteFramesWithDictionary, which reads each frame
 * according to the atlas format. The table owns one reference per entry, taken on insertion and
 * released on removal. Beside it stand a map from aliases to frame names and a set of loaded file
 * names that prevents repeated reads. That set is allocated by init, so init has to succeed before
 * files are loaded.
 */
#include "engine/2d/sprites/SpriteFrameCache.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <new>
#include <vector>

#include "engine/2d/sprites/SpriteFrame.h"
#include "engine/base/Console.h"
#include "engine/base/Create.h"
#include "engine/math/Geometry.h"
#include "engine/math/Vec2.h"
#include "engine/platform/FileUtils.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"

namespace engine {

namespace {

// Owns one reference, which destroyInstance gives back.
SpriteFrameCache* sharedSpriteFrameCache = nullptr;

// Reads exactly `count` numbers from a brace form such as "{1,2}" or
// "{{1,2},{3,4}}". Anything else (missing numbers, stray text) fails.
bool parseNumbers(const std::string& text, size_t count, float* out) {
    size_t found = 0;
    const char* p = text.c_str();
    while (*p) {
        const char c = *p;
        // Separators are skipped without checking how braces nest, so "{{1,2},{3,4}}" and "1 2 3
        // 4" give the same four numbers.
        if (c == '{' || c == '}' || c == ',' || c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            ++p;
            continue;
        }
        // Anything but a separator after the last wanted number fails here, before a write could
        // run past the end of out.
        if (found == count) return false;
        char* end = nullptr;
        // strtof sets errno on a range error but does not clear it on success, so an old ERANGE
        // would reject a good number.
        errno = 0;
        const float v = std::strtof(p, &end);
        // end == p means that no number starts here. The isfinite test is needed because strtof
        // also accepts "inf" and "nan".
        if (end == p || errno == ERANGE || !std::isfinite(v)) return false;
        out[found++] = v;
        p = end;
    }
    return found == count;
}

// Malformed text gives the zero point and no error, so a caller cannot tell it from a real
// "{0,0}".
Vec2 pointFromString(const std::string& text) {
    float v[2];
    if (!parseNumbers(text, 2, v)) return Vec2::ZERO;
    return Vec2(v[0], v[1]);
}

Size sizeFromString(const std::string& text) {
    float v[2];
    if (!parseNumbers(text, 2, v)) return Size::ZERO;
    return Size(v[0], v[1]);
}

Rect rectFromString(const std::string& text) {
    float v[4];
    if (!parseNumbers(text, 4, v)) return Rect();
    return Rect(v[0], v[1], v[2], v[3]);
}

// A missing key yields the shared null value instead of inserting one, which lets callers chain
// lookups without testing each key.
const Value& entry(const ValueMap& map, const char* key) {
    auto it = map.find(key);
    return it == map.end() ? Value::Null : it->second;
}

// The texture of an atlas file: the name it gives, next to the file, else
// the file's own name with ".png". Empty when the given name could reach
// outside the resource root (logged here).
std::string texturePathFor(const std::string& plist, const ValueMap& dict) {
    const ValueMap& metadata = entry(dict, "metadata").asValueMap();
    std::string name = entry(metadata, "textureFileName").asString();
    FileUtils* files = FileUtils::getInstance();
    if (!name.empty()) {
        if (!FileUtils::isResourceRelativePath(name)) {
            log("SpriteFrameCache: atlas file \"%s\" names the texture \"%s\" outside the resource root, refused",
                plist.c_str(), name.c_str());
            return {};
        }
        return files ? files->fullPathFromRelativeFile(name, plist) : name;
    }
    // No texture named: the atlas's own name with ".png".
    std::string path = plist;
    const size_t dot = path.find_last_of('.');
    const size_t slash = path.find_last_of('/');
    // A dot counts as an extension only after the last slash: "ui/hero.plist" becomes
    // "ui/hero.png", while "set.v1/hero" keeps its directory and becomes "set.v1/hero.png".
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) path.erase(dot);
    return path + ".png";
}

}  // namespace

SpriteFrameCache* SpriteFrameCache::getInstance() {
    if (!sharedSpriteFrameCache) {
        sharedSpriteFrameCache = makeRef<SpriteFrameCache>(&SpriteFrameCache::init).leak();
    }
    return sharedSpriteFrameCache;
}

// Gives up the cache's own reference, so the object lives on while someone else holds one. The
// next getInstance builds a new, empty cache.
void SpriteFrameCache::destroyInstance() {
    if (sharedSpriteFrameCache) sharedSpriteFrameCache->release();
    sharedSpriteFrameCache = nullptr;
}

bool SpriteFrameCache::init() {
    spriteFrames_.max_load_factor(1.0f);
    spriteFrames_.reserve(20);
    spriteFramesAliases_.max_load_factor(1.0f);
    spriteFramesAliases_.reserve(20);
    // The test keeps a second init from leaking the set made by the first.
    if (!loadedFileNames_) loadedFileNames_ = new (std::nothrow) std::unordered_set<std::string>();
    return loadedFileNames_ != nullptr;
}

// The map holds plain pointers, so the reference taken for each entry must be released by hand.
SpriteFrameCache::~SpriteFrameCache() {
    for (auto& item : spriteFrames_) item.second->release();
    delete loadedFileNames_;
}

void SpriteFrameCache::addSpriteFramesWithDictionary(const ValueMap& dictionary, Texture2D* texture) {
    const ValueMap& frames = entry(dictionary, "frames").asValueMap();
    const ValueMap& metadata = entry(dictionary, "metadata").asValueMap();
    // Without metadata the atlas is read as format 0, where each measure is a number of its own
    // and not a brace string.
    const int format = metadata.empty() ? 0 : entry(metadata, "format").asInt();
    if (format < 0 || format > 3) {
        log("SpriteFrameCache: unsupported atlas format %d", format);
        return;
    }

    for (const auto& item : frames) {
        const std::string& name = item.first;
        const ValueMap& f = item.second.asValueMap();
        // Skipping here, ahead of the alias handling, means that a duplicate frame's aliases are
        // not registered either.
        if (spriteFrames_.count(name)) continue;  // the first frame of a name stays

        Rect rect;
        bool rotated = false;
        Vec2 offset;
        Size original;
        if (format == 0) {
            rect = Rect(entry(f, "x").asFloat(), entry(f, "y").asFloat(), entry(f, "width").asFloat(),
                        entry(f, "height").asFloat());
            offset = Vec2(entry(f, "offsetX").asFloat(), entry(f, "offsetY").asFloat());
            const int ow = entry(f, "originalWidth").asInt();
            const int oh = entry(f, "originalHeight").asInt();
            // A zero is logged but the frame is still added; a negative size loses its sign below,
            // so -64 becomes 64.
            if (!ow || !oh) log("SpriteFrameCache: frame \"%s\" has no original size", name.c_str());
            original = Size(static_cast<float>(std::abs(ow)), static_cast<float>(std::abs(oh)));
        } else if (format == 1 || format == 2) {
            rect = rectFromString(entry(f, "frame").asString());
            // Format 1 frames stay unrotated, even if the entry has such a key.
            if (format == 2) rotated = entry(f, "rotated").asBool();
            offset = pointFromString(entry(f, "offset").asString());
            original = sizeFromString(entry(f, "sourceSize").asString());
        } else {
            const Size spriteSize = sizeFromString(entry(f, "spriteSize").asString());
            const Rect textureRect = rectFromString(entry(f, "textureRect").asString());
            // The origin comes from textureRect but the size from spriteSize: "{{2,4},{32,64}}"
            // with "{64,32}" gives {2, 4, 64, 32}.
            rect = Rect(textureRect.origin, spriteSize);
            rotated = entry(f, "textureRotated").asBool();
            offset = pointFromString(entry(f, "spriteOffset").asString());
            original = sizeFromString(entry(f, "spriteSourceSize").asString());
            for (const Value& alias : entry(f, "aliases").asValueVector()) {
                const std::string aliasName = alias.asString();
                if (aliasName.empty()) continue;
                if (spriteFramesAliases_.count(aliasName))
                    log("SpriteFrameCache: alias \"%s\" is used twice", aliasName.c_str());
                // A repeated alias moves to the frame handled last, the reverse of the rule for
                // frame names.
                spriteFramesAliases_[aliasName] = Value(name);
            }
        }
        // A size of zero passes; a negative one drops this frame and the loop goes on with the
        // rest.
        if (rect.size.width < 0.0f || rect.size.height < 0.0f) {
            log("SpriteFrameCache: frame \"%s\" has a negative size, skipped", name.c_str());
            continue;
        }

        SpriteFrame* frame = SpriteFrame::createWithTexture(texture, rect, rotated, offset, original);
        if (!frame) continue;
        // This is the table's own reference. eraseFrame, removeSpriteFrames, the destructor and a
        // replacement in addSpriteFrame each release it.
        frame->retain();
        spriteFrames_.emplace(name, frame);
    }
}

// Nothing is recorded as loaded, so the same content is parsed again on a second call, though
// frames already cached stay as they are.
void SpriteFrameCache::addSpriteFramesWithFileContent(const std::string& plistContent, Texture2D* texture) {
    FileUtils* files = FileUtils::getInstance();
    if (!files || plistContent.empty()) return;
    const ValueMap dict = files->getValueMapFromData(plistContent.data(), static_cast<int>(plistContent.size()));
    addSpriteFramesWithDictionary(dict, texture);
}

void SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, Texture2D* texture) {
    if (isSpriteFramesWithFileLoaded(plist)) return;
    FileUtils* files = FileUtils::getInstance();
    if (!files) return;
    const std::string fullPath = files->fullPathForFilename(plist);
    if (fullPath.empty()) {
        log("SpriteFrameCache: atlas file \"%s\" not found", plist.c_str());
        return;
    }
    const ValueMap dict = files->getValueMapFromFile(fullPath);
    if (dict.empty()) {
        log("SpriteFrameCache: atlas file \"%s\" could not be read", plist.c_str());
        return;
    }
    addSpriteFramesWithDictionary(dict, texture);
    // The key is the name as the caller wrote it, not the full path, so later checks and removals
    // must use the same spelling. Failed reads return earlier and can be tried again.
    loadedFileNames_->insert(plist);
}

// The texture is fetched before the loaded check, so a repeated call still asks the texture cache,
// and a failed image leaves the atlas unread.
void SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, const std::string& textureFileName) {
    TextureCache* cache = TextureCache::getInstance();
    // A failure is named by the cache.
    Texture2D* texture = cache ? cache->addImage(textureFileName) : nullptr;
    if (!texture) return;
    addSpriteFramesWithFile(plist, texture);
}

void SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) {
    if (isSpriteFramesWithFileLoaded(plist)) return;
    FileUtils* files = FileUtils::getInstance();
    if (!files) return;
    const std::string fullPath = files->fullPathForFilename(plist);
    if (fullPath.empty()) {
        log("SpriteFrameCache: atlas file \"%s\" not found", plist.c_str());
        return;
    }
    const ValueMap dict = files->getValueMapFromFile(fullPath);
    if (dict.empty()) {
        log("SpriteFrameCache: atlas file \"%s\" could not be read", plist.c_str());
        return;
    }
    // The dictionary has to be read first because it may name the image. The full path is passed
    // so that a relative name resolves next to the atlas.
    const std::string texturePath = texturePathFor(fullPath, dict);
    if (texturePath.empty()) return;
    TextureCache* cache = TextureCache::getInstance();
    // A failure is named by the cache.
    Texture2D* texture = cache ? cache->addImage(texturePath) : nullptr;
    if (!texture) return;
    addSpriteFramesWithDictionary(dict, texture);
    // Recorded once the texture is there too, so an atlas whose image failed can be tried again.
    loadedFileNames_->insert(plist);
}

bool SpriteFrameCache::isSpriteFramesWithFileLoaded(const std::string& plist) const {
    return loadedFileNames_ && loadedFileNames_->count(plist) != 0;
}

// Replaces a frame already stored under the name, whereas atlas loading keeps the old one.
void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& frameName) {
    if (!frame) return;
    // Retain comes before release: if the same frame is added again under its name, releasing
    // first could destroy it.
    frame->retain();
    auto it = spriteFrames_.find(frameName);
    if (it != spriteFrames_.end()) {
        it->second->release();
        it->second = frame;
    } else {
        spriteFrames_.emplace(frameName, frame);
    }
}

void SpriteFrameCache::eraseFrame(const std::string& name) {
    auto it = spriteFrames_.find(name);
    if (it == spriteFrames_.end()) return;
    // The pointer is read through the iterator, so the release must precede the erase.
    it->second->release();
    spriteFrames_.erase(it);
}

void SpriteFrameCache::removeSpriteFrames() {
    for (auto& item : spriteFrames_) item.second->release();
    spriteFrames_.clear();
    spriteFramesAliases_.clear();
    loadedFileNames_->clear();
}

void SpriteFrameCache::removeUnusedSpriteFrames() {
    // Names are gathered first because erasing inside the loop would invalidate its iterator. A
    // reference count of 1 means that the table is the sole holder.
    std::vector<std::string> unused;
    for (const auto& item : spriteFrames_)
        if (item.second->getReferenceCount() == 1) unused.push_back(item.first);
    for (const std::string& name : unused) eraseFrame(name);
    // The table does not know which atlas a frame came from, so all files are forgotten. Reading
    // one again restores what was removed and skips the frames still present.
    if (!unused.empty()) loadedFileNames_->clear();
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
    if (name.empty()) return;
    auto alias = spriteFramesAliases_.find(name);
    if (alias != spriteFramesAliases_.end()) {
        // Copied out because the erase on the next line destroys the alias entry. Removing by
        // alias takes the frame itself away, not just the second name.
        const std::string target = alias->second.asString();
        spriteFramesAliases_.erase(alias);
        eraseFrame(target);
    } else {
        eraseFrame(name);
    }
    // The atlas must be read again to get the frame back.
    loadedFileNames_->clear();
}

// Goes by name alone, so a frame stored by hand under one of these names is removed as well.
void SpriteFrameCache::removeSpriteFramesFromDictionary(const ValueMap& dictionary) {
    for (const auto& item : entry(dictionary, "frames").asValueMap()) eraseFrame(item.first);
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist) {
    FileUtils* files = FileUtils::getInstance();
    if (!files) return;
    const std::string fullPath = files->fullPathForFilename(plist);
    const ValueMap dict = files->getValueMapFromFile(fullPath);
    if (dict.empty()) {
        log("SpriteFrameCache: atlas file \"%s\" could not be read", plist.c_str());
        return;
    }
    removeSpriteFramesFromDictionary(dict);
    // Here the source atlas is known, so the marks of other files can stay.
    loadedFileNames_->erase(plist);
}

void SpriteFrameCache::removeSpriteFramesFromFileContent(const std::string& plistContent) {
    FileUtils* files = FileUtils::getInstance();
    if (!files || plistContent.empty()) return;
    removeSpriteFramesFromDictionary(
        files->getValueMapFromData(plistContent.data(), static_cast<int>(plistContent.size())));
}

void SpriteFrameCache::removeSpriteFramesFromTexture(Texture2D* texture) {
    // Collected before erasing, as in removeUnusedSpriteFrames. For a frame that has a file name
    // but no texture, getTexture turns to the texture cache during this scan.
    std::vector<std::string> names;
    for (const auto& item : spriteFrames_)
        if (item.second->getTexture() == texture) names.push_back(item.first);
    for (const std::string& name : names) eraseFrame(name);
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) {
    auto it = spriteFrames_.find(name);
    // Frame names win over aliases. The pointer is handed out without an extra reference, so a
    // caller that keeps it beyond a removal must retain it.
    if (it != spriteFrames_.end()) return it->second;
    // Looked up without inserting: a miss must not grow the alias map.
    auto alias = spriteFramesAliases_.find(name);
    if (alias == spriteFramesAliases_.end()) return nullptr;
    const std::string target = alias->second.asString();
    if (target.empty()) return nullptr;
    // The target is looked up among frames alone, so an alias that points to another alias gives
    // null.
    it = spriteFrames_.find(target);
    return it == spriteFrames_.end() ? nullptr : it->second;
}

}  // namespace engine
