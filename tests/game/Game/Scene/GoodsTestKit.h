/*
 * Writes a UI form file in memory and loads it together with the demo art, so that a screen under
 * test finds a widget record at each form and element index it looks up. loadGoodsArt is the entry
 * point: it asks goodsForms for the records, puts art and forms into the bundle, and only then has
 * UIResourceData read them. ScriptedGood and RecordingGoodsScreen can share one string log through
 * a shared_ptr, so a test reads from a single list in which order a good's operation, the screen's
 * reaction and the closing of the popup came.
 */
#pragma once

// What the goods popup, the goods cells and the goods screens' tests stand
// on: writer-made forms of every element they read, drawn with the demo
// art's UI animations; a good whose operations the test chooses and whose
// operation calls it records; a calling screen of a chosen kind that
// records its reactions.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/Component/UI/TWUILayer.h"
#include "game/Component/UI/UIResourceData.h"
#include "game/Game/Goods/BaseGood.h"
#include "game/Game/Scene/GUIgoodWikiLayer.h"
#include "tests/game/Game/Scene/ReminderTestKit.h"
#include "tests/support/Files.h"
#include "tools/datafmt/UIFormFormats.h"
#include "tools/demoart/DemoArt.h"

namespace tw::test {

// The forms: 10 (cells, marks, glows, the popup), 47 (element 8), 53 (the
// storage cells and its two buttons), 54 (the unlimited package cell), 36
// (the settlement cell), 41 (the finish screen) and 3 / 27 / 32 (growth
// screen cells), each element at its own place. Elements the tests do not
// read are 1 x 1 images.
inline datafmt::UIFormFile goodsForms(const DemoUIArt& art) {
    using R = datafmt::UIWidgetRecord;
    // The arguments of make run: kind, z, animation id, three zeros, x, y, width, height. An
    // animation id of -1 draws nothing.
    auto unused = [] { return R::make(R::kImage, 0, -1, 0, 0, 0, 0, 0, 1, 1); };
    const int16_t star = static_cast<int16_t>(demoart::uiAnimationId("ui.star"));
    const int16_t marker = static_cast<int16_t>(demoart::uiAnimationId("ui.marker"));
    auto button = [](int16_t anim, int16_t z, int16_t x, int16_t y, int16_t w, int16_t h) {
        return R::make(R::kButton, z, anim, 0, 0, 0, x, y, w, h);
    };
    datafmt::UIFormFile file;
    // Valid form ids are 0 to 61. The helper below indexes without a check, so a higher id needs a
    // larger size here first.
    file.forms.resize(62);
    // Fills form id with n unused elements and returns it for the real ones to be set. n must be
    // the highest element index plus one: form 10 sets element 75, hence 76. A second call for the
    // same id would wipe what was set. The returned references stay valid because file.forms is
    // not resized again.
    auto form = [&](int id, size_t n) -> std::vector<R>& {
        file.forms[static_cast<size_t>(id)].assign(n, unused());
        return file.forms[static_cast<size_t>(id)];
    };
    std::vector<R>& f10 = form(10, 76);
    f10[54] = button(art.cell, 4, 60, 140, 96, 96);
    // Centred on the cell of element 54: a 76 wide star inset by 10 on each side fills the 96 (60
    // + 10 = 70, 140 + 10 = 150). The 80 wide marker below is inset by 8 in the same way.
    f10[55] = button(star, 5, 70, 150, 76, 76);
    f10[56] = button(marker, 5, 68, 148, 80, 80);
    f10[58] = button(star, 6, 60, 140, 28, 28);
    // Flush with the cell's right edge: 60 + 96 - 28 = 128. Element 58 takes the left corner.
    f10[59] = button(art.corner, 6, 128, 140, 28, 28);
    f10[61] = button(art.cell, 4, 200, 300, 96, 96);
    // Spans x 390 to 890 and y 160 to 560, which encloses the caption buttons, the text and the
    // corner button set below. They have z 31 and 32 to lie over this panel's 30.
    f10[65] = R::make(R::kImage, 30, -1, 0, 0, 0, 390, 160, 500, 400);
    f10[66] = R::make(R::kImage, 30, -1, 0, 0, 0, 60, 120, 500, 400);
    f10[67] = button(art.caption, 31, 420, 480, 120, 52);
    // The same rectangle as element 67, so these buttons differ by index only and a tap position
    // cannot tell them apart.
    for (int e : {68, 69, 70, 71, 74, 75}) f10[static_cast<size_t>(e)] = button(art.caption, 31, 420, 480, 120, 52);
    f10[72] = R::make(R::kText, 31, -1, 0, 0, 0, 410, 180, 460, 280);
    f10[73] = button(art.corner, 32, 830, 170, 48, 48);
    std::vector<R>& f47 = form(47, 9);
    f47[8] = R::make(R::kImage, 30, -1, 0, 0, 0, 700, 200, 500, 400);
    std::vector<R>& f53 = form(53, 29);
    f53[18] = button(art.cell, 4, 100, 100, 96, 96);
    f53[19] = button(marker, 5, 108, 108, 80, 80);
    f53[20] = button(star, 5, 110, 110, 76, 76);
    // Shares its rectangle with element 18, so the marks of elements 19, 20, 27 and 28 fit either
    // cell.
    f53[21] = button(art.cell, 4, 100, 100, 96, 96);
    f53[25] = button(art.caption, 31, 420, 480, 120, 52);
    f53[26] = button(art.caption, 31, 420, 480, 120, 52);
    f53[27] = button(star, 6, 100, 100, 28, 28);
    f53[28] = button(art.corner, 6, 168, 100, 28, 28);
    std::vector<R>& f54 = form(54, 8);
    f54[3] = button(art.cell, 4, 100, 100, 96, 96);
    // Larger than its cell by 4 on each side (100 - 4 = 96, 96 + 8 = 104) and at z 3 under the
    // cell's 4, so just its rim shows around the cell.
    f54[7] = button(star, 3, 96, 96, 104, 104);
    std::vector<R>& f36 = form(36, 40);
    f36[39] = button(art.cell, 4, 300, 300, 96, 96);
    std::vector<R>& f41 = form(41, 15);
    // A button without art at z 1, beneath the other elements set here. It spans x 240 to 1040 and
    // y 80 to 640, which holds all of them but the star of element 13, whose top is at 40.
    f41[1] = R::make(R::kButton, 1, -1, 0, 0, 0, 240, 80, 800, 560);
    f41[2] = R::make(R::kText, 2, -1, 0, 0, 0, 340, 110, 600, 50);
    f41[3] = R::make(R::kText, 2, -1, 0, 0, 0, 380, 200, 160, 40);
    f41[4] = R::make(R::kText, 2, -1, 0, 0, 0, 800, 200, 120, 40);
    f41[5] = R::make(R::kText, 2, -1, 0, 0, 0, 560, 200, 120, 40);
    f41[6] = R::make(R::kText, 2, -1, 0, 0, 0, 700, 200, 100, 40);
    f41[7] = button(star, 2, 330, 200, 40, 40);
    f41[8] = button(star, 2, 940, 200, 40, 40);
    f41[9] = button(art.cell, 4, 320, 330, 96, 96);
    f41[10] = button(art.cell, 4, 440, 330, 96, 96);
    f41[11] = button(art.corner, 3, 970, 100, 48, 48);
    f41[12] = R::make(R::kImage, 3, -1, 0, 0, 0, 300, 300, 640, 160);
    f41[13] = button(star, 3, 590, 40, 100, 100);
    // Lies over the cell of element 9 (z 5 against 4) and ends at its right edge: 360 + 56 = 320 +
    // 96 = 416.
    f41[14] = R::make(R::kText, 5, -1, 0, 0, 0, 360, 400, 56, 24);
    // The missions screen.
    const int16_t checkbox = static_cast<int16_t>(demoart::uiAnimationId("ui.checkbox"));
    std::vector<R>& f23 = form(23, 38);
    f23[1] = R::make(R::kButton, 1, -1, 0, 0, 0, 140, 60, 1000, 600);
    f23[3] = button(art.corner, 3, 1090, 70, 48, 48);
    f23[4] = button(art.caption, 2, 170, 150, 360, 60);
    f23[5] = button(art.caption, 2, 170, 220, 360, 60);
    // The tabs are the demo's own, 240 x 96.
    const int16_t tab0 = static_cast<int16_t>(demoart::uiAnimationId("ui.mission.tab.0"));
    const int16_t tab1 = static_cast<int16_t>(demoart::uiAnimationId("ui.mission.tab.1"));
    f23[6] = R::make(R::kCheckBox, 3, tab0, 0, 0, 0, 170, 40, 240, 96);
    f23[7] = R::make(R::kCheckBox, 3, tab1, 0, 0, 0, 440, 40, 240, 96);
    f23[8] = R::make(R::kText, 3, -1, 0, 0, 0, 190, 160, 200, 40);
    f23[10] = R::make(R::kText, 3, -1, 0, 0, 0, 400, 160, 120, 40);
    f23[16] = R::make(R::kText, 3, -1, 0, 0, 0, 560, 150, 540, 120);
    f23[22] = R::make(R::kText, 5, -1, 0, 0, 0, 580, 480, 96, 24);
    f23[25] = R::make(R::kText, 3, -1, 0, 0, 0, 660, 300, 120, 40);
    f23[26] = R::make(R::kText, 3, -1, 0, 0, 0, 600, 300, 60, 40);
    f23[27] = R::make(R::kText, 3, -1, 0, 0, 0, 900, 300, 120, 40);
    f23[28] = R::make(R::kText, 3, -1, 0, 0, 0, 840, 300, 60, 40);
    f23[29] = R::make(R::kImage, 2, -1, 0, 0, 0, 170, 150, 360, 480);
    f23[30] = button(art.caption, 3, 860, 600, 200, 72);
    f23[31] = button(art.cell, 4, 580, 380, 96, 96);
    f23[32] = button(art.cell, 4, 700, 380, 96, 96);
    // Spans x 560 to 1100 and y 370 to 510, around the two cells of elements 31 and 32.
    f23[34] = R::make(R::kImage, 3, -1, 0, 0, 0, 560, 370, 540, 140);
    f23[35] = button(star, 3, 800, 300, 40, 40);
    f23[36] = button(star, 3, 560, 300, 40, 40);
    // Sits 36 right of and 72 below the corner of cell 31, so its bottom meets the cell's: 452 +
    // 24 = 380 + 96 = 476. Element 25 of form 39 has the same offset from its cell 13.
    f23[37] = R::make(R::kText, 5, -1, 0, 0, 0, 616, 452, 56, 24);
    // The reward screen.
    std::vector<R>& f39 = form(39, 26);
    f39[1] = R::make(R::kButton, 1, -1, 0, 0, 0, 140, 60, 1000, 600);
    // The stars step by 210 (170, 380, 590), each with its caption 50 to the right (220, 430,
    // 640). Element 5 covers this one at z 3.
    f39[2] = button(star, 2, 170, 80, 40, 40);
    f39[3] = button(star, 3, 380, 80, 40, 40);
    f39[4] = button(star, 3, 590, 80, 40, 40);
    f39[5] = button(star, 3, 170, 80, 40, 40);
    f39[6] = button(art.caption, 3, 220, 80, 120, 52);
    f39[7] = button(art.caption, 3, 430, 80, 120, 52);
    f39[8] = button(art.caption, 3, 640, 80, 120, 52);
    f39[9] = R::make(R::kImage, 2, -1, 0, 0, 0, 170, 150, 900, 480);
    f39[10] = R::make(R::kButton, 3, -1, 0, 0, 0, 170, 150, 900, 140);
    f39[12] = R::make(R::kImage, 3, -1, 0, 0, 0, 170, 150, 900, 140);
    // The same size as element 12 and 150 further down, which leaves a gap of 10 between the two
    // 140 high rows.
    f39[11] = R::make(R::kImage, 3, -1, 0, 0, 0, 170, 300, 900, 140);
    f39[13] = button(art.cell, 4, 200, 180, 96, 96);
    f39[14] = button(art.cell, 4, 320, 180, 96, 96);
    f39[17] = R::make(R::kText, 4, -1, 0, 0, 0, 200, 155, 300, 24);
    f39[18] = button(art.offer, 4, 880, 190, 168, 60);
    f39[19] = button(star, 4, 940, 190, 60, 60);
    f39[20] = button(art.corner, 4, 940, 190, 60, 60);
    f39[23] = button(art.corner, 4, 1090, 70, 48, 48);
    f39[25] = R::make(R::kText, 5, -1, 0, 0, 0, 236, 252, 56, 24);
    for (int id : {3, 27, 32}) {
        std::vector<R>& growth = form(id, 36);
        growth[26] = button(art.cell, 4, 500, 200, 96, 96);
        growth[29] = button(art.cell, 4, 500, 200, 96, 96);
        growth[35] = button(art.cell, 4, 100, 100, 96, 96);
    }
    return file;
}

// Puts the demo art and the goods forms into the bundle and loads them.
inline DemoUIArt loadGoodsArt(testsupport::BundleDir& bundle) {
    const DemoUIArt art = demoUIArt();
    // The art's bytes are cleared when its archive could not be written, so empty means failure.
    // EXPECT is used since ASSERT cannot return from a function with a result.
    EXPECT_FALSE(art.bytes.empty());
    bundle.put(UIResourceData::kArchive, art.bytes);
    std::string bytes, error;
    EXPECT_TRUE(datafmt::writeUIForm(goodsForms(art), bytes, error)) << error;
    bundle.put(UIResourceData::kFormFile, bytes);
    // Keeps the loader's output off the test log. Only one capture can be open at a time, so each
    // path from here must reach GetCapturedStdout.
    testing::internal::CaptureStdout();
    UIResourceData& ui = UIResourceData::instance();
    const int count = static_cast<int>(art.ids.size());
    ui.loadUIForm(count, art.images, count);
    TWVectorT<int> ids = idList(art.ids);
    ui.loadUIAnimations(ids);
    testing::internal::GetCapturedStdout();
    return art;
}

// A good of no kind the game knows, with the operations the test gives it
// for every screen; each operation appends "op N" to the shared log.
class ScriptedGood : public BaseGood {
public:
    static std::shared_ptr<ScriptedGood> make(std::vector<GoodOperationType> operations,
                                              std::shared_ptr<std::vector<std::string>> log, int quality = 1,
                                              int count = 1, int stackLimit = 1, const std::string& text = "Sword") {
        auto good = std::shared_ptr<ScriptedGood>(new ScriptedGood);
        good->operations_ = std::move(operations);
        good->log_ = std::move(log);
        good->text_ = text;
        good->setProperty(kType, eSundry);
        good->setProperty(kQuality, quality);
        good->setProperty(kCount, count);
        good->setProperty(kStackLimit, stackLimit);
        good->setProperty(kNew, 0);
        return good;
    }
    std::vector<GoodOperationType> getOperationTypes(GoodOperationGUIType) override { return operations_; }
    // The function copies the log pointer and so may outlive the good. A null log makes it do
    // nothing but return 0. For eUnavailable the result is empty, which a caller must test before
    // calling.
    OperationFunction getOperationFunction(GoodOperationGUIType, GoodOperationType op) override {
        if (op == eUnavailable) return {};
        auto log = log_;
        return [log, op] {
            if (log) log->push_back("op " + std::to_string(op));
            return 0;
        };
    }
    // Code under test that copies this good gets null, so it suits only paths that keep the
    // original.
    std::shared_ptr<BaseGood> clone() const override { return nullptr; }
    std::shared_ptr<BaseGood> cloneFull() const override { return nullptr; }
    int32_t getType() const override { return eSundry; }
    CompactFrameID getIcon() const override { return CompactFrameID(1, demoart::uiAnimationId("ui.star"), 0); }
    // Counts its calls and keeps the last detail asked for; lastDetail is -1 until the first.
    // getName returns the same text uncounted.
    std::string getWiki(int32_t detail) override {
        ++wikiCalls;
        lastDetail = detail;
        return text_;
    }
    std::string getName() const override { return text_; }
    std::string getDescription() const override { return ""; }

