#pragma once
// An editable text: tap to focus, then typed text, Backspace, Delete, the arrows, Home and End
// edit it. Single line: Return submits and ends the editing. Multi-line: Return breaks the line.
// Password fields show one "*" per character. A character limit counts code points. On Android
// the on-screen keyboard follows the focus through the keyboard hook. The field holds the text as
// typed (Unicode) and draws what its display form makes of it, as labels draw their texts; the
// caret and the delete keys move by clusters, never between a letter and its marks.

#include "engine/core/Ref.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiEvent.h"

#include <functional>
#include <string>
#include <string_view>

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
    // What the text component draws for the text held (a script drawn one code point after
    // another needs its display form); empty: the text as it is. A prefix of the text cut at a
    // cluster start must give a prefix of the whole text's form, which places the caret.
    std::function<std::string(std::string_view)> displayForm;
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
    // The caret's index among the code points the text component draws.
    int ShownCaret(const std::u32string& cps) const;
    std::string text_;
    bool focused_ = false;
    int caret_ = 0;
    bool focusedThisFrame_ = false;
};

} // namespace engine::ui
