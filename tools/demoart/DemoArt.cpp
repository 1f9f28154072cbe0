#include "tools/demoart/DemoArt.h"
#include "tools/demoart/LevelArt.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <stdexcept>

#include "tools/demoart/Canvas.h"
#include "tools/demoart/Paint.h"
#include "tools/demoart/BagArt.h"
#include "tools/demoart/FrontendArt.h"
#include "tools/demoart/StoreArt.h"
#include "tools/demoart/WorldArt.h"
#include "tools/demoart/HubArt.h"
#include "tools/demoart/SoulArt.h"
#include "tools/demoart/SpiritArt.h"
#include "tools/demoart/IconArt.h"
#include "tools/demoart/LoadingArt.h"
#include "tools/demoart/HudArt.h"
#include "tools/demoart/GrowthArt.h"
#include "tools/demoart/HeroColours.h"
#include "tools/demoart/FaceArt.h"
#include "tools/demoart/FrontHosts.h"

namespace tw::demoart {

using namespace datafmt;

namespace {

// ------------------------------------------------------------ painting

MlgSpec sheetImage(RgbaImage sheet, std::vector<MlgFrame> frames) {
    MlgSpec m;
    m.frames = std::move(frames);
    m.payload = MlgSpec::Payload::WebP;
    m.image = encodeWebP(sheet);
    return m;
}

// ------------------------------------------------------------ figures

struct Look {
    Rgb skin, cloth, accent, weapon;
    bool staff = false;
    float scale = 1.0f;
    // Super armour while standing, walking and attacking (frame value 7):
    // the fighter shrugs off hits and glows gold.
    bool armoured = false;
};

// Part frames of a humanoid sheet: head, torso, arm, leg, weapon, shadow,
// hit spark.
const std::vector<MlgFrame> kHumanoidParts = {{0, 24, 24, 0, 0},  {0, 24, 32, 24, 0}, {0, 10, 24, 48, 0},
                                              {0, 10, 28, 58, 0}, {0, 8, 44, 68, 0},  {0, 40, 10, 76, 0},
                                              {0, 30, 30, 128, 2}};
constexpr int kSparkRef = 6;      // a humanoid sheet's spark
constexpr int kWolfSparkRef = 5;  // the wolf sheet's

// A white-hot star of eight rays centred on (cx, cy).
void spark(cairo_t* cr, double cx, double cy, double r) {
    cairo_pattern_t* g = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
    cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 0.95, 1);
    cairo_pattern_add_color_stop_rgba(g, 0.45, 1, 0.85, 0.3, 0.95);
    cairo_pattern_add_color_stop_rgba(g, 1, 1, 0.5, 0.1, 0);
    cairo_move_to(cr, cx, cy - r);
    for (int p = 1; p < 16; ++p) {
        double rr = p % 2 ? r * 0.3 : (p % 4 ? r * 0.7 : r);
        cairo_line_to(cr, cx + rr * std::sin(p * M_PI / 8), cy - rr * std::cos(p * M_PI / 8));
    }
    cairo_close_path(cr);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
}

// The humanoid parts at kHumanoidParts' places on a sheet at least 160 wide.
void paintHumanoid(cairo_t* cr, const Look& look) {
    part(cr, 2, 2, 20, 20, 8, look.skin);  // head
    colour(cr, look.accent);
    cairo_rectangle(cr, 2, 2, 20, 6);      // hair or helmet
    cairo_fill(cr);
    colour(cr, {0.1, 0.1, 0.15});
    cairo_rectangle(cr, 14, 11, 3, 3);     // eye (facing right)
    cairo_fill(cr);
    part(cr, 25, 1, 22, 30, 5, look.cloth);  // torso
    colour(cr, look.accent);
    cairo_rectangle(cr, 26, 20, 20, 4);    // belt
    cairo_fill(cr);
    part(cr, 49, 1, 8, 22, 4, scaledColour(look.cloth, 0.85));  // arm
    part(cr, 59, 1, 8, 26, 3, scaledColour(look.cloth, 0.6));   // leg
    if (look.staff) {
        part(cr, 70, 6, 4, 38, 2, look.weapon);
        colour(cr, {0.9, 0.4, 1.0});
        cairo_arc(cr, 72, 6, 4, 0, 2 * M_PI);
        cairo_fill(cr);
    } else {
        part(cr, 69, 1, 6, 34, 2, look.weapon);  // blade
        part(cr, 68, 34, 8, 4, 1, look.accent);  // guard
        part(cr, 70, 38, 4, 6, 1, {0.35, 0.2, 0.1});
    }
    colour(cr, {0, 0, 0}, 0.35);
    ellipse(cr, 96, 5, 19, 4.5);
    cairo_fill(cr);
    spark(cr, 143, 17, 15);
}

MlgSpec humanoidSheet(const Look& look, int16_t key) {
    Canvas c(160, 48);
    paintHumanoid(c.cr(), look);
    std::vector<MlgFrame> frames = kHumanoidParts;
    for (auto& f : frames) f.key = key;
    return sheetImage(c.image(), frames);
}

struct Pose {
    float bob = 0, legBack = 0, legFront = 0, armBack = 0, armFront = 0;
    float weaponRot = 20, weaponX = 0, weaponY = 0, lean = 0;
    std::array<uint8_t, 4> tint{100, 100, 100, 100};
};

AniPlacement placed(int ref, float x, float y, float rotation, float scale, std::array<uint8_t, 4> tint) {
    AniPlacement p;
    p.word = placementWord(ref, 0);
    p.x = static_cast<int16_t>(std::lround(x * scale));
    p.y = static_cast<int16_t>(std::lround(y * scale));
    p.rotation = rotation;
    p.scaleX = p.scaleY = scale;
    p.tint = tint;
    return p;
}

std::vector<AniPlacement> humanoidFrame(const Pose& p, float s) {
    float b = p.bob, l = p.lean;
    std::array<uint8_t, 4> plain{100, 100, 100, 100};
    return {placed(5, -20, -5, 0, s, plain),
            placed(3, -9 + p.legBack, -28, -p.legBack * 3, s, p.tint),
            placed(2, -14 + l, -56 + b, p.armBack, s, p.tint),
            placed(1, -12 + l, -60 + b, 0, s, p.tint),
            placed(0, -12 + l * 1.5f, -84 + b, 0, s, p.tint),
            placed(3, -1 + p.legFront, -28, -p.legFront * 3, s, p.tint),
            placed(4, 8 + l + p.weaponX, -72 + b + p.weaponY, p.weaponRot, s, p.tint),
            placed(2, 4 + l, -56 + b, p.armFront, s, p.tint)};
}

// The hit sparks: the spark part alone (image reference `ref` of the
// figure's own sheet), centred on (cx, cy) of the figure at scale s, growing
// and turning; the heavy one is larger and redder.
std::vector<std::vector<AniPlacement>> sparkFrames(bool heavy, int ref, float cx, float cy, float s) {
    std::vector<std::vector<AniPlacement>> frames;
    const std::array<uint8_t, 4> tint = heavy ? std::array<uint8_t, 4>{100, 100, 45, 30}
                                              : std::array<uint8_t, 4>{100, 100, 100, 100};
    for (int k = 0; k < 3; ++k) {
        const float grow = s * (heavy ? 1.2f : 0.8f) * (0.7f + 0.3f * float(k));
        frames.push_back({placed(ref, (cx * s - 15 * grow) / grow, (cy * s - 15 * grow) / grow, 25.0f * float(k),
                                 grow, tint)});
    }
    return frames;
}

struct ActionFrames {
    std::vector<Pose> poses;
    int duration;
    int spark = 0;  // 1 a spark, 2 a heavy spark, drawn instead of poses
};

std::vector<ActionFrames> humanoidActions() {
    Pose stand;
    Pose breathe = stand;
    breathe.bob = 1;
    std::vector<Pose> walk;
    for (int k = 0; k < 4; ++k) {
        Pose p;
        float swing = (k == 0 ? 1 : k == 2 ? -1 : 0) * 5.0f;
        p.legBack = swing, p.legFront = -swing, p.armBack = swing * 4, p.armFront = -swing * 4;
        p.bob = (k % 2) ? -1.0f : 0.0f;
        walk.push_back(p);
    }
    Pose windUp, strike, recover;
    windUp.weaponRot = -70, windUp.armFront = -60, windUp.weaponX = -6, windUp.weaponY = -6, windUp.lean = -2;
    strike.weaponRot = 95, strike.armFront = 70, strike.weaponX = 12, strike.weaponY = 12, strike.lean = 3;
    recover.weaponRot = 40, recover.armFront = 20, recover.weaponX = 4;
    Pose hurt;
    hurt.lean = -4, hurt.tint = {100, 100, 55, 55};
    Pose fading = hurt, gone = hurt;
    fading.tint = {70, 90, 60, 60}, fading.bob = 4;
    gone.tint = {30, 80, 60, 60}, gone.bob = 8;
    // Thrown: leaning back, limbs flung up; coming down: tucked.
    Pose thrown = hurt, tucked = hurt;
    thrown.lean = -7, thrown.bob = -3, thrown.legFront = 7, thrown.legBack = -5, thrown.armBack = -50,
    thrown.armFront = -60, thrown.weaponRot = -40;
    tucked.lean = -2, tucked.bob = 3, tucked.legFront = 4, tucked.legBack = 2, tucked.armBack = 30,
    tucked.armFront = 25;
    Pose lying = gone;
    lying.tint = hurt.tint;
    return {{{stand, breathe}, 6},
            {walk, 3},
            {{thrown, hurt}, 4},
            {{tucked, stand}, 3},
            {{windUp, strike, recover}, 3},
            {{hurt}, 5},
            {{fading, gone}, 8},
            {{lying}, 6},
            {{}, 2, 1},
            {{}, 2, 2}};
}

// A record whose actions are given as frames of placements. The attack's
// second frame carries a hit, a sound and the attack box: attribute 1 the
// victim's reaction (1: "hurt1"), 2 the hit-stop in ticks, 4 the hit flag
// (1: the hit deals damage; without it the swing only pushes), 5 the push.
// An armoured record's standing, walking and attacking frames value 7 = 1.
AniRecordSpec recordOf(int16_t mlgId, const std::vector<std::vector<std::vector<AniPlacement>>>& actions,
                       const std::vector<int>& durations, int refCount, std::array<int16_t, 4> body,
                       int attackAction, int16_t attackSound, int16_t walkSound, bool armoured = false) {
    AniRecordSpec r;
    r.version = 203;
    r.slotMLGIds = {mlgId};
    r.slotLists = {{}};
    r.slotAlternatives = {{}};
    for (int i = 0; i < refCount; ++i) r.imageRefs.push_back(imageRef(mlgId, i));
    r.boxes1 = {body};
    r.boxes2 = {{0, 0, 0, 0}, {10, -70, 70, -10}};
    int frame = 0;
    for (size_t a = 0; a < actions.size(); ++a) {
        r.actionBytes.push_back(0);
        r.actionFrameCounts.push_back(static_cast<int8_t>(actions[a].size()));
        r.actionFirstWord.push_back(static_cast<int16_t>(2 * frame));
        for (size_t k = 0; k < actions[a].size(); ++k, ++frame) {
            const auto& placements = actions[a][k];
            r.framePlacementStart.push_back(static_cast<uint16_t>(r.placements.size()));
            r.framePlacementCounts.push_back(static_cast<uint8_t>(placements.size()));
            r.placements.insert(r.placements.end(), placements.begin(), placements.end());
            bool hit = int(a) == attackAction && k == 1;
            r.frameBoxIndices.push_back(0);
            r.frameBoxIndices.push_back(hit ? 1 : 0);
            r.sequenceFrames.push_back(controlWord(durations[a]));
            r.sequenceFrames.push_back(static_cast<int16_t>(frame));
            AniSequenceDetail d;
            if (hit) {
                d.attributes = {1, 2, 0, 1, 6, 0};
                d.sound = static_cast<uint8_t>(attackSound);
            } else if (a == kWalk && k % 2 == 0 && walkSound >= 0) {
                d.attributes = {0, 1, 0, 0, 0, 0};
                d.sound = static_cast<uint8_t>(walkSound);
            }
            if (armoured && (a == kStand || a == kWalk || int(a) == attackAction)) d.values.push_back({7, 1});
            r.details.push_back(d);
        }
    }
    r.actionFirstWord.push_back(static_cast<int16_t>(2 * frame));
    r.framePlacementStart.push_back(static_cast<uint16_t>(r.placements.size()));
    return r;
}

// The display pose the offer and outfit screens show a hero in: weapon held
// up, breathing.
std::vector<Pose> displayPoses() {
    std::vector<Pose> poses;
    for (int k = 0; k < 4; ++k) {
        Pose p;
        p.weaponRot = -15, p.armFront = -35, p.weaponX = 2, p.weaponY = -6, p.armBack = 10;
        p.bob = (k == 1 || k == 2) ? 1.0f : 0.0f;
        poses.push_back(p);
    }
    return poses;
}

// A hero (displayPose) has action 10 beyond the fighter's ten.
void addHumanoid(AniArchiveSpec& a, const Look& look, int16_t attackSound, bool displayPose = false) {
    // Stand-ins before a figure have records but no images: its sheet is
    // the next image, not the image of its own id.
    const int16_t id = static_cast<int16_t>(a.records.size()), mlg = static_cast<int16_t>(a.images.size());
    std::vector<std::vector<std::vector<AniPlacement>>> actions;
    std::vector<int> durations;
    for (const auto& action : humanoidActions()) {
        std::vector<std::vector<AniPlacement>> frames;
        for (const Pose& p : action.poses) frames.push_back(humanoidFrame(p, look.scale));
        if (action.spark) frames = sparkFrames(action.spark == 2, kSparkRef, 0, -55, look.scale);
        actions.push_back(frames);
        durations.push_back(action.duration);
    }
    if (displayPose) {
        std::vector<std::vector<AniPlacement>> frames;
        for (const Pose& p : displayPoses()) frames.push_back(humanoidFrame(p, look.scale));
        actions.push_back(frames);
        durations.push_back(8);
    }
    auto body = [&](float v) { return static_cast<int16_t>(std::lround(v * look.scale)); };
    a.records.push_back(recordOf(mlg, actions, durations, 7, {body(-16), body(-86), body(16), 0}, kAttack,
                                 attackSound, 1, look.armoured));
    a.images.push_back(humanoidSheet(look, static_cast<int16_t>(100 + id)));
}

void addWolf(AniArchiveSpec& a) {
    int16_t id = static_cast<int16_t>(a.records.size());
    Canvas c(160, 32);
    cairo_t* cr = c.cr();
    Rgb fur{0.45, 0.42, 0.4};
    part(cr, 1, 1, 42, 18, 8, fur);                  // body
    part(cr, 45, 1, 20, 16, 6, scaledColour(fur, 1.15));    // head
    colour(cr, {0.95, 0.85, 0.2});
    cairo_rectangle(cr, 58, 5, 3, 3);
    cairo_fill(cr);
    part(cr, 67, 1, 6, 16, 2, scaledColour(fur, 0.7));      // leg
    part(cr, 75, 1, 18, 6, 3, scaledColour(fur, 0.9));      // tail
    colour(cr, {0, 0, 0}, 0.35);
    cairo_rectangle(cr, 95, 1, 30, 8);
    cairo_fill(cr);
    spark(cr, 143, 16, 15);
    std::vector<MlgFrame> frames = {{0, 44, 20, 0, 0}, {0, 22, 18, 44, 0}, {0, 8, 18, 66, 0},
                                    {0, 20, 8, 74, 0}, {0, 32, 10, 94, 0}, {0, 30, 30, 128, 1}};
    for (auto& f : frames) f.key = static_cast<int16_t>(100 + id);
    std::array<uint8_t, 4> plain{100, 100, 100, 100};
    auto pose = [&](float lift, float head, float tail, std::array<uint8_t, 4> tint) {
        return std::vector<AniPlacement>{placed(4, -16, -6, 0, 1, plain),
                                         placed(2, -18, -16, lift * 4, 1, tint),
                                         placed(2, 8, -16, -lift * 4, 1, tint),
                                         placed(3, -38, -36 - tail, -20 - tail * 4, 1, tint),
                                         placed(0, -22, -34 + lift * 0.3f, 0, 1, tint),
                                         placed(2, -12, -16, -lift * 4, 1, tint),
                                         placed(2, 14, -16, lift * 4, 1, tint),
                                         placed(1, 16 + head, -44 + lift * 0.3f, head * 2, 1, tint)};
    };
    std::array<uint8_t, 4> hurt{100, 100, 55, 55}, fade{40, 90, 60, 60};
    std::vector<std::vector<std::vector<AniPlacement>>> actions = {
        {pose(0, 0, 0, plain), pose(0, 0, 2, plain)},
        {pose(3, 0, 1, plain), pose(0, 1, 0, plain), pose(-3, 0, 1, plain), pose(0, 1, 0, plain)},
        {pose(-4, -6, 4, hurt), pose(-2, -4, 2, hurt)},
        {pose(2, 2, 0, hurt), pose(0, 0, 0, plain)},
        {pose(0, -3, 0, plain), pose(2, 8, 2, plain), pose(0, 3, 0, plain)},
        {pose(0, -2, 0, hurt)},
        {pose(0, -2, 0, hurt), pose(0, -4, 0, fade)},
        {pose(0, -4, 0, hurt)},
        // The wolf's sheet has its spark at reference 5 (it has six).
        sparkFrames(false, kWolfSparkRef, 0, -25, 1),
        sparkFrames(true, kWolfSparkRef, 0, -25, 1)};
    a.records.push_back(recordOf(id, actions, {6, 2, 4, 3, 3, 5, 8, 6, 2, 2}, 6, {-40, -50, 30, 0}, kAttack, 4, -1));
    a.images.push_back(sheetImage(c.image(), frames));
}

// n frames of w x h on one sheet, each shown alone and centred.
// mlgId -1: the sheet's image id is the record's own (true while every
// record before has one image).
void addPlates(AniArchiveSpec& a, int n, int w, int h,
               const std::function<void(cairo_t*, int frame, double cx, double cy)>& draw, int16_t mlgId = -1) {
    const int16_t id = static_cast<int16_t>(a.records.size());
    const int16_t mlg = mlgId < 0 ? id : mlgId;
    Canvas c(w * n, h);
    std::vector<MlgFrame> frames;
    for (int k = 0; k < n; ++k) {
        draw(c.cr(), k, w * k + w / 2.0, h / 2.0);
        frames.push_back({static_cast<int16_t>(100 + id), int16_t(w), int16_t(h), int16_t(w * k), 0});
    }
    std::vector<std::vector<AniPlacement>> shown;
    for (int k = 0; k < n; ++k) shown.push_back({placed(k, -w / 2.0f, -h / 2.0f, 0, 1, {100, 100, 100, 100})});
    // Plates are no fighters: five actions, as before the fight's actions.
    constexpr size_t kPlateActions = 5;
    std::vector<std::vector<std::vector<AniPlacement>>> actions(kPlateActions, shown);
    a.records.push_back(recordOf(mlg, actions, std::vector<int>(kPlateActions, 2), n,
                                 {int16_t(-w / 2), int16_t(-h / 2), int16_t(w / 2), int16_t(h / 2)}, -1, 254, -1));
    a.images.push_back(sheetImage(c.image(), frames));
}

// An effect: n square frames of one sheet, each shown alone.
void addEffect(AniArchiveSpec& a, int n, int size, const std::function<void(cairo_t*, int frame, double cx, double cy)>& draw,
               int16_t mlgId = -1) {
    addPlates(a, n, size, size, draw, mlgId);
}

// A button plate of w x h centred on (cx, cy): frame 0 at rest, frame 1
// held (darker, pressed in by a point).
void buttonPlate(cairo_t* cr, int frame, double cx, double cy, double w, double h, Rgb face) {
    const double press = frame == 1 ? 1 : 0;
    const Rgb top = scaledColour(face, frame == 1 ? 0.8 : 1.15), bottom = scaledColour(face, frame == 1 ? 0.55 : 0.75);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, cy - h / 2, 0, cy + h / 2);
    cairo_pattern_add_color_stop_rgb(g, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(g, 1, bottom.r, bottom.g, bottom.b);
    roundedRect(cr, cx - w / 2 + 2, cy - h / 2 + 2 + press, w - 4, h - 4 - press, h / 3);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    colour(cr, scaledColour(face, 0.4));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
}

// ------------------------------------------------------------ the soul companion and the suits

// Drawn figures keep fixed ids that the stand-ins fill around: the archive
// is padded with blank records up to the figure's id. Its image goes after
// the images already there.
int16_t placeFigure(AniArchiveSpec& a, int id) {
    if (static_cast<int>(a.records.size()) > id)
        throw std::logic_error("demo figure " + std::to_string(id) + " placed after record " +
                               std::to_string(a.records.size() - 1));
    while (static_cast<int>(a.records.size()) < id) {
        AniRecordSpec r;
        r.version = 203;
        r.frameBoxIndices = {0, 0};
        r.framePlacementCounts = {0};
        r.framePlacementStart = {0, 0};
        r.boxes1 = {{-8, -8, 8, 8}};
        r.boxes2 = {{0, 0, 0, 0}};
        r.actionBytes = {0};
        r.actionFrameCounts = {1};
        r.actionFirstWord = {0, 2};
        r.sequenceFrames = {controlWord(4), 0};
        r.details.resize(1);
        a.records.push_back(r);
    }
    return static_cast<int16_t>(a.images.size());
}

// ------------------------------------------------------------ markers

// The markers of the configuration row: strengthen stars and the empty gem
// slot at their actions, a blank frame at every other (the prompt marker,
// the screen effect and the soul's departure are not drawn yet).
void addMarkers(AniArchiveSpec& a, int id) {
    const int16_t mlg = placeFigure(a, id);
    Canvas c(kMarkerSize * kMarkerPictures, kMarkerSize);
    std::vector<MlgFrame> frames;
    for (int k = 0; k < kMarkerPictures; ++k) {
        drawMarker(c.cr(), k, kMarkerSize * (k + 0.5), kMarkerSize / 2.0);
        frames.push_back({static_cast<int16_t>(100 + id), int16_t(kMarkerSize), int16_t(kMarkerSize),
                          int16_t(kMarkerSize * k), 0});
    }
    const std::array<uint8_t, 4> plain{100, 100, 100, 100};
    std::vector<std::vector<std::vector<AniPlacement>>> actions;
    for (int action = 0; action < kMarkerActions; ++action) {
        const MarkerPicture picture = markerPictureOf(action);
        if (picture == kNoPicture)
            actions.push_back({{}});
        else
            actions.push_back({{placed(picture, -kMarkerSize / 2.0f, -kMarkerSize / 2.0f, 0, 1, plain)}});
    }
    constexpr int16_t half = kMarkerSize / 2;
    a.records.push_back(recordOf(mlg, actions, std::vector<int>(kMarkerActions, 4), kMarkerPictures,
                                 {-half, -half, half, half}, -1, 254, -1));
    a.images.push_back(sheetImage(c.image(), frames));
}

// ------------------------------------------------------------ copper heaps

// Copper heaps on the ground, one action per heap size (1-99, 100-499,
// 500-999, 1000 and more): a pile of holed coins whose origin is the
// ground under its middle; the second frame adds a glint so a heap left
// lying catches the eye.
constexpr int kHeapW = 64, kHeapH = 40;

void drawCoin(cairo_t* cr, double cx, double cy, double r) {
    const Rgb rim{0.55, 0.3, 0.1}, face{0.86, 0.55, 0.22};
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, r, r * 0.55);  // seen from above at a slant
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
    colour(cr, face);
    cairo_fill_preserve(cr);
    colour(cr, rim);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    colour(cr, {0.35, 0.18, 0.05});
    cairo_rectangle(cr, cx - r * 0.22, cy - r * 0.14, r * 0.44, r * 0.28);
    cairo_fill(cr);
}

