#pragma once

#include <string>

#include "engine/base/Ref.h"
#include "engine/base/Value.h"

namespace engine {

// Process-wide engine settings ("engine." keys) and, once a GL context
// exists, the GPU's facts and extension tests ("gl." keys). No settings file
// is read: a key that is not stored answers the caller's default.
class Configuration : public Ref {
public:
    static Configuration* getInstance();
    static void destroyInstance();

    bool init();
    // Needs a current GL context.
    void gatherGPUInfo();

    bool checkForGLExtension(const std::string& searchName) const;
    const Value& getValue(const std::string& key, const Value& defaultValue = Value::Null) const;
    void setValue(const std::string& key, const Value& value);
    std::string getInfo() const;
    // Merges the "data" dictionary of a property list whose "metadata" has
    // "format" 1; keys already present are kept. Nothing in the game calls it.
    bool loadConfigFile(const std::string& filename);

    int getMaxTextureSize() const { return maxTextureSize_; }
    int getMaxTextureUnits() const { return maxTextureUnits_; }
    int getMaxSamplesAllowed() const { return maxSamplesAllowed_; }
    bool supportsNPOT() const { return supportsNPOT_; }
    bool supportsPVRTC() const { return supportsPVRTC_; }
    // ETC textures are never used by this build, whatever the GPU offers.
    bool supportsETC() const { return false; }
    bool supportsS3TC() const { return supportsS3TC_; }
    bool supportsATITC() const { return supportsATITC_; }
    bool supportsBGRA8888() const { return supportsBGRA8888_; }
    bool supportsDiscardFramebuffer() const { return supportsDiscardFramebuffer_; }
    bool supportsShareableVAO() const { return supportsShareableVAO_; }
    int getMaxSupportDirLightInShader() const { return maxDirLightInShader_; }
    int getMaxSupportPointLightInShader() const { return maxPointLightInShader_; }
    int getMaxSupportSpotLightInShader() const { return maxSpotLightInShader_; }

    // Runs the extension tests over a given extension list; gatherGPUInfo
    // feeds it the driver's string.
    void setGLExtensions(const std::string& extensions);

private:
    Configuration() = default;

    int maxTextureSize_ = 0;
    bool supportsPVRTC_ = false;
    bool supportsETC1_ = false;
    bool supportsS3TC_ = false;
    bool supportsATITC_ = false;
    bool supportsNPOT_ = false;
    bool supportsBGRA8888_ = false;
    bool supportsDiscardFramebuffer_ = false;
    bool supportsShareableVAO_ = false;
    int maxSamplesAllowed_ = 0;
    int maxTextureUnits_ = 0;
    std::string glExtensions_;  // a copy: the driver's pointer may not outlive the context
    bool hasGLExtensions_ = false;
    int maxDirLightInShader_ = 1;
    int maxPointLightInShader_ = 1;
    int maxSpotLightInShader_ = 1;
    ValueMap valueDict_;
};

}  // namespace engine
