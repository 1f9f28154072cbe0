/*
 * Reads a line-based atlas and a JSON skeleton into plain data, and computes bone and slot poses
 * from that data. Both readers check as they go, stop at the first problem with a message naming
 * its place, and hand over their result only when the whole text was accepted. Names are resolved
 * to indices while reading, and bones are accepted only after their parents, so the pose code can
 * index directly and work in one pass. A pose is made in three steps that must keep their order:
 * setToSetup, then apply for an animation, then updateWorldTransforms.
 */
#include "game/Component/Animation/SkeletonData.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/base/StringUtils.h"

namespace tw {

namespace {

using Json = nlohmann::json;

// Factor from degrees to radians, for the trigonometric calls; the data itself stays in degrees.
constexpr float kDegrees = 3.14159265358979f / 180.0f;

// Returns false so that a caller can set the message and leave in one statement.
bool refuse(std::string& error, const std::string& what) {
    error = what;
    return false;
}

}  // namespace

// ---- atlas ----

int SkeletonAtlasData::findRegion(const std::string& name) const {
    // A linear search. readSkeletonAtlas refuses repeated names, so there is at most one match in
    // an atlas it produced.
    for (size_t i = 0; i < regions.size(); ++i)
        if (regions[i].name == name) return static_cast<int>(i);
    return -1;
}

namespace {

// Accepts a word only if the number uses all of it and lies in lo to hi: "12" passes, "12px" stops
// early and fails, and a value too large for int fails through ec. On failure out is left as it
// was.
bool parseInt(const std::string& word, int lo, int hi, int& out) {
    int value = 0;
    auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (ec != std::errc() || end != word.data() + word.size() || value < lo || value > hi) return false;
    out = value;
    return true;
}

// Names from data reach file lookups and logs: printable, no spaces.
bool plainName(const std::string& name) {
    if (name.empty() || name.size() > SkeletonLimits::kMaxName) return false;
    // The unsigned type matters: bytes from 0x80 up, as in UTF-8 text, pass this test, while as
    // negative chars they would fall below 0x21.
    for (unsigned char ch : name)
        if (ch < 0x21 || ch == 0x7F) return false;
    return true;
}

// Accepts names that stay below the atlas's folder: "pages/a.png" passes, while "/a.png",
// "../a.png" and "a//b.png" do not. The check for an empty name has to come first, because front()
// needs a character.
bool relativeFileName(const std::string& name) {
    if (!plainName(name) || name.front() == '/' || name.find('\\') != std::string::npos) return false;
    size_t start = 0;
    // The comparison includes the end so that a trailing slash is caught: for "a/" the second
    // round starts at 2, finds an empty part and refuses it. Without a trailing slash, start ends
    // up one past the size and the loop stops.
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        std::string part = name.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        start = end + 1;
    }
    return true;
}

}  // namespace

bool readSkeletonAtlas(const std::string& text, SkeletonAtlasData& out, std::string& error) {
    if (text.size() > SkeletonLimits::kMaxAtlasBytes)
        return refuse(error, "larger than " + std::to_string(SkeletonLimits::kMaxAtlasBytes) + " bytes");
    // Filled locally and moved to the caller's object at the end, so a refused text leaves out
    // unchanged.
    SkeletonAtlasData atlas;
    std::set<std::string> names;
    size_t pos = 0;
    int lineNo = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        // The last line may lack its line break.
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNo;
        // Files with CR LF line ends read the same as those with LF.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::string where = "line " + std::to_string(lineNo);
        if (line.find('\0') != std::string::npos) return refuse(error, where + ": a NUL byte");
        std::vector<std::string> w = engine::StringUtils::splitWords(line);
        // Blank lines and lines whose first word starts with # are skipped, but they were already
        // counted, so the line numbers in messages match the file.
        if (w.empty() || w[0][0] == '#') continue;
        if (w[0] == "page") {
            if (w.size() != 4) return refuse(error, where + ": expected \"page FILE WIDTH HEIGHT\"");
            SkeletonAtlasPageData page;
            page.file = w[1];
            if (!relativeFileName(page.file))
                return refuse(error, where + ": page file \"" + engine::StringUtils::printable(w[1]) + "\" is not a name under the atlas's folder");
            if (!parseInt(w[2], 1, SkeletonLimits::kMaxPageSide, page.width) ||
                !parseInt(w[3], 1, SkeletonLimits::kMaxPageSide, page.height))
                return refuse(error, where + ": page size must be 1 to " + std::to_string(SkeletonLimits::kMaxPageSide));
            if (atlas.pages.size() >= static_cast<size_t>(SkeletonLimits::kMaxPages))
                return refuse(error, where + ": more than " + std::to_string(SkeletonLimits::kMaxPages) + " pages");
            atlas.pages.push_back(page);
        } else if (w[0] == "region") {
            if (w.size() != 6 && w.size() != 7)
                return refuse(error, where + ": expected \"region NAME X Y WIDTH HEIGHT [rotate]\"");
            if (atlas.pages.empty()) return refuse(error, where + ": a region before any page");
            SkeletonAtlasRegion r;
            r.name = w[1];
            // A region belongs to the page record most recently read above it, which makes the
            // order of lines in the atlas significant.
            r.page = static_cast<int>(atlas.pages.size()) - 1;
            if (!plainName(r.name)) return refuse(error, where + ": region name too long");
            const SkeletonAtlasPageData& page = atlas.pages.back();
            int side = SkeletonLimits::kMaxPageSide;
            if (!parseInt(w[2], 0, side, r.x) || !parseInt(w[3], 0, side, r.y) || !parseInt(w[4], 1, side, r.width) ||
                !parseInt(w[5], 1, side, r.height))
                return refuse(error, where + ": region \"" + r.name + "\": X and Y must be 0 to " +
                                         std::to_string(side) + ", WIDTH and HEIGHT 1 to " + std::to_string(side));
            if (w.size() == 7) {
                if (w[6] != "rotate") return refuse(error, where + ": region \"" + r.name + "\": unknown flag \"" + engine::StringUtils::printable(w[6], 32) + "\"");
                r.rotate = true;
            }
            // Width and height describe the upright picture, so a rotated region swaps them on the
            // page. A 30 x 10 region with rotate at X 95 on a page 100 wide spans 10 across,
            // reaches 105 and is refused, although its height might fit.
            int spanX = r.rotate ? r.height : r.width, spanY = r.rotate ? r.width : r.height;
            if (r.x + spanX > page.width || r.y + spanY > page.height)
                return refuse(error, where + ": region \"" + r.name + "\" reaches past its page (" +
                                         std::to_string(page.width) + " x " + std::to_string(page.height) + ")");
            // Names must be unique over all pages, not just within one, because findRegion
            // searches by name alone.
            if (!names.insert(r.name).second) return refuse(error, where + ": region \"" + r.name + "\" given twice");
            if (atlas.regions.size() >= static_cast<size_t>(SkeletonLimits::kMaxRegions))
                return refuse(error, where + ": more than " + std::to_string(SkeletonLimits::kMaxRegions) + " regions");
            atlas.regions.push_back(std::move(r));
        } else {
            return refuse(error, where + ": unknown record \"" + engine::StringUtils::printable(w[0], 32) + "\"");
        }
    }
    if (atlas.pages.empty()) return refuse(error, "no page");
    out = std::move(atlas);
    return true;
}