    int wikiCalls = 0;
    int lastDetail = -1;

private:
    std::vector<GoodOperationType> operations_;
    std::shared_ptr<std::vector<std::string>> log_;
    std::string text_;
};

// A calling screen of a chosen kind: its reactions and its popup-closed
// hook append to the log; it holds the popup as a screen does.
class RecordingGoodsScreen : public TWUILayer, public GoodsPopupParent {
public:
    static RecordingGoodsScreen* create(GoodsScreenKind kind, std::shared_ptr<std::vector<std::string>> log) {
        return engine::createWith<RecordingGoodsScreen>(&RecordingGoodsScreen::init, kind, std::move(log));
    }
    GoodsScreenKind getGoodsScreenKind() const override { return kind_; }
    // The popup is looked up when the reaction runs, not when it is made, so the entry tells
    // whether the popup was already gone by then. The function holds a pointer to this screen's
    // popup_ and must not be called after the screen is freed.
    std::function<void()> getGUIFunction(BaseGood::GoodOperationType op) override {
        auto log = log_;
        const engine::WeakRef<GUIgoodWikiLayer>* popup = &popup_;
        return [log, op, popup] {
            log->push_back("screen " + std::to_string(op) + (openPopup(*popup) ? " (popup up)" : " (popup gone)"));
        };
    }
    // Logs before opening, so "show" precedes whatever the opening itself adds. Kind and place
    // appear as their enum numbers.
    void showGoodWiki(BaseGood::GoodOperationGUIType kind, const std::shared_ptr<BaseGood>& good,
                      posType place) override {
        log_->push_back("show " + std::to_string(kind) + " " + std::to_string(place));
        showGoodsPopup(this, popup_, kind, good, place, true, true, 100);
    }
    void setCurGood(const std::shared_ptr<BaseGood>&) override { log_->push_back("setCurGood"); }
    void openMaterialList() override { log_->push_back("openMaterialList"); }
    void onSubLayerClosed() override { log_->push_back("closed"); }

    // Weak, so it does not keep the popup alive and reads as empty once the popup is freed.
    engine::WeakRef<GUIgoodWikiLayer> popup_;

protected:
    friend struct engine::Creator;
    RecordingGoodsScreen(GoodsScreenKind kind, std::shared_ptr<std::vector<std::string>> log)
        : TWUILayer(engine::Touch::DispatchMode::ONE_BY_ONE), kind_(kind), log_(std::move(log)) {}

private:
    GoodsScreenKind kind_;
    // Must not be null: unlike the good, the screen writes to it without a check.
    std::shared_ptr<std::vector<std::string>> log_;
};

}  // namespace tw::test
