// The buttons' words and the pop-up panels. A button's word is part of its
// picture, as on the hub's buttons: each worded button is its own UI
// animation, drawn at its widget's size in the colours of its plate style.
#include "tools/demoart/FaceArt.h"

#include <algorithm>
#include <cmath>

#include "tools/demoart/DemoArt.h"
#include "tools/demoart/FrontendArt.h"
#include "tools/demoart/FrontHosts.h"
#include "tools/demoart/Paint.h"

namespace tw::demoart {

namespace {

struct FaceStyle {
    const char* name;  // "small" for the plate "ui.button.small"
    int w, h;
    Rgb face;
};

// Plate styles beyond the six plain plates: the message boxes' caption
// plate at the sizes its forms use, the green coin plate, and the green
// plate of the buttons that buy, receive or open (the coin alone said
// none of that).
const FaceStyle kExtraStyles[] = {{"caption", 120, 52, {0.78, 0.55, 0.2}},
                                  {"tab", 120, 44, {0.78, 0.55, 0.2}},
                                  {"enter", 140, 56, {0.78, 0.55, 0.2}},
                                  {"coin", 120, 52, {0.25, 0.62, 0.3}},
                                  {"green", 168, 60, {0.25, 0.62, 0.3}}};

struct Face {
    const char* style;
    const char* what;
    const char* word;
};

const Face kFaces[] = {
    {"start", "start", "开始游戏"},  {"menu", "options", "设置"},   {"menu", "about", "关于"},
    {"corner", "more", "更多"},      {"small", "more", "更多"},     {"small", "suits", "套装"},
    {"small", "delete", "删除"},     {"small", "quit", "退出游戏"}, {"small", "help", "帮助"},
    {"small", "skip", "跳过"},       {"small", "next", "▶"},        {"small", "level", "等级"},
    {"small", "topup", "充值"},      {"small", "events", "活动"},   {"small", "skill", "技能"},
    {"go", "start", "开始游戏"},     {"go", "trace", "前往"},       {"go", "enter", "进入"},
    {"go", "revive", "复活"},        {"go", "town", "回城"},        {"go", "finish", "完成"},
    {"go", "go", "出发"},            {"back", "back", "返回"},      {"back", "close", "关闭"},
    {"back", "town", "回城"},        {"caption", "equip", "装备"},  {"caption", "takeoff", "卸下"},
    {"caption", "compose", "合成"},  {"caption", "resolve", "分解"}, {"caption", "choose", "放入"},
    {"caption", "unavailable", "不可用"}, {"caption", "takeout", "取出"}, {"caption", "store", "存入"},
    {"coin", "sell", "出售"},        {"tab", "normal", "普通"},     {"tab", "elite", "精英"},
    {"enter", "enter", "进入"},      {"green", "buy", "购买"},      {"green", "receive", "领取"},
    {"green", "openall", "全部开启"},
};

struct PanelLook {
    const char* name;
    int w, h;
    double opacity;  // of the panel's ground
};
// The missions' row frame: a caption plate the screen writes the
// mission's name on.
constexpr int kRowW = 360, kRowH = 60;
// The goods popup stands over a screen's own numbers: nothing of them may
// show through it.
const PanelLook kPanels[] = {
    {"ui.list.panel", 1000, 600, 0.97}, {"ui.finish.panel", 800, 560, 0.97}, {"ui.goods.panel", 500, 640, 1.0}};

struct HeroAbout {
    const char* name;
    const char* lines[4];
};
// The hero selection's boxes and description, by role.
const char* const kHeroNames[] = {"剑客", "法师", "弓手"};
// The missions' tabs, by mission type.
const char* const kMissionTabs[] = {"主线任务", "支线任务"};
const HeroAbout kHeroAbout[] = {{"剑客", {"手持长剑，近身猛攻。", "生命与防御最高，", "冲入敌阵也不惧。", "上手容易。"}},
                                {"法师", {"手持法杖，远程施法。", "冰火法术伤害最高，", "身板单薄，", "须与敌人拉开距离。"}}};
constexpr int kAboutW = 300, kAboutH = 380;

// A small closed padlock centred on (cx, cy).
void smallLock(cairo_t* cr, double cx, double cy) {
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy - 6, 9, M_PI, 2 * M_PI);
    colour(cr, {0.85, 0.85, 0.9});
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    roundedRect(cr, cx - 14, cy - 6, 28, 22, 4);
    colour(cr, {0.95, 0.75, 0.25});
    cairo_fill_preserve(cr);
    colour(cr, {0.3, 0.2, 0.05});
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
}

// Plain text left-aligned at (x, baseline y).
void textLine(cairo_t* cr, const char* text, double x, double y, double size, Rgb fill) {
    cairo_new_path(cr);
    cairo_select_font_face(cr, kSignFont, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
    cairo_move_to(cr, x, y);
    colour(cr, fill);
    cairo_show_text(cr, text);
}

std::string faceName(const Face& f) { return std::string("ui.face.") + f.style + "." + f.what; }

bool styleOf(const std::string& style, int& w, int& h, Rgb& face) {
    if (buttonStyle("ui.button." + style, w, h, face)) return true;
    for (const FaceStyle& s : kExtraStyles)
        if (style == s.name) {
            w = s.w, h = s.h, face = s.face;
            return true;
        }
    return false;
}

// The word as large as the face allows: at most 45 % of its height, and
// clear of its rounded ends.
void faceWord(cairo_t* cr, const char* word, double cx, double cy, double w, double h, Rgb face) {
    double size = h * 0.45;
    cairo_select_font_face(cr, kSignFont, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    for (; size > 10; size -= 1) {
        cairo_set_font_size(cr, size);
        cairo_text_extents_t e;
        cairo_text_extents(cr, word, &e);
        if (e.width <= w - 28) break;
    }
    signText(cr, word, cx, cy, size, {1, 0.97, 0.88}, scaledColour(face, 0.3), std::max(2.0, size / 8));
}

// A small coin left of the word on the coin plate.
void coin(cairo_t* cr, double cx, double cy) {
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy, 11, 0, 2 * M_PI);
    colour(cr, {0.95, 0.78, 0.25});
    cairo_fill_preserve(cr);
    colour(cr, {0.5, 0.33, 0.05});
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    cairo_rectangle(cr, cx - 4, cy - 4, 8, 8);
    colour(cr, {0.25, 0.5, 0.25});
    cairo_fill(cr);
}

// A pop-up's backdrop: nearly opaque, so the world or the bag behind it
// cannot cross its texts, with a gold rim and an inner line.
void popupPanel(cairo_t* cr, double x, double y, double w, double h, double opacity = 0.97) {
    roundedRect(cr, x + 3, y + 3, w - 6, h - 6, 22);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, y, 0, y + h);
    cairo_pattern_add_color_stop_rgba(g, 0, 0.16, 0.17, 0.24, opacity);
    cairo_pattern_add_color_stop_rgba(g, 1, 0.07, 0.08, 0.12, opacity);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    colour(cr, {0.78, 0.62, 0.28});
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
    roundedRect(cr, x + 16, y + 16, w - 32, h - 32, 14);
    colour(cr, {0.95, 0.85, 0.5}, 0.3);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
}

// The list screens' panels, each with its title on a band over its top
// edge: the band stands 56 points above the panel (clear of the tabs that
// sit on its rim), and as much is left
// clear below it, so that the panel keeps its widget's place.
struct ListTitle {
    const char* name;
    const char* title;
};
const ListTitle kListTitles[] = {
    {"ui.list.panel.dungeon", "副本"}, {"ui.list.panel.missions", "任务"}, {"ui.list.panel.rewards", "奖励"}};
constexpr int kListW = 1000, kListH = 600, kListBand = 56;

void titledListPanel(cairo_t* cr, double x, double y, const char* title) {
    popupPanel(cr, x, y + kListBand, kListW, kListH);
    const double bw = 260, bh = 50, bx = x + (kListW - bw) / 2, by = y + 2;
    // The band's tails, folded behind it.
    for (int side : {-1, 1}) {
        const double ex = side < 0 ? bx : bx + bw;
        cairo_move_to(cr, ex, by + 8);
        cairo_line_to(cr, ex + side * 36, by + 12);
        cairo_line_to(cr, ex + side * 24, by + 28);
        cairo_line_to(cr, ex + side * 36, by + 46);
        cairo_line_to(cr, ex, by + 42);
        cairo_close_path(cr);
        colour(cr, {0.45, 0.12, 0.08});
        cairo_fill_preserve(cr);
        strokePath(cr, {0.78, 0.62, 0.28}, 2);
    }
    roundedRect(cr, bx, by, bw, bh, 10);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, by, 0, by + bh);
    cairo_pattern_add_color_stop_rgb(g, 0, 0.78, 0.22, 0.14);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.48, 0.1, 0.06);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    strokePath(cr, {0.9, 0.74, 0.35}, 3);
    signText(cr, title, bx + bw / 2, by + bh / 2, 30, {1, 0.92, 0.6}, {0.3, 0.08, 0.02}, 4);
}