// ---- skeleton ----

int SkeletonSlotData::findAttachment(const std::string& wanted) const {
    for (size_t i = 0; i < attachments.size(); ++i)
        if (attachments[i].name == wanted) return static_cast<int>(i);
    return -1;
}

const SkeletonAnimationData* SkeletonData::findAnimation(const std::string& name) const {
    // The returned pointer leads into the animations vector and is good only while that vector is
    // not changed.
    for (const auto& a : animations)
        if (a.name == name) return &a;
    return nullptr;
}

// Maps the fraction of time between two keys to the fraction of the change in value. Stepped holds
// the first key's value until the next key; linear passes t through. For a Bezier curve the
// parameter s with x(s) = t is searched and y(s) returned, which may lie outside 0 to 1 because
// the control y values may.
float SkeletonCurve::apply(float t) const {
    if (kind == kStepped) return 0.0f;
    if (kind == kLinear) return t;
    // x(s) rises with s (control x inside [0, 1]): halve the interval.
    auto bez = [](float p1, float p2, float s) {
        // The end points are fixed at 0 and 1, so the first term of the cubic vanishes and the
        // last is just s cubed.
        float u = 1.0f - s;
        return 3.0f * u * u * s * p1 + 3.0f * u * s * s * p2 + s * s * s;
    };
    float lo = 0.0f, hi = 1.0f, s = t;
    // 24 halvings narrow s to about 6e-8, near the precision of a float. With the curve [0, 1, 1,
    // 1] and t = 0.5 the search settles at s = 0.5, and y there is 0.375 + 0.375 + 0.125 = 0.875.
    for (int i = 0; i < 24; ++i) {
        s = 0.5f * (lo + hi);
        if (bez(cx1, cx2, s) < t)
            lo = s;
        else
            hi = s;
    }
    return bez(cy1, cy2, 0.5f * (lo + hi));
}

namespace {

// Depth of [ and { outside strings: the parser and the value's destructor
// must not meet a file that nests without end.
bool nestingWithin(const std::string& text, int limit, size_t& at) {
    // Only counts brackets and does not check that they match; unbalanced text is left for the
    // parser to refuse. On failure, at is the byte offset of the bracket that went too deep: for
    // "[[" and a limit of 1 that is 1.
    int depth = 0;
    bool inString = false, escaped = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char ch = text[i];
        // Brackets within strings do not nest. The escape flag keeps an escaped quote from ending
        // the string early, and is dropped after one character so that a doubled backslash works.
        if (inString) {
            if (escaped)
                escaped = false;
            else if (ch == '\\')
                escaped = true;
            else if (ch == '"')
                inString = false;
        } else if (ch == '"') {
            inString = true;
        } else if (ch == '[' || ch == '{') {
            if (++depth > limit) {
                at = i;
                return false;
            }
        } else if (ch == ']' || ch == '}') {
            --depth;
        }
    }
    return true;
}

