#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Data.h"
#include "engine/base/Value.h"

namespace engine {

// Turns short resource names into full paths, reads whole files and property
// lists, and offers a few file-system operations. A process-wide singleton;
// main thread only.
class FileUtils {
public:
    // Creates the platform implementation on first use; null when its init
    // fails (a later call tries again).
    static FileUtils* getInstance();
    static void destroyInstance();

    virtual ~FileUtils();

    virtual void purgeCachedEntries();
    virtual std::string getStringFromFile(const std::string& filename);
    virtual Data getDataFromFile(const std::string& filename);
    // Whole file in a malloc-ed buffer the caller frees; null on failure and
    // for anything but a regular file. The file is only read, whatever the mode.
    virtual unsigned char* getFileData(const std::string& filename, const char* mode, ssize_t* size);
    // One entry of a zip file; null when it is missing, damaged or declares
    // more than kMaxZipEntryBytes.
    virtual unsigned char* getFileDataFromZip(const std::string& zipFilePath, const std::string& filename,
                                              ssize_t* size);

    // No resource is larger than the largest image file the decoders take.
    static constexpr size_t kMaxZipEntryBytes = size_t(128) * 1024 * 1024;

    // Reads the regular file at a full path into a malloc-ed buffer with a 0
    // byte behind the content (not counted in size). Null for a pipe, device
    // or folder (checked before opening, and the open never waits), for a
    // file larger than maxSize, and on read errors. Uses no shared state, so
    // loading threads may call it.
    static unsigned char* readRegularFile(const std::string& fullPath, ssize_t* size, size_t maxSize = SIZE_MAX);

    virtual std::string fullPathForFilename(const std::string& filename) const;
    virtual void loadFilenameLookupDictionaryFromFile(const std::string& filename);
    virtual void setFilenameLookupDictionary(const ValueMap& filenameLookupDict);
    virtual std::string fullPathFromRelativeFile(const std::string& filename, const std::string& relativeFile);
    virtual void setSearchResolutionsOrder(const std::vector<std::string>& searchResolutionsOrder);
    virtual void addSearchResolutionsOrder(const std::string& order, bool front = false);
    virtual const std::vector<std::string>& getSearchResolutionsOrder() const;
    virtual void setSearchPaths(const std::vector<std::string>& searchPaths);
    virtual const std::vector<std::string>& getSearchPaths() const;

    virtual std::string getWritablePath() const = 0;
    // Names looked up so far and the full paths they resolved to.
    const std::unordered_map<std::string, std::string>& getFullPathCache() const { return fullPathCache_; }
    virtual void setNotifyOnMissingFile(bool notify);
    virtual bool isNotifyOnMissingFile() const;

    virtual ValueMap getValueMapFromFile(const std::string& filename);
    virtual ValueMap getValueMapFromData(const char* filedata, int filesize);
    // Writes atomically (temporary file in the same folder, then rename);
    // answers whether the file now holds the map.
    virtual bool writeToFile(const ValueMap& dict, const std::string& fullPath);
    virtual ValueVector getValueVectorFromFile(const std::string& filename);

    virtual bool isFileExist(const std::string& filename) const;
    virtual bool isAbsolutePath(const std::string& path) const;
    // True for a relative name with no "..", "." or empty component, no
    // backslash and no 0 byte: resolved on the search paths, or joined to
    // the folder of a file found there, it cannot name a file outside the
    // resource root. Names that come from data files are checked with it.
    static bool isResourceRelativePath(const std::string& path);
    virtual bool isDirectoryExist(const std::string& dirPath) const;
    virtual bool createDirectory(const std::string& dirPath);
    virtual bool removeDirectory(const std::string& dirPath);
    virtual bool removeFile(const std::string& filepath);
    virtual bool renameFile(const std::string& path, const std::string& oldname, const std::string& name);
    virtual long getFileSize(const std::string& filepath);

    // Atomic writes of raw content; each answers the real result and leaves
    // an existing file untouched on failure.
    bool writeStringToFile(const std::string& text, const std::string& fullPath);
    bool writeDataToFile(const Data& data, const std::string& fullPath);
    bool writeValueMapToFile(const ValueMap& dict, const std::string& fullPath) { return writeToFile(dict, fullPath); }
    virtual bool writeValueVectorToFile(const ValueVector& vector, const std::string& fullPath);

protected:
    FileUtils();

    virtual bool init();
    virtual std::string getNewFilename(const std::string& filename) const;
    virtual bool isFileExistInternal(const std::string& path) const = 0;
    virtual bool isDirectoryExistInternal(const std::string& dirPath) const;
    virtual std::string getPathForFilename(const std::string& filename, const std::string& resolutionDirectory,
                                           const std::string& searchPath) const;
    virtual std::string getFullPathForDirectoryAndFilename(const std::string& directory,
                                                           const std::string& filename) const;
    virtual std::string searchFullPathForFilename(const std::string& filename) const;

    // Writes size bytes to a temporary file next to fullPath, syncs it,
    // renames it over fullPath and syncs the folder, so that a power loss
    // leaves the old content or the new, never an empty file; false (old
    // file intact) on any failure before the rename.
    static bool writeBytesAtomically(const void* bytes, size_t size, const std::string& fullPath);

    ValueMap filenameLookupDict_;
    std::vector<std::string> searchResolutionsOrderArray_;
    std::vector<std::string> searchPathArray_;
    std::string defaultResRootPath_;
    // The lookups that read it are logically const.
    mutable std::unordered_map<std::string, std::string> fullPathCache_;

    static FileUtils* s_sharedFileUtils;
};

}  // namespace engine
