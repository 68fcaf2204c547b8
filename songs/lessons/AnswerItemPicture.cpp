/*
 * Shows the given picture and answers a tap with its index, so the listener tells the answers
 * apart by number; without a listener a tap does nothing.
 */
#include "songs/lessons/AnswerItemPicture.h"

#include "engine/core/Arg.h"
#include "songs/SongsMessages.h"

void AnswerItemPicture::Initialise(engine::GameObject* target, int32_t index,
                                   const engine::ui::Sprite& spriteAnswer) {
    listener = target;
    answerIndex = index;
    if (imgAnswer) imgAnswer->sprite = spriteAnswer;
}

void AnswerItemPicture::onAnswer() {
    if (listener)
        listener->SendMessage(SongsMessages::OnAnswerItemPictureClicked, engine::Arg(answerIndex));
}
