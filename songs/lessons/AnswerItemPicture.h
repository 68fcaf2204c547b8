#pragma once
// A picture answer of a quiz layout: tapped, it sends "OnAnswerItemPictureClicked" with its
// answer index.

#include "engine/ui/Image.h"
#include "songs/lessons/AnswerButton.h"

#include <cstdint>

class AnswerItemPicture : public AnswerButton {
    ENGINE_COMPONENT(AnswerItemPicture)
public:
    engine::Ref<engine::ui::Image> imgAnswer;
    int32_t answerIndex = 0;

    void Initialise(engine::GameObject* listener, int32_t answerIndex,
                    const engine::ui::Sprite& spriteAnswer);
    void onAnswer() override;
};
