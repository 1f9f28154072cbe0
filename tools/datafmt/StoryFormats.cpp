/*
 * Builds the story and tutorial XML as tinyxml2 trees and prints them to strings. Both writers
 * make the same three levels under a declaration: a root, groups, and items whose data sits
 * entirely in attributes. The document owns every element, so the tree lives only until the writer
 * returns its text.
 */
#include "tools/datafmt/StoryFormats.h"

#include <tinyxml2.h>

namespace tw::datafmt {

namespace {

std::string printed(tinyxml2::XMLDocument& doc) {
    tinyxml2::XMLPrinter printer;
    doc.Print(&printer);
    // The buffer belongs to the printer, so it is copied into the returned string before the
    // printer is destroyed.
    return printer.CStr();
}

}  // namespace

std::string writeStoryFile(const std::vector<std::vector<std::string>>& groups) {
    tinyxml2::XMLDocument doc;
    doc.InsertEndChild(doc.NewDeclaration());
    tinyxml2::XMLElement* root = doc.NewElement("Story");
    doc.InsertEndChild(root);
    // An empty group still gets its element, so the positions of later groups do not shift.
    for (const auto& group : groups) {
        tinyxml2::XMLElement* g = doc.NewElement("Group");
        root->InsertEndChild(g);
        for (const std::string& line : group) {
            tinyxml2::XMLElement* e = doc.NewElement("Line");
            e->SetAttribute("Value", line.c_str());
            g->InsertEndChild(e);
        }
    }
    return printed(doc);
}

std::string writeTeachFile(const std::vector<TeachStepSpec>& steps) {
    tinyxml2::XMLDocument doc;
    doc.InsertEndChild(doc.NewDeclaration());
    tinyxml2::XMLElement* root = doc.NewElement("Teach");
    doc.InsertEndChild(root);
    tinyxml2::XMLElement* group = doc.NewElement("Steps");
    root->InsertEndChild(group);
    for (const TeachStepSpec& s : steps) {
        tinyxml2::XMLElement* e = doc.NewElement("Step");
        // Numbers are joined by commas without spaces: {10, 20, 300, 40} gives "10,20,300,40".
        const std::string rect = std::to_string(s.rect[0]) + "," + std::to_string(s.rect[1]) + "," +
                                 std::to_string(s.rect[2]) + "," + std::to_string(s.rect[3]);
        const std::string pos = std::to_string(s.pos[0]) + "," + std::to_string(s.pos[1]);
        e->SetAttribute("Rect", rect.c_str());
        e->SetAttribute("Pos", pos.c_str());
        e->SetAttribute("Width", s.width);
        e->SetAttribute("Info", s.info.c_str());
        e->SetAttribute("WaitTime", s.waitTime);
        group->InsertEndChild(e);
    }
    return printed(doc);
}

}  // namespace tw::datafmt
