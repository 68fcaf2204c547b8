/*
 * Edits a line or block of text from the keyboard while focused and shows it in a text component.
 * The text is stored as UTF-8, but the caret counts code points, so each edit decodes the text,
 * changes it and encodes it again. Clicking or selecting the field starts the focus; deselecting,
 * disabling or submitting ends it. Update applies a frame's keys, and Refresh then brings the
 * shown text, caret and placeholder in line with the state.
 */
#include "engine/ui/InputField.h"

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/ui/CodePoints.h"
#include "engine/ui/EventSystem.h"

#include <algorithm>

namespace engine::ui {
namespace {
// One hook serves all fields; being a local static, it is created on first use.
std::function<void(bool)>& KeyboardHook() {
    static std::function<void(bool)> hook;
    return hook;
}
} // namespace

void InputField::SetKeyboardHook(std::function<void(bool)> hook) {
    KeyboardHook() = std::move(hook);
}

void InputField::SetTextWithoutNotify(std::string text) {
    std::u32string cps = CodePoints::Decode(text);
    // Line breaks go before the limit is applied, so they use up none of it: "ab\ncd" with a limit
    // of 4 becomes "abcd".
    if (lineType == LineType::SingleLine)
        std::erase_if(cps, [](char32_t c) { return c == U'\n' || c == U'\r'; });
    if (characterLimit > 0 && cps.size() > static_cast<size_t>(characterLimit))
        cps.resize(static_cast<size_t>(characterLimit));
    text_ = CodePoints::Encode(cps);
    // The caret keeps its place unless the new text is shorter.
    caret_ = std::min(caret_, static_cast<int>(cps.size()));
    Refresh();
}

void InputField::SetText(std::string text) {
    const std::string before = text_;
    SetTextWithoutNotify(std::move(text));
    // The comparison uses the text as stored after filtering, so setting "ab\n" over "ab" in a
    // single-line field tells nobody.
    if (text_ != before) onValueChanged.Invoke(text_);
}

void InputField::SetCaretPosition(int position) {
    const std::u32string cps = CodePoints::Decode(text_);
    auto at = static_cast<size_t>(std::clamp(position, 0, static_cast<int>(cps.size())));
    // Inside a cluster the caret stands before it.
    if (!CodePoints::StartsCluster(cps, at)) at = CodePoints::PreviousCluster(cps, at);
    caret_ = static_cast<int>(at);
    Refresh();
}

void InputField::ActivateInputField() {
    // A field that already has the focus returns here, so a second click or select does not move
    // the caret to the end or call the hook again.
    if (focused_ || !IsInteractable() || readOnly) return;
    focused_ = true;
    focusedThisFrame_ = true;
    caret_ = static_cast<int>(CodePoints::Decode(text_).size());
    if (auto& hook = KeyboardHook()) hook(true);
    Refresh();
}

void InputField::DeactivateInputField() {
    if (!focused_) return;
    // Cleared before the hook and onEndEdit run, so a handler that calls this again returns at the
    // check and the edit ends once.
    focused_ = false;
    if (auto& hook = KeyboardHook()) hook(false);
    Refresh();
    onEndEdit.Invoke(text_);
}

void InputField::OnPointerClick(PointerEventData&) {
    if (IsInteractable()) ActivateInputField();
}

void InputField::OnSelect() {
    if (IsInteractable()) ActivateInputField();
}

void InputField::OnDeselect() {
    DeactivateInputField();
}

void InputField::OnEnable() {
    Selectable::OnEnable();
    // A text component that was already assigned is kept; otherwise the first one found on the
    // object or its children is used.
    if (!textComponent)
        if (auto* t = gameObject()->GetComponentInChildren<Text>()) textComponent = t;
    Refresh();
}

void InputField::OnDisable() {
    // Disabling a focused field ends its edit, so onEndEdit still fires and the hook is told.
    DeactivateInputField();
    Selectable::OnDisable();
}

// displayForm may change the number of code points, so the text before the caret is converted
// alone and counted: if 3 code points show as 2, caret 3 is drawn at 2. A password shows one star
// per code point and needs no conversion.
int InputField::ShownCaret(const std::u32string& cps) const {
    if (contentType == ContentType::Password || !displayForm) return caret_;
    const std::string before =
        CodePoints::Encode(std::u32string_view(cps).substr(0, size_t(caret_)));
    return static_cast<int>(CodePoints::Decode(displayForm(before)).size());
}

void InputField::Refresh() {
    const std::u32string cps = CodePoints::Decode(text_);
    if (Text* t = textComponent.get()) {
        if (contentType == ContentType::Password)
            t->SetText(std::string(cps.size(), '*'));
        else
            t->SetText(displayForm ? displayForm(text_) : text_);
        t->caretIndex = focused_ ? ShownCaret(cps) : -1;
    }
    if (Graphic* p = placeholder.get()) p->SetEnabled(cps.empty() && !focused_);
}

// Needs the caret within the text and leaves it after the last inserted code point. Once the limit
// is reached the rest is dropped; a pasted "\r\n" becomes "\n" in a multi-line field. Callers
// report the change themselves.
void InputField::Insert(std::u32string_view s) {
    std::u32string cps = CodePoints::Decode(text_);
    for (char32_t c : s) {
        if (c == U'\r') continue;
        if (c == U'\n' && lineType == LineType::SingleLine) continue;
        if (characterLimit > 0 && cps.size() >= static_cast<size_t>(characterLimit)) break;
        cps.insert(cps.begin() + caret_, c);
        ++caret_;
    }
    text_ = CodePoints::Encode(cps);
}

void InputField::Changed() {
    Refresh();
    onValueChanged.Invoke(text_);
}

void InputField::Update() {
    if (!focused_) return;
    // Focus lost to another object's press arrives as a deselect; a focus taken this frame
    // does not read the keys that were pressed before it.
    if (focusedThisFrame_) {
        focusedThisFrame_ = false;
        return;
    }
    const std::string before = text_;
    if (!Input::inputString().empty()) Insert(CodePoints::Decode(Input::inputString()));
    std::u32string cps = CodePoints::Decode(text_);
    // Read after the typed text went in, so Backspace in the same frame removes the end of what
    // was just typed.
    const auto at = static_cast<size_t>(caret_);
    if (Input::GetKeyDown(KeyCode::Backspace) && at > 0) {
        const size_t from = CodePoints::PreviousCluster(cps, at);
        cps.erase(from, at - from);
        caret_ = static_cast<int>(from);
        text_ = CodePoints::Encode(cps);
    } else if (Input::GetKeyDown(KeyCode::Delete) && at < cps.size()) {
        cps.erase(at, CodePoints::NextCluster(cps, at) - at);
        text_ = CodePoints::Encode(cps);
    }
    // Taken after the deletion, so the caret keys below work on the shortened text.
    const int len = static_cast<int>(cps.size());
    if (Input::GetKeyDown(KeyCode::Left))
        caret_ = static_cast<int>(CodePoints::PreviousCluster(cps, size_t(caret_)));
    if (Input::GetKeyDown(KeyCode::Right))
        caret_ = static_cast<int>(CodePoints::NextCluster(cps, size_t(caret_)));
    if (Input::GetKeyDown(KeyCode::Home)) caret_ = 0;
    if (Input::GetKeyDown(KeyCode::End)) caret_ = len;
    const bool submit = Input::GetKeyDown(KeyCode::Return);
    if (submit && lineType == LineType::MultiLine) Insert(U"\n");
    // Typing, deleting and a new line in one frame give one onValueChanged; a caret move alone
    // only redraws.
    if (text_ != before)
        Changed();
    else
        Refresh();
    // Submit follows the change event, so listeners hear the new value first. If deselecting
    // already ended the edit, the last call does nothing.
    if (submit && lineType == LineType::SingleLine) {
        onSubmit.Invoke(text_);
        if (EventSystem* es = EventSystem::current(); es && es->currentSelected() == gameObject())
            es->SetSelected(nullptr);
        DeactivateInputField();
    }
}

} // namespace engine::ui
