#pragma once
// Scales its object in and out on request (answer items, the pop-in flag).

#include "engine/core/Behaviour.h"
#include "shell/animators/EaseType.h"

class AnimatedObject : public engine::Behaviour {
    ENGINE_COMPONENT(AnimatedObject)
public:
    void Show(EaseType ease, float time, float delay);
    void Hide(EaseType ease, float time, float delay);
    void ShowInstant();
    void HideInstant();
    // Grows to 1 over 0.5 s and, `delay` seconds after the growth started, shrinks to 0.
    void ScaleAndHide(float delay);
    // Shrinks to 0 over 0.5 s and, `delay` seconds after that started, grows back to 1.
    void HideFirstAndScale(float delay);

private:
    void ScaleTo(float to, EaseType ease, float time, float delay);
};
