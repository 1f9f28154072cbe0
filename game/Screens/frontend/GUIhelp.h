#pragma once

#include <cstdint>
#include <string>

#include "game/Component/UI/TWUILayer.h"

namespace pel {
class UIScrollView;
}

namespace tw {

class AniUIButton;
class UIWiki;
struct HelpInfo;

// One entry of the help list: its highlight frame and its title, which
// chooses it.
class HelpBox : public TWUILayer {
public:
    static HelpBox* create(const HelpInfo& info, int32_t index);
    int32_t getIndex() const { return index_; }
    AniUIButton* getHighlight() const { return highlight_; }
    const std::string& getTitle() const { return title_; }

protected:
    friend struct engine::Creator;
    HelpBox();

private:
    void initItem();

    std::string title_;
    std::string text_;
    int32_t index_ = -1;
    AniUIButton* highlight_ = nullptr;  // a child
};

// The help: the titles of table 37 listed from its last row to its first,
// the chosen one highlighted, its text beside them.
class GUIhelp : public TWUILayer {
public:
    static constexpr int kForm = 59;
    enum Element { kBackground = 1, kEntry = 2, kText = 3, kClose = 4, kList = 5 };

    static GUIhelp* create();
    void onEnter() override;
    void update(float delta) override;

    void showText(const std::string& text);
    void choose(int32_t index, const std::string& text);

    int32_t getCurrentIndex() const { return currentIndex_; }
    pel::UIScrollView* getListView() const { return listView_; }
    UIWiki* getTextPanel() const { return textPanel_; }

protected:
    friend struct engine::Creator;
    GUIhelp();

private:
    void buildList();
    void fillList();

    pel::UIScrollView* listView_ = nullptr;  // a child
    int32_t currentIndex_ = -1;
    UIWiki* textPanel_ = nullptr;  // a child
};

}  // namespace tw
