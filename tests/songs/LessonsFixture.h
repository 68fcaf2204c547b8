/*
 * Gives lesson tests a small scene in which the real screens can run without sound hardware. SetUp
 * builds the shared services first; a test then asks for the screen it needs, and each screen is
 * built switched off, given its fields and only then switched on. The spawner holds the templates
 * from which letter buttons and cards are built under a given parent. The two full menus are also
 * registered with the main manager, while the choose box stands alone. Tests act through Press and
 * read the outcome from Letters and PlayingSources.
 */
#pragma once
// The alphabet lessons on the headless runner with the null audio device: the texts and fonts,
// the shared pool with small letter-button and card templates, the sound manager, the fade
// screen and the main manager with a plain main screen. Clips are tones of known length, one per
// letter or card, so that which one plays is a matter of identity.

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/pool/ObjectPool.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "shell/boxes/FadeManager.h"
#include "shell/input/AppMessages.h"
#include "shell/menus/MainMenuManager.h"
#include "shell/pools/PoolObject.h"
#include "shell/pools/SpawnManager.h"
#include "shell/state/SoundManager.h"
#include "songs/SongsMessages.h"
#include "songs/lessons/AlphabetCard.h"
#include "songs/lessons/Box_ChooseAlphabets.h"
#include "songs/lessons/Menu_AlphabetSongs.h"
#include "songs/lessons/Menu_Alphabets.h"
#include "songs/lessons/btnChooseAlphabet.h"
#include "tests/shell/ShellFixture.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

class LessonsFixture : public ShellFixture {
protected:
    static constexpr float kLetterSeconds = 0.4f;
    static constexpr float kSongSeconds = 2.0f;

    void SetUp() override {
        ShellFixture::SetUp();
        // The audio system is tied to the runner's loop, so it comes after the base SetUp, and
        // before the first AudioSource is added.
        audio_ = engine::AudioSystem::CreateNull(runner().loop());
        Texts();
        // The pool takes its name from the spawn manager's own constant, so the two cannot drift
        // apart.
        engine::ObjectPool::Create(std::string(VD_SpawnManager::PoolName));
        auto* resources = engine::GameObject::Create("Spawner");
        spawner = resources->AddComponent<SpawnManager>();
        // Both templates are a name and a builder function; the builder makes a fresh object under
        // the parent it is handed.
        spawner->btnChooseAlphabet = LetterTemplate();
        spawner->AlphabetCard = CardTemplate();
        auto* music = engine::GameObject::Create("Music");
        sound = music->AddComponent<SoundManager>();
        // The sound manager's clip object needs a source to play from and a PoolObject beside it.
        sound->soundClip = {"SoundClip", [](engine::GameObject* parent) {
                                auto* o = engine::GameObject::Create("SoundClip", parent);
                                o->AddComponent<engine::AudioSource>();
                                o->AddComponent<PoolObject>();
                                return o;
                            }};
        fade = Root("FadeManager")->AddComponent<FadeManager>();
        manager = engine::GameObject::Create("MenuManager")->AddComponent<MainMenuManager>();
        mainMenu = Root("MainMenu")->AddComponent<Menu>();
        // Only the main screen is set here. AlphabetsScreen and AlphabetSongsScreen fill in their
        // own manager fields, so a test that moves to one of them must build it first.
        manager->objMainMenu = mainMenu;
    }
    void TearDown() override {
        // Released before the base TearDown, because it was created on the loop that the base
        // fixture provides.
        audio_.reset();
        ShellFixture::TearDown();
    }