void addCoins(AniArchiveSpec& a, int id) {
    const int16_t mlg = placeFigure(a, id);
    constexpr int kSizes = 4;
    Canvas c(kHeapW * kSizes * 2, kHeapH);
    cairo_t* cr = c.cr();
    std::vector<MlgFrame> frames;
    for (int size = 0; size < kSizes; ++size) {
        for (int glint = 0; glint < 2; ++glint) {
            const int frame = size * 2 + glint;
            const double x0 = kHeapW * frame, ground = kHeapH - 3;
            // Rows of coins, the bottom row widest; bigger heaps stack higher.
            const int rows = size + 2;
            const double r = 6;
            for (int row = 0; row < rows; ++row) {
                const int n = rows - row + 1;
                for (int k = 0; k < n; ++k) {
                    const double cx = x0 + kHeapW / 2.0 + (k - (n - 1) / 2.0) * r * 1.6;
                    drawCoin(cr, cx, ground - r * 0.55 - row * r * 0.9 - (k % 2) * 1.5, r);
                }
            }
            if (glint) spark(cr, x0 + kHeapW / 2.0 + 5, ground - rows * r * 0.9 - 2, 5);
            frames.push_back({static_cast<int16_t>(100 + id), int16_t(kHeapW), int16_t(kHeapH), int16_t(x0), 0});
        }
    }
    const std::array<uint8_t, 4> plain{100, 100, 100, 100};
    std::vector<std::vector<std::vector<AniPlacement>>> actions;
    for (int size = 0; size < kSizes; ++size)
        actions.push_back({{placed(size * 2, -kHeapW / 2.0f, -kHeapH, 0, 1, plain)},
                           {placed(size * 2 + 1, -kHeapW / 2.0f, -kHeapH, 0, 1, plain)}});
    a.records.push_back(recordOf(mlg, actions, std::vector<int>(kSizes, 12), kSizes * 2, {-20, -24, 20, 0}, -1, 254, -1));
    a.images.push_back(sheetImage(c.image(), frames));
}

