#include "app/video/VideoPrefabs.h"

#include "app/look/ShellWidgets.h"
#include "app/video/VideoFit.h"
#include "engine/audio/AudioSource.h"
#include "engine/ui/Button.h"
#include "engine/ui/RawImage.h"
#include "engine/video/VideoPlayer.h"
#include "shell/input/AppMessages.h"
#include "songs/SongsMessages.h"

#include <cmath>

namespace app {

using engine::GameObject;
using engine::Vector2;
using W = ShellWidgets;
namespace ui = engine::ui;

namespace {

// A triangle pointing right, a little right of centre so that it looks centred.
bool PlayShape(float x, float y) {
    const float left = 0.3f, right = 0.78f;
    if (x < left || x > right) return false;
    const float half = 0.3f * (right - x) / (right - left);
    return std::abs(y - 0.5f) <= half;
}

bool PauseShape(float x, float y) {
    const bool rows = y >= 0.22f && y <= 0.78f;
    return rows && ((x >= 0.26f && x <= 0.42f) || (x >= 0.58f && x <= 0.74f));
}

// A round button with a white icon.
UI_Button* RoundButton(GameObject* parent, const std::string& name, Vector2 anchor, Vector2 pos,
                       float size, engine::Color color, const engine::ui::Sprite& icon,
                       const ShellArt& art) {
    UI_Button* b = W::Button(parent, name, anchor, pos, {size, size}, color, "", 0, art);
    if (auto* face = b->gameObject()->GetComponent<ui::Image>()) face->sprite = art.Circle();
    auto* img = W::Rect(b->gameObject(), "Icon", {0.5f, 0.5f}, {}, {size * 0.6f, size * 0.6f})
                    ->gameObject()
                    ->AddComponent<ui::Image>();
    img->sprite = icon;
    img->raycastTarget = false;
    b->icon = img;
    return b;
}

ItemAnimator* FadeIn(GameObject* object, float alpha) {
    auto* a = object->AddComponent<ItemAnimator>();
    a->animationType = UI_AnimationType::Alpha;
    a->startAlpha = 0;
    a->endAlpha = alpha;
    a->showTime = 0.3f;
    a->hideTime = 0.2f;
    return a;
}

} // namespace

Menu_VideoFullScreen* VideoPrefabs::VideoFullScreenMenu(GameObject* parent, const ShellArt& art,
                                                        const LessonArt& lessons) {
    GameObject* root = W::Root(parent, "VideoFullScreenMenu");
    auto* black = W::Fill(root, "Background")->gameObject()->AddComponent<ui::Image>();
    black->color = {0, 0, 0, 1};

    // The picture, at the video's shape in the middle; a tap anywhere on it pauses or plays.
    GameObject* screen = W::Fill(root, "Screen")->gameObject();
    auto* pictureRect = W::Rect(screen, "Picture", {0.5f, 0.5f}, {}, {720, 405});
    auto* picture = pictureRect->gameObject()->AddComponent<ui::RawImage>();
    picture->raycastTarget = false;
    screen->AddComponent<VideoFit>()->picture = picture;
    auto* surface = screen->AddComponent<ui::Image>();
    surface->color = {0, 0, 0, 0};
    auto* surfaceElement = screen->AddComponent<ui::Button>();
    surfaceElement->targetGraphic = surface;
    auto* tapToPause = screen->AddComponent<UI_Button>();
    tapToPause->bChangeFont = false;
    tapToPause->audioClicked = nullptr;
    tapToPause->bScaleOnClicked = false;

    // While paused: the picture dims (the black around it needs no veil) and the big play
    // symbol pops in over it.
    auto* veil =
        W::Fill(pictureRect->gameObject(), "Paused")->gameObject()->AddComponent<ui::Image>();
    veil->color = {1, 1, 1, 0};
    veil->raycastTarget = false;
    ItemAnimator* dim = FadeIn(veil->gameObject(), 0.6f);
    dim->image = veil;
    dim->origColor = Colors::Dim;
    const ui::Sprite playMark = LessonArt::Icon(LessonArt::DrawIcon(PlayShape));
    const ui::Sprite pauseMark = LessonArt::Icon(LessonArt::DrawIcon(PauseShape));
    UI_Button* play =
        RoundButton(root, "Play", {0.5f, 0.5f}, {}, 260, Colors::AlphabetSongs, playMark, art);
    ItemAnimator* pop = W::PopIn(play->gameObject(), 0, EaseType::OutBack);

    UI_Button* pause =
        RoundButton(root, "PlayPause", {0.5f, 0}, {0, 130}, 150, Colors::Songs, pauseMark, art);
    ItemAnimator* pausePop = W::PopIn(pause->gameObject(), 0.1f, EaseType::OutBack);
    UI_Button* back = RoundButton(root, "Back", {0, 1}, {100, -100}, 140, Colors::EnglishSongs,
                                  LessonArt::Icon(lessons.back), art);
    ItemAnimator* backPop = W::PopIn(back->gameObject(), 0, EaseType::OutBack);

    // While the video opens: three dots and a word over the black.
    GameObject* opening = W::Rect(root, "Opening", {0.5f, 0.5f}, {}, {400, 200})->gameObject();
    for (int i = 0; i < 3; ++i) {
        auto* dot = W::Rect(opening, "Dot" + std::to_string(i), {0.5f, 0.5f},
                            {-60.0f + 60 * static_cast<float>(i), 40}, {36, 36})
                        ->gameObject()
                        ->AddComponent<ui::Image>();
        dot->sprite = art.Circle();
        dot->color = Colors::White;
        dot->raycastTarget = false;
    }
    auto* openingText = W::Rect(opening, "Text", {0.5f, 0.5f}, {0, -40}, {400, 70});
    W::Label(openingText->gameObject(), "Text", "ID_Loading", 36, Colors::White, art);
    opening->SetActive(false);

    // The player on the root, which stays active while the screen is hidden.
    auto* player = root->AddComponent<engine::VideoPlayer>();
    player->target = picture;
    player->audioSource = root->AddComponent<engine::AudioSource>();

    auto* menu = root->AddComponent<Menu_VideoFullScreen>();
    // The back key leaves the video as the back button does.
    menu->bDisableBackButton = false;
    menu->btnBack = back;
    menu->mediaPlayer = player;
    menu->btnPlayPause = pause;
    menu->markPlay = playMark;
    menu->markPause = pauseMark;
    menu->objPlay = play->gameObject();
    menu->objOpening = opening;
    menu->pauseAnimators = {dim, pop};
    // The screen's own elements come in with it; the pause elements only with a pause.
    menu->itemAnimators = {pausePop, backPop};
    tapToPause->AddEventListener(root, SongsMessages::onPlayPause, AppMessages::onSelectionChanged);
    play->AddEventListener(root, SongsMessages::onPlayPause, AppMessages::onSelectionChanged);
    return menu;
}

} // namespace app