// Records where a text stops being JSON.
class ErrorPlace : public nlohmann::json_sax<Json> {
public:
    // Meaningful only when located is true. A number refused by number_float leaves a message
    // without a position.
    size_t position = 0;
    bool located = false;
    std::string message;
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    // The document parser refuses what does not fit a double; so does this.
    bool number_float(number_float_t v, const string_t&) override {
        if (std::isfinite(v)) return true;
        message = "a number out of range";
        return false;
    }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return true; }
    bool key(string_t&) override { return true; }
    bool end_object() override { return true; }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }
    // Returning false ends the parse, so the first error is the one kept.
    bool parse_error(std::size_t pos, const std::string&, const nlohmann::detail::exception& ex) override {
        position = pos;
        located = true;
        message = ex.what();
        return false;
    }
};

// Walks the parsed document once and builds the skeleton. Its methods return false after fail has
// written the message, and callers pass that straight up. It gathers setup attachments and a key
// count along the way and does not reset them, so a reader serves one document.
class JsonReader {
public:
    JsonReader(float scale, std::string& error) : scale_(scale), error_(error) {}

    bool read(const Json& doc, SkeletonData& out) {
        if (!doc.is_object()) return fail("", "the file is not a JSON object");
        if (!onlyKeys(doc, "", {"format", "bones", "slots", "attachments", "animations"})) return false;
        auto format = doc.find("format");
        if (format == doc.end() || !format->is_string() || format->get_ref<const std::string&>() != kFormat)
            return fail("format", std::string("must be \"") + kFormat + "\"");
        // The order follows the references: slots name bones, attachments name slots, and
        // animations name bones, slots and attachments. The && stops at the first section that
        // fails.
        return bones(doc, out) && slots(doc, out) && attachments(doc, out) && animations(doc, out);
    }

    static constexpr const char* kFormat = "vantor-skeleton 1";

private:
    bool fail(const std::string& where, const std::string& what) {
        // Builds messages such as "bones[2].name: missing"; an empty place leaves out the prefix.
        error_ = where.empty() ? what : where + ": " + what;
        return false;
    }

    static std::string shown(const std::string& s) { return "\"" + engine::StringUtils::printable(s, 48) + "\""; }

    bool onlyKeys(const Json& obj, const std::string& where, std::initializer_list<const char*> keys) {
        // Unknown keys are refused because an absent optional key passes silently. A misspelt
        // "rotaton" would otherwise just leave the rotation at its default.
        for (auto it = obj.begin(); it != obj.end(); ++it) {
            bool known = false;
            for (const char* k : keys) known = known || it.key() == k;
            if (!known) return fail(where.empty() ? engine::StringUtils::printable(it.key(), 48) : where + "." + engine::StringUtils::printable(it.key(), 48), "unknown key");
        }
        return true;
    }

    // An absent optional name counts as success and leaves out alone, so the caller's preset value
    // survives. attachments relies on this for the region name.
    bool name(const Json& obj, const char* key, const std::string& where, std::string& out, bool required = true) {
        auto it = obj.find(key);
        if (it == obj.end()) {
            if (!required) return true;
            return fail(where + "." + key, "missing");
        }
        if (!it->is_string()) return fail(where + "." + key, "must be a string");
        const std::string& s = it->get_ref<const std::string&>();
        if (!plainName(s))
            return fail(where + "." + key, "must be 1 to " + std::to_string(SkeletonLimits::kMaxName) +
                                               " printable characters without spaces");
        out = s;
        return true;
    }

    bool number(const Json& obj, const char* key, const std::string& where, float& out, bool required = false,
                float lo = -SkeletonLimits::kMaxMagnitude, float hi = SkeletonLimits::kMaxMagnitude) {
        auto it = obj.find(key);
        // An absent optional number keeps whatever out holds, which is how the defaults of the
        // data types and the presets of the callers take effect.
        if (it == obj.end()) return required ? fail(where + "." + key, "missing") : true;
        if (!it->is_number()) return fail(where + "." + key, "must be a number");
        double v = it->get<double>();
        // The range is tested on the double, before narrowing, so a value too large for a float is
        // refused instead of turning into infinity.
        if (!std::isfinite(v) || v < lo || v > hi)
            return fail(where + "." + key, "must be a finite number from " + trimmed(lo) + " to " + trimmed(hi));
        out = static_cast<float>(v);
        return true;
    }

    static std::string trimmed(float v) {
        char buf[32];
        // %g keeps the limits short in messages: 100 prints as "100", not "100.000000".
        std::snprintf(buf, sizeof buf, "%g", double(v));
        return buf;
    }

    // An absent colour leaves out unchanged. Otherwise each pair of digits becomes a channel from
    // 0 to 1: "FF8000FF" gives 1, about 0.502, 0 and 1.
    bool color(const Json& obj, const char* key, const std::string& where, SkeletonColor& out) {
        auto it = obj.find(key);
        if (it == obj.end()) return true;
        std::string w = where + "." + key;
        if (!it->is_string()) return fail(w, "must be a string of 8 hexadecimal digits RRGGBBAA");
        const std::string& s = it->get_ref<const std::string&>();
        if (s.size() != 8) return fail(w, "must be 8 hexadecimal digits RRGGBBAA");
        float parts[4];
        for (int k = 0; k < 4; ++k) {
            int value = 0;
            auto [end, ec] = std::from_chars(s.data() + 2 * k, s.data() + 2 * k + 2, value, 16);
            if (ec != std::errc() || end != s.data() + 2 * k + 2) return fail(w, "must be 8 hexadecimal digits RRGGBBAA");
            parts[k] = float(value) / 255.0f;
        }
        out = {parts[0], parts[1], parts[2], parts[3]};
        return true;
    }