const Rgb kTigerFur{0.93, 0.55, 0.16};

// A soft glow of colour c filling w x h at (x, y).
void glow(cairo_t* cr, double x, double y, double w, double h, Rgb c, double alpha) {
    cairo_save(cr);
    cairo_translate(cr, x + w / 2, y + h / 2);
    cairo_scale(cr, w / 2, h / 2);
    cairo_pattern_t* g = cairo_pattern_create_radial(0, 0, 0.1, 0, 0, 1);
    cairo_pattern_add_color_stop_rgba(g, 0, c.r, c.g, c.b, alpha);
    cairo_pattern_add_color_stop_rgba(g, 0.6, c.r, c.g, c.b, alpha * 0.45);
    cairo_pattern_add_color_stop_rgba(g, 1, c.r, c.g, c.b, 0);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    cairo_restore(cr);
}

// Dark stripes across a w x h part at (x, y), `n` of them.
void stripes(cairo_t* cr, double x, double y, double w, double h, int n, bool across) {
    colour(cr, {0.12, 0.08, 0.05}, 0.85);
    cairo_set_line_width(cr, 2.5);
    for (int k = 1; k <= n; ++k) {
        const double t = double(k) / (n + 1);
        if (across) {
            cairo_move_to(cr, x + w * t, y + 1);
            cairo_curve_to(cr, x + w * t - 3, y + h * 0.3, x + w * t + 3, y + h * 0.5, x + w * t - 1, y + h * 0.6);
        } else {
            cairo_move_to(cr, x + 1, y + h * t);
            cairo_line_to(cr, x + w * 0.45, y + h * t + 2);
        }
        cairo_stroke(cr);
    }
}

// The tiger spirit's sheet: body, head, leg, tail, shadow, aura, spark.
constexpr int kTigerAura = 5;
MlgSpec tigerSheet(int16_t key) {
    Canvas c(330, 72);
    cairo_t* cr = c.cr();
    part(cr, 1, 1, 60, 26, 11, kTigerFur);  // body
    colour(cr, {0.98, 0.92, 0.8});
    cairo_rectangle(cr, 12, 20, 38, 5);  // pale belly
    cairo_fill(cr);
    stripes(cr, 1, 1, 60, 26, 6, true);
    part(cr, 63, 7, 30, 22, 9, scaledColour(kTigerFur, 1.05));  // head
    for (double ex : {66.0, 82.0}) {                       // ears
        cairo_move_to(cr, ex, 11), cairo_line_to(cr, ex + 4, 1), cairo_line_to(cr, ex + 9, 10);
        cairo_close_path(cr);
        colour(cr, scaledColour(kTigerFur, 0.8));
        cairo_fill(cr);
    }
    colour(cr, {0.98, 0.95, 0.88});
    cairo_arc(cr, 86, 22, 6, 0, 2 * M_PI);  // muzzle
    cairo_fill(cr);
    colour(cr, {0.1, 0.1, 0.1});
    cairo_arc(cr, 91, 20, 1.8, 0, 2 * M_PI);  // nose
    cairo_fill(cr);
    colour(cr, {0.35, 0.9, 0.45});
    cairo_rectangle(cr, 80, 13, 4, 3);  // eye, facing right
    cairo_fill(cr);
    stripes(cr, 65, 8, 14, 12, 2, false);
    part(cr, 95, 1, 10, 24, 4, scaledColour(kTigerFur, 0.85));  // leg
    colour(cr, {0.98, 0.95, 0.88});
    cairo_rectangle(cr, 96, 20, 8, 4);  // paw
    cairo_fill(cr);
    part(cr, 107, 1, 34, 8, 4, kTigerFur);  // tail
    stripes(cr, 107, 1, 34, 8, 4, true);
    colour(cr, {0, 0, 0}, 0.35);
    ellipse(cr, 171, 6, 27, 4.5);
    cairo_fill(cr);
    glow(cr, 202, 0, 96, 72, {0.55, 0.85, 1.0}, 0.8);  // the ready aura
    spark(cr, 314, 16, 15);
    std::vector<MlgFrame> frames = {{0, 60, 28, 1, 0},   {0, 30, 30, 63, 0},  {0, 10, 24, 95, 1},  {0, 34, 8, 107, 1},
                                    {0, 56, 12, 143, 0}, {0, 96, 72, 202, 0}, {0, 30, 30, 299, 1}};
    for (auto& f : frames) f.key = key;
    return sheetImage(c.image(), frames);
}

// The other spirits' sheets: their own parts in the tiger's places, with
// the same shadow, aura and spark.
MlgSpec spiritSheet(int16_t key, const SpiritLook& look) {
    Canvas c(330, 72);
    cairo_t* cr = c.cr();
    paintSpiritBody(cr, 1, 1, look);
    paintSpiritHead(cr, 63, 0, look);
    paintSpiritLeg(cr, 95, 1, look);
    paintSpiritTail(cr, 107, 1, look);
    colour(cr, {0, 0, 0}, 0.35);
    ellipse(cr, 171, 6, 27, 4.5);
    cairo_fill(cr);
    glow(cr, 202, 0, 96, 72, scaledColour(look.card, 2.0), 0.8);
    spark(cr, 314, 16, 15);
    std::vector<MlgFrame> frames = {{0, 60, 28, 1, 0},   {0, 30, 30, 63, 0},  {0, 10, 24, 95, 1},  {0, 34, 8, 107, 1},
                                    {0, 56, 12, 143, 0}, {0, 96, 72, 202, 0}, {0, 30, 30, 299, 1}};
    for (auto& f : frames) f.key = key;
    return sheetImage(c.image(), frames);
}

// One frame of the tiger: `lift` swings the legs, `head` and `tail` move
// them, `reach` stretches it forward (the pounce); drawn at scale s, with
// the aura behind it at aura's alpha (0: none).
std::vector<AniPlacement> tigerFrame(float lift, float head, float tail, float reach, float s,
                                     std::array<uint8_t, 4> tint, uint8_t aura = 0) {
    std::array<uint8_t, 4> plain{100, 100, 100, 100};
    std::vector<AniPlacement> p;
    if (aura) p.push_back(placed(kTigerAura, -48, -64, 0, s, {aura, 100, 100, 100}));
    p.push_back(placed(4, -28, -6, 0, s, plain));
    p.push_back(placed(2, -24 + reach * 0.3f, -22, lift * 4, s, tint));
    p.push_back(placed(2, 12 + reach * 0.5f, -22, -lift * 4, s, tint));
    p.push_back(placed(3, -56 + reach * 0.5f, -38 - tail, -12 - tail * 3, s, tint));
    p.push_back(placed(0, -30 + reach * 0.5f, -44 + lift * 0.3f, -reach * 0.4f, s, tint));
    p.push_back(placed(2, -18 + reach * 0.3f, -22, -lift * 4, s, tint));
    p.push_back(placed(2, 18 + reach * 0.5f, -22, lift * 4, s, tint));
    p.push_back(placed(1, 22 + head + reach * 0.5f, -56 + lift * 0.3f - reach * 0.3f, head * 2, s, tint));
    return p;
}

