#pragma once
// The base of video popups: a box holding a video player, which closes when its video stops or
// ends. A derived box sets the path and plays once the box has opened.

#include "engine/core/Ref.h"
#include "engine/video/VideoPlayer.h"
#include "shell/boxes/HUDBox.h"
#include "songs/video/PlayerListener.h"

class Box_VideoBase : public HUDBox {
    ENGINE_COMPONENT(Box_VideoBase)
public:
    engine::Ref<engine::VideoPlayer> mediaPlayer;

    Box_VideoBase();

    // Opening: the box opens, then its player stops.
    void Show() override;
    void Show(bool bInstant) override;
    void Started() override;
    void OnScriptEnable() override;
    void OnScriptDisable() override;
    // The box's back, and a video left playing stops with it.
    void onBack() override;

    // 100 ms before the end, so that the player reaches the end and says so.
    void EndVideo();
    void StopVideo();
    void OnPlayerStopped();
    void OnPlayerEnded();

private:
    void Listen();
    PlayerListener listener_;
};
