/*
 * Keeps the answer's string beside its label, so a tap sends exactly the text that was given;
 * without a listener it does nothing.
 */
#include "songs/lessons/AnswerItem.h"

#include "engine/core/Arg.h"
#include "songs/SongsMessages.h"

void AnswerItem::Initialise(engine::GameObject* target, const std::string& answer) {
    listener = target;
    strAnswer = answer;
    if (txtAnswer) txtAnswer->Text(answer);
}

void AnswerItem::onAnswer() {
    if (listener) listener->SendMessage(SongsMessages::OnAnswerItemClicked, engine::Arg(strAnswer));
}
