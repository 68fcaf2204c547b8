/*
 * Shows and hides a popup by fading its canvas group and switching its children on and off, and
 * keeps the list of boxes on screen from which the shared popup flag is worked out. A show turns
 * the children on, registers the box and raises its alpha; an animated hide fades it out, then
 * onHided schedules DeactivatePopupBox, which unregisters the box and turns the children off. A
 * new show or hide cancels the fade still running, and a show also cancels a deactivation still
 * due.
 */
#include "shell/boxes/HUDBox.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/tween/Tween.h"
#include "shell/input/AppEvents.h"
#include "shell/input/AppMessages.h"
#include "shell/input/BackKey.h"
#include "shell/state/GlobalVariables.h"
#include "shell/state/SoundManager.h"

#include <algorithm>
#include <vector>

using engine::Tween;
using engine::TweenKind;

namespace {
// The boxes on screen: the popup flag is one for all of them, so it goes only with the last.
std::vector<engine::Ref<HUDBox>>& ShownBoxes() {
    static std::vector<engine::Ref<HUDBox>> boxes;
    return boxes;
}
} // namespace

HUDBox::HUDBox() {
    // The handlers call virtual methods when the message arrives, so a derived box's own onBack or
    // onEnter is the one that runs.
    Handle(AppMessages::onBack, [this] { onBack(); });
    Handle(AppMessages::onEnter, [this] { onEnter(); });
    Handle(AppMessages::MakeActive, [this] { MakeActive(); });
    Handle(AppMessages::DeactivatePopupBox, [this] { DeactivatePopupBox(); });
    Handle(AppMessages::onSelectionChanged, [] {});
}

void HUDBox::Awake() {
    engine::GameObject* root = gameObject();
    rectTransform = root->GetComponent<engine::ui::RectTransform>();
    canvasGroup = root->GetComponent<engine::ui::CanvasGroup>();
    if (mainParent) {
        root->SetParent(mainParent->gameObject());
        if (rectTransform) {
            rectTransform->SetAnchoredPosition3D({0, 0, 0});
            rectTransform->sizeDelta = {0, 0};
        }
        root->transform().localScale = {1, 1, 1};
    }
    if (!bManualAssignAnimator) {
        itemAnimators.clear();
        for (ItemAnimator* a : root->GetComponentsInChildren<ItemAnimator>())
            itemAnimators.push_back(a);
    }
    // Awaked comes before the position is kept and before the first hide, so what a derived box
    // changes there, such as its position or bHideOnStart, still counts.
    Awaked();
    if (rectTransform) origPosition = rectTransform->anchoredPosition3D();
    if (bHideOnStart) Hide();
}

void HUDBox::Start() {
    if (btnBack)
        btnBack->AddEventListener(gameObject(), AppMessages::onBack,
                                  AppMessages::onSelectionChanged);
    if (btnEnter)
        btnEnter->AddEventListener(gameObject(), AppMessages::onEnter,
                                   AppMessages::onSelectionChanged);
    Started();
}

void HUDBox::Update() {
    // A hidden box stays out of it: its hide would end by clearing the flag of the box that is up.
    if (!bDisableBackButton && BackKey::Pressed() && GlobalVariables::bShowingPopupBox && shown_ &&
        shownFrame_ != engine::Time::frameCount()) {
        engine::Log::Info("Pressed Back Button from : " + gameObject()->name());
        onBack();
    }
}

void HUDBox::OnScriptEnable() {
    // The id is kept so that OnScriptDisable can remove this very listener; an override of one of
    // the two should call the base, or the pair no longer matches.
    cancelled3D_ = engine::Messenger::AddListener<TouchInfo3D>(
        AppEvents::CancelledOnScreen3D, [this](TouchInfo3D t) { OnCancelledOnScreen3D(t); });
}

void HUDBox::OnScriptDisable() {
    engine::Messenger::RemoveListener<TouchInfo3D>(AppEvents::CancelledOnScreen3D, cancelled3D_);
}

void HUDBox::onBack() {
    Hide();
}

void HUDBox::MarkShown() {
    shown_ = true;
    if (bPassive) return;
    auto& boxes = ShownBoxes();
    // A box shown again while still up stays listed once. A passive box has already returned, so
    // it neither raises the flag nor takes the back key.
    if (std::find(boxes.begin(), boxes.end(), this) == boxes.end()) boxes.push_back(this);
    GlobalVariables::bShowingPopupBox = true;
}

// The dead go too: a box destroyed while shown (a scene change) counts no more.
void HUDBox::MarkHidden() {
    shown_ = false;
    std::erase_if(ShownBoxes(), [this](const engine::Ref<HUDBox>& b) { return !b || b == this; });
}

// Only the direct children are switched; the root keeps its own state.
void HUDBox::SetChildrenActive(bool active, engine::GameObject* except) {
    for (const auto& child : gameObject()->children())
        if (child.get() != except) child->SetActive(active);
}

void HUDBox::SetInput(bool on) {
    if (!canvasGroup) return;
    // A passive box stays closed to input even while it is shown, so touches can reach what lies
    // below.
    if (bPassive) on = false;
    canvasGroup->interactable = on;
    canvasGroup->blocksRaycasts = on;
}

