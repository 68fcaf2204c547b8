/*
 * Builds the song screens as object trees, and the templates for their repeated rows. KaraokeLine
 * and SongRow return builders that run later, when an item is needed; FillTemplates gives them to
 * the spawner, so it has to run before lines or rows are asked for. SongsListMenu makes the list
 * screen. BuildSongView makes the player screen without a menu, which lets SongDetailsMenu and the
 * demo share it. In that view one audio source joins the two MP3 players, the AudioPlayer and the
 * LyricsReader. Small behaviours adjust font, height and visibility in LateUpdate, after the
 * frame's updates.
 */
#include "app/songs/SongPrefabs.h"

#include "app/lessons/LessonArt.h"
#include "app/look/ShellWidgets.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/Mp3FilePlayer.h"
#include "engine/audio/Mp3StreamPlayer.h"
#include "engine/ui/Button.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Mask.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "songs/lyrics/KaraokeTextLine.h"
#include "songs/screens/AudioContentItem.h"

#include <cmath>

namespace app {

using engine::GameObject;
using engine::Vector2;
using W = ShellWidgets;
namespace ui = engine::ui;

namespace {

constexpr engine::Color kHighlight = Colors::Songs;
constexpr engine::Color kTrack{0.85f, 0.87f, 0.92f, 1};
// Also handed to the reader as heightOffset, and half of it places the karaoke content, so a
// change here must keep that offset of -50 in step.
constexpr float kLineHeight = 100; // one line per scroll step of the reader
// Leaves 20 units on each side of the 680 wide karaoke panel.
constexpr float kLineWidth = 640;
constexpr float kRowHeight = 130;

// The icons of the song screens, drawn once.
struct SongIcons {
    std::shared_ptr<engine::render::Texture> back, play, pause, previous, next, repeat, download;

