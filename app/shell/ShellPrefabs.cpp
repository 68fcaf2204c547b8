#include "app/shell/ShellPrefabs.h"

#include "app/look/DesignMessages.h"
#include "app/look/LanguageSwitch.h"
#include "app/look/ShellWidgets.h"
#include "app/shell/BusySpinner.h"
#include "engine/ui/Image.h"
#include "shell/input/AppMessages.h"

#include <cmath>

namespace app {

using engine::GameObject;
using engine::Vector2;
using W = ShellWidgets;
namespace ui = engine::ui;

namespace {

// A white music note (two heads joined by a beam) drawn by code, tinted by its image.
std::shared_ptr<engine::render::Texture> NoteIcon() {
    return ShellArt::DrawShape(96, 96, [](float x, float y) {
        const auto head = [&](float cx, float cy) {
            const float dx = (x - cx) / 14.0f, dy = (y - cy) / 10.0f;
            return dx * dx + dy * dy <= 1;
        };
        const bool stems =
            (x >= 32 && x < 38 && y >= 16 && y <= 75) || (x >= 76 && x < 82 && y >= 8 && y <= 67);
        // The beam rises from the left stem to the right one.
        const float beamTop = 16 - (x - 32) * (8.0f / 50);
        const bool beam = x >= 32 && x < 82 && y >= beamTop && y <= beamTop + 10;
        return head(24, 76) || head(68, 68) || stems || beam;
    });
}

struct Tile {
    const char* name;
    const char* captionID;
    engine::Color color;
    Vector2 pos;
    Vector2 size;
    const char* badge; // text beside the note, or the whole icon when there is no note
    bool note;
};

UI_Button* CategoryTile(GameObject* parent, const Tile& t, const ShellArt& art,
                        const std::shared_ptr<engine::render::Texture>& note, float delay) {
    UI_Button* b =
        W::Button(parent, t.name, {0.5f, 1}, t.pos, t.size, t.color, t.captionID, 40, art);
    GameObject* o = b->gameObject();
    // The caption sits in the lower part of the tile, the picture above it.
    if (auto* caption = o->Find("Caption")) {
        auto* rt = caption->GetComponent<ui::RectTransform>();
        rt->SetAnchors({0, 0}, {1, 0});
        rt->pivot = {0.5f, 0};
        rt->SetAnchoredPosition({0, 18});
        rt->sizeDelta = {-24, 80};
    }
    const Vector2 iconPos{t.note && *t.badge ? -40.0f : 0.0f, 40};
    if (t.note) {
        auto* icon = W::Rect(o, "Icon", {0.5f, 0.5f}, iconPos, {120, 120})
                         ->gameObject()
                         ->AddComponent<ui::Image>();
        icon->sprite = ui::Sprite{note, {}};
        icon->raycastTarget = false;
        b->icon = icon;
    }
    if (*t.badge) {
        auto* rt = W::Rect(o, "Badge", {0.5f, 0.5f}, {t.note ? 60.0f : 0.0f, 40},
                           {t.note ? 130.0f : 500.0f, 200});
        W::Text(rt->gameObject(), "Text", t.badge, t.note ? 60 : 80, Colors::White, art);
    }
    W::PopIn(o, delay, EaseType::OutBack);
    return b;
}

// A dimming cover that also catches the taps meant for what lies below.
void Dim(GameObject* parent, const char* name) {
    auto* img = W::Fill(parent, name)->gameObject()->AddComponent<ui::Image>();
    img->color = Colors::Dim;
}

} // namespace

Menu_Main* ShellPrefabs::MainMenu(GameObject* parent, const ShellArt& art) {
    GameObject* root = W::Root(parent, "MainMenu");
    auto* bg = W::Fill(root, "Background")->gameObject()->AddComponent<ui::Image>();
    bg->color = Colors::Sky;

    // The player's tile (beside the left edge, added with the actions), the title banner and the
    // language button; 30-unit margins and 20-unit gaps throughout, as between the tiles.
    ui::Image* banner =
        W::Panel(root, "Header", {0.5f, 1}, {10, -115}, {340, 140}, Colors::Banner, art);
    W::Label(banner->gameObject(), "Title", "ID_MainTitle", 36, Colors::Ink, art);
    auto* slide = banner->gameObject()->AddComponent<ItemAnimator>();
    slide->animationType = UI_AnimationType::Movement;
    slide->startPos = {10, 120, 0};
    slide->endPos = {10, -115, 0};
    slide->showTime = 0.5f;
    banner->rectTransform()->SetAnchoredPosition3D(slide->startPos);

    UI_Button* language = W::Button(root, "Language", {0.5f, 1}, {265, -115}, {130, 140},
                                    Colors::EnglishSongs, "ID_Language", 22, art);
    language->gameObject()->AddComponent<LanguageSwitch>();
    W::PopIn(language->gameObject(), 0.1f, EaseType::OutBack);

    // The tiles leave a band above the action row for the toasts (ToastLine).
    auto note = NoteIcon();
    const Tile tiles[] = {
        {"Songs", "ID_Songs", Colors::Songs, {-170, -365}, {320, 250}, "", true},
        {"Poems", "ID_Poems", Colors::Poems, {170, -365}, {320, 250}, "", true},
        {"EnglishSongs",
         "ID_EnglishPoems",
         Colors::EnglishSongs,
         {-170, -635},
         {320, 250},
         "ABC",
         true},
        {"AlphabetSongs",
         "ID_AlphabetSongs",
         Colors::AlphabetSongs,
         {170, -635},
         {320, 250},
         "\u1000",
         true},
        {"Alphabets",
         "ID_Alphabets",
         Colors::Alphabets,
         {0, -895},
         {660, 230},
         "\u1000 \u1001 \u1002",
         false},
    };
    UI_Button* made[5];
    for (int i = 0; i < 5; ++i) made[i] = CategoryTile(root, tiles[i], art, note, 0.05f * i);

    // The foot of the screen holds the action buttons (added with the boxes they open).

    auto* menu = root->AddComponent<Menu_Main>();
    // The back key reaches the main screen: it asks before the app closes.
    menu->bDisableBackButton = false;
    menu->btnSongs = made[0];
    menu->btnPoems = made[1];
    menu->btnEnglishSongs = made[2];
    menu->btnAlphabetSongs = made[3];
    menu->btnAlphabets = made[4];
    // The language button is the screen's own, not one of the category or action buttons.
    language->AddEventListener(language->gameObject(), DesignMessages::onLanguage,
                               AppMessages::onSelectionChanged);
    return menu;
}

Box_Message* ShellPrefabs::MessageBox(GameObject* parent, const ShellArt& art) {
    GameObject* root = W::Root(parent, "Box_Message");
    Dim(root, "Dim");
    ui::Image* panel =
        W::Panel(root, "Panel", {0.5f, 0.5f}, {0, 0}, {640, 560}, Colors::Paper, art);
    GameObject* p = panel->gameObject();
    auto* titleRect = W::Rect(p, "Title", {0.5f, 1}, {0, -70}, {580, 90});
    auto* title = W::Label(titleRect->gameObject(), "Text", "ID_Warning", 46, Colors::Ink, art);
    auto* descRect = W::Rect(p, "Description", {0.5f, 0.5f}, {0, 30}, {580, 240});
    auto* desc = W::Label(descRect->gameObject(), "Text", "", 34, Colors::Ink, art);
    const auto [ok, cancel] = W::AnswerButtons(p, "OK", "ID_OK", "Cancel", "ID_Cancel", art);
    W::PopIn(p, 0, EaseType::OutBack);

    auto* box = root->AddComponent<Box_Message>();
    box->txtTitle = title;
    box->txtDescription = desc;
    box->txtOK = ok;
    box->txtCancel = cancel;
    box->btnEnter = ok;
    box->btnBack = cancel;
    box->audioOpened = art.boxOpened;
    box->audioClosed = art.boxClosed;
    return box;
}

Box_Toast* ShellPrefabs::Toast(GameObject* parent, const ShellArt& art) {
    GameObject* root = W::Root(parent, "Box_Toast");
    ui::Image* panel = W::Panel(root, "Panel", {0.5f, 0}, W::ToastLine, W::ToastSize,
                                {Colors::Ink.r, Colors::Ink.g, Colors::Ink.b, 0.92f}, art);
    panel->raycastTarget = false;
    auto* text = W::Label(panel->gameObject(), "Text", "", 28, Colors::White, art);
    text->gameObject()->GetComponent<ui::RectTransform>()->sizeDelta = {-30, -10};
    auto* box = root->AddComponent<Box_Toast>();
    box->txtToast = text;
    // A toast lets the screen keep its taps and its back key.
    box->bDisableBackButton = true;
    box->bPassive = true;
    return box;
}

Box_BusyIndicator* ShellPrefabs::BusyIndicator(GameObject* parent, const ShellArt& art) {
    GameObject* root = W::Root(parent, "Box_BusyIndicator");
    GameObject* background = W::Fill(root, "Background")->gameObject();
    background->AddComponent<ui::Image>()->color = Colors::Dim;
    ui::Image* panel =
        W::Panel(root, "Panel", {0.5f, 0.5f}, {0, 0}, {340, 300}, Colors::Paper, art);
    auto* dot =
        W::Rect(panel->gameObject(), "Spinner", {0.5f, 0.5f}, {0, 40}, {110, 110})->gameObject();
    auto* img = dot->AddComponent<ui::Image>();
    img->sprite = art.Circle();
    img->color = Colors::Songs;
    dot->AddComponent<BusySpinner>();
    auto* statusRect = W::Rect(panel->gameObject(), "Status", {0.5f, 0}, {0, 60}, {320, 70});
    auto* status =
        W::Label(statusRect->gameObject(), "Text", "ID_PleaseWait", 30, Colors::Ink, art);
    auto* box = root->AddComponent<Box_BusyIndicator>();
    box->objBackground = background;
    box->txtStatus = status;
    return box;
}

FadeManager* ShellPrefabs::FadeScreen(GameObject* parent, const ShellArt& art) {
    GameObject* root = W::Root(parent, "FadeManager");
    auto* cover = W::Fill(root, "Cover")->gameObject()->AddComponent<ui::Image>();
    cover->color = Colors::Sky;
    auto* fade = root->AddComponent<FadeManager>();
    // The cover never answers the back key: the box or screen under it does.
    fade->bDisableBackButton = true;
    return fade;
}

Box_ParentalGate* ShellPrefabs::ParentalGate(GameObject* parent, const ShellArt& art) {
    W::BoxFrame f = W::PaperBox(parent, "Box_ParentalGate", {640, 960}, "ID_GateTitle", art);
    GameObject* p = f.panel;
    auto* box = W::FinishBox<Box_ParentalGate>(f, art);
    box->txtQuestion =
        W::LabelAt(p, "Question", {0.5f, 1}, {0, -170}, {580, 120}, "", 40, Colors::Ink, art);
    // Nine round keys, three by three; the gate deals the digits onto them.
    GameObject* digits = W::Rect(p, "Digits", {0.5f, 1}, {0, -480}, {460, 460})->gameObject();
    const engine::Color palette[] = {Colors::Songs, Colors::Poems, Colors::EnglishSongs,
                                     Colors::AlphabetSongs, Colors::Alphabets};
    for (int i = 0; i < 9; ++i) {
        const Vector2 at{-160.0f + 160 * static_cast<float>(i % 3),
                         160.0f - 160 * static_cast<float>(i / 3)};
        UI_Button* key = W::Button(digits, "Digit" + std::to_string(i), {0.5f, 0.5f}, at,
                                   {140, 140}, palette[i % 5], "ID_GateDigit1", 64, art);
        if (auto* face = key->gameObject()->GetComponent<ui::Image>()) face->sprite = art.Circle();
        key->bChangeAtStart = false;
        key->AddEventListener(f.root, AppMessages::onDigit, AppMessages::onSelectionChanged);
        box->btnDigits.push_back(key);
    }
    box->objDigits = digits;
    return box;
}

} // namespace app
