// The answer buttons of quiz layouts: what a tap tells the listener, and their show and hide.

#include "songs/lessons/AnswerItem.h"

#include "engine/tween/Ease.h"
#include "shell/state/GlobalVariables.h"
#include "songs/SongsMessages.h"
#include "songs/lessons/AnswerItemPicture.h"
#include "tests/songs/LessonsFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A quiz screen that writes down the answers it is told.
class Quiz : public engine::Behaviour {
    ENGINE_COMPONENT(Quiz)
public:
    Quiz() {
        Handle<std::string>(SongsMessages::OnAnswerItemClicked,
                            [this](std::string a) { texts.push_back(a); });
        Handle<int32_t>(SongsMessages::OnAnswerItemPictureClicked,
                        [this](int32_t i) { indices.push_back(i); });
    }
    std::vector<std::string> texts;
    std::vector<int32_t> indices;
};

class AnswerItemTest : public LessonsFixture {
protected:
    // Builds a button of either kind. The object stays inactive until all its components and
    // btnAnswer are in place, so that the item does not become active half built.
    template <class Item>
    Item* Make() {
        auto* o = engine::GameObject::Create("Answer");
        o->SetActive(false);
        o->AddComponent<engine::ui::RectTransform>();
        o->AddComponent<engine::ui::Image>();
        o->AddComponent<engine::ui::Button>();
        o->AddComponent<AnimatedObject>();
        auto* item = o->AddComponent<Item>();
        item->btnAnswer = o->AddComponent<UI_Button>();
        o->SetActive(true);
        return item;
    }
    void SetUp() override {
        LessonsFixture::SetUp();
        quiz = engine::GameObject::Create("Quiz")->AddComponent<Quiz>();
    }
    Quiz* quiz = nullptr;
};

TEST_F(AnswerItemTest, ATextAnswerTellsItsText) {
    auto* item = Make<AnswerItem>();
    item->txtAnswer = Label(item->gameObject(), "Text");
    item->Initialise(quiz->gameObject(), "\u1000");
    Run(0.3);
    // Shown as the Myanmar font draws the letter (a syllable break after it); told as given.
    EXPECT_EQ(item->txtAnswer->Text(), "\uE000\u200B");
    Press(item->btnAnswer.get());
    EXPECT_EQ(quiz->texts, std::vector<std::string>{"\u1000"});
    EXPECT_TRUE(quiz->indices.empty());
}

TEST_F(AnswerItemTest, APictureAnswerTellsItsIndex) {
    auto* item = Make<AnswerItemPicture>();
    item->imgAnswer = item->gameObject()->GetComponent<engine::ui::Image>();
    const engine::ui::Sprite sprite{engine::render::Texture::SolidColor(2, 2, 0xffffffffu), {}};
    item->Initialise(quiz->gameObject(), 3, sprite);
    Run(0.3);
    EXPECT_EQ(item->imgAnswer->sprite->texture, sprite.texture);
    Press(item->btnAnswer.get());
    EXPECT_EQ(quiz->indices, std::vector<int32_t>{3});
    EXPECT_TRUE(quiz->texts.empty());
}

// Inside the quiz, but never told to answer it, or told to answer one that is gone: the tap is
// taken and tells nobody, the quiz it sits in included.
TEST_F(AnswerItemTest, WithoutAListenerATapDoesNothing) {
    auto* item = Make<AnswerItem>();
    item->gameObject()->SetParent(quiz->gameObject());
    Run(0.3);
    Press(item->btnAnswer.get());
    EXPECT_FALSE(GlobalVariables::canButtonClick) << "the tap was not taken";
    Run(0.3); // the buttons' lock-out after a tap
    auto* gone = engine::GameObject::Create("Gone")->AddComponent<Quiz>();
    item->Initialise(gone->gameObject(), "\u1000");
    engine::GameObject::Destroy(gone->gameObject());
    Run(0.1);
    Press(item->btnAnswer.get());
    EXPECT_FALSE(GlobalVariables::canButtonClick) << "the tap was not taken";
    EXPECT_TRUE(quiz->texts.empty());
    // Not interactable, it takes no tap even with the quiz as its listener.
    Run(0.3);
    item->Initialise(quiz->gameObject(), "\u1000");
    item->SetInteractable(false);
    EXPECT_FALSE(item->btnAnswer->btnMain->interactable());
    Press(item->btnAnswer.get());
    EXPECT_TRUE(quiz->texts.empty());
}

TEST_F(AnswerItemTest, ShowsAndHidesAtOnceOrEasedAfterTheDelay) {
    auto* item = Make<AnswerItem>();
    Run(0.1); // started: its scale animation is found
    auto scale = [&] { return item->gameObject()->transform().localScale.x; };
    item->Hide(0, true);
    // No frame has run since the call: the immediate form sets the scale itself.
    EXPECT_EQ(scale(), 0);
    // The delay ends at 0.2 s and the ease at 0.7 s. The check at 0.45 s falls halfway through the
    // ease, at 1 - 0.5^4 = 0.9375, and the one at 0.75 s falls after its end.
    item->Show(0.2f, false);
    Run(0.2);
    EXPECT_NEAR(scale(), 0, 0.01f) << "waits its delay";
    Run(0.25);
    EXPECT_NEAR(scale(), engine::Evaluate(engine::EaseType::OutQuart, 0.5f), 0.02f);
    Run(0.3);
    EXPECT_FLOAT_EQ(scale(), 1);
    item->Hide(0, false);
    Run(0.25);
    // The hide eases the same way from 1 down to 0, so halfway in time only 0.0625 is left.
    EXPECT_NEAR(scale(), 1 - engine::Evaluate(engine::EaseType::OutQuart, 0.5f), 0.02f);
    Run(0.3);
    EXPECT_FLOAT_EQ(scale(), 0);
    item->Show(0, true);
    EXPECT_EQ(scale(), 1);
}

} // namespace
