/*
 * Builds the player's side of the main screen: the profile tile, the row of actions and the boxes
 * for profile, settings, help, rating and credits. Local helpers make the avatar, the two-state
 * switch and the volume bar. Builders write the new widgets straight into the component's fields,
 * often through tables that hold references or pointers to those fields, so the component must
 * exist before its table is made. The wiring step at the end connects the main menu's actions to
 * the boxes, which are looked up at the moment of the tap and skipped when there is none.
 */
#include "app/accounts/ProfilePrefabs.h"

#include "accounts/AccountsMessages.h"
#include "app/look/DesignMessages.h"
#include "app/look/ShellWidgets.h"
#include "engine/ui/Button.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "shell/input/AppMessages.h"

#include <cmath>
#include <string>
#include <utility>

namespace app {

using engine::GameObject;
using engine::Vector2;
using W = ShellWidgets;
namespace ui = engine::ui;

namespace {

// The pale back of the phone rows; the green below marks a verified number.
constexpr engine::Color kSoft{0.90f, 0.93f, 0.98f, 1};
constexpr engine::Color kVerified{0.24f, 0.72f, 0.42f, 1};

// A code-drawn face in a circle: the picture until the player's own arrives.
std::shared_ptr<engine::render::Texture> AvatarPicture() {
    // Drawn in a square of 128 pixels with its centre at 64. The radius of 63.5 leaves half a
    // pixel at the border for the smooth edge. Each call makes a new texture.
    constexpr int n = 128;
    auto disc = [](float x, float y) { return std::hypot(x - 64, y - 64) <= 63.5f; };
    // Sky disc, a head and shoulders in white; both with smooth edges.
    auto white = [&](float x, float y) {
        // Offsets from the centre, with y growing downward. The head is a circle of radius 22
        // centred 14 above the middle, so it ends at y 72. The shoulders are the top of an ellipse
        // centred 70 below the middle and 48 high from there, so they begin at y 86, 14 pixels
        // under the head.
        const float dx = x - 64, dy = y - 64;
        const bool head = (dx * dx + (dy + 14) * (dy + 14)) < 22 * 22;
        const bool body =
            dy > 22 && (dx * dx) / (44.0f * 44.0f) + ((dy - 70) * (dy - 70)) / (48.0f * 48.0f) < 1;
        // The shoulders are wider and lower than the circle allows, so the disc cuts them off.
        return disc(x, y) && (head || body);
    };
    const std::vector<float> cover = ShellArt::Coverage(n, n, disc);
    const std::vector<float> light = ShellArt::Coverage(n, n, white);
    engine::render::Bitmap b(n, n);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const size_t k = static_cast<size_t>(y) * n + x;
            // White was already cut by the disc, so dividing by the disc's coverage gives the
            // share of white within the covered part. A border pixel with both at 0.5 gets 1, pure
            // white, and its softness comes from alpha alone; without the division a blue rim
            // would show. Outside the disc the test avoids dividing by zero.
            const float w = cover[k] > 0 ? light[k] / cover[k] : 0;
            auto* p = b.at(x, y);
            // Each channel runs from the sky colour to white: at a share of 0.5, red is 56 + 99.5,
            // rounded to 156.
            p[0] = static_cast<std::uint8_t>(std::lround(56 + (255 - 56) * w));
            p[1] = static_cast<std::uint8_t>(std::lround(153 + (255 - 153) * w));
            p[2] = static_cast<std::uint8_t>(std::lround(245 + (255 - 245) * w));
            // Alpha carries the disc's coverage, and the colours are not multiplied by it.
            p[3] = static_cast<std::uint8_t>(std::lround(cover[k] * 255));
        }
    return std::make_shared<engine::render::Texture>(std::move(b));
}

// Makes the picture and also fills the caller's slot for the default avatar, so the component
// keeps the drawn face it starts with. Taps pass through to whatever the picture sits on.
UI_Image* Avatar(GameObject* parent, Vector2 anchor, Vector2 pos, float size,
                 std::optional<ui::Sprite>& avatar) {
    auto* rt = W::Rect(parent, "Picture", anchor, pos, {size, size});
    auto* raw = rt->gameObject()->AddComponent<ui::RawImage>();
    raw->raycastTarget = false;
    // The slot is filled first and the picture takes its texture from there, so both use the same
    // one and it is drawn once.
    avatar = ui::Sprite{AvatarPicture(), {}};
    raw->texture = avatar->texture;
    auto* image = rt->gameObject()->AddComponent<UI_Image>();
    image->imgIcon = raw;
    return image;
}

// A switch button: grey when off, coloured when on.
UI_ToggleButton* Switch(GameObject* parent, const std::string& name, Vector2 pos, Vector2 size,
                        engine::Color color, const char* captionID, const ShellArt& art,
                        const char* offCaptionID = nullptr) {
    // The grey face is the bottom layer and the one that takes the taps; the coloured face of the
    // same size lies on top and hides it while the switch is on.
    ui::Image* face = W::Panel(parent, name, {0.5f, 1}, pos, size, Colors::Cancel, art);
    GameObject* o = face->gameObject();
    // Made before the coloured face, so the off text is covered along with the grey when the
    // switch is on.
    if (offCaptionID) {
        auto* off = W::Rect(o, "Off", {0.5f, 0.5f}, {0, 0}, size);
        W::Label(off->gameObject(), "Text", offCaptionID, 34, Colors::White, art);
    }
    ui::Image* on = W::Panel(o, "On", {0.5f, 0.5f}, {0, 0}, size, color, art);
    // Without this the coloured face would take the taps meant for the toggle underneath.
    on->raycastTarget = false;
    // The caption rides on the coloured face when there is a text for each state.
    auto* caption =
        W::Rect(offCaptionID ? on->gameObject() : o, "Caption", {0.5f, 0.5f}, {0, 0}, size);
    W::Label(caption->gameObject(), "Text", captionID, 34, Colors::White, art);
    // The toggle shows or hides the coloured face as its state changes. What a change does is left
    // to the caller, who adds the listeners.
    auto* toggle = o->AddComponent<ui::Toggle>();
    toggle->targetGraphic = face;
    toggle->graphic = on;
    auto* t = o->AddComponent<UI_ToggleButton>();
    t->btnMain = toggle;
    t->audioClicked = art.click;
    return t;
}

// A volume: its name above a bar with a round handle.
UI_Slider* Volume(GameObject* parent, const std::string& name, float y, const char* captionID,
                  engine::Color color, const ShellArt& art) {
    // The bar itself carries the slider, so the fill and the knob are made to let taps through to
    // it.
    GameObject* row = W::Rect(parent, name, {0.5f, 1}, {0, y}, {560, 120})->gameObject();
    W::LabelAt(row, "Caption", {0.5f, 1}, {0, -25}, {560, 50}, captionID, 32, Colors::Ink, art,
               ui::TextAnchor::MiddleLeft);
    ui::Image* track =
        W::Panel(row, "Bar", {0.5f, 0}, {0, 30}, {540, 36}, {0.85f, 0.87f, 0.92f, 1}, art);
    // Starts without any size: anchored from the bottom left to the top left corner it is as high
    // as the bar and has no width. The slider drives it through its fill reference, and the pivot
    // on the left side makes it grow to the right.
    ui::Image* fill = W::Panel(track->gameObject(), "Fill", {0, 0}, {}, {}, color, art);
    fill->rectTransform()->anchorMax = {0, 1};
    fill->rectTransform()->pivot = {0, 0.5f};
    fill->raycastTarget = false;
    // The knob is 56 against the bar's 36, so it stands out by 10 above and below.
    auto* handle = W::Rect(track->gameObject(), "Handle", {0, 0.5f}, {0, 0}, {56, 56});
    auto* knob = handle->gameObject()->AddComponent<ui::Image>();
    knob->sprite = art.Circle();
    knob->color = color;
    knob->raycastTarget = false;
    auto* slider = track->gameObject()->AddComponent<ui::Slider>();
    slider->fillRect = fill->rectTransform();
    slider->handleRect = handle;
    auto* s = track->gameObject()->AddComponent<UI_Slider>();
    s->slider = slider;
    return s;
}

} // namespace

