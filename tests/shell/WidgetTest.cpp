// Labels, buttons, toggles, sliders and the progress bar: the click gate, the font and text per
// language, and dispatch to named handlers.

#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "shell/input/AppEvents.h"
#include "shell/input/AppMessages.h"
#include "shell/widgets/FontSelector.h"
#include "shell/widgets/ImageSelector.h"
#include "shell/widgets/UI_Button.h"
#include "shell/widgets/UI_ProgressBar.h"
#include "shell/widgets/UI_Slider.h"
#include "shell/widgets/UI_ToggleButton.h"
#include "tests/shell/ShellFixture.h"
#include "text/Quorin.h"
#include "text/VD_CodeConverter.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using engine::GameObject;

// The test's own handler names.
namespace {
constexpr engine::MessageName onTap{"onTap"};
constexpr engine::MessageName onOn{"onOn"};
constexpr engine::MessageName onOff{"onOff"};
constexpr engine::MessageName onValue{"onValue"};
// The Recorder has no handler for this name; the tests of unhandled messages depend on that.
constexpr engine::MessageName onMissing{"onMissing"};
} // namespace

// A listener that records the handlers run on it and their arguments.
class Recorder : public engine::Behaviour {
    ENGINE_COMPONENT(Recorder)
public:
    // Each name is bound together with its argument type, and every call is appended, so a test
    // can check the order and number of calls as well as the values.
    Recorder() {
        Handle<int32_t>(onTap, [this](int32_t i) { taps.push_back(i); });
        Handle<bool>(onOn, [this](bool v) { ons.push_back(v); });
        Handle<bool>(onOff, [this](bool v) { offs.push_back(v); });
        Handle<float>(onValue, [this](float v) { values.push_back(v); });
    }
    std::vector<int32_t> taps;
    std::vector<bool> ons, offs;
    std::vector<float> values;
};

class WidgetTest : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        listener = GameObject::Create("Listener")->AddComponent<Recorder>();
    }
    // The index is what a click sends to the listener, so the recorded taps tell which button was
    // pressed.
    UI_Button* MakeButton(int32_t index) {
        auto* o = GameObject::Create("Button" + std::to_string(index));
        o->AddComponent<engine::ui::Button>();
        auto* b = o->AddComponent<UI_Button>();
        b->btnIndex = index;
        b->AddEventListener(listener->gameObject(), onTap, AppMessages::onSelectionChanged);
        return b;
    }
    // Presses the engine's button rather than calling the handler, so a tap goes through the same
    // gate and lock-out as a real click.
    static void Tap(UI_Button* b) { b->btnMain->Press(); }
    Recorder* listener = nullptr;
};

TEST_F(WidgetTest, TheClickGateLetsOneTapThroughPerDelay) {
    UI_Button* first = MakeButton(1);
    // Two buttons are used because the gate is one app-wide flag: a tap on the first also blocks
    // the second.
    UI_Button* second = MakeButton(2);
    Run(0.25); // both past their activation lock-out
    Tap(first);
    Run(0.1);
    Tap(second); // 0.1 s later: the gate is closed
    EXPECT_EQ(listener->taps, (std::vector<int32_t>{1}));
    EXPECT_FALSE(GlobalVariables::canButtonClick);
    // Together with the 0.1 s above this is 0.25 s after the accepted tap, and the gate has opened
    // again by then. The ignored tap in between is not kept: only the new one below is reported.
    Run(0.15);
    EXPECT_TRUE(GlobalVariables::canButtonClick);
    Tap(second);
    EXPECT_EQ(listener->taps, (std::vector<int32_t>{1, 2}));
}

TEST_F(WidgetTest, AButtonJustShownIgnoresATap) {
    UI_Button* b = MakeButton(7);
    Run(0.25);
    // Hiding and showing starts the lock-out afresh, although the button had already waited 0.25
    // s. A tap 0.1 s after showing is dropped; one at 0.3 s goes through.
    b->gameObject()->SetActive(false);
    b->gameObject()->SetActive(true);
    Run(0.1);
    Tap(b);
    EXPECT_TRUE(listener->taps.empty());
    Run(0.2);
    Tap(b);
    EXPECT_EQ(listener->taps, (std::vector<int32_t>{7}));
}

