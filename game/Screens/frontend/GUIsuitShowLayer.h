#pragma once

#include <cstdint>

#include "game/Component/UI/TWUILayer.h"

namespace tw {

class UIPageView;
struct EquipmentSetShowInfo;

// One suit in the suit display: its name and the hero wearing its pieces,
// each tinted in its quality's colour.
class SuitBox : public TWUILayer {
public:
    static SuitBox* create(int widget, const EquipmentSetShowInfo& record, int32_t heroRole);

protected:
    friend struct engine::Creator;
    SuitBox();

private:
    bool addItem(int widget, const EquipmentSetShowInfo& record, int32_t heroRole);
};

// The suits of one hero role, three boxes a page, over the hero selection
// (added to its scene, not pushed on a stack); only closing acts.
class GUIsuitShowLayer : public TWUILayer {
public:
    static constexpr int kForm = 52;
    static constexpr int kTag = 18;
    enum Element { kBackground = 1, kPages = 2, kBox = 3, kFirstBox = 4, kName = 6, kClose = 9, kDecoration = 10,
                   kFigure = 11 };
    // The figure: level animation 22 + role, action 10.
    static constexpr int kFigureAnimation = 22;
    static constexpr int kFigureAction = 10;

    static GUIsuitShowLayer* create(int32_t heroRole);
    void onEnter() override;
    void fillSuits();

    UIPageView* getPageView() const { return pageView_; }
    int32_t getHeroRole() const { return heroRole_; }

protected:
    friend struct engine::Creator;
    GUIsuitShowLayer();

private:
    UIPageView* pageView_ = nullptr;  // a child
    int32_t heroRole_ = 0;
};

}  // namespace tw
