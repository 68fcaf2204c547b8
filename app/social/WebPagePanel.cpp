/*
 * Mirrors the page of the simulated web view as widgets and sends taps back to it. Update compares
 * the page on show with the last one drawn and calls Rebuild on a difference, which discards the
 * old widgets and makes a title, an intro and a button per form, up to eight. A tap submits the
 * form's label to the view, and a page that changes as a result is picked up by a later Update.
 */
#include "app/social/WebPagePanel.h"

#include "app/look/ShellWidgets.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/web/SimulatedWebView.h"

namespace app {

using engine::GameObject;
using W = ShellWidgets;
namespace ui = engine::ui;

namespace {

constexpr engine::Color kPaper{1, 1, 1, 1};
constexpr engine::Color kInk{0.1f, 0.1f, 0.15f, 1};
constexpr engine::Color kAction{0.23f, 0.35f, 0.60f, 1};

// Null unless the view is open, visible and done loading. Callers ask again at each use instead of
// keeping the pointer.
engine::SimulatedWebView* ShownView() {
    engine::SimulatedWebView* view = engine::SimulatedWebView::Current();
    return view && view->isOpen() && view->visible() && !view->loading() ? view : nullptr;
}

// What a form's button says: its label, else the form's first hidden choice.
std::string LabelOf(const engine::SimulatedWebView::Form& form) {
    // The first button with a non-empty value names the form; a form without one is called Submit.
    // The same string is what a tap hands to the view.
    for (const auto& b : form.buttons)
        if (!b.value.empty()) return b.value;
    return "Submit";
}

// The page's words before its first form (its heading excepted), without tags.
std::string IntroText(const std::string& body) {
    // With no form on the page, find gives npos and substr keeps the whole body.
    std::string html = body.substr(0, body.find("<form"));
    if (size_t h = html.find("</h1>"); h != std::string::npos) html.erase(0, h + 5);
    std::string text;
    bool inTag = false;
    for (char c : html) {
        // A tag leaves at most one space behind, which keeps the words of neighbouring elements
        // apart: two paragraphs "Hi" and "you" come out as "Hi you ".
        if (c == '<') inTag = true;
        if (!inTag) text.push_back(c);
        if (c == '>') {
            inTag = false;
            if (!text.empty() && text.back() != ' ') text.push_back(' ');
        }
    }
    // Entities are decoded after the tags are gone, or a decoded < would be read as the start of a
    // tag.
    for (const auto& [entity, plain] : {std::pair<const char*, const char*>{"&amp;", "&"},
                                        {"&lt;", "<"},
                                        {"&gt;", ">"},
                                        {"&quot;", "\""}})
        for (size_t at = text.find(entity); at != std::string::npos; at = text.find(entity, at))
            text.replace(at, std::string_view(entity).size(), plain);
    return text;
}

} // namespace

WebPagePanel* WebPagePanel::Build(GameObject* parent, const ShellArt& art) {
    GameObject* root = W::Fill(parent, "WebPage")->gameObject();
    auto* panel = root->AddComponent<WebPagePanel>();
    // Kept as a pointer, so the art must outlive the panel.
    panel->art = &art;
    return panel;
}

void WebPagePanel::Update() {
    engine::SimulatedWebView* view = ShownView();
    // The line break makes the key of a shown page non-empty, so an empty key stands for no page
    // and leads Rebuild to clear the last one.
    const std::string key = view ? view->url() + "\n" + view->html() : std::string();
    if (key == shown_) return;
    shown_ = key;
    Rebuild();
}

void WebPagePanel::Rebuild() {
    if (GameObject* old = objPage.get()) GameObject::Destroy(old);
    objPage = nullptr;
    labels_.clear();
    engine::SimulatedWebView* view = ShownView();
    if (!view || !art) return;
    GameObject* page = W::Fill(gameObject(), "Page")->gameObject();
    objPage = page;
    auto* paper = page->AddComponent<ui::Image>();
    paper->color = kPaper;
    auto* title = W::Rect(page, "Title", {0.5f, 1}, {0, -120}, {660, 120});
    W::Text(title->gameObject(), "Text", view->title(), 40, kInk, *art);
    auto* intro = W::Rect(page, "Intro", {0.5f, 1}, {0, -230}, {660, 100});
    W::Text(intro->gameObject(), "Text", IntroText(view->body()), 26, kInk, *art);
    const auto& forms = view->forms();
    for (size_t i = 0; i < forms.size() && i < 8; ++i) {
        labels_.push_back(LabelOf(forms[i]));
        const float y = -360.0f - 150.0f * static_cast<float>(i);
        ui::Image* face = W::Panel(page, "Form" + std::to_string(i), {0.5f, 1}, {0, y}, {600, 120},
                                   kAction, *art);
        auto* button = face->gameObject()->AddComponent<ui::Button>();
        button->targetGraphic = face;
        W::Text(face->gameObject(), "Caption", labels_.back(), 32, kPaper, *art);
        // Plain buttons: while a web page covers the app its clock stands still, and the
        // app's own buttons wait for it between taps.
        button->onClick.AddListener([label = labels_.back()] {
            // The label was copied into the closure because Rebuild clears labels_, and the view
            // is looked up afresh as it may have closed since.
            if (engine::SimulatedWebView* shown = ShownView()) shown->Submit(label);
        });
    }
}

} // namespace app
