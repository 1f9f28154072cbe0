/*
 * Reads layering rules, loads the source tree into memory and reports the includes that break the
 * rules. parseRules has to run first, since its layers decide which folders loadTree reads; check
 * then hands both to a Checker made for that one call. The Checker works out which layers each
 * layer can reach, turns each include into a project path and compares the layers at both ends.
 * Includes between subfolders of an acyclic layer are collected on the way and searched for cycles
 * once all files are done.
 */
#include "tools/layercheck/LayerCheck.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <set>
#include <sstream>

namespace layercheck {

namespace fs = std::filesystem;

namespace {

// Splits at runs of white space, so repeated blanks give no empty words.
std::vector<std::string> splitWords(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

// Strips '\r' as well, so a rules file with Windows line ends reads the same.
std::string trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return {};
    size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

// The slash test keeps "engine/base" from claiming "engine/base2/x.h"; the size test before it
// keeps the index inside the path.
bool under(const std::string& path, const std::string& folder) {
    return path == folder || (path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
                              path[folder.size()] == '/');
}

// "a/b/../c/./d.h" -> "a/c/d.h"; empty when it climbs above the root.
std::string normalise(const std::string& path) {
    std::vector<std::string> parts;
    std::istringstream in(path);
    for (std::string part; std::getline(in, part, '/');) {
        // Leading, doubled and trailing slashes give empty parts, so "/a//b/" becomes "a/b".
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            if (parts.empty()) return {};
            parts.pop_back();
        } else {
            parts.push_back(part);
        }
    }
    std::string out;
    for (const auto& p : parts) out += (out.empty() ? "" : "/") + p;
    return out;
}

// A path without a slash is returned whole.
std::string topFolder(const std::string& path) { return path.substr(0, path.find('/')); }

// Good for one run: problems and edges pile up in the members and are not cleared. It keeps a
// reference to the rules, which must outlive it.
class Checker {
public:
    // Relies on used layers standing earlier in the list, as parseRules demands. Their reach is
    // then complete, and one union per used layer is enough: with "engine uses base" and "game
    // uses engine", game gets engine and, through it, base.
    explicit Checker(const Rules& rules) : rules_(rules) {
        for (const auto& layer : rules_.layers) {
            std::set<std::string>& reach = reach_[layer.name];
            for (const auto& used : layer.uses) {
                reach.insert(used);
                reach.insert(reach_[used].begin(), reach_[used].end());
            }
            for (const auto& folder : layer.folders) tops_.insert(topFolder(folder));
        }
    }

