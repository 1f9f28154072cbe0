/*
 * Supplies the file manager's default platform hooks, each a small lambda over the engine's
 * FileUtils singleton. The singleton is looked up on every call, so no hook holds a pointer to it;
 * without one, the hooks answer with an empty string or false.
 */
#include "engine/platform/FileUtils.h"
#include "game/Base/file/FileManager.h"

namespace tw {

FilePlatform FilePlatform::engineDefault() {
    FilePlatform platform;
    platform.writablePath = [] {
        engine::FileUtils* files = engine::FileUtils::getInstance();
        return files ? files->getWritablePath() : std::string();
    };
    platform.readBundleFile = [](const std::string& name, std::string& bytes) {
        engine::FileUtils* files = engine::FileUtils::getInstance();
        if (!files) return false;
        engine::Data data = files->getDataFromFile(name);
        if (data.isNull()) return false;
        bytes.assign(reinterpret_cast<const char*>(data.getBytes()), static_cast<size_t>(data.getSize()));
        return true;
    };
    platform.bundlePath = [](const std::string& name) {
        engine::FileUtils* files = engine::FileUtils::getInstance();
        if (!files) return std::string();
        // A name found nowhere comes back as given.
        std::string path = files->fullPathForFilename(name);
        // A path still relative means the lookup found nothing, so it becomes the empty string.
        return files->isAbsolutePath(path) ? path : std::string();
    };
    return platform;
}

}  // namespace tw