// The tiger spirit, the soul companion. Its actions follow the fighters'
// numbers but for 2 (appearing: growing out of a glow, played once) and 3
// (ready: crouched in its aura), which the companion plays in place of the
// airborne ones: it is never hit. The other spirits move as it does.
void addSpirit(AniArchiveSpec& a, int id, const SpiritLook* look) {
    const int16_t mlg = placeFigure(a, id);
    const std::array<uint8_t, 4> plain{100, 100, 100, 100}, hurt{100, 100, 55, 55}, fade{40, 90, 60, 60};
    std::vector<std::vector<AniPlacement>> appearing;
    for (int k = 0; k < 4; ++k) {
        const uint8_t alpha = static_cast<uint8_t>(25 + 25 * k);
        appearing.push_back(tigerFrame(k % 2 ? 1.0f : -1.0f, 0, float(k), 0, 1, {alpha, 100, 100, 100}, 100));
    }
    std::vector<std::vector<std::vector<AniPlacement>>> actions = {
        {tigerFrame(0, 0, 0, 0, 1, plain), tigerFrame(0, 0, 2, 0, 1, plain)},
        {tigerFrame(3, 0, 1, 0, 1, plain), tigerFrame(0, 1, 0, 0, 1, plain), tigerFrame(-3, 0, 1, 0, 1, plain),
         tigerFrame(0, 1, 0, 0, 1, plain)},
        appearing,
        {tigerFrame(-1, -2, 3, 0, 1, plain, 70), tigerFrame(-1, -2, 5, 0, 1, plain, 100)},
        {tigerFrame(-2, -3, 2, -4, 1, plain), tigerFrame(4, 6, 4, 14, 1, plain), tigerFrame(1, 3, 1, 6, 1, plain)},
        {tigerFrame(0, -2, 0, -3, 1, hurt)},
        {tigerFrame(0, -2, 0, 0, 1, hurt), tigerFrame(0, -4, 0, 0, 1, fade)},
        {tigerFrame(0, -4, 0, 0, 1, hurt)},
        sparkFrames(false, kSparkRef, 0, -32, 1),
        sparkFrames(true, kSparkRef, 0, -32, 1)};
    AniRecordSpec r = recordOf(mlg, actions, {6, 3, 4, 6, 3, 5, 8, 6, 2, 2}, 7, {-44, -60, 44, 0}, kAttack, 41, -1);
    r.boxes2 = {{0, 0, 0, 0}, {10, -70, 90, -10}};
    a.records.push_back(r);
    const int16_t key = static_cast<int16_t>(100 + id);
    a.images.push_back(look ? spiritSheet(key, *look) : tigerSheet(key));
}

// The hero merged with the tiger: striped, eared and clawed, in an orange
// glow. Action 10 is the claw burst the hero launches as it changes.
constexpr int kMergedClaw = 7, kMergedAura = 8;
void addTigerMerged(AniArchiveSpec& a, int id) {
    const int16_t mlg = placeFigure(a, id);
    const Look look{{0.95, 0.8, 0.65}, kTigerFur, {0.2, 0.12, 0.06}, {0.97, 0.95, 0.88}};
    Canvas c(320, 100);
    cairo_t* cr = c.cr();
    paintHumanoid(cr, look);
    for (double ex : {3.0, 14.0}) {  // ears over the hair
        cairo_move_to(cr, ex, 8), cairo_line_to(cr, ex + 3, 0.5), cairo_line_to(cr, ex + 7, 8);
        cairo_close_path(cr);
        colour(cr, kTigerFur);
        cairo_fill(cr);
    }
    stripes(cr, 25, 1, 22, 18, 3, true);
    stripes(cr, 49, 1, 8, 22, 2, false);
    // The claw burst: three torn arcs.
    for (int k = 0; k < 3; ++k) {
        cairo_move_to(cr, 166 + 8 * k, 8 + 4 * k);
        cairo_curve_to(cr, 200 + 8 * k, 14 + 4 * k, 206 + 6 * k, 36 + 4 * k, 188 + 8 * k, 58);
        colour(cr, {1, 0.6, 0.15}, 0.6);
        cairo_set_line_width(cr, 7);
        cairo_stroke_preserve(cr);
        colour(cr, {1, 0.97, 0.85});
        cairo_set_line_width(cr, 2.5);
        cairo_stroke(cr);
    }
    glow(cr, 232, 0, 84, 100, {1.0, 0.62, 0.15}, 0.55);
    std::vector<MlgFrame> frames = kHumanoidParts;
    frames.push_back({0, 64, 64, 160, 0});
    frames.push_back({0, 84, 100, 232, 0});
    for (auto& f : frames) f.key = static_cast<int16_t>(100 + id);

    std::vector<std::vector<std::vector<AniPlacement>>> actions;
    std::vector<int> durations;
    for (const auto& action : humanoidActions()) {
        std::vector<std::vector<AniPlacement>> shown;
        for (const Pose& p : action.poses) {
            std::vector<AniPlacement> frame = humanoidFrame(p, 1);
            frame.insert(frame.begin(), placed(kMergedAura, -42, -96 + p.bob, 0, 1, {80, 100, 100, 100}));
            shown.push_back(frame);
        }
        if (action.spark) shown = sparkFrames(action.spark == 2, kSparkRef, 0, -55, 1);
        actions.push_back(shown);
        durations.push_back(action.duration);
    }
    std::vector<std::vector<AniPlacement>> burst;
    for (int k = 0; k < 3; ++k) {
        const float grow = 0.8f + 0.25f * float(k);
        const uint8_t alpha = static_cast<uint8_t>(100 - 25 * k);
        burst.push_back({placed(kMergedClaw, (40 - 32 * grow) / grow, (-55 - 32 * grow) / grow, 0, grow,
                                {alpha, 100, 100, 100})});
    }
    actions.push_back(burst);
    durations.push_back(3);
    a.records.push_back(recordOf(mlg, actions, durations, 9, {-16, -86, 16, 0}, kAttack, 41, 1));
    a.images.push_back(sheetImage(c.image(), frames));
}

// Pieces of a suit figure: each equipment part slot is an image of its own
// whose key is the slot, so that a worn piece's tint lights that piece
// alone. Slots: 0 the body (head, shadow, spark), 1 the weapon, 2 the helm,
// 3 the armour (torso and arms), 4 the boots (legs).
constexpr int kSuitSlots = 5;
constexpr int kSuitHelm = 7;

// A hero as the suit display shows it: the fighter's actions, then action
// 10, the display pose, weapon held up and breathing.
void addSuitFigure(AniArchiveSpec& a, int id, const Look& look) {
    const int16_t first = placeFigure(a, id);
    Canvas c(192, 48);
    cairo_t* cr = c.cr();
    paintHumanoid(cr, look);
    part(cr, 162, 1, 26, 14, 6, scaledColour(look.accent, 1.1));  // the helm
    colour(cr, scaledColour(look.accent, 0.6));
    cairo_rectangle(cr, 162, 11, 26, 3);
    cairo_fill(cr);
    const RgbaImage sheet = c.image();
    const MlgFrame head = kHumanoidParts[0], torso = kHumanoidParts[1], arm = kHumanoidParts[2],
                   leg = kHumanoidParts[3], weapon = kHumanoidParts[4], shadow = kHumanoidParts[5],
                   sparkPart = kHumanoidParts[6], helm{0, 28, 16, 161, 0};
    const std::vector<std::vector<MlgFrame>> slots = {{head, shadow, sparkPart}, {weapon}, {helm}, {torso, arm}, {leg}};
    for (int k = 0; k < kSuitSlots; ++k) {
        std::vector<MlgFrame> frames = slots[size_t(k)];
        for (auto& f : frames) f.key = static_cast<int16_t>(k);
        a.images.push_back(sheetImage(sheet, frames));
    }

    std::vector<std::vector<std::vector<AniPlacement>>> actions;
    std::vector<int> durations;
    auto withHelm = [](const Pose& p) {
        std::vector<AniPlacement> frame = humanoidFrame(p, 1);
        // Over the head, which is the fifth placement.
        frame.insert(frame.begin() + 5, placed(kSuitHelm, -14 + p.lean * 1.5f, -88 + p.bob, 0, 1, p.tint));
        return frame;
    };
    for (const auto& action : humanoidActions()) {
        std::vector<std::vector<AniPlacement>> shown;
        for (const Pose& p : action.poses) shown.push_back(withHelm(p));
        if (action.spark) shown = sparkFrames(action.spark == 2, kSparkRef, 0, -55, 1);
        actions.push_back(shown);
        durations.push_back(action.duration);
    }
    std::vector<std::vector<AniPlacement>> display;
    for (const Pose& p : displayPoses()) display.push_back(withHelm(p));
    actions.push_back(display);
    durations.push_back(8);

    AniRecordSpec r = recordOf(first, actions, durations, 7, {-16, -86, 16, 0}, kAttack, 3, 1);
    // Refs 0-6 as the humanoid's, on the slot images; 7 the helm.
    r.slotMLGIds.clear();
    for (int k = 0; k < kSuitSlots; ++k) r.slotMLGIds.push_back(static_cast<int16_t>(first + k));
    r.slotLists.assign(kSuitSlots, {});
    r.slotAlternatives.assign(kSuitSlots, {});
    r.imageRefs = {imageRef(first, 0),     imageRef(first + 3, 0), imageRef(first + 3, 1), imageRef(first + 4, 0),
                   imageRef(first + 1, 0), imageRef(first, 1),     imageRef(first, 2),     imageRef(first + 2, 0)};
    a.records.push_back(r);
}

// The swordsman and the mage, in the fight and in the suit display.
const Look kHeroLooks[] = {{heroColours(0).skin, heroColours(0).cloth, heroColours(0).hair, {0.8, 0.85, 0.9}},
                           {heroColours(1).skin, heroColours(1).cloth, heroColours(1).hair, {0.5, 0.3, 0.15}, true}};

// A dropped good shows the level animation of its icon's id: a soul
// scrap's is the card's, UI animation 7, so the card pictures stand at 7
// here too ("icons.spirits").
const std::vector<FigureInfo> kFigures = {{"hero.swordsman", 0},   {"hero.mage", 1},    {"hero.archer", 2},
                                          {"monster.bandit", 3},   {"monster.wolf", 4}, {"monster.chief", 5},
                                          {"effect.slash", 6},     {"icons.spirits", 7}, {"effect.marks", 8},
                                          {"ui.portraits", 9},     {"monster.guard", 12},
                                          {"world.gate", 16},
                                          {"world.portal", 17},    {"effect.markers", 18},
                                          {"effect.coins", 19},
                                          {"soul.tiger", 20},      {"soul.tiger.merged", 21},
                                          {"suit.swordsman", 22},  {"suit.mage", 23},
                                          {"ui.icons", 26},        {"npc.elder", 27},
                                          {"npc.healer", 28},      {"soul.wolf", 29},
                                          {"soul.crane", 30},      {"soul.bear", 31},
                                          {"soul.fox", 32},        {"soul.snake", 33},
                                          {"soul.eagle", 34},      {"effect.fireball", 35}};