    // A null result has two meanings: an optional array that is absent, with no message written,
    // or a failure, with one. A caller passing required as false must look at error_ to tell them
    // apart.
    const Json* array(const Json& obj, const char* key, const std::string& where, bool required) {
        auto it = obj.find(key);
        if (it == obj.end()) {
            if (required) fail(where.empty() ? key : where + "." + key, "missing");
            return nullptr;
        }
        if (!it->is_array()) {
            fail(where.empty() ? key : where + "." + key, "must be an array");
            return nullptr;
        }
        return &*it;
    }

    // Unlike array, an absent object is returned as an empty one, so callers simply loop zero
    // times and null means failure.
    const Json* object(const Json& obj, const char* key, const std::string& where) {
        auto it = obj.find(key);
        if (it == obj.end()) return &empty_;
        if (!it->is_object()) {
            fail(where.empty() ? key : where + "." + key, "must be an object");
            return nullptr;
        }
        return &*it;
    }

    // Sees only the bones accepted so far, which is what lets bones enforce the order of parents
    // and children.
    int findBone(const SkeletonData& d, const std::string& n) const {
        for (size_t i = 0; i < d.bones.size(); ++i)
            if (d.bones[i].name == n) return static_cast<int>(i);
        return -1;
    }
    int findSlot(const SkeletonData& d, const std::string& n) const {
        for (size_t i = 0; i < d.slots.size(); ++i)
            if (d.slots[i].name == n) return static_cast<int>(i);
        return -1;
    }

    bool bones(const Json& doc, SkeletonData& out) {
        const Json* list = array(doc, "bones", "", true);
        if (!list) return false;
        if (list->empty()) return fail("bones", "no bone");
        if (list->size() > size_t(SkeletonLimits::kMaxBones))
            return fail("bones", "more than " + std::to_string(SkeletonLimits::kMaxBones) + " bones");
        for (size_t i = 0; i < list->size(); ++i) {
            const Json& j = (*list)[i];
            std::string where = "bones[" + std::to_string(i) + "]";
            if (!j.is_object()) return fail(where, "must be an object");
            if (!onlyKeys(j, where, {"name", "parent", "x", "y", "rotation", "scaleX", "scaleY"})) return false;
            SkeletonBoneData b;
            std::string parent;
            if (!name(j, "name", where, b.name) || !name(j, "parent", where, parent, false) ||
                !number(j, "x", where, b.x) || !number(j, "y", where, b.y) || !number(j, "rotation", where, b.rotation) ||
                !number(j, "scaleX", where, b.scaleX) || !number(j, "scaleY", where, b.scaleY))
                return false;
            if (findBone(out, b.name) >= 0) return fail(where + ".name", shown(b.name) + " given twice");
            // The parent is searched among the bones already stored, so its index is below the
            // child's. That rules out cycles and a bone being its own parent, and
            // updateWorldTransforms depends on it.
            if (!parent.empty()) {
                b.parent = findBone(out, parent);
                if (b.parent < 0) return fail(where + ".parent", shown(parent) + " is not a bone listed before it");
            } else if (i != 0) {
                return fail(where + ".parent", "missing (only the first bone is the root)");
            }
            // Only lengths take the load scale. Rotations and scale factors are ratios or angles
            // and must stay as they are, or the scale would be applied again at every level of the
            // hierarchy.
            b.x *= scale_;
            b.y *= scale_;
            out.bones.push_back(std::move(b));
        }
        return true;
    }

    bool slots(const Json& doc, SkeletonData& out) {
        const Json* list = array(doc, "slots", "", false);
        // No slots is a valid skeleton; an empty message means the key was absent. This works
        // because readSkeletonJson clears the message first.
        if (!list) return error_.empty();
        if (list->size() > size_t(SkeletonLimits::kMaxSlots))
            return fail("slots", "more than " + std::to_string(SkeletonLimits::kMaxSlots) + " slots");
        for (size_t i = 0; i < list->size(); ++i) {
            const Json& j = (*list)[i];
            std::string where = "slots[" + std::to_string(i) + "]";
            if (!j.is_object()) return fail(where, "must be an object");
            if (!onlyKeys(j, where, {"name", "bone", "color", "attachment"})) return false;
            SkeletonSlotData s;
            std::string bone;
            if (!name(j, "name", where, s.name) || !name(j, "bone", where, bone) || !color(j, "color", where, s.color))
                return false;
            if (findSlot(out, s.name) >= 0) return fail(where + ".name", shown(s.name) + " given twice");
            s.bone = findBone(out, bone);
            if (s.bone < 0) return fail(where + ".bone", shown(bone) + " is no bone");
            out.slots.push_back(std::move(s));
        }
        // The setup attachments are looked up once the attachments are read.
        for (size_t i = 0; i < list->size(); ++i) setupAttachments_.push_back((*list)[i].value("attachment", Json()));
        return true;
    }

