#pragma once

#include <string>
#include <vector>

#include "tools/datagen/DataGen.h"
#include "tools/datagen/Source.h"

namespace tw::datagen {

// A source file with what its declare step decided: the ids of its items
// (rows, missions, animations...) in source order.
struct Declared {
    SourceFile file;
    int number = -1;  // a table's number, a scene's or AI type's id
    std::string alias;
    std::vector<int> ids;
};

// Everything the format builders share while one data set is generated.
struct Context {
    std::string root;
    Names names;
    Outputs outputs;

    // Facts that several files must agree on, filled as the builders run.
    int sceneCount = 0;
    int animationCount = 0;
    int animationImageCount = 0;
    int uiAnimationCount = 0, uiImageCount = 0, mapImageCount = 0;
    int aiTypeCount = 0;

    std::vector<Declared> tables, scenes, aiTypes;
    Declared quests, sounds, animations, actors, sections;

    bool add(const std::string& name, std::string bytes, bool inDatabase, std::string& error);
    // Runs a writer (bytes, error) for the named database file and adds
    // what it wrote; its error is prefixed with the file's name.
    template <typename Write>
    bool write(const std::string& name, Write writer, std::string& error) {
        std::string bytes;
        if (!writer(bytes, error)) {
            error = name + ": " + error;
            return false;
        }
        return add(name, std::move(bytes), true, error);
    }
    bool read(const std::string& relative, SourceFile& out, std::string& error) const {
        return readSource(root, relative, out, error);
    }
};

// One item per file under folder (its "key", its optional pinned "id"):
// the files in out with their ids, count one past the highest id.
bool declareFolder(Context& c, const char* folder, const char* space, int last, std::vector<Declared>& out, int& count,
                   std::string& error);

// The builders, in the order generate() runs them. A declare step gives the
// names of its sources their ids; a build step writes its files.
bool declareSounds(Context& c, std::string& error);
bool buildSounds(Context& c, std::string& error);
bool declareQuests(Context& c, std::string& error);
bool buildQuests(Context& c, std::string& error);
bool buildStringTable(Context& c, std::string& error);
bool declareAnimations(Context& c, std::string& error);
// The demo art's names that sources may use: @icon (an icon's action in
// the icons' animation) and @ui (a UI animation's id).
bool declareArtNames(Context& c, std::string& error);
bool buildAnimations(Context& c, std::string& error);
bool declareActorTypes(Context& c, std::string& error);
bool declareAI(Context& c, std::string& error);
bool buildAI(Context& c, std::string& error);
bool declareScenes(Context& c, std::string& error);
bool buildScenes(Context& c, std::string& error);
bool declareTables(Context& c, std::string& error);
bool buildTables(Context& c, std::string& error);
bool buildArt(Context& c, std::string& error);
bool buildSkeletons(Context& c, std::string& error);
bool buildPictures(Context& c, std::string& error);
bool buildFonts(Context& c, std::string& error);
bool buildUIForms(Context& c, std::string& error);
bool buildPay(Context& c, std::string& error);
bool buildStories(Context& c, std::string& error);
bool buildParticles(Context& c, std::string& error);

}  // namespace tw::datagen
