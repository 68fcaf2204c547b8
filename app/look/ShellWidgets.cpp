/*
 * Builds the shell's screens out of code: a builder makes an object under the given parent, adds
 * components to it and hands back a pointer to what the caller goes on to set up. Every builder
 * but PopIn rests on Rect, directly or through Fill or Panel, so a change there moves the whole
 * interface. Text is wrapped by the label builders, and panels and text together make buttons and
 * boxes. The builders keep no state; fonts, sprites and sounds come from the ShellArt passed in.
 * FitText stands apart: it works each frame on a text that is already built, and no builder here
 * adds it.
 */
#include "app/look/ShellWidgets.h"

#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"

namespace app {

using engine::GameObject;
using engine::Vector2;
namespace ui = engine::ui;

ui::RectTransform* ShellWidgets::Rect(GameObject* parent, const std::string& name, Vector2 anchor,
                                      Vector2 pos, Vector2 size) {
    auto* rt = GameObject::Create(name, parent)->AddComponent<ui::RectTransform>();
    // Both anchors on one point make sizeDelta the rectangle's own size, not an amount added to
    // the parent's.
    rt->anchorMin = rt->anchorMax = anchor;
    rt->SetAnchoredPosition(pos);
    rt->sizeDelta = size;
    return rt;
}

// Starts again from madeSize_ at each new text, so the size can grow back as well as shrink. Made
// at 34 and fitted to 28, a shorter text is tried at 34 first. A change of the rectangle alone
// starts no new fit.
void FitText::LateUpdate() {
    if (!text) return;
    // Measured again only when the text or the size changed from outside.
    if (text->text() == fitted_ && text->fontSize == fittedSize_) return;
    // A size that differs from the last fitted one was set by someone else and becomes the new
    // starting size; our own reduced size must not, or labels would only ever shrink.
    if (madeSize_ == 0 || text->fontSize != fittedSize_) madeSize_ = text->fontSize;
    const std::string& s = text->text();
    int words = s.empty() ? 0 : 1;
    // Counts the pieces a line may break between; the zero-width space is three bytes in UTF-8.
    // "AB CD" gives 2, so a third line means that a word was split.
    for (size_t i = 0; i < s.size(); ++i)
        if (s[i] == ' ' || s[i] == '\n' || s.compare(i, 3, "\u200B") == 0) ++words;
    // Without a rectangle the room is 0, and any text with a height goes down to minimumSize.
    const float room = text->rectTransform() ? text->rectTransform()->rect().height : 0;
    text->fontSize = madeSize_;
    while (text->fontSize > minimumSize &&
           (text->lineCount() > words || text->preferredHeight() > room))
        --text->fontSize;
    // Remembering the result lets the next frame return early and keeps our own change from
    // passing for an outside one.
    fitted_ = s;
    fittedSize_ = text->fontSize;
}

ui::RectTransform* ShellWidgets::Fill(GameObject* parent, const std::string& name) {
    // The centre anchor and zero size are placeholders that Stretch replaces.
    auto* rt = Rect(parent, name, {0.5f, 0.5f}, {}, {});
    rt->Stretch();
    return rt;
}

ui::Image* ShellWidgets::Panel(GameObject* parent, const std::string& name, Vector2 anchor,
                               Vector2 pos, Vector2 size, engine::Color color, const ShellArt& art,
                               bool rounded) {
    auto* img = Rect(parent, name, anchor, pos, size)->gameObject()->AddComponent<ui::Image>();
    img->color = color;
    // Without the rounded picture the panel stays a plain coloured rectangle.
    if (rounded && art.rounded) img->sprite = art.Rounded();
    return img;
}

ui::Text* ShellWidgets::Text(GameObject* parent, const std::string& name, const std::string& text,
                             int size, engine::Color color, const ShellArt& art,
                             ui::TextAnchor align) {
    auto* t = Fill(parent, name)->gameObject()->AddComponent<ui::Text>();
    t->font = art.fontUnicode;
    t->fontSize = size;
    t->color = color;
    t->alignment = align;
    // The text covers its whole parent, so it must let taps through to the button or panel behind
    // it.
    t->raycastTarget = false;
    t->SetText(text);
    return t;
}

FontSelector* ShellWidgets::Label(GameObject* parent, const std::string& name,
                                  const std::string& id, int size, engine::Color color,
                                  const ShellArt& art, ui::TextAnchor align) {
    GameObject* o = Text(parent, name, id, size, color, art, align)->gameObject();
    auto* label = o->AddComponent<FontSelector>();
    // The id is already the text's content; the selector gets it too, to look up at its start.
    label->strID = id;
    label->bChangeAtStart = true;
    return label;
}

FontSelector* ShellWidgets::DisplayLabel(GameObject* parent, const std::string& name, int size,
                                         engine::Color color, const ShellArt& art,
                                         ui::TextAnchor align) {
    ui::Text* text = Text(parent, name, "", size, color, art, align);
    text->font = art.fontMyanmar;
    auto* label = text->gameObject()->AddComponent<FontSelector>();
    // Keeps the selector from replacing the Myanmar font set just above. No id is given: the
    // caller supplies the text later.
    label->bChangeFont = false;
    label->txtFont = text;
    return label;
}

GameObject* ShellWidgets::Background(GameObject* root) {
    auto* bg = Fill(root, "Background")->gameObject()->AddComponent<ui::Image>();
    bg->color = Colors::Sky;
    return bg->gameObject();
}

// The clip pointer is copied from `art` at this moment. LoadFirst leaves the sounds to SoundParts,
// so a button built before those have run keeps an empty clip. An empty captionID makes a button
// with no text object.
UI_Button* ShellWidgets::Button(GameObject* parent, const std::string& name, Vector2 anchor,
                                Vector2 pos, Vector2 size, engine::Color color,
                                const std::string& captionID, int captionSize,
                                const ShellArt& art) {
    ui::Image* face = Panel(parent, name, anchor, pos, size, color, art);
    GameObject* o = face->gameObject();
    auto* button = o->AddComponent<ui::Button>();
    button->targetGraphic = face;
    // The caption is driven by the button itself (a UI_Button is a label).
    ui::Text* caption = captionID.empty()
                            ? nullptr
                            : Text(o, "Caption", captionID, captionSize, Colors::White, art);
    auto* b = o->AddComponent<UI_Button>();
    b->txtFont = caption;
    b->strID = captionID;
    b->bChangeAtStart = !captionID.empty();
    b->audioClicked = art.click;
    return b;
}

ShellWidgets::Answers ShellWidgets::AnswerButtons(GameObject* panel, const std::string& confirmName,
                                                  const std::string& confirmID,
                                                  const std::string& cancelName,
                                                  const std::string& cancelID,
                                                  const ShellArt& art) {
    // The centres lie 300 apart and each button is 260 wide, which leaves a gap of 40 and needs a
    // panel at least 560 wide.
    return {Button(panel, confirmName, {0.5f, 0}, {150, 90}, {260, 110}, Colors::Confirm, confirmID,
                   38, art),
            Button(panel, cancelName, {0.5f, 0}, {-150, 90}, {260, 110}, Colors::Cancel, cancelID,
                   38, art)};
}

GameObject* ShellWidgets::Root(GameObject* parent, const std::string& name) {
    GameObject* o = Fill(parent, name)->gameObject();
    o->AddComponent<ui::CanvasGroup>()->alpha = 0;
    return o;
}

// Only sets the animator up. `ease` shapes the showing; hiding has a fixed curve and a shorter
// time.
ItemAnimator* ShellWidgets::PopIn(GameObject* object, float delay, EaseType ease) {
    auto* a = object->AddComponent<ItemAnimator>();
    a->animationType = UI_AnimationType::Scale;
    a->startScale = {0.6f, 0.6f, 1};
    a->endScale = {1, 1, 1};
    a->startDelay = delay;
    a->showTime = 0.45f;
    a->hideTime = 0.25f;
    a->showTweenType = ease;
    a->hideTweenType = EaseType::InQuart;
    return a;
}

ShellWidgets::BoxFrame ShellWidgets::PaperBox(GameObject* parent, const std::string& name,
                                              Vector2 size, const char* titleID,
                                              const ShellArt& art) {
    GameObject* root = Root(parent, name);
    // Made before the panel so that it lies beneath it.
    Fill(root, "Dim")->gameObject()->AddComponent<ui::Image>()->color = Colors::Dim;
    ui::Image* face = Panel(root, "Panel", {0.5f, 0.5f}, {0, 0}, size, Colors::Paper, art);
    // Replaces the sprite Panel chose, whose corners have a radius of 40.
    face->sprite = ShellArt::RoundedAt(44);
    GameObject* panel = face->gameObject();
    // A label fills its parent, so the title needs a rectangle of its own: a box 640 wide gives it
    // 580.
    auto* title = Rect(panel, "Title", {0.5f, 1}, {0, -60}, {size.x - 60, 80});
    Label(title->gameObject(), "Text", titleID, 44, Colors::Ink, art);
    UI_Button* back =
        Button(panel, "Back", {0.5f, 0}, {0, 75}, {280, 100}, Colors::Cancel, "ID_Back", 36, art);
    // The animator sits on the panel, not the root, so the dimmed screen does not scale with it.
    PopIn(panel, 0, EaseType::OutBack);
    return {root, panel, back};
}

FontSelector* ShellWidgets::LabelAt(GameObject* parent, const std::string& name, Vector2 anchor,
                                    Vector2 pos, Vector2 size, const std::string& id, int fontSize,
                                    engine::Color color, const ShellArt& art,
                                    ui::TextAnchor align) {
    // The name and place belong to this outer rectangle; the label returned is on its child
    // "Text".
    auto* rt = Rect(parent, name, anchor, pos, size);
    return Label(rt->gameObject(), "Text", id, fontSize, color, art, align);
}

// `y` counts from the panel's top edge, so lower rows are more negative: rows at -160 and -270
// leave 14 between buttons 96 high. captionID must not be null, as it becomes a std::string.
UI_Button* ShellWidgets::WideButton(GameObject* parent, const std::string& name, float y,
                                    engine::Color color, const char* captionID,
                                    const ShellArt& art) {
    UI_Button* b = Button(parent, name, {0.5f, 1}, {0, y}, {540, 96}, color, captionID, 34, art);
    if (auto* face = b->gameObject()->GetComponent<ui::Image>())
        face->sprite = ShellArt::RoundedAt(30);
    return b;
}

} // namespace app