    // Hangs the container under the root's first child, not the root itself, so the root must
    // already have that child, as those made by Root do here.
    static engine::GameObject* Container(engine::GameObject* root, const std::string& name) {
        auto* o = engine::GameObject::Create(name, root->child(0));
        o->AddComponent<engine::ui::RectTransform>();
        return o;
    }
    static UI_Button* PlainButton(engine::GameObject* parent, const std::string& name) {
        auto* o = engine::GameObject::Create(name, parent);
        o->AddComponent<engine::ui::RectTransform>();
        o->AddComponent<engine::ui::Button>();
        return o->AddComponent<UI_Button>();
    }
    // The callers in this fixture pass a parent that is still switched off. That matters because
    // bChangeFont is cleared after the component is added: under an active parent the label could
    // wake with the flag at its default.
    static FontSelector* Label(engine::GameObject* parent, const std::string& name) {
        auto* o = engine::GameObject::Create(name, parent);
        o->AddComponent<engine::ui::RectTransform>();
        o->AddComponent<engine::ui::Text>()->font = Fonts().myanmar;
        auto* label = o->AddComponent<FontSelector>();
        label->bChangeFont = false;
        return label;
    }
    // Makes `count` mono clips at 8000 samples a second, named by index: "letter" gives letter0,
    // letter1 and so on. The sine's step grows by 0.01 per clip, so clip 0 sounds at about 64 Hz
    // and clip 32 at about 471 Hz, and no two clips hold the same samples.
    static std::vector<std::shared_ptr<engine::AudioClip>> Tones(const char* name, int count,
                                                                 float seconds) {
        std::vector<std::shared_ptr<engine::AudioClip>> clips;
        for (int k = 0; k < count; ++k) {
            // The length in samples: 0.4 seconds gives 3200 and 2 seconds gives 16000.
            std::vector<float> samples(static_cast<size_t>(seconds * 8000));
            for (size_t i = 0; i < samples.size(); ++i)
                samples[i] = 0.2f * std::sin(static_cast<float>(i) * (0.05f + 0.01f * k));
            clips.push_back(
                engine::AudioClip::FromSamples(name + std::to_string(k), 1, 8000, samples));
        }
        return clips;
    }

    // Built inactive, as the pool builds under its active object: the labels wake with their
    // fields set.
    static engine::Prefab LetterTemplate() {
        return {"btnChooseAlphabet", [](engine::GameObject* parent) {
                    auto* o = engine::GameObject::Create("btnChooseAlphabet", parent);
                    o->SetActive(false);
                    o->AddComponent<engine::ui::RectTransform>();
                    o->AddComponent<engine::ui::Image>();
                    o->AddComponent<engine::ui::Button>();
                    FontSelector* title = Label(o, "Letter");
                    auto* button = o->AddComponent<btnChooseAlphabet>();
                    // The UI_Button sits on the same object as btnChooseAlphabet, next to the
                    // Button added above, so a letter is one tappable object with its label as a
                    // child.
                    button->btnChoose = o->AddComponent<UI_Button>();
                    button->txtTitle = title;
                    o->SetActive(true);
                    return o;
                }};
    }
    static engine::Prefab CardTemplate() {
        return {"AlphabetCard", [](engine::GameObject* parent) {
                    auto* o = engine::GameObject::Create("AlphabetCard", parent);
                    // Switched off until the fields below are set, for the same reason as the
                    // letter template.
                    o->SetActive(false);
                    o->AddComponent<engine::ui::RectTransform>();
                    o->AddComponent<engine::ui::Button>();
                    auto* tap = o->AddComponent<UI_Button>();
                    // Wired inside the builder, so each card carries a listener of its own, bound
                    // to its own object `o` and not to one shared by all cards.
                    tap->AddEventListener(o, SongsMessages::PlayAudio,
                                          AppMessages::onSelectionChanged);
                    auto* picture = engine::GameObject::Create("Picture", o);
                    picture->AddComponent<engine::ui::RectTransform>();
                    auto* card = o->AddComponent<AlphabetCard>();
                    card->imgIcon = picture->AddComponent<engine::ui::Image>();
                    card->txtTitle = Label(o, "Title");
                    card->txtDescription = Label(o, "Description");
                    o->SetActive(true);
                    return o;
                }};
    }

    // The root is switched off before the menu is added, so the menu wakes at SetActive(true) with
    // its button, clips, source and grid in place. Setting a field after that point would be too
    // late for anything the menu does on waking.
    Menu_Alphabets* AlphabetsScreen() {
        auto* root = Root("AlphabetsMenu");
        root->SetActive(false);
        UI_Button* back = PlainButton(root->child(0), "Back");
        engine::GameObject* grid = Container(root, "Letters");
        auto* menu = root->AddComponent<Menu_Alphabets>();
        menu->btnBack = back;
        // One clip per letter, found by index: clip k belongs to letter k, up to letter32.
        menu->audios = Tones("letter", 33, kLetterSeconds);
        menu->audioSource = root->AddComponent<engine::AudioSource>();
        menu->parentItems = grid;
        root->SetActive(true);
        manager->objAlphabetsMenu = menu;
        return menu;
    }