// Adds the profile tile and the four action buttons to an existing main screen and stores the
// buttons in the menu. The result is the setter on the tile, which holds its picture and name.
PlayerInfoSetter* ProfilePrefabs::MainScreenActions(GameObject* screen, Menu_Main* menu,
                                                    const ShellArt& art) {
    // The player's own tile, left of the title: a tap opens the profile.
    UI_Button* profile = W::Button(screen, "Profile", {0.5f, 1}, {-255, -115}, {150, 140},
                                   Colors::White, "", 24, art);
    GameObject* p = profile->gameObject();
    auto* setter = p->AddComponent<PlayerInfoSetter>();
    // The picture and the drawn default avatar both go to the setter, and the name label starts
    // with the guest text.
    setter->imgIcon = Avatar(p, {0.5f, 1}, {0, -48}, 80, setter->defaultAvater);
    setter->txtName =
        W::LabelAt(p, "Name", {0.5f, 0}, {0, 24}, {140, 40}, "GUEST", 22, Colors::Ink, art);
    W::PopIn(p, 0.05f, EaseType::OutBack);
    menu->btnProfile = profile;

    // The four other actions in a row at the foot of the screen.
    struct Action {
        // Each entry refers to a field of the menu, so storing a button through the table sets the
        // menu itself, even though the table is constant.
        const char* name;
        const char* captionID;
        engine::Color color;
        engine::Ref<UI_Button>& field;
    };
    const Action actions[] = {
        {"Settings", "ID_Settings", Colors::Poems, menu->btnSettings},
        {"Help", "ID_Help", Colors::AlphabetSongs, menu->btnHelp},
        {"MoreGames", "ID_MoreGames", Colors::Songs, menu->btnMoreGames},
        {"Share", "ID_Share", Colors::EnglishSongs, menu->btnShareOnFacebook},
    };
    for (int i = 0; i < 4; ++i) {
        // Steps of 170 put the centres at -255, -85, 85 and 255, which leaves 20 between buttons
        // 150 wide. They hang from the bottom edge and cover 30 to 160 above it.
        UI_Button* b = W::Button(screen, actions[i].name, {0.5f, 0}, {-255.0f + 170 * i, 95},
                                 {150, 130}, actions[i].color, actions[i].captionID, 28, art);
        // The buttons pop in from left to right, from 0.25 to 0.40 seconds, after the tile.
        W::PopIn(b->gameObject(), 0.25f + 0.05f * i, EaseType::OutBack);
        actions[i].field = b;
    }
    return setter;
}

