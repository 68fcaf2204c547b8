// Editing an input field: focus by tap, typing, deleting, caret keys, limits, masking, submit.
#include "engine/ui/InputField.h"

#include "UiFixture.h"
#include "engine/ui/Button.h"
#include "engine/ui/CodePoints.h"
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

// Myanmar words whose letters carry marks: the caret and both delete keys step over a letter
// with its marks (and a stacked letter with the one it sits under), never between them.
struct ClusterCase {
    const char* name;
    std::u32string word;
    std::vector<size_t> starts; // where the caret may stand, end included
};

class InputFieldClusters : public InputFieldTest,
                           public ::testing::WithParamInterface<ClusterCase> {};

TEST_P(InputFieldClusters, CaretAndDeleteMoveByWholeClusters) {
    const ClusterCase& c = GetParam();
    const std::string word = CodePoints::Encode(c.word);
    Focus();
    Type(word);
    ASSERT_EQ(field->caretPosition(), int(c.word.size()));
    // Left from the end visits every cluster start, right comes back the same way.
    std::vector<size_t> left{size_t(field->caretPosition())};
    for (size_t k = 1; k < c.starts.size(); ++k) {
        Key(KeyCode::Left);
        left.push_back(size_t(field->caretPosition()));
    }
    EXPECT_EQ(left, std::vector<size_t>(c.starts.rbegin(), c.starts.rend()));
    std::vector<size_t> right{size_t(field->caretPosition())};
    for (size_t k = 1; k < c.starts.size(); ++k) {
        Key(KeyCode::Right);
        right.push_back(size_t(field->caretPosition()));
    }
    EXPECT_EQ(right, c.starts);
    // A caret put inside a cluster stands before it.
    field->SetCaretPosition(int(c.starts[1]) - 1);
    EXPECT_EQ(field->caretPosition(), int(c.starts[0]));
    // Backspace from the end takes off the last cluster whole, Delete at the start the first.
    Key(KeyCode::End);
    Key(KeyCode::Backspace);
    const size_t lastStart = c.starts[c.starts.size() - 2];
    EXPECT_EQ(field->text(), CodePoints::Encode(c.word.substr(0, lastStart)));
    Key(KeyCode::Home);
    Key(KeyCode::Delete);
    EXPECT_EQ(field->text(),
              CodePoints::Encode(c.word.substr(c.starts[1], lastStart - c.starts[1])));
}

INSTANTIATE_TEST_SUITE_P(
    Words, InputFieldClusters,
    ::testing::Values(
        // "maung": MA with vowel signs E and AA, then NGA with asat.
        ClusterCase{"Maung", U"\u1019\u1031\u102C\u1004\u103A", {0, 3, 5}},
        // "mingala": MA, NGA-asat-stacker with GA under it (kinzi), LA with AA.
        ClusterCase{"Mingala", U"\u1019\u1004\u103A\u1039\u1002\u101C\u102C", {0, 1, 5, 7}},
        // Medials YA and WA, a lower vowel and a tone mark stay on their letter.
        ClusterCase{"Medials", U"\u1000\u103B\u103D\u102F\u1037\u1001", {0, 5, 6}},
        ClusterCase{"Latin", U"ab\u0301c", {0, 1, 3, 4}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(InputFieldTest, TheTextComponentDrawsTheDisplayFormWithTheCaretPlacedThroughIt) {
    // A form that writes every "e" before the letter it follows, as Myanmar's vowel sign E is.
    field->displayForm = [](std::string_view s) {
        std::string out(s);
        for (size_t i = 1; i < out.size(); ++i)
            if (out[i] == 'e') std::swap(out[i - 1], out[i]);
        return out;
    };
    Focus();
    Type("me");
    EXPECT_EQ(field->text(), "me");
    EXPECT_EQ(field->textComponent->text(), "em");
    EXPECT_EQ(field->textComponent->caretIndex, 2);
    Type("x");
    EXPECT_EQ(field->textComponent->text(), "emx");
    Key(KeyCode::Left);
    EXPECT_EQ(field->textComponent->caretIndex, 2);
    // A password shows its stars whatever the form.
    field->contentType = InputField::ContentType::Password;
    field->SetText("mex");
    EXPECT_EQ(field->textComponent->text(), "***");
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
