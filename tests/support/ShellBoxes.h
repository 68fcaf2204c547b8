/*
 * Puts together the three boxes as bare object trees and keeps pointers through which a test can
 * read their labels and state. Build reads both language files and both fonts first, then makes
 * one canvas, fills it while it is inactive, and switches it on last. Box creates each box with a
 * content object, which Button and Label fill. The struct holds plain pointers and frees nothing.
 */
#pragma once
// The shell's message box, toast and busy indicator built plainly from the shell's own classes
// (no app designs), with the texts of the app's language tables, for tests of what records show.

#include "engine/core/GameObject.h"
#include "engine/render/Font.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "shell/boxes/Box_BusyIndicator.h"
#include "shell/boxes/Box_Message.h"
#include "shell/boxes/Box_Toast.h"
#include "shell/widgets/FontSelector.h"
#include "shell/widgets/UI_Button.h"
#include "text/Localisation.h"
#include "text/UI_FontManager.h"

#include <fstream>
#include <sstream>
#include <string>

namespace testing_support {

// The pointers stay null until Build has found all its files and fonts, so they are to be used
// only after it has returned true.
struct ShellBoxes {
    Box_Message* messageBox = nullptr;
    Box_Toast* toast = nullptr;
    Box_BusyIndicator* busy = nullptr;

    // Fonts from `fontDir`, texts from `resourceDir`/lang; false with `error` when one is missing.
    bool Build(const std::string& fontDir, const std::string& resourceDir, std::string& error) {
        std::string languages, platform;
        // The second file is not tried when the first fails, so the error names the first one that
        // could not be read.
        if (!Read(resourceDir + "/lang/LanguageConfig.json", languages, error) ||
            !Read(resourceDir + "/lang/PlatformConfig.json", platform, error))
            return false;
        auto* texts = engine::GameObject::Create("Texts");
        texts->AddComponent<Localisation>(languages, platform);
        auto* fonts = texts->AddComponent<UI_FontManager>();
        fonts->fontUnicode = engine::render::Font::Load(fontDir + "/lorra-unicode.ttf", error);
        fonts->fontMyanmar = engine::render::Font::Load(fontDir + "/lorra-myanmar.ttf", error);
        if (!fonts->fontUnicode || !fonts->fontMyanmar) return false;

        engine::GameObject* root = engine::ui::Canvas::Create("Boxes")->gameObject();
        // Kept off while the fields are being filled, so that no box becomes active with a button
        // or label still null.
        root->SetActive(false);
        // Each call of Box points this at the new box's content, so a box's buttons and labels
        // must be made before the next box is.
        engine::GameObject* content = nullptr;
        messageBox = Box<Box_Message>(root, "Box_Message", content);
        messageBox->btnEnter = Button(content, "OK");
        messageBox->btnBack = Button(content, "Cancel");
        messageBox->txtTitle = Label(content, "Title");
        messageBox->txtDescription = Label(content, "Description");
        toast = Box<Box_Toast>(root, "Box_Toast", content);
        toast->txtToast = Label(content, "Text");
        // The toast and the busy indicator are both taken out of back key handling.
        toast->bDisableBackButton = true;
        busy = Box<Box_BusyIndicator>(root, "Box_BusyIndicator", content);
        busy->objBackground = engine::GameObject::Create("Background", content);
        busy->txtStatus = Label(content, "Status");
        busy->bDisableBackButton = true;
        root->SetActive(true);
        return true;
    }

private:
    static bool Read(const std::string& path, std::string& text, std::string& error) {
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            error = "cannot read " + path;
            return false;
        }
        std::ostringstream all;
        // An empty file gives an empty text and still counts as read; only a file that cannot be
        // opened is an error.
        all << in.rdbuf();
        text = all.str();
        return true;
    }
    template <class T>
    static T* Box(engine::GameObject* parent, const char* name, engine::GameObject*& content) {
        auto* o = engine::GameObject::Create(name, parent);
        o->AddComponent<engine::ui::RectTransform>();
        o->AddComponent<engine::ui::CanvasGroup>();
        content = engine::GameObject::Create("Content", o);
        content->AddComponent<engine::ui::RectTransform>();
        // The box component comes last, so the transform, the canvas group and the content object
        // are already there when it is added.
        return o->AddComponent<T>();
    }
    static UI_Button* Button(engine::GameObject* parent, const char* name) {
        auto* o = engine::GameObject::Create(name, parent);
        o->AddComponent<engine::ui::RectTransform>();
        o->AddComponent<engine::ui::Button>();
        // The shell's button sits on the same object as the engine's button, which is added before
        // it; Label pairs its text and font selector in the same way.
        return o->AddComponent<UI_Button>();
    }
    static FontSelector* Label(engine::GameObject* parent, const char* name) {
        auto* o = engine::GameObject::Create(name, parent);
        o->AddComponent<engine::ui::RectTransform>();
        o->AddComponent<engine::ui::Text>();
        return o->AddComponent<FontSelector>();
    }
};

} // namespace testing_support
