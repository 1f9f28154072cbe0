/*
 * Tests the button faces and backdrops of the UI forms against what is known of their pictures.
 * parseFaces turns the text of the face list into a UIFaces, keyed by UI animation id, and
 * checkButtonFaces needs that result; checkBackdrops works from a table of form and widget pairs
 * held here instead. Both checks read the form data without changing it and hand their findings to
 * the caller's report function.
 */
#include "tools/datacheck/FaceCheck.h"

#include <sstream>

#include "game/Component/UI/UIResourceData.h"

namespace tw::datacheck {

namespace {

// Field 0 of a widget record: its kind; 1 a button.
constexpr int kKindField = 0;
constexpr int kButtonKind = 1;

// A widget index inside a form, with the screen name used in the report. A backdrop that moves to
// another form or widget needs its row below changed too.
struct Backdrop {
    int form, widget;
    const char* screen;
};
// The element each pop-up screen lays its panel from.
const Backdrop kBackdrops[] = {{15, 1, "dungeon selection"}, {23, 1, "missions"},     {39, 1, "rewards"},
                               {41, 1, "mission finish"},    {10, 65, "goods pop-up"}, {38, 1, "options"},
                               {60, 1, "about"},             {59, 1, "help"},          {52, 1, "suit display"}};

std::string widgetAt(int form, int widget) { return "form " + std::to_string(form) + " widget " + std::to_string(widget); }

}  // namespace

// The list is built on the first call and lives until the program ends, so the returned reference
// stays valid.
const std::vector<ScreenImage>& screenImages() {
    static const std::vector<ScreenImage> images = {
        {"xian.png", "goods and skill texts (the separator line)"},
        {"biaotidi.png", "goods text (the band behind the name)"},
        {"dilog.png", "dialogue box (its frame)"},
        {"storesheet.png", "the simulated store's sheet (its backdrop)"},
        {"normal.png", "pop-ups' buttons"},
        {"selected.png", "pop-ups' buttons (held)"},
        {"huifu.png", "save slots (the restore button)"},
        {"heroXP.png", "hub (the experience bar)"},
        {"lv.png", "fight HUD (the experience bar)"},
        {"celatiao.png", "scroll views (the side track)"},
        {"bag_0.png", "scroll views (the thumb)"},
    };
    return images;
}

// Fills a local UIFaces and moves it to `out` after the last line has passed, so a failed parse
// leaves `out` as it was. Empty lines are skipped but still counted, which keeps the line number
// in the error right.
bool parseFaces(const std::string& text, UIFaces& out, std::string& error) {
    UIFaces faces;
    std::istringstream lines(text);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        if (line.empty()) continue;
        std::istringstream words(line);
        std::string kind, name, word, idText;
        int id = -1, plain = -1;
        words >> kind >> idText >> name;
        {
            // On a plate, "12:2" gives id 12 and plain 2, while "12" leaves plain at -1. "12:0",
            // "12x" and a colon on another kind end with id -1, which the test below refuses. The
            // reset is needed because a failed read can leave 0, a valid id.
            std::istringstream number(idText);
            number >> id;
            if (kind == "plate" && !number.eof() && number.peek() == ':') number.ignore() >> plain;
            if (number.fail() || !number.eof() || (idText.find(':') != std::string::npos && plain < 1)) id = -1;
        }
        // The word is the rest of the line, so it may hold spaces. For plate, caption and titled
        // this rest must be empty.
        std::getline(words >> std::ws, word);
        const bool worded = kind == "face";
        if (!words.eof() || id < 0 || name.empty() || (kind != "face" && kind != "plate" && kind != "caption" && kind != "titled") ||
            worded == word.empty()) {
            error = "line " + std::to_string(number) +
                    ": neither \"face ID NAME WORD\" nor \"plate\", \"caption\" or \"titled\" with ID NAME";
            return false;
        }
        faces.names[id] = name;
        if (worded)
            faces.words[id] = word;
        else if (kind == "plate") {
            faces.plates[id] = name;
            if (plain > 0) faces.plainActions[id] = plain;
        }
        else if (kind == "titled")
            faces.ribbons.insert(id);
        else
            faces.captions.insert(id);
    }
    out = std::move(faces);
    return true;
}

void checkButtonFaces(const UIResourceData& ui, const UIFaces& faces,
                      const std::function<void(const std::string& where, const std::string& what)>& report) {
    for (int form = 0; form < ui.getFormCount(); ++form)
        for (int w = 0; w < ui.getWidgetCount(form); ++w) {
            const int animation = ui.getWidgetAnimationID(form, w);
            // Stands before the button filter, so a ribbon on a widget of another kind is caught
            // as well.
            if (faces.ribbons.count(animation) && ui.getWidgetActionID(form, w) == 0)
                report(widgetAt(form, w), "a ribbon without its title: action 0 of UI animation " +
                                              std::to_string(animation) + " (" + faces.names.at(animation) +
                                              ") is bare");
            if (ui.field(form, w, kKindField) != kButtonKind) continue;
            auto plate = faces.plates.find(animation);
            auto plain = faces.plainActions.find(animation);
            // With "plate 7:2 NAME", actions 0 and 1 of animation 7 are reported and action 2
            // passes. Without a count, the plate is plain in whatever action the widget shows.
            if (plate != faces.plates.end() &&
                (plain == faces.plainActions.end() || ui.getWidgetActionID(form, w) < plain->second))
                report(widgetAt(form, w), "a button on the plain plate " + std::to_string(plate->first) + " (" +
                                              plate->second + "): no word or symbol on its face in any state");
        }
}

void checkBackdrops(const UIResourceData& ui,
                    const std::function<void(const std::string& where, const std::string& what)>& report) {
    for (const Backdrop& b : kBackdrops) {
        if (b.widget >= ui.getWidgetCount(b.form)) continue;  // a short form is reported with the forms
        if (ui.getWidgetAnimationID(b.form, b.widget) < 0)
            report(widgetAt(b.form, b.widget), std::string("no UI animation, while it is the backdrop of the ") + b.screen +
                                                   ": the screen is drawn straight over what lies behind it");
    }
}

}  // namespace tw::datacheck