// Fills the box from top to bottom with a running y. Four account rows take it from -360 to -560,
// a gap of 20 follows, and four operator rows of 74 bring it to -876. A new row pushes the version
// data down toward the buttons, which hang from the bottom.
Box_MyProfileExtended* ProfilePrefabs::ProfileBox(GameObject* parent, const ShellArt& art) {
    W::BoxFrame f = W::PaperBox(parent, "Box_MyProfile", {660, 1200}, "ID_Profile", art);
    GameObject* p = f.panel;
    // The component comes before the content here, since the tables below need the addresses of
    // its fields.
    auto* box = W::FinishBox<Box_MyProfileExtended>(f, art);
    box->imgIcon = Avatar(p, {0.5f, 1}, {0, -190}, 140, box->iconAvater);
    box->txtName = W::LabelAt(p, "Name", {0.5f, 1}, {0, -295}, {600, 60}, "", 40, Colors::Ink, art);

    // What the account knows of the player.
    const std::pair<const char*, engine::Ref<FontSelector>*> rows[] = {
        {"ID_Email", &box->txtEmail},
        {"ID_FacebookID", &box->txtFBID},
        {"ID_Gender", &box->txtGender},
        {"ID_LettersTraced", &box->txtTraced}};
    float y = -360;
    for (const auto& [captionID, field] : rows) {
        GameObject* row = W::Rect(p, captionID, {0.5f, 1}, {0, y}, {600, 46})->gameObject();
        // The caption hangs from the left and covers 0 to 180; the value hangs from the right and
        // covers 180 to 600, so the two meet without overlapping.
        W::LabelAt(row, "Caption", {0, 0.5f}, {90, 0}, {180, 46}, captionID, 26, Colors::Ink, art,
                   ui::TextAnchor::MiddleLeft);
        *field = W::LabelAt(row, "Value", {1, 0.5f}, {-210, 0}, {420, 46}, "", 26, Colors::Ink, art,
                            ui::TextAnchor::MiddleLeft);
        y -= 50;
    }

    // A row for each operator: its number, the verified mark, and the panel that verifies it.
    struct Operator {
        // References to the box's fields for one operator, so the loop below can fill them without
        // knowing which operator it is building.
        const char* name;
        engine::Ref<FontSelector>& label;
        engine::Ref<GameObject>& panel;
        engine::Ref<GameObject>& mark;
        engine::Ref<UI_Button>& verify;
    };
    const Operator operators[] = {
        {"Ooredoo", box->txtPhNoOoredoo, box->objOoredoo, box->objVerifiedOoredoo,
         box->btnVerifyOoredoo},
        {"Telenor", box->txtPhNoTelenor, box->objTelenor, box->objVerifiedTelenor,
         box->btnVerifyTelenor},
        {"MPT", box->txtPhNoMPT, box->objMPT, box->objVerifiedMPT, box->btnVerifyMPT},
        {"Mytel", box->txtPhNoMyTel, box->objMyTel, box->objVerifiedMyTel, box->btnVerifyMyTel}};
    y -= 20;
    for (const auto& op : operators) {
        GameObject* row =
            W::Panel(p, std::string("Phone") + op.name, {0.5f, 1}, {0, y}, {600, 64}, kSoft, art)
                ->gameObject();
        auto* name = W::Rect(row, "Operator", {0, 0.5f}, {70, 0}, {120, 64});
        // Operator names are shown as they are, so this is plain text and not a label with a text
        // ID.
        W::Text(name->gameObject(), "Text", op.name, 24, Colors::Ink, art);
        op.label =
            W::LabelAt(row, "Number", {0, 0.5f}, {245, 0}, {230, 64}, "", 26, Colors::Ink, art);
        ui::Image* mark =
            W::Panel(row, "Verified", {1, 0.5f}, {-225, 0}, {110, 44}, kVerified, art);
        W::Label(mark->gameObject(), "Text", "ID_Verified", 20, Colors::White, art);
        op.mark = mark->gameObject();
        // The button sits in a panel of its own size, and the box gets both: it can hide the panel
        // and the button goes with it.
        GameObject* panel = W::Rect(row, "Panel", {1, 0.5f}, {-80, 0}, {150, 56})->gameObject();
        op.verify = W::Button(panel, "Verify", {0.5f, 0.5f}, {0, 0}, {150, 56},
                              Colors::EnglishSongs, "ID_Verify", 22, art);
        op.panel = panel;
        y -= 74;
    }

    // The version data, small, in the English font.
    const std::pair<const char*, engine::Ref<FontSelector>*> versions[] = {
        {"ID_AppVersion", &box->txtVersion},
        {"ID_BundleCode", &box->txtBundleCode},
        {"ID_BuildCode", &box->txtBuildCode},
        {"ID_DeviceID", &box->txtDeviceID},
        {"ID_Location", &box->txtLocation}};
    // Under the last operator and clear of the buttons at the foot, whose tops are 243 up.
    GameObject* about = W::Rect(p, "Version", {0.5f, 1}, {0, y - 20}, {600, 80})->gameObject();
    for (int i = 0; i < 5; ++i) {
        // Five columns at -240, -120, 0, 120 and 240, each 118 wide. In a column the caption lies
        // 18 above the middle and the value 18 below, so two lines of 36 just touch.
        const float x = -240.0f + 120 * i;
        W::LabelAt(about, versions[i].first, {0.5f, 0.5f}, {x, 18}, {118, 36}, versions[i].first,
                   18, Colors::Ink, art);
        *versions[i].second =
            W::LabelAt(about, std::string(versions[i].first) + "Value", {0.5f, 0.5f}, {x, -18},
                       {118, 36}, "", 20, Colors::Ink, art);
        // A device's identifier is one long word: smaller, never cut across two lines.
        auto* fit = (*versions[i].second)->gameObject()->AddComponent<FitText>();
        // The fitter works on the text of the label stored just above, so the field has to be set
        // first. The text may shrink from 20 down to 11.
        fit->text = (*versions[i].second)->gameObject()->GetComponent<ui::Text>();
        fit->minimumSize = 11;
    }

    // Both buttons hang from the panel's foot, where their tops are at 195 + 48 = 243. In a panel
    // 1200 high that is -957 from the top, 21 under the version data, which ends at -936.
    box->btnRefresh = W::Button(p, "Refresh", {0.5f, 0}, {-150, 195}, {280, 96}, Colors::Confirm,
                                "ID_Refresh", 32, art);
    box->btnLogout = W::Button(p, "Logout", {0.5f, 0}, {150, 195}, {280, 96}, Colors::Songs,
                               "ID_Logout", 32, art);
    return box;
}

