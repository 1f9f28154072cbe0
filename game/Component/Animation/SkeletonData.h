#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The skeletal animation data of the game's own text formats: a skeleton
// (JSON) and the atlas of its pictures (lines of records). The writer in
// tools/datafmt/SkeletonFormats.h documents both key by key. The readers
// here touch no file and no GL, so that they can be checked on any bytes.
namespace tw {

// Everything from outside is bounded before use.
struct SkeletonLimits {
    static constexpr size_t kMaxSkeletonBytes = 1 << 20;
    static constexpr size_t kMaxAtlasBytes = 64 << 10;
    static constexpr int kMaxJsonDepth = 16;
    static constexpr int kMaxBones = 256;
    static constexpr int kMaxSlots = 256;
    static constexpr int kMaxAttachments = 1024;  // over all slots
    static constexpr int kMaxAnimations = 64;
    static constexpr int kMaxKeys = 4096;         // in one timeline
    static constexpr int kMaxTotalKeys = 65536;   // over one skeleton
    static constexpr int kMaxPages = 16;
    static constexpr int kMaxRegions = 1024;
    static constexpr int kMaxPageSide = 4096;
    static constexpr size_t kMaxName = 128;
    // Positions, sizes and angles beyond this are taken for damage.
    static constexpr float kMaxMagnitude = 1.0e6f;
    static constexpr float kMaxTime = 3600.0f;
};

// ---- atlas ----

struct SkeletonAtlasPageData {
    std::string file;  // as written: relative to the atlas's folder
    int width = 0, height = 0;
};

// A picture on a page. x, y, width and height are the picture's own: when
// `rotate` is set it is stored turned a quarter clockwise, covering height x
// width pixels of the page from (x, y).
struct SkeletonAtlasRegion {
    std::string name;
    int page = 0;
    int x = 0, y = 0, width = 0, height = 0;
    bool rotate = false;
};

struct SkeletonAtlasData {
    std::vector<SkeletonAtlasPageData> pages;
    std::vector<SkeletonAtlasRegion> regions;
    // Index of the region; -1 when the atlas has none of that name.
    int findRegion(const std::string& name) const;
};

// Reads an atlas text. On failure `out` is unchanged and the error names the
// line and what is wrong with it.
bool readSkeletonAtlas(const std::string& text, SkeletonAtlasData& out, std::string& error);

// ---- skeleton ----

struct SkeletonBoneData {
    std::string name;
    int parent = -1;  // always before the bone
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
};

struct SkeletonColor {
    float r = 1, g = 1, b = 1, a = 1;
};

// A picture fixed to a slot's bone. corners are its four corners in the
// bone's space (bottom-left, top-left, top-right, bottom-right), worked out
// once from the offset, rotation, scale and size.
struct SkeletonRegionData {
    std::string name;    // the name slots and keys use
    std::string region;  // the atlas region it shows (the name by default)
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, width = 0, height = 0;
    float corners[8] = {};
};

struct SkeletonSlotData {
    std::string name;
    int bone = 0;
    SkeletonColor color;
    int attachment = -1;  // the setup attachment, an index into attachments; -1 none
    std::vector<SkeletonRegionData> attachments;
    int findAttachment(const std::string& name) const;
};

// A key's curve runs from it to the next key.
struct SkeletonCurve {
    enum Kind : uint8_t { kLinear, kStepped, kBezier };
    Kind kind = kLinear;
    float cx1 = 0, cy1 = 0, cx2 = 1, cy2 = 1;
    // The eased fraction for a fraction t of the segment's time.
    float apply(float t) const;
};

struct SkeletonKey {
    float time = 0;
    float v[4] = {};  // angle; x, y; or r, g, b, a
    SkeletonCurve curve;
};

struct SkeletonTimeline {
    enum Kind : uint8_t { kRotate, kTranslate, kScale, kColor, kAttachment };
    Kind kind = kRotate;
    int target = 0;  // a bone, or a slot for colour and attachment
    std::vector<SkeletonKey> keys;  // times ascending
    std::vector<int> attachments;   // per key of an attachment timeline; -1 none
};

struct SkeletonAnimationData {
    std::string name;
    float duration = 0;  // the last key's time
    std::vector<SkeletonTimeline> timelines;
};

struct SkeletonData {
    std::vector<SkeletonBoneData> bones;
    std::vector<SkeletonSlotData> slots;  // in draw order
    std::vector<SkeletonAnimationData> animations;
    const SkeletonAnimationData* findAnimation(const std::string& name) const;
};

// Reads a skeleton JSON text, its positions and sizes multiplied by scale.
// On failure `out` is unchanged and the error names the place (a JSON path
// such as "bones[3].rotation", or the byte where the text stops being JSON).
bool readSkeletonJson(const std::string& text, float scale, SkeletonData& out, std::string& error);

// ---- pose ----

struct SkeletonBonePose {
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
    // World transform (skeleton space): (a b; c d) and the origin.
    float a = 1, b = 0, c = 0, d = 1, worldX = 0, worldY = 0;
};

struct SkeletonSlotPose {
    SkeletonColor color;
    int attachment = -1;
};

// The changing state of one skeleton: local bone values, slots and world
// transforms.
struct SkeletonPose {
    std::vector<SkeletonBonePose> bones;
    std::vector<SkeletonSlotPose> slots;

    void setToSetup(const SkeletonData& data);
    // Poses the skeleton at `time` of the animation over its setup pose:
    // rotations add to the setup angle (the shorter way round between
    // keys), translations add, scales multiply, colours and attachments
    // replace. Before a timeline's first key the setup value stands.
    void apply(const SkeletonData& data, const SkeletonAnimationData& animation, float time);
    // World transforms, parents first.
    void updateWorldTransforms(const SkeletonData& data);
};

}  // namespace tw