TEST_F(WidgetTest, AListenerWithoutTheHandlerIgnoresTheClick) {
    UI_Button* b = MakeButton(3);
    // Replaces the name that AddEventListener stored, so the click is sent under a name the
    // listener does not handle.
    b->message = onMissing;
    Run(0.25);
    Tap(b);
    EXPECT_TRUE(listener->taps.empty());
    EXPECT_FALSE(GlobalVariables::canButtonClick); // the click itself was accepted
}

struct FontCase {
    const char* name;
    ELanguage language;
    // Whether the Myanmar font is expected. Zawgyi text is drawn with the other font, so only the
    // Myanmar case sets this.
    bool myanmarFont;
};
void PrintTo(const FontCase& c, std::ostream* os) {
    *os << c.name;
}

class LabelFont : public ShellFixture, public ::testing::WithParamInterface<FontCase> {};

TEST_P(LabelFont, FollowsTheLanguage) {
    Localisation* loc = Texts();
    auto* o = GameObject::Create("Label");
    auto* text = o->AddComponent<engine::ui::Text>();
    auto* label = o->AddComponent<FontSelector>();
    // The second argument says whether the text is an identifier to look up, the third whether
    // numbers are forced into the language's digits. The text is set before the language changes,
    // so the label has to follow the change itself.
    label->SetText("ID_Warning", true, false);
    loc->ChangeLanguage(GetParam().language);
    EXPECT_EQ(text->font, GetParam().myanmarFont ? Fonts().myanmar : Fonts().unicode);
    EXPECT_EQ(text->text(), loc->GetText("ID_Warning", GetParam().language));
    EXPECT_EQ(label->curLanguage, GetParam().language);
}

