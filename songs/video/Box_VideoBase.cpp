/*
 * Ties a popup to its video player in both directions: the player's stopped or ended event hides
 * the box, and back on the box stops the player. The subscription lasts from enabling to
 * disabling.
 */
#include "songs/video/Box_VideoBase.h"

#include "songs/SongsMessages.h"

Box_VideoBase::Box_VideoBase() {
    Handle(SongsMessages::EndVideo, [this] { EndVideo(); });
    Handle(SongsMessages::StopVideo, [this] { StopVideo(); });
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
    Listen();
}

void Box_VideoBase::OnScriptEnable() {
    HUDBox::OnScriptEnable();
    Listen();
}

// May be called repeatedly: PlayerListener ignores a null player and a second call while it holds
// one.
void Box_VideoBase::Listen() {
    listener_.Listen(
        mediaPlayer.get(), [this] { OnPlayerStopped(); }, [this] { OnPlayerEnded(); });
}

void Box_VideoBase::OnScriptDisable() {
    HUDBox::OnScriptDisable();
    listener_.Stop();
}

void Box_VideoBase::onBack() {
    HUDBox::onBack();
    // A closed box would otherwise go on playing, heard and unseen.
    if (mediaPlayer) mediaPlayer->Stop();
}

void Box_VideoBase::EndVideo() {
    // With a length of 60000 the player jumps to 59900, and its end event then hides the box.
    if (mediaPlayer) mediaPlayer->SetTime(mediaPlayer->length() - 100);
}

void Box_VideoBase::StopVideo() {
    // Hiding is left to the stopped event, through OnPlayerStopped.
    if (mediaPlayer) mediaPlayer->Stop();
}

void Box_VideoBase::OnPlayerStopped() {
    Hide();
}

void Box_VideoBase::OnPlayerEnded() {
    Hide();
}