    bool attachments(const Json& doc, SkeletonData& out) {
        const Json* all = object(doc, "attachments", "");
        if (!all) return false;
        int total = 0;
        // A slot's attachments are grouped under the slot's name, which must already exist.
        for (auto it = all->begin(); it != all->end(); ++it) {
            std::string where = "attachments." + engine::StringUtils::printable(it.key(), 48);
            int slot = findSlot(out, it.key());
            if (slot < 0) return fail(where, "no slot of that name");
            if (!it->is_object()) return fail(where, "must be an object");
            // The parser's object type iterates in key order, so attachment indices follow sorted
            // names, not the order in the file. Everything that refers to an attachment is
            // therefore resolved by name.
            for (auto a = it->begin(); a != it->end(); ++a) {
                std::string w = where + "." + engine::StringUtils::printable(a.key(), 48);
                // Counted over all slots together, not per slot.
                if (++total > SkeletonLimits::kMaxAttachments)
                    return fail(w, "more than " + std::to_string(SkeletonLimits::kMaxAttachments) + " attachments");
                if (!a->is_object()) return fail(w, "must be an object");
                if (!onlyKeys(*a, w, {"region", "x", "y", "rotation", "scaleX", "scaleY", "width", "height"})) return false;
                SkeletonRegionData r;
                r.name = a.key();
                if (!plainName(r.name)) return fail(w, "an attachment name must be printable without spaces");
                // The attachment's own name serves as its region unless "region" says otherwise.
                r.region = r.name;
                if (!name(*a, "region", w, r.region, false) || !number(*a, "x", w, r.x) || !number(*a, "y", w, r.y) ||
                    !number(*a, "rotation", w, r.rotation) || !number(*a, "scaleX", w, r.scaleX) ||
                    !number(*a, "scaleY", w, r.scaleY) ||
                    !number(*a, "width", w, r.width, true, 0.0f, SkeletonLimits::kMaxMagnitude) ||
                    !number(*a, "height", w, r.height, true, 0.0f, SkeletonLimits::kMaxMagnitude))
                    return false;
                // Scaling has to come before corners, which bakes position and size into the eight
                // stored coordinates.
                r.x *= scale_, r.y *= scale_, r.width *= scale_, r.height *= scale_;
                corners(r);
                out.slots[size_t(slot)].attachments.push_back(std::move(r));
            }
        }
        // Entry i belongs to slot i, as slots pushed one per slot, null where none was given. Null
        // is skipped and leaves the slot's default.
        for (size_t i = 0; i < setupAttachments_.size(); ++i) {
            const Json& a = setupAttachments_[i];
            if (a.is_null()) continue;
            std::string where = "slots[" + std::to_string(i) + "].attachment";
            if (!a.is_string()) return fail(where, "must be a string");
            SkeletonSlotData& s = out.slots[i];
            s.attachment = s.findAttachment(a.get_ref<const std::string&>());
            if (s.attachment < 0)
                return fail(where, shown(a.get_ref<const std::string&>()) + " is no attachment of slot " + shown(s.name));
        }
        return true;
    }

    // Precomputes the rectangle's corners in the bone's space, centred on x, y and turned by the
    // rotation, so that drawing needs only the bone's matrix. With x 10, y 0, width 4, height 2,
    // scale 1 and rotation 90, the first corner (-2, -1) lands at (11, -2).
    static void corners(SkeletonRegionData& r) {
        float c = std::cos(r.rotation * kDegrees), s = std::sin(r.rotation * kDegrees);
        float hw = 0.5f * r.width * r.scaleX, hh = 0.5f * r.height * r.scaleY;
        const float local[8] = {-hw, -hh, -hw, hh, hw, hh, hw, -hh};
        for (int k = 0; k < 4; ++k) {
            float x = local[2 * k], y = local[2 * k + 1];
            r.corners[2 * k] = r.x + c * x - s * y;
            r.corners[2 * k + 1] = r.y + s * x + c * y;
        }
    }

    // An absent curve leaves the key's default kind.
    bool curve(const Json& key, const std::string& where, SkeletonCurve& out) {
        auto it = key.find("curve");
        if (it == key.end()) return true;
        std::string w = where + ".curve";
        if (it->is_string()) {
            const std::string& s = it->get_ref<const std::string&>();
            if (s == "stepped") out.kind = SkeletonCurve::kStepped;
            else if (s == "linear") out.kind = SkeletonCurve::kLinear;
            else return fail(w, "must be \"linear\", \"stepped\" or [cx1, cy1, cx2, cy2]");
            return true;
        }
        if (!it->is_array() || it->size() != 4) return fail(w, "must be \"linear\", \"stepped\" or [cx1, cy1, cx2, cy2]");
        float v[4];
        for (int k = 0; k < 4; ++k) {
            const Json& n = (*it)[size_t(k)];
            // A value that is no number becomes NAN, so the finite test below covers it along with
            // the range.
            double d = n.is_number() ? n.get<double>() : NAN;
            // Even positions are the control x values. They must stay in 0 to 1 so that x(s) rises
            // with s, which the halving search in SkeletonCurve::apply needs. The y values may
            // overshoot.
            bool isX = k % 2 == 0;
            if (!std::isfinite(d) || (isX && (d < 0 || d > 1)) || (!isX && std::fabs(d) > 100))
                return fail(w + "[" + std::to_string(k) + "]", isX ? "a control x must be from 0 to 1"
                                                                   : "a control y must be a finite number from -100 to 100");
            v[k] = float(d);
        }
        out.kind = SkeletonCurve::kBezier;
        out.cx1 = v[0], out.cy1 = v[1], out.cx2 = v[2], out.cy2 = v[3];
        return true;
    }

