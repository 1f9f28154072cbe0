// ani/ani.a and its images ani/%d.am: the demo art's drawn figures at the
// ids it gives them, and stand-in records at every other id for everything
// not drawn yet.
// A stand-in has the actions its users ask for, each of one or more frames
// with a duration and a sound, one body box and one attack box, and no
// images.
#include <algorithm>
#include <set>

#include "tools/datafmt/AnimationFormats.h"
#include "tools/datagen/Context.h"
#include "tools/demoart/DemoArt.h"
#include "tools/demoart/IconArt.h"

namespace tw::datagen {

namespace {

constexpr const char* kFile = "animations.json";
constexpr int kVersion = 203;  // frame details with sounds
constexpr int kNoSound = 254;
// makeRecord shifts the ticks left by ten bits into an int16_t: 31 gives 31744, which fits, while
// 32 would give 32768, one too many.
constexpr int kMaxTicks = 31;  // five bits of the control word

bool readBox(const Json& v, std::array<int16_t, 4>& box, const Names& names, const std::string& where,
             std::string& error) {
    if (!v.is_array() || v.size() != 4) return refuse(error, where + ": a box is [x1, y1, x2, y2]");
    for (size_t i = 0; i < 4; ++i) {
        int n = 0;
        if (!names.resolve(v[i], n, where, error)) return false;
        box[i] = static_cast<int16_t>(n);
    }
    return true;
}

struct Frame {
    int ticks = 4;
    int sound = kNoSound;
};

// Appends to out, so the caller has to empty it first. On failure the frames read so far stay in
// it.
bool readAction(const Json& frames, const Names& names, std::vector<Frame>& out, const std::string& where,
                std::string& error) {
    // The upper limit comes from the record, which keeps the frame count of an action in an
    // int8_t.
    if (!frames.is_array() || frames.empty() || frames.size() > 127)
        return refuse(error, where + ": an action is a list of 1 to 127 frames");
    for (size_t f = 0; f < frames.size(); ++f) {
        std::string at = where + " frame " + std::to_string(f);
        Frame frame;
        if (!onlyKeys(frames[f], {"ticks", "sound"}, at, error)) return false;
        // The two fields are read only when given, so a frame written as {} keeps the defaults of
        // Frame.
        if (frames[f].contains("ticks") && !getInt(frames[f]["ticks"], frame.ticks, at + " ticks", error)) return false;
        if (frame.ticks < 1 || frame.ticks > kMaxTicks) return refuse(error, at + " ticks: 1 to 31");
        if (frames[f].contains("sound") && !names.resolve(frames[f]["sound"], frame.sound, at + " sound", error))
            return false;
        // Checked after names are resolved, since a named sound can also turn out too large for
        // the byte it is stored in.
        if (frame.sound < 0 || frame.sound > 255) return refuse(error, at + " sound: a byte (254 = none)");
        out.push_back(frame);
    }
    return true;
}

// The attack data of some frames of one record: {"action": [frame, ...]},
// frame by frame from the action's first, each {"attributes": [six small
// numbers], "values": {"kind": value}}; values may name rows (@bullet.key).
bool applyFrameData(const Json& data, const Names& names, datafmt::AniRecordSpec& r, const std::string& where,
                    std::string& error) {
    // Works on a finished record: the frames are found through its action tables, so these must be
    // filled before the call.
    if (!data.is_object()) return refuse(error, where + ": an object of action index: frames");
    for (auto it = data.begin(); it != data.end(); ++it) {
        int action = -1;
        // actionFirstWord has one entry more than there are actions, the end of the last one. With
        // 16 actions it has 17 entries: action 15 passes because 16 is below 17, and 16 is
        // refused.
        if (!keyIndex(it.key(), action) || action + 1 >= static_cast<int>(r.actionFirstWord.size()))
            return refuse(error, where + ": \"" + it.key() + "\" is not an action of the animation");
        // Each frame takes two words in the sequence, so half the first word is the index of the
        // first frame. If action 0 has three frames, action 1 starts at word 6, which is frame 3,
        // and its second frame is detail 4.
        const int first = r.actionFirstWord[size_t(action)] / 2;
        const int count = r.actionFrameCounts[size_t(action)];
        const Json& frames = it.value();
        // A shorter list is fine: the frames after its end keep the details they have.
        if (!frames.is_array() || static_cast<int>(frames.size()) > count)
            return refuse(error, where + " action " + it.key() + ": a list of at most " + std::to_string(count) + " frames");
        for (size_t f = 0; f < frames.size(); ++f) {
            const std::string at = where + " action " + it.key() + " frame " + std::to_string(f);
            if (!onlyKeys(frames[f], {"attributes", "values"}, at, error)) return false;
            const size_t s = size_t(first) + f;
            // makeRecord adds a detail for each frame, but a drawn record comes from the demo art,
            // so the index is checked against what the record holds.
            if (s >= r.details.size()) return refuse(error, at + ": the record has no frame details there");
            datafmt::AniSequenceDetail& d = r.details[s];
            if (frames[f].contains("attributes")) {
                const Json& a = frames[f]["attributes"];
                if (!a.is_array() || a.size() != 6) return refuse(error, at + " attributes: six numbers");
                for (size_t k = 0; k < 6; ++k) {
                    int v = 0;
                    if (!getInt(a[k], v, at + " attributes", error)) return false;
                    if (v < -128 || v > 127) return refuse(error, at + " attributes: -128 to 127");
                    d.attributes[k] = static_cast<int8_t>(v);
                }
            }
            const Json& values = frames[f].value("values", Json::object());
            if (!values.is_object()) return refuse(error, at + " values: an object of kind: value");
            // Values are appended to those the detail already has; nothing is replaced.
            for (auto v = values.begin(); v != values.end(); ++v) {
                int kind = -1, value = 0;
                if (!keyIndex(v.key(), kind) || kind > 19) return refuse(error, at + " values: kinds are 0 to 19");
                if (!names.resolve(v.value(), value, at + " value " + v.key(), error)) return false;
                // A name can resolve to any int, so the range is checked on the result and before
                // the cast.
                if (value < -32768 || value > 32767) return refuse(error, at + " value " + v.key() + ": 16 bits");
                d.values.emplace_back(static_cast<int16_t>(kind), static_cast<int16_t>(value));
            }
        }
    }
    return true;
}

}  // namespace

// Settles the ids before anything is built. Each animation becomes a request that is pinned by its
// own id, pinned by the figure it shows, or left open for assignIds. The results, a.ids and
// animationCount, are what buildAnimations indexes by, so this must run first.
bool declareAnimations(Context& c, std::string& error) {
    Declared& a = c.animations;
    if (!c.read(kFile, a.file, error)) return false;
    if (!onlyKeys(a.file.doc, {"actionCount", "animations"}, kFile, error)) return false;
    const Json& list = a.file.doc.value("animations", Json::array());
    std::vector<IdRequest> requests;
    std::set<std::string> drawnNamed;
    for (size_t i = 0; i < list.size(); ++i) {
        IdRequest r;
        r.where = a.file.at("animation " + std::to_string(i));
        if (!getString(list[i].value("key", Json()), r.key, r.where + " key", error) ||
            !getPinned(list[i], "id", c.names, r.pinned, r.where, error))
            return false;
        r.where = a.file.at("animation \"" + r.key + "\"");
        if (list[i].contains("drawn")) {
            // A drawn figure keeps the id the demo art gives it.
            std::string figure;
            if (!getString(list[i]["drawn"], figure, r.where + " drawn", error)) return false;
            int id = demoart::figureId(figure);
            if (id < 0) return refuse(error, r.where + " drawn: the demo art has no figure \"" + figure + "\"");
            // A second pin would compete with the figure's own id, so giving both is an error.
            if (r.pinned) return refuse(error, r.where + ": a drawn animation takes the demo art's id");
            r.pinned = id;
            drawnNamed.insert(figure);
        }
        requests.push_back(r);
    }
    // Every drawn figure holds its id, named here or not.
    size_t named = requests.size();
    // These requests have a pinned id but no key. They come after the listed animations, which
    // keeps the positions of the listed ones unchanged.
    for (const auto& figure : demoart::levelFigures()) {
        if (drawnNamed.count(figure.name)) continue;
        IdRequest r;
        r.pinned = figure.animationId;
        r.where = a.file.at("the drawn figure \"" + figure.name + "\"");
        requests.push_back(r);
    }
    std::vector<int> ids;
    if (!assignIds(requests, 0, 32766, "anim", c.names, ids, error)) return false;
    // ids follows the order of the requests, so cutting it to the listed ones leaves a.ids[i] as
    // the id of list[i]. buildAnimations relies on that match.
    a.ids.assign(ids.begin(), ids.begin() + static_cast<long>(named));
    // The game's UI animation table has a slot per level animation: the
    // archive holds at least as many records as there are UI animations.
    c.animationCount = demoart::uiAnimationCount();
    // Runs over all ids, those of the unlisted figures too. With 40 UI animations, a highest id of
    // 55 gives 56 records, and a highest id of 12 leaves 40.
    for (int id : ids) c.animationCount = std::max(c.animationCount, id + 1);
    return declareArtNames(c, error);
}

bool declareArtNames(Context& c, std::string& error) {
    // The drawn icons by name, "@icon.copper": the action of the icons'
    // animation that shows it.
    const auto& icons = demoart::iconNames();
    for (size_t k = 0; k < icons.size(); ++k)
        if (!c.names.declare("icon", icons[k], static_cast<int>(k), "the demo art's icon " + icons[k], error))
            return false;
    // The UI animations by the art's names without "ui.", dots as
    // underscores: "@ui.money", "@ui.button_start".
    const auto& ui = demoart::uiAnimationNames();
    for (size_t k = 0; k < ui.size(); ++k) {
        // rfind with position 0 can match only at the start, so this is a prefix test.
        // "ui.button.start" loses its first three characters and becomes "button_start"; a name
        // without the prefix is kept whole.
        std::string key = ui[k].rfind("ui.", 0) == 0 ? ui[k].substr(3) : ui[k];
        std::replace(key.begin(), key.end(), '.', '_');
        if (!c.names.declare("ui", key, static_cast<int>(k), "the demo art's UI animation " + ui[k], error))
            return false;
    }
    return true;
}

bool buildAnimations(Context& c, std::string& error) {
    const Declared& a = c.animations;
    const Json& doc = a.file.doc;
    int defaultActions = 16;
    if (doc.contains("actionCount") && !getInt(doc["actionCount"], defaultActions, a.file.at("actionCount"), error))
        return false;
    const Json& list = doc.value("animations", Json::array());
    // The drawn figures, once a process (they depend on no source).
    static const datafmt::AniArchiveSpec drawn = demoart::levelArchive();
    // A copy, because the records are changed below and the static original has to stay as drawn
    // for the next build in the same process.
    datafmt::AniArchiveSpec archive = drawn;
    archive.records.resize(static_cast<size_t>(c.animationCount));
    // The art's blank records between its figures are the stand-ins' places.
    std::vector<bool> filled(archive.records.size(), false);
    // Marks the drawn records so that the placeholder pass at the end does not overwrite them.
    for (const auto& figure : demoart::levelFigures()) filled[static_cast<size_t>(figure.animationId)] = true;

    auto makeRecord = [&](const Json& spec, const std::string& where, datafmt::AniRecordSpec& r) {
        if (!onlyKeys(spec, {"key", "id", "actionCount", "box", "attackBox", "actions", "frameData"}, where, error))
            return false;
        int actionCount = defaultActions;
        if (spec.contains("actionCount") && !getInt(spec["actionCount"], actionCount, where + " actionCount", error))
            return false;
        if (actionCount < 1 || actionCount > 127) return refuse(error, where + " actionCount: 1 to 127");
        // Every action starts with one default frame, so an action that the source leaves out
        // still has something to play.
        std::vector<std::vector<Frame>> actions(static_cast<size_t>(actionCount), std::vector<Frame>(1));
        const Json& given = spec.value("actions", Json::object());
        if (!given.is_object()) return refuse(error, where + " actions: an object of action index: frames");
        for (auto it = given.begin(); it != given.end(); ++it) {
            int index = -1;
            if (!keyIndex(it.key(), index) || index >= actionCount)
                return refuse(error, where + " actions: \"" + it.key() + "\" is not an action below " + std::to_string(actionCount));
            // Removes the default frame, as readAction only appends; otherwise an action given two
            // frames would end up with three.
            actions[static_cast<size_t>(index)].clear();
            if (!readAction(it.value(), c.names, actions[static_cast<size_t>(index)],
                            where + " action " + it.key(), error))
                return false;
        }
        // Boxes are x1, y1, x2, y2. The default body is 48 wide and 96 high, and the default
        // attack box is 64 by 64.
        std::array<int16_t, 4> body{-24, -96, 24, 0}, attack{0, -80, 64, -16};
        if (spec.contains("box") && !readBox(spec["box"], body, c.names, where + " box", error)) return false;
        if (spec.contains("attackBox") && !readBox(spec["attackBox"], attack, c.names, where + " attackBox", error))
            return false;

        // Clears whatever the slot held, so anything added to the record earlier would be lost.
        // The frame data is applied after this for that reason.
        r = datafmt::AniRecordSpec();
        r.version = kVersion;
        r.frameBoxIndices = {0, 0};
        // One entry with a count of zero: the record places no image.
        r.framePlacementCounts = {0};
        r.framePlacementStart = {0, 0};
        r.boxes1 = {body};
        r.boxes2 = {attack};
        // Counts words, two per frame. At the limits of 127 actions with 127 frames each it
        // reaches 32258, which still fits an int16_t.
        int16_t word = 0;
        for (const auto& frames : actions) {
            r.actionBytes.push_back(0);
            r.actionFrameCounts.push_back(static_cast<int8_t>(frames.size()));
            r.actionFirstWord.push_back(word);
            for (const Frame& f : frames) {
                // The ticks go above the low ten bits, which stay zero: 4 ticks become 4096.
                r.sequenceFrames.push_back(static_cast<int16_t>(f.ticks << 10));
                r.sequenceFrames.push_back(0);
                datafmt::AniSequenceDetail detail;
                detail.sound = static_cast<uint8_t>(f.sound);
                r.details.push_back(detail);
                word = static_cast<int16_t>(word + 2);
            }
        }
        // Closes the table with the end of the last action, the extra entry applyFrameData allows
        // for. Sixteen actions of one frame each give 17 entries, the last being 32.
        r.actionFirstWord.push_back(word);
        return true;
    };

    for (size_t i = 0; i < list.size(); ++i) {
        size_t id = static_cast<size_t>(a.ids[i]);
        // The key can be read directly because declareAnimations has already been through the same
        // list and read it as a string.
        std::string where = a.file.at("animation \"" + list[i]["key"].get<std::string>() + "\"");
        if (list[i].contains("drawn")) {
            // Its frames are drawn; only their attack data is given here.
            if (!onlyKeys(list[i], {"key", "drawn", "frameData"}, where, error)) return false;
        } else {
            if (!makeRecord(list[i], where, archive.records[id])) return false;
            // Keeps the placeholder pass from replacing the record just made.
            filled[id] = true;
        }
        // Follows makeRecord, since the frames must exist before they can be given attack data.
        // For a drawn animation it adds to the copied record of the art.
        if (list[i].contains("frameData") &&
            !applyFrameData(list[i]["frameData"], c.names, archive.records[id], where + " frameData", error))
            return false;
    }
    // An empty spec takes every default, so a gap becomes a record with the default number of
    // actions, one silent frame in each.
    for (size_t id = 0; id < filled.size(); ++id)
        if (!filled[id] &&
            !makeRecord(Json::object(), a.file.at("placeholder animation " + std::to_string(id)), archive.records[id]))
            return false;

    std::map<std::string, std::string> files;
    if (!datafmt::writeSplitArchive(archive, files, error)) return refuse(error, "ani/ani.a: " + error);
    c.animationImageCount = static_cast<int>(archive.images.size());
    for (auto& [name, bytes] : files)
        if (!c.add(name, std::move(bytes), true, error)) return false;
    return true;
}

}  // namespace tw::datagen