    // `texts` is a JSON array of card texts. Left empty, it is built here for 25 cards; a test's
    // own string replaces the texts only, and the clips and pictures stay at 25.
    Menu_AlphabetSongs* AlphabetSongsScreen(std::string texts = "") {
        auto* root = Root("AlphabetSongsMenu");
        root->SetActive(false);
        engine::GameObject* content = root->child(0);
        auto* menu = root->AddComponent<Menu_AlphabetSongs>();
        menu->btnBack = PlainButton(content, "Back");
        menu->btnMenu = PlainButton(content, "Menu");
        menu->btnNext = PlainButton(content, "Next");
        menu->btnPrevious = PlainButton(content, "Previous");
        menu->txtProgress = Label(content, "Progress");
        if (texts.empty()) {
            texts = "[";
            // The first item gets no comma, so the result reads ["… 0","… 1", up to 24. CardText
            // holds no quotes or backslashes, so nothing needs escaping.
            for (int k = 0; k < 25; ++k) texts += (k ? ",\"" : "\"") + CardText(k) + "\"";
            texts += "]";
        }
        menu->txtAlphabets = texts;
        // Clips, pictures and the default texts run in parallel, with entry k of each belonging to
        // card k. A change to one count must be made in all three.
        menu->audios = Tones("song", 25, kSongSeconds);
        // Each picture is a 4 by 4 square whose colour value is the base plus k, so 25 cards have
        // 25 different values.
        for (int k = 0; k < 25; ++k)
            menu->spriteAlphabets.push_back(
                {engine::render::Texture::SolidColor(4, 4, 0xff0000ffu + k), {}});
        menu->audioSource = root->AddComponent<engine::AudioSource>();
        menu->parentItems = Container(root, "Strip");
        root->SetActive(true);
        manager->objAlphabetSongsMenu = menu;
        return menu;
    }
    // Myanmar letters with a medial sign and an asat, then the index, so the text exercises
    // combining marks and still differs from card to card.
    static std::string CardText(int k) { return "\u1000\u103C\u1000\u103A " + std::to_string(k); }

    // Takes no clips or source and is not handed to the manager; the test keeps the returned
    // pointer and opens the box itself.
    Box_ChooseAlphabets* ChooseBox() {
        auto* root = Root("Box_ChooseAlphabets");
        root->SetActive(false);
        engine::GameObject* grid = Container(root, "Letters");
        auto* box = root->AddComponent<Box_ChooseAlphabets>();
        box->btnBack = PlainButton(root->child(0), "Close");
        box->parentItems = grid;
        root->SetActive(true);
        return box;
    }

    // The letter buttons under a container, in order.
    static std::vector<btnChooseAlphabet*> Letters(engine::GameObject* container) {
        std::vector<btnChooseAlphabet*> out;
        // Looks at direct children only and passes over those without a btnChooseAlphabet, so
        // other objects in the container do not shift the positions.
        for (const auto& child : container->children())
            if (auto* b = child->GetComponent<btnChooseAlphabet>()) out.push_back(b);
        return out;
    }
    // A tap as the button element reports it: through the click gate and the dispatch.
    static void Press(UI_Button* button) { button->btnMain->Press(); }
    // Every source in the scene that is playing now.
    std::vector<engine::AudioSource*> PlayingSources() {
        // An empty result means the scene is silent; comparing a source's clip with an entry of a
        // menu's `audios` tells which letter or card is heard.
        std::vector<engine::AudioSource*> out;
        for (auto* source : runner().world().FindObjectsOfType<engine::AudioSource>(true))
            if (source->isPlaying()) out.push_back(source);
        return out;
    }

    // Plain pointers to components in the runner's world, filled by SetUp; this fixture never
    // deletes them.
    SpawnManager* spawner = nullptr;
    SoundManager* sound = nullptr;
    FadeManager* fade = nullptr;
    MainMenuManager* manager = nullptr;
    Menu* mainMenu = nullptr;

private:
    // The one object this class owns itself, which is why TearDown has to release it by hand at
    // the right moment.
    std::unique_ptr<engine::AudioSystem> audio_;
};
