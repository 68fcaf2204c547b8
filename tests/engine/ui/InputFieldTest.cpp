// Editing an input field: focus by tap, typing, deleting, caret keys, limits, masking, submit.
#include "engine/ui/InputField.h"

#include "UiFixture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

using namespace uitest;

namespace {

// Drives one input field through simulated taps, text and keys, and checks its text, caret, focus
// and events. SetUp builds a 400 x 60 box at the centre of the canvas with a label and a hint
// inside, then records what the field reports in `changes`, `submitted` and `keyboard`. Type and
// Key step a frame themselves, so expectations can follow them directly. Typed text reaches the
// field only while it has focus, so the editing tests call Focus first.
class InputFieldTest : public UiTest {
protected:
    void SetUp() override {
        Image* box = MakeImage(root(), "Field", {0, 0}, {400, 60});
        Text* label = MakeRect(box->gameObject(), "Text", {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {380, 50})
                          ->gameObject()
                          ->AddComponent<Text>();
        label->font = LatinFont();
        Text* hint = MakeRect(box->gameObject(), "Hint", {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {380, 50})
                         ->gameObject()
                         ->AddComponent<Text>();
        hint->SetText("Name");
        field = box->gameObject()->AddComponent<InputField>();
        field->textComponent = label;
        field->placeholder = hint;
        field->onValueChanged.AddListener([this](const std::string& s) { changes.push_back(s); });
        field->onSubmit.AddListener([this](const std::string& s) { submitted.push_back(s); });
        InputField::SetKeyboardHook([this](bool show) { keyboard.push_back(show); });
    }
    // The hook is set on the class, not on one field, and its lambda captures this fixture, so it
    // has to be cleared before the fixture goes away.
    void TearDown() override { InputField::SetKeyboardHook(nullptr); }
    void Type(const std::string& s) {
        Input::AddInputString(s);
        runner_.Step();
    }
    void Key(KeyCode k) {
        Input::SetKey(k, true);
        runner_.Step();
        // The key goes up after the step and gets no frame of its own; the next step is the first
        // to run with it up.
        Input::SetKey(k, false);
    }
    void Focus() {
        Tap({360, 640});
        runner_.Step();
    }
    InputField* field = nullptr;
    std::vector<std::string> changes, submitted;
    std::vector<bool> keyboard;
};

TEST_F(InputFieldTest, TapFocusesThenTypingEditsAtTheCaret) {
    Type("ignored"); // not focused yet
    EXPECT_EQ(field->text(), "");
    Focus();
    EXPECT_TRUE(field->isFocused());
    EXPECT_EQ(keyboard, (std::vector<bool>{true}));
    EXPECT_FALSE(field->placeholder->enabled());
    Type("helo");
    Key(KeyCode::Left);
    Type("l");
    EXPECT_EQ(field->text(), "hello");
    // The caret went from 4 back to 3, and the inserted "l" moved it on to 4.
    EXPECT_EQ(field->caretPosition(), 4);
    Key(KeyCode::End);
    Key(KeyCode::Backspace);
    Key(KeyCode::Home);
    Key(KeyCode::Delete);
    EXPECT_EQ(field->text(), "ell");
    // One entry for each edit: Left, End and Home move the caret but change no text, so they add
    // nothing.
    EXPECT_EQ(changes, (std::vector<std::string>{"helo", "hello", "hell", "ell"}));
    EXPECT_EQ(field->textComponent->caretIndex, 0);
}

TEST_F(InputFieldTest, ReturnSubmitsASingleLineAndEndsEditing) {
    Focus();
    Type("abc");
    Key(KeyCode::Return);
    EXPECT_EQ(submitted, (std::vector<std::string>{"abc"}));
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(keyboard, (std::vector<bool>{true, false}));
    EXPECT_EQ(field->textComponent->caretIndex, -1);
}

TEST_F(InputFieldTest, MultiLineTakesReturnAsANewLine) {
    field->lineType = InputField::LineType::MultiLine;
    Focus();
    Type("a");
    Key(KeyCode::Return);
    Type("b");
    EXPECT_EQ(field->text(), "a\nb");
    EXPECT_TRUE(submitted.empty());
}

TEST_F(InputFieldTest, CharacterLimitCountsCodePointsAndPasswordsAreMasked) {
    field->characterLimit = 3;
    field->contentType = InputField::ContentType::Password;
    Focus();
    Type("\xe1\x80\x80"
         "b"); // U+1000 then b
    // U+1000 is three bytes but one code point, so two of the three places are taken: "c" fits and
    // "d" is dropped.
    Type("cd");
    EXPECT_EQ(field->text(), "\xe1\x80\x80"
                             "bc");
    EXPECT_EQ(field->textComponent->text(), "***");
    field->SetText("toolong");
    EXPECT_EQ(field->text(), "too");
}

TEST_F(InputFieldTest, TappingElsewhereEndsEditing) {
    std::vector<std::string> ended;
    field->onEndEdit.AddListener([&](const std::string& s) { ended.push_back(s); });
    MakeImage(root(), "Other", {0, 300}, {100, 100})->gameObject()->AddComponent<Button>();
    Focus();
    Type("x");
    // The button sits 300 above the centre with y going up; on the screen y goes down, so its
    // centre is at 640 - 300 = 340.
    Tap({360, 1280 - 940});
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ended, (std::vector<std::string>{"x"}));
}

} // namespace
