// The director's reach into the text library: the statistics labels and
// the font caches its purges free.
#include <string>

#include "engine/base/Director.h"
#include "engine/base/StringUtils.h"
#include "engine/label/FontAtlasCache.h"
#include "engine/label/FontFNT.h"
#include "engine/label/FontFreeType.h"
#include "engine/label/LabelAtlas.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/FpsImages.h"
#include "engine/platform/GLView.h"
#include "engine/renderer/Image.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"

namespace engine {

namespace {

// The strip texture goes into the texture cache under this key, and createStatsLabel uses the same
// key to remove it before a rebuild.
constexpr const char* kFpsImagesKey = "/engine_fps_images";

// The counters last shown, so that a label is rewritten only on a change;
// new labels (of this director or the next) start from no count shown.
constexpr unsigned long kNoCount = ~0ul;
unsigned long s_prevCalls = kNoCount;
unsigned long s_prevVerts = kNoCount;

}  // namespace

// Averages the frame rate over windows longer than 0.1 s: with frames of 0.03 s the fourth brings
// accumDt_ to 0.12, giving 4 / 0.12 = 33.3, and both counters restart. Without all three labels it
// does nothing.
void Director::showStats() {
    if (!FPSLabel_ || !drawnBatchesLabel_ || !drawnVerticesLabel_) return;
    ++frames_;
    accumDt_ += deltaTime_;
    if (accumDt_ > 0.1f) {
        frameRate_ = static_cast<float>(frames_) / accumDt_;
        frames_ = 0;
        accumDt_ = 0.0f;
        FPSLabel_->setString(StringUtils::format("%.1f / %.3f", frameRate_, secondsPerFrame_));
    }
    const auto calls = static_cast<unsigned long>(renderer_->getDrawnBatches());
    const auto verts = static_cast<unsigned long>(renderer_->getDrawnVertices());
    if (calls != s_prevCalls) {
        drawnBatchesLabel_->setString(StringUtils::format("GL calls:%6lu", calls));
        s_prevCalls = calls;
    }
    if (verts != s_prevVerts) {
        drawnVerticesLabel_->setString(StringUtils::format("GL verts:%6lu", verts));
        s_prevVerts = verts;
    }
    drawnVerticesLabel_->visit(renderer_, Mat4::IDENTITY, 0);
    drawnBatchesLabel_->visit(renderer_, Mat4::IDENTITY, 0);
    FPSLabel_->visit(renderer_, Mat4::IDENTITY, 0);
}

// Gives up the reference that createStatsLabel retained on each label. Nulling the pointers makes
// a second call harmless and makes showStats return early.
void Director::releaseStatsLabels() {
    for (LabelAtlas** label : {&FPSLabel_, &drawnBatchesLabel_, &drawnVerticesLabel_}) {
        if (*label) (*label)->release();
        *label = nullptr;
    }
}

void Director::createStatsLabel() {
    // New labels start with placeholder or carried-over text, so the remembered counts are
    // forgotten and the next showStats writes both.
    s_prevCalls = kNoCount;
    s_prevVerts = kNoCount;
    std::string fpsText = "00.0";
    std::string callsText = "000";
    std::string vertsText = "00000";
    // Testing one label is enough, as this method leaves either all three set or all three null.
    // Their texts must be read before the release.
    if (FPSLabel_) {
        fpsText = FPSLabel_->getString();
        callsText = drawnBatchesLabel_->getString();
        vertsText = drawnVerticesLabel_->getString();
        releaseStatsLabels();
        textureCache_->removeTextureForKey(kFpsImagesKey);
        if (FileUtils* fileUtils = FileUtils::getInstance()) fileUtils->purgeCachedEntries();
    }

    // The default format is shared by the whole program, so it is saved here and put back once the
    // labels are made; a return in between would leave RGBA4444 in force.
    const Texture2D::PixelFormat format = Texture2D::getDefaultAlphaPixelFormat();
    Texture2D::setDefaultAlphaPixelFormat(Texture2D::PixelFormat::RGBA4444);
    auto* image = new (std::nothrow) Image();
    Texture2D* texture = nullptr;
    if (image && image->initWithImageData(engine_fps_images_png, engine_fps_images_len))
        texture = textureCache_->addImage(image, kFpsImagesKey);
    if (image) image->release();

    const float scale = contentScaleFactor_;
    auto make = [&](const std::string& text) -> LabelAtlas* {
        if (!texture) return nullptr;
        LabelAtlas* label = LabelAtlas::create();
        if (!label) return nullptr;
        label->setIgnoreContentScaleFactor(true);
        if (!label->initWithString(text, texture, 12, 32, '.')) return nullptr;
        // The director's own reference, taken only after initWithString succeeds, so a failed
        // label leaves nothing to release.
        label->retain();
        // Cancels the content scale: at a factor of 2 the label is drawn at 0.5.
        label->setScale(1.0f / scale);
        return label;
    };
    FPSLabel_ = make(fpsText);
    drawnBatchesLabel_ = make(callsText);
    drawnVerticesLabel_ = make(vertsText);
    Texture2D::setDefaultAlphaPixelFormat(format);

    // One missing label drops the others too, which keeps the all-or-none rule the test above
    // relies on.
    if (!FPSLabel_ || !drawnBatchesLabel_ || !drawnVerticesLabel_) {
        releaseStatsLabels();
        return;
    }
    // Truncated to whole points: a scale of 1 gives 22, 1.5 gives 14 and 2 gives 11.
    const float spacing = static_cast<float>(static_cast<int>(22.0f / scale));
    const Vec2 origin = getVisibleOrigin();
    FPSLabel_->setPosition(origin);
    drawnBatchesLabel_->setPosition(origin + Vec2(0.0f, spacing));
    drawnVerticesLabel_->setPosition(origin + Vec2(0.0f, spacing * 2.0f));
}

// The font configurations go in both cases; the flag then picks either the font library or the
// atlases, never both.
void Director::purgeTextCaches(bool shutdown) {
    FontFNT::purgeCachedData();
    if (shutdown)
        FontFreeType::shutdownFreeType();
    else
        FontAtlasCache::purgeCachedData();
}

}  // namespace engine