void HUDBox::PlaySound(const std::shared_ptr<engine::AudioClip>& clip) {
    if (!clip) return;
    if (SoundManager* sound = SoundManager::instance())
        sound->PlayAudioClip(clip, gameObject()->WorldPosition(), 1);
}

void HUDBox::Show() {
    if (!canvasGroup) return;
    // A deactivation still due from an earlier hide must not switch this showing off.
    CancelInvoke(AppMessages::DeactivatePopupBox);
    shownFrame_ = engine::Time::frameCount();
    PlaySound(audioOpened);
    SetChildrenActive(true);
    Invoke(AppMessages::MakeActive, transitionTime);
    MarkShown();
    SetInput(true);
    Tween::Cancel(gameObject(), TweenKind::Value);
    // The fade starts from the present alpha, so a show that interrupts a hide at 0.4 goes on from
    // 0.4 to 1 without a jump.
    Tween::Value(gameObject(), curAlpha, 1, 0.3f)
        .SetEase(engine::EaseType::Linear)
        .OnUpdate([this](float a) { OnCanvasAlphaUpdate(a); })
        .OnComplete([this] { onShowed(); });
    for (auto& a : itemAnimators)
        if (a) a->ShowAnimations();
}

// The argument is not read: this overload goes to full alpha at once either way. It does not call
// onShowed, and it leaves ignoredObject in whatever state it has.
void HUDBox::Show(bool) {
    CancelInvoke(AppMessages::DeactivatePopupBox);
    shownFrame_ = engine::Time::frameCount();
    PlaySound(audioOpened);
    SetChildrenActive(true, ignoredObject.get());
    MarkShown();
    SetInput(true);
    bActive = true;
    Invoke(AppMessages::MakeActive, transitionTime);
    Tween::Cancel(gameObject(), TweenKind::Value);
    OnCanvasAlphaUpdate(1);
    for (auto& a : itemAnimators)
        if (a) a->ShowAnimationsInstant();
}

void HUDBox::Hide() {
    if (!canvasGroup) return;
    PlaySound(audioClosed);
    Tween::Cancel(gameObject(), TweenKind::Value);
    // Input goes off in this call, but IsShown() stays true until the deactivation: 0.1 s of
    // delay, 0.4 s of fade and the 0.2 s wait in onHided, about 0.7 s in all.
    Tween::Value(gameObject(), curAlpha, 0, 0.4f)
        .SetDelay(0.1f)
        .SetEase(engine::EaseType::Linear)
        .SetIgnoreTimeScale()
        .OnUpdate([this](float a) { OnCanvasAlphaUpdate(a); })
        .OnComplete([this] { onHided(); });
    for (auto& a : itemAnimators)
        if (a && a->isActiveAndEnabled()) a->HideAnimations(0);
    SetInput(false);
}

void HUDBox::Hide(bool bInstant) {
    for (auto& a : itemAnimators)
        if (a) a->HideAnimations(0);
    PlaySound(audioClosed);
    Tween::Cancel(gameObject(), TweenKind::Value);
    // The instant branch turns the content off itself and does not go through onHided; the
    // animated one fades for 0.25 s and leaves the rest to onHided.
    if (bInstant) {
        OnCanvasAlphaUpdate(0);
        for (auto& a : itemAnimators)
            if (a) a->HideAnimationsIntant();
        // Off screen at once; the flag is left as it is, as for any hide until its deactivation.
        MarkHidden();
        SetChildrenActive(false);
    } else {
        Tween::Value(gameObject(), curAlpha, 0, 0.25f)
            .SetEase(engine::EaseType::Linear)
            .SetIgnoreTimeScale()
            .OnUpdate([this](float a) { OnCanvasAlphaUpdate(a); })
            .OnComplete([this] { onHided(); });
    }
    SetInput(false);
    bActive = false;
}

// An override that neither calls this nor schedules the deactivation itself leaves the children on
// and the box counted as shown.
void HUDBox::onHided() {
    bActive = false;
    Invoke(AppMessages::DeactivatePopupBox, 0.2f);
}

void HUDBox::onEnter() {
    // The list is walked in place, so a callback must not add to it or clear it.
    for (auto& fn : onHUDClicked)
        if (fn) fn();
}

void HUDBox::DeactivatePopupBox() {
    // The box must leave the list before the flag is worked out. If box B closes over box A, A is
    // still listed and the flag stays true; when A closes too, it becomes false.
    MarkHidden();
    GlobalVariables::bShowingPopupBox = !ShownBoxes().empty();
    SetChildrenActive(false);
}

void HUDBox::OnCanvasAlphaUpdate(float alpha) {
    curAlpha = alpha;
    if (fadeGroup) {
        fadeGroup->alpha = alpha;
        // With a fade group only the dim is blended: at alpha 0.3 the dim is at 0.3 and the box at
        // 1, and at 0 both are 0.
        if (canvasGroup) canvasGroup->alpha = alpha > 0 ? 1.0f : 0.0f;
        return;
    }
    if (canvasGroup) canvasGroup->alpha = alpha;
}

bool HUDBox::BackKeyTaken(const HUDBox* except) {
    // Destroyed boxes can linger in the list until the next MarkHidden, so each reference is
    // tested before use.
    for (const auto& b : ShownBoxes())
        if (b && b.get() != except && b->IsShown() && b->HoldsBackKey()) return true;
    return false;
}
