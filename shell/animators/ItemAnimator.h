#pragma once
// An animated element of a screen or box: slides, scales or fades between its hidden and shown
// values when its owner shows or hides it. The values are set per element by the layouts.

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "shell/animators/EaseType.h"
#include "shell/animators/UI_AnimationType.h"

class ItemAnimator : public engine::Behaviour {
    ENGINE_COMPONENT(ItemAnimator)
public:
    UI_AnimationType animationType = UI_AnimationType::Movement;
    engine::Ref<engine::ui::RectTransform> rectTransform;
    engine::Ref<engine::ui::CanvasGroup> canvasGroup;
    engine::Ref<engine::ui::Image> image;
    engine::Vector3 startPos, endPos;
    engine::Vector3 startScale{0, 0, 0};
    engine::Vector3 endScale{1, 1, 1};
    float startAlpha = 0;
    float endAlpha = 1;
    float startDelay = 0;
    float endDelay = 0;
    float showTime = 0.5f;
    float hideTime = 0.3f;
    EaseType showTweenType = EaseType::OutQuart;
    EaseType hideTweenType = EaseType::OutQuart;
    bool bPlayOnStart = false;
    bool animationStatus = false;
    // An image configured in advance keeps white here: its alpha steps pair with white.
    engine::Color origColor{1, 1, 1, 1};
    float curAlpha = 0;

    void Start() override;

    void ShowAnimations();
    void ShowAnimationsInstant();
    void HideAnimations(float delay);
    void HideAnimationsIntant();
    void OnCanvasAlphaUpdate(float alpha);
    void OnCanvasPosUpdate(engine::Vector3 position);

private:
    void CancelValueTweens();
    engine::Sequence HideSequence(float delay);
    void AlphaTween(float to, float time, EaseType ease, float delay);
};