    // The static local is filled on the first call and shared by later ones, so the textures are
    // drawn once and live until the program ends.
    static const SongIcons& Get() {
        static const SongIcons icons = Draw();
        return icons;
    }

private:
    static bool Triangle(float x, float y, float left, float right, float half) {
        // Pointing right, its tip at `right`, its base at `left`, `half` high each way of 0.5.
        if (x < left || x > right) return false;
        // The allowed height shrinks evenly from `half` at the base to 0 at the tip. For the play
        // icon (0.3, 0.8, 0.32) at x = 0.55 it is 0.32 * 0.25 / 0.5 = 0.16, so y from 0.34 to 0.66
        // is inside. `right` must be greater than `left`, or this divides by zero.
        return std::abs(y - 0.5f) <= half * (right - x) / (right - left);
    }
    static bool Box(float x, float y, float x0, float x1, float y0, float y1) {
        return x >= x0 && x <= x1 && y >= y0 && y <= y1;
    }
    static SongIcons Draw() {
        SongIcons i;
        // The back arrow is borrowed from the lesson icons so both look the same; the rest of that
        // set is dropped when this function returns.
        LessonArt arrows;
        LessonArt::DrawIcons(arrows);
        i.back = arrows.back;
        i.play =
            LessonArt::DrawIcon([](float x, float y) { return Triangle(x, y, 0.3f, 0.8f, 0.32f); });
        // Two bars, each 0.15 wide, mirrored about the middle: 0.27 and 0.73 are equally far from
        // 0.5.
        i.pause = LessonArt::DrawIcon([](float x, float y) {
            return Box(x, y, 0.27f, 0.42f, 0.2f, 0.8f) || Box(x, y, 0.58f, 0.73f, 0.2f, 0.8f);
        });
        // The tip ends at 0.62 and the bar starts at 0.64, which leaves a thin gap between them.
        i.next = LessonArt::DrawIcon([](float x, float y) {
            return Triangle(x, y, 0.2f, 0.62f, 0.3f) || Box(x, y, 0.64f, 0.76f, 0.2f, 0.8f);
        });
        // The next icon's shape tested at 1 - x, which mirrors it: the bar from 0.64 to 0.76 lands
        // at 0.24 to 0.36. Change the numbers of both icons together.
        i.previous = LessonArt::DrawIcon([](float x, float y) {
            return Triangle(1 - x, y, 0.2f, 0.62f, 0.3f) || Box(1 - x, y, 0.64f, 0.76f, 0.2f, 0.8f);
        });
        // A ring open at the top right, its arrow head at the gap.
        i.repeat = LessonArt::DrawIcon([](float x, float y) {
            const float r = std::hypot(x - 0.5f, y - 0.52f);
            // y grows downwards in these icons, so a small y is the top; the quarter cut out here
            // makes room for the arrow head.
            const bool gap = x > 0.5f && y < 0.45f;
            const bool ring = r >= 0.22f && r <= 0.33f && !gap;
            const float hx = x - 0.5f, hy = y - 0.2f;
            // A triangle with its base at x = 0.5 and its tip at x = 0.7, centred on y = 0.2. Its
            // half height falls from 0.17 at the base to 0.085 at x = 0.6 and 0 at the tip.
            const bool head = hx >= 0 && hx <= 0.2f && std::abs(hy) <= 0.17f * (1 - hx / 0.2f);
            return ring || head;
        });
        // An arrow down onto a tray.
        i.download = LessonArt::DrawIcon([](float x, float y) {
            const bool shaft = Box(x, y, 0.42f, 0.58f, 0.14f, 0.5f);
            // Widest at y = 0.42, where the half width is 0.28 * 0.9 = 0.252, and closing to a
            // point at y = 0.7. It starts above the shaft's end at 0.5, so the two overlap without
            // a seam.
            const bool head = y >= 0.42f && y <= 0.7f && std::abs(x - 0.5f) <= (0.7f - y) * 0.9f;
            const bool tray = Box(x, y, 0.18f, 0.82f, 0.76f, 0.87f);
            return shaft || head || tray;
        });
        return i;
    }
};

ui::Image* Icon(GameObject* parent, const std::shared_ptr<engine::render::Texture>& icon,
                float size) {
    auto* img = W::Rect(parent, "Icon", {0.5f, 0.5f}, {}, {size, size})
                    ->gameObject()
                    ->AddComponent<ui::Image>();
    img->sprite = LessonArt::Icon(icon);
    // Lets a touch on the icon reach the button face underneath.
    img->raycastTarget = false;
    return img;
}

// A round button with a white icon in it.
UI_Button* RoundButton(GameObject* parent, const std::string& name, Vector2 anchor, Vector2 pos,
                       float size, engine::Color color,
                       const std::shared_ptr<engine::render::Texture>& icon, const ShellArt& art) {
    // Made with an empty label, as the icon takes its place. The panel face is then swapped for a
    // circle, and the icon gets 60% of the button: 84 units on a button of 140.
    UI_Button* b = W::Button(parent, name, anchor, pos, {size, size}, color, "", 0, art);
    b->gameObject()->GetComponent<ui::Image>()->sprite = art.Circle();
    b->icon = Icon(b->gameObject(), icon, size * 0.6f);
    return b;
}

// Song texts come in the display form, which only the Myanmar font draws; that font leaves out the
// letter x (the form uses it as a silent mark), so a text with no display-form letter at all (an
// English song) is drawn in the Unicode font. The choice follows each new text.
class FontByContent : public engine::Behaviour {
    ENGINE_COMPONENT(FontByContent)
public:
    engine::Ref<ui::Text> text;
    std::shared_ptr<engine::render::Font> myanmar, unicode;

