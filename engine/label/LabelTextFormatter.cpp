/*
 * Lays out a label's text in separate passes that share the label's letter records. layoutLetters
 * places the letters and sets the content size, wrapLines uses those positions to decide where to
 * insert line feeds, and alignLines moves finished lines sideways. Wrapping replaces the text but
 * not the records, so layoutLetters has to run again before the records match the text and
 * alignLines can use them. The latter two go through limitShowCount_ letters, a count that
 * layoutLetters resets.
 */
#include "engine/label/LabelTextFormatter.h"

#include <algorithm>

#include "engine/base/Console.h"
#include "engine/base/Director.h"
#include "engine/base/StringUtils.h"
#include "engine/label/FontAtlas.h"
#include "engine/label/Label.h"

namespace engine {

namespace {

void appendUnits(std::vector<char16_t>& to, const std::vector<char16_t>& units) {
    to.insert(to.end(), units.begin(), units.end());
}

}  // namespace

// Works in pixels with y pointing up: the pen starts at the top edge of the text and drops by one
// line height per line feed. Positions and content size are divided by the content scale factor
// only when they are stored.
bool LabelTextFormatter::layoutLetters(Label* label) {
    const std::u16string& text = label->currentUTF16String_;
    const int count = static_cast<int>(text.size());
    // Reset before the early return, so that an empty text does not leave the old count to the
    // other passes.
    label->limitShowCount_ = 0;
    if (count == 0) return false;

    const float lineHeight = label->commonLineHeight_;
    const auto totalHeight = static_cast<unsigned int>(lineHeight * static_cast<float>(label->currNumLines_));
    const float scale = Director::getInstance()->getContentScaleFactor();
    const std::vector<int>& kernings = label->horizontalKernings_;

    int startY = static_cast<int>(totalHeight);
    unsigned int visibleHeight = totalHeight;
    if (label->labelHeight_ > 0) {
        const float labelHeightPixel = static_cast<float>(label->labelHeight_) * scale;
        if (static_cast<float>(totalHeight) > labelHeightPixel && lineHeight > 0.0f) {
            // Only whole lines count as visible: a height of 50 pixels with lines of 20 gives 2
            // lines and a visible height of 40.
            const int numLines = static_cast<int>(labelHeightPixel / lineHeight);
            visibleHeight = static_cast<unsigned int>(lineHeight * static_cast<float>(numLines));
        }
        switch (label->vAlignment_) {
            case TextVAlignment::TOP: startY = static_cast<int>(labelHeightPixel); break;
            case TextVAlignment::CENTER:
                // With a label height of 50 and 40 visible, the text starts at 45, leaving 5
                // pixels free above and below.
                startY = static_cast<int>((labelHeightPixel + static_cast<float>(visibleHeight)) / 2.0f);
                break;
            case TextVAlignment::BOTTOM: startY = static_cast<int>(visibleHeight); break;
            default: startY = static_cast<int>(totalHeight); break;
        }
    }

    int nextFontPositionX = 0;
    int nextFontPositionY = startY;
    int longestLine = 0;
    FontAtlas* atlas = label->fontAtlas_;
    FontLetterDefinition letterDef;  // the last one looked up
    for (int i = 0; i < count; ++i) {
        const char16_t c = text[static_cast<size_t>(i)];
        int offsetX, offsetY, advance;
        if (atlas && atlas->getLetterDefinitionForChar(c, letterDef)) {
            offsetX = static_cast<int>(letterDef.offsetX);
            offsetY = static_cast<int>(letterDef.offsetY);
            advance = letterDef.xAdvance;
        } else {
            // letterDef is reused for the whole loop, so a failed lookup must clear the valid flag
            // left by the letter before.
            letterDef.validDefinition = false;
            offsetX = offsetY = advance = -1;
            letterDef.xAdvance = -1;
        }

        if (c == u'\n') {
            // A line feed gets a record too, which keeps record indices equal to text indices;
            // alignLines depends on that.
            label->recordPlaceholderInfo(i);
            // Starting at 40 with lines of 20, the first line feed moves the pen to 20 and layout
            // goes on; the second moves it to 0 and ends the loop.
            nextFontPositionY = static_cast<int>(static_cast<float>(nextFontPositionY) - lineHeight);
            // Below a fixed height the remaining lines are cut.
            if (static_cast<float>(nextFontPositionY) < lineHeight) break;
            nextFontPositionX = 0;
            continue;
        }

        const int kerning = static_cast<size_t>(i) < kernings.size() ? kernings[static_cast<size_t>(i)] : 0;
        const Vec2 position(static_cast<float>(offsetX + nextFontPositionX + kerning) / scale,
                            static_cast<float>(nextFontPositionY - offsetY) / scale);
        label->recordLetterInfo(position, letterDef, i);

        // A letter without a definition is recorded but does not move the pen, so it takes up no
        // width.
        if (letterDef.validDefinition) {
            nextFontPositionX = static_cast<int>(nextFontPositionX + kerning + advance);
            longestLine = std::max(longestLine, nextFontPositionX);
        } else {
            log("WARNING: can't find letter definition in font file for letter: %c", static_cast<char>(c));
        }
    }

    // If the longest line is 100 and ends in a letter with advance 10 and width 14 at scale 1, the
    // width becomes 100 - 10 + 14 = 104.
    float contentWidth = static_cast<float>(longestLine);
    // The last letter may reach past its advance.
    if (static_cast<float>(letterDef.xAdvance) < scale * letterDef.width)
        contentWidth = static_cast<float>(longestLine - letterDef.xAdvance) + scale * letterDef.width;
    float contentHeight = static_cast<float>(visibleHeight);
    // A fixed height replaces the visible height, even when the lines fill less of it.
    if (label->labelHeight_ > 0) contentHeight = static_cast<float>(label->labelHeight_) * scale;
    label->setContentSize(Size(contentWidth / scale, contentHeight / scale));
    return true;
}

// Collects letters in word and moves them to result once the word is complete, so a word that
// overflows can still be put on the next line. Widths come from the positions of the last layout,
// as the distance from startOfLine to a letter's right edge.
bool LabelTextFormatter::wrapLines(Label* label) {
    const int limit = label->limitShowCount_;
    const std::u16string& text = label->currentUTF16String_;
    const std::vector<Label::LetterInfo>& letters = label->lettersInfo_;
    // This is the node's own horizontal scale, so the line width is compared with the width after
    // scaling, not with the content scale used in layoutLetters.
    const float scale = label->getScaleX();
    const float lineWidth = static_cast<float>(label->maxLineWidth_);

    std::vector<char16_t>& result = label->wrapResult_;
    std::vector<char16_t>& word = label->wrapWord_;
    // The buffers belong to the label and are emptied rather than created anew, so their storage
    // can be reused.
    result.clear();
    result.reserve(static_cast<size_t>(limit) + 16);
    word.clear();
    word.reserve(25);

    float startOfLine = -1.0f;
    float startOfWord = -1.0f;
    bool isStartOfLine = false;
    bool isStartOfWord = false;
    int skip = 0;

    auto closeAll = [&] {
        isStartOfWord = false;
        isStartOfLine = false;
        startOfWord = -1.0f;
        startOfLine = -1.0f;
    };

    // The text index is j + skip, where skip counts the letters without a valid definition passed
    // so far.
    for (int j = 0; j + skip < limit; ++j) {
        const Label::LetterInfo* info = &letters[static_cast<size_t>(j + skip)];
        int justSkipped = 0;
        // Passes over letters without a valid definition. The one being tested is at t - 1 and the
        // next at t. A line feed closes the current word and line; other such letters are left out
        // of the wrapped text.
        while (!info->def.validDefinition) {
            ++justSkipped;
            const int t = j + skip + justSkipped;
            if (text[static_cast<size_t>(t - 1)] == u'\n') {
                StringUtils::trimUTF16Vector(word);
                word.push_back(u'\n');
                appendUnits(result, word);
                word.clear();
                closeAll();
            }
            if (t < limit)
                info = &letters[static_cast<size_t>(t)];
            else
                break;
        }
        skip += justSkipped;
        const int t = j + skip;
        if (t >= limit) break;
        const char16_t character = text[static_cast<size_t>(t)];

        if (!isStartOfWord) {
            startOfWord = info->position.x * scale;
            isStartOfWord = true;
        }
        if (!isStartOfLine) {
            // The line starts at its first word, not at the current letter. After a word starting
            // at 80 has been moved down, the next letter is measured from 80, so the part of the
            // word already collected counts towards the new line.
            startOfLine = startOfWord;
            isStartOfLine = true;
        }

        const bool space = StringUtils::isUnicodeSpace(character);
        const bool cjk = StringUtils::isCJKUnicode(character);
        // A space ends a word, and so does a CJK run followed by other letters.
        if (space || (!word.empty() && StringUtils::isCJKUnicode(word.back()) && !cjk)) {
            // The space stays with the word it ends. This branch skips the width test, so a space
            // past the line's end does not break the line by itself.
            if (space) word.push_back(character);
            appendUnits(result, word);
            word.clear();
            isStartOfWord = false;
            startOfWord = -1.0f;
            if (!space) word.push_back(character);
            continue;
        }

        const float posRight = (info->position.x + info->contentSize.width) * scale;
        if (posRight - startOfLine <= lineWidth) {
            word.push_back(character);
            isStartOfWord = true;
            isStartOfLine = true;
            continue;
        }

        // The line feed goes into result, ahead of the word still being collected. If result holds
        // nothing but spaces it is emptied and gets no line feed, which avoids a blank first line.
        // A word wider than the limit is not split.
        if (!cjk) {
            // The whole word moves on to the next line.
            word.push_back(character);
            if (StringUtils::getIndexOfLastNotChar16(result, u' ') != -1)
                StringUtils::trimUTF16Vector(result);
            else
                result.clear();
            if (!result.empty()) result.push_back(u'\n');
            isStartOfLine = false;
            startOfLine = -1.0f;
            continue;
        }

        // A CJK letter breaks the line before itself, unless it stands alone.
        StringUtils::trimUTF16Vector(word);
        // When other letters are waiting, they end the line and --j makes the loop visit this
        // letter again as the start of the next one; without it the letter would be lost. A letter
        // with nothing before it in word is accepted at any width, so the loop cannot get stuck on
        // it.
        if (word.empty())
            word.push_back(character);
        else
            --j;
        word.push_back(u'\n');
        appendUnits(result, word);
        word.clear();
        closeAll();
    }
    appendUnits(result, word);

    // The line count and kernings depend on the text and are recomputed at once, ready for the
    // next layoutLetters.
    label->currentUTF16String_.assign(result.begin(), result.end());
    label->computeStringNumLines();
    label->computeHorizontalKernings();
    return true;
}

// Finds each line's right edge from its last letter and moves the whole line by the space left
// over. A line whose last letter has no valid definition stays where it is.
bool LabelTextFormatter::alignLines(Label* label) {
    const int limit = label->limitShowCount_;
    const std::u16string& text = label->currentUTF16String_;
    std::vector<Label::LetterInfo>& letters = label->lettersInfo_;

    const Size& size = label->Node::getContentSize();
    // A label width larger than the text widens the content first, so that lines are aligned
    // within the label and not just within the longest line.
    if (static_cast<float>(label->labelWidth_) > size.width)
        label->setContentSize(Size(static_cast<float>(label->labelWidth_), size.height));
    const float contentWidth = label->Node::getContentSize().width;

    int lineStart = 0;
    int lineNumber = 0;
    int lineLength = 0;
    // Runs one step past the last letter: an index beyond the text reads as 0, which closes a last
    // line that has no line feed.
    for (int k = 0; k <= limit; ++k) {
        const char16_t c = static_cast<size_t>(k) < text.size() ? text[static_cast<size_t>(k)] : u'\0';
        if (c != u'\n' && c != u'\0') {
            ++lineLength;
            continue;
        }
        // An empty line has nothing to move, but its line feed must still be counted for the
        // indices.
        if (lineLength == 0) {
            ++lineNumber;
            continue;
        }
        // lineStart counts letters without line feeds and lineNumber counts the line feeds passed.
        // In "ab\ncd" the second line gives 2 + 2 - 1 + 1 = 4, the index of 'd'.
        const int last = lineStart + lineLength - 1 + lineNumber;
        if (last >= 0 && last < static_cast<int>(letters.size()) && letters[static_cast<size_t>(last)].def.validDefinition) {
            const Label::LetterInfo& info = letters[static_cast<size_t>(last)];
            const float right = info.position.x + info.contentSize.width;
            float shift = 0.0f;
            switch (label->hAlignment_) {
                case TextHAlignment::RIGHT: shift = contentWidth - right; break;
                // With a content width of 100 and a right edge of 60, the line moves by 20 here
                // and by 40 for right alignment.
                case TextHAlignment::CENTER: shift = contentWidth / 2.0f - right / 2.0f; break;
                default: break;
            }
            if (shift != 0.0f)
                for (int m = 0; m < lineLength; ++m) {
                    const size_t index = static_cast<size_t>(lineStart + lineNumber + m);
                    if (index < letters.size()) letters[index].position.x += shift;
                }
        }
        lineStart += lineLength;
        ++lineNumber;
        lineLength = 0;
    }
    return true;
}

}  // namespace engine
