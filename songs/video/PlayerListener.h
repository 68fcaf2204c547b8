#pragma once
// A video player's stopped and end-reached events, listened to while a screen or box is enabled.

#include "engine/core/Ref.h"
#include "engine/video/VideoEvent.h"
#include "engine/video/VideoPlayer.h"

#include <functional>

class PlayerListener {
public:
    // Listens to `player` (once: a second call while listening does nothing).
    void Listen(engine::VideoPlayer* player, std::function<void()> onStopped,
                std::function<void()> onEnded) {
        if (!player || player_) return;
        player_ = player;
        stopped_ = player->stopped.Add(std::move(onStopped));
        ended_ = player->endReached.Add(std::move(onEnded));
    }
    void Stop() {
        if (engine::VideoPlayer* player = player_.get()) {
            player->stopped.Remove(stopped_);
            player->endReached.Remove(ended_);
        }
        player_ = nullptr;
    }

private:
    engine::Ref<engine::VideoPlayer> player_;
    engine::VideoEvent::Id stopped_ = 0, ended_ = 0;
};
