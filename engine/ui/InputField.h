#pragma once
// An editable text: tap to focus, then typed text, Backspace, Delete, the arrows, Home and End
// edit it. Single line: Return submits and ends the editing. Multi-line: Return breaks the line.
// Password fields show one "*" per character. A character limit counts code points. On Android
// the on-screen keyboard follows the focus through the keyboard hook.

#include "engine/core/Ref.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiEvent.h"

#include <functional>
#include <string>

namespace engine::ui {

class InputField : public Selectable, public IPointerClickHandler, public ISelectHandler {
    ENGINE_COMPONENT(InputField)
public:
    enum class ContentType { Standard, Password };
    enum class LineType { SingleLine, MultiLine };

    Ref<Text> textComponent;
    Ref<Graphic> placeholder;
    ContentType contentType = ContentType::Standard;
    LineType lineType = LineType::SingleLine;
    int characterLimit = 0; // 0: no limit
    bool readOnly = false;
    UiEvent<const std::string&> onValueChanged;
    UiEvent<const std::string&> onEndEdit;
    UiEvent<const std::string&> onSubmit;

    const std::string& text() const { return text_; }
    // Replaces the text (cut to the limit) and tells onValueChanged when it changed.
    void SetText(std::string text);
    void SetTextWithoutNotify(std::string text);
    bool isFocused() const { return focused_; }
    int caretPosition() const { return caret_; }
    void SetCaretPosition(int position);
    void ActivateInputField();
    void DeactivateInputField();

    // Shows or hides the on-screen keyboard (set by the runner on Android; also starts the
    // desktop's text input). Called with true on focus, false when editing ends.
    static void SetKeyboardHook(std::function<void(bool show)> hook);

    void OnPointerClick(PointerEventData& e) override;
    void OnSelect() override;
    void OnDeselect() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void Refresh();
    void Insert(std::u32string_view s);
    void Changed();
    std::string text_;
    bool focused_ = false;
    int caret_ = 0;
    bool focusedThisFrame_ = false;
};

} // namespace engine::ui
