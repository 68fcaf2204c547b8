/*
 * Builds the social part of the shell in code: the advert item the pool copies, the box that lists
 * such items, and the box of ways to earn coins. The item is returned as a prefab, a name plus a
 * builder that runs once for each copy, while the two boxes are built at once under the given
 * parent and returned. Every builder makes its object tree first and then hands the parts to the
 * component that drives them. The coins box also reaches into the profile box, which must
 * therefore be built before it.
 */
#include "app/social/SocialPrefabs.h"

#include "app/look/DesignMessages.h"
#include "app/look/ShellWidgets.h"
#include "engine/render/Texture.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/ScrollRect.h"
#include "shell/input/AppMessages.h"

#include <cmath>
#include <vector>

namespace app {

using engine::GameObject;
using W = ShellWidgets;
namespace ui = engine::ui;

namespace {

// The list window and its content take their width from the item's, so the three change together;
// the window comes to 640 inside a panel of 680.
constexpr float kItemWidth = 620, kItemHeight = 200;

// What an item shows until its icon arrives: a soft tile with a white ring, drawn by code.
ui::Sprite PlaceholderIcon() {
    // One weight a pixel, row by row: high on the band between radii 18 and 26 around the centre,
    // zero away from it.
    const std::vector<float> ring = ShellArt::Coverage(96, 96, [](float x, float y) {
        const float r = std::hypot(x - 48, y - 48);
        return r <= 26 && r >= 18;
    });
    engine::render::Bitmap b(96, 96);
    for (int y = 0; y < 96; ++y)
        for (int x = 0; x < 96; ++x) {
            const float w = ring[static_cast<size_t>(y) * 96 + x];
            auto* p = b.at(x, y);
            // Each channel runs from the tile's colour to white by the ring's weight: red is 196
            // at 0, 226 at 0.5 and 255 at 1.
            p[0] = static_cast<std::uint8_t>(std::lround(196 + (255 - 196) * w));
            p[1] = static_cast<std::uint8_t>(std::lround(214 + (255 - 214) * w));
            p[2] = static_cast<std::uint8_t>(std::lround(232 + (255 - 232) * w));
            p[3] = 255;
        }
    return {std::make_shared<engine::render::Texture>(std::move(b)), {}};
}

} // namespace

// The builder runs long after this call returns, so it keeps its own copy of the art rather than
// the caller's reference. The placeholder and the face's shape are made once, here, and shared by
// all items.
engine::Prefab SocialPrefabs::MoreGameItem(const ShellArt& shell) {
    // One sliced picture for every item, so its corners stay round.
    return {"MoreGameItem", [art = shell, placeholder = PlaceholderIcon(),
                             shape = ShellArt::RoundedAt(32)](GameObject* parent) {
                ui::Image* face = W::Panel(parent, "MoreGameItem", {0.5f, 1}, {},
                                           {kItemWidth, kItemHeight}, Colors::White, art);
                face->sprite = shape;
                GameObject* o = face->gameObject();
                // The pool builds under its active object: the item wakes once, complete.
                o->SetActive(false);
                // Neither the face nor the icon takes touches; within the item they are left to
                // the download button.
                face->raycastTarget = false;

                auto* iconRect = W::Rect(o, "Icon", {0, 0.5f}, {100, 0}, {160, 160});
                auto* icon = iconRect->gameObject()->AddComponent<ui::RawImage>();
                icon->raycastTarget = false;
                icon->texture = placeholder.texture;
                auto* picture = iconRect->gameObject()->AddComponent<UI_Image>();
                picture->imgIcon = icon;
                picture->defaultSprite = placeholder;

                // Positions are centres: 200 is the text's left edge and 190 half its width, so it
                // spans 200 to 580, clear of the icon, which ends at 180.
                auto* titleRect = W::Rect(o, "Title", {0, 1}, {200 + 190, -45}, {380, 60});
                FontSelector* title = W::Label(titleRect->gameObject(), "Text", "", 36, Colors::Ink,
                                               art, ui::TextAnchor::MiddleLeft);
                auto* descRect = W::Rect(o, "Description", {0, 1}, {200 + 190, -105}, {380, 60});
                FontSelector* desc = W::Label(descRect->gameObject(), "Text", "", 26, Colors::Ink,
                                              art, ui::TextAnchor::MiddleLeft);
                UI_Button* download = W::Button(o, "Download", {1, 0}, {-110, 45}, {190, 70},
                                                Colors::Confirm, "ID_Download", 28, art);

                // The leading colons are needed: inside this class the bare name means the builder
                // method, not the component.
                auto* item = o->AddComponent<::MoreGameItem>();
                item->imgIcon = picture;
                item->defaultAvater = placeholder;
                item->txtTitle = title;
                item->txtDescription = desc;
                item->btnDownload = download;
                o->SetActive(true);
                return o;
            }};
}

Box_MoreGames* SocialPrefabs::MoreGamesBox(GameObject* parent, const ShellArt& art) {
    GameObject* root = W::Root(parent, "Box_MoreGames");
    W::Fill(root, "Dim")->gameObject()->AddComponent<ui::Image>()->color = Colors::Dim;
    ui::Image* panel =
        W::Panel(root, "Panel", {0.5f, 0.5f}, {0, 0}, {680, 1060}, Colors::Paper, art);
    panel->sprite = ShellArt::RoundedAt(48);
    GameObject* p = panel->gameObject();
    ui::Image* banner =
        W::Panel(p, "Title", {0.5f, 1}, {-60, -80}, {480, 110}, Colors::Banner, art);
    W::Label(banner->gameObject(), "Text", "ID_MoreGames", 42, Colors::Ink, art);
    UI_Button* close =
        W::Button(p, "Close", {1, 1}, {-80, -80}, {110, 110}, Colors::Cancel, "", 0, art);
    auto* cross = W::Rect(close->gameObject(), "Cross", {0.5f, 0.5f}, {}, {110, 110});
    W::Text(cross->gameObject(), "Text", "X", 54, Colors::White, art);

    // The adverts, top down, in a window that scrolls when they outgrow it.
    auto* window = W::Rect(p, "List", {0.5f, 1}, {0, -160}, {kItemWidth + 20, 860});
    // Hung by its top edge, the window runs from 160 to 1020 below the panel's top, leaving 40 of
    // the panel's 1060 under it.
    window->pivot = {0.5f, 1};
    window->gameObject()->AddComponent<ui::Mask>()->showMaskGraphic = false;
    window->gameObject()->AddComponent<ui::Image>()->color = {1, 1, 1, 0};
    auto* content = W::Rect(window->gameObject(), "Items", {0.5f, 1}, {}, {kItemWidth, 0});
    // Pinned at the top, so the list grows downwards as items are added.
    content->pivot = {0.5f, 1};
    auto* layout = content->gameObject()->AddComponent<ui::VerticalLayoutGroup>();
    layout->spacing = 20;
    // The content starts with no height and takes it from its items. Three need 3 x 200 + 2 x 20 +
    // 20 = 660 and fit the window's 860; four need 880 and scroll.
    layout->fitContent = true;
    layout->padding = {0, 0, 10, 10};
    auto* scroll = window->gameObject()->AddComponent<ui::ScrollRect>();
    scroll->content = content;
    W::PopIn(p, 0, EaseType::OutBack);

    auto* box = root->AddComponent<Box_MoreGames>();
    box->btnBack = close;
    // Items must go under this object, not the window, for the layout to stack them.
    box->parentItem = content->gameObject();
    box->audioOpened = art.boxOpened;
    box->audioClosed = art.boxClosed;
    return box;
}

// Needs a profile box that already has its "Panel" child, since the coin that opens this box is
// placed there.
Box_EarnFreeCoins* SocialPrefabs::EarnFreeCoinsBox(GameObject* parent,
                                                   Box_MyProfileExtended* profile,
                                                   const ShellArt& art) {
    W::BoxFrame f = W::PaperBox(parent, "Box_EarnFreeCoins", {660, 1000}, "ID_FreeCoins", art);
    GameObject* p = f.panel;
    auto* box = W::FinishBox<Box_EarnFreeCoins>(f, art);
    // Rows step down by 110, or by 150 where an amount line sits 75 below its button, as from -380
    // to -530.
    box->btnRateGame = W::WideButton(p, "RateGame", -160, Colors::Alphabets, "ID_RateApp", art);
    box->btnShareOnMessenger = W::WideButton(p, "ShareOnMessenger", -270, Colors::AlphabetSongs,
                                             "ID_ShareWithFriends", art);
    box->btnShareOnFacebook =
        W::WideButton(p, "ShareOnFacebook", -380, Colors::EnglishSongs, "ID_ShareOnFacebook", art);
    box->txtShareOnFacebook =
        W::LabelAt(p, "ShareAmount", {0.5f, 1}, {0, -455}, {540, 44}, "", 24, Colors::Ink, art);
    box->btnInviteFriends =
        W::WideButton(p, "InviteFriends", -530, Colors::Poems, "ID_InviteFriends", art);
    box->txtInviteFriends =
        W::LabelAt(p, "InviteAmount", {0.5f, 1}, {0, -605}, {540, 44}, "", 24, Colors::Ink, art);
    box->btnWatchVideo = W::WideButton(p, "WatchVideo", -680, Colors::Songs, "ID_WatchVideo", art);

    // The coin on the profile box opens it.
    UI_Button* coin =
        W::Button(profile->gameObject()->Find("Panel"), "FreeCoins", {1, 1}, {-95, -190},
                  {130, 130}, Colors::Alphabets, "ID_FreeCoins", 24, art);
    if (auto* face = coin->gameObject()->GetComponent<ui::Image>()) face->sprite = art.Circle();
    // The caption inside the coin's round face: a word a line, smaller where a word is long.
    if (ui::Text* caption = coin->txtFont.get()) {
        // Negative sizes are insets: the 130-unit coin leaves the caption 100 by 96.
        caption->rectTransform()->sizeDelta = {-30, -34};
        auto* fit = caption->gameObject()->AddComponent<FitText>();
        fit->text = caption;
        fit->minimumSize = 14;
    }
    // The coin only posts a message to this box's root; the handler below answers it by showing
    // the box, so the profile box needs no knowledge of this one.
    coin->AddEventListener(f.root, DesignMessages::onOpen, AppMessages::onSelectionChanged);
    box->Handle(DesignMessages::onOpen, [box] { box->Show(); });
    return box;
}

} // namespace app