// The hero selection's scenery: the backdrop (element 1, with the top band
// drawn on it), the bottom band, the stand and the title.
void heroBackdrop(cairo_t* cr, double x, double y) {
    cairo_pattern_t* sky = cairo_pattern_create_linear(0, y, 0, y + 720);
    cairo_pattern_add_color_stop_rgb(sky, 0, 0.06, 0.08, 0.2);
    cairo_pattern_add_color_stop_rgb(sky, 0.65, 0.22, 0.2, 0.38);
    cairo_pattern_add_color_stop_rgb(sky, 1, 0.4, 0.28, 0.3);
    cairo_rectangle(cr, x, y, 1280, 720);
    cairo_set_source(cr, sky);
    cairo_fill(cr);
    cairo_pattern_destroy(sky);
    radialGlow(cr, x + 710, y + 420, 330, {0.95, 0.8, 0.5}, 0.3);  // light on the stand
    // Two ranges of peaks, the nearer darker.
    const double far[] = {0, 470, 120, 330, 260, 420, 420, 300, 560, 400, 760, 320, 900, 410, 1060, 310, 1180, 390, 1280, 350};
    const double near[] = {0, 560, 160, 450, 300, 520, 480, 470, 640, 540, 860, 460, 1000, 530, 1160, 450, 1280, 520};
    for (int layer = 0; layer < 2; ++layer) {
        const double* pts = layer ? near : far;
        const int n = layer ? 18 : 20;
        cairo_move_to(cr, x, y + 720);
        for (int k = 0; k < n; k += 2) cairo_line_to(cr, x + pts[k], y + pts[k + 1]);
        cairo_line_to(cr, x + 1280, y + 720);
        cairo_close_path(cr);
        colour(cr, layer ? Rgb{0.1, 0.1, 0.17} : Rgb{0.18, 0.17, 0.3});
        cairo_fill(cr);
    }
    // The top band under the title and the stars.
    cairo_rectangle(cr, x, y, 1280, 96);
    colour(cr, {0.05, 0.05, 0.1}, 0.85);
    cairo_fill(cr);
    cairo_move_to(cr, x, y + 95), cairo_line_to(cr, x + 1280, y + 95);
    strokePath(cr, {0.78, 0.62, 0.28}, 3);
}

