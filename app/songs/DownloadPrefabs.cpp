/*
 * Builds three popup boxes as object trees: a dim over the whole root, a paper panel of fixed size
 * on it, then labels and buttons on the panel. Each builder adds the box's logic component to the
 * root once the widgets exist, then hands it the ones it works with. Parts are placed by an anchor
 * and an offset from it, so those tied to a panel edge follow that edge if the panel is resized.
 * No state is kept here; the caller gets the box component.
 */
#include "app/songs/DownloadPrefabs.h"

#include "app/look/ShellWidgets.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"

namespace app {

using engine::GameObject;
namespace ui = engine::ui;
using W = ShellWidgets;

namespace {

// Call it before the panel is built: later siblings are drawn over earlier ones, so a dim added
// afterwards would cover the panel.
GameObject* Dim(GameObject* parent) {
    GameObject* dim = W::Fill(parent, "Dim")->gameObject();
    dim->AddComponent<ui::Image>()->color = Colors::Dim;
    return dim;
}

// The dim fades; the panel stays opaque and pops, so the rows below never show through its text.
template <class Box>
void FadeOnlyTheDim(Box* box, GameObject* dim) {
    // The group sits on the dim, a sibling of the panel and not its parent, so its alpha does not
    // reach the panel.
    box->fadeGroup = dim->AddComponent<ui::CanvasGroup>();
}

// Works by member name: a box class fits if it has both audioOpened and audioClosed, with no
// common base needed.
template <class Box>
void Sounds(Box* box, const ShellArt& art) {
    box->audioOpened = art.boxOpened;
    box->audioClosed = art.boxClosed;
}

} // namespace

AssetBundlesManager* DownloadPrefabs::DownloadBox(GameObject* parent, const ShellArt& art) {
    GameObject* root = W::Root(parent, "AssetBundlesManager");
    GameObject* dim = Dim(root);
    ui::Image* panel =
        W::Panel(root, "Panel", {0.5f, 0.5f}, {0, 0}, {640, 360}, Colors::Paper, art);
    GameObject* p = panel->gameObject();
    auto* titleRect = W::Rect(p, "Title", {0.5f, 1}, {0, -70}, {580, 80});
    W::Label(titleRect->gameObject(), "Text", "ID_Downloading", 44, Colors::Ink, art);
    auto* statusRect = W::Rect(p, "Status", {0.5f, 0.5f}, {0, 10}, {580, 90});
    FontSelector* status = W::Label(statusRect->gameObject(), "Text", "", 30, Colors::Ink, art);
    // Pills: the sliced disc keeps their ends round, the fill's too.
    ui::Image* track = W::Panel(p, "Bar", {0.5f, 0}, {0, 80}, {560, 48}, Colors::Cancel, art);
    track->sprite = art.Pill();
    ui::Image* fill = W::Fill(track->gameObject(), "Fill")->gameObject()->AddComponent<ui::Image>();
    // The fill is stretched over the track, so a negative sizeDelta shrinks it: 560 by 48 becomes
    // 548 by 36, leaving a rim of track around it.
    fill->rectTransform()->sizeDelta = {-12, -12};
    fill->sprite = art.Pill();
    fill->color = Colors::Songs;
    fill->type = ui::Image::Type::Filled;
    // Starts empty; the progress bar component added below gets this same image to work on.
    fill->fillAmount = 0;
    W::PopIn(p, 0, EaseType::OutBack);

    auto* box = root->AddComponent<AssetBundlesManager>();
    FadeOnlyTheDim(box, dim);
    box->txtStatus = status;
    box->progressBar = fill->gameObject()->AddComponent<UI_ProgressBar>();
    box->progressBar->imgProgressBar = fill;
    // The run decides when the box goes; the back key does not leave a download behind it.
    box->bDisableBackButton = true;
    Sounds(box, art);
    return box;
}

Box_Download* DownloadPrefabs::NewerVersionBox(GameObject* parent, const ShellArt& art) {
    GameObject* root = W::Root(parent, "Box_Download");
    Dim(root);
    ui::Image* panel =
        W::Panel(root, "Panel", {0.5f, 0.5f}, {0, 0}, {640, 660}, Colors::Paper, art);
    GameObject* p = panel->gameObject();
    auto* titleRect = W::Rect(p, "Title", {0.5f, 1}, {0, -70}, {580, 90});
    W::Label(titleRect->gameObject(), "Text", "ID_NewVersionTitle", 46, Colors::Ink, art);
    auto* textRect = W::Rect(p, "Description", {0.5f, 0.5f}, {0, 90}, {580, 200});
    W::Label(textRect->gameObject(), "Text", "ID_NewVersionText", 34, Colors::Ink, art);
    // The two buttons come back in the order they are named in the call, so swapping the names
    // here would swap btnEnter and btnBack below.
    const auto [store, later] = W::AnswerButtons(p, "Store", "ID_Update", "Later", "ID_Later", art);
    UI_Button* direct = W::Button(p, "DirectDownload", {0.5f, 0}, {0, 230}, {560, 100},
                                  Colors::EnglishSongs, "ID_DirectDownload", 34, art);
    W::PopIn(p, 0, EaseType::OutBack);

    auto* box = root->AddComponent<Box_Download>();
    box->btnEnter = store;
    box->btnBack = later;
    box->btnDirectDownload = direct;
    Sounds(box, art);
    return box;
}

Box_Downloading* DownloadPrefabs::DownloadingBox(GameObject* parent, const ShellArt& art) {
    GameObject* root = W::Root(parent, "Box_Downloading");
    GameObject* dim = Dim(root);
    ui::Image* panel =
        W::Panel(root, "Panel", {0.5f, 0.5f}, {0, 0}, {560, 300}, Colors::Paper, art);
    GameObject* p = panel->gameObject();
    auto* textRect = W::Rect(p, "Progress", {0.5f, 0.5f}, {0, 50}, {500, 120});
    ui::Text* progress = W::Text(textRect->gameObject(), "Text", "", 36, Colors::Ink, art);
    W::Label(W::Rect(p, "Title", {0.5f, 1}, {0, -50}, {500, 70})->gameObject(), "Text",
             "ID_Downloading", 36, Colors::Ink, art);
    UI_Button* close =
        W::Button(p, "Close", {0.5f, 0}, {0, 70}, {260, 100}, Colors::Cancel, "ID_Cancel", 36, art);
    auto* box = root->AddComponent<Box_Downloading>();
    FadeOnlyTheDim(box, dim);
    box->txtProgress = progress;
    // The Cancel button takes the box's back role.
    box->btnBack = close;
    Sounds(box, art);
    return box;
}

} // namespace app