    // Keys of one timeline: times ascending from 0; fill reads the values.
    template <typename Fill>
    bool keys(const Json& list, const std::string& where, SkeletonTimeline& t, std::initializer_list<const char*> allowed,
              Fill fill) {
        if (!list.is_array()) return fail(where, "must be an array of keys");
        if (list.empty()) return fail(where, "no key");
        if (list.size() > size_t(SkeletonLimits::kMaxKeys))
            return fail(where, "more than " + std::to_string(SkeletonLimits::kMaxKeys) + " keys");
        // Added up over all timelines of all animations and checked before the keys are read, so
        // an excessive file is stopped early.
        totalKeys_ += static_cast<int>(list.size());
        if (totalKeys_ > SkeletonLimits::kMaxTotalKeys)
            return fail(where, "the skeleton has more than " + std::to_string(SkeletonLimits::kMaxTotalKeys) + " keys");
        for (size_t i = 0; i < list.size(); ++i) {
            const Json& k = list[i];
            std::string w = where + "[" + std::to_string(i) + "]";
            if (!k.is_object()) return fail(w, "must be an object");
            if (!onlyKeys(k, w, allowed)) return false;
            SkeletonKey key;
            if (!number(k, "time", w, key.time, false, 0.0f, SkeletonLimits::kMaxTime) || !curve(k, w, key.curve) ||
                !fill(k, w, key))
                return false;
            // Times must rise strictly. Equal times would make SkeletonPose::apply divide by zero
            // between the two keys, and keyAt searches on the assumption that the keys are sorted.
            if (!t.keys.empty() && key.time <= t.keys.back().time) return fail(w + ".time", "not after the key before it");
            t.keys.push_back(key);
        }
        return true;
    }

    bool animations(const Json& doc, SkeletonData& out) {
        const Json* all = object(doc, "animations", "");
        if (!all) return false;
        if (all->size() > size_t(SkeletonLimits::kMaxAnimations))
            return fail("animations", "more than " + std::to_string(SkeletonLimits::kMaxAnimations) + " animations");
        for (auto it = all->begin(); it != all->end(); ++it) {
            std::string where = "animations." + engine::StringUtils::printable(it.key(), 48);
            if (!it->is_object()) return fail(where, "must be an object");
            if (!plainName(it.key())) return fail(where, "an animation name must be printable without spaces");
            if (!onlyKeys(*it, where, {"bones", "slots"})) return false;
            SkeletonAnimationData anim;
            anim.name = it.key();
            if (!boneTimelines(*it, where, out, anim) || !slotTimelines(*it, where, out, anim)) return false;
            // The duration is the latest last key of any timeline: ends at 0.5 and 1.2 give 1.2.
            // back() is valid because keys refuses an empty list.
            for (const auto& t : anim.timelines) anim.duration = std::max(anim.duration, t.keys.back().time);
            out.animations.push_back(std::move(anim));
        }
        return true;
    }

    // Turns each bone's "rotate", "translate" and "scale" lists into timelines with the bone's
    // index as target. Object keys are unique, so a bone has at most one timeline of a kind and
    // two of them cannot overwrite each other in apply.
    bool boneTimelines(const Json& anim, const std::string& where, const SkeletonData& d, SkeletonAnimationData& out) {
        const Json* bonesObj = object(anim, "bones", where);
        if (!bonesObj) return false;
        for (auto b = bonesObj->begin(); b != bonesObj->end(); ++b) {
            std::string w = where + ".bones." + engine::StringUtils::printable(b.key(), 48);
            int bone = findBone(d, b.key());
            if (bone < 0) return fail(w, "no bone of that name");
            if (!b->is_object()) return fail(w, "must be an object");
            if (!onlyKeys(*b, w, {"rotate", "translate", "scale"})) return false;
            for (auto tl = b->begin(); tl != b->end(); ++tl) {
                SkeletonTimeline t;
                t.target = bone;
                std::string tw = w + "." + tl.key();
                bool ok;
                if (tl.key() == "rotate") {
                    t.kind = SkeletonTimeline::kRotate;
                    // The angle is an offset in degrees, added to the setup rotation by apply.
                    ok = keys(*tl, tw, t, {"time", "curve", "angle"}, [&](const Json& k, const std::string& kw, SkeletonKey& key) {
                        return number(k, "angle", kw, key.v[0]);
                    });
                } else {
                    bool isScale = tl.key() == "scale";
                    t.kind = isScale ? SkeletonTimeline::kScale : SkeletonTimeline::kTranslate;
                    // Translations are lengths and take the load scale, scale keys are factors and
                    // do not: at a load scale of 0.5 an x of 40 is stored as 20.
                    float unit = isScale ? 1.0f : scale_;
                    ok = keys(*tl, tw, t, {"time", "curve", "x", "y"}, [&](const Json& k, const std::string& kw, SkeletonKey& key) {
                        // The neutral value for an axis left out: factor 1 for scale, offset 0 for
                        // translate. The bone then keeps its setup value on that axis.
                        key.v[0] = key.v[1] = isScale ? 1.0f : 0.0f;
                        if (!number(k, "x", kw, key.v[0]) || !number(k, "y", kw, key.v[1])) return false;
                        key.v[0] *= unit, key.v[1] *= unit;
                        return true;
                    });
                }
                if (!ok) return false;
                out.timelines.push_back(std::move(t));
            }
        }
        return true;
    }

