/*
 * Splices the art the front scenes show onto a few host animations and answers where each copy
 * ended up. hostFrontUI walks the table of frontHosts, has appendActions join each named record to
 * its host's record, and stores the number of the first joined action in the map behind placed().
 * frontUIPlace and frontHostOwnActions read that map, so they find nothing until hostFrontUI has
 * run. The map lives as long as the program and describes the latest run.
 */
#include "tools/demoart/FrontHosts.h"

#include <algorithm>
#include <map>
#include <stdexcept>

#include "tools/datafmt/AssetFormats.h"
#include "tools/demoart/DemoArt.h"

namespace tw::demoart {

using datafmt::AniRecordSpec;

namespace {

// The forms: 6 main menu, 38 options, 59 help, 60 about; 1 hero selection,
// 52 suit display; 7 save slots; 61 the message boxes' buttons; 9 the
// loading scene, whose emblem is 17 itself.
constexpr int kEveryScene = 2, kHeroAndSlots = 3, kHeroOnly = 4, kSlotsOnly = 8, kMenuOnly = 14, kLoading = 17;

// Offsets of the copies in each host, filled by hostFrontUI.
std::map<std::pair<int, std::string>, int>& placed() {
    static std::map<std::pair<int, std::string>, int> m;
    return m;
}

}  // namespace

const std::vector<FrontHost>& frontHosts() {
    // The order of names matters: copies are appended in it, so moving a name shifts the action
    // numbers of those after it. A form may stand in several rows; form 1 is in those of hosts 2,
    // 3 and 4.
    static const std::vector<FrontHost> hosts = {
        {kEveryScene,
         {6, 38, 59, 60, 1, 52, 7, 61},
         {"ui.star", "ui.panel", "ui.close", "ui.panel.box", "ui.face.back.close", "ui.face.go.enter", "ui.button",
          "ui.face.green.buy", "ui.face.small.skip"}},
        {kHeroAndSlots, {1, 52, 7}, {"ui.face.go.start", "ui.face.back.back"}},
        {kHeroOnly,
         {1, 52},
         {"ui.hero.backdrop", "ui.hero.band", "ui.hero.stand", "ui.hero.title", "ui.face.small.more",
          "ui.face.small.suits", "ui.hero.box.0", "ui.hero.box.1", "ui.hero.box.2", "ui.hero.about"}},
        {kSlotsOnly,
         {7},
         {"ui.slot", "ui.face.small.delete", "ui.portrait", "ui.slot.mark", "ui.lock", "ui.unlock"}},
        {kMenuOnly,
         {6, 38, 59, 60},
         {"ui.face.start.start", "ui.face.menu.options", "ui.face.menu.about", "ui.face.corner.more", "ui.toggle",
          "ui.face.small.quit", "ui.face.small.help", "ui.tick", "ui.entry"}},
        {kLoading, {9}, {"ui.loading.back"}},
    };
    return hosts;
}

int appendActions(AniRecordSpec& a, const AniRecordSpec& b) {
    // The joining below handles two sequence words per detail and has no step for tail bytes, so
    // other records are refused before a is touched.
    if (a.version != b.version || !a.tailBytes.empty() || !b.tailBytes.empty() ||
        a.details.size() * 2 != a.sequenceFrames.size() || b.details.size() * 2 != b.sequenceFrames.size())
        throw std::logic_error("a UI animation of another layout cannot take another's actions");
    // The sizes are taken before anything is inserted, as they are the amounts by which b's
    // indices move.
    const int refs = static_cast<int>(a.imageRefs.size());
    const int boxes1 = static_cast<int>(a.boxes1.size()), boxes2 = static_cast<int>(a.boxes2.size());
    const int frames = static_cast<int>(a.framePlacementCounts.size());
    const int placements = static_cast<int>(a.placements.size());
    const int words = static_cast<int>(a.sequenceFrames.size());
    // An image reference has ten bits in a placement and a box index one byte; past these limits
    // the masks and casts below would wrap onto another image or box.
    if (refs + b.imageRefs.size() > 0x3FF || boxes1 + b.boxes1.size() > 255 || boxes2 + b.boxes2.size() > 255 ||
        a.actionFrameCounts.size() + b.actionFrameCounts.size() > 127)
        throw std::logic_error("a host UI animation outgrows its record");
    const int first = static_cast<int>(a.actionFrameCounts.size());

    a.slotMLGIds.insert(a.slotMLGIds.end(), b.slotMLGIds.begin(), b.slotMLGIds.end());
    a.slotLists.insert(a.slotLists.end(), b.slotLists.begin(), b.slotLists.end());
    a.slotAlternatives.insert(a.slotAlternatives.end(), b.slotAlternatives.begin(), b.slotAlternatives.end());
    a.imageRefs.insert(a.imageRefs.end(), b.imageRefs.begin(), b.imageRefs.end());
    for (datafmt::AniPlacement p : b.placements) {
        // Bits 18 to 27 hold the image reference; the other bits stay. With 5 references already
        // in a, b's reference 2 becomes 7.
        const int ref = (p.word >> 18) & 0x3FF;
        p.word = (p.word & ~(0x3FF << 18)) | ((ref + refs) & 0x3FF) << 18;
        a.placements.push_back(p);
    }
    // Box indices come in pairs, the first into boxes1 and the second into boxes2, so each half
    // moves by its own list's size.
    for (size_t k = 0; k + 1 < b.frameBoxIndices.size(); k += 2) {
        a.frameBoxIndices.push_back(static_cast<uint8_t>(b.frameBoxIndices[k] + boxes1));
        a.frameBoxIndices.push_back(static_cast<uint8_t>(b.frameBoxIndices[k + 1] + boxes2));
    }
    a.framePlacementCounts.insert(a.framePlacementCounts.end(), b.framePlacementCounts.begin(),
                                  b.framePlacementCounts.end());
    // The last start is an end mark, which b's first shifted start replaces. Starts 0, 2, 3 joined
    // by 0, 1 with 3 placements in a give 0, 2, 3, 4.
    a.framePlacementStart.pop_back();
    for (uint16_t start : b.framePlacementStart) a.framePlacementStart.push_back(static_cast<uint16_t>(start + placements));
    a.actionBytes.insert(a.actionBytes.end(), b.actionBytes.begin(), b.actionBytes.end());
    a.actionFrameCounts.insert(a.actionFrameCounts.end(), b.actionFrameCounts.begin(), b.actionFrameCounts.end());
    a.actionFirstWord.pop_back();
    for (int16_t word : b.actionFirstWord) a.actionFirstWord.push_back(static_cast<int16_t>(word + words));
    a.details.insert(a.details.end(), b.details.begin(), b.details.end());
    // The second word of each pair is a frame index and moves by a's frame count; the first is
    // kept.
    for (size_t k = 0; k + 1 < b.sequenceFrames.size(); k += 2) {
        a.sequenceFrames.push_back(b.sequenceFrames[k]);
        a.sequenceFrames.push_back(static_cast<int16_t>(b.sequenceFrames[k + 1] + frames));
    }
    a.boxes1.insert(a.boxes1.end(), b.boxes1.begin(), b.boxes1.end());
    a.boxes2.insert(a.boxes2.end(), b.boxes2.begin(), b.boxes2.end());
    return first;
}

void hostFrontUI(datafmt::AniArchiveSpec& a) {
    placed().clear();
    for (const FrontHost& h : frontHosts()) {
        if (h.host < 0 || h.host >= static_cast<int>(a.records.size()))
            throw std::logic_error("no UI animation " + std::to_string(h.host) + " to host the front scenes' art");
        for (const std::string& name : h.names) {
            const int id = uiAnimationId(name);
            if (id < 0 || id >= static_cast<int>(a.records.size()))
                throw std::logic_error("the front scenes' art names no UI animation \"" + name + "\"");
            // A copy is needed because appendActions grows its first argument while reading the
            // second, which must not be the same record.
            const AniRecordSpec copy = a.records[static_cast<size_t>(id)];
            placed()[{h.host, name}] = appendActions(a.records[static_cast<size_t>(h.host)], copy);
        }
    }
}

// Copies follow the host's own actions, so the lowest copy's number equals their count: copies at
// 3, 5 and 6 mean 3 own actions.
int frontHostOwnActions(int host) {
    int own = -1;
    for (const auto& [where, first] : placed())
        if (where.first == host && (own < 0 || first < own)) own = first;
    return own;
}

bool frontUIPlace(int form, const std::string& name, int& animation, int& firstAction) {
    for (const FrontHost& h : frontHosts()) {
        if (std::find(h.forms.begin(), h.forms.end(), form) == h.forms.end()) continue;
        auto it = placed().find({h.host, name});
        // The search goes on after a miss, since a later host may serve the same form. The outputs
        // are written on success alone.
        if (it == placed().end()) continue;
        animation = h.host;
        firstAction = it->second;
        return true;
    }
    return false;
}

}  // namespace tw::demoart
