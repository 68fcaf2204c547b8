/*
 * Builds one screen of sample widgets in code and ties them together with listeners. LoadFonts
 * comes first, because Build hands the two fonts to the labels it makes. Build creates the canvas,
 * lays the widgets out from the top edge down with the small helpers Rect, Box and Label, and
 * returns a Gallery that refers to the ones a caller may want to reach. When a tune is named, a
 * GalleryPlayer joins the player row: on Update it copies the player's time to the slider and
 * label, while drags and button taps go the other way, to the player.
 */
#include "app/gallery/Gallery.h"

#include "engine/core/GameObject.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/ToggleGroup.h"
#include "text/DisplayText.h"

#include <cmath>

namespace app {
using namespace engine;
using namespace engine::ui;

namespace {

const Color kInk{0.13f, 0.15f, 0.2f, 1};
const Color kPaper{0.97f, 0.95f, 0.9f, 1};
const Color kAccent{0.95f, 0.55f, 0.2f, 1};
const Color kSky{0.55f, 0.78f, 0.95f, 1};

// Myanmar in device form (display shaping, shifted into U+E000-U+E09F), as the text layer will
// hand it over: "Myanmar" and "child".
const char* kMyanmar = "\xee\x80\xbc\xee\x80\x99\xee\x80\x94\xee\x80\xba\xee\x80\x99\xee\x80\xac";
const char* kChild = "\xee\x80\x80\xee\x80\xb1\xee\x80\x9c\xee\x80\xb8";

// Both anchors are set to the same point, so `size` is the plain size of the rectangle and `pos`
// its offset from that point. Offsets count upwards: {0, -60} from an anchor at the top edge lies
// 60 units below it.
RectTransform* Rect(GameObject* parent, const char* name, Vector2 anchor, Vector2 pos,
                    Vector2 size) {
    GameObject* o = GameObject::Create(name, parent);
    auto* rt = o->AddComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = anchor;
    rt->SetAnchoredPosition(pos);
    rt->sizeDelta = size;
    return rt;
}

// Returns the Image rather than its rectangle, so callers can go on to change its type or
// raycastTarget and add a Button, Slider or Mask to the same object.
Image* Box(GameObject* parent, const char* name, Vector2 anchor, Vector2 pos, Vector2 size,
           Color color) {
    auto* img = Rect(parent, name, anchor, pos, size)->gameObject()->AddComponent<Image>();
    img->color = color;
    return img;
}

// The text gets a child object of its own, stretched over the parent, so its sizeDelta is a
// difference from the parent's size. Callers use that to inset it: {-20, 0} in a 200 wide box
// leaves 180 for the text.
Text* Label(GameObject* parent, const char* name, const std::shared_ptr<render::Font>& font,
            const std::string& s, int size, Color color,
            TextAnchor align = TextAnchor::MiddleLeft) {
    RectTransform* rt = Rect(parent, name, {0, 0}, {}, {});
    rt->Stretch();
    auto* t = rt->gameObject()->AddComponent<Text>();
    t->font = font;
    t->fontSize = size;
    t->color = color;
    t->alignment = align;
    // A label lies over the button or field it belongs to; without this it could take the press
    // meant for that widget.
    t->raycastTarget = false;
    t->SetText(s);
    return t;
}

std::shared_ptr<render::Texture> Picture() {
    // A small sun over hills, drawn here so the gallery needs no picture file.
    render::Bitmap b(128, 96);
    for (int y = 0; y < b.height; ++y)
        for (int x = 0; x < b.width; ++x) {
            auto* p = b.at(x, y);
            // The ridge waves between rows 60 and 80. The sun, about 17 pixels in radius around
            // (90, 30), ends near row 47 and so stays clear of it.
            const float hill = 70 + 10 * std::sin(x * 0.08f);
            const float dx = x - 90.0f, dy = y - 30.0f;
            if (y > hill) {
                p[0] = 80, p[1] = 170, p[2] = 90;
            } else if (dx * dx + dy * dy < 300) {
                p[0] = 250, p[1] = 200, p[2] = 60;
            } else {
                // The sky's green rises with the row, from 190 at the top to at most 230 where it
                // meets the hills, which still fits a byte.
                p[0] = 140, p[1] = static_cast<std::uint8_t>(190 + y / 2), p[2] = 240;
            }
            p[3] = 255;
        }
    return std::make_shared<render::Texture>(std::move(b));
}

} // namespace

// Stops at the first font that fails, so `error` speaks of that one. If the second fails,
// `fonts.unicode` stays loaded although the result is false.
bool Gallery::LoadFonts(const std::string& folder, Fonts& fonts, std::string& error) {
    fonts.unicode = render::Font::Load(folder + "/lorra-unicode.ttf", error);
    if (!fonts.unicode) return false;
    fonts.myanmar = render::Font::Load(folder + "/lorra-myanmar.ttf", error);
    return fonts.myanmar != nullptr;
}

namespace {

std::string Clock(float seconds) {
    // Fractions of a second are cut off and minutes don't roll over into hours: 125.9 gives "2:05"
    // and 3725 gives "62:05".
    const int s = static_cast<int>(seconds);
    char text[16];
    std::snprintf(text, sizeof text, "%d:%02d", s / 60, s % 60);
    return text;
}

// Plays the gallery's tune: the button plays and pauses, the slider follows the time and seeks
// when dragged, the label shows time and length.
class GalleryPlayer : public Behaviour {
    ENGINE_COMPONENT(GalleryPlayer)
public:
    // Build fills these four right after adding the component. Start uses `time` without a check,
    // so it must be set before Start runs.
    Ref<Mp3FilePlayer> player;
    Ref<Slider> time;
    Ref<Text> label;
    Ref<Text> caption;