INSTANTIATE_TEST_SUITE_P(Languages, LabelFont,
                         ::testing::Values(FontCase{"English", ELanguage::English, false},
                                           FontCase{"Myanmar", ELanguage::Myanmar, true},
                                           FontCase{"Zawgyi", ELanguage::Myanmar_Zawgyi, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WidgetTest, LiteralTextStaysAndManualLabelsIgnoreChanges) {
    Localisation* loc = Texts();
    auto* o = GameObject::Create("Literal");
    auto* text = o->AddComponent<engine::ui::Text>();
    auto* literal = o->AddComponent<FontSelector>();
    // Without the lookup the identifier is shown as it stands and survives the language change.
    // Only the font follows, as the checks below show.
    literal->SetText("ID_Warning", false, false);

    auto* m = GameObject::Create("Manual");
    auto* mText = m->AddComponent<engine::ui::Text>();
    auto* manual = m->AddComponent<FontSelector>();
    // Set before the text, and enough to keep the label out of later changes: both its words and
    // its curLanguage stay English.
    manual->bManualLanguage = true;
    manual->SetText("ID_Warning", true, false);

    loc->ChangeLanguage(ELanguage::Myanmar);
    EXPECT_EQ(text->text(), "ID_Warning");
    EXPECT_EQ(text->font, Fonts().myanmar);
    EXPECT_EQ(mText->text(), "Warning");
    EXPECT_EQ(manual->curLanguage, ELanguage::English);
}

TEST_F(WidgetTest, ALabelThatKeepsItsFontDoesNotFollowTheLanguage) {
    Localisation* loc = Texts();
    auto* o = GameObject::Create("Fixed");
    // The object is inactive while it is set up, so bChangeFont is already false when the label is
    // first activated. That keeps it from registering for language changes, which the listener
    // count of 0 confirms.
    o->SetActive(false);
    auto* text = o->AddComponent<engine::ui::Text>();
    text->font = Fonts().unicode;
    auto* label = o->AddComponent<FontSelector>();
    label->bChangeFont = false;
    o->SetActive(true);
    loc->ChangeLanguage(ELanguage::Myanmar);
    EXPECT_EQ(text->font, Fonts().unicode);
    EXPECT_EQ(label->curLanguage, ELanguage::English);
    EXPECT_EQ(engine::Messenger::ListenerCount<bool>(AppEvents::OnLanguageChanged), 0u);
}

// Texts from the user or the server (a name, a server's message, an advert's title) reach a
// label in Unicode or Zawgyi: it shows their display form in the Myanmar font in either
// language, whether set plainly or looked up (a message is no identifier and comes back).
struct ComingTextCase {
    const char* name;
    ELanguage language;
    // Whether SetText is asked to look the text up. These texts are not in the table, so the
    // lookup has to hand them back and the result must not differ.
    bool localise;
    // Whether the text is converted to Zawgyi before it is set. The expected display form is the
    // same either way, so the label has to recognise the encoding itself.
    bool zawgyi;
};
void PrintTo(const ComingTextCase& c, std::ostream* os) {
    *os << c.name;
}

class ComingText : public ShellFixture, public ::testing::WithParamInterface<ComingTextCase> {};

TEST_P(ComingText, IsShapedAndDrawnInTheMyanmarFont) {
    const ComingTextCase& c = GetParam();
    Texts(c.language);
    const std::string unicode =
        "\u1019\u1031\u102C\u1004\u103A \u101E\u102E\u1001\u103B\u1004\u103A\u1038";
    auto* o = GameObject::Create("Label");
    auto* text = o->AddComponent<engine::ui::Text>();
    // With overflow the label does not wrap, so no break characters belong in the text. The last
    // argument of processText is therefore false in the expected value.
    text->horizontalOverflow = engine::ui::Text::HorizontalOverflow::Overflow;
    auto* label = o->AddComponent<FontSelector>();
    label->SetText(c.zawgyi ? VD_CodeConverter::ConvertUnicodeToZawgyi(unicode) : unicode,
                   c.localise, false);
    EXPECT_EQ(text->text(),
              Sorvane::Quorin::processText(unicode, Sorvane::Quorin::TEXT_UNICODE, true, false));
    EXPECT_EQ(text->font, Fonts().myanmar);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ComingText,
    ::testing::Values(ComingTextCase{"PlainInEnglish", ELanguage::English, false, false},
                      ComingTextCase{"LookedUpInEnglish", ELanguage::English, true, false},
                      ComingTextCase{"PlainInMyanmar", ELanguage::Myanmar, false, false},
                      ComingTextCase{"ZawgyiInEnglish", ELanguage::English, false, true},
                      ComingTextCase{"ZawgyiLookedUpInMyanmar", ELanguage::Myanmar, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WidgetTest, AWrappingLabelGetsSyllableBreaksToWrapAt) {
    Texts(ELanguage::Myanmar);
    const std::string unicode = "\u101E\u102E\u1001\u103B\u1004\u103A\u1038";
    auto* o = GameObject::Create("Message");
    auto* text = o->AddComponent<engine::ui::Text>();
    auto* label = o->AddComponent<FontSelector>();
    // The overflow mode is left at its default here, and the label wraps. The expected text is
    // built with the last argument true, which is the only difference from the labels that
    // overflow.
    label->SetText(unicode, false, false);
    EXPECT_EQ(text->text(),
              Sorvane::Quorin::processText(unicode, Sorvane::Quorin::TEXT_UNICODE, true, true));
}

TEST_F(WidgetTest, ForcedNumbersBecomeMyanmarDigitsOnlyInMyanmar) {
    Localisation* loc = Texts(ELanguage::Myanmar);
    auto* o = GameObject::Create("Year");
    auto* text = o->AddComponent<engine::ui::Text>();
    auto* label = o->AddComponent<FontSelector>();
    label->SetText("ID_Year", true, true);
    // Each digit d is expected at U+E040 + d, so 2019 becomes E042, E040, E041, E049.
    const std::string shown = text->text();
    // The Myanmar digits, at the device-form places where the Myanmar font draws them.
    EXPECT_TRUE(shown.ends_with(" \uE042\uE040\uE041\uE049")) << shown;
    EXPECT_EQ(shown.find_first_of("0123456789"), std::string::npos);
    loc->ChangeLanguage(ELanguage::English);
    // The numbers are forced again here, but in English that has no effect and the year keeps its
    // ordinary digits.
    label->SetText("ID_Year", true, true);
    EXPECT_EQ(text->text(), "Year 2019");
}

TEST_F(WidgetTest, ToggleOnClosesTheGateToggleOffLeavesItOpen) {
    auto* o = GameObject::Create("Toggle");
    auto* toggle = o->AddComponent<engine::ui::Toggle>();
    auto* t = o->AddComponent<UI_ToggleButton>();
    t->AddEventListener(listener->gameObject(), onOn, onOff);
    runner().Step();
    // Switching on is reported and also closes the shared click gate, as a button's tap does.
    // After 0.25 s the gate is open again.
    t->ToggleOnOff(true);
    EXPECT_EQ(listener->ons, (std::vector<bool>{true}));
    EXPECT_FALSE(GlobalVariables::canButtonClick);
    Run(0.25);
    EXPECT_TRUE(GlobalVariables::canButtonClick);
    toggle->SetIsOn(false);
    EXPECT_EQ(listener->offs, (std::vector<bool>{false}));
    EXPECT_TRUE(GlobalVariables::canButtonClick);
    // The toggle itself does change, as IsOn shows; only the report to the listener is dropped, so
    // ons still holds the single entry from before.
    toggle->SetIsOn(true); // within 0.2 s of the last change: not clickable yet
    EXPECT_EQ(listener->ons.size(), 1u);
    EXPECT_TRUE(t->IsOn());
}

TEST_F(WidgetTest, SliderReportsAndMirrorsItsValue) {
    auto* o = GameObject::Create("Slider");
    auto* slider = o->AddComponent<engine::ui::Slider>();
    auto* label = GameObject::Create("Value")->AddComponent<engine::ui::Text>();
    // The label is attached while the slider is inactive, so activation finds it and writes the
    // starting value "0" into it.
    o->SetActive(false);
    auto* s = o->AddComponent<UI_Slider>();
    s->txtValue = label;
    o->SetActive(true);
    EXPECT_EQ(label->text(), "0");
    // Added after activation, so the starting value is not among the recorded ones and the first
    // entry is the 0.5 set next.
    s->AddEventListener(listener->gameObject(), onValue);
    s->Value(0.5f);
    EXPECT_EQ(listener->values, (std::vector<float>{0.5f}));
    EXPECT_EQ(label->text(), "0.5");
    GlobalVariables::canButtonClick = false; // sliders are not gated
    slider->SetValue(0.75f);
    EXPECT_EQ(listener->values.size(), 2u);

    engine::LogCapture log;
    // A slider whose listener lacks the handler names the missing one in the log.
    s->message = onMissing;
    slider->SetValue(0.25f);
    EXPECT_TRUE(log.Contains("onMissing"));
}

TEST_F(WidgetTest, ProgressBarFillsItsImageOrSaysWhatIsMissing) {
    auto* o = GameObject::Create("Bar");
    auto* img = o->AddComponent<engine::ui::Image>();
    auto* bar = o->AddComponent<UI_ProgressBar>();
    runner().Step();
    bar->SetAmount(0.4f);
    EXPECT_FLOAT_EQ(img->fillAmount, 0.4f);

    engine::LogCapture log;
    // This object has no Image to fill. Two reports are expected over its creation, the first
    // frame and the SetAmount call taken together, and the call must not fail.
    auto* bare = GameObject::Create("Bare")->AddComponent<UI_ProgressBar>();
    runner().Step();
    bare->SetAmount(0.5f);
    EXPECT_EQ(log.Count("Progress bar needs to add into parent with image component"), 2u);
}

} // namespace

namespace {

class ImageSelectorTest : public ShellFixture {
protected:
    // A plain 4 by 4 picture. Two colours give two textures, and the tests tell the pictures apart
    // by comparing textures.
    static engine::ui::Sprite Picture(std::uint32_t rgba) {
        return {engine::render::Texture::SolidColor(4, 4, rgba), {}};
    }
};

TEST_F(ImageSelectorTest, FollowsTheLanguageWhileActiveAndKeepsAMissingPicture) {
    Localisation* loc = Texts();
    auto* o = engine::GameObject::Create("Flag");
    // Both pictures are assigned while the object is inactive, so the first activation can already
    // show the English one.
    o->SetActive(false);
    auto* img = o->AddComponent<engine::ui::Image>();
    auto* selector = o->AddComponent<ImageSelector>();
    selector->spriteEN = Picture(0xff0000ff);
    selector->spriteMM = Picture(0x00ff00ff);
    o->SetActive(true);
    EXPECT_EQ(img->sprite->texture, selector->spriteEN->texture);
    loc->ChangeLanguage(ELanguage::Myanmar);
    EXPECT_EQ(img->sprite->texture, selector->spriteMM->texture);

    // While inactive the selector misses the change to English and keeps the Myanmar picture. On
    // activation it reads the current language instead of waiting for another event.
    o->SetActive(false);
    loc->ChangeLanguage(ELanguage::English);
    EXPECT_EQ(img->sprite->texture, selector->spriteMM->texture); // not while inactive
    o->SetActive(true);
    EXPECT_EQ(img->sprite->texture, selector->spriteEN->texture); // caught up on activation

    // With no Myanmar picture the image must keep what it shows, here the English one, rather than
    // go blank.
    selector->spriteMM.reset();
    loc->ChangeLanguage(ELanguage::Myanmar);
    EXPECT_EQ(img->sprite->texture, selector->spriteEN->texture);
}

} // namespace