void heroBand(cairo_t* cr, double x, double y) {
    cairo_rectangle(cr, x, y, 1280, 80);
    colour(cr, {0.07, 0.06, 0.1}, 0.9);
    cairo_fill(cr);
    cairo_move_to(cr, x, y + 1.5), cairo_line_to(cr, x + 1280, y + 1.5);
    strokePath(cr, {0.78, 0.62, 0.28}, 3);
    for (int k = 0; k < 16; ++k) {  // a row of small diamonds along the edge
        const double cx = x + 40 + k * 80, cy = y + 14;
        cairo_move_to(cr, cx, cy - 5), cairo_line_to(cr, cx + 5, cy), cairo_line_to(cr, cx, cy + 5),
            cairo_line_to(cr, cx - 5, cy);
        cairo_close_path(cr);
        colour(cr, {0.78, 0.62, 0.28}, 0.7);
        cairo_fill(cr);
    }
}

// The heroes stand at the stand element's left edge: the dais is drawn
// round that edge, on a frame twice the element's width centred on it.
void heroStand(cairo_t* cr, double x, double y) {
    // A round stone dais seen from the front: its top and its rim.
    cairo_save(cr);
    cairo_translate(cr, x + 150, y + 34);
    cairo_scale(cr, 146, 22);
    cairo_arc(cr, 0, 0, 1, 0, M_PI);
    cairo_restore(cr);
    cairo_line_to(cr, x + 4, y + 22);
    colour(cr, {0.25, 0.24, 0.3});
    cairo_fill(cr);
    cairo_save(cr);
    cairo_translate(cr, x + 150, y + 22);
    cairo_scale(cr, 146, 20);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, y + 2, 0, y + 42);
    cairo_pattern_add_color_stop_rgb(g, 0, 0.62, 0.6, 0.68);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.38, 0.36, 0.44);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    strokePath(cr, {0.85, 0.7, 0.35}, 3);
    cairo_save(cr);
    cairo_translate(cr, x + 150, y + 22);
    cairo_scale(cr, 100, 12);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
    strokePath(cr, {0.95, 0.85, 0.55}, 1.5, 0.6);
}