    void Start() override {
        time->onValueChanged.AddListener([this](float v) {
            // The drag test keeps value changes that don't come from the user's hand from seeking
            // the tune.
            if (player && time->isDragging()) player->ChangeCurrentTime(v);
        });
    }
    void Update() override {
        // Until the tune is loaded the label keeps the "MP3: loading" that Build gave it, unless
        // the player reports an error, which then takes its place.
        if (!player || !player->loaded()) {
            if (player && !player->error().empty()) label->SetText("MP3: " + player->error());
            return;
        }
        const float total = player->totalTime();
        // The length is known once the tune has loaded, so the range is set here, and again only
        // if the length differs.
        if (time->maxValue() != total) time->SetRange(0, total);
        const float now = player->currentTime();
        // During a drag the slider belongs to the user and isn't pulled back to the playing time.
        // Setting it without notice keeps the player's own progress from coming back through the
        // listener as a change.
        if (!time->isDragging()) time->SetValueWithoutNotify(now);
        label->SetText(Clock(now) + " / " + Clock(total));
    }
    void Toggle() {
        if (!player || !player->loaded()) return;
        if (player->playbackState() == PlaybackState::Playing) {
            // The caption names what the next press will do, not the present state, so it changes
            // together with the state.
            player->Pause();
            caption->SetText("Play");
        } else {
            player->Play();
            caption->SetText("Pause");
        }
    }
};

} // namespace

Gallery Gallery::Build(const Fonts& fonts, const std::string& tune) {
    Gallery g;
    Canvas* canvas = Canvas::Create("Gallery");
    g.canvas = canvas;
    GameObject* root = canvas->gameObject();
    Box(root, "Background", {0.5f, 0.5f}, {}, {}, kPaper)->rectTransform()->Stretch();

    // Titles: English and Myanmar.
    auto* title = Rect(root, "Title", {0.5f, 1}, {0, -60}, {660, 70});
    Label(title->gameObject(), "English", fonts.unicode, "Widget gallery", 44, kInk);
    auto* my = Rect(root, "Myanmar", {0.5f, 1}, {0, -135}, {660, 70});
    Label(my->gameObject(), "Text", fonts.myanmar, std::string(kMyanmar) + " " + kChild, 44, kInk);

    // A button with tints and a counter.
    Image* buttonBox = Box(root, "Button", {0, 1}, {190, -230}, {320, 80}, kAccent);
    auto* button = buttonBox->gameObject()->AddComponent<Button>();
    Label(buttonBox->gameObject(), "Caption", fonts.unicode, "Tap me", 34, kPaper,
          TextAnchor::MiddleCenter);
    auto* countBox = Rect(root, "Count", {0, 1}, {520, -230}, {300, 80});
    Text* count = Label(countBox->gameObject(), "Text", fonts.unicode, "taps: 0", 34, kInk);
    g.button = button;
    g.buttonCount = count;
    // The count lives inside the listener itself, starting at 0 and raised before it is shown, so
    // the first tap reads "taps: 1". The label is held as a plain pointer and must live as long as
    // the button can be tapped.
    button->onClick.AddListener(
        [count, n = 0]() mutable { count->SetText("taps: " + std::to_string(++n)); });

    // Three toggles in a group.
    auto* group = Rect(root, "Toggles", {0.5f, 1}, {0, -330}, {660, 70})
                      ->gameObject()
                      ->AddComponent<ToggleGroup>();
    const char* names[] = {"Songs", "Poems", "Letters"};
    for (int i = 0; i < 3; ++i) {
        // The boxes stand at 110, 330 and 550 in a row 660 wide: at 200 wide each, that leaves
        // gaps of 20 between them.
        Image* box = Box(group->gameObject(), names[i], {0, 0.5f}, {110.0f + 220 * i, 0}, {200, 64},
                         {1, 1, 1, 1});
        Image* check = Box(box->gameObject(), "Check", {0, 0.5f}, {30, 0}, {36, 36}, kAccent);
        Label(box->gameObject(), "Label", fonts.unicode, names[i], 28, kInk,
              TextAnchor::MiddleRight)
            ->rectTransform()
            ->sizeDelta = {-20, 0};
        auto* t = box->gameObject()->AddComponent<Toggle>();
        // The check mark and the group are in place before the first state is set, so SetIsOn
        // finds both. The first toggle starts on and the other two off.
        t->graphic = check;
        t->SetGroup(group);
        t->SetIsOn(i == 0);
        g.toggles[i] = t;
    }

    // A slider drives the progress bar below it.
    Image* track = Box(root, "Slider", {0.5f, 1}, {0, -420}, {600, 24}, {0.8f, 0.8f, 0.8f, 1});
    // The fill starts as a strip of no width along the track's left edge, as high as the track.
    // Its pivot on that edge makes any width it gains grow to the right.
    Image* fill = Box(track->gameObject(), "Fill", {0, 0}, {}, {}, kSky);
    fill->rectTransform()->anchorMax = {0, 1};
    fill->rectTransform()->pivot = {0, 0.5f};
    fill->raycastTarget = false;
    Image* handle = Box(track->gameObject(), "Handle", {0, 0.5f}, {}, {40, 40}, kInk);
    // Like the fill, the handle lets presses through to the track, the object that carries the
    // Slider.
    handle->raycastTarget = false;
    auto* slider = track->gameObject()->AddComponent<Slider>();
    slider->fillRect = fill->rectTransform();
    slider->handleRect = handle->rectTransform();
    g.slider = slider;
    Image* bar = Box(root, "Progress", {0.5f, 1}, {0, -475}, {600, 30}, kAccent);
    bar->type = Image::Type::Filled;
    g.progress = bar;
    // The listener is attached before the first value is set, so 0.35 passes through it and the
    // bar starts in step with the slider.
    slider->onValueChanged.AddListener([bar](float v) { bar->SetFillAmount(v); });
    slider->SetValue(0.35f);

    // An input field.
    Image* field = Box(root, "Input", {0.5f, 1}, {0, -545}, {600, 70}, {1, 1, 1, 1});
    // Typed Myanmar shows in its display form, in the font that carries it (and Latin too).
    Text* typed = Label(field->gameObject(), "Text", fonts.myanmar, "", 32, kInk);
    typed->rectTransform()->sizeDelta = {-30, 0};
    typed->horizontalOverflow = Text::HorizontalOverflow::Overflow;
    Text* hint = Label(field->gameObject(), "Placeholder", fonts.unicode, "Type your name", 32,
                       {0.6f, 0.6f, 0.6f, 1});
    // The hint has the same size and inset as the typed text, so both begin at the same place in
    // the field.
    hint->rectTransform()->sizeDelta = {-30, 0};
    auto* input = field->gameObject()->AddComponent<InputField>();
    input->displayForm = &DisplayText::OfUnicode;
    input->textComponent = typed;
    input->placeholder = hint;
    input->characterLimit = 24;
    g.input = input;

    // A picture beside a scrolling list of 200 rows.
    auto* picture = Rect(root, "Picture", {0, 0}, {140, 520}, {240, 180})
                        ->gameObject()
                        ->AddComponent<RawImage>();
    picture->texture = Picture();
    Image* view = Box(root, "List", {1, 0}, {-210, 400}, {380, 440}, {0.9f, 0.88f, 0.82f, 1});
    // The mask sits on the fixed view and the rows are its descendants, so rows scrolled past its
    // edge are hidden.
    view->gameObject()->AddComponent<Mask>();
    RectTransform* content = Rect(view->gameObject(), "Content", {0, 1}, {}, {0, 0});
    // The content spans the view's width and hangs from its top edge, with the pivot there too, so
    // it grows downwards as rows fill it. With 200 rows of 52, 199 gaps of 4 and the padding, the
    // rows need 11208 units in a view of 440.
    content->anchorMax = {1, 1};
    content->pivot = {0.5f, 1};
    auto* layout = content->gameObject()->AddComponent<VerticalLayoutGroup>();
    layout->fitContent = true;
    layout->spacing = 4;
    layout->padding = {6, 6, 6, 6};
    for (int i = 0; i < 200; ++i) {
        const std::string name = "Row" + std::to_string(i);
        // A row states its height alone; the width of 0 is left for the layout group to settle.
        Image* row = Box(content->gameObject(), name.c_str(), {0, 1}, {}, {0, 52},
                         i % 2 ? Color{1, 1, 1, 1} : Color{0.96f, 0.97f, 1, 1});
        row->gameObject()->AddComponent<Button>();
        // Every fourth row, beginning with the one numbered 4, is in Myanmar. Font and string are
        // picked by the same test and must stay matched, since the word is in device form.
        Label(row->gameObject(), "Text", i % 4 == 3 ? fonts.myanmar : fonts.unicode,
              i % 4 == 3 ? std::string(kChild) + " " + std::to_string(i + 1)
                         : "Row " + std::to_string(i + 1),
              26, kInk)
            ->rectTransform()
            ->sizeDelta = {-24, 0};
    }
    auto* scroll = view->gameObject()->AddComponent<ScrollRect>();
    scroll->content = content;
    g.list = scroll;

    // The player row: play button, time slider, time label.
    Image* player = Box(root, "Player", {0.5f, 0}, {0, 110}, {680, 120}, {1, 1, 1, 1});
    Image* play = Box(player->gameObject(), "Play", {0, 0.5f}, {60, 0}, {90, 90}, kAccent);
    Text* caption = Label(play->gameObject(), "Caption", fonts.unicode, "Play", 26, kPaper,
                          TextAnchor::MiddleCenter);
    g.playerButton = play->gameObject()->AddComponent<Button>();
    Image* timeTrack =
        Box(player->gameObject(), "Time", {0, 0.5f}, {380, 15}, {480, 20}, {0.8f, 0.8f, 0.8f, 1});
    Image* timeFill = Box(timeTrack->gameObject(), "Fill", {0, 0}, {}, {}, kSky);
    timeFill->rectTransform()->anchorMax = {0, 1};
    timeFill->rectTransform()->pivot = {0, 0.5f};
    timeFill->raycastTarget = false;
    auto* timeSlider = timeTrack->gameObject()->AddComponent<Slider>();
    // This slider gets no handle: the fill alone shows the time.
    timeSlider->fillRect = timeFill->rectTransform();
    g.playerTime = timeSlider;
    auto* labelBox = Rect(player->gameObject(), "Label", {0, 0.5f}, {380, -25}, {480, 40});
    g.playerLabel = Label(labelBox->gameObject(), "Text", fonts.unicode,
                          tune.empty() ? "MP3: no tune" : "MP3: loading", 24, kInk);
    // Without a tune no player or driver is made: `g.player` stays empty, the button has no
    // listener and the label keeps saying so.
    if (!tune.empty()) {
        g.player = player->gameObject()->AddComponent<Mp3FilePlayer>();
        // The outcome of the load isn't looked at here; the driver asks for it on its updates
        // through loaded() and error().
        g.player->Load(tune);
        auto* driver = player->gameObject()->AddComponent<GalleryPlayer>();
        driver->player = g.player;
        driver->time = timeSlider;
        driver->label = g.playerLabel;
        driver->caption = caption;
        g.playerButton->onClick.AddListener([driver] { driver->Toggle(); });
    }
    return g;
}

} // namespace app
