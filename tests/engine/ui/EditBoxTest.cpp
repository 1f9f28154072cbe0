#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/2d/Scene.h"
#include "engine/base/Director.h"
#include "engine/label/Label.h"
#include "engine/platform/IMEDispatcher.h"
#include "engine/platform/desktop/GLViewImpl.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/EditBoxField.h"
#include "engine/ui/EditBoxImplDesktop.h"
#include "engine/ui/Scale9Sprite.h"
#include "tests/engine/ui/UITestSupport.h"
#include "tests/support/Keyboard.h"

using namespace engine;
using engine::ui::EditBox;
using engine::ui::EditBoxField;
using engine::ui::EditBoxImplDesktop;
using testsupport::pressBackspace;
using testsupport::pressReturn;
using testsupport::typeText;

namespace {

const std::string kDot = "\xE2\x97\x8F";  // U+25CF

class EditBoxTest : public uitest::UITest {
protected:
    EditBoxTest() {
        uitest::addFrame("box", keep(uitest::pixelTexture(3, 3, uitest::gridPixels(1, 3, 3, uitest::nineColors()))));
        box_ = makeBox(Vec2(340, 400));
        step();
    }
    ~EditBoxTest() override { closeAll(); }

    // A 600 x 60 box whose bottom-left corner is at `corner`.
    EditBox* makeBox(Vec2 corner) {
        EditBox* box = EditBox::create(Size(600, 60), "box", ui::Widget::TextureResType::PLIST);
        box->setAnchorPoint(Vec2::ZERO);
        box->setPosition(corner);
        box->setPlaceHolder("Your name");
        scene_->addChild(box);
        return box;
    }
    EditBoxImplDesktop* impl(EditBox* box = nullptr) const {
        return static_cast<EditBoxImplDesktop*>((box ? box : box_)->getImpl());
    }
    EditBoxField* field(EditBox* box = nullptr) const { return impl(box)->getField(); }
    void tap(EditBox* box = nullptr) {
        const Vec2 at = (box ? box : box_)->convertToWorldSpace(Vec2(300, 30));
        down(at);
        up(at);
    }
    // The labels the box shows while nobody types: "text", "placeholder" or
    // "none" (typing), and what the text label says.
    std::string shown() const {
        const bool text = impl()->getLabel()->isVisible(), placeholder = impl()->getPlaceholderLabel()->isVisible();
        if (text && placeholder) return "both";
        return text ? "text:" + impl()->getLabel()->getString() : placeholder ? "placeholder" : "none";
    }
    void closeAll() {
        if (auto* view = testsupport::HeadlessGL::view(); view && view->isIMEKeyboardOpen()) pressReturn();
    }