// A grid of eleven tab buttons in two columns, with a notification badge in the panel's corner.
// What the tabs do is not set here; the box gets the buttons.
Box_MoreProfile* ProfilePrefabs::MoreProfileBox(GameObject* parent, const ShellArt& art) {
    W::BoxFrame f = W::PaperBox(parent, "Box_MoreProfile", {660, 980}, "ID_More", art);
    auto* box = W::FinishBox<Box_MoreProfile>(f, art);
    struct Tab {
        const char* name;
        const char* captionID;
        engine::Ref<UI_Button>& field;
    };
    // The order here is the order on the screen, left to right and then down. The loop below
    // counts to eleven, so a new tab needs that limit raised as well.
    const Tab tabs[] = {{"Notes", "ID_TabNotes", box->btnNotes},
                        {"MyThings", "ID_TabMyThings", box->btnMyThings},
                        {"MyGifts", "ID_TabMyGifts", box->btnMyGifts},
                        {"MyTransfers", "ID_TabMyTransfers", box->btnMyTransfers},
                        {"MyClan", "ID_TabMyClan", box->btnMyClan},
                        {"Clans", "ID_TabClans", box->btnClans},
                        {"Referrals", "ID_TabReferrals", box->btnReferrals},
                        {"Friends", "ID_TabFriends", box->btnFriends},
                        {"SearchPlayers", "ID_TabSearchPlayers", box->btnSearchPlayers},
                        {"BlockedPlayers", "ID_TabBlockedPlayers", box->btnBlockedPlayers},
                        {"LastEvents", "ID_TabLastEvents", box->btnLastEvents}};
    const engine::Color palette[] = {Colors::Songs, Colors::Poems, Colors::EnglishSongs,
                                     Colors::AlphabetSongs, Colors::Alphabets};
    for (int i = 0; i < 11; ++i) {
        // Even entries go left and odd ones right.
        const float x = i % 2 == 0 ? -145.0f : 145.0f;
        // The whole-number division gives the row, so entry 7 stands on the right of row 3, at
        // -480. The cast comes after the division; a float division would put the right column
        // half a row lower.
        const float y = -150.0f - 110 * static_cast<float>(i / 2);
        // With five colours over two columns, a button never has the colour of the one beside it
        // or the one below it, as these are one and two entries further.
        tabs[i].field = W::Button(f.panel, tabs[i].name, {0.5f, 1}, {x, y}, {270, 90},
                                  palette[i % 5], tabs[i].captionID, 26, art);
    }
    box->objNotification =
        W::Panel(f.panel, "Notification", {1, 1}, {-50, -50}, {56, 56}, Colors::Songs, art)
            ->gameObject();
    // The badge's object has just been stored in the box and now serves as the parent of the
    // count.
    box->txtNotificationCount =
        W::Label(box->objNotification.get(), "Text", "0", 26, Colors::White, art);
    // Hidden at first, so no empty count of 0 shows before there is something to tell.
    box->objNotification->SetActive(false);
    return box;
}

