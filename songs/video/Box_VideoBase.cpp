#include "songs/video/Box_VideoBase.h"

Box_VideoBase::Box_VideoBase() {
    Handle("EndVideo", [this] { EndVideo(); });
    Handle("StopVideo", [this] { StopVideo(); });
}

void Box_VideoBase::Show() {
    HUDBox::Show();
    if (mediaPlayer) mediaPlayer->Stop();
}

void Box_VideoBase::Show(bool bInstant) {
    HUDBox::Show(bInstant);
    if (mediaPlayer) mediaPlayer->Stop();
}

void Box_VideoBase::Started() {
    HUDBox::Started();
    // A player given after the box was enabled is listened to from here.
    Bind();
}

void Box_VideoBase::OnScriptEnable() {
    HUDBox::OnScriptEnable();
    Bind();
}

void Box_VideoBase::OnScriptDisable() {
    HUDBox::OnScriptDisable();
    Unbind();
}

void Box_VideoBase::Bind() {
    if (!mediaPlayer || boundPlayer_) return;
    boundPlayer_ = mediaPlayer;
    stoppedHandler_ = mediaPlayer->stopped.Add([this] { OnPlayerStopped(); });
    endedHandler_ = mediaPlayer->endReached.Add([this] { OnPlayerEnded(); });
}

void Box_VideoBase::Unbind() {
    if (engine::VideoPlayer* player = boundPlayer_.get()) {
        player->stopped.Remove(stoppedHandler_);
        player->endReached.Remove(endedHandler_);
    }
    boundPlayer_ = nullptr;
}

void Box_VideoBase::EndVideo() {
    if (mediaPlayer) mediaPlayer->SetTime(mediaPlayer->length() - 100);
}

void Box_VideoBase::StopVideo() {
    if (mediaPlayer) mediaPlayer->Stop();
}

void Box_VideoBase::OnPlayerStopped() {
    Hide();
}

void Box_VideoBase::OnPlayerEnded() {
    Hide();
}
