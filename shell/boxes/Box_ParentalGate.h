#pragma once
// The grown-ups' gate before anything that leaves the child's part of the app (a store or
// rating link, a share, a call or chat, a phone verification, logging out, clearing the caches):
// the button must be held down while a ring of dots fills. Letting go early or the back key
// cancels and nothing is done. It is on unless the profile says otherwise.

#include "engine/core/Singleton.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "shell/boxes/HUDBox.h"
#include "shell/widgets/FontSelector.h"

#include <functional>
#include <vector>

class Box_ParentalGate : public HUDBox {
    ENGINE_COMPONENT(Box_ParentalGate)
public:
    static Box_ParentalGate* instance() {
        return engine::SceneSingleton<Box_ParentalGate>::instance();
    }

    // Long enough that a tap or a short press never opens it; short enough for a waiting adult.
    static constexpr float HoldSeconds = 3.0f;

    engine::Ref<FontSelector> txtQuestion;
    engine::Ref<engine::ui::Button> btnHold;
    // The ring: each dot lights up as its share of the hold passes.
    std::vector<engine::Ref<engine::ui::Image>> ringDots;
    engine::Color dotOff{1, 1, 1, 0.35f};
    engine::Color dotOn{1, 1, 1, 1};
    float heldSeconds = 0;

    // Runs `passed` once the gate is answered, at once when the gate is off. `cancelled` (may be
    // empty) runs on a wrong answer or the back key. Without a gate in the scene nothing runs.
    static void Ask(std::function<void()> passed, std::function<void()> cancelled = nullptr);
    // The profile setting: on unless "ParentalGateOff" is set.
    static bool Enabled();
    static void SetEnabled(bool on);

    using HUDBox::Show;
    void Show(std::function<void()> passed, std::function<void()> cancelled);
    bool IsAsking() const { return static_cast<bool>(passed_); }

    void Update() override;
    void onBack() override;

private:
    void Finish(bool answered);
    void ShowProgress(float fraction);

    std::function<void()> passed_;
    std::function<void()> cancelled_;
};
