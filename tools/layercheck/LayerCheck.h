#pragma once

#include <map>
#include <string>
#include <vector>

// The include check behind the project's layering rule. A rules file names
// the layers (folders), which lower layers each may use, and the few files
// allowed to reach up, each with its reason:
//
//   layer  NAME FOLDER... [uses LAYER...]   lower layers are reachable transitively
//   acyclic NAME                            the layer's subfolders include each other one way only
//   allow  FILE LAYER|PATH -- REASON        FILE may include that layer (or that header/folder)
//
// A file belongs to the layer with the longest folder that contains it.
namespace layercheck {

struct Layer {
    std::string name;
    std::vector<std::string> folders;
    std::vector<std::string> uses;
    bool acyclic = false;
};

struct Allow {
    std::string file;
    std::string target;  // a layer name, or a path when it holds a '/'
    std::string reason;
    int line = 0;
};

struct Rules {
    std::vector<Layer> layers;
    std::vector<Allow> allows;
};

// False with a message naming the line on a malformed rule, an unknown
// layer, a folder claimed twice or a cycle between layers.
bool parseRules(const std::string& text, Rules& rules, std::string& error);

// Source files by path relative to the root ('/'-separated), with their text.
using Tree = std::map<std::string, std::string>;

// Every C and C++ source and header under the top folders the layers live
// in (for "engine/base", the whole of "engine").
Tree loadTree(const std::string& root, const Rules& rules);

// One line per problem, "file:line: what", in file order; empty when the tree
// keeps the rules. Also reports files in no layer, allow entries that no
// include needs, and include cycles between the folders of an acyclic layer.
std::vector<std::string> check(const Tree& tree, const Rules& rules);

}  // namespace layercheck