// Stacks the volumes, the language switches, three wide buttons and the parental gate at fixed
// heights. Some widgets are just handed to the box, while others also get a listener here that
// sends a message to the box's root.
Box_Settings* ProfilePrefabs::SettingsBox(GameObject* parent, const ShellArt& art) {
    W::BoxFrame f = W::PaperBox(parent, "Box_Settings", {660, 1180}, "ID_Settings", art);
    GameObject* p = f.panel;
    auto* box = W::FinishBox<Box_Settings>(f, art);
    box->sliderMusic = Volume(p, "Music", -185, "ID_Music", Colors::Songs, art);
    box->sliderSFX = Volume(p, "SoundEffects", -305, "ID_SoundEffects", Colors::Poems, art);

    W::LabelAt(p, "LanguageCaption", {0.5f, 1}, {0, -395}, {560, 50}, "ID_Language", 32,
               Colors::Ink, art, ui::TextAnchor::MiddleLeft);
    // The two switches are separate toggles; nothing here ties them together so that one turns off
    // the other.
    box->btnEnglish =
        Switch(p, "English", {-140, -470}, {260, 90}, Colors::EnglishSongs, "ID_English", art);
    box->btnMyanmar =
        Switch(p, "Myanmar", {140, -470}, {260, 90}, Colors::EnglishSongs, "ID_Myanmar", art);
    // The English toggle is the design's own: the box wires only the Myanmar one.
    box->btnEnglish->AddEventListener(f.root, AccountsMessages::onEnglish, {});

    // Three buttons at steps of 110.
    box->btnRate = W::WideButton(p, "Rate", -590, Colors::Alphabets, "ID_RateApp", art);
    box->btnUpdateConfig =
        W::WideButton(p, "UpdateConfig", -700, Colors::AlphabetSongs, "ID_UpdateSongs", art);
    box->btnClearCaches =
        W::WideButton(p, "ClearCaches", -810, Colors::Songs, "ID_ClearCaches", art);
    box->btnClearCaches->AddEventListener(f.root, AccountsMessages::onClearCaches,
                                          AppMessages::onSelectionChanged);

    W::LabelAt(p, "GateCaption", {0.5f, 1}, {-110, -920}, {340, 80}, "ID_GateSetting", 28,
               Colors::Ink, art, ui::TextAnchor::MiddleLeft);
    // The one switch with a text for each state, so on and off can be told apart by word and not
    // by colour alone.
    box->btnParentalGate =
        Switch(p, "ParentalGate", {180, -920}, {200, 80}, Colors::Confirm, "ID_On", art, "ID_Off");
    // Both directions send a message here, whereas the English switch has an empty second one.
    box->btnParentalGate->AddEventListener(f.root, AccountsMessages::onParentalGateOn,
                                           AccountsMessages::onParentalGateOff);

    // The credits are one tap further, beside the back button.
    f.back->gameObject()->GetComponent<ui::RectTransform>()->SetAnchoredPosition({-150, 75});
    // The back button was moved to -150, so this one at 150 and 280 wide leaves the middle free,
    // covering 10 to 290.
    UI_Button* credits = W::Button(p, "Credits", {0.5f, 0}, {150, 75}, {280, 100}, Colors::Banner,
                                   "ID_Credits", 34, art);
    credits->AddEventListener(f.root, DesignMessages::onCredits, AppMessages::onSelectionChanged);
    // Answers the message the button sends. The credits box is looked up at the tap, so it may be
    // built after this one; without it the tap does nothing.
    box->Handle(DesignMessages::onCredits, [] {
        if (Box_Credits* c = Box_Credits::instance()) c->Show();
    });
    return box;
}

