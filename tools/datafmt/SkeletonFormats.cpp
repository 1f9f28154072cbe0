/*
 * Turns skeleton and atlas specs held in memory into the text of their two formats. The JSON is
 * built section by section in an ordered document, so the order of the assignments is the order of
 * the keys in the output. Floats go through num and timeline keys through keyOf, which adds a
 * curve where one is needed. Nothing is validated: unresolved names and out-of-range values are
 * written as they stand. The atlas writer simply appends lines.
 */
#include "tools/datafmt/SkeletonFormats.h"

#include <charconv>
#include <cstdlib>

#include <nlohmann/json.hpp>

namespace tw::datafmt {

namespace {

using Json = nlohmann::ordered_json;

// The shortest text that reads back as the float, so 0.1f is written 0.1.
Json num(float v) {
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    *end = '\0';
    // Reading the short text as a double drops the float's noise: 0.1f widened directly would
    // print as 0.10000000149011612, while "0.1" parsed here prints as 0.1.
    double d = std::strtod(buf, nullptr);
    if (d == static_cast<double>(static_cast<long long>(d)) && d > -1e15 && d < 1e15)
        return Json(static_cast<long long>(d));
    return Json(d);
}

// A linear curve would come out as four control numbers here, so keyOf filters it out first.
Json curveOf(const SkeletonCurveSpec& c) {
    if (c.kind == SkeletonCurveSpec::kStepped) return "stepped";
    return Json::array({num(c.cx1), num(c.cy1), num(c.cx2), num(c.cy2)});
}

Json keyOf(const SkeletonTimelineSpec& t, const SkeletonKeySpec& k) {
    Json j = Json::object();
    j["time"] = num(k.time);
    switch (t.kind) {
        case SkeletonTimelineSpec::kRotate:
            j["angle"] = num(k.a);
            break;
        case SkeletonTimelineSpec::kTranslate:
        case SkeletonTimelineSpec::kScale:
            // Both axes are written even at their defaults, which differ by kind: a missing axis
            // means 0 for translate but 1 for scale.
            j["x"] = num(k.a);
            j["y"] = num(k.b);
            break;
        case SkeletonTimelineSpec::kColor:
            j["color"] = k.text;
            break;
        case SkeletonTimelineSpec::kAttachment:
            // The none flag wins over text; an empty text without the flag is written as "", not
            // null.
            j["name"] = k.none ? Json(nullptr) : Json(k.text);
            break;
    }
    // Attachments hold until the next key, so a curve set on one is dropped.
    if (t.kind != SkeletonTimelineSpec::kAttachment && k.curve.kind != SkeletonCurveSpec::kLinear)
        j["curve"] = curveOf(k.curve);
    return j;
}

const char* kindName(SkeletonTimelineSpec::Kind kind) {
    switch (kind) {
        case SkeletonTimelineSpec::kRotate: return "rotate";
        case SkeletonTimelineSpec::kTranslate: return "translate";
        case SkeletonTimelineSpec::kScale: return "scale";
        case SkeletonTimelineSpec::kColor: return "color";
        case SkeletonTimelineSpec::kAttachment: return "attachment";
    }
    return "rotate";
}

}  // namespace

std::string writeSkeletonJson(const SkeletonSpec& s) {
    Json doc = Json::object();
    doc["format"] = "vantor-skeleton 1";
    Json bones = Json::array();
    for (const auto& b : s.bones) {
        Json j = Json::object();
        j["name"] = b.name;
        if (!b.parent.empty()) j["parent"] = b.parent;
        if (b.x != 0) j["x"] = num(b.x);
        if (b.y != 0) j["y"] = num(b.y);
        if (b.rotation != 0) j["rotation"] = num(b.rotation);
        if (b.scaleX != 1) j["scaleX"] = num(b.scaleX);
        if (b.scaleY != 1) j["scaleY"] = num(b.scaleY);
        bones.push_back(std::move(j));
    }
    doc["bones"] = std::move(bones);
    Json slots = Json::array();
    for (const auto& sl : s.slots) {
        Json j = Json::object();
        j["name"] = sl.name;
        j["bone"] = sl.bone;
        if (!sl.color.empty()) j["color"] = sl.color;
        if (!sl.attachment.empty()) j["attachment"] = sl.attachment;
        slots.push_back(std::move(j));
    }
    doc["slots"] = std::move(slots);
    Json attachments = Json::object();
    for (const auto& r : s.regions) {
        Json j = Json::object();
        if (!r.region.empty()) j["region"] = r.region;
        if (r.x != 0) j["x"] = num(r.x);
        if (r.y != 0) j["y"] = num(r.y);
        if (r.rotation != 0) j["rotation"] = num(r.rotation);
        if (r.scaleX != 1) j["scaleX"] = num(r.scaleX);
        if (r.scaleY != 1) j["scaleY"] = num(r.scaleY);
        j["width"] = num(r.width);
        j["height"] = num(r.height);
        // Indexing creates the slot's object on first use; a second region with the same slot and
        // name replaces the first.
        attachments[r.slot][r.name] = std::move(j);
    }
    doc["attachments"] = std::move(attachments);
    Json animations = Json::object();
    for (const auto& a : s.animations) {
        Json anim = Json::object();
        for (const auto& t : a.timelines) {
            bool onSlot = t.kind == SkeletonTimelineSpec::kColor || t.kind == SkeletonTimelineSpec::kAttachment;
            Json keys = Json::array();
            for (const auto& k : t.keys) keys.push_back(keyOf(t, k));
            // Timelines of the same kind on one target do not merge: the later one's keys replace
            // the earlier one's.
            anim[onSlot ? "slots" : "bones"][t.target][kindName(t.kind)] = std::move(keys);
        }
        animations[a.name] = std::move(anim);
    }
    doc["animations"] = std::move(animations);
    // With the replace handler, invalid UTF-8 becomes U+FFFD instead of making dump throw.
    return doc.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

std::string writeSkeletonAtlas(const std::vector<AtlasPageSpec>& pages) {
    std::string out;
    for (const auto& p : pages) {
        // Region lines carry no page name and belong to the last page line, so each page's regions
        // must follow it directly.
        out += "page " + p.file + " " + std::to_string(p.width) + " " + std::to_string(p.height) + "\n";
        for (const auto& r : p.regions) {
            out += "region " + r.name + " " + std::to_string(r.x) + " " + std::to_string(r.y) + " " +
                   std::to_string(r.width) + " " + std::to_string(r.height) + (r.rotate ? " rotate" : "") + "\n";
        }
    }
    return out;
}

}  // namespace tw::datafmt
