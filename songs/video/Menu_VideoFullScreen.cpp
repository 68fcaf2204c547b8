#include "songs/video/Menu_VideoFullScreen.h"

#include "shell/input/AppMessages.h"
#include "shell/menus/MainMenuManager.h"
#include "songs/SongsMessages.h"

Menu_VideoFullScreen::Menu_VideoFullScreen() {
    bDisableBackButton = true;
    bHideAtStart = true;
    Handle(SongsMessages::onPlayPause, [this] { onPlayPause(); });
    Handle<std::string>(AppMessages::PlayVideo,
                        [this](const std::string& path) { PlayVideo(path); });
}

void Menu_VideoFullScreen::Started() {
    Menu::Started();
    // A player given after the screen was enabled is listened to from here.
    OnScriptEnable();
    if (btnPlayPause)
        btnPlayPause->AddEventListener(gameObject(), SongsMessages::onPlayPause,
                                       AppMessages::onSelectionChanged);
}

void Menu_VideoFullScreen::SetupMenu() {
    Menu::SetupMenu();
    leaving_ = false;
    if (objPlay) objPlay->SetActive(false);
    if (objOpening) objOpening->SetActive(false);
    ShowMark();
}

void Menu_VideoFullScreen::DestroyMenu() {
    Menu::DestroyMenu();
    // The picture stayed while the fade came over it; now the player lets the video go, and
    // its stopped event starts no way back of its own.
    leaving_ = true;
    if (mediaPlayer) mediaPlayer->Stop();
}

void Menu_VideoFullScreen::ShowMark() {
    const auto& mark = bPause ? markPlay : markPause;
    if (btnPlayPause && btnPlayPause->icon && mark) btnPlayPause->icon->sprite = mark;
}

void Menu_VideoFullScreen::OnScriptEnable() {
    listener_.Listen(
        mediaPlayer.get(), [this] { OnPlayerStopped(); }, [this] { OnPlayerEnded(); });
}

void Menu_VideoFullScreen::OnScriptDisable() {
    listener_.Stop();
}

void Menu_VideoFullScreen::PlayVideo(const std::string& streamingPath) {
    // A video that starts is not paused: a pause left from the last visit would otherwise keep
    // its elements over the playing picture and make the first tap do nothing.
    if (bPause) {
        bPause = false;
        for (auto& a : pauseAnimators)
            if (a) a->HideAnimationsIntant();
        if (objPlay) objPlay->SetActive(false);
        ShowMark();
    }
    if (!mediaPlayer) return;
    mediaPlayer->SetPath(streamingPath);
    mediaPlayer->Play();
    if (objOpening)
        objOpening->SetActive(mediaPlayer->state() == engine::VideoPlayer::State::Opening);
}

void Menu_VideoFullScreen::Update() {
    Menu::Update();
    if (objOpening && objOpening->activeSelf() &&
        (!mediaPlayer || mediaPlayer->state() != engine::VideoPlayer::State::Opening))
        objOpening->SetActive(false);
}

void Menu_VideoFullScreen::onPlayPause() {
    if (bPause) {
        if (mediaPlayer) mediaPlayer->Play();
        for (auto& a : pauseAnimators)
            if (a) a->HideAnimations(0);
        if (objPlay) objPlay->SetActive(false);
    } else {
        if (mediaPlayer) mediaPlayer->Pause();
        for (auto& a : pauseAnimators)
            if (a) a->ShowAnimations();
        if (objPlay) objPlay->SetActive(true);
    }
    bPause = !bPause;
    ShowMark();
}

void Menu_VideoFullScreen::onBack() {
    // Stopping raises the stopped event, which comes back here: the way back runs once.
    if (leaving_) return;
    leaving_ = true;
    // Silent at once, but the picture of the moment stays until the fade covers it: a stop
    // would show the first picture again, and the end would flash the video's start.
    if (mediaPlayer) mediaPlayer->Pause();
    if (MainMenuManager* manager = MainMenuManager::instance())
        manager->StartSequence(manager->GoToMainMenu());
}

void Menu_VideoFullScreen::OnPlayerStopped() {
    onBack();
}

void Menu_VideoFullScreen::OnPlayerEnded() {
    onBack();
}