// A line of help over four contact buttons. The box gets them as a list and not as named fields.
Box_CustomerService* ProfilePrefabs::HelpBox(GameObject* parent, const ShellArt& art) {
    W::BoxFrame f = W::PaperBox(parent, "Box_CustomerService", {660, 900}, "ID_Help", art);
    GameObject* p = f.panel;
    auto* box = W::FinishBox<Box_CustomerService>(f, art);
    W::LabelAt(p, "Text", {0.5f, 1}, {0, -160}, {580, 100}, "ID_HelpText", 30, Colors::Ink, art);
    // The two phone entries share a caption, so their object names are what tells them apart.
    const std::pair<const char*, const char*> contacts[] = {{"FacebookPage", "ID_FacebookPage"},
                                                            {"FacebookChat", "ID_FacebookChat"},
                                                            {"Phone1", "ID_Call"},
                                                            {"Phone2", "ID_Call"}};
    const engine::Color palette[] = {Colors::EnglishSongs, Colors::Poems, Colors::AlphabetSongs,
                                     Colors::AlphabetSongs};
    float y = -270;
    for (int i = 0; i < 4; ++i) {
        // The position in the list identifies a contact: 0 is the page, 1 the chat, 2 and 3 the
        // phones. Reordering the table changes which button the box finds at an index.
        box->btnCustomerServices.push_back(
            W::WideButton(p, contacts[i].first, y, palette[i], contacts[i].second, art));
        // The buttons stand at -270, -385, -500 and -615.
        y -= 115;
    }
    return box;
}