void heroTitle(cairo_t* cr, double x, double y) {
    roundedRect(cr, x + 60, y + 4, 280, 40, 12);
    colour(cr, {0.1, 0.08, 0.14}, 0.85);
    cairo_fill_preserve(cr);
    strokePath(cr, {0.78, 0.62, 0.28}, 2);
    signText(cr, "选择英雄", x + 200, y + 24, 30, {1, 0.9, 0.55}, {0.3, 0.15, 0.02}, 4);
}

}  // namespace

const std::vector<std::string>& faceUINames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (const Face& f : kFaces) n.push_back(faceName(f));
        for (const PanelLook& p : kPanels) n.push_back(p.name);
        n.push_back("ui.list.row");
        for (int role = 0; role < 3; ++role) n.push_back("ui.hero.box." + std::to_string(role));
        n.push_back("ui.hero.about");
        for (int type = 0; type < 2; ++type) n.push_back("ui.mission.tab." + std::to_string(type));
        for (const ListTitle& t : kListTitles) n.push_back(t.name);
        for (const char* piece : {"ui.hero.backdrop", "ui.hero.band", "ui.hero.stand", "ui.hero.title"})
            n.push_back(piece);
        return n;
    }();
    return names;
}

datafmt::RgbaImage restoreButtonImage() {
    int w = 0, h = 0;
    Rgb face{};
    styleOf("small", w, h, face);
    constexpr double kShownAt = 0.8;
    Canvas c(static_cast<int>(std::lround(w / kShownAt)), static_cast<int>(std::lround(h / kShownAt)));
    cairo_scale(c.cr(), 1 / kShownAt, 1 / kShownAt);
    drawButtonPlate(c.cr(), 0, 0, w, h, face, false);
    faceWord(c.cr(), "恢复", w / 2.0, (h - 5) / 2.0, w, h, face);
    return c.image();
}

