#pragma once

namespace engine {

class Label;

// The three layout steps of a label with a font atlas. They read and write
// the label's letter records, text and content size directly.
class LabelTextFormatter {
public:
    // Places every letter and sets the content size; false for an empty text.
    static bool layoutLetters(Label* label);
    // Rewrites the text with line feeds so that lines fit the maximum line
    // width: Latin text breaks after white space, CJK text at any letter.
    static bool wrapLines(Label* label);
    // Shifts each line for centred or right alignment.
    static bool alignLines(Label* label);
};

}  // namespace engine