// The message starts empty and is handed to the box as its title text, below the heading the frame
// already has. The refusal is grey on the left, the rating button coloured on the right.
Box_Ratings* ProfilePrefabs::RatingsBox(GameObject* parent, const ShellArt& art) {
    W::BoxFrame f = W::PaperBox(parent, "Box_Ratings", {640, 640}, "ID_RateApp", art);
    auto* box = W::FinishBox<Box_Ratings>(f, art);
    box->txtTitle =
        W::LabelAt(f.panel, "Message", {0.5f, 1}, {0, -210}, {560, 170}, "", 32, Colors::Ink, art);
    box->btnRate = W::Button(f.panel, "Rate", {0.5f, 0}, {150, 200}, {260, 100}, Colors::Alphabets,
                             "ID_RateNow", 34, art);
    box->btnNever = W::Button(f.panel, "Never", {0.5f, 0}, {-150, 200}, {260, 100}, Colors::Cancel,
                              "ID_Never", 34, art);
    return box;
}

// Two fixed texts and nothing for the box to hold, so the component can be added last and returned
// at once.
Box_Credits* ProfilePrefabs::CreditsBox(GameObject* parent, const ShellArt& art) {
    W::BoxFrame f = W::PaperBox(parent, "Box_Credits", {640, 820}, "ID_Credits", art);
    W::LabelAt(f.panel, "About", {0.5f, 1}, {0, -200}, {560, 160}, "ID_Info", 30, Colors::Ink, art);
    W::LabelAt(f.panel, "Text", {0.5f, 1}, {0, -420}, {560, 240}, "ID_CreditsText", 28, Colors::Ink,
               art);
    return W::FinishBox<Box_Credits>(f, art);
}

// Sets the menu's shared actions, so one call serves whichever main menu is open, and a second
// call just sets them again. Each action finds its box when it runs, so this may come before the
// boxes are built.
void ProfilePrefabs::WireMainScreen() {
    Menu_Main::actions.showProfile = [] {
        if (Box_MyProfileExtended* box = Box_MyProfileExtended::instance()) box->Show();
    };
    Menu_Main::actions.showSettings = [] {
        if (Box_Settings* box = Box_Settings::instance()) box->Show();
    };
    Menu_Main::actions.showHelp = [] {
        if (Box_CustomerService* box = Box_CustomerService::instance()) box->Show();
    };
    // The more-games box is the cross-promotion's: the main scene fills its slot.
    Menu_Main::actions.updateProfile = [] {
        // Passes the menu's request on to the tile's setter; before the tile exists it does
        // nothing.
        if (PlayerInfoSetter* setter = PlayerInfoSetter::instance()) setter->UpdateProfile();
    };
}

} // namespace app