// The fighters' marks: action 0 the level-up light (five frames, rising),
// action 1 the boss's ring at its feet (three frames, pulsing; its body box
// is the ring's 80-point width, which the game scales to the boss's body).
void addMarks(AniArchiveSpec& a) {
    int16_t id = static_cast<int16_t>(a.records.size());
    constexpr int kLightW = 64, kLightH = 112, kRingW = 100, kRingH = 32;
    Canvas c(5 * kLightW + 3 * kRingW, kLightH);
    cairo_t* cr = c.cr();
    std::vector<MlgFrame> frames;
    for (int k = 0; k < 5; ++k) {
        const double x = k * kLightW, fade = k < 3 ? 1.0 : 1.0 - (k - 2) * 0.3;
        cairo_pattern_t* g = cairo_pattern_create_linear(x, 0, x + kLightW, 0);
        cairo_pattern_add_color_stop_rgba(g, 0, 1, 0.85, 0.3, 0);
        cairo_pattern_add_color_stop_rgba(g, 0.5, 1, 0.95, 0.6, 0.75 * fade);
        cairo_pattern_add_color_stop_rgba(g, 1, 1, 0.85, 0.3, 0);
        cairo_rectangle(cr, x + 8, kLightH * (0.55 - 0.1 * k), kLightW - 16, kLightH * (0.45 + 0.1 * k));
        cairo_set_source(cr, g);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
        for (int p = 0; p < 3; ++p) {  // sparkles rising with the light
            const double sx = x + 14 + p * 18, sy = kLightH - 20 - k * 16 - p * 9;
            if (sy > 6) spark(cr, sx, sy, 5 + (p + k) % 3);
        }
        frames.push_back({static_cast<int16_t>(100 + id), kLightW, kLightH, static_cast<int16_t>(x), 0});
    }
    for (int k = 0; k < 3; ++k) {
        const double cx = 5 * kLightW + k * kRingW + kRingW / 2.0, cy = kRingH / 2.0;
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_scale(cr, kRingW / 2.0 - 6, kRingH / 2.0 - 5);
        cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
        cairo_restore(cr);
        cairo_set_source_rgba(cr, 0.9, 0.1, 0.05, 0.35 + 0.15 * k);
        cairo_set_line_width(cr, 7 - k);
        cairo_stroke_preserve(cr);
        cairo_set_source_rgba(cr, 1, 0.6, 0.2, 0.9);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
        frames.push_back({static_cast<int16_t>(100 + id), kRingW, kRingH, static_cast<int16_t>(cx - kRingW / 2.0), 0});
    }
    const std::array<uint8_t, 4> plain{100, 100, 100, 100};
    std::vector<std::vector<std::vector<AniPlacement>>> actions(2);
    for (int k = 0; k < 5; ++k) actions[0].push_back({placed(k, -kLightW / 2.0f, -kLightH, 0, 1, plain)});
    for (int k = 0; k < 3; ++k) actions[1].push_back({placed(5 + k, -kRingW / 2.0f, -kRingH / 2.0f, 0, 1, plain)});
    a.records.push_back(recordOf(id, actions, {3, 5}, 8, {-40, -12, 40, 12}, -1, 254, -1));
    a.images.push_back(sheetImage(c.image(), frames));
}

// ------------------------------------------------------------ maps

const std::vector<SceneMapInfo> kScenes = {{"hub", 80, 23},   {"worldmap", 50, 30}, {"forest", 125, 23},
                                           {"cave", 100, 23}, {"trial", 80, 23},    {"tower", 50, 45}};
constexpr int kCell = 32;
constexpr int kEndWallCells = 2;


// ------------------------------------------------------------ portraits

// The dialogue box's portraits, one action each in kPortraitOrder: a bust
// on a 200 x 280 frame, its origin at the frame's centre (the box places
// it by its body box).
struct PortraitLook {
    Rgb skin, cloth, trim, hair;
    enum Headwear { kTopknot, kHood, kCap, kBandana, kHelmet, kBald } headwear;
    bool beard = false;
};

constexpr int kPortraitW = 200, kPortraitH = 280;

void drawPortrait(cairo_t* cr, double x0, const PortraitLook& look) {
    const double cx = x0 + kPortraitW / 2.0;
    // Shoulders and chest, with a collar in the trim colour.
    colour(cr, look.cloth);
    cairo_move_to(cr, x0 + 14, kPortraitH);
    cairo_curve_to(cr, x0 + 14, 196, cx - 60, 178, cx, 178);
    cairo_curve_to(cr, cx + 60, 178, x0 + kPortraitW - 14, 196, x0 + kPortraitW - 14, kPortraitH);
    cairo_close_path(cr);
    cairo_fill_preserve(cr);
    colour(cr, scaledColour(look.cloth, 0.55));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    colour(cr, look.trim);
    cairo_move_to(cr, cx - 30, 182), cairo_line_to(cr, cx, 236), cairo_line_to(cr, cx + 30, 182);
    cairo_set_line_width(cr, 8);
    cairo_stroke(cr);
    part(cr, cx - 16, 150, 32, 36, 6, scaledColour(look.skin, 0.85));  // neck
    // Head.
    cairo_save(cr);
    cairo_translate(cr, cx, 108);
    cairo_scale(cr, 1.0, 1.2);
    cairo_arc(cr, 0, 0, 46, 0, 2 * M_PI);
    cairo_restore(cr);
    colour(cr, look.skin);
    cairo_fill_preserve(cr);
    colour(cr, scaledColour(look.skin, 0.55));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    // Eyes and brows, looking to the right (the other side is mirrored).
    for (double ex : {cx - 14, cx + 20}) {
        colour(cr, {1, 1, 1});
        cairo_arc(cr, ex, 106, 7, 0, 2 * M_PI);
        cairo_fill(cr);
        colour(cr, {0.1, 0.08, 0.06});
        cairo_arc(cr, ex + 2, 106, 3.5, 0, 2 * M_PI);
        cairo_fill(cr);
        colour(cr, scaledColour(look.hair, 0.8));
        cairo_set_line_width(cr, 4);
        cairo_move_to(cr, ex - 9, 94), cairo_line_to(cr, ex + 9, 92);
        cairo_stroke(cr);
    }
    colour(cr, scaledColour(look.skin, 0.6));
    cairo_set_line_width(cr, 3);
    cairo_move_to(cr, cx - 8, 142), cairo_line_to(cr, cx + 14, 140);
    cairo_stroke(cr);
    if (look.beard) {
        colour(cr, look.hair);
        cairo_move_to(cr, cx - 36, 124);
        cairo_curve_to(cr, cx - 30, 190, cx + 30, 190, cx + 38, 124);
        cairo_curve_to(cr, cx + 20, 150, cx - 20, 150, cx - 36, 124);
        cairo_fill(cr);
    }
    // Hair or headwear over the top of the head.
    colour(cr, look.hair);
    switch (look.headwear) {
        case PortraitLook::kTopknot:
            cairo_arc(cr, cx, 92, 48, M_PI * 1.05, M_PI * 1.95);
            cairo_close_path(cr);
            cairo_fill(cr);
            cairo_arc(cr, cx, 40, 16, 0, 2 * M_PI);
            cairo_fill(cr);
            colour(cr, look.trim);
            cairo_rectangle(cr, cx - 18, 52, 36, 7);
            cairo_fill(cr);
            break;
        case PortraitLook::kHood:
            cairo_move_to(cr, cx - 60, 170);
            cairo_curve_to(cr, cx - 66, 30, cx + 66, 30, cx + 60, 170);
            cairo_line_to(cr, cx + 46, 170);
            cairo_curve_to(cr, cx + 50, 70, cx - 50, 70, cx - 46, 170);
            cairo_close_path(cr);
            cairo_fill(cr);
            break;
        case PortraitLook::kCap:
            cairo_arc(cr, cx, 90, 48, M_PI, 2 * M_PI);
            cairo_close_path(cr);
            cairo_fill(cr);
            colour(cr, look.trim);
            cairo_move_to(cr, cx, 30), cairo_line_to(cr, cx + 30, 10), cairo_line_to(cr, cx + 12, 44);
            cairo_close_path(cr);
            cairo_fill(cr);
            break;
        case PortraitLook::kBandana:
            cairo_arc(cr, cx, 92, 48, M_PI * 1.05, M_PI * 1.95);
            cairo_close_path(cr);
            cairo_fill(cr);
            colour(cr, look.trim);
            cairo_rectangle(cr, cx - 48, 70, 96, 14);
            cairo_fill(cr);
            cairo_move_to(cr, cx - 46, 76), cairo_line_to(cr, cx - 70, 64), cairo_line_to(cr, cx - 66, 90);
            cairo_close_path(cr);
            cairo_fill(cr);
            break;
        case PortraitLook::kHelmet:
            part(cr, cx - 52, 42, 104, 46, 18, look.trim);
            part(cr, cx - 6, 18, 12, 30, 4, look.hair);
            break;
        case PortraitLook::kBald:
            colour(cr, look.hair);
            cairo_arc(cr, cx - 44, 104, 10, 0, 2 * M_PI);
            cairo_arc(cr, cx + 44, 104, 10, 0, 2 * M_PI);
            cairo_fill(cr);
            break;
    }
}

const std::vector<std::pair<std::string, PortraitLook>>& portraitLooks() {
    using L = PortraitLook;
    static const std::vector<std::pair<std::string, PortraitLook>> looks = {
        {"swordsman", {{0.95, 0.8, 0.65}, {0.2, 0.35, 0.75}, {0.75, 0.7, 0.2}, {0.12, 0.1, 0.1}, L::kTopknot}},
        {"mage", {{0.95, 0.8, 0.65}, {0.45, 0.2, 0.6}, {0.9, 0.9, 0.95}, {0.35, 0.15, 0.45}, L::kHood}},
        {"archer", {{0.9, 0.75, 0.6}, {0.25, 0.5, 0.25}, {0.5, 0.35, 0.2}, {0.3, 0.2, 0.1}, L::kCap}},
        {"bandit", {{0.85, 0.65, 0.5}, {0.55, 0.35, 0.2}, {0.7, 0.15, 0.1}, {0.15, 0.12, 0.1}, L::kBandana, true}},
        {"chief", {{0.8, 0.6, 0.45}, {0.3, 0.15, 0.12}, {0.6, 0.6, 0.65}, {0.8, 0.1, 0.1}, L::kHelmet, true}},
        {"elder", {{0.93, 0.78, 0.64}, {0.55, 0.5, 0.4}, {0.8, 0.7, 0.4}, {0.92, 0.92, 0.9}, L::kBald, true}},
        {"healer", {{0.95, 0.8, 0.65}, {0.2, 0.5, 0.42}, {0.35, 0.6, 0.25}, {0.15, 0.1, 0.08}, L::kTopknot}},
    };
    return looks;
}