    std::vector<std::string> run(const Tree& tree) {
        // Group 1 is the opening quote or bracket, group 2 the name. Conditions such as #if are
        // not evaluated, so includes in each branch count.
        static const std::regex include(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
        // One mark per allow entry, set by checkInclude when the entry lets an include through.
        std::vector<bool> used(rules_.allows.size(), false);
        for (const auto& [path, text] : tree) {
            const Layer* layer = layerOf(path);
            if (!layer) {
                problems_.push_back(path + ": in no layer of the rules");
                continue;
            }
            std::istringstream in(text);
            int lineNo = 0;
            for (std::string line; std::getline(in, line);) {
                ++lineNo;
                std::smatch m;
                if (!std::regex_search(line, m, include)) continue;
                std::string target = resolve(tree, path, m[2].str(), m[1].str() == "\"");
                if (target.empty()) continue;
                checkInclude(path, lineNo, m[2].str(), target, *layer, used);
            }
        }
        // Has to wait until all files are read, as the last include may be the one that needs an
        // entry.
        for (size_t i = 0; i < rules_.allows.size(); ++i) {
            const Allow& a = rules_.allows[i];
            const std::string where = "rule line " + std::to_string(a.line) + ": ";
            if (!tree.count(a.file))
                problems_.push_back(where + "allow entry for " + a.file + ", which does not exist");
            else if (!used[i])
                problems_.push_back(where + "allow entry " + a.file + " -> " + a.target + " is not needed any more");
        }
        reportCycles();
        return problems_;
    }

private:
    // Null when no folder contains the path. The result points into rules_.layers, so two files
    // are in the same layer exactly when their pointers are equal.
    const Layer* layerOf(const std::string& path) const {
        const Layer* best = nullptr;
        size_t bestLength = 0;
        for (const auto& layer : rules_.layers)
            for (const auto& folder : layer.folders)
                if (under(path, folder) && folder.size() >= bestLength) {
                    best = &layer;
                    bestLength = folder.size();
                }
        return best;
    }

    // The project path an include names, or empty for a system header.
    std::string resolve(const Tree& tree, const std::string& from, const std::string& name, bool quoted) const {
        // A quoted name is tried beside the including file first, as compilers do, and counts only
        // if that file is in the tree.
        if (quoted) {
            std::string dir = from.substr(0, from.rfind('/') + 1);
            std::string sibling = normalise(dir + name);
            if (!sibling.empty() && tree.count(sibling)) return sibling;
        }
        std::string rooted = normalise(name);
        if (rooted.empty()) return {};
        // A path below a known top folder counts even when the tree lacks the file, so its layer
        // is still checked. The slash is required so that a plain <string> is not mistaken for a
        // folder of that name.
        if (tree.count(rooted) || (rooted.find('/') != std::string::npos && tops_.count(topFolder(rooted))))
            return rooted;
        return {};
    }

    // Tries the ways an include can be lawful in turn: same layer, reachable layer, allow entry.
    // Only what passes none of them becomes a problem.
    void checkInclude(const std::string& path, int lineNo, const std::string& name, const std::string& target,
                      const Layer& layer, std::vector<bool>& used) {
        const std::string where = path + ":" + std::to_string(lineNo) + ": includes \"" + name + "\"";
        const Layer* to = layerOf(target);
        if (!to) {
            problems_.push_back(where + ", which is in no layer");
            return;
        }
        if (to == &layer) {
            if (layer.acyclic) noteFolderEdge(layer, path, target, path + ":" + std::to_string(lineNo));
            return;
        }
        // Returns before the allow entries are looked at, so an entry for an include that is
        // lawful anyway stays unmarked and is reported as not needed.
        if (reach_.at(layer.name).count(to->name)) return;
        for (size_t i = 0; i < rules_.allows.size(); ++i) {
            const Allow& a = rules_.allows[i];
            if (a.file != path) continue;
            // A path target covers that file or folder. A layer target also covers what that layer
            // reaches: if game uses engine, an entry for game lets an include of engine through.
            bool byPath = a.target.find('/') != std::string::npos;
            bool covers = byPath ? under(target, a.target)
                                 : (a.target == to->name || reach_.at(a.target).count(to->name) > 0);
            if (covers) {
                // Only the first entry that fits is marked; a second one covering the same
                // includes alone will be reported.
                used[i] = true;
                return;
            }
        }
        std::string uses;
        for (const auto& name : layer.uses) uses += (uses.empty() ? "" : ", ") + name;
        problems_.push_back(where + " (layer " + to->name + "); layer " + layer.name +
                            (uses.empty() ? " uses no other layer" : " uses only " + uses + " and what is below"));
    }

    // The subfolder of the layer a file sits in: "game/Game/Mission" for
    // "game/Game/Mission/MissionManager.cpp"; the layer folder for its own files.
    std::string unitOf(const Layer& layer, const std::string& path) const {
        for (const auto& folder : layer.folders) {
            if (!under(path, folder)) continue;
            // For a path equal to the folder, size + 1 would lie past the end and substr would
            // throw; the min prevents that.
            std::string rest = path.substr(std::min(path.size(), folder.size() + 1));
            size_t slash = rest.find('/');
            return slash == std::string::npos ? folder : folder + "/" + rest.substr(0, slash);
        }
        return path;
    }

    // Keeps the first include found for each pair of folders as its example. Includes within one
    // subfolder are dropped, so no edge leads from a folder to itself.
    void noteFolderEdge(const Layer& layer, const std::string& from, const std::string& to, const std::string& where) {
        std::string a = unitOf(layer, from), b = unitOf(layer, to);
        if (a == b) return;
        auto& edges = edges_[layer.name];
        if (!edges.count({a, b})) edges[{a, b}] = where;
    }

    // Strongly connected folders: each group of two or more is a cycle.
    void reportCycles() {
        for (const auto& layerEdges : edges_) {
            // Named, not bound: lambdas below capture them (clang 14 cannot
            // capture structured bindings).
            const std::string& layerName = layerEdges.first;
            const auto& edges = layerEdges.second;
            std::map<std::string, std::vector<std::string>> next;
            for (const auto& [edge, where] : edges) next[edge.first].push_back(edge.second);
            // Tarjan's algorithm: index is the order of first visit, low the smallest index found
            // reachable among folders still on the stack. With a -> b and b -> a, a gets 0 and b
            // gets 1; b sees a on the stack and its low drops to 0, so b stays there until a
            // closes the group with both.
            std::map<std::string, int> index, low;
            std::vector<std::string> stack;
            std::set<std::string> onStack;
            int counter = 0;
            // A std::function, because the lambda has to call itself by name.
            std::function<void(const std::string&)> visit = [&](const std::string& v) {
                index[v] = low[v] = counter++;
                stack.push_back(v);
                onStack.insert(v);
                for (const auto& w : next[v]) {
                    if (!index.count(w)) {
                        visit(w);
                        low[v] = std::min(low[v], low[w]);
                    } else if (onStack.count(w)) {
                        // A folder already off the stack belongs to a finished group that cannot
                        // lead back here, so it must not lower the value.
                        low[v] = std::min(low[v], index[w]);
                    }
                }
                // Not the first folder of its group: it stays on the stack for that one to
                // collect.
                if (low[v] != index[v]) return;
                std::set<std::string> group;
                std::string w;
                do {
                    w = stack.back();
                    stack.pop_back();
                    onStack.erase(w);
                    group.insert(w);
                } while (w != v);
                if (group.size() < 2) return;
                std::string text = "folders of layer " + layerName + " include each other:";
                // Lists each edge with both ends in the group, so the message shows all the places
                // where the cycle could be cut.
                for (const auto& [edge, where] : edges)
                    if (group.count(edge.first) && group.count(edge.second))
                        text += " " + edge.first + " -> " + edge.second + " (" + where + ");";
                text.pop_back();
                problems_.push_back(text);
            };
            // Starting points are folders that include another; a folder that is only included is
            // reached from those.
            for (const auto& [edge, where] : edges)
                if (!index.count(edge.first)) visit(edge.first);
        }
    }

    const Rules& rules_;
    // By layer name, the names of the layers it may include, direct or not; the layer itself is
    // not in its own set.
    std::map<std::string, std::set<std::string>> reach_;
    std::set<std::string> tops_;
    // By layer name, then by (from, to) folder pair: the "file:line" of the first such include.
    std::map<std::string, std::map<std::pair<std::string, std::string>, std::string>> edges_;
    std::vector<std::string> problems_;
};

}  // namespace

// Reads in one pass, so a layer must be defined before a rule names it. On failure, rules still
// holds what was read up to the bad line.
bool parseRules(const std::string& text, Rules& rules, std::string& error) {
    rules = Rules{};
    // Positions rather than pointers, since the vector moves its elements as it grows.
    std::map<std::string, size_t> layerIndex;
    std::map<std::string, std::string> folderOwner;
    std::istringstream in(text);
    int lineNo = 0;
    auto fail = [&](const std::string& why) {
        error = "rule line " + std::to_string(lineNo) + ": " + why;
        return false;
    };
    for (std::string line; std::getline(in, line);) {
        ++lineNo;
        std::string body = trim(line);
        if (body.empty() || body[0] == '#') continue;
        std::string reason;
        // The first " -- " starts the reason; later ones stay part of it. The line is trimmed, so
        // the match cannot be at its very start and some text is left before it.
        size_t dashes = body.find(" -- ");
        if (dashes != std::string::npos) {
            reason = trim(body.substr(dashes + 4));
            body = body.substr(0, dashes);
        }
        std::vector<std::string> w = splitWords(body);
        if (w[0] == "layer") {
            if (w.size() < 3) return fail("a layer needs a name and at least one folder");
            Layer layer;
            layer.name = w[1];
            if (layerIndex.count(layer.name)) return fail("layer " + layer.name + " is defined twice");
            size_t i = 2;
            for (; i < w.size() && w[i] != "uses"; ++i) {
                std::string folder = normalise(w[i]);
                if (folder.empty()) return fail("bad folder " + w[i]);
                // Compared after normalising, so "engine" and "engine/" clash, while "engine" and
                // "engine/base" may belong to different layers.
                if (folderOwner.count(folder)) return fail(folder + " already belongs to " + folderOwner[folder]);
                folderOwner[folder] = layer.name;
                layer.folders.push_back(folder);
            }
            if (layer.folders.empty()) return fail("layer " + layer.name + " has no folder");
            if (i < w.size() && i + 1 == w.size()) return fail("'uses' needs at least one layer");
            // Steps over the word "uses"; without it, i is already at the end and the loop does
            // not run.
            for (++i; i < w.size(); ++i) {
                // Only layers defined above may be used, so the layers cannot form a cycle.
                if (!layerIndex.count(w[i])) return fail("layer " + w[i] + " is not defined above this line");
                layer.uses.push_back(w[i]);
            }
            // Entered only after its uses are read, so a layer cannot use itself. The size before
            // the push is the new layer's position.
            layerIndex[layer.name] = rules.layers.size();
            rules.layers.push_back(std::move(layer));
        } else if (w[0] == "acyclic") {
            if (w.size() != 2 || !layerIndex.count(w[1])) return fail("acyclic needs one defined layer");
            rules.layers[layerIndex[w[1]]].acyclic = true;
        } else if (w[0] == "allow") {
            if (w.size() != 3) return fail("allow needs a file and a layer or path");
            if (reason.empty()) return fail("allow needs a reason after ' -- '");
            // Normalised to match the tree's keys; the line number lets a later report point at
            // the rule.
            Allow a{normalise(w[1]), w[2], reason, lineNo};
            if (a.target.find('/') != std::string::npos)
                a.target = normalise(a.target);
            else if (!layerIndex.count(a.target))
                return fail("unknown layer " + a.target);
            rules.allows.push_back(std::move(a));
        } else {
            return fail("unknown rule '" + w[0] + "'");
        }
    }
    if (rules.layers.empty()) {
        error = "no layers defined";
        return false;
    }
    return true;
}

// Reads whole top folders, not just the layers' own, so that check can find files that no layer
// claims. A top folder missing under root is skipped.
Tree loadTree(const std::string& root, const Rules& rules) {
    static const std::set<std::string> kExtensions = {".h", ".hh", ".hpp", ".inl", ".c", ".cc", ".cpp", ".cxx"};
    std::set<std::string> tops;
    for (const auto& layer : rules.layers)
        for (const auto& folder : layer.folders) tops.insert(topFolder(folder));
    Tree tree;
    for (const auto& top : tops) {
        fs::path base = fs::path(root) / top;
        std::error_code ec;
        if (!fs::is_directory(base, ec)) continue;
        // The error_code forms report trouble through ec instead of throwing, and ec ends the
        // walk.
        for (auto it = fs::recursive_directory_iterator(base, ec); !ec && it != fs::recursive_directory_iterator();
             it.increment(ec)) {
            if (!it->is_regular_file(ec) || !kExtensions.count(it->path().extension().string())) continue;
            std::ifstream file(it->path(), std::ios::binary);
            std::ostringstream text;
            text << file.rdbuf();
            // Relative and '/'-separated on each platform, the same form normalise gives, so
            // resolve can look includes up directly.
            tree[fs::relative(it->path(), root).generic_string()] = text.str();
        }
    }
    return tree;
}

// A fresh Checker for each call, so nothing found in one carries over to the next.
std::vector<std::string> check(const Tree& tree, const Rules& rules) { return Checker(rules).run(tree); }

}  // namespace layercheck