    // Builds the colour and attachment timelines. It needs the slots' attachments in place, since
    // names are turned into indices here.
    bool slotTimelines(const Json& anim, const std::string& where, const SkeletonData& d, SkeletonAnimationData& out) {
        const Json* slotsObj = object(anim, "slots", where);
        if (!slotsObj) return false;
        for (auto s = slotsObj->begin(); s != slotsObj->end(); ++s) {
            std::string w = where + ".slots." + engine::StringUtils::printable(s.key(), 48);
            int slot = findSlot(d, s.key());
            if (slot < 0) return fail(w, "no slot of that name");
            if (!s->is_object()) return fail(w, "must be an object");
            if (!onlyKeys(*s, w, {"attachment", "color"})) return false;
            const SkeletonSlotData& sd = d.slots[size_t(slot)];
            for (auto tl = s->begin(); tl != s->end(); ++tl) {
                SkeletonTimeline t;
                t.target = slot;
                std::string tw = w + "." + tl.key();
                bool ok;
                if (tl.key() == "color") {
                    t.kind = SkeletonTimeline::kColor;
                    ok = keys(*tl, tw, t, {"time", "curve", "color"}, [&](const Json& k, const std::string& kw, SkeletonKey& key) {
                        // color accepts an absent key, so the requirement is checked separately.
                        if (!k.contains("color")) return fail(kw + ".color", "missing");
                        SkeletonColor c;
                        if (!color(k, "color", kw, c)) return false;
                        key.v[0] = c.r, key.v[1] = c.g, key.v[2] = c.b, key.v[3] = c.a;
                        return true;
                    });
                } else {
                    t.kind = SkeletonTimeline::kAttachment;
                    // No "curve" is allowed because attachments switch and do not blend. The index
                    // goes into t.attachments, one per accepted key, so entry i matches t.keys[i].
                    ok = keys(*tl, tw, t, {"time", "name"}, [&](const Json& k, const std::string& kw, SkeletonKey&) {
                        auto n = k.find("name");
                        if (n == k.end()) return fail(kw + ".name", "missing (null hides the slot)");
                        if (n->is_null()) {
                            // -1 stands for no attachment; draw skips such a slot.
                            t.attachments.push_back(-1);
                            return true;
                        }
                        if (!n->is_string()) return fail(kw + ".name", "must be a string or null");
                        int a = sd.findAttachment(n->get_ref<const std::string&>());
                        if (a < 0)
                            return fail(kw + ".name", shown(n->get_ref<const std::string&>()) + " is no attachment of slot " +
                                                          shown(sd.name));
                        t.attachments.push_back(a);
                        return true;
                    });
                }
                if (!ok) return false;
                out.timelines.push_back(std::move(t));
            }
        }
        return true;
    }

    // What object returns for an absent key. Being a member, it lives as long as the reader, so
    // the pointer stays valid in the callers.
    const Json empty_ = Json::object();
    float scale_;
    // The caller's string, which must outlive the reader.
    std::string& error_;
    // Raw "attachment" values in slot order, held back because slots are read before the
    // attachments they name.
    std::vector<Json> setupAttachments_;
    int totalKeys_ = 0;
};

}  // namespace

bool readSkeletonJson(const std::string& text, float scale, SkeletonData& out, std::string& error) {
    // Needed by JsonReader::slots, which takes an empty message to mean that nothing failed.
    error.clear();
    if (text.size() > SkeletonLimits::kMaxSkeletonBytes)
        return refuse(error, "larger than " + std::to_string(SkeletonLimits::kMaxSkeletonBytes) + " bytes");
    // The finite test comes first, since NaN would slip through both comparisons.
    if (!std::isfinite(scale) || scale <= 0.0f || scale > 100.0f) return refuse(error, "scale must be above 0 and at most 100");
    size_t at = 0;
    if (!nestingWithin(text, SkeletonLimits::kMaxJsonDepth, at))
        return refuse(error, "byte " + std::to_string(at) + ": nested deeper than " +
                                 std::to_string(SkeletonLimits::kMaxJsonDepth) + " levels");
    // With exceptions off, a bad text yields a discarded value without a reason, so the text is
    // parsed a second time below, only to find the place and message.
    Json doc = Json::parse(text, nullptr, false);
    if (doc.is_discarded()) {
        ErrorPlace place;
        Json::sax_parse(text, &place);
        if (!place.located) return refuse(error, "not JSON: " + place.message);
        return refuse(error, "byte " + std::to_string(place.position) + ": not JSON (" + place.message + ")");
    }
    SkeletonData data;
    JsonReader reader(scale, error);
    if (!reader.read(doc, data)) return false;
    out = std::move(data);
    return true;
}

// ---- pose ----

