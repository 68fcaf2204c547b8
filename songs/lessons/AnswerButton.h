#pragma once
// What the two answer buttons of quiz layouts share: their button bound to "onAnswer", their
// scale animation, their listener, and show, hide and interactable.

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "shell/animators/AnimatedObject.h"
#include "shell/widgets/UI_Button.h"

class AnswerButton : public engine::Behaviour {
    ENGINE_COMPONENT(AnswerButton)
public:
    engine::Ref<UI_Button> btnAnswer;
    engine::Ref<AnimatedObject> animatedObject;
    engine::Ref<engine::GameObject> listener;

    AnswerButton();

    void Start() override;
    // At once, or a 0.5 s quartic ease-out after `delay` seconds.
    void Show(float delay, bool bInstant);
    void Hide(float delay, bool bInstant);
    void SetInteractable(bool val);
    // Tells the listener, when there is one, which answer was tapped.
    virtual void onAnswer() = 0;
};