void addPortraits(AniArchiveSpec& a) {
    const int16_t id = static_cast<int16_t>(a.records.size());
    const auto& looks = portraitLooks();
    const int n = static_cast<int>(looks.size());
    Canvas c(kPortraitW * n, kPortraitH);
    std::vector<MlgFrame> frames;
    std::vector<std::vector<std::vector<AniPlacement>>> actions;
    for (int k = 0; k < n; ++k) {
        drawPortrait(c.cr(), kPortraitW * k, looks[static_cast<size_t>(k)].second);
        frames.push_back({static_cast<int16_t>(100 + id), int16_t(kPortraitW), int16_t(kPortraitH), int16_t(kPortraitW * k), 0});
        actions.push_back({{placed(k, -kPortraitW / 2.0f, -kPortraitH / 2.0f, 0, 1, {100, 100, 100, 100})}});
    }
    a.records.push_back(recordOf(id, actions, std::vector<int>(static_cast<size_t>(n), 4), n,
                                 {int16_t(-kPortraitW / 2), int16_t(-kPortraitH / 2), int16_t(kPortraitW / 2),
                                  int16_t(kPortraitH / 2)},
                                 -1, 254, -1));
    a.images.push_back(sheetImage(c.image(), frames));
}

}  // namespace

const std::vector<FigureInfo>& levelFigures() { return kFigures; }

int16_t placeLevelFigure(AniArchiveSpec& a, int id) { return placeFigure(a, id); }

int figureId(const std::string& name) {
    for (const auto& f : kFigures)
        if (f.name == name) return f.animationId;
    return -1;
}

AniArchiveSpec levelArchive() {
    AniArchiveSpec a;
    addHumanoid(a, kHeroLooks[0], 3, true);
    addHumanoid(a, kHeroLooks[1], 5, true);
    addHumanoid(a, {heroColours(2).skin, heroColours(2).cloth, heroColours(2).hair, {0.55, 0.4, 0.2}}, 3, true);
    addHumanoid(a, {{0.85, 0.65, 0.5}, {0.55, 0.35, 0.2}, {0.7, 0.15, 0.1}, {0.6, 0.6, 0.6}}, 4);
    addWolf(a);
    addHumanoid(a, {{0.8, 0.6, 0.45}, {0.3, 0.15, 0.12}, {0.8, 0.1, 0.1}, {0.7, 0.7, 0.75}, false, 1.4f, true}, 4);
    addEffect(a, 4, 64, [](cairo_t* cr, int k, double cx, double cy) {
        cairo_set_line_width(cr, 6 - k);
        cairo_set_source_rgba(cr, 1, 1, 0.85, 1.0 - k * 0.2);
        cairo_arc(cr, cx - 10, cy, 24, -1.2 + k * 0.3, 0.6 + k * 0.35);
        cairo_stroke(cr);
    });
    addSpiritIcons(a, static_cast<int16_t>(a.images.size()));
    addMarks(a);
    addPortraits(a);
    // The tower's guard: iron-grey mail with gold trim, a head taller than
    // the bandits; it swings with the lance's clash (sound 11).
    placeFigure(a, figureId("monster.guard"));
    addHumanoid(a, {{0.85, 0.7, 0.58}, {0.36, 0.39, 0.46}, {0.82, 0.66, 0.22}, {0.78, 0.8, 0.85}, false, 1.15f}, 11);
    addWorldFigures(a);
    addMarkers(a, figureId("effect.markers"));
    addCoins(a, figureId("effect.coins"));
    addSpirit(a, figureId("soul.tiger"), nullptr);
    addTigerMerged(a, figureId("soul.tiger.merged"));
    // The suit display shows animation 22 + hero role.
    addSuitFigure(a, figureId("suit.swordsman"), kHeroLooks[0]);
    addSuitFigure(a, figureId("suit.mage"), kHeroLooks[1]);
    addIcons(a, placeFigure(a, figureId("ui.icons")));
    // The hub's people: the elder grey-robed and white-haired with a
    // walking staff, the healer in green with a herb staff.
    placeFigure(a, figureId("npc.elder"));
    addHumanoid(a, {{0.9, 0.75, 0.62}, {0.5, 0.45, 0.4}, {0.92, 0.92, 0.92}, {0.45, 0.3, 0.15}, true}, 254);
    placeFigure(a, figureId("npc.healer"));
    addHumanoid(a, {{0.95, 0.8, 0.65}, {0.2, 0.5, 0.42}, {0.15, 0.1, 0.08}, {0.35, 0.6, 0.25}, true}, 254);
    // The soul fighters after the tiger, each its own beast.
    for (const SpiritLook& look : spiritLooks()) addSpirit(a, figureId(look.figure), &look);
    const int16_t fireball = placeFigure(a, figureId("effect.fireball"));
    addEffect(
        a, 4, 32,
        [](cairo_t* cr, int k, double cx, double cy) {
            cairo_pattern_t* g = cairo_pattern_create_radial(cx, cy, 1, cx, cy, 9 + k * 2);
            cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 0.8, 1);
            cairo_pattern_add_color_stop_rgba(g, 0.5, 1, 0.55, 0.1, 0.9);
            cairo_pattern_add_color_stop_rgba(g, 1, 0.8, 0.1, 0, 0);
            cairo_set_source(cr, g);
            cairo_arc(cr, cx, cy, 9 + k * 2, 0, 2 * M_PI);
            cairo_fill(cr);
            cairo_pattern_destroy(g);
        },
        fireball);
    return a;
}

AniArchiveSpec markersArchive() {
    AniArchiveSpec a;
    addMarkers(a, 0);
    return a;
}

namespace {

// A UI animation drawn as still frames of one size, side by side on one
// sheet; each action lists the frames it shows, each frame held `ticks`.
void addFrames(AniArchiveSpec& a, int w, int h, int n, const std::vector<std::vector<int>>& actions, int ticks,
               const std::function<void(cairo_t*, int frame, double x, double y)>& draw) {
    int16_t id = static_cast<int16_t>(a.records.size());
    Canvas c(w * n, h);
    std::vector<MlgFrame> frames;
    for (int k = 0; k < n; ++k) {
        cairo_save(c.cr());
        draw(c.cr(), k, double(w * k), 0.0);
        cairo_restore(c.cr());
        frames.push_back({static_cast<int16_t>(100 + id), int16_t(w), int16_t(h), int16_t(w * k), 0});
    }
    std::vector<std::vector<std::vector<AniPlacement>>> placed_;
    for (const auto& list : actions) {
        std::vector<std::vector<AniPlacement>> shown;
        for (int k : list) shown.push_back({placed(k, -w / 2.0f, -h / 2.0f, 0, 1, {100, 100, 100, 100})});
        placed_.push_back(shown);
    }
    a.records.push_back(recordOf(id, placed_, std::vector<int>(actions.size(), ticks), n,
                                 {int16_t(-w / 2), int16_t(-h / 2), int16_t(w / 2), int16_t(h / 2)}, -1, 254, -1));
    a.images.push_back(sheetImage(c.image(), frames));
}

// A raised plate with a bevel: the face colour lit from above, a rim, and a
// highlight line. A pressed plate is darker and sits lower.
void plate(cairo_t* cr, double x, double y, double w, double h, Rgb face, bool pressed) {
    const double r = std::min(14.0, h / 4);
    const double sink = pressed ? 3 : 0;
    roundedRect(cr, x + 2, y + 4, w - 4, h - 6, r);  // shadow
    colour(cr, {0, 0, 0}, 0.45);
    cairo_fill(cr);
    const Rgb top = scaledColour(face, pressed ? 0.8 : 1.25), bottom = scaledColour(face, pressed ? 0.5 : 0.75);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, y + sink, 0, y + h - 4 + sink);
    cairo_pattern_add_color_stop_rgb(g, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(g, 1, bottom.r, bottom.g, bottom.b);
    roundedRect(cr, x + 2, y + 1 + sink, w - 4, h - 6, r);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    colour(cr, scaledColour(face, 0.4));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    colour(cr, {1, 1, 1}, pressed ? 0.15 : 0.45);
    cairo_set_line_width(cr, 2);
    cairo_move_to(cr, x + r + 2, y + 6 + sink);
    cairo_line_to(cr, x + w - r - 2, y + 6 + sink);
    cairo_stroke(cr);
}

struct ButtonLook {
    const char* name;
    int w, h;
    Rgb face;
};

// The buttons of the demo forms, one record per size and colour (frames
// are drawn at the widget's size: the player does not scale them).
const ButtonLook kButtons[] = {{"ui.button.start", 240, 80, {0.85, 0.62, 0.18}},
                               {"ui.button.menu", 240, 64, {0.25, 0.42, 0.7}},
                               {"ui.button.corner", 140, 60, {0.25, 0.42, 0.7}},
                               {"ui.button.small", 140, 64, {0.3, 0.55, 0.5}},
                               {"ui.button.go", 200, 72, {0.25, 0.6, 0.25}},
                               {"ui.button.back", 120, 56, {0.6, 0.25, 0.22}}};

// The loading scene keeps UI animation 17 alone: its emblem takes that
// place, and the chests' light (drawn there first) takes the emblem's.
constexpr int kLoadingPlace = 17;
template <typename List>
void swapLoadingPlace(List& list, int emblem) {
    std::swap(list[static_cast<size_t>(kLoadingPlace)], list[static_cast<size_t>(emblem)]);
}
void swapLoadingPlace(std::vector<std::string>& names) {
    const auto it = std::find(names.begin(), names.end(), "ui.loading");
    if (it == names.end() || names.size() <= static_cast<size_t>(kLoadingPlace))
        throw std::logic_error("no loading emblem to put at UI animation 17");
    swapLoadingPlace(names, static_cast<int>(it - names.begin()));
}

const std::vector<std::string>& uiNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n = {"ui.star"};
        for (const ButtonLook& b : kButtons) n.push_back(b.name);
        n.push_back("ui.cards");  // 7: the game looks for the soul cards' icons there
        for (const char* box : {"ui.button", "ui.buy", "ui.close", "ui.cell"}) n.push_back(box);
        n.push_back("ui.marker");
        for (const char* more : {"ui.dot.green", "ui.spinner"}) n.push_back(more);
        for (const char* end : {"ui.box.small", "ui.box.big", "ui.box.light", "ui.badge", "ui.panel.row",
                                "ui.panel.wide", "ui.panel.boxes", "ui.panel.big", "ui.panel.box"})
            n.push_back(end);
        for (const std::string& more : frontendUINames()) n.push_back(more);
        for (const std::string& more : worldUINames()) n.push_back(more);
        for (const std::string& more : hubUINames()) n.push_back(more);
        for (const std::string& more : bagUINames()) n.push_back(more);
        for (const std::string& more : soulUINames()) n.push_back(more);
        for (const char* more : {"ui.checkbox", "ui.money"}) n.push_back(more);
        for (const std::string& more : loadingUINames()) n.push_back(more);
        for (const std::string& more : hudUINames()) n.push_back(more);
        for (const std::string& more : growthUINames()) n.push_back(more);
        for (const std::string& more : storeUINames()) n.push_back(more);
        for (const std::string& more : faceUINames()) n.push_back(more);
        swapLoadingPlace(n);
        return n;
    }();
    return names;
}