void SkeletonPose::setToSetup(const SkeletonData& data) {
    // Prepares the local values and sizes both lists to the skeleton. The matrices and world
    // positions are not set here and remain stale until updateWorldTransforms runs.
    bones.resize(data.bones.size());
    for (size_t i = 0; i < bones.size(); ++i) {
        const SkeletonBoneData& b = data.bones[i];
        SkeletonBonePose& p = bones[i];
        p.x = b.x, p.y = b.y, p.rotation = b.rotation, p.scaleX = b.scaleX, p.scaleY = b.scaleY;
    }
    slots.resize(data.slots.size());
    for (size_t i = 0; i < slots.size(); ++i) {
        slots[i].color = data.slots[i].color;
        slots[i].attachment = data.slots[i].attachment;
    }
}

namespace {

// The last key at or before `time`; -1 before the first.
int keyAt(const std::vector<SkeletonKey>& keys, float time) {
    // upper_bound finds the first key later than time, and the one before it is wanted. With keys
    // at 0, 0.5 and 1, time 0.5 finds index 2 and returns 1.
    auto it = std::upper_bound(keys.begin(), keys.end(), time,
                               [](float t, const SkeletonKey& k) { return t < k.time; });
    return static_cast<int>(it - keys.begin()) - 1;
}

}  // namespace

// Writes the animated values over the setup pose. Call setToSetup first, because properties
// without a timeline or before their first key are left untouched here.
void SkeletonPose::apply(const SkeletonData& data, const SkeletonAnimationData& animation, float time) {
    for (const SkeletonTimeline& t : animation.timelines) {
        int i = keyAt(t.keys, time);
        if (i < 0) continue;
        if (t.kind == SkeletonTimeline::kAttachment) {
            slots[size_t(t.target)].attachment = t.attachments[size_t(i)];
            continue;
        }
        const SkeletonKey& k0 = t.keys[size_t(i)];
        float v[4] = {k0.v[0], k0.v[1], k0.v[2], k0.v[3]};
        // After the last key its value simply holds, with no blending.
        if (size_t(i) + 1 < t.keys.size()) {
            const SkeletonKey& k1 = t.keys[size_t(i) + 1];
            // The curve belongs to the earlier key of the pair. The divisor is above zero because
            // the reader demands rising times.
            float f = k0.curve.apply((time - k0.time) / (k1.time - k0.time));
            if (t.kind == SkeletonTimeline::kRotate) {
                float delta = k1.v[0] - k0.v[0];
                // Brings the difference into -180 up to but not including 180, so the bone turns
                // the short way. From 350 to 10 the difference is -340, floor gives -1, and the
                // result is 20: the angle runs from 350 to 370.
                delta -= 360.0f * std::floor((delta + 180.0f) / 360.0f);
                v[0] = k0.v[0] + delta * f;
            } else {
                for (int n = 0; n < 4; ++n) v[n] = k0.v[n] + (k1.v[n] - k0.v[n]) * f;
            }
        }
        const size_t target = size_t(t.target);
        switch (t.kind) {
            case SkeletonTimeline::kRotate:
                // Keys are relative to the setup pose: rotation and translation add to it, scale
                // multiplies it. Starting from data and not from the current pose keeps repeated
                // calls from piling up.
                bones[target].rotation = data.bones[target].rotation + v[0];
                break;
            case SkeletonTimeline::kTranslate:
                bones[target].x = data.bones[target].x + v[0];
                bones[target].y = data.bones[target].y + v[1];
                break;
            case SkeletonTimeline::kScale:
                bones[target].scaleX = data.bones[target].scaleX * v[0];
                bones[target].scaleY = data.bones[target].scaleY * v[1];
                break;
            case SkeletonTimeline::kColor:
                // Colours replace the setup colour instead of combining with it.
                slots[target].color = {v[0], v[1], v[2], v[3]};
                break;
            case SkeletonTimeline::kAttachment:
                break;
        }
    }
}

// Turns local values into one matrix and position per bone in skeleton space. A single forward
// pass is enough, because a parent's index is below its child's and its result is already there.
void SkeletonPose::updateWorldTransforms(const SkeletonData& data) {
    for (size_t i = 0; i < bones.size(); ++i) {
        SkeletonBonePose& p = bones[i];
        float c = std::cos(p.rotation * kDegrees), s = std::sin(p.rotation * kDegrees);
        // Rotation times scale: the first column (la, lc) is the bone's x axis, the second (lb,
        // ld) its y axis.
        float la = c * p.scaleX, lb = -s * p.scaleY, lc = s * p.scaleX, ld = c * p.scaleY;
        int parent = data.bones[i].parent;
        if (parent < 0) {
            p.a = la, p.b = lb, p.c = lc, p.d = ld, p.worldX = p.x, p.worldY = p.y;
            continue;
        }
        const SkeletonBonePose& q = bones[size_t(parent)];
        // Parent matrix times local matrix, in this order, so the parent's scale and rotation act
        // on the child's axes.
        p.a = q.a * la + q.b * lc;
        p.b = q.a * lb + q.b * ld;
        p.c = q.c * la + q.d * lc;
        p.d = q.c * lb + q.d * ld;
        // The child's offset is carried through the parent's matrix. With the parent at (10, 0)
        // turned by 90 degrees and the child at x 5, y 0, the child ends up at (10, 5).
        p.worldX = q.a * p.x + q.b * p.y + q.worldX;
        p.worldY = q.c * p.x + q.d * p.y + q.worldY;
    }
}

}  // namespace tw
