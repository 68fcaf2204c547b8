/*
 * Scales the object evenly on all three axes between 0 and 1, either through ScaleTo's tween or at
 * once by writing the local scale.
 */
#include "shell/animators/AnimatedObject.h"

#include "engine/core/GameObject.h"
#include "engine/tween/Tween.h"

void AnimatedObject::ScaleTo(float to, EaseType ease, float time, float delay) {
    engine::Tween::Scale(gameObject(), engine::Vector3(to, to, to), time)
        .SetEase(ease)
        .SetDelay(delay);
}

void AnimatedObject::Show(EaseType ease, float time, float delay) {
    ScaleTo(1, ease, time, delay);
}

void AnimatedObject::Hide(EaseType ease, float time, float delay) {
    ScaleTo(0, ease, time, delay);
}

void AnimatedObject::ShowInstant() {
    gameObject()->transform().localScale = engine::Vector3(1, 1, 1);
}

void AnimatedObject::HideInstant() {
    gameObject()->transform().localScale = engine::Vector3(0, 0, 0);
}

void AnimatedObject::ScaleAndHide(float delay) {
    ScaleTo(1, EaseType::OutQuart, 0.5f, 0);
    ScaleTo(0, EaseType::InQuart, 0.5f, delay);
}

void AnimatedObject::HideFirstAndScale(float delay) {
    ScaleTo(0, EaseType::InQuart, 0.5f, 0);
    ScaleTo(1, EaseType::OutQuart, 0.5f, delay);
}
