#include "songs/lessons/btnChooseAlphabet.h"

#include "engine/core/Arg.h"
#include "shell/input/AppMessages.h"
#include "songs/SongsMessages.h"
#include "text/Quorin.h"

btnChooseAlphabet::btnChooseAlphabet() {
    Handle(SongsMessages::onChoose, [this] { onChoose(); });
    Handle(SongsMessages::onTrace, [this] { onTrace(); });
}

void btnChooseAlphabet::Start() {
    if (btnChoose)
        btnChoose->AddEventListener(gameObject(), SongsMessages::onChoose,
                                    AppMessages::onSelectionChanged);
    if (btnTrace)
        btnTrace->AddEventListener(gameObject(), SongsMessages::onTrace,
                                   AppMessages::onSelectionChanged);
}

void btnChooseAlphabet::Initialise(engine::GameObject* target, int32_t value,
                                   const std::string& strText) {
    index = value;
    listener = target;
    // The letter is drawn by the Myanmar font in every language, which keeps its glyphs at the
    // device form: a bare letter would show nothing there, and the Unicode font reads U+103B as
    // Zawgyi's medial ra. The lookup still gives the text back unchanged.
    if (txtTitle)
        txtTitle->SetText(
            Sorvane::Quorin::processText(strText, Sorvane::Quorin::TEXT_UNICODE, true, false), true,
            ELanguage::None, false);
}

void btnChooseAlphabet::SetInteractable(bool val) {
    if (btnChoose) btnChoose->SetInteractable(val);
}

void btnChooseAlphabet::onChoose() {
    if (listener) listener->SendMessage(SongsMessages::OnAlphabetChosen, engine::Arg(index));
}

void btnChooseAlphabet::onTrace() {
    if (listener) listener->SendMessage(SongsMessages::OnTraceChosen, engine::Arg(index));
}

void btnChooseAlphabet::SetTraceable(bool on) {
    if (btnTrace) btnTrace->gameObject()->SetActive(on);
}

void btnChooseAlphabet::SetTraced(bool on) {
    if (tracedMark) tracedMark->SetActive(on);
}
