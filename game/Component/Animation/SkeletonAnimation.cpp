/*
 * Loads a skeleton and its atlas, advances one animation over time and turns the resulting pose
 * into textured quads. Loading fills the skeleton data, the atlas, a table from slot and
 * attachment to atlas region, and the page textures; a failure on the way goes through breakWith,
 * which records it and arms the end callback. Afterwards setAnimation picks an animation inside
 * the loaded data, update moves the clock and rebuilds the pose, and draw only reads that pose.
 * The pose therefore has to be sized by a first setup pass before anything draws.
 */
#include "game/Component/Animation/SkeletonAnimation.h"

#include <cmath>

#include "engine/base/Console.h"
#include "engine/base/StringUtils.h"
#include "engine/base/RefPtr.h"
#include "engine/platform/FileUtils.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLProgramState.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"

namespace tw {

SkeletonAnimation* SkeletonAnimation::createWithFile(const std::string& skeletonFile, const std::string& atlasFile,
                                                     float scale) {
    return engine::createWith<SkeletonAnimation>(
        [&](SkeletonAnimation* node) { return node->initWithFile(skeletonFile, atlasFile, scale); });
}

SkeletonAnimation::~SkeletonAnimation() {
    for (SkeletonAtlasPage& page : pages_) releaseAtlasPageTexture(page);
}

bool SkeletonAnimation::initWithFile(const std::string& skeletonFile, const std::string& atlasFile, float scale) {
    if (!Node::init()) return false;
    skeletonFile_ = skeletonFile;
    setGLProgramState(engine::GLProgramState::getOrCreateWithGLProgramName(
        engine::GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP));
    scheduleUpdate();
    // A failed load still ends in true, so the caller gets a live node whose end listener can
    // fire. The pose below is then built from empty data.
    if (!loadFiles(skeletonFile, atlasFile, scale)) {
        // Nothing half-read is drawn.
        data_ = SkeletonData();
        // loadFiles may stop between pages, leaving some entries loaded and others not. Clearing
        // the list afterwards keeps the destructor from releasing the same entries again.
        for (SkeletonAtlasPage& page : pages_) releaseAtlasPageTexture(page);
        pages_.clear();
    }
    pose_.setToSetup(data_);
    pose_.updateWorldTransforms(data_);
    return true;
}

namespace {

// A loose file under the resource root, refused past its size limit.
bool readLoose(const std::string& file, size_t limit, std::string& text, std::string& error) {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    if (!engine::FileUtils::isResourceRelativePath(file) || !files->isFileExist(file)) {
        error = "missing";
        return false;
    }
    // The size is asked before reading, so an oversized file is not pulled into memory. A negative
    // size is refused with the same message.
    long size = files->getFileSize(file);
    if (size < 0 || static_cast<unsigned long>(size) > limit) {
        error = "larger than " + std::to_string(limit) + " bytes";
        return false;
    }
    text = files->getStringFromFile(file);
    if (text.size() > limit) {  // grew since
        error = "larger than " + std::to_string(limit) + " bytes";
        return false;
    }
    return true;
}

// Keeps the trailing slash so a page name can be appended directly: "fx/hero.atlas" gives "fx/",
// and a bare "hero.atlas" gives an empty folder.
std::string folderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

// Text is read and cross-checked before any texture is loaded, so a wrong region name costs no
// texture work.
bool SkeletonAnimation::loadFiles(const std::string& skeletonFile, const std::string& atlasFile, float scale) {
    std::string text, error;
    if (!readLoose(skeletonFile, SkeletonLimits::kMaxSkeletonBytes, text, error) ||
        !readSkeletonJson(text, scale, data_, error)) {
        breakWith(skeletonFile, error);
        return false;
    }
    if (!readLoose(atlasFile, SkeletonLimits::kMaxAtlasBytes, text, error) || !readSkeletonAtlas(text, atlas_, error)) {
        breakWith(atlasFile, error);
        return false;
    }
    // Entries are pushed in attachment order, so regionOf_[s][n] belongs to
    // data_.slots[s].attachments[n]. draw indexes both with the same number.
    regionOf_.assign(data_.slots.size(), {});
    for (size_t s = 0; s < data_.slots.size(); ++s) {
        for (const SkeletonRegionData& a : data_.slots[s].attachments) {
            int region = atlas_.findRegion(a.region);
            if (region < 0) {
                breakWith(skeletonFile, "attachments." + data_.slots[s].name + "." + a.name + ".region: \"" + engine::StringUtils::printable(a.region) +
                                            "\" is no region of " + atlasFile);
                return false;
            }
            regionOf_[s].push_back(region);
        }
    }
    const std::string folder = folderOf(atlasFile);
    pages_.resize(atlas_.pages.size());
    for (size_t p = 0; p < atlas_.pages.size(); ++p) {
        const SkeletonAtlasPageData& page = atlas_.pages[p];
        const std::string path = folder + page.file;
        if (!loadAtlasPageTexture(pages_[p], path)) {
            breakWith(atlasFile, "page \"" + path + "\" could not be loaded");
            return false;
        }
        // Regions were checked against the size written in the atlas, while draw divides by the
        // size of the loaded texture. The two must agree or the texture coordinates would shift.
        if (pages_[p].width != page.width || pages_[p].height != page.height) {
            breakWith(atlasFile, "page \"" + path + "\" is " + std::to_string(pages_[p].width) + " x " +
                                     std::to_string(pages_[p].height) + ", the atlas says " + std::to_string(page.width) +
                                     " x " + std::to_string(page.height));
            return false;
        }
    }
    return true;
}

void SkeletonAnimation::breakWith(const std::string& file, const std::string& place) {
    // Only the first failure is kept and logged; later ones would also arm a second end callback.
    if (broken_) return;
    broken_ = true;
    endPending_ = true;
    animation_ = nullptr;
    failure_ = file + ": " + place;
    engine::log("Skeleton animation not played: %s", failure_.c_str());
}

void SkeletonAnimation::setAnimation(int trackIndex, const std::string& name, bool loop) {
    if (broken_) return;  // its end is on its way
    if (trackIndex != 0) {
        breakWith(skeletonFile_, "track " + std::to_string(trackIndex) + ": only track 0 plays");
        return;
    }
    const SkeletonAnimationData* animation = data_.findAnimation(name);
    if (!animation) {
        breakWith(skeletonFile_, "animations: no animation \"" + engine::StringUtils::printable(name) + "\"");
        return;
    }
    // Points into data_, whose animations must stay in place while this is set.
    animation_ = animation;
    loop_ = loop;
    time_ = 0.0f;
    ended_ = false;
    applyPose();
}

void SkeletonAnimation::applyPose() {
    // Timelines write only what they animate, and only from their first key on. Without this
    // reset, values from an earlier animation or loop would linger.
    pose_.setToSetup(data_);
    if (animation_) pose_.apply(data_, *animation_, time_);
    pose_.updateWorldTransforms(data_);
}

void SkeletonAnimation::update(float delta) {
    bool fire = false;
    if (endPending_) {
        endPending_ = false;
        fire = true;
    } else if (animation_ && !ended_) {
        // A negative, zero or non-finite step leaves the clock alone, but the pose is still
        // rebuilt.
        if (std::isfinite(delta) && delta > 0.0f) time_ += delta;
        const float duration = animation_->duration;
        if (loop_) {
            // The remainder is carried into the next round: at 1.4 s of a 1.5 s loop, a step of
            // 0.3 gives 1.7 and wraps to 0.2. A loop of zero length stays at 0.
            time_ = duration > 0.0f ? std::fmod(time_, duration) : 0.0f;
        } else if (time_ >= duration) {
            // Clamping holds the last keys exactly, and ended_ keeps later updates from firing
            // again. setAnimation clears it.
            time_ = duration;
            ended_ = true;
            fire = true;
        }
        applyPose();
    }
    if (fire && endListener_) {
        // The listener may take the node off the scene.
        engine::RefPtr<SkeletonAnimation> keep(this);
        // A copy is called because the listener may set a new listener, which would replace the
        // function while it runs.
        EndListener listener = endListener_;
        listener(0);
    }
}

void SkeletonAnimation::draw(engine::Renderer* renderer, const engine::Mat4& transform, uint32_t) {
    quads_.clear();
    commandsUsed_ = 0;
    if (!renderer || broken_ || pages_.empty()) return;
    std::vector<int> pageOfQuad;
    const engine::Color3B& tint = getDisplayedColor();
    const float opacity = getDisplayedOpacity() / 255.0f;
    for (size_t s = 0; s < data_.slots.size(); ++s) {
        const SkeletonSlotPose& slot = pose_.slots[s];
        if (slot.attachment < 0) continue;
        const SkeletonColor& c = slot.color;
        float alpha = c.a * opacity;
        if (alpha <= 0.0f) continue;
        const SkeletonRegionData& a = data_.slots[s].attachments[size_t(slot.attachment)];
        const SkeletonAtlasRegion& r = atlas_.regions[size_t(regionOf_[s][size_t(slot.attachment)])];
        const SkeletonAtlasPage& page = pages_[size_t(r.page)];
        const SkeletonBonePose& b = pose_.bones[size_t(data_.slots[s].bone)];

        const bool premultiplied = page.rendererObject->hasPremultipliedAlpha();
        // Premultiplied textures need the colour scaled by alpha too: full white at alpha 0.5
        // becomes 128 per channel, otherwise it stays 255.
        float k = premultiplied ? alpha : 1.0f;
        auto byte = [](float v) { return static_cast<uint8_t>(std::lround(std::fmin(std::fmax(v, 0.0f), 1.0f) * 255.0f)); };
        engine::Color4B color(byte(c.r * tint.r / 255.0f * k), byte(c.g * tint.g / 255.0f * k),
                              byte(c.b * tint.b / 255.0f * k), byte(alpha));

        engine::V3F_C4B_T2F_Quad q;
        // Same corner order as SkeletonRegionData::corners: bottom left, top left, top right,
        // bottom right.
        engine::V3F_C4B_T2F* corner[4] = {&q.bl, &q.tl, &q.tr, &q.br};
        for (int n = 0; n < 4; ++n) {
            float x = a.corners[2 * n], y = a.corners[2 * n + 1];
            corner[n]->vertices = engine::Vec3(b.a * x + b.b * y + b.worldX, b.c * x + b.d * y + b.worldY, 0.0f);
            corner[n]->colors = color;
        }
        const float w = float(page.width), h = float(page.height);
        const float u0 = r.x / w, v0 = r.y / h;
        if (!r.rotate) {
            const float u1 = (r.x + r.width) / w, v1 = (r.y + r.height) / h;
            q.bl.texCoords = {u0, v1}, q.tl.texCoords = {u0, v0}, q.tr.texCoords = {u1, v0}, q.br.texCoords = {u1, v1};
        } else {
            // Stored a quarter turn clockwise: the picture's top-left corner
            // is the stored block's top-right.
            const float u1 = (r.x + r.height) / w, v1 = (r.y + r.width) / h;
            // Width and height are those of the upright picture, so they swap on the page: a
            // rotated 30 x 10 region covers 10 across and 30 down.
            q.tl.texCoords = {u1, v0}, q.tr.texCoords = {u1, v1}, q.br.texCoords = {u0, v1}, q.bl.texCoords = {u0, v0};
        }
        quads_.push_back(q);
        pageOfQuad.push_back(r.page);
    }
    if (quads_.empty()) return;
    // One command per run of quads on one page; the renderer merges
    // neighbouring commands of one material further.
    size_t runs = 1;
    for (size_t i = 1; i < pageOfQuad.size(); ++i) runs += pageOfQuad[i] != pageOfQuad[i - 1];
    // Grown before the loop, since the renderer is given pointers to these elements and a later
    // resize could move them. The quads are complete by now for the same reason.
    if (commands_.size() < runs) commands_.resize(runs);
    size_t start = 0;
    // Runs one step past the end to flush the last run. Pages 0, 0, 1 give a command for quads 0
    // to 1 at i = 2 and one for quad 2 at i = 3.
    for (size_t i = 1; i <= quads_.size(); ++i) {
        if (i < quads_.size() && pageOfQuad[i] == pageOfQuad[start]) continue;
        engine::Texture2D* texture = pages_[size_t(pageOfQuad[start])].rendererObject;
        const engine::BlendFunc blend = texture->hasPremultipliedAlpha() ? engine::BlendFunc::ALPHA_PREMULTIPLIED
                                                                         : engine::BlendFunc::ALPHA_NON_PREMULTIPLIED;
        engine::QuadCommand& command = commands_[commandsUsed_++];
        if (&transform == &modelViewTransform_)
            command.initWithSharedModelView(globalZOrder_, texture->getName(), getGLProgramState(), blend, &quads_[start],
                                            static_cast<ssize_t>(i - start), &modelViewTransform_);
        else
            command.init(globalZOrder_, texture->getName(), getGLProgramState(), blend, &quads_[start],
                         static_cast<ssize_t>(i - start), transform);
        renderer->addCommand(&command);
        start = i;
    }
}

}  // namespace tw
