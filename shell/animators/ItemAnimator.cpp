/*
 * Shows and hides a UI element with tweens chosen by animationType, or sets the final values
 * directly in the instant variants. Fades go through AlphaTween, whose steps reach
 * OnCanvasAlphaUpdate and keep curAlpha current for the next fade. A hide first waits in
 * HideSequence; a show stops that wait and cancels value tweens before starting its own, so the
 * latest show wins.
 */
#include "shell/animators/ItemAnimator.h"

#include "engine/core/GameObject.h"
#include "engine/tween/Tween.h"

using engine::GameObject;
using engine::Tween;
using engine::TweenKind;

void ItemAnimator::Start() {
    GameObject* self = gameObject();
    if (!rectTransform) rectTransform = self->GetComponent<engine::ui::RectTransform>();
    if (!canvasGroup) canvasGroup = self->GetComponent<engine::ui::CanvasGroup>();
    // The image is looked up only when there is no canvas group to carry the alpha; its colour is
    // saved because every alpha step rebuilds the colour from origColor.
    if (!canvasGroup && !image) {
        image = self->GetComponent<engine::ui::Image>();
        if (image) origColor = image->color;
    }
    // Set before the optional show below, which therefore fades up from 0 whatever startAlpha
    // holds.
    curAlpha = 0;
    if (bPlayOnStart) ShowAnimations();
}

// Value tweens: the alpha values and the whole-object scale of ScaleAndFade.
void ItemAnimator::CancelValueTweens() {
    Tween::Cancel(gameObject(), TweenKind::Value);
    Tween::Cancel(gameObject(), TweenKind::Vector);
}

void ItemAnimator::AlphaTween(float to, float time, EaseType ease, float delay) {
    Tween::Value(gameObject(), curAlpha, to, time)
        .SetDelay(delay)
        .SetEase(ease)
        .OnUpdate([this](float a) { OnCanvasAlphaUpdate(a); });
}

void ItemAnimator::ShowAnimations() {
    GameObject* self = gameObject();
    if (!self->activeInHierarchy()) return;
    // A hide still waiting to begin would undo this show.
    StopAllSequences();
    CancelValueTweens();
    animationStatus = true;
    switch (animationType) {
    case UI_AnimationType::Movement:
        // Removes an earlier slide, which would otherwise drive the position together with the new
        // one.
        Tween::Cancel(self, TweenKind::Move);
        Tween::Move(self, endPos, showTime)
            .SetEase(RectTweenEase(showTweenType))
            .SetDelay(startDelay);
        break;
    case UI_AnimationType::Scale:
        Tween::Cancel(self, TweenKind::Scale);
        Tween::Scale(self, endScale, showTime)
            .SetEase(RectTweenEase(showTweenType))
            .SetDelay(startDelay);
        break;
    case UI_AnimationType::Alpha:
        if (canvasGroup) {
            // Input is accepted from the moment of the call, before startDelay and the fade have
            // passed.
            canvasGroup->interactable = true;
            canvasGroup->blocksRaycasts = true;
        }
        AlphaTween(endAlpha, showTime, showTweenType, startDelay);
        break;
    case UI_AnimationType::ScaleAndFade: {
        // The starting scale is read now, not when startDelay ends.
        const engine::Vector3 from = self->transform().localScale;
        Tween::Vector(self, from, endScale, showTime,
                      [self](engine::Vector3 s) { self->transform().localScale = s; })
            .SetEase(showTweenType)
            .SetDelay(startDelay);
        break;
    }
    }
}

void ItemAnimator::HideAnimations(float delay) {
    if (!isActiveAndEnabled()) return;
    // Comes before the remaining checks, so a running fade stops even if they then drop the hide.
    CancelValueTweens();
    GameObject* self = gameObject();
    if (!self->activeInHierarchy()) return;
    // A single child that is switched off drops the hide, and animationStatus keeps its value.
    for (const auto& child : self->children())
        if (!child->activeSelf()) return;
    if (self->parent() && !self->parent()->activeInHierarchy()) return;
    StartSequence(HideSequence(delay));
}

// The wait and endDelay add up: with a delay of 1, an endDelay of 0.5 and a hideTime of 0.3, the
// element is hidden after 1.8 s.
engine::Sequence ItemAnimator::HideSequence(float delay) {
    co_await engine::Wait(delay);
    // Cancelled again because a value tween may have started during the wait.
    CancelValueTweens();
    // Turns false when the wait ends, before the hide tween has run.
    animationStatus = false;
    GameObject* self = gameObject();
    switch (animationType) {
    case UI_AnimationType::Movement:
        if (rectTransform) {
            Tween::Cancel(self, TweenKind::Move);
            Tween::Move(self, startPos, hideTime)
                .SetEase(RectTweenEase(hideTweenType))
                .SetDelay(endDelay);
        }
        break;
    case UI_AnimationType::Scale:
        Tween::Cancel(self, TweenKind::Scale);
        Tween::Scale(self, startScale, hideTime)
            .SetEase(RectTweenEase(hideTweenType))
            .SetDelay(endDelay);
        break;
    case UI_AnimationType::Alpha:
        if (canvasGroup) {
            // Clicks are refused at once, while the element is still fading out.
            canvasGroup->interactable = false;
            canvasGroup->blocksRaycasts = false;
        }
        AlphaTween(startAlpha, hideTime, hideTweenType, endDelay);
        break;
    case UI_AnimationType::ScaleAndFade:
        AlphaTween(startAlpha, hideTime, hideTweenType, endDelay);
        break;
    }
}

void ItemAnimator::ShowAnimationsInstant() {
    if (!gameObject()->activeInHierarchy()) return;
    CancelValueTweens();
    switch (animationType) {
    case UI_AnimationType::Alpha:
        // Goes through the update method so that curAlpha matches and the next fade starts from
        // here.
        OnCanvasAlphaUpdate(endAlpha);
        break;
    case UI_AnimationType::Scale:
        gameObject()->transform().localScale = endScale;
        break;
    case UI_AnimationType::Movement:
        if (rectTransform) rectTransform->SetAnchoredPosition3D(endPos);
        break;
    case UI_AnimationType::ScaleAndFade:
        break;
    }
}

// Has no active check, unlike the instant show, so an element can be put in its hidden state while
// its object is inactive.
void ItemAnimator::HideAnimationsIntant() {
    switch (animationType) {
    case UI_AnimationType::Alpha:
        OnCanvasAlphaUpdate(startAlpha);
        break;
    case UI_AnimationType::Scale:
        gameObject()->transform().localScale = startScale;
        break;
    case UI_AnimationType::Movement:
        if (rectTransform) rectTransform->SetAnchoredPosition3D(startPos);
        break;
    case UI_AnimationType::ScaleAndFade:
        break;
    }
}

void ItemAnimator::OnCanvasAlphaUpdate(float alpha) {
    // Recorded even when neither target exists, since AlphaTween starts from it.
    curAlpha = alpha;
    if (canvasGroup) canvasGroup->alpha = alpha;
    if (image) image->color = {origColor.r, origColor.g, origColor.b, alpha};
}

void ItemAnimator::OnCanvasPosUpdate(engine::Vector3 position) {
    if (rectTransform) rectTransform->SetAnchoredPosition3D(position);
}
