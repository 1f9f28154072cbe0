#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace tw {
class UIResourceData;
}

namespace tw::datacheck {

// What the demo art says of its buttons' faces ("uifaces.txt", written as
// the art is drawn): the word or symbol a worded face shows in every state,
// the plain plates that show none, and the plates a screen writes on.
struct UIFaces {
    std::map<int, std::string> words;
    std::map<int, std::string> plates;
    std::map<int, int> plainActions;  // a plate plain in its first N actions only
    std::set<int> captions;
    std::set<int> ribbons;  // action 0 bare, the others titled
    std::map<int, std::string> names;
};

// False, with the line, on a line that is none of "face ID NAME WORD",
// "plate ID NAME" (or "plate ID:N NAME", plain in actions 0 to N - 1),
// "caption ID NAME" and "titled ID NAME".
bool parseFaces(const std::string& text, UIFaces& out, std::string& error);

// Every button of every form shows a word or symbol: none stands on a
// plain plate; and no widget shows a titled ribbon's bare action. Reports (where, what) in "uiform.bin".
void checkButtonFaces(const UIResourceData& ui, const UIFaces& faces,
                      const std::function<void(const std::string& where, const std::string& what)>& report);

// Every pop-up screen's backdrop element has a picture, so the screen reads
// as a panel over what lies behind it. Reports (where, what) in
// "uiform.bin".
void checkBackdrops(const UIResourceData& ui,
                    const std::function<void(const std::string& where, const std::string& what)>& report);

// The loose image files the screens name in their code (the goods text's
// separator and title band, the boxes' backdrops and buttons), with who
// names each: a file the set lacks is drawn as nothing.
struct ScreenImage {
    const char* file;
    const char* user;
};
const std::vector<ScreenImage>& screenImages();

}  // namespace tw::datacheck
