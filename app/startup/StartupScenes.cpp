/*
 * Builds the start-up screens in code and registers them as scenes. Loading a scene by name runs
 * its builder, which wakes a resources manager first, then lays out the shared background and
 * name, and then adds the behaviour that drives that scene. ResourcesTemplate makes a prefab for
 * the object that holds the client's configuration and connector.
 */
#include "app/startup/StartupScenes.h"

#include "app/look/ShellWidgets.h"
#include "client/ManagedResources.h"
#include "client/VD_Config.h"
#include "client/VD_Connector.h"
#include "client/VD_ResourcesManager.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"

namespace app {

using engine::GameObject;
using W = ShellWidgets;
namespace ui = engine::ui;

namespace {

void AddResourcesManager(const engine::Prefab& resources) {
    // Woken only once its template is filled in, as a scene's stored fields would be.
    GameObject* o = GameObject::Create("ResourcesManager");
    o->SetActive(false);
    o->AddComponent<VD_ResourcesManager>()->ManageResources = resources;
    o->SetActive(true);
}

// The look both scenes share: the sky, and the name on a banner with the first letters.
void Face(GameObject* root, const ShellArt& art) {
    W::Fill(root, "Background")->gameObject()->AddComponent<ui::Image>()->color = Colors::Sky;
    ui::Image* banner =
        W::Panel(root, "Title", {0.5f, 0.5f}, {0, 160}, {560, 360}, Colors::Banner, art);
    auto* letters = W::Rect(banner->gameObject(), "Letters", {0.5f, 0.5f}, {0, 60}, {520, 180});
    W::Text(letters->gameObject(), "Text", "\u1000 \u1001 \u1002", 110, Colors::Ink, art);
    auto* name = W::Rect(banner->gameObject(), "Name", {0.5f, 0.5f}, {0, -95}, {520, 100});
    W::Text(name->gameObject(), "Text", "lorra venn", 64, Colors::Ink, art);
}

} // namespace

engine::Prefab StartupScenes::ResourcesTemplate(const ClientSettings& settings) {
    // The settings are captured by value, so the prefab can be instantiated after the caller's
    // object is gone.
    return {std::string(VD_ResourcesManager::ObjectName), [settings](GameObject* parent) {
                GameObject* o =
                    GameObject::Create(std::string(VD_ResourcesManager::ObjectName), parent);
                o->AddComponent<ManagedResources>();
                o->AddComponent<VD_Config>(settings);
                o->AddComponent<VD_Connector>();
                return o;
            }};
}

// The canvas and the object holding the behaviour are separate but share one name, so a search by
// PreSplashName can match either.
engine::Ref<Menu_PreSplash> StartupScenes::BuildPreSplash(const ShellArt& art,
                                                          const engine::Prefab& resources) {
    AddResourcesManager(resources);
    Face(ui::Canvas::Create(PreSplashName)->gameObject(), art);
    return GameObject::Create(PreSplashName)->AddComponent<Menu_PreSplash>();
}

engine::Ref<Menu_Splash> StartupScenes::BuildSplash(const ShellArt& art,
                                                    const engine::Prefab& resources) {
    AddResourcesManager(resources);
    GameObject* root =
        W::Fill(ui::Canvas::Create(SplashName)->gameObject(), "Splash")->gameObject();
    root->AddComponent<ui::CanvasGroup>();
    Face(root, art);
    // Pills: the sliced disc keeps their ends round, the fill's too.
    ui::Image* track =
        W::Panel(root, "Bar", {0.5f, 0.5f}, {0, -220}, {560, 56}, Colors::Paper, art);
    track->sprite = art.Pill();
    ui::Image* fill = W::Fill(track->gameObject(), "Fill")->gameObject()->AddComponent<ui::Image>();
    // The fill stretches with its track, so a negative size delta insets it by 8 units on each
    // side: 560 x 56 becomes 544 x 40.
    fill->rectTransform()->sizeDelta = {-16, -16};
    fill->sprite = art.Pill();
    fill->color = Colors::Songs;
    fill->type = ui::Image::Type::Filled;
    // Empty until the load reports progress; LoadMainScene then raises the amount by at most 0.25
    // in a 0.1 s frame (0.1 / 0.4).
    fill->fillAmount = 0;
    auto* menu = root->AddComponent<Menu_Splash>();
    // The bar is attached after the menu component exists: Menu_Splash::Awake does not use it, and
    // LoadMainScene tests it before setting an amount.
    menu->progressBar = fill->gameObject()->AddComponent<UI_ProgressBar>();
    menu->progressBar->imgProgressBar = fill;
    return menu;
}

// Each builder holds its own copy of the shared pointer, which keeps the art alive for as long as
// the scene stays registered. Nothing is built here, only when a scene loads.
void StartupScenes::Register(std::shared_ptr<const ShellArt> art, engine::Prefab resources) {
    engine::SceneManager::RegisterScene(
        PreSplashName, [art, resources](engine::SceneLoad&) { BuildPreSplash(*art, resources); });
    engine::SceneManager::RegisterScene(
        SplashName, [art, resources](engine::SceneLoad&) { BuildSplash(*art, resources); });
}

} // namespace app