void addFaceUI(datafmt::AniArchiveSpec& a) {
    for (const Face& f : kFaces) {
        int w = 0, h = 0;
        Rgb face{};
        styleOf(f.style, w, h, face);
        const bool coined = std::string(f.style) == "coin";
        addUIFrames(a, w, h, 2, {{0, 1}, {1}}, 4, [=](cairo_t* cr, int k, double x, double y) {
            const bool held = k == 1;
            drawButtonPlate(cr, x, y, w, h, face, held);
            const double cy = y + (h - 5) / 2.0 + (held ? 3 : 0);
            if (coined) coin(cr, x + 24, cy);
            faceWord(cr, f.word, x + w / 2.0 + (coined ? 12 : 0), cy, coined ? w - 24 : w, h, face);
        });
    }
    for (const PanelLook& p : kPanels)
        addUIFrames(a, p.w, p.h, 1, {{0}}, 4, [p](cairo_t* cr, int, double x, double y) {
            popupPanel(cr, x, y, p.w, p.h, p.opacity);
        });
    addUIFrames(a, kRowW, kRowH, 2, {{0, 1}, {1}}, 4, [](cairo_t* cr, int k, double x, double y) {
        drawButtonPlate(cr, x, y, kRowW, kRowH, {0.22, 0.3, 0.45}, k == 1);
    });
    for (int role = 0; role < 3; ++role)
        addUIFrames(a, 240, 96, 2, {{0, 1}, {0}, {0, 1}, {1}, {1, 0}}, 3, [role](cairo_t* cr, int k, double x, double y) {
            drawCheckbox(cr, x, y, k == 1);
            signText(cr, kHeroNames[role], x + 140, y + 46, 36, {1, 0.97, 0.9}, {0.15, 0.08, 0.2}, 4);
            if (role == 2) smallLock(cr, x + 212, y + 48);
        });
    addUIFrames(a, kAboutW, kAboutH, 2, {{0, 1}}, 4, [](cairo_t* cr, int k, double x, double y) {
        popupPanel(cr, x, y, kAboutW, kAboutH);
        const HeroAbout& about = kHeroAbout[k];
        signText(cr, about.name, x + kAboutW / 2.0, y + 56, 40, {1, 0.88, 0.5}, {0.3, 0.15, 0.02}, 4);
        cairo_move_to(cr, x + 40, y + 92);
        cairo_line_to(cr, x + kAboutW - 40, y + 92);
        colour(cr, {0.78, 0.62, 0.28}, 0.8);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
        for (int i = 0; i < 4; ++i) textLine(cr, about.lines[i], x + 34, y + 140 + 44 * i, 22, {0.92, 0.9, 0.85});
    });
    // The missions screen's tab whose list is shown is in state 1, which a
    // check box draws with its first frame: that frame is the chosen look
    // (the hero boxes choose with state 0, drawn with the second).
    for (const char* tab : kMissionTabs)
        addUIFrames(a, 240, 96, 2, {{0, 1}, {0}, {0, 1}, {1}, {1, 0}}, 3, [tab](cairo_t* cr, int k, double x, double y) {
            drawCheckbox(cr, x, y, k == 0);
            signText(cr, tab, x + 144, y + 46, 30, {1, 0.97, 0.9}, {0.15, 0.08, 0.2}, 4);
        });
    for (const ListTitle& t : kListTitles)
        addUIFrames(a, kListW, kListH + 2 * kListBand, 1, {{0}}, 4, [t](cairo_t* cr, int, double x, double y) {
            titledListPanel(cr, x, y, t.title);
        });
    addUIFrames(a, 1280, 720, 1, {{0}}, 4, [](cairo_t* cr, int, double x, double y) { heroBackdrop(cr, x, y); });
    addUIFrames(a, 1280, 80, 1, {{0}}, 4, [](cairo_t* cr, int, double x, double y) { heroBand(cr, x, y); });
    addUIFrames(a, 600, 60, 1, {{0}}, 4, [](cairo_t* cr, int, double x, double y) { heroStand(cr, x, y); });
    addUIFrames(a, 400, 48, 1, {{0}}, 4, [](cairo_t* cr, int, double x, double y) { heroTitle(cr, x, y); });
}

std::string facesFile() {
    std::string out;
    auto line = [&](const char* kind, const std::string& name, const char* word) {
        const int id = uiAnimationId(name);
        if (id < 0) return;
        out += std::string(kind) + " " + std::to_string(id) + " " + name + (word ? std::string(" ") + word : "") + "\n";
    };
    for (const Face& f : kFaces) line("face", faceName(f), f.word);
    line("face", "ui.close", "✕");
    for (int role = 0; role < 3; ++role)
        line("face", "ui.hero.box." + std::to_string(role), kHeroNames[role]);
    for (int type = 0; type < 2; ++type) line("face", "ui.mission.tab." + std::to_string(type), kMissionTabs[type]);
    // A plate that hosts the front scenes' copies is plain in its own
    // actions only: "plate ID:ACTIONS NAME".
    for (const char* plain : {"ui.button.start", "ui.button.menu", "ui.button.corner", "ui.button.small",
                              "ui.button.go", "ui.button.back"}) {
        const int id = uiAnimationId(plain), own = frontHostOwnActions(id);
        if (id >= 0 && own >= 0)
            out += "plate " + std::to_string(id) + ":" + std::to_string(own) + " " + plain + "\n";
        else
            line("plate", plain, nullptr);
    }
    // The coin alone does not say whether a press buys, receives or opens.
    line("plate", "ui.buy", nullptr);
    line("caption", "ui.button", nullptr);
    line("caption", "ui.list.row", nullptr);
    line("titled", "ui.offer.ribbon", nullptr);
    return out;
}

}  // namespace tw::demoart
