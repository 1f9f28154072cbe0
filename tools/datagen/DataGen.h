#pragma once

#include <map>
#include <string>
#include <vector>

#include "tools/datacheck/DataCheck.h"

namespace tw::datagen {

// One built file: its bytes and where it goes. Files that the game reads
// through its file manager are packed into the resource database; the
// others (sounds, fonts, pictures) lie loose under the resource root.
struct OutputFile {
    std::string bytes;
    bool inDatabase = false;
};
using Outputs = std::map<std::string, OutputFile>;  // by the name the game asks for

// Builds every file of the data set under sourceDir in memory. Errors name
// the source file and the place in it. The result depends on the sources
// alone (no time, no unseeded randomness, sorted outputs).
bool generate(const std::string& sourceDir, Outputs& outputs, std::string& error);

// The name of the resource database the file-manager files go into.
constexpr const char* kDatabaseName = "encode.bin";

// The built set as the game will find it, for the checker: the database
// files and the loose ones, the database itself and the key file the game
// reads beside it (keyOrigin stands for its content when the outputs do not
// hold it).
datacheck::DataSet dataSetOf(const Outputs& outputs, const std::string& keyOrigin);

// Writes the loose files under outputDir and the database files into
// outputDir/encode.bin, enciphered with passphrase (the codec settings must
// be applied). written gets every path written, relative to outputDir.
bool writeOutputs(const Outputs& outputs, const std::string& outputDir, const std::string& passphrase,
                  std::vector<std::string>& written, std::string& error);

}  // namespace tw::datagen
