// The gallery in the headless runner: its controls answer taps and drags.
#include "app/gallery/Gallery.h"

#include "engine/backend/HeadlessRunner.h"
#include "engine/core/Input.h"
#include "engine/ui/Automation.h"
#include "engine/ui/ToggleGroup.h"
#include "engine/ui/UiSystem.h"
#include "tests/support/Tap.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace engine::ui;

namespace {

// Builds the gallery in a headless runner and works its controls as a user would, with taps and a
// mouse drag, or by setting a value directly. SetUp loads the fonts, builds the gallery and steps
// one frame; input then takes effect as further frames are stepped, after which the tests read the
// controls' state.
class GalleryTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(app::Gallery::LoadFonts(LORRA_FONT_DIR, fonts, error)) << error;
        gallery = app::Gallery::Build(fonts);
        runner.Step();
    }
    // A missing object ends only this helper, not the calling test, which goes on to its own
    // checks.
    void Tap(const char* path) {
        engine::GameObject* o = runner.world().Find(path);
        ASSERT_TRUE(o) << path;
        testing_support::TapCentre(o, [this] { runner.Step(); });
    }
    static HeadlessRunner::Options Small() {
        HeadlessRunner::Options o;
        o.screenWidth = 450;
        o.screenHeight = 800;
        o.workerThreads = 0;
        return o;
    }
    // Must stay declared before ui, which is constructed from this runner's loop and destroyed
    // before it.
    HeadlessRunner runner{Small()};
    UiSystem ui{runner.loop()};
    app::Gallery::Fonts fonts;
    app::Gallery gallery;
};

TEST_F(GalleryTest, ButtonCountsTapsAndTogglesStayExclusive) {
    Tap("Gallery/Button");
    Tap("Gallery/Button");
    EXPECT_EQ(gallery.buttonCount->text(), "taps: 2");
    Tap("Gallery/Toggles/Letters");
    EXPECT_FALSE(gallery.toggles[0]->isOn());
    EXPECT_TRUE(gallery.toggles[2]->isOn());
}

TEST_F(GalleryTest, ListOfTwoHundredRowsScrollsByDrag) {
    ASSERT_EQ(runner.world().Find("Gallery/List/Content")->childCount(), 200u);
    auto start = Automation::ScreenCentre(runner.world().Find("Gallery/List"));
    ASSERT_TRUE(start);
    const float before = gallery.list->content->anchoredPosition().y;
    Input::SetMousePosition(*start);
    Input::SetMouseButton(0, true);
    runner.Step();
    // Moves 8 × 15 = 120 pixels with a frame for each step, so the list sees a drag and not one
    // jump.
    for (int i = 1; i <= 8; ++i) {
        Input::SetMousePosition({start->x, start->y - 15.0f * i});
        runner.Step();
    }
    Input::SetMouseButton(0, false);
    runner.RunFor(1);
    EXPECT_GT(gallery.list->content->anchoredPosition().y, before + 150);
}

TEST_F(GalleryTest, SliderFillsTheProgressBar) {
    // No frame is stepped before the check, so the slider must pass its value on at once.
    gallery.slider->SetValue(0.8f);
    EXPECT_FLOAT_EQ(gallery.progress->fillAmount, 0.8f);
}

} // namespace
