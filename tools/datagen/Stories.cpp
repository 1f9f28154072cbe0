// The story texts ("story/<id>.xml") and tutorials ("teach/<id>.xml") that
// scripts show, from stories.json.
#include "tools/datafmt/StoryFormats.h"
#include "tools/datagen/Context.h"

namespace tw::datagen {

namespace {

constexpr const char* kStoriesFile = "stories.json";

// The exact count matters: out has room for just count numbers, and the loop writes that many.
// After a failure, out may be partly filled.
bool readStepInts(const Json& list, size_t count, int* out, const std::string& where, std::string& error) {
    if (!list.is_array() || list.size() != count)
        return refuse(error, where + ": expected " + std::to_string(count) + " numbers");
    for (size_t i = 0; i < count; ++i)
        if (!getInt(list[i], out[i], where, error)) return false;
    return true;
}

}  // namespace

// Reads, checks and writes in one pass, with no declaring step: the ids are plain numbers, not
// @names, and end up in the file names. It stops at the first error, when earlier entries have
// already been added.
bool buildStories(Context& c, std::string& error) {
    SourceFile f;
    if (!c.read(kStoriesFile, f, error)) return false;
    if (!onlyKeys(f.doc, {"stories", "tutorials"}, kStoriesFile, error)) return false;
    for (const Json& story : f.doc.value("stories", Json::array())) {
        const std::string where = f.at("story");
        if (!onlyKeys(story, {"id", "groups"}, where, error)) return false;
        int id = 0;
        // A missing id turns into null, which getInt refuses, so the field is required although it
        // is read with a default.
        if (!getInt(story.value("id", Json()), id, where + " id", error)) return false;
        std::vector<std::vector<std::string>> groups;
        for (const Json& group : story.value("groups", Json::array())) {
            // The group is opened before its lines are read, so an empty group stays in the story
            // as an empty entry.
            groups.emplace_back();
            for (const Json& line : group) {
                std::string text;
                if (!getString(line, text, where + " line", error)) return false;
                groups.back().push_back(text);
            }
        }
        if (!c.add("story/" + std::to_string(id) + ".xml", datafmt::writeStoryFile(groups), true, error)) return false;
    }
    for (const Json& tutorial : f.doc.value("tutorials", Json::array())) {
        const std::string where = f.at("tutorial");
        if (!onlyKeys(tutorial, {"id", "steps"}, where, error)) return false;
        int id = 0;
        if (!getInt(tutorial.value("id", Json()), id, where + " id", error)) return false;
        std::vector<datafmt::TeachStepSpec> steps;
        for (const Json& step : tutorial.value("steps", Json::array())) {
            // The messages below name the field but not which tutorial or step it belongs to,
            // since where is the same for each tutorial.
            if (!onlyKeys(step, {"rect", "pos", "width", "info", "wait"}, where + " step", error)) return false;
            datafmt::TeachStepSpec s;
            // Four fields default to null and are thereby required; only "wait" may be left out
            // and then is 0. rect and pos must match the counts 4 and 2 passed here.
            if (!readStepInts(step.value("rect", Json()), 4, s.rect.data(), where + " rect", error) ||
                !readStepInts(step.value("pos", Json()), 2, s.pos.data(), where + " pos", error) ||
                !getInt(step.value("width", Json()), s.width, where + " width", error) ||
                !getString(step.value("info", Json()), s.info, where + " info", error) ||
                !getInt(step.value("wait", Json(0)), s.waitTime, where + " wait", error))
                return false;
            steps.push_back(std::move(s));
        }
        if (!c.add("teach/" + std::to_string(id) + ".xml", datafmt::writeTeachFile(steps), true, error)) return false;
    }
    return true;
}

}  // namespace tw::datagen
