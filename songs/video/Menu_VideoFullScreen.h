#pragma once
// The full-screen video screen: one video over the whole screen with a play/pause button; it
// goes back to the main screen when the video stops or ends, or on back.

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"
#include "engine/video/VideoPlayer.h"
#include "shell/animators/ItemAnimator.h"
#include "shell/menus/Menu.h"
#include "shell/widgets/UI_Button.h"
#include "songs/video/PlayerListener.h"

#include <optional>
#include <string>
#include <vector>

class Menu_VideoFullScreen : public Menu {
    ENGINE_COMPONENT(Menu_VideoFullScreen)
public:
    engine::Ref<engine::VideoPlayer> mediaPlayer;
    engine::Ref<UI_Button> btnPlayPause;
    // The play symbol shown while paused.
    engine::Ref<engine::GameObject> objPlay;
    // Animate in while paused, out on resume.
    std::vector<engine::Ref<ItemAnimator>> pauseAnimators;
    // The play/pause button's mark says what a tap does: play while paused, pause while playing.
    std::optional<engine::ui::Sprite> markPlay, markPause;
    // Shown while the video opens (an address is fetched first), so that the black screen says
    // what it waits for.
    engine::Ref<engine::GameObject> objOpening;
    bool bPause = false;

    Menu_VideoFullScreen();

    void Started() override;
    void SetupMenu() override;
    void DestroyMenu() override;
    void Update() override;
    void OnScriptEnable() override;
    void OnScriptDisable() override;

    // Sets the player's path (a file or an http(s) address) and plays.
    void PlayVideo(const std::string& streamingPath);
    void onPlayPause();
    void onBack() override;
    void OnPlayerStopped();
    void OnPlayerEnded();

    // The way back to the main screen has been taken since the last set-up.
    bool leaving() const { return leaving_; }

private:
    void ShowMark();

    PlayerListener listener_;
    bool leaving_ = false;
};