    EditBox* box_ = nullptr;
};

TEST_F(EditBoxTest, TypingBackspacePlaceholderAndReturn) {
    EXPECT_EQ(shown(), "placeholder");
    EXPECT_EQ(impl()->getPlaceholderLabel()->getString(), "Your name");
    EXPECT_EQ(impl()->getPlaceholderLabel()->getColor(), Color3B(166, 166, 166));
    EXPECT_TRUE(field()->isTextFieldHidden());

    // Typed text goes nowhere while the box is closed.
    typeText("lost");
    tap();
    ASSERT_TRUE(box_->isEditing());
    EXPECT_TRUE(testsupport::HeadlessGL::view()->isIMEKeyboardOpen());
    EXPECT_FALSE(field()->isTextFieldHidden());
    EXPECT_EQ(shown(), "none");
    EXPECT_EQ(box_->getText(), "");

    typeText("Ann");
    typeText("\xC3\xA9");  // é, two bytes
    EXPECT_EQ(box_->getText(), "Ann\xC3\xA9");
    EXPECT_EQ(field()->getShownText(), "Ann\xC3\xA9");
    pressBackspace();  // removes the whole é
    EXPECT_EQ(box_->getText(), "Ann");
    typeText("a\tb");  // a single line takes no control characters
    EXPECT_EQ(box_->getText(), "Annab");
    pressBackspace();
    pressBackspace();
    EXPECT_EQ(box_->getText(), "Ann");

    pressReturn();
    EXPECT_FALSE(box_->isEditing());
    EXPECT_FALSE(testsupport::HeadlessGL::view()->isIMEKeyboardOpen());
    EXPECT_TRUE(field()->isTextFieldHidden());
    EXPECT_EQ(shown(), "text:Ann");
    typeText("x");  // closed again
    EXPECT_EQ(box_->getText(), "Ann");

    // Emptied, the box shows its placeholder again.
    tap();
    for (int i = 0; i < 5; ++i) pressBackspace();  // more than there is
    pressReturn();
    EXPECT_EQ(box_->getText(), "");
    EXPECT_EQ(shown(), "placeholder");

    // Text typed with a line break ends editing at the break.
    tap();
    typeText("Bo\nb");
    EXPECT_FALSE(box_->isEditing());
    EXPECT_EQ(box_->getText(), "Bo");

    // setText while closed shows the text at once.
    box_->setText("Cy");
    EXPECT_EQ(shown(), "text:Cy");
}

TEST_F(EditBoxTest, InputModesFlagsAndReturnKeys) {
    struct ModeCase {
        EditBox::InputMode mode;
        int keyboard;
        const char* typed;
        const char* kept;
    };
    const ModeCase modes[] = {
        {EditBox::InputMode::ANY, EditBoxField::KEYBOARD_DEFAULT, "a1 .", "a1 ."},
        {EditBox::InputMode::EMAIL_ADDRESS, EditBoxField::KEYBOARD_EMAIL, "a@b.c", "a@b.c"},
        {EditBox::InputMode::NUMERIC, EditBoxField::KEYBOARD_DECIMAL_PAD, "1a.5-\xC3\xA9", "1.5"},
        {EditBox::InputMode::DECIMAL, EditBoxField::KEYBOARD_DECIMAL_PAD, "x3.25", "3.25"},
        {EditBox::InputMode::PHONE_NUMBER, EditBoxField::KEYBOARD_PHONE_PAD, "+1 (2)3*#", "+123*#"},
        {EditBox::InputMode::URL, EditBoxField::KEYBOARD_URL, "a.b/c", "a.b/c"},
        {EditBox::InputMode::SINGLE_LINE, EditBoxField::KEYBOARD_DEFAULT, "ab", "ab"},
    };
    for (const ModeCase& c : modes) {
        SCOPED_TRACE(c.typed);
        box_->setText("");
        box_->setInputMode(c.mode);
        EXPECT_EQ(box_->getInputMode(), c.mode);
        EXPECT_EQ(field()->getKeyboardType(), c.keyboard);
        tap();
        typeText(c.typed);
        pressReturn();
        EXPECT_EQ(box_->getText(), c.kept);
    }

    const std::pair<EditBox::KeyboardReturnType, int> returns[] = {
        {EditBox::KeyboardReturnType::DEFAULT, EditBoxField::RETURN_DEFAULT},
        {EditBox::KeyboardReturnType::DONE, EditBoxField::RETURN_DONE},
        {EditBox::KeyboardReturnType::SEND, EditBoxField::RETURN_SEND},
        {EditBox::KeyboardReturnType::SEARCH, EditBoxField::RETURN_SEARCH},
        {EditBox::KeyboardReturnType::GO, EditBoxField::RETURN_GO},
    };
    for (const auto& [type, key] : returns) {
        box_->setReturnType(type);
        EXPECT_EQ(field()->getReturnKeyType(), key);
    }

    EXPECT_EQ(box_->getInputFlag(), EditBox::InputFlag::INITIAL_CAPS_ALL_CHARACTERS);
    box_->setInputFlag(EditBox::InputFlag::SENSITIVE);
    EXPECT_EQ(field()->getAutocorrectionType(), 1);
    const std::pair<EditBox::InputFlag, int> caps[] = {
        {EditBox::InputFlag::INITIAL_CAPS_WORD, 1},
        {EditBox::InputFlag::INITIAL_CAPS_SENTENCE, 2},
        {EditBox::InputFlag::INITIAL_CAPS_ALL_CHARACTERS, 3},
    };
    for (const auto& [flag, type] : caps) {
        box_->setInputFlag(flag);
        EXPECT_EQ(field()->getAutocapitalizationType(), type);
    }
    EXPECT_FALSE(field()->isSecureTextEntry());
}

TEST_F(EditBoxTest, APasswordShowsADotPerByteAndKeepsTheTextInMemory) {
    box_->setInputFlag(EditBox::InputFlag::PASSWORD);
    EXPECT_TRUE(field()->isSecureTextEntry());
    tap();
    typeText("abc");
    // The field being typed into shows a dot per character.
    EXPECT_EQ(field()->getShownText(), kDot + kDot + kDot);
    pressReturn();
    EXPECT_EQ(shown(), "text:" + kDot + kDot + kDot);
    EXPECT_EQ(box_->getText(), "abc");

    box_->setText("\xC3\xA9");  // one character, two bytes
    EXPECT_EQ(shown(), "text:" + kDot + kDot);
    EXPECT_EQ(field()->getShownText(), kDot);
}

TEST_F(EditBoxTest, MaximumLengthRefusesAChangePastIt) {
    EXPECT_EQ(box_->getMaxLength(), 0);  // the widget's own start
    EXPECT_EQ(impl()->getMaxLength(), -1);  // the field's: no limit
    tap();
    const std::string longText(200, 'z');
    typeText(longText.c_str());
    EXPECT_EQ(box_->getText(), longText);
    pressReturn();

    box_->setText("");
    box_->setMaxLength(3);
    EXPECT_EQ(impl()->getMaxLength(), 3);
    tap();
    typeText("ab");
    typeText("cd");  // would make four: refused whole
    EXPECT_EQ(box_->getText(), "ab");
    typeText("\xC3\xA9");  // the limit counts characters
    EXPECT_EQ(box_->getText(), "ab\xC3\xA9");
    typeText("x");
    EXPECT_EQ(box_->getText(), "ab\xC3\xA9");
    pressBackspace();
    typeText("d");
    EXPECT_EQ(box_->getText(), "abd");
}

TEST_F(EditBoxTest, ALongTextIsCutToTheBoxLessTenPoints) {
    box_->setText("short");
    EXPECT_EQ(impl()->getLabel()->getDimensions().width, 0.0f);
    box_->setText(std::string(30, 'W'));
    EXPECT_EQ(impl()->getLabel()->getDimensions().width, 590.0f);
    EXPECT_LE(impl()->getLabel()->getContentSize().width, 590.0f);
    // A text far wider than any text bitmap still shows its start.
    const std::string huge(500, 'W');
    box_->setText(huge);
    EXPECT_EQ(box_->getText(), huge);
    const std::string& shownStart = impl()->getLabel()->getString();
    EXPECT_GT(shownStart.size(), 590u / 40u);
    EXPECT_EQ(huge.compare(0, shownStart.size(), shownStart), 0);
    EXPECT_GT(impl()->getLabel()->getContentSize().width, 500.0f);
}

TEST_F(EditBoxTest, TheKeyboardLiftsTheViewAndHidingItMovesItBackExactly) {
    // Two boxes under a 300-point keyboard; only the one being edited lifts
    // the view, and only by what it was lifted it comes back.
    EditBox* low = makeBox(Vec2(340, 100));
    step();
    IMEDispatcher* ime = IMEDispatcher::sharedDispatcher();
    IMEKeyboardNotificationInfo info;
    info.end = Rect(0, 0, 1280, 300);
    info.duration = 0.0f;

    tap(low);
    ASSERT_TRUE(low->isEditing());
    ime->dispatchKeyboardWillShow(info);
    // The box's bottom, lowered by 4 points, is 96: lifted by 300 - 96.
    EXPECT_FLOAT_EQ(low->getKeyboardLift(), 204.0f);
    EXPECT_FLOAT_EQ(scene_->getPositionY(), 204.0f);
    EXPECT_FLOAT_EQ(box_->getKeyboardLift(), 0.0f);  // above the keyboard
    ime->dispatchKeyboardWillHide(info);
    EXPECT_FLOAT_EQ(scene_->getPositionY(), 0.0f);

    // A box the keyboard covers but nobody edits moves nothing either way.
    box_->setPosition(Vec2(340, 200));
    ime->dispatchKeyboardWillShow(info);
    EXPECT_FLOAT_EQ(box_->getKeyboardLift(), 0.0f);
    EXPECT_FLOAT_EQ(scene_->getPositionY(), 204.0f);
    pressReturn();
    ime->dispatchKeyboardWillHide(info);
    EXPECT_FLOAT_EQ(scene_->getPositionY(), 0.0f);

    // With a duration the view moves over it.
    info.duration = 0.5f;
    tap(low);
    ime->dispatchKeyboardWillShow(info);
    step(15);
    EXPECT_GT(scene_->getPositionY(), 0.0f);
    EXPECT_LT(scene_->getPositionY(), 204.0f);
    step(30);
    EXPECT_NEAR(scene_->getPositionY(), 204.0f, 0.01f);
}

TEST_F(EditBoxTest, TheFieldLiesOverTheBoxAndFollowsIt) {
    // Screen pixels from the top left: the box's top-left corner.
    EXPECT_TRUE(uitest::samePoint(field()->getFrame().origin, Vec2(340, 720 - 460)));
    EXPECT_EQ(field()->getFrame().size, Size(600, 60));
    box_->setPosition(Vec2(100, 50));
    EXPECT_TRUE(uitest::samePoint(field()->getFrame().origin, Vec2(100, 720 - 110)));
    // Moved by its parent, the field follows at the next 0.1 s placement.
    scene_->setPosition(Vec2(10, 20));
    step(8);
    EXPECT_TRUE(uitest::samePoint(field()->getFrame().origin, Vec2(110, 720 - 130)));
    scene_->setPosition(Vec2::ZERO);
}

TEST_F(EditBoxTest, DrawsTheFieldOverTheBoxWhileTyping) {
    // The field draws after the scene, within the director's own frame:
    // read each frame back just before it is presented.
    std::vector<uint8_t> frame;
    int width = 0;
    view_->setFrameCapture([&](int w, int, const std::vector<uint8_t>& px) {
        width = w;
        frame = px;
    });
    const auto redIn = [&](int x0, int x1) {
        int red = 0;
        for (int y = 405; y < 455; y += 2)
            for (int x = x0; x < x1; x += 2) {
                const uint8_t* p = &frame[(size_t(y) * size_t(width) + size_t(x)) * 4];
                if (p[0] > 150 && p[1] < 100 && p[2] < 100) ++red;
            }
        return red;
    };
    box_->setFontColor(Color3B(255, 0, 0));
    step();
    EXPECT_EQ(redIn(340, 940), 0) << "the grey placeholder over the white centre slice";

    tap();
    typeText("HHHH");
    step();
    EXPECT_GT(redIn(340, 620), 20);
    EXPECT_EQ(redIn(620, 940), 0) << "the text starts at the left";

    // Far more than fits: the end of the text stays in view, by the caret.
    typeText(std::string(150, 'W').c_str());
    step();
    EXPECT_GT(redIn(800, 940), 20);
    pressReturn();
    box_->setText("HHHH");
    step();
    EXPECT_GT(redIn(340, 620), 20) << "the text label now";
    view_->setFrameCapture(nullptr);
}

}  // namespace
