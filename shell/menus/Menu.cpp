/*
 * Runs the life of a full-screen page. A manager calls ActivateMenu to switch the children on and
 * SetupMenu to fade the panel in and open it for input; DestroyMenu closes the input, fades the
 * panel out and then switches the children off. bActive guards the tear-down and the back key. The
 * delayed steps go through Invoke by message name, so set-up and tear-down both cancel what is
 * still pending before they schedule their own.
 */
#include "shell/menus/Menu.h"

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/tween/Tween.h"
#include "shell/boxes/FadeManager.h"
#include "shell/boxes/HUDBox.h"
#include "shell/input/AppMessages.h"
#include "shell/input/BackKey.h"
#include "shell/menus/IngameMenuManager.h"
#include "shell/menus/MainMenuManager.h"
#include "shell/state/GlobalVariables.h"

using engine::Tween;
using engine::TweenKind;

// onBack is virtual, so the handler runs a derived page's override. onSelectionChanged gets an
// empty handler because buttons are wired to it as well.
Menu::Menu() {
    Handle(AppMessages::onBack, [this] { onBack(); });
    Handle(AppMessages::onSelectionChanged, [] {});
    Handle(AppMessages::SetActive, [this] { SetActive(); });
    Handle(AppMessages::CheckMenuActive, [this] { CheckMenuActive(); });
    Handle(AppMessages::SetUnActive, [this] { SetUnActive(); });
}

// Awaked runs before the look-ups, so an override cannot count on panel yet, but it can fill
// itemAnimators, and a filled list skips the child search.
void Menu::Awake() {
    Awaked();
    engine::GameObject* root = gameObject();
    mainTransform = root;
    panel = root->GetComponent<engine::ui::CanvasGroup>();
    rectTransform = root->GetComponent<engine::ui::RectTransform>();
    if (itemAnimators.empty())
        for (ItemAnimator* a : root->GetComponentsInChildren<ItemAnimator>())
            itemAnimators.push_back(a);
}

void Menu::Start() {
    if (btnBack)
        btnBack->AddEventListener(gameObject(), AppMessages::onBack,
                                  AppMessages::onSelectionChanged);
    panel = gameObject()->GetComponent<engine::ui::CanvasGroup>();
    Started();
}

void Menu::Started() {
    rectTransform = gameObject()->GetComponent<engine::ui::RectTransform>();
    // A page set up within these 0.2 seconds stays visible, because SetupMenu cancels the pending
    // call.
    if (bHideAtStart) Invoke(AppMessages::SetUnActive, 0.2f);
}

void Menu::Update() {
    // A box over the screen takes the key itself: one press closes it, not the screen too.
    if (bActive && BackKey::Pressed() && !bDisableBackButton && !HUDBox::BackKeyTaken()) onBack();
}

void Menu::SetPanelInput(bool on) {
    if (!panel) return;
    panel->interactable = on;
    panel->blocksRaycasts = on;
}

void Menu::FadePanel(float from, float to, float delay) {
    // An earlier fade is stopped first, or two tweens would write alpha at once.
    Tween::Cancel(gameObject(), TweenKind::Value);
    Tween::Value(gameObject(), from, to, 0.25f)
        .SetDelay(delay)
        .SetEase(engine::EaseType::Linear)
        .OnUpdate([this](float a) {
            if (panel) panel->alpha = a;
        });
}

void Menu::ActivateMenu() {
    for (const auto& child : gameObject()->children()) child->SetActive(true);
}

void Menu::SetupMenu() {
    CancelInvoke();
    bActive = true;
    Show();
    for (auto& a : itemAnimators)
        if (a) a->ShowAnimations();
    Invoke(AppMessages::CheckMenuActive, 1);
    SetPanelInput(true);
}

void Menu::Show() {
    SetPanelInput(true);
    Invoke(AppMessages::SetActive, 0.5f);
    FadePanel(0, 1, 0);
}

void Menu::CheckMenuActive() {
    if (bActive) SetPanelInput(true);
}

// Does nothing on an inactive page, so bActive must still be true when a switch begins.
void Menu::DestroyMenu() {
    if (!bActive) return;
    CancelInvoke();
    if (MainMenuManager* main = MainMenuManager::instance())
        main->curMenuType = MenuType::None;
    else if (IngameMenuManager* ingame = IngameMenuManager::instance())
        ingame->curIngameMenuType = IngameMenuType::None;
    bActive = false;
    Hide();
    for (auto& a : itemAnimators)
        if (a) a->HideAnimations(0);
    // The fade ends 0.25 + 0.25 = 0.5 seconds after Hide, just when the children go off; a shorter
    // delay here would cut it short.
    Invoke(AppMessages::SetUnActive, 0.5f);
}

void Menu::Hide() {
    if (!panel) panel = gameObject()->GetComponent<engine::ui::CanvasGroup>();
    SetPanelInput(false);
    bActive = false;
    FadePanel(1, 0, 0.25f);
}

void Menu::SetUnActive() {
    for (const auto& child : gameObject()->children()) child->SetActive(false);
    if (panel) panel->alpha = 0;
}

engine::Sequence Menu::CheckForDataLoaded() {
    while (!bDataLoaded) co_await engine::NextFrame();
}

void Menu::onBack() {
    // The switch must come before Deactivate: DestroyMenu returns at once when bActive is false,
    // which would leave this page on screen.
    CreateLastMenu();
    Deactivate();
}

void Menu::CreateNextMenu(MenuType type) {
    if (MainMenuManager* m = MainMenuManager::instance()) {
        m->DestroyMenu();
        m->CreateMenu(type);
    }
}

void Menu::CreatePreviousMenu(MenuType type) {
    CreateNextMenu(type);
}

void Menu::CreatePreviousMenu(IngameMenuType type) {
    if (IngameMenuManager* m = IngameMenuManager::instance()) {
        m->DestroyMenu();
        m->CreateMenu(type);
    }
}

// Unlike CreatePreviousMenu, this leaves the tear-down of the shown page to the manager's
// CreateMenu.
void Menu::CreateNextMenu(IngameMenuType type) {
    if (IngameMenuManager* m = IngameMenuManager::instance()) m->CreateMenu(type);
}

void Menu::CreateMainMenu() {
    CreateNextMenu(MenuType::MainMenu);
    Deactivate();
}

void Menu::CreateLastMenu() {
    CreateNextMenu(GlobalVariables::lastMenu);
    Deactivate();
}

// The cover gets one second to close before loading starts, and nothing here takes it down again.
engine::Sequence Menu::LoadMenu() {
    if (FadeManager* fade = FadeManager::instance()) fade->Show();
    co_await engine::Wait(1);
    LoadGame("Menu");
}

void Menu::LoadGame(const std::string& levelName) {
    engine::SceneManager::LoadSceneAsync(levelName);
}

engine::Sequence Menu::RestartLevel() {
    if (FadeManager* fade = FadeManager::instance()) fade->Show();
    co_await engine::Wait(1);
    LoadGame(engine::SceneManager::activeSceneName());
}
