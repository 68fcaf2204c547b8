/*
 * Builds the sign-in, registration and phone verification screens and two boxes as trees of
 * objects, and returns the menu or box component with its widget fields filled in. Small local
 * helpers make the shared pieces: background, banner, top button, big button and form field. Each
 * builder creates its widgets first, back to front, then adds the component to the root and hands
 * it the widgets. Most positions are offsets from the parent's top centre, so y grows more
 * negative down the screen. Return in a form's last field reaches the component through a weak
 * reference.
 */
#include "app/accounts/AccountsPrefabs.h"

#include "app/look/DesignMessages.h"
#include "app/look/LanguageSwitch.h"
#include "app/look/ShellWidgets.h"
#include "engine/ui/Image.h"
#include "engine/ui/Mask.h"
#include "shell/input/AppMessages.h"
#include "text/DisplayText.h"

#include <map>
#include <memory>
#include <string>

namespace app {

using engine::GameObject;
using engine::Vector2;
using W = ShellWidgets;
namespace ui = engine::ui;

namespace {

// Paints both the Facebook button and the letter on its white badge, so the letter looks cut out
// of the badge.
constexpr engine::Color Facebook{0.23f, 0.35f, 0.60f, 1};
constexpr engine::Color FieldEdge{0.62f, 0.74f, 0.90f, 1};
// The form's width inside its panel; fields and their names share it.
constexpr int FieldWidth = 580, FieldHeight = 92;

// A sliced rounded picture of a corner radius, made once for each radius (a few small ones).
engine::ui::Sprite Shape(float radius) {
    // The map lives as long as the program and is not locked, so builders must run on one thread.
    // The key is the exact float: callers pass whole literals such as 25, 28 and 40, and a
    // computed radius could add an entry for each tiny difference.
    static std::map<float, engine::ui::Sprite> made;
    auto it = made.find(radius);
    if (it == made.end()) it = made.emplace(radius, ShellArt::RoundedAt(radius)).first;
    return it->second;
}

// The sky picture is the root's first child, so whatever a builder adds later is drawn over it.
GameObject* Screen(GameObject* parent, const char* name) {
    GameObject* root = W::Root(parent, name);
    W::Fill(root, "Background")->gameObject()->AddComponent<ui::Image>()->color = Colors::Sky;
    return root;
}

// The banner across the top, sliding in from above like the main screen's.
void Banner(GameObject* root, Vector2 pos, Vector2 size, const char* titleID, const ShellArt& art) {
    ui::Image* banner = W::Panel(root, "Header", {0.5f, 1}, pos, size, Colors::Banner, art);
    W::Label(banner->gameObject(), "Title", titleID, 40, Colors::Ink, art);
    auto* slide = banner->gameObject()->AddComponent<ItemAnimator>();
    slide->animationType = UI_AnimationType::Movement;
    // Measured from the top edge: with the pivot at its centre, a banner 140 high placed 120 above
    // that edge has its lower side 50 above the screen, fully out of sight.
    slide->startPos = {pos.x, 120, 0};
    slide->endPos = {pos.x, pos.y, 0};
    slide->showTime = 0.5f;
    // The panel was created at its resting place. Moving it to the start now keeps it from showing
    // there before the animator takes its first step.
    banner->rectTransform()->SetAnchoredPosition3D(slide->startPos);
}

// A screen's top row: a back button (or the language button) beside the banner.
UI_Button* TopButton(GameObject* root, const char* name, engine::Color color, const char* captionID,
                     const ShellArt& art, float x) {
    // Button and banner share one row 660 wide. With x at 255 the button covers 180 to 330, and a
    // banner 490 wide at -85 covers -330 to 160, leaving a gap of 20; a button at -255 needs the
    // banner at 85.
    UI_Button* b =
        W::Button(root, name, {0.5f, 1}, {x, -115}, {150, 140}, color, captionID, 26, art);
    W::PopIn(b->gameObject(), 0.1f, EaseType::OutBack);
    return b;
}

// A button nearly as wide as the form, placed by the y of its centre. At -690 and 150 high it ends
// at -765, and the next one at -870 starts at -795, which leaves 30 between them.
UI_Button* BigButton(GameObject* parent, const char* name, float y, float height,
                     engine::Color color, const char* captionID, int captionSize,
                     const ShellArt& art, float delay) {
    UI_Button* b = W::Button(parent, name, {0.5f, 1}, {0, y}, {620, height}, color, captionID,
                             captionSize, art);
    // Replaces the sprite the button was made with by one of radius 40, the same corner the form
    // panels have.
    b->gameObject()->GetComponent<ui::Image>()->sprite = Shape(40);
    W::PopIn(b->gameObject(), delay, EaseType::OutBack);
    return b;
}

// A field's name over a white rounded field; the typed text is clipped to the field.
ui::InputField* Field(GameObject* form, const std::string& name, const char* labelID, float y,
                      bool password, int limit, const ShellArt& art) {
    // Here y is the centre of the name, not of the field. The name ends at y - 22 and the field,
    // centred 72 lower and 92 high, starts at y - 26. Its edge reaches down to y - 121, which sets
    // the least step between two fields.
    auto* label = W::Rect(form, name + "Label", {0.5f, 1}, {0, y}, {FieldWidth, 44});
    W::Label(label->gameObject(), "Text", labelID, 30, Colors::Ink, art,
             ui::TextAnchor::MiddleLeft);
    // A blue edge around the white field sets it off from the paper.
    const Vector2 at{0, y - 72};
    // The edge is 3 wider than the field on each side, and its radius 28 is the field's 25 plus 3,
    // so the border keeps its width around the corners. It has to be made before the field, or it
    // would cover it.
    W::Panel(form, name + "Edge", {0.5f, 1}, at, {FieldWidth + 6, FieldHeight + 6}, FieldEdge, art)
        ->sprite = Shape(28);
    ui::Image* face =
        W::Panel(form, name, {0.5f, 1}, at, {FieldWidth, FieldHeight}, Colors::White, art);
    face->sprite = Shape(25);
    GameObject* o = face->gameObject();
    // Needed because the text below may overflow sideways: a long entry stays on one line and the
    // mask cuts it at the field's border.
    o->AddComponent<ui::Mask>();
    ui::Text* typed = W::Text(o, "Text", "", 36, Colors::Ink, art, ui::TextAnchor::MiddleLeft);
    // The text stretches with the field, so the negative width leaves 22 free at each side.
    typed->rectTransform()->sizeDelta = {-44, 0};
    typed->horizontalOverflow = ui::Text::HorizontalOverflow::Overflow;
    // Typed Myanmar is drawn in its display form, which only the Myanmar font carries; that font
    // draws Latin as the Unicode font does.
    typed->font = art.fontMyanmar;
    auto* input = o->AddComponent<ui::InputField>();
    // The field gets the conversion as a function, so what is drawn can differ from the Unicode
    // that was typed.
    input->displayForm = &DisplayText::OfUnicode;
    input->targetGraphic = face;
    input->textComponent = typed;
    input->characterLimit = limit;
    if (password) input->contentType = ui::InputField::ContentType::Password;
    return input;
}

// Return in the last field does what the screen's main button does.
template <class M>
void SubmitFrom(ui::InputField* field, M* menu, void (M::*action)()) {
    // The listener belongs to the field and may outlive the menu. A weak reference turns a late
    // Return into nothing instead of a call on a destroyed object.
    engine::Ref<M> target(menu);
    field->onSubmit.AddListener([target, action](const std::string&) {
        if (M* m = target.get()) (m->*action)();
    });
}

// The button sends its message to its own object, where the language switch has just been added,
// so no screen has to handle it.
UI_Button* LanguageButton(GameObject* root, const ShellArt& art) {
    UI_Button* language =
        TopButton(root, "Language", Colors::EnglishSongs, "ID_Language", art, 255);
    language->gameObject()->AddComponent<LanguageSwitch>();
    language->AddEventListener(language->gameObject(), DesignMessages::onLanguage,
                               AppMessages::onSelectionChanged);
    return language;
}

} // namespace

// The first screen has no back button; the language button takes the row's right end and the
// banner moves left to make room.
Menu_Login* AccountsPrefabs::LoginMenu(GameObject* parent, const ShellArt& art) {
    GameObject* root = Screen(parent, "LoginMenu");
    Banner(root, {-85, -115}, {490, 140}, "ID_LoginTitle", art);
    LanguageButton(root, art);

    // Three letters in bright circles: what the app is about, before any word is read.
    const struct {
        // The first three letters of the Myanmar script. Circles 190 wide at steps of 215 leave 25
        // between them.
        const char* letter;
        engine::Color color;
        float x;
    } letters[] = {{"\u1000", Colors::Songs, -215},
                   {"\u1001", Colors::AlphabetSongs, 0},
                   {"\u1002", Colors::Poems, 215}};
    for (int i = 0; i < 3; ++i) {
        auto* rt = W::Rect(root, std::string("Letter") + std::to_string(i + 1), {0.5f, 1},
                           {letters[i].x, -400}, {190, 190});
        auto* circle = rt->gameObject()->AddComponent<ui::Image>();
        circle->sprite = art.Circle();
        circle->color = letters[i].color;
        // The circles are decoration and must not catch taps.
        circle->raycastTarget = false;
        W::Text(rt->gameObject(), "Text", letters[i].letter, 110, Colors::White, art);
        // The circles appear one after another, at 0.10, 0.18 and 0.26 seconds.
        W::PopIn(rt->gameObject(), 0.1f + 0.08f * i, EaseType::OutBack);
    }

    UI_Button* facebook = BigButton(root, "FacebookLogin", -690, 150, Facebook,
                                    "ID_LoginWithFacebook", 36, art, 0.2f);
    // The caption moves right of a white "f" badge.
    GameObject* f = facebook->gameObject();
    // Anchored to the button's left side, the badge covers 30 to 120 of its 620 width. It takes no
    // taps, so a tap on it still counts for the button below.
    auto* badge = W::Panel(f, "Badge", {0, 0.5f}, {75, 0}, {90, 90}, Colors::White, art);
    badge->raycastTarget = false;
    W::Text(badge->gameObject(), "Text", "f", 72, Facebook, art);
    if (auto* caption = f->Find("Caption")) {
        auto* rt = caption->GetComponent<ui::RectTransform>();
        // The caption becomes 470 wide and its centre moves right by 60, so it covers 135 to 605
        // of the button and starts 15 after the badge.
        rt->SetAnchoredPosition({60, 0});
        rt->sizeDelta = {-150, 0};
    }
    UI_Button* others = BigButton(root, "LoginWithOthers", -870, 150, Colors::AlphabetSongs,
                                  "ID_LoginWithUsername", 36, art, 0.28f);

    // Hangs from the bottom edge while the buttons hang from the top, so a taller screen widens
    // the space between them.
    auto* help = W::Rect(root, "Help", {0.5f, 0}, {0, 110}, {660, 130});
    W::Label(help->gameObject(), "Text", "ID_LoginHelp", 30, Colors::Ink, art);

    // The fields are set after the component has been added, so code it runs while being added
    // can't count on them.
    auto* menu = root->AddComponent<Menu_Login>();
    menu->btnFacebookLogin = facebook;
    menu->btnLoginWithOthers = others;
    return menu;
}

// Panel, sign-in button, question and registration button stack downward by fixed offsets. The
// panel ends at -660 and the sign-in button starts at -690, so a taller form means moving all that
// follows.
Menu_LoginWithOthers* AccountsPrefabs::LoginWithOthersMenu(GameObject* parent,
                                                           const ShellArt& art) {
    GameObject* root = Screen(parent, "LoginWithOthersMenu");
    UI_Button* back = TopButton(root, "Back", Colors::Poems, "ID_Back", art, -255);
    Banner(root, {85, -115}, {490, 140}, "ID_SignIn", art);

    ui::Image* formPanel =
        W::Panel(root, "Form", {0.5f, 1}, {0, -450}, {660, 420}, Colors::Paper, art);
    formPanel->sprite = Shape(40);
    GameObject* form = formPanel->gameObject();
    ui::InputField* username = Field(form, "Username", "ID_Username", -60, false, 80, art);
    ui::InputField* password = Field(form, "Password", "ID_Password", -230, true, 64, art);
    W::PopIn(form, 0.1f, EaseType::OutBack);

    UI_Button* login =
        BigButton(root, "Login", -760, 140, Colors::Confirm, "ID_SignIn", 40, art, 0.2f);
    auto* ask = W::Rect(root, "NoAccount", {0.5f, 1}, {0, -900}, {620, 60});
    W::Label(ask->gameObject(), "Text", "ID_NoAccount", 30, Colors::Ink, art);
    UI_Button* create = BigButton(root, "CreateAccount", -1000, 120, Colors::EnglishSongs,
                                  "ID_CreateAccount", 34, art, 0.28f);

    auto* menu = root->AddComponent<Menu_LoginWithOthers>();
    // The back key leaves as the back arrow does.
    menu->bDisableBackButton = false;
    menu->btnBack = back;
    menu->inputUsername = username;
    menu->inputPassword = password;
    menu->btnLogin = login;
    menu->btnCreateAccount = create;
    // The user name field gets no such listener; Return signs in from the password field.
    SubmitFrom(password, menu, &Menu_LoginWithOthers::onLogin);
    return menu;
}

// Same layout as the sign-in form, with its five fields built from a table. The panel covers -230
// to -1030 and the button starts at -1055.
Menu_Register* AccountsPrefabs::RegisterMenu(GameObject* parent, const ShellArt& art) {
    GameObject* root = Screen(parent, "RegisterMenu");
    UI_Button* back = TopButton(root, "Back", Colors::Poems, "ID_Back", art, -255);
    Banner(root, {85, -115}, {490, 140}, "ID_CreateAccount", art);

    ui::Image* formPanel =
        W::Panel(root, "Form", {0.5f, 1}, {0, -630}, {660, 800}, Colors::Paper, art);
    formPanel->sprite = Shape(40);
    GameObject* form = formPanel->gameObject();
    const struct {
        const char* name;
        const char* labelID;
        bool password;
        int limit;
    } rows[] = {{"Name", "ID_Name", false, 40},
                {"Username", "ID_NewUsername", false, 40},
                {"Email", "ID_Email", false, 80},
                {"Password", "ID_Password", true, 64},
                {"ConfirmPassword", "ID_ConfirmPassword", true, 64}};
    ui::InputField* fields[5];
    // A step of 150 leaves 7 between one field's edge and the next name. The fifth name sits at
    // -650 and its field's edge ends at -771, inside the panel's 800.
    for (int i = 0; i < 5; ++i)
        fields[i] = Field(form, rows[i].name, rows[i].labelID, -50 - 150.0f * i, rows[i].password,
                          rows[i].limit, art);
    W::PopIn(form, 0.1f, EaseType::OutBack);
    UI_Button* create =
        BigButton(root, "Register", -1120, 130, Colors::Confirm, "ID_Register", 40, art, 0.2f);

    auto* menu = root->AddComponent<Menu_Register>();
    menu->bDisableBackButton = false;
    menu->btnBack = back;
    // The indices follow the order of the rows above, so adding or moving a row means changing
    // these lines and the array's size too.
    menu->inputName = fields[0];
    menu->inputUsername = fields[1];
    menu->inputEmail = fields[2];
    menu->inputPassword = fields[3];
    menu->inputConfirmPassword = fields[4];
    menu->btnRegister = create;
    SubmitFrom(fields[4], menu, &Menu_Register::onRegister);
    return menu;
}

// A single panel with one line of text, with no dimmed background and no buttons. The text starts
// empty and is handed to the box as its status line.
Box_SSOLogin* AccountsPrefabs::SignOnBox(GameObject* parent, const ShellArt& art) {
    GameObject* root = W::Root(parent, "Box_SSOLogin");
    // On the toasts' line: clear of the tiles and of the action row, under the toasts.
    ui::Image* panel =
        W::Panel(root, "Panel", {0.5f, 0}, W::ToastLine, W::ToastSize, Colors::Paper, art);
    panel->sprite = Shape(40);
    panel->raycastTarget = false;
    auto* text = W::Label(panel->gameObject(), "Text", "", 36, Colors::Ink, art);
    W::PopIn(panel->gameObject(), 0, EaseType::OutBack);
    auto* box = root->AddComponent<Box_SSOLogin>();
    box->txtStatus = text;
    box->audioOpened = art.boxOpened;
    // It goes away by itself; taps and the back key belong to the screen below and the other
    // boxes.
    box->bDisableBackButton = true;
    box->bPassive = true;
    return box;
}

// The number's panel starts hidden and is handed to the menu together with its empty text, so the
// menu can fill and show it.
Menu_AccountKit* AccountsPrefabs::AccountKitMenu(GameObject* parent, const ShellArt& art) {
    GameObject* root = Screen(parent, "AccountKitMenu");
    UI_Button* back = TopButton(root, "Back", Colors::Poems, "ID_Back", art, -255);
    Banner(root, {85, -115}, {490, 140}, "ID_PhoneVerification", art);

    ui::Image* profilePanel =
        W::Panel(root, "Profile", {0.5f, 1}, {0, -420}, {660, 260}, Colors::Paper, art);
    profilePanel->sprite = Shape(40);
    GameObject* profile = profilePanel->gameObject();
    auto* label = W::Rect(profile, "Label", {0.5f, 1}, {0, -60}, {FieldWidth, 60});
    W::Label(label->gameObject(), "Text", "ID_VerifiedNumber", 32, Colors::Ink, art);
    auto* numberRect = W::Rect(profile, "Number", {0.5f, 1}, {0, -160}, {FieldWidth, 90});
    auto* number = W::Label(numberRect->gameObject(), "Text", "", 48, Colors::Ink, art);
    // Nothing is verified yet when the screen first opens.
    profile->SetActive(false);

    UI_Button* start =
        BigButton(root, "Start", -760, 140, Colors::Confirm, "ID_VerifyPhone", 40, art, 0.2f);

    auto* menu = root->AddComponent<Menu_AccountKit>();
    menu->btnBack = back;
    menu->btnStart = start;
    menu->objProfile = profile;
    menu->txtPhoneNumber = number;
    return menu;
}

// A box over a dimmed screen: the dimming fills the root and is made before the panel, so the
// panel stays bright above it.
Box_PhoneNumber* AccountsPrefabs::PhoneNumberBox(GameObject* parent, const ShellArt& art) {
    GameObject* root = W::Root(parent, "Box_PhoneNumber");
    W::Fill(root, "Dim")->gameObject()->AddComponent<ui::Image>()->color = Colors::Dim;
    ui::Image* panel =
        W::Panel(root, "Panel", {0.5f, 0.5f}, {0, 0}, {660, 480}, Colors::Paper, art);
    panel->sprite = Shape(40);
    GameObject* p = panel->gameObject();
    auto* promptRect = W::Rect(p, "Prompt", {0.5f, 1}, {0, -65}, {FieldWidth, 90});
    auto* prompt =
        W::Label(promptRect->gameObject(), "Text", "ID_EnterPhoneNumber", 34, Colors::Ink, art);
    ui::InputField* phone = Field(p, "Phone", "ID_PhoneNumber", -150, false, 20, art);
    // The pair comes back in the order the captions were given, verify first. Cancel becomes the
    // box's back button below.
    const auto [verify, cancel] =
        W::AnswerButtons(p, "Verify", "ID_OK", "Cancel", "ID_Cancel", art);
    W::PopIn(p, 0, EaseType::OutBack);

    auto* box = root->AddComponent<Box_PhoneNumber>();
    box->inputPhone = phone;
    box->btnVerify = verify;
    box->txtMessage = prompt;
    box->btnBack = cancel;
    box->audioOpened = art.boxOpened;
    box->audioClosed = art.boxClosed;
    // Return in the number field verifies. The weak reference makes the listener do nothing once
    // the box is gone.
    engine::Ref<Box_PhoneNumber> target(box);
    phone->onSubmit.AddListener([target](const std::string&) {
        if (Box_PhoneNumber* b = target.get()) b->onVerify();
    });
    return box;
}

} // namespace app
