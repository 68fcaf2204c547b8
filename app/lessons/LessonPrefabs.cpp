/*
 * Builds the lesson screens and their pooled items as trees of game objects, then hands the
 * finished widgets, sounds and texts to the menu component that runs them. Screens are built at
 * once under the given parent, while the letter button and the card are returned as prefabs whose
 * builders run when an item is wanted. The screens share the icon button, and two of them the
 * header and two the letter grid. Positions are canvas units from the anchor given with them, laid
 * out for a screen 720 units wide.
 */
#include "app/lessons/LessonPrefabs.h"

#include "app/lessons/LessonMarks.h"
#include "app/look/ShellWidgets.h"
#include "engine/audio/AudioSource.h"
#include "engine/ui/Button.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Mask.h"
#include "shell/input/AppMessages.h"
#include "songs/SongsMessages.h"
#include "songs/lessons/AlphabetCard.h"
#include "songs/lessons/btnChooseAlphabet.h"

namespace app {

using engine::GameObject;
using engine::Vector2;
using W = ShellWidgets;
namespace ui = engine::ui;

namespace {

// A round-cornered button showing a white icon; `sound` false leaves the tap silent (the lesson
// sound it starts is the answer).
UI_Button* IconButton(GameObject* parent, const std::string& name, Vector2 anchor, Vector2 pos,
                      Vector2 size, engine::Color color,
                      const std::shared_ptr<engine::render::Texture>& icon, const ShellArt& art,
                      bool sound = true) {
    // The label is empty because the icon child takes its place.
    UI_Button* b = W::Button(parent, name, anchor, pos, size, color, "", 0, art);
    // Clearing the clip after the button is built silences this button alone; the shared art keeps
    // its click.
    if (!sound) b->audioClicked = nullptr;
    // The icon takes 62% of the button: about 87 units on a button of 140.
    auto* img = W::Rect(b->gameObject(), "Icon", {0.5f, 0.5f}, {}, size * 0.62f)
                    ->gameObject()
                    ->AddComponent<ui::Image>();
    img->sprite = LessonArt::Icon(icon);
    // The icon lies over the button's face, so it must not catch the touch meant for the button.
    img->raycastTarget = false;
    b->icon = img;
    return b;
}

// The screen's top row: the way back, and the title on a banner.
UI_Button* Header(GameObject* root, const char* titleID, const ShellArt& art,
                  const LessonArt& lessons, float bannerWidth) {
    UI_Button* back = IconButton(root, "Back", {0, 1}, {100, -100}, {140, 140},
                                 Colors::EnglishSongs, lessons.back, art);
    W::PopIn(back->gameObject(), 0, EaseType::OutBack);
    // The offset keeps the banner's left edge at one place for any width, 170 left of the centre
    // with a centred pivot: width 490 gives x = 75 and 75 - 245 = -170, width 350 gives x = 5 and
    // 5 - 175 = -170. So the gap to the back button stays the same, and a narrower banner frees
    // room on the right.
    ui::Image* banner = W::Panel(root, "Header", {0.5f, 1}, {(bannerWidth - 490) / 2 + 75, -100},
                                 {bannerWidth, 140}, Colors::Banner, art);
    W::Label(banner->gameObject(), "Title", titleID, 44, Colors::Ink, art);
    W::PopIn(banner->gameObject(), 0.05f, EaseType::OutBack);
    return back;
}

// Makes an empty grid of 5 by 7 cells, room for 35 items. Its size is the cells plus the gaps
// between them: cells of 130 with gaps of 10 give 5 * 130 + 4 * 10 = 690 wide and 7 * 130 + 6 * 10
// = 970 high. The menu or box that gets it as parentItems supplies the letters.
ui::RectTransform* LetterGrid(GameObject* parent, Vector2 pos, float cell, float gap) {
    const int columns = 5, rows = 7;
    ui::RectTransform* grid =
        W::Rect(parent, "Letters", {0.5f, 1}, pos,
                {columns * cell + (columns - 1) * gap, rows * cell + (rows - 1) * gap});
    // With the pivot on the top edge, `pos` gives the distance from the parent's top to the first
    // row, whatever the cell size.
    grid->pivot = {0.5f, 1};
    auto* layout = grid->gameObject()->AddComponent<ui::GridLayoutGroup>();
    layout->cellSize = {cell, cell};
    layout->cellSpacing = {gap, gap};
    layout->columns = columns;
    return grid;
}

} // namespace

// The builder keeps its own copies of the shell art and the two icons, so it may run long after
// this call and after the arguments are gone. What is put into the shell art later does not reach
// that copy, so whatever the items need must be loaded before this is called.
engine::Prefab LessonPrefabs::LetterButton(const ShellArt& shell, const LessonArt& lessons) {
    return {"btnChooseAlphabet",
            [art = shell, pencil = lessons.pencil, star = lessons.star](GameObject* parent) {
                ui::Image* face = W::Panel(parent, "btnChooseAlphabet", {0.5f, 0.5f}, {},
                                           {130, 130}, Colors::Alphabets, art);
                GameObject* o = face->gameObject();
                // The pool builds under its active object: the item wakes once, complete.
                o->SetActive(false);
                auto* element = o->AddComponent<ui::Button>();
                // The face is both the button's graphic and what LetterTile colours below.
                element->targetGraphic = face;
                FontSelector* title = W::DisplayLabel(o, "Letter", 78, Colors::White, art);
                auto* click = o->AddComponent<UI_Button>();
                click->bChangeFont = false;
                auto* button = o->AddComponent<btnChooseAlphabet>();
                button->btnChoose = click;
                button->txtTitle = title;
                // The way to trace the letter: a pencil badge in the tile's top corner, clear of
                // the letter and large enough for a small finger; only the grid shows it.
                UI_Button* trace =
                    W::Button(o, "Trace", {1, 1}, {-29, -29}, {54, 54}, Colors::White, "", 0, art);
                // The circle replaces the rounded face that the button was built with.
                trace->gameObject()->GetComponent<ui::Image>()->sprite = art.Circle();
                auto* pen = W::Rect(trace->gameObject(), "Icon", {0.5f, 0.5f}, {}, {40, 40})
                                ->gameObject()
                                ->AddComponent<ui::Image>();
                pen->sprite = LessonArt::Icon(pencil);
                pen->color = Colors::Ink;
                // Off, so that a tap on the pencil reaches the badge's button under it.
                pen->raycastTarget = false;
                trace->gameObject()->SetActive(false);
                button->btnTrace = trace;
                // A traced letter wears a star badge on its other corner.
                ui::Image* badge =
                    W::Panel(o, "Traced", {0, 1}, {26, -26}, {46, 46}, Colors::Star, art);
                badge->sprite = art.Circle();
                // The star badge is no button: a tap on it must count for the letter tile beneath.
                badge->raycastTarget = false;
                auto* markImage = W::Rect(badge->gameObject(), "Icon", {0.5f, 0.5f}, {}, {34, 34})
                                      ->gameObject()
                                      ->AddComponent<ui::Image>();
                markImage->sprite = LessonArt::Icon(star);
                markImage->raycastTarget = false;
                // The whole badge is handed over, not just the star, so one SetActive shows or
                // hides both.
                GameObject* mark = badge->gameObject();
                mark->SetActive(false);
                button->tracedMark = mark;
                // LetterTile does nothing while its button, face or letter is unset, so these must
                // be wired; `element` is optional and adds the grey look when the button is not
                // interactable.
                auto* tile = o->AddComponent<LetterTile>();
                tile->button = button;
                tile->element = element;
                tile->face = face;
                // The tile colours and scales the text inside the label, not the label component
                // itself.
                tile->letter = title->txtFont;
                o->SetActive(true);
                return o;
            }};
}

// Like the letter button, the builder holds copies of what it needs and can run later. The parts
// are stacked in the order they are added: face, letter circle, picture, text, then the playing
// mark.
engine::Prefab LessonPrefabs::Card(const ShellArt& shell, const LessonArt& lessons) {
    return {
        "AlphabetCard",
        [art = shell, speaker = lessons.speaker, cardFace = lessons.card](GameObject* parent) {
            ui::Image* face =
                W::Panel(parent, "AlphabetCard", {0.5f, 0.5f}, {}, {600, 860}, Colors::Paper, art);
            // Swaps the panel's standard face for the sliced card face, whose corners keep their
            // size at 600 by 860.
            face->sprite = LessonArt::Face(cardFace);
            GameObject* o = face->gameObject();
            // The pool builds under its active object: the item wakes once, complete.
            o->SetActive(false);
            auto* element = o->AddComponent<ui::Button>();
            element->targetGraphic = face;
            // No hover shade: a pointer left over the card is no touch.
            element->colors.highlighted = element->colors.normal;
            // A tap on the card sings its song again.
            auto* tap = o->AddComponent<UI_Button>();
            tap->bChangeFont = false;
            // The message goes to the card object, not to a component, so it can be wired here
            // before AlphabetCard is added below.
            tap->AddEventListener(o, SongsMessages::PlayAudio, AppMessages::onSelectionChanged);

            ui::Image* circle =
                W::Panel(o, "Title", {0.5f, 1}, {0, -135}, {220, 220}, Colors::AlphabetSongs, art);
            circle->sprite = art.Circle();
            // The circle, picture and mark let touches through, so a tap on them still counts as a
            // tap on the card.
            circle->raycastTarget = false;
            FontSelector* title =
                W::DisplayLabel(circle->gameObject(), "Text", 116, Colors::White, art);
            // A little high: the letters that reach below the line (U+100A) stay in the circle.
            title->gameObject()->GetComponent<ui::RectTransform>()->SetAnchoredPosition({0, 10});
            auto* picture = W::Rect(o, "Picture", {0.5f, 0.5f}, {0, -60}, {440, 440})->gameObject();
            auto* image = picture->AddComponent<ui::Image>();
            // Pictures of other proportions are fitted into the square of 440 instead of being
            // stretched.
            image->preserveAspect = true;
            image->raycastTarget = false;
            auto* textRect = W::Rect(o, "Description", {0.5f, 0}, {0, 80}, {560, 120});
            FontSelector* text =
                W::DisplayLabel(textRect->gameObject(), "Text", 44, Colors::Ink, art);

            // PlayingCards looks this child up by the name "Playing"; under another name the mark
            // would stay hidden.
            ui::Image* mark =
                W::Panel(o, "Playing", {1, 1}, {-80, -80}, {120, 120}, Colors::Songs, art);
            mark->sprite = art.Circle();
            mark->raycastTarget = false;
            auto* icon = W::Rect(mark->gameObject(), "Icon", {0.5f, 0.5f}, {}, {84, 84})
                             ->gameObject()
                             ->AddComponent<ui::Image>();
            icon->sprite = LessonArt::Icon(speaker);
            icon->raycastTarget = false;
            // Hidden from the start; PlayingCards switches it on while the song plays.
            mark->gameObject()->SetActive(false);

            auto* card = o->AddComponent<AlphabetCard>();
            card->imgIcon = image;
            card->txtTitle = title;
            card->txtDescription = text;
            o->SetActive(true);
            return o;
        }};
}

// Run this before the spawner is asked for a letter button or a card, as both templates are set
// here.
void LessonPrefabs::FillTemplates(SpawnManager& spawner, const ShellArt& art,
                                  const LessonArt& lessons) {
    spawner.btnChooseAlphabet = LetterButton(art, lessons);
    spawner.AlphabetCard = Card(art, lessons);
}

Menu_Alphabets* LessonPrefabs::AlphabetsMenu(GameObject* parent, const ShellArt& art,
                                             const LessonArt& lessons) {
    GameObject* root = W::Root(parent, "AlphabetsMenu");
    W::Background(root);
    UI_Button* back = Header(root, "ID_Alphabets", art, lessons, 490);
    // The grid is 690 wide, which leaves 15 units on either side of a 720 screen, and it starts 45
    // units below the header, whose lower edge is at 170.
    ui::RectTransform* grid = LetterGrid(root, {0, -215}, 130, 10);

    auto* menu = root->AddComponent<Menu_Alphabets>();
    // The back key leaves as the back arrow does.
    menu->bDisableBackButton = false;
    menu->btnBack = back;
    // The order matters: SoundingLetters compares a clip's place in this list with the index of
    // the letter button.
    menu->audios = lessons.letterSounds;
    // On the root, which stays active while the screen is hidden.
    menu->audioSource = root->AddComponent<engine::AudioSource>();
    menu->parentItems = grid->gameObject();
    // It sits on the root with the menu and reads the menu's audios, source and grid at each
    // update, so it needs no further wiring.
    root->AddComponent<SoundingLetters>()->menu = menu;
    return menu;
}

Menu_AlphabetSongs* LessonPrefabs::AlphabetSongsMenu(GameObject* parent, const ShellArt& art,
                                                     const LessonArt& lessons) {
    GameObject* root = W::Root(parent, "AlphabetSongsMenu");
    W::Background(root);
    UI_Button* back = Header(root, "ID_AlphabetSongs", art, lessons, 350);
    // The chooser covers 30 to 170 units from the right edge; the banner of 350 ends about 10
    // units short of it on a 720 screen.
    UI_Button* chooser = IconButton(root, "Menu", {1, 1}, {-100, -100}, {140, 140},
                                    Colors::Alphabets, lessons.chooser, art);
    W::PopIn(chooser->gameObject(), 0.1f, EaseType::OutBack);

    // One card shows at a time; the strip slides under a window as wide as the screen.
    auto* window = W::Rect(root, "Cards", {0.5f, 0.5f}, {0, 20}, {720, 880})->gameObject();
    // The mask needs an image for its shape, but that image must not show, and it takes no touches
    // either.
    window->AddComponent<ui::Mask>()->showMaskGraphic = false;
    window->AddComponent<ui::Image>()->raycastTarget = false;
    // The strip is the size of one card, 600 by 860, so a card in its middle has 10 units of
    // window above and below and 60 at the sides.
    GameObject* strip = W::Rect(window, "Strip", {0.5f, 0.5f}, {}, {600, 860})->gameObject();

    // No click sound on the two arrows, since the song that follows is the answer. They reach to
    // 165 units from the centre, and the progress text between them to 130, which leaves gaps of
    // 35.
    UI_Button* previous = IconButton(root, "Previous", {0.5f, 0}, {-250, 120}, {170, 170},
                                     Colors::Songs, lessons.previous, art, false);
    UI_Button* next = IconButton(root, "Next", {0.5f, 0}, {250, 120}, {170, 170}, Colors::Songs,
                                 lessons.next, art, false);
    auto* progressRect = W::Rect(root, "Progress", {0.5f, 0}, {0, 120}, {260, 110});
    FontSelector* progress =
        W::Label(progressRect->gameObject(), "Text", "1/25", 60, Colors::Ink, art);
    progress->bChangeAtStart = false;

    auto* menu = root->AddComponent<Menu_AlphabetSongs>();
    menu->bDisableBackButton = false;
    menu->btnBack = back;
    menu->btnMenu = chooser;
    menu->btnNext = next;
    menu->btnPrevious = previous;
    menu->txtProgress = progress;
    // Texts, pictures and songs are parallel lists by card, so they must keep one order.
    menu->txtAlphabets = lessons.cardTexts;
    menu->spriteAlphabets = lessons.pictures;
    // Handed over with the pictures, which may still be blank here; the menu starts their decoding
    // when it opens.
    menu->loadPictures = lessons.loadPictures;
    menu->audios = lessons.songs;
    menu->audioSource = root->AddComponent<engine::AudioSource>();
    menu->parentItems = strip;
    root->AddComponent<PlayingCards>()->menu = menu;
    return menu;
}

// Builds the tracing screen: a sheet of paper with the pad on it, the praise stars above, and
// buttons to leave, to listen and to change letter. It has no title banner, so it makes its own
// back button instead of using Header.
Menu_Tracing* LessonPrefabs::TracingMenu(GameObject* parent, const ShellArt& art,
                                         const LessonArt& lessons) {
    GameObject* root = W::Root(parent, "TracingMenu");
    W::Background(root);
    UI_Button* back = IconButton(root, "Back", {0, 1}, {100, -100}, {140, 140},
                                 Colors::EnglishSongs, lessons.back, art);
    W::PopIn(back->gameObject(), 0, EaseType::OutBack);
    // Silent on tap, because the letter's own sound follows.
    UI_Button* listen = IconButton(root, "Listen", {1, 1}, {-100, -100}, {140, 140},
                                   Colors::Alphabets, lessons.speaker, art, false);
    W::PopIn(listen->gameObject(), 0.05f, EaseType::OutBack);

    ui::Image* paper =
        W::Panel(root, "Paper", {0.5f, 0.5f}, {0, 10}, {680, 820}, Colors::Paper, art);
    paper->sprite = LessonArt::Face(lessons.card);
    paper->raycastTarget = false;
    W::PopIn(paper->gameObject(), 0.05f, EaseType::OutBack);
    // The pad is 640 by 780 on paper of 680 by 820, so a margin of 20 is left all round.
    auto* padRect = W::Rect(paper->gameObject(), "Pad", {0.5f, 0.5f}, {}, {640, 780});
    auto* pad = padRect->gameObject()->AddComponent<TracePad>();
    // The pad gets the Myanmar font directly, as it is no label that the widgets set up.
    pad->font = art.fontMyanmar;

    // The praise: stars over the top of the paper.
    std::vector<engine::Ref<GameObject>> stars;
    for (int k = 0; k < 5; ++k) {
        // The five stars form a low arc: x runs -240, -120, 0, 120, 240 and y runs 425, 455, 470,
        // 455, 425. The paper's top edge is at 10 + 410 = 420, so the stars' centres lie just
        // above it.
        const float x = (k - 2) * 120.0f,
                    y = k == 2 ? 470.0f : (k == 1 || k == 3 ? 455.0f : 425.0f);
        auto* star = W::Rect(root, "Star", {0.5f, 0.5f}, {x, y}, {100, 100})->gameObject();
        auto* image = star->AddComponent<ui::Image>();
        image->sprite = LessonArt::Icon(lessons.star);
        image->color = Colors::Star;
        image->raycastTarget = false;
        star->SetActive(false);
        stars.push_back(star);
    }

    UI_Button* previous = IconButton(root, "Previous", {0.5f, 0}, {-250, 120}, {170, 170},
                                     Colors::Songs, lessons.previous, art, false);
    UI_Button* next = IconButton(root, "Next", {0.5f, 0}, {250, 120}, {170, 170}, Colors::Songs,
                                 lessons.next, art, false);

    auto* menu = root->AddComponent<Menu_Tracing>();
    menu->btnBack = back;
    menu->btnListen = listen;
    menu->btnNext = next;
    menu->btnPrevious = previous;
    menu->pad = pad;
    menu->stars = std::move(stars);
    menu->audios = lessons.letterSounds;
    menu->audioWellDone = lessons.wellDone;
    menu->audioTryAgain = lessons.tryAgain;
    // Just the folder is passed; no guide is read while the screen is built.
    menu->guidesFolder = LessonArt::TracingFolder();
    menu->audioSource = root->AddComponent<engine::AudioSource>();
    return menu;
}

Box_ChooseAlphabets* LessonPrefabs::ChooseAlphabets(GameObject* parent, const ShellArt& art,
                                                    const LessonArt& lessons) {
    GameObject* root = W::Root(parent, "Box_ChooseAlphabets");
    root->SetSiblingIndex(0);
    // Added before the panel, so the dimming lies behind it and over what is under the box.
    W::Fill(root, "Dim")->gameObject()->AddComponent<ui::Image>()->color = Colors::Dim;
    ui::Image* panel =
        W::Panel(root, "Panel", {0.5f, 0.5f}, {0, 0}, {700, 1150}, Colors::Paper, art);
    panel->sprite = LessonArt::Face(lessons.panel);
    GameObject* p = panel->gameObject();
    // Shifted 40 to the left to clear the close button: the title ends 190 right of the centre and
    // the button begins at 205.
    auto* titleRect = W::Rect(p, "Title", {0.5f, 1}, {-40, -85}, {460, 110});
    W::Label(titleRect->gameObject(), "Text", "ID_AlphabetSongs", 44, Colors::Ink, art);
    UI_Button* close =
        IconButton(p, "Close", {1, 1}, {-85, -85}, {120, 120}, Colors::Cancel, lessons.close, art);
    // Smaller cells than on the alphabet screen, to fit the panel: 660 of its 700 units in width,
    // and 170 + 928 = 1098 of its 1150 in height.
    ui::RectTransform* grid = LetterGrid(p, {0, -170}, 124, 10);
    W::PopIn(p, 0, EaseType::OutBack);

    auto* box = root->AddComponent<Box_ChooseAlphabets>();
    // The cross serves as the box's back button.
    box->btnBack = close;
    box->parentItems = grid->gameObject();
    return box;
}

} // namespace app
