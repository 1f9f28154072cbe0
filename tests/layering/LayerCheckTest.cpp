/*
 * Checks the include-layer checker in two halves: parseRules turns rule text into Rules or one
 * error, and check compares a Tree of paths and contents with those Rules and returns a list of
 * problem lines. Trees are either written inline or read from disk with loadTree, which takes the
 * rules too, so the rules are parsed first. The expected messages are compared word for word, so a
 * change to the checker's wording has to be made here as well.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/Files.h"
#include "tools/layercheck/LayerCheck.h"

using layercheck::Rules;
using layercheck::Tree;

namespace {

// EXPECT is used because a fatal ASSERT cannot stand in a function that returns a value. A parse
// failure is therefore recorded, and the test goes on with whatever the rules hold.
Rules parsed(const std::string& text) {
    Rules rules;
    std::string error;
    EXPECT_TRUE(layercheck::parseRules(text, rules, error)) << error;
    return rules;
}

const char* kThreeLayers =
    "layer low lib/low\n"
    "layer mid lib/mid uses low\n"
    "layer top lib/top lib/extra uses mid\n";

}  // namespace

// The tree under tests/data/layering breaks the rule once, in Wrong.cpp; its
// hub reaches up through an allow entry and Top.h skips a layer downwards.
// (The source tree itself is checked by the "layering" test, which runs the
// tool.)
TEST(LayerCheck, FixtureTreeFailsOnTheWrongIncludeOnly) {
    const std::string root = testsupport::dataPath("layering");
    Rules rules = parsed(testsupport::readFile(root + "/rules.txt"));
    Tree tree = layercheck::loadTree(root, rules);
    // Pins the number of sources loaded, so a fixture file that is added or no longer picked up
    // shows here and not only through a changed problem list.
    ASSERT_EQ(tree.size(), 5u);
    EXPECT_EQ(layercheck::check(tree, rules),
              (std::vector<std::string>{
                  "lib/low/Wrong.cpp:3: includes \"lib/mid/Mid.h\" (layer mid); layer low uses no other layer"}));
}

// Runs small in-memory trees against the three layers, without touching the disk. An empty problem
// list means that the tree has to pass.
TEST(LayerCheck, ReportsEachKindOfProblem) {
    struct Case {
        const char* what;
        std::string extraRules;
        Tree tree;
        std::vector<std::string> problems;
    };
    const Case cases[] = {
        {"a relative include climbing into a higher layer",
         "",
         {{"lib/low/A.cpp", "#include \"../mid/M.h\"\n"}, {"lib/mid/M.h", ""}},
         {"lib/low/A.cpp:1: includes \"../mid/M.h\" (layer mid); layer low uses no other layer"}},
        {"lower layers are reachable through the layer between; system headers are ignored",
         "",
         {{"lib/top/T.cpp", "#include <vector>\n#include \"SDL.h\"\n  #  include \"lib/low/L.h\"\n"},
          {"lib/low/L.h", ""}},
         {}},
        {"a layer may span several folders",
         "",
         {{"lib/extra/E.cpp", "#include \"lib/top/T.h\"\n"}, {"lib/top/T.h", ""}},
         {}},
        {"files and included folders outside every layer",
         "",
         {{"lib/loose/X.cpp", "#include \"lib/low/L.h\"\n"},
          {"lib/low/L.cpp", "#include \"lib/gone/G.h\"\n"},
          {"lib/low/L.h", ""}},
         {"lib/loose/X.cpp: in no layer of the rules",
          "lib/low/L.cpp:1: includes \"lib/gone/G.h\", which is in no layer"}},
        {"an allow entry covers one file and one header, and is reported once unused",
         "allow lib/low/Hub.cpp lib/top/T.h -- a hub\nallow lib/low/Old.cpp mid -- gone\n",
         {{"lib/low/Hub.cpp", "#include \"lib/top/T.h\"\n#include \"lib/top/U.h\"\n"},
          {"lib/low/Old.cpp", ""},
          {"lib/top/T.h", ""},
          {"lib/top/U.h", ""}},
         {"lib/low/Hub.cpp:2: includes \"lib/top/U.h\" (layer top); layer low uses no other layer",
          "rule line 5: allow entry lib/low/Old.cpp -> mid is not needed any more"}},
        {"subfolders of an acyclic layer that include each other",
         "acyclic mid\n",
         {{"lib/mid/a/A.cpp", "#include \"lib/mid/b/B.h\"\n"},
          {"lib/mid/b/B.h", ""},
          {"lib/mid/b/B.cpp", "\n#include \"lib/mid/a/A.h\"\n"},
          {"lib/mid/a/A.h", ""},
          {"lib/mid/c/C.cpp", "#include \"lib/mid/a/A.h\"\n"}},
         {"folders of layer mid include each other: lib/mid/a -> lib/mid/b (lib/mid/a/A.cpp:1); "
          "lib/mid/b -> lib/mid/a (lib/mid/b/B.cpp:2)"}},
    };
    for (const Case& c : cases) {
        Rules rules = parsed(std::string(kThreeLayers) + c.extraRules);
        // Compares the whole list, so an extra problem or a different order fails too.
        EXPECT_EQ(layercheck::check(c.tree, rules), c.problems) << c.what;
    }
}

// Each text has to be refused with exactly the given message. Layers can only use those defined
// above them, which also rules out a layer using itself, and "x/" counts as the same folder as
// "x".
TEST(LayerCheck, RejectsMalformedRules) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"layer a x\nlayer b y uses c\n", "rule line 2: layer c is not defined above this line"},
        {"layer a x uses a\n", "rule line 1: layer a is not defined above this line"},
        {"layer a x\nlayer b x/\n", "rule line 2: x already belongs to a"},
        {"layer a x\nallow x/F.cpp a\n", "rule line 2: allow needs a reason after ' -- '"},
        {"layer a x\nallow x/F.cpp b -- why\n", "rule line 2: unknown layer b"},
        {"layer a x\nacyclic b\n", "rule line 2: acyclic needs one defined layer"},
        {"layer a\n", "rule line 1: a layer needs a name and at least one folder"},
        {"layers a x\n", "rule line 1: unknown rule 'layers'"},
        {"# nothing\n", "no layers defined"},
    };
    for (const auto& c : cases) {
        Rules rules;
        std::string error;
        EXPECT_FALSE(layercheck::parseRules(c.text, rules, error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
}

// The project's own rule on a small tree: a screen stands above the game and
// includes the game manager; the game includes no screen. A folder's
// README is not a source, whatever it quotes.
TEST(LayerCheck, ScreensStandAboveTheGame) {
    // Reads the project's live rules, so renaming the game, component or screens layer there also
    // changes the message expected at the end of this test.
    const Rules rules = parsed(testsupport::readFile(testsupport::dataRoot() + "/../../cmake/layers.txt"));
    testsupport::TempDir root;
    root.write("game/Game/GameState/GameManager.h", "");
    root.write("game/Screens/world/README.md", "Screens include \"game/AppDelegate/AppDelegate.h\" never.\n");
    root.write("game/Screens/world/Hub.h", "#include \"game/Game/GameState/GameManager.h\"\n");
    root.write("game/Screens/world/Hub.cpp", "#include \"game/Screens/world/Hub.h\"\n");
    // Only what is about the tree's own files: the rule's allow entries name
    // engine files this tree does not have.
    const auto gameProblems = [&rules](const Tree& tree) {
        std::vector<std::string> found;
        // Problems about a file start with its path, while those about a rule start with "rule
        // line", so the prefix test drops the unused allow entries.
        for (const std::string& p : layercheck::check(tree, rules))
            if (p.rfind("game/", 0) == 0) found.push_back(p);
        return found;
    };

    Tree tree = layercheck::loadTree(root.path(), rules);
    EXPECT_EQ(tree.count("game/Screens/world/README.md"), 0u);
    EXPECT_EQ(tree.size(), 3u);
    EXPECT_EQ(gameProblems(tree), std::vector<std::string>{});

    // The game now includes a screen, the forbidden direction. The tree has to be loaded again,
    // because the one above was read before this file was written.
    root.write("game/Game/GameState/GameManager.cpp", "#include \"game/Screens/world/Hub.h\"\n");
    tree = layercheck::loadTree(root.path(), rules);
    EXPECT_EQ(gameProblems(tree),
              (std::vector<std::string>{"game/Game/GameState/GameManager.cpp:1: includes \"game/Screens/world/Hub.h\" "
                                        "(layer screens); layer game uses only component and what is below"}));
}