// The check box: frame 0 unchosen (state 1, the base frame), frame 1
// chosen (state 0, the frame after it). A still box shows the frames of
// action 0; a looping one starts at action 1 and plays rest in 1, change
// to 0, rest in 0, change to 1.
void checkbox(cairo_t* cr, double x, double y, bool on) {
        plate(cr, x, y, 240, 96, on ? Rgb{0.7, 0.3, 0.65} : Rgb{0.35, 0.3, 0.4}, !on);
        roundedRect(cr, x + 20, y + 28, 36, 36, 6);  // the box
        colour(cr, {0.1, 0.08, 0.12}, 0.8);
        cairo_fill_preserve(cr);
        colour(cr, {0.95, 0.9, 0.95});
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
        if (on) {  // the tick
            cairo_move_to(cr, x + 27, y + 46);
            cairo_line_to(cr, x + 36, y + 56);
            cairo_line_to(cr, x + 52, y + 33);
            colour(cr, {0.4, 1, 0.45});
            cairo_set_line_width(cr, 5);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            cairo_stroke(cr);
        }
}

void addCheckbox(AniArchiveSpec& a) {
    addFrames(a, 240, 96, 2, {{0, 1}, {0}, {0, 1}, {1}, {1, 0}}, 3,
              [](cairo_t* cr, int k, double x, double y) { checkbox(cr, x, y, k == 1); });
}

// A reward chest w x h: frames 0 and 1 closed (a glint moves over the
// lid), 2 to 5 the lid rising on a growing light.
void chest(cairo_t* cr, int k, double x, double y, double w, double h, Rgb wood) {
    const double open = k < 2 ? 0 : (k - 1) / 4.0;
    const double bx = x + w * 0.1, bw = w * 0.8, top = y + h * 0.45, bh = h * 0.45;
    if (open > 0) {
        cairo_pattern_t* g = cairo_pattern_create_radial(x + w / 2, top, 2, x + w / 2, top, w * 0.5);
        cairo_pattern_add_color_stop_rgba(g, 0, 1, 0.95, 0.6, 0.9 * open);
        cairo_pattern_add_color_stop_rgba(g, 1, 1, 0.8, 0.3, 0);
        cairo_set_source(cr, g);
        cairo_paint(cr);
        cairo_pattern_destroy(g);
    }
    roundedRect(cr, bx, top, bw, bh, 6);
    colour(cr, wood);
    cairo_fill_preserve(cr);
    colour(cr, scaledColour(wood, 0.4));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    cairo_rectangle(cr, bx, top + bh * 0.35, bw, bh * 0.14);  // the band
    colour(cr, {0.95, 0.78, 0.25});
    cairo_fill(cr);
    const double lidLift = open * h * 0.3;
    roundedRect(cr, bx - 2, top - h * 0.2 - lidLift, bw + 4, h * 0.22, 8);
    colour(cr, scaledColour(wood, 1.2));
    cairo_fill_preserve(cr);
    colour(cr, scaledColour(wood, 0.4));
    cairo_stroke(cr);
    cairo_rectangle(cr, x + w / 2 - 6, top - 4, 12, 14);  // the lock
    colour(cr, {0.95, 0.78, 0.25});
    cairo_fill(cr);
    if (k < 2) {
        cairo_move_to(cr, bx + bw * (0.2 + 0.5 * k), top - h * 0.16);
        cairo_line_to(cr, bx + bw * (0.3 + 0.5 * k), top - h * 0.04);
        colour(cr, {1, 1, 1}, 0.8);
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
    }
}

// A translucent dark panel with a gold rim.
void panel(cairo_t* cr, double x, double y, double w, double h) {
    roundedRect(cr, x + 2, y + 2, w - 4, h - 4, std::min(16.0, h / 4));
    colour(cr, {0.08, 0.1, 0.16}, 0.85);
    cairo_fill_preserve(cr);
    colour(cr, {0.85, 0.68, 0.3});
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
}

// The end-of-level art: the reward chests (action 0 closed, looping; action
// 1 opening, played once), their light, the grade badge (frame 0 the best
// grade "S" to frame 3 "C") and the panels of the settlement, the revive box
// and the time-out box, each drawn at its widget's size.
void addSettlementArt(AniArchiveSpec& a) {
    addFrames(a, 96, 96, 6, {{0, 1}, {2, 3, 4, 5}}, 4, [](cairo_t* cr, int k, double x, double y) {
        chest(cr, k, x, y, 96, 96, {0.6, 0.36, 0.18});
    });
    addFrames(a, 160, 140, 6, {{0, 1}, {2, 3, 4, 5}}, 4, [](cairo_t* cr, int k, double x, double y) {
        chest(cr, k, x, y, 160, 140, {0.55, 0.2, 0.45});
    });
    addEffect(a, 4, 120, [](cairo_t* cr, int k, double cx, double cy) {
        cairo_pattern_t* g = cairo_pattern_create_radial(cx, cy, 4, cx, cy, 50 + 4 * k);
        cairo_pattern_add_color_stop_rgba(g, 0, 1, 0.9, 0.45, 0.55);
        cairo_pattern_add_color_stop_rgba(g, 1, 1, 0.8, 0.3, 0);
        cairo_set_source(cr, g);
        cairo_arc(cr, cx, cy, 58, 0, 2 * M_PI);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
    });
    addFrames(a, 160, 160, 4, {{0, 1, 2, 3}}, 4, [](cairo_t* cr, int k, double x, double y) {
        static const Rgb kFace[] = {{0.95, 0.7, 0.15}, {0.75, 0.3, 0.85}, {0.25, 0.5, 0.9}, {0.35, 0.65, 0.35}};
        static const char* kLetter[] = {"S", "A", "B", "C"};
        cairo_new_path(cr);  // the last frame's text leaves a current point
        cairo_arc(cr, x + 80, y + 80, 70, 0, 2 * M_PI);
        colour(cr, kFace[k]);
        cairo_fill_preserve(cr);
        colour(cr, scaledColour(kFace[k], 0.4));
        cairo_set_line_width(cr, 6);
        cairo_stroke(cr);
        cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
        cairo_set_font_size(cr, 96);
        cairo_text_extents_t e;
        cairo_text_extents(cr, kLetter[k], &e);
        cairo_move_to(cr, x + 80 - e.width / 2 - e.x_bearing, y + 80 - e.height / 2 - e.y_bearing);
        colour(cr, {1, 1, 1});
        cairo_show_text(cr, kLetter[k]);
    });
    for (const auto& size : {std::pair{420, 72}, {480, 72}, {560, 160}, {240, 200}, {640, 400}})
        addFrames(a, size.first, size.second, 1, {{0}}, 4, [size](cairo_t* cr, int, double x, double y) {
            panel(cr, x, y, size.first, size.second);
        });
}

}  // namespace

void drawButtonPlate(cairo_t* cr, double x, double y, double w, double h, Rgb face, bool pressed) {
    plate(cr, x, y, w, h, face, pressed);
}

void drawCheckbox(cairo_t* cr, double x, double y, bool on) { checkbox(cr, x, y, on); }

bool buttonStyle(const std::string& name, int& w, int& h, Rgb& face) {
    for (const ButtonLook& b : kButtons)
        if (name == b.name) {
            w = b.w, h = b.h, face = b.face;
            return true;
        }
    return false;
}

