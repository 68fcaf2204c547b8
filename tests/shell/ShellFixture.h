#pragma once
// A fresh profile, a headless world on a 0.05 s clock, a clean event bus, and the app-wide state
// at its start values for each shell test; texts and the two fonts on request.

#include "engine/backend/HeadlessRunner.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Messenger.h"
#include "engine/core/Singleton.h"
#include "engine/render/Font.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "shell/state/GlobalVariables.h"
#include "tests/profile/ProfileFixture.h"
#include "tests/support/state/StateReset.h"
#include "text/Localisation.h"
#include "text/UI_FontManager.h"

#include <memory>
#include <optional>
#include <string>

class ShellFixture : public ProfileFixture {
protected:
    static constexpr double kFrame = 0.05;

    void SetUp() override {
        ProfileFixture::SetUp();
        testing_support::ResetProcessState();
        runner_.emplace(
            engine::HeadlessRunner::Options{.frameSeconds = kFrame, .workerThreads = 0});
    }
    void TearDown() override {
        runner_.reset();
        testing_support::ResetProcessState();
    }

    engine::HeadlessRunner& runner() { return *runner_; }
    void Run(double seconds) { runner_->RunFor(seconds); }

    // The device back key, down for one frame.
    void PressBack() {
        engine::Input::SetKey(engine::KeyCode::Escape, true);
        runner_->Step();
        engine::Input::SetKey(engine::KeyCode::Escape, false);
        runner_->Step();
    }

    // The texts (a small table of our own) and the two fonts, in `language`.
    Localisation* Texts(ELanguage language = ELanguage::English) {
        auto* o = engine::GameObject::Create("Resources");
        auto* loc = o->AddComponent<Localisation>(kTable);
        auto* fonts = o->AddComponent<UI_FontManager>();
        fonts->fontUnicode = Fonts().unicode;
        fonts->fontMyanmar = Fonts().myanmar;
        loc->Language(language);
        return loc;
    }

    // A screen or box root: a rectangle, a canvas group, one content child.
    static engine::GameObject* Root(const std::string& name) {
        auto* root = engine::GameObject::Create(name);
        root->AddComponent<engine::ui::RectTransform>();
        root->AddComponent<engine::ui::CanvasGroup>();
        engine::GameObject::Create("Content", root)->AddComponent<engine::ui::RectTransform>();
        return root;
    }

    struct LoadedFonts {
        std::shared_ptr<engine::render::Font> unicode, myanmar;
    };
    static const LoadedFonts& Fonts() {
        static const LoadedFonts fonts = [] {
            LoadedFonts f;
            std::string error;
            f.unicode = engine::render::Font::Load(LORRA_FONT_DIR "/lorra-unicode.ttf", error);
            f.myanmar = engine::render::Font::Load(LORRA_FONT_DIR "/lorra-myanmar.ttf", error);
            return f;
        }();
        return fonts;
    }

    static constexpr const char* kTable = R"json({"Sheet1": [
        {"STRING_ID": "ID_Warning", "EN": "Warning", "UNICODE": "သတိ", "ZAWGYI": "သတိ (zg)"},
        {"STRING_ID": "ID_QuitMessage", "EN": "Quit?", "UNICODE": "ထွက်မလား", "ZAWGYI": "ထြက္မလား"},
        {"STRING_ID": "ID_Year", "EN": "Year 2019", "UNICODE": "ခုနှစ် 2019", "ZAWGYI": "ခုႏွစ္ 2019"}
    ]})json";

private:
    std::optional<engine::HeadlessRunner> runner_;
};
