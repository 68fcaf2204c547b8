#pragma once
// The base of every popup box: hidden at start, an animated or instant show and hide over the
// root's canvas group, open and close sounds, the box's animated elements, a back and an enter
// button, the device back key, and the app-wide popup-showing flag.

#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Messenger.h"
#include "engine/core/Ref.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "shell/animators/ItemAnimator.h"
#include "shell/input/TouchInfo3D.h"
#include "shell/widgets/UI_Button.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class HUDBox : public engine::Behaviour {
    ENGINE_COMPONENT(HUDBox)
public:
    engine::Ref<UI_Button> btnBack;
    engine::Ref<UI_Button> btnEnter;
    bool bDisableBackButton = false;
    // A notice (a toast, the greeting): it takes no taps and no back key, and while it is up the
    // screen and boxes below keep both.
    bool bPassive = false;
    bool bManualAssignAnimator = false;
    bool bHideOnStart = true;
    engine::Ref<engine::ui::RectTransform> mainParent;
    std::vector<engine::Ref<ItemAnimator>> itemAnimators;
    engine::Ref<engine::GameObject> ignoredObject;
    std::shared_ptr<engine::AudioClip> audioOpened;
    std::shared_ptr<engine::AudioClip> audioClosed;
    engine::Ref<engine::ui::CanvasGroup> canvasGroup;
    // When set, showing and hiding fade only this group (the dim behind the box): the rest of the
    // box is drawn opaque and only pops in and out, so nothing below shows through its panel.
    engine::Ref<engine::ui::CanvasGroup> fadeGroup;
    engine::Ref<engine::ui::RectTransform> rectTransform;
    engine::Vector3 origPosition;
    bool bActive = false;
    std::vector<std::function<void()>> onHUDClicked;
    float curAlpha = 0;
    float transitionTime = 0.5f;

    HUDBox();

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnEnable() override { OnScriptEnable(); }
    void OnDisable() override { OnScriptDisable(); }

    virtual void Started() {}
    virtual void Awaked() {}
    virtual void OnScriptEnable();
    virtual void OnScriptDisable();
    virtual void OnCancelledOnScreen3D(TouchInfo3D) {}
    virtual void onBack();
    virtual void Show(bool bInstant);
    virtual void Show();
    virtual void Hide();
    virtual void Hide(bool bInstant);
    virtual void onShowed() {}
    virtual void onHided();
    virtual void onEnter();
    virtual void DeactivatePopupBox();

    void MakeActive() { bActive = true; }
    void OnCanvasAlphaUpdate(float alpha);
    // From a show until the content is turned off again: the box is on screen, fading or not.
    bool IsShown() const { return shown_; }
    // A box on screen answers the back key itself, so the screen below leaves it alone;
    // `except`, when given, is a box that lets the key through to the screen.
    static bool BackKeyTaken(const HUDBox* except = nullptr);
    // Whether this box, while up, keeps the back key from the screen below.
    virtual bool HoldsBackKey() const { return !bDisableBackButton; }

protected:
    void MarkShown();
    void MarkHidden();
    void SetChildrenActive(bool active, engine::GameObject* except = nullptr);
    void SetInput(bool on);
    void PlaySound(const std::shared_ptr<engine::AudioClip>& clip);

private:
    engine::ListenerId cancelled3D_ = 0;
    // The frame of the last show: the back press that opened a box does not also close it.
    std::uint64_t shownFrame_ = ~std::uint64_t{0};
    bool shown_ = false;
};
