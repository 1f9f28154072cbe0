/*
 * Builds the demo data in memory, runs the checker over it and asserts which problems come out,
 * for the demo as it stands and for copies with faults put in. Faults enter either as text edits
 * to the sources before they are built, or as entries erased from a finished DataSet. Checking a
 * set also leaves its forms in the UIResourceData singleton, so the tests that ask for a widget's
 * animation or action check first and query the instance afterwards.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/Files.h"
#include "tests/tools/datagen/DemoSupport.h"
#include "tools/datacheck/DataCheck.h"
#include "tools/datacheck/FaceCheck.h"
#include "tools/datacheck/SceneUICheck.h"
#include "game/Component/UI/UIResourceData.h"
#include "game/Game/GameState/GameStateManager.h"
#include "tools/datagen/DataGen.h"
#include "tools/demoart/DemoArt.h"
#include "tools/demoart/FrontHosts.h"

namespace {

using tw::datacheck::DataSet;
using tw::datacheck::Problem;

// The demo sources with some texts replaced, built and checked.
std::vector<Problem> checkEdited(const std::vector<demotest::Edit>& edits) {
    testsupport::TempDir dir;
    std::string root = dir / "demo", error;
    // EXPECT and not ASSERT in this helper: ASSERT's bare return does not compile in a function
    // that returns a vector. After a failed step the check still runs, on whatever outputs holds
    // by then.
    EXPECT_TRUE(demotest::copyWithEdits(root, edits, error)) << error;
    tw::datagen::Outputs outputs;
    EXPECT_TRUE(tw::datagen::generate(root, outputs, error)) << error;
    return tw::datacheck::checkQuietly(demotest::inMemorySet(outputs));
}

// Gives an empty string when a problem matches, and otherwise a message listing each problem seen,
// so comparing with "" prints the whole list on failure. File and where must be equal, what need
// only occur in the text; other problems beside the match are ignored.
std::string found(const std::vector<Problem>& problems, const std::string& file, const std::string& where,
                  const std::string& what) {
    std::string all;
    for (const Problem& p : problems) {
        if (p.file == file && p.where == where && p.what.find(what) != std::string::npos) return "";
        all += "\n  " + p.text();
    }
    return "expected " + file + ": " + where + ": ..." + what + "...; got:" + all;
}

TEST(FaceCheck, TheDemoFacesFileReadsAndEveryButtonOfItsFormsSaysSomething) {
    const DataSet set = demotest::inMemorySet(demotest::builtDemo());
    const std::string* text = set.find("uifaces.txt");
    ASSERT_NE(text, nullptr);
    tw::datacheck::UIFaces faces;
    std::string error;
    ASSERT_TRUE(tw::datacheck::parseFaces(*text, faces, error)) << error;
    EXPECT_FALSE(faces.plates.empty());
    EXPECT_FALSE(faces.captions.empty());
    EXPECT_EQ(faces.ribbons.size(), 1u);
    bool revive = false;
    // words and names are keyed by the same animation id, so a word is tied to its face's name
    // through it.
    for (const auto& [id, word] : faces.words) revive = revive || (faces.names[id] == "ui.face.go.revive" && word == "复活");
    EXPECT_TRUE(revive);
    // Only problems about the faces file, plain plates and backdrops fail here; one of another
    // kind in the demo passes this test.
    for (const Problem& p : tw::datacheck::checkQuietly(set))
        EXPECT_TRUE(p.file != "uifaces.txt" && p.what.find("plain plate") == std::string::npos &&
                    p.what.find("backdrop") == std::string::npos)
            << p.text();
}

// The green plate with only a coin on it said nothing of what a press does:
// an offer's buy (for money, not copper), a reward's receive, the
// settlement's open-all (for ingots). Each now says it in words.
TEST(FaceCheck, TheButtonsThatBuyReceiveOrOpenEveryBoxSaySoInWords) {
    const DataSet set = demotest::inMemorySet(demotest::builtDemo());
    tw::datacheck::checkQuietly(set);  // leaves the set's forms read
    const std::string* text = set.find("uifaces.txt");
    ASSERT_NE(text, nullptr);
    tw::datacheck::UIFaces faces;
    std::string error;
    ASSERT_TRUE(tw::datacheck::parseFaces(*text, faces, error)) << error;
    struct Case {
        int form, widget;
        const char* face;
        const char* word;
    };
    const Case cases[] = {{61, 10, "ui.face.green.buy", "购买"},
                          {61, 9, "ui.face.green.buy", "购买"},
                          {11, 31, "ui.face.green.buy", "购买"},
                          {39, 18, "ui.face.green.receive", "领取"},
                          {36, 37, "ui.face.green.openall", "全部开启"}};
    const tw::UIResourceData& ui = tw::UIResourceData::instance();
    for (const Case& c : cases) {
        const int own = tw::demoart::uiAnimationId(c.face);
        auto word = faces.words.find(own);
        ASSERT_NE(word, faces.words.end()) << c.face << " has no word";
        EXPECT_EQ(word->second, c.word) << c.face;
        // A front scene's form names the face's copy in its host.
        int animation = own, firstAction = 0;
        // Whatever animation and firstAction hold after this call is what the widget must carry;
        // if it leaves them as they are, that is the face's own id and action 0.
        tw::demoart::frontUIPlace(c.form, c.face, animation, firstAction);
        EXPECT_EQ(ui.getWidgetAnimationID(c.form, c.widget), animation) << "form " << c.form << " widget " << c.widget;
        EXPECT_EQ(ui.getWidgetActionID(c.form, c.widget), firstAction) << "form " << c.form << " widget " << c.widget;
    }
}

// The revive box's price is paid in ingots: a star beside it said nothing
// of what the revive costs.
TEST(FaceCheck, TheRevivePriceStandsBesideTheIngotIcon) {
    const DataSet set = demotest::inMemorySet(demotest::builtDemo());
    tw::datacheck::checkQuietly(set);  // leaves the set's forms read
    const tw::UIResourceData& ui = tw::UIResourceData::instance();
    constexpr int kReviveForm = 50, kBesideThePrice = 7, kIngots = 1;
    EXPECT_EQ(ui.getWidgetAnimationID(kReviveForm, kBesideThePrice), tw::demoart::uiAnimationId("ui.money"));
    // The animation alone does not prove the icon: the action picks which one of ui.money is
    // shown, so both are compared.
    EXPECT_EQ(ui.getWidgetActionID(kReviveForm, kBesideThePrice), kIngots);
}

TEST(FaceCheck, AFacesLineOfNoKnownShapeIsRefusedWithItsNumber) {
    struct Case {
        const char* text;
        bool good;
    };
    const Case cases[] = {{"face 3 ui.face.go.revive 复活\nplate 5 ui.button.go\ncaption 8 ui.button\ntitled 9 ui.offer.ribbon\n", true},
                          {"face 3 ui.face.small.quit 退出 游戏\n", true},  // a word may hold a space
                          {"face 3 ui.face.go.revive\n", false},             // a face without its word
                          {"plate 5 ui.button.go extra\n", false},           // a plate with one
                          {"knob 5 ui.button.go\n", false},
                          {"plate -1 ui.button.go\n", false},
                          {"plate ui.button.go\n", false}};
    for (const Case& c : cases) {
        tw::datacheck::UIFaces faces;
        std::string error;
        EXPECT_EQ(tw::datacheck::parseFaces(c.text, faces, error), c.good) << c.text;
        if (!c.good) {
            EXPECT_NE(error.find("line 1"), std::string::npos) << error;
        }
    }
}

TEST(FaceCheck, ABlankButtonAPanelWithoutItsBackdropAndABareRibbonAreNamedByFormAndWidget) {
    // The four faults sit in different widgets and go into one build, so the demo is generated
    // once and each is then looked up in the same list.
    const std::vector<Problem> problems = checkEdited({
        {"uiforms.json", "\"animation\": \"ui.face.go.revive\"", "\"animation\": \"ui.button.go\""},
        {"uiforms.json", "\"z\": 30, \"animation\": \"ui.goods.panel\", ", "\"z\": 30, "},
        {"uiforms.json", "\"ui.offer.ribbon\", \"action\": 4", "\"ui.offer.ribbon\", \"action\": 0"},
        {"uiforms.json", "\"ui.face.green.openall\"", "\"ui.buy\""},
    });
    EXPECT_EQ(found(problems, "uiform.bin", "form 50 widget 2", "plain plate"), "");
    EXPECT_EQ(found(problems, "uiform.bin", "form 10 widget 65", "the backdrop of the goods pop-up"), "");
    // The animation is still the ribbon here and only its action went from 4 to 0, so the check
    // has to look at the action too.
    EXPECT_EQ(found(problems, "uiform.bin", "form 64 widget 2", "a ribbon without its title"), "");
    EXPECT_EQ(found(problems, "uiform.bin", "form 36 widget 37", "plain plate"), "");
}

TEST(FaceCheck, ASetWithoutItsFacesFileOrAnImageAScreenNamesIsReported) {
    DataSet set = demotest::inMemorySet(demotest::builtDemo());
    set.files.erase("uifaces.txt");
    set.files.erase("xian.png");
    const std::vector<Problem> problems = tw::datacheck::checkQuietly(set);
    // where is empty, as a file that is absent has no record to point at.
    EXPECT_EQ(found(problems, "uifaces.txt", "", "missing"), "");
    EXPECT_EQ(found(problems, "xian.png", "", "missing, while the goods and skill texts (the separator line) names it"), "");
}

// The main menu keeping only animation 2 loses what its options box shows
// from 14 (the switch, the tick, its buttons): each is named with the scene.
TEST(FaceCheck, AFrontSceneThatDropsAnAnimationOfABoxItOpensIsNamedWithTheBoxsElements) {
    const DataSet set = demotest::inMemorySet(demotest::builtDemo());
    std::vector<Problem> problems = tw::datacheck::checkQuietly(set);  // leaves the set's forms read
    // The whole demo gives no such problem, so the ones found below come from the narrowed list
    // alone.
    for (const Problem& p : problems) EXPECT_EQ(p.what.find("is not loaded by"), std::string::npos) << p.text();
    const tw::SceneUIList narrow{tw::GameStateManager::kMainMenu, "main menu", {2}};
    std::vector<std::string> found;
    // Calls this one check directly, with a single made-up scene that keeps only animation 2, over
    // the forms the singleton already holds; the set itself is not changed.
    tw::datacheck::checkSceneUIAnimations(tw::UIResourceData::instance(), {narrow},
                                          [&](const std::string& where, const std::string& what) {
                                              found.push_back(where + ": " + what);
                                          });
    // One widget of form 38 is enough, whatever its number: rfind at position 0 tests how the line
    // begins.
    bool tick = false;
    for (const std::string& f : found)
        tick = tick || (f.rfind("form 38 widget ", 0) == 0 &&
                        f.find("UI animation 14 is not loaded by the main menu scene, which keeps 2") != std::string::npos);
    EXPECT_TRUE(tick) << testing::PrintToString(found);
}

}  // namespace