    // Two bytes are enough to decide. The mask 0xFC keeps the top six bits, so second bytes 80 to
    // 83 match, while 84 (U+E100 onwards) does not. In valid UTF-8 the byte EE can only begin a
    // character, so scanning byte by byte cannot match in the middle of another one. An empty or
    // one-byte string gives false.
    static bool HasDisplayLetters(const std::string& s) {
        // U+E000 to U+E0FF: EE 80 80 to EE 83 BF.
        for (size_t i = 0; i + 1 < s.size(); ++i)
            if (static_cast<unsigned char>(s[i]) == 0xEE &&
                (static_cast<unsigned char>(s[i + 1]) & 0xFC) == 0x80)
                return true;
        return false;
    }
    // Runs each frame but goes on only when the text differs from the last one seen. Being in
    // LateUpdate, it catches a text set in the same frame's Update before that text is drawn in
    // the wrong font.
    void LateUpdate() override {
        if (!text || text->text() == seen_) return;
        seen_ = text->text();
        // The condition covers both tests: display letters or an emptied text choose the Myanmar
        // font, anything else the Unicode one. A label that has been empty from the start never
        // gets here, since seen_ starts empty too.
        auto font = HasDisplayLetters(seen_) || seen_.empty() ? myanmar : unicode;
        if (text->font == font) return;
        text->font = std::move(font);
        // Needed because the font was changed directly on the text, whose glyphs still belong to
        // the old one.
        text->FontTextureChanged();
    }

private:
    std::string seen_;
};

// A display label with FontByContent watching its text, for labels that may hold either Myanmar or
// English song texts.
FontSelector* SongLabel(GameObject* parent, const std::string& name, int size, engine::Color color,
                        const ShellArt& art, ui::TextAnchor align = ui::TextAnchor::MiddleCenter) {
    FontSelector* label = W::DisplayLabel(parent, name, size, color, art, align);
    auto* pick = label->gameObject()->AddComponent<FontByContent>();
    pick->text = label->txtFont;
    pick->myanmar = art.fontMyanmar;
    pick->unicode = art.fontUnicode;
    return label;
}

// The top row: the way back, and a banner for the title.
UI_Button* Header(GameObject* root, float bannerWidth, const ShellArt& art, GameObject*& banner) {
    UI_Button* back = RoundButton(root, "Back", {0, 1}, {100, -100}, 140, Colors::EnglishSongs,
                                  SongIcons::Get().back, art);
    // Swaps the circle from RoundButton for the rounded square, to go with the banner beside it.
    back->gameObject()->GetComponent<ui::Image>()->sprite = art.Rounded();
    W::PopIn(back->gameObject(), 0, EaseType::OutBack);
    // The offset keeps the banner's left edge fixed at 170 left of the centre whatever its width,
    // clear of the back button. Width 490 gives a centre of 75 and an edge at 75 - 245 = -170;
    // width 350 gives 5 and 5 - 175 = -170. A narrower banner thus frees room on the right.
    banner = W::Panel(root, "Header", {0.5f, 1}, {(bannerWidth - 490) / 2 + 75, -100},
                      {bannerWidth, 140}, Colors::Banner, art)
                 ->gameObject();
    W::PopIn(banner, 0.05f, EaseType::OutBack);
    return back;
}

// Keeps a scrolled content as tall as its text, so the whole text can be scrolled to.
class FitTextHeight : public engine::Behaviour {
    ENGINE_COMPONENT(FitTextHeight)
public:
    engine::Ref<ui::Text> text;
    float padding = 0;
    void LateUpdate() override {
        auto* rt = gameObject()->GetComponent<ui::RectTransform>();
        if (!rt || !text) return;
        // The padding has to match the amount by which the text box is smaller than this content.
        // With 60 and a text 900 high, the content becomes 960 and the box inside it 900 again.
        const float height = text->preferredHeight() + padding;
        // Written only on a change, so a settled text does not touch the layout each frame.
        if (rt->sizeDelta.y != height) rt->sizeDelta = {rt->sizeDelta.x, height};
    }
};

// The countdown's circle shows only while there are seconds to count.
class ShowWhileCounting : public engine::Behaviour {
    ENGINE_COMPONENT(ShowWhileCounting)
public:
    engine::Ref<ui::Image> circle;
    engine::Ref<ui::Text> text;
    void LateUpdate() override {
        // Changes the alpha and leaves the object active: this behaviour sits on the circle's own
        // object, and switching that off would stop the very update that has to show it again.
        if (circle && text) circle->color.a = text->text().empty() ? 0.0f : 1.0f;
    }
};

// A slider without a handle: the track carries the slider, and the fill inside it shows the value.
ui::Slider* Bar(GameObject* parent, const std::string& name, Vector2 pos, Vector2 size,
                engine::Color color, const ShellArt& art) {
    ui::Image* track = W::Panel(parent, name, {0.5f, 0}, pos, size, kTrack, art);
    track->sprite = art.Pill();
    ui::Image* fill = W::Panel(track->gameObject(), "Fill", {0, 0}, {}, {}, color, art);
    fill->sprite = art.Pill();
    // Both anchors start on the left edge, so the fill is as high as the track but has no width.
    // The slider stretches it to the right from there.
    fill->rectTransform()->anchorMax = {0, 1};
    fill->rectTransform()->pivot = {0, 0.5f};
    // Touches pass through the fill to the track, where the slider is.
    fill->raycastTarget = false;
    auto* slider = track->gameObject()->AddComponent<ui::Slider>();
    slider->fillRect = fill->rectTransform();
    return slider;
}

// The play/pause button: its own image is the icon the player swaps, over a coloured circle.
UI_Button* PlayPauseButton(GameObject* parent, Vector2 pos, float size, const ShellArt& art,
                           AudioPlayer& player) {
    ui::Image* circle =
        W::Panel(parent, "PlayPause", {0.5f, 0}, pos, {size, size}, Colors::Songs, art, false);
    circle->sprite = art.Circle();
    // The face below fills the whole circle and takes the touches in its place.
    circle->raycastTarget = false;
    const SongIcons& icons = SongIcons::Get();
    // Stored on the player so that it can swap the two icons itself; the face starts with the play
    // icon.
    player.spritePlay = LessonArt::Icon(icons.play);
    player.spritePause = LessonArt::Icon(icons.pause);
    auto* face = W::Fill(circle->gameObject(), "Button")->gameObject()->AddComponent<ui::Image>();
    face->sprite = *player.spritePlay;
    auto* element = face->gameObject()->AddComponent<ui::Button>();
    element->targetGraphic = face;
    auto* b = face->gameObject()->AddComponent<UI_Button>();
    b->bChangeFont = false;
    b->audioClicked = art.click;
    return b;
}

} // namespace

engine::Prefab SongPrefabs::KaraokeLine(const ShellArt& shell) {
    // The builder keeps its own copy of the art, because it runs long after this call, when the
    // caller's reference may no longer be valid.
    return {
        "KaraokeTextLine", [art = shell](GameObject* parent) {
            auto* rt = W::Rect(parent, "KaraokeTextLine", {0.5f, 1}, {}, {kLineWidth, kLineHeight});
            GameObject* o = rt->gameObject();
            // The pool builds under its active object: the item wakes once, complete.
            o->SetActive(false);
            auto* line = o->AddComponent<KaraokeTextLine>();
            GameObject* baseBox = W::Fill(o, "Base")->gameObject();
            // A line wider than the view wraps; the view grows a row at a time.
            line->baseText =
                SongLabel(baseBox, "Text", 40, Colors::Ink, art, ui::TextAnchor::MiddleLeft);

            // The highlight is a second copy of the text seen through this mask. Anchored to the
            // left edge at full height, the mask starts with no width, so nothing is highlighted;
            // widening it uncovers the coloured copy from left to right.
            auto* mask = W::Rect(o, "Mask", {0, 0.5f}, {}, {0, kLineHeight});
            mask->SetAnchors({0, 0}, {0, 1});
            mask->pivot = {0, 0.5f};
            // With the anchors stretched from bottom to top, this height is added to the parent's:
            // 0 keeps the mask at the line's 100, while 100 would make it 200.
            mask->sizeDelta = {0, 0};
            mask->gameObject()->AddComponent<ui::Mask>()->showMaskGraphic = false;
            line->maskRectTrans = mask;
            // As wide as the line itself, not as the mask, so the text keeps its place and its
            // wrapping while the mask grows.
            auto* over =
                W::Rect(mask->gameObject(), "Overlay", {0, 0.5f}, {}, {kLineWidth, kLineHeight});
            over->pivot = {0, 0.5f};
            // Font size, alignment and box width must match those of baseText, or the coloured
            // letters would not lie on the plain ones.
            line->overlayText = SongLabel(over->gameObject(), "Text", 40, kHighlight, art,
                                          ui::TextAnchor::MiddleLeft);
            o->SetActive(true);
            return o;
        }};
}

engine::Prefab SongPrefabs::SongRow(const ShellArt& shell) {
    // One face for every row, sliced so its corners stay round.
    const engine::ui::Sprite rowFace = ShellArt::RoundedAt(36);
    return {"AudioContentItem", [art = shell, rowFace](GameObject* parent) {
                ui::Image* face = W::Panel(parent, "AudioContentItem", {0.5f, 1}, {},
                                           {640, kRowHeight}, Colors::Paper, art);
                face->sprite = rowFace;
                GameObject* o = face->gameObject();
                // Kept inactive until its parts are wired, for the same reason as the karaoke
                // line.
                o->SetActive(false);
                auto* element = o->AddComponent<ui::Button>();
                element->targetGraphic = face;
                auto* click = o->AddComponent<UI_Button>();
                click->bChangeFont = false;
                click->audioClicked = art.click;

                ui::Image* circle =
                    W::Panel(o, "Number", {0, 0.5f}, {75, 0}, {96, 96}, Colors::Alphabets, art);
                circle->sprite = art.Circle();
                circle->raycastTarget = false;
                FontSelector* number =
                    W::Label(circle->gameObject(), "Text", "", 44, Colors::White, art);
                number->bChangeAtStart = false;

                // Sits between the two circles of the 640 wide row. The title spans 145 to 505
                // from the left, the number circle 27 to 123 and the play circle 517 to 613, so a
                // wider title soon runs into the play mark.
                auto* titleBox = W::Rect(o, "Title", {0.5f, 0.5f}, {5, 0}, {360, kRowHeight - 20});
                FontSelector* title = SongLabel(titleBox->gameObject(), "Text", 40, Colors::Ink,
                                                art, ui::TextAnchor::MiddleLeft);

                // A play mark; the grey download mark covers it while the song is not here.
                ui::Image* play =
                    W::Panel(o, "Play", {1, 0.5f}, {-75, 0}, {96, 96}, Colors::Songs, art);
                play->sprite = art.Circle();
                play->raycastTarget = false;
                Icon(play->gameObject(), SongIcons::Get().play, 56);
                // Must be made after the play mark and at the same place and size, since that is
                // how it hides it. The item gets this object as objNotDownloaded.
                ui::Image* missing = W::Panel(o, "NotDownloaded", {1, 0.5f}, {-75, 0}, {96, 96},
                                              Colors::Cancel, art);
                missing->sprite = art.Circle();
                missing->raycastTarget = false;
                Icon(missing->gameObject(), SongIcons::Get().download, 60);

                auto* item = o->AddComponent<AudioContentItem>();
                item->btnItem = click;
                item->txtTitle = title;
                item->txtNumber = number;
                item->objNotDownloaded = missing->gameObject();
                // The item's fields are set by now, so it wakes with its button, labels and
                // download mark in place.
                o->SetActive(true);
                return o;
            }};
}

void SongPrefabs::FillTemplates(SpawnManager& spawner, const ShellArt& art) {
    spawner.KaraokeTextLine = KaraokeLine(art);
    spawner.AudioContentItem = SongRow(art);
}

Menu_SongsList* SongPrefabs::SongsListMenu(GameObject* parent, const ShellArt& art) {
    GameObject* root = W::Root(parent, "SongsListMenu");
    // Comes first so that it lies behind the rest of the screen.
    W::Background(root);
    GameObject* banner = nullptr;
    // The narrower banner leaves the top right corner to the DownloadAll button.
    UI_Button* back = Header(root, 350, art, banner);
    FontSelector* title = W::Label(banner, "Title", "ID_Songs", 44, Colors::Ink, art);
    title->bChangeAtStart = false;
    UI_Button* all = RoundButton(root, "DownloadAll", {1, 1}, {-100, -100}, 140, Colors::Confirm,
                                 SongIcons::Get().download, art);
    all->gameObject()->GetComponent<ui::Image>()->sprite = art.Rounded();
    W::PopIn(all->gameObject(), 0.1f, EaseType::OutBack);

    // The rows scroll under a window below the header.
    ui::Image* view =
        W::Panel(root, "List", {0.5f, 0.5f}, {0, -95}, {680, 1030}, Colors::Sky, art, false);
    // The panel is there for its area, not its look: it gives the mask its shape and carries the
    // scrolling, while the background shows through.
    view->color = {1, 1, 1, 0};
    view->gameObject()->AddComponent<ui::Mask>()->showMaskGraphic = false;
    // Pinned to the top edge across the full width, with the pivot at the top, so added rows
    // extend the content downwards and the first row stays where it is.
    ui::RectTransform* content = W::Rect(view->gameObject(), "Content", {0, 1}, {}, {0, 0});
    content->anchorMax = {1, 1};
    content->pivot = {0.5f, 1};
    auto* layout = content->gameObject()->AddComponent<ui::VerticalLayoutGroup>();
    // The content's height follows its rows, which is what gives the scroll its range. Six rows
    // need 40 + 6 * 130 + 5 * 18 = 910 and fit the window of 1030; a seventh makes it 1058, and
    // the list starts to scroll.
    layout->fitContent = true;
    layout->spacing = 18;
    layout->padding = {20, 20, 10, 30};
    auto* scroll = view->gameObject()->AddComponent<ui::ScrollRect>();
    scroll->content = content;

    auto* menu = root->AddComponent<Menu_SongsList>();
    // The back key leads back too, as on every screen of the app.
    menu->bDisableBackButton = false;
    menu->btnBack = back;
    menu->txtTitle = title;
    menu->btnDownloadAll = all;
    // Rows belong under the content, not the window, so that the layout group places them and they
    // move with the scroll.
    menu->parentItems = content->gameObject();
    return menu;
}

// Builds and wires the widgets but adds no menu; the caller gets in SongView the parts it has to
// connect or hide.
SongPrefabs::SongView SongPrefabs::BuildSongView(GameObject* root, const ShellArt& art) {
    SongView v;
    W::Background(root);
    GameObject* banner = nullptr;
    v.back = Header(root, 490, art, banner);
    auto* titleBox = W::Rect(banner, "Title", {0.5f, 0.5f}, {}, {450, 130});
    v.title = SongLabel(titleBox->gameObject(), "Text", 44, Colors::Ink, art);

    // The seconds before the first line, in a circle under the banner.
    ui::Image* countCircle =
        W::Panel(root, "CountDown", {1, 1}, {-80, -235}, {100, 100}, Colors::Songs, art);
    countCircle->sprite = art.Circle();
    countCircle->raycastTarget = false;
    FontSelector* countdown =
        W::Label(countCircle->gameObject(), "Text", "", 56, Colors::White, art);
    countdown->bChangeAtStart = false;
    // Added to the circle's own object, and given the label's Text, whose emptiness decides
    // whether the circle shows.
    auto* counting = countCircle->gameObject()->AddComponent<ShowWhileCounting>();
    counting->circle = countCircle;
    counting->text = countdown->gameObject()->GetComponent<ui::Text>();

    // The karaoke view: a paper panel whose mask clips the scrolling lines.
    ui::Image* paper =
        W::Panel(root, "Karaoke", {0.5f, 0.5f}, {0, 50}, {680, 600}, Colors::Paper, art);
    paper->sprite = ShellArt::RoundedAt(40);
    paper->gameObject()->AddComponent<ui::Mask>();
    // Starts half a line below the top edge, which puts the top of the first line exactly at the
    // panel's top. The panel's height of 600 shows six lines of 100.
    auto* content =
        W::Rect(paper->gameObject(), "Content", {0.5f, 1}, {0, -50}, {kLineWidth, kLineHeight});
    // One line per step: the views are laid out top-down by a vertical group.
    content->gameObject()->AddComponent<ui::VerticalLayoutGroup>()->spacing = 0;

    // The plain lyrics, for songs without timing: the whole text, scrolled by dragging.
    ui::Image* plain =
        W::Panel(root, "PlainLyrics", {0.5f, 0.5f}, {0, 50}, {680, 600}, Colors::Paper, art);
    plain->sprite = paper->sprite;
    plain->gameObject()->AddComponent<ui::Mask>();
    ui::RectTransform* plainContent = W::Rect(plain->gameObject(), "Content", {0, 1}, {}, {0, 0});
    plainContent->anchorMax = {1, 1};
    plainContent->pivot = {0.5f, 1};
    auto* textBox = W::Fill(plainContent->gameObject(), "Text");
    // Makes the text box 60 smaller than its content both ways: 620 wide in the 680 panel, with
    // the height kept in step by FitTextHeight's padding.
    textBox->sizeDelta = {-60, -60};
    v.plainText =
        SongLabel(textBox->gameObject(), "Text", 40, Colors::Ink, art, ui::TextAnchor::UpperCenter);
    auto* fit = plainContent->gameObject()->AddComponent<FitTextHeight>();
    fit->text = v.plainText->txtFont;
    fit->padding = 60;
    plain->gameObject()->AddComponent<ui::ScrollRect>()->content = plainContent;
    // This panel and the karaoke panel share one rectangle and are both active when built, so the
    // user of the view has to choose which one shows.
    v.plainLyrics = plain->gameObject();
    v.plainContent = plainContent;

    // The transport: the position with its times, and big buttons.
    GameObject* transport = W::Fill(root, "Player")->gameObject();
    // One source for both ways of playing, from a file or a stream. The reader gets the same one
    // further down, so the lyrics follow whatever is being heard.
    auto* source = transport->AddComponent<engine::AudioSource>();
    auto* file = transport->AddComponent<engine::Mp3FilePlayer>();
    auto* stream = transport->AddComponent<engine::Mp3StreamPlayer>();
    file->audioSource = source;
    stream->audioSource = source;
    auto* player = transport->AddComponent<AudioPlayer>();
    player->audioSource = source;
    player->filePlayer = file;
    player->streamPlayer = stream;
    player->songTime = Bar(transport, "SongTime", {-50, 320}, {480, 30}, Colors::Songs, art);
    auto* now = W::Rect(transport, "Current", {0.5f, 0}, {-240, 270}, {140, 50});
    player->songCurrentTime = W::Text(now->gameObject(), "Text", "00:00", 30, Colors::Ink, art);
    auto* max = W::Rect(transport, "Max", {0.5f, 0}, {140, 270}, {140, 50});
    player->songMaxTime = W::Text(max->gameObject(), "Text", "00:00", 30, Colors::Ink, art);
    const SongIcons& icons = SongIcons::Get();
    player->btnRepeat = RoundButton(transport, "Repeat", {0.5f, 0}, {280, 320}, 100,
                                    Colors::AlphabetSongs, icons.repeat, art);
    player->btnPrevious = RoundButton(transport, "Previous", {0.5f, 0}, {-220, 130}, 150,
                                      Colors::Poems, icons.previous, art);
    // Takes the player as well, because the button's builder also stores the play and pause
    // sprites on it.
    player->btnPlayPause = PlayPauseButton(transport, {0, 120}, 190, art, *player);
    player->btnNext = RoundButton(transport, "Next", {0.5f, 0}, {220, 130}, 150,
                                  Colors::EnglishSongs, icons.next, art);

    GameObject* readerObject = GameObject::Create("LyricsReader", root);
    auto* reader = readerObject->AddComponent<LyricsReader>();
    reader->audioSource = source;
    // The lines go into the masked content, where the vertical group stacks them.
    reader->parentItems = content;
    reader->txtCountDown = countdown;
    // One scroll step has to equal the height of one line, or the view would drift away from the
    // line being sung.
    reader->heightOffset = int32_t(kLineHeight);
    v.reader = reader;
    v.player = player;
    return v;
}

// Adds the menu to the shared view and passes on its parts. The menu gets the plain lyrics panel,
// its text and its scrolled content along with the reader, so it can serve songs with and without
// timing.
Menu_SongDetails* SongPrefabs::SongDetailsMenu(GameObject* parent, const ShellArt& art) {
    GameObject* root = W::Root(parent, "SongDetailsMenu");
    SongView v = BuildSongView(root, art);
    auto* menu = root->AddComponent<Menu_SongDetails>();
    menu->bDisableBackButton = false;
    menu->btnBack = v.back;
    menu->txtTitle = v.title;
    menu->txtLyrics = v.plainText;
    menu->lyricsReader = v.reader;
    menu->audioPlayer = v.player;
    menu->objLyrics = v.plainLyrics;
    menu->transformLyrics = v.plainContent;
    return menu;
}

} // namespace app
