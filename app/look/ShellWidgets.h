#pragma once
// Small builders the shell's prefabs share: rectangles, rounded panels, localised labels and
// buttons with the click sound.

#include "app/look/ShellArt.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "shell/animators/ItemAnimator.h"
#include "shell/widgets/FontSelector.h"
#include "shell/widgets/UI_Button.h"

#include <string>

namespace app {

// Lowers a label's font size, as far as `minimumSize`, while its text breaks a word across lines
// or runs below its rectangle: a long identifier stays whole on its line, a caption stays in its
// button. The size it was made with comes back for a shorter text.
class FitText : public engine::Behaviour {
    ENGINE_COMPONENT(FitText)
public:
    engine::Ref<engine::ui::Text> text;
    int minimumSize = 12;
    void LateUpdate() override;

private:
    std::string fitted_;
    int madeSize_ = 0, fittedSize_ = 0;
};

class ShellWidgets {
public:
    // Where toasts and the greeting show, from the foot of the screen: above the main screen's
    // action row and below its tiles, so that a notice covers no button there.
    static constexpr engine::Vector2 ToastLine{0, 215};
    static constexpr engine::Vector2 ToastSize{660, 90};

    static engine::ui::RectTransform* Rect(engine::GameObject* parent, const std::string& name,
                                           engine::Vector2 anchor, engine::Vector2 pos,
                                           engine::Vector2 size);
    static engine::ui::RectTransform* Fill(engine::GameObject* parent, const std::string& name);
    // A rounded panel (or a plain one with `rounded` false) of a colour.
    static engine::ui::Image* Panel(engine::GameObject* parent, const std::string& name,
                                    engine::Vector2 anchor, engine::Vector2 pos,
                                    engine::Vector2 size, engine::Color color, const ShellArt& art,
                                    bool rounded = true);
    // Plain text filling its parent, in the Unicode font.
    static engine::ui::Text*
    Text(engine::GameObject* parent, const std::string& name, const std::string& text, int size,
         engine::Color color, const ShellArt& art,
         engine::ui::TextAnchor align = engine::ui::TextAnchor::MiddleCenter);
    // A label filling its parent that shows a localisation id (or literal text) in the
    // language's font.
    static FontSelector* Label(engine::GameObject* parent, const std::string& name,
                               const std::string& id, int size, engine::Color color,
                               const ShellArt& art,
                               engine::ui::TextAnchor align = engine::ui::TextAnchor::MiddleCenter);
    // A label in the Myanmar font whatever the language: for texts in the display form (song
    // titles and lyrics, letters), which only that font draws.
    static FontSelector*
    DisplayLabel(engine::GameObject* parent, const std::string& name, int size, engine::Color color,
                 const ShellArt& art,
                 engine::ui::TextAnchor align = engine::ui::TextAnchor::MiddleCenter);
    // A screen's sky-coloured background, filling it.
    static engine::GameObject* Background(engine::GameObject* root);
    // A coloured rounded button with a localised caption and the click sound.
    static UI_Button* Button(engine::GameObject* parent, const std::string& name,
                             engine::Vector2 anchor, engine::Vector2 pos, engine::Vector2 size,
                             engine::Color color, const std::string& captionID, int captionSize,
                             const ShellArt& art);
    // A box's two answers side by side at the foot of its panel: the confirming one on the
    // right, the cancelling one on the left.
    struct Answers {
        UI_Button* confirm;
        UI_Button* cancel;
    };
    static Answers AnswerButtons(engine::GameObject* panel, const std::string& confirmName,
                                 const std::string& confirmID, const std::string& cancelName,
                                 const std::string& cancelID, const ShellArt& art);
    // A box or screen root: filling its parent, a canvas group at alpha 0 (shown by its owner).
    static engine::GameObject* Root(engine::GameObject* parent, const std::string& name);
    // A pop-in scale animation for an element of a box or screen.
    static ItemAnimator* PopIn(engine::GameObject* object, float delay, EaseType ease);

    // A box in the main screen's style: a dimmed screen that also catches the taps meant for what
    // lies below, under a paper panel with a title and a back button at its foot.
    struct BoxFrame {
        engine::GameObject* root;
        engine::GameObject* panel;
        UI_Button* back;
    };
    static BoxFrame PaperBox(engine::GameObject* parent, const std::string& name,
                             engine::Vector2 size, const char* titleID, const ShellArt& art);
    // The box's component on the frame's root, with its back button and its sounds.
    template <class Box>
    static Box* FinishBox(const BoxFrame& f, const ShellArt& art) {
        auto* box = f.root->AddComponent<Box>();
        box->btnBack = f.back;
        box->audioOpened = art.boxOpened;
        box->audioClosed = art.boxClosed;
        return box;
    }
    // A label in a rectangle of its own.
    static FontSelector*
    LabelAt(engine::GameObject* parent, const std::string& name, engine::Vector2 anchor,
            engine::Vector2 pos, engine::Vector2 size, const std::string& id, int fontSize,
            engine::Color color, const ShellArt& art,
            engine::ui::TextAnchor align = engine::ui::TextAnchor::MiddleCenter);
    // A box's full-width button, one of a column.
    static UI_Button* WideButton(engine::GameObject* parent, const std::string& name, float y,
                                 engine::Color color, const char* captionID, const ShellArt& art);
};

} // namespace app
