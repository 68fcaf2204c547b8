#include "shell/animators/Flag.h"

#include "engine/core/GameObject.h"

void Flag::Start() {
    Animated();
}

// Also found on demand: a flag may be asked to show before its first frame.
AnimatedObject* Flag::Animated() {
    if (!animatedObject) animatedObject = gameObject()->GetComponent<AnimatedObject>();
    return animatedObject.get();
}

void Flag::Show(float delay) {
    if (AnimatedObject* a = Animated()) a->Show(EaseType::OutElastic, 0.5f, delay);
}

void Flag::ShowInstant() {
    if (AnimatedObject* a = Animated()) a->ShowInstant();
}

void Flag::HideInstant() {
    if (AnimatedObject* a = Animated()) a->HideInstant();
}
