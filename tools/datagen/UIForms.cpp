// "uiform.bin" from uiforms.json: the forms screens are laid out from, by
// form id (ids without an entry are empty forms), each a list of widgets.
#include "tools/datafmt/UIFormFormats.h"
#include "tools/datagen/Context.h"
#include "tools/demoart/DemoArt.h"
#include "tools/demoart/FrontHosts.h"

namespace tw::datagen {

namespace {

constexpr const char* kFormsFile = "uiforms.json";

// Turns a kind's name into its record number through a table built on the first call. The match is
// exact, and out is set only on success.
bool readKind(const Json& v, int16_t& out, const std::string& where, std::string& error) {
    static const std::map<std::string, int16_t> kinds = {
        {"image", datafmt::UIWidgetRecord::kImage},     {"button", datafmt::UIWidgetRecord::kButton},
        {"text", datafmt::UIWidgetRecord::kText},       {"bar", datafmt::UIWidgetRecord::kBar},
        {"checkbox", datafmt::UIWidgetRecord::kCheckBox}, {"cells", datafmt::UIWidgetRecord::kCells},
        {"multibar", datafmt::UIWidgetRecord::kMultiBar}};
    std::string name;
    if (!getString(v, name, where, error)) return false;
    auto it = kinds.find(name);
    if (it == kinds.end()) return refuse(error, where + ": unknown widget kind \"" + name + "\"");
    out = it->second;
    return true;
}

// Reads into an int first, so that a number too big for the field is refused rather than wrapped:
// 40000 cast straight to int16_t would come out as -25536. The cast is unchecked, so callers must
// pass bounds that themselves fit int16_t.
bool readShort(const Json& v, int16_t& out, int low, int high, const std::string& where, std::string& error) {
    int value = 0;
    if (!getInt(v, value, where, error)) return false;
    if (value < low || value > high)
        return refuse(error, where + ": " + std::to_string(value) + " is outside " + std::to_string(low) + " to " +
                                 std::to_string(high));
    out = static_cast<int16_t>(value);
    return true;
}

// Collects the fields in locals and fills r only at the end, so a refused widget leaves r as it
// was. Only kind and rect have no usable default; the other keys may be left out.
bool readWidget(const Json& w, int form, int uiAnimationCount, datafmt::UIWidgetRecord& r, const std::string& where,
                std::string& error) {
    if (!onlyKeys(w, {"kind", "z", "animation", "action", "action2", "param", "rect"}, where, error)) return false;
    // These values stand for keys left out. An animation of -1 also skips the front scene step
    // below.
    int16_t kind = 0, z = 0, animation = -1, action = 0, action2 = 0, param = 0;
    if (!readKind(w.value("kind", Json()), kind, where + " kind", error)) return false;
    if (w.contains("z") && !readShort(w["z"], z, -32768, 32767, where + " z", error)) return false;
    if (w.contains("animation") && w["animation"].is_string()) {
        // A drawn UI animation by name.
        const std::string name = w["animation"].get<std::string>();
        const int id = demoart::uiAnimationId(name);
        // The name may be unknown, or its id may lie beyond the animations this build counts; both
        // are refused before the cast.
        if (id < 0 || id >= uiAnimationCount)
            return refuse(error, where + " animation: the demo art draws no UI animation \"" + name + "\"");
        animation = static_cast<int16_t>(id);
    } else if (w.contains("animation") && !readShort(w["animation"], animation, -1, uiAnimationCount - 1,
                                                    where + " animation (a UI animation id)", error)) {
        return false;
    }
    // Read before the front scene step, which adds an offset to it.
    if (w.contains("action") && !readShort(w["action"], action, 0, 32767, where + " action", error)) return false;
    // A front scene's form names the copy in the UI animation its scene keeps.
    const auto& names = demoart::uiAnimationNames();
    int host = 0, first = 0;
    // An animation given by number can lie past the end of the names, so the index is checked
    // before the lookup.
    if (animation >= 0 && animation < static_cast<int>(names.size()) &&
        demoart::frontUIPlace(form, names[static_cast<size_t>(animation)], host, first)) {
        // With host 12 and first 5, a widget asking for action 2 ends up with animation 12 and
        // action 7.
        animation = static_cast<int16_t>(host);
        action = static_cast<int16_t>(action + first);
    }
    if (w.contains("action2") && !readShort(w["action2"], action2, 0, 32767, where + " action2", error)) return false;
    if (w.contains("param") && !readShort(w["param"], param, -32768, 32767, where + " param", error)) return false;
    const Json& rect = w.value("rect", Json());
    // A missing rect arrives here as a null value, which is no array, so it is refused too.
    if (!rect.is_array() || rect.size() != 4) return refuse(error, where + " rect: [x, y, width, height]");
    int16_t x = 0, y = 0, width = 0, height = 0;
    // On the 1280 x 720 design screen, top-left origin.
    if (!readShort(rect[0], x, 0, 1279, where + " rect x", error) ||
        !readShort(rect[1], y, 0, 719, where + " rect y", error) ||
        !readShort(rect[2], width, 1, 1280 - x, where + " rect width", error) ||
        !readShort(rect[3], height, 1, 720 - y, where + " rect height", error))
        return false;
    r = datafmt::UIWidgetRecord::make(kind, z, animation, action, action2, param, x, y, width, height);
    return true;
}

}  // namespace

// Gathers all forms in memory and writes only after the last one passed, so a bad widget anywhere
// stops the build of this file.
bool buildUIForms(Context& c, std::string& error) {
    SourceFile file;
    if (!c.read(kFormsFile, file, error)) return false;
    if (!onlyKeys(file.doc, {"forms"}, kFormsFile, error)) return false;
    datafmt::UIFormFile out;
    for (const Json& f : file.doc.value("forms", Json::array())) {
        int id = 0;
        if (!getInt(f.value("id", Json()), id, file.at("form id"), error)) return false;
        const std::string where = file.at("form " + std::to_string(id));
        if (!onlyKeys(f, {"id", "name", "widgets"}, where, error)) return false;
        // The id becomes an index and a vector size below, so it must be in range first.
        if (id < 0 || id > 255) return refuse(error, where + ": form ids run from 0 to 255");
        // A form counts as given once it has widgets, which works because an empty list is refused
        // below. After id 3 alone, id 1 is an empty gap and is accepted, while a second 3 is
        // refused.
        if (static_cast<size_t>(id) < out.forms.size() && !out.forms[static_cast<size_t>(id)].empty())
            return refuse(error, where + ": given twice");
        std::string name;
        if (!getString(f.value("name", Json()), name, where + " name", error)) return false;
        // Forms may come in any order: the list only grows, and ids skipped on the way stay empty.
        // The reference below is taken after this, since resizing can move the inner vectors.
        if (out.forms.size() <= static_cast<size_t>(id)) out.forms.resize(static_cast<size_t>(id) + 1);
        std::vector<datafmt::UIWidgetRecord>& widgets = out.forms[static_cast<size_t>(id)];
        const Json& list = f.value("widgets", Json::array());
        if (list.empty()) return refuse(error, where + ": a form without widgets");
        for (size_t k = 0; k < list.size(); ++k) {
            datafmt::UIWidgetRecord r;
            if (!readWidget(list[k], id, c.uiAnimationCount, r, where + " widget " + std::to_string(k), error)) return false;
            widgets.push_back(r);
        }
        out.directory.push_back({name, {static_cast<int16_t>(id)}});
    }
    return c.write("uiform.bin", [&](std::string& bytes, std::string& e) { return datafmt::writeUIForm(out, bytes, e); },
                   error);
}

}  // namespace tw::datagen