AniArchiveSpec uiArchive() {
    AniArchiveSpec a;
    addEffect(a, 6, 48, [](cairo_t* cr, int k, double cx, double cy) {
        double r = 10 + 8 * std::sin(k * M_PI / 5);
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_rotate(cr, k * M_PI / 12);
        cairo_move_to(cr, 0, -r);
        for (int p = 1; p < 10; ++p) {
            double rr = p % 2 ? r * 0.4 : r;
            cairo_line_to(cr, rr * std::sin(p * M_PI / 5), -rr * std::cos(p * M_PI / 5));
        }
        cairo_close_path(cr);
        cairo_set_source_rgba(cr, 1, 0.9, 0.3, 1);
        cairo_fill(cr);
        cairo_restore(cr);
    });
    // Buttons: frame 0 at rest, frame 1 pressed. A still button shows the
    // frames of action 0; a looping one plays action 0, action 1 pressed.
    for (const ButtonLook& b : kButtons)
        addFrames(a, b.w, b.h, 2, {{0, 1}, {1}}, 4, [b](cairo_t* cr, int k, double x, double y) {
            plate(cr, x, y, b.w, b.h, b.face, k == 1);
        });
    addCardIcons(a);
    // 8 "ui.button": the caption button of the message boxes (the caption
    // is a label on it).
    addPlates(a, 2, 120, 52, [](cairo_t* cr, int k, double cx, double cy) {
        buttonPlate(cr, k, cx, cy, 120, 52, {0.78, 0.55, 0.2});
    });
    // 9 "ui.buy": a purchase offer's button, a copper coin on green.
    addPlates(a, 2, 168, 60, [](cairo_t* cr, int k, double cx, double cy) {
        buttonPlate(cr, k, cx, cy, 168, 60, {0.25, 0.62, 0.3});
        const double y = cy + (k == 1 ? 1 : 0);
        cairo_arc(cr, cx, y, 18, 0, 2 * M_PI);
        colour(cr, {0.95, 0.78, 0.25});
        cairo_fill_preserve(cr);
        colour(cr, {0.5, 0.33, 0.05});
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
        cairo_rectangle(cr, cx - 6, y - 6, 12, 12);
        colour(cr, {0.25, 0.5, 0.25});
        cairo_fill(cr);
    });
    // 10 "ui.close": the corner close button, a cross on a red disc.
    addPlates(a, 2, 48, 48, [](cairo_t* cr, int k, double cx, double cy) {
        cairo_arc(cr, cx, cy, 21, 0, 2 * M_PI);
        colour(cr, k == 1 ? Rgb{0.55, 0.12, 0.1} : Rgb{0.8, 0.2, 0.15});
        cairo_fill_preserve(cr);
        colour(cr, {0.98, 0.85, 0.6});
        cairo_set_line_width(cr, 2.5);
        cairo_stroke(cr);
        cairo_set_line_width(cr, 4);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_move_to(cr, cx - 8, cy - 8);
        cairo_line_to(cr, cx + 8, cy + 8);
        cairo_move_to(cr, cx + 8, cy - 8);
        cairo_line_to(cr, cx - 8, cy + 8);
        colour(cr, {1, 1, 1});
        cairo_stroke(cr);
    });
    // 11 "ui.cell": a goods cell's frame, one frame per quality 0 to 5.
    addPlates(a, 6, 96, 96, [](cairo_t* cr, int k, double cx, double cy) {
        static const Rgb kQuality[] = {{0.45, 0.45, 0.45}, {0.9, 0.9, 0.9}, {0.3, 0.85, 0.3},
                                       {0.3, 0.55, 0.95}, {0.7, 0.35, 0.9}, {0.98, 0.6, 0.15}};
        roundedRect(cr, cx - 44, cy - 44, 88, 88, 10);
        colour(cr, {0.1, 0.12, 0.16}, 0.9);
        cairo_fill_preserve(cr);
        colour(cr, kQuality[k]);
        cairo_set_line_width(cr, 4);
        cairo_stroke(cr);
    });
    // 12 "ui.marker": the mission marker over an NPC's head, bobbing. Action
    // 0 a gold "!" (a main mission to take), 1 a gold "?" (a mission to hand
    // in), 2 a blue "!" (a side mission).
    addFrames(a, 40, 64, 12, {{0, 1, 2, 3}, {4, 5, 6, 7}, {8, 9, 10, 11}}, 3,
              [](cairo_t* cr, int k, double x, double y) {
                  const int look = k / 4;
                  const double bob = std::sin((k % 4) * M_PI / 2) * 3;
                  const Rgb face = look == 2 ? Rgb{0.35, 0.65, 1.0} : Rgb{1.0, 0.82, 0.2};
                  const double cx = x + 20, top = y + 8 + bob;
                  cairo_new_path(cr);
                  if (look == 1) {  // "?": a hook, a stem and a dot
                      cairo_arc(cr, cx, top + 12, 10, M_PI, 2 * M_PI + 0.9);
                      cairo_line_to(cr, cx, top + 30);
                      cairo_set_line_width(cr, 7);
                      cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
                      colour(cr, scaledColour(face, 0.45));
                      cairo_stroke_preserve(cr);
                      cairo_set_line_width(cr, 4.5);
                      colour(cr, face);
                      cairo_stroke(cr);
                  } else {  // "!": a bar and a dot
                      roundedRect(cr, cx - 5, top, 10, 30, 4);
                      colour(cr, face);
                      cairo_fill_preserve(cr);
                      colour(cr, scaledColour(face, 0.45));
                      cairo_set_line_width(cr, 1.5);
                      cairo_stroke(cr);
                  }
                  cairo_arc(cr, cx, top + 41, 5, 0, 2 * M_PI);
                  colour(cr, face);
                  cairo_fill_preserve(cr);
                  colour(cr, scaledColour(face, 0.45));
                  cairo_set_line_width(cr, 1.5);
                  cairo_stroke(cr);
              });
    // 13: a plain dot, a placeholder that keeps the id the start-up names in
    // its place.
    for (const Rgb& dot : {Rgb{0.3, 0.75, 0.35}})
        addPlates(a, 1, 24, 24, [dot](cairo_t* cr, int, double cx, double cy) {
            cairo_arc(cr, cx, cy, 10, 0, 2 * M_PI);
            colour(cr, dot);
            cairo_fill(cr);
        });
    // 14 "ui.spinner": the start-up's waiting ring, a turning arc.
    addEffect(a, 8, 48, [](cairo_t* cr, int k, double cx, double cy) {
        cairo_set_line_width(cr, 5);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_arc(cr, cx, cy, 16, k * M_PI / 4, k * M_PI / 4 + 1.5 * M_PI);
        colour(cr, {0.55, 0.55, 0.6});
        cairo_stroke(cr);
    });
    addSettlementArt(a);
    addFrontendUI(a);
    addWorldUI(a);
    addHubUI(a);
    addBagUI(a);
    addSoulUI(a);
    addCheckbox(a);
    addMoneyIcons(a);
    addLoadingUI(a);
    addHudUI(a);
    addGrowthUI(a);
    addStoreUI(a);
    addFaceUI(a);
    // The records in the names' places: the light was drawn at 17.
    swapLoadingPlace(a.records, uiAnimationId("ui.box.light"));
    // Last: the front scenes' copies go into the few animations they keep.
    hostFrontUI(a);
    return a;
}

void addUIFrames(AniArchiveSpec& a, int w, int h, int n, const std::vector<std::vector<int>>& actions, int ticks,
                 const std::function<void(cairo_t*, int frame, double x, double y)>& draw) {
    addFrames(a, w, h, n, actions, ticks, draw);
}

void addUIComposed(AniArchiveSpec& a, int w, int h, const std::vector<UIPiece>& pieces,
                   const std::vector<std::vector<std::vector<UIPieceShown>>>& actions, int ticks) {
    const int16_t id = static_cast<int16_t>(a.records.size());
    int sheetW = 0, sheetH = 1;
    for (const UIPiece& p : pieces) sheetW += p.w, sheetH = std::max(sheetH, p.h);
    Canvas c(std::max(sheetW, 1), sheetH);
    std::vector<MlgFrame> frames;
    int x = 0;
    for (const UIPiece& p : pieces) {
        cairo_save(c.cr());
        p.draw(c.cr(), double(x), 0.0);
        cairo_restore(c.cr());
        frames.push_back({static_cast<int16_t>(100 + id), int16_t(p.w), int16_t(p.h), int16_t(x), 0});
        x += p.w;
    }
    std::vector<std::vector<std::vector<AniPlacement>>> placedActions;
    for (const auto& action : actions) {
        std::vector<std::vector<AniPlacement>> shownFrames;
        for (const auto& frame : action) {
            std::vector<AniPlacement> placements;
            for (const UIPieceShown& s : frame) {
                const uint8_t t = s.tint;
                placements.push_back(placed(s.piece, s.x - w / 2.0f, s.y - h / 2.0f, 0, 1, {100, t, t, t}));
            }
            shownFrames.push_back(placements);
        }
        placedActions.push_back(shownFrames);
    }
    a.records.push_back(recordOf(id, placedActions, std::vector<int>(actions.size(), ticks),
                                 static_cast<int>(pieces.size()),
                                 {int16_t(-w / 2), int16_t(-h / 2), int16_t(w / 2), int16_t(h / 2)}, -1, 254, -1));
    a.images.push_back(sheetImage(c.image(), frames));
}

const std::vector<std::string>& uiAnimationNames() { return uiNames(); }

int uiAnimationId(const std::string& name) {
    const auto& names = uiNames();
    for (size_t k = 0; k < names.size(); ++k)
        if (names[k] == name) return static_cast<int>(k);
    return -1;
}

int uiAnimationCount() { return static_cast<int>(uiNames().size()); }

const std::vector<SceneMapInfo>& sceneMaps() { return kScenes; }
// Map images: each scene's tile sheet (0 to S-1), then its props (S to 2S-1).
int mapImageCount() { return 2 * levelLookCount(); }

MapFileSpec mapFile() {
    MapFileSpec f;
    f.headerValues = {0};
    const int looks = levelLookCount();
    for (size_t s = 0; s < kScenes.size(); ++s) {
        const SceneMapInfo& info = kScenes[s];
        const int look = static_cast<int>(s) % looks;
        MapRecordSpec m;
        m.width = static_cast<int16_t>(info.widthCells);
        m.height = static_cast<int16_t>(info.heightCells);
        m.cellWidth = m.cellHeight = kCell;
        m.tileSet = static_cast<int8_t>(look);
        m.objectSet = static_cast<uint8_t>(look);
        // Rows: background, one horizon row, the walkable ground, two edge rows.
        int horizon = info.heightCells - 14;
        for (int r = 0; r < info.heightCells; ++r)
            for (int c = 0; c < info.widthCells; ++c) {
                int kind = r < horizon ? 0 : r == horizon ? 1 : r < info.heightCells - 2 ? 2 : 3;
                int variant = (c * 7 + r * 3 + (c * r) % 5) % 4;
                int tile = kind * 4 + variant + (kind >= 2 && (c + r) % 3 == 0 ? 16 : 0);
                m.tiles.push_back(static_cast<int16_t>(tile));
                m.objectIds.push_back(-1);
                // The ground's end columns are walls: the camera stops at the
                // map's ends, and a hero walking on to them would stand half
                // off the screen.
                const bool end = c < kEndWallCells || c >= info.widthCells - kEndWallCells;
                bool blocked = r <= horizon || r >= info.heightCells - 2 || end;
                m.cellTypes.push_back(static_cast<int8_t>(blocked ? 1 : 0));
            }
        for (const auto& [c, r, object] : levelProps(look, info.widthCells, horizon))
            if (c >= 0 && c < info.widthCells && r >= 0 && r < info.heightCells)
                m.objectIds[static_cast<size_t>(c + info.widthCells * r)] = static_cast<int8_t>(object);
        f.maps.push_back(m);
    }
    for (int look = 0; look < looks; ++look) {
        TileSetSpec t;
        t.imageIds = {static_cast<int16_t>(look)};
        for (int i = 0; i < 16; ++i) t.imageRefs.push_back({static_cast<int16_t>(look), static_cast<int16_t>(i)});
        for (int i = 0; i < 32; ++i)
            t.definitions.push_back({static_cast<int16_t>(i % 16), static_cast<int16_t>(i < 16 ? 0 : 4)});
        f.tileSets.push_back(t);
    }
    for (int look = 0; look < looks; ++look) f.objectSets.push_back(levelObjectSet(look, looks + look));
    return f;
}

std::vector<MlgSpec> mapImages() {
    std::vector<MlgSpec> images;
    for (int look = 0; look < levelLookCount(); ++look) images.push_back(levelTileSheet(look));
    for (int look = 0; look < levelLookCount(); ++look) images.push_back(levelPropSheet(look));
    return images;
}

RgbaImage normalMap() {
    RgbaImage img(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            double nx = std::sin(x * M_PI / 16) * 0.6, ny = std::cos(y * M_PI / 16) * 0.6;
            double nz = std::sqrt(std::max(0.0, 1 - nx * nx - ny * ny));
            uint8_t* p = img.at(x, y);
            p[0] = uint8_t(std::lround((nx + 1) * 127.5));
            p[1] = uint8_t(std::lround((ny + 1) * 127.5));
            p[2] = uint8_t(std::lround((nz + 1) * 127.5));
            p[3] = 255;
        }
    return img;
}

bool writeAll(std::map<std::string, std::string>& files, std::string& error) {
    if (!writeSplitArchive(levelArchive(), files, error)) return false;
    std::string bytes;
    if (!writeInlineArchive(uiArchive(), bytes, error)) return false;
    files["uires.bin"] = bytes;
    if (!writeMapFile(mapFile(), bytes, error)) return false;
    files["map/map.mapm"] = bytes;
    std::vector<MlgSpec> images = mapImages();
    for (size_t k = 0; k < images.size(); ++k) {
        char name[32];
        std::snprintf(name, sizeof name, "map/%zu.mapmm", k);
        files[name] = writeMlg(images[k], error);
        if (files[name].empty()) return false;
    }
    files["huifu.png"] = encodePNG(restoreButtonImage());
    files["normalMap.png"] = encodePNG(normalMap());
    return true;
}

}  // namespace tw::demoart
