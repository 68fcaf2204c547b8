#pragma once
// Polls an HTTP client once a frame, before Start and Update, so that callbacks run on the main
// thread at a fixed point of the frame. While a transfer is in flight the loop runs every frame.

#include "engine/loop/FrameLoop.h"
#include "engine/net/HttpClient.h"

namespace engine {

inline FrameLoop::HookId PumpEachFrame(FrameLoop& loop, HttpClient& client) {
    return loop.AddHook(
        FrameLoop::Hook::BeforeUpdate, [&client] { client.Poll(); },
        [&client]() -> std::optional<double> {
            if (client.inFlight() > 0) return 0.0;
            return std::nullopt;
        });
}

} // namespace engine
