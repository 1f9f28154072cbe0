#pragma once

#include <string>

#include "engine/platform/FileUtils.h"

namespace engine {

// File utilities of the desktop build. The resource root stands in for the
// application bundle: relative names resolve inside it. The writable path is
// $XDG_DATA_HOME/vantor2/ (or ~/.local/share/vantor2/) unless overridden.
class FileUtilsDesktop : public FileUtils {
public:
    FileUtilsDesktop();
    ~FileUtilsDesktop() override;

    // Resource root (default: <directory of the executable>/../data). Clears
    // the full path cache.
    void setResourceRoot(const std::string& directory);
    // Always ends with "/".
    const std::string& getResourceRoot() const { return resourceRoot_; }
    // Overrides the writable path (e.g. --save-dir); empty restores the
    // default. The folder is created when it is asked for.
    void setWritablePath(const std::string& directory);

    std::string getWritablePath() const override;

    ValueMap getValueMapFromFile(const std::string& filename) override;
    ValueMap getValueMapFromData(const char* filedata, int filesize) override;
    bool writeToFile(const ValueMap& dict, const std::string& fullPath) override;
    ValueVector getValueVectorFromFile(const std::string& filename) override;
    bool writeValueVectorToFile(const ValueVector& vector, const std::string& fullPath) override;

    // The singleton when it is the desktop kind, else null.
    static FileUtilsDesktop* getDesktopInstance();

protected:
    bool isFileExistInternal(const std::string& path) const override;
    bool isDirectoryExistInternal(const std::string& dirPath) const override;
    std::string getFullPathForDirectoryAndFilename(const std::string& directory,
                                                   const std::string& filename) const override;

private:
    static std::string defaultResourceRoot();
    static std::string defaultWritablePath();

    std::string resourceRoot_;
    std::string writablePath_;
};

}  // namespace engine
