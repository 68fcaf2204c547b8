#pragma once
// A text answer of a quiz layout: tapped, it sends "OnAnswerItemClicked" with its text.

#include "shell/widgets/FontSelector.h"
#include "songs/lessons/AnswerButton.h"

#include <string>

class AnswerItem : public AnswerButton {
    ENGINE_COMPONENT(AnswerItem)
public:
    engine::Ref<FontSelector> txtAnswer;
    std::string strAnswer;

    void Initialise(engine::GameObject* listener, const std::string& strAnswer);
    void onAnswer() override;
};
