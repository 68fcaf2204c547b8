/*
 * Runs frames until a condition holds, while the events that arrive pile up in one vector that
 * Count, Urls and Last search. The driver doesn't clear that vector, so RunUntilEvent returns at
 * once for a kind that was already seen.
 */
#pragma once
// Drives a web view from the headless loop: pumps HTTP each frame and records every event.

#include "engine/backend/HeadlessRunner.h"
#include "engine/net/HttpClient.h"
#include "engine/net/HttpPump.h"
#include "engine/web/WebView.h"

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace web_testing {

struct WebViewDriver {
    WebViewDriver() {
        engine::PumpEachFrame(runner.loop(), client);
        // The handler captures this, so a copied or moved driver would still record into the
        // original.
        view.SetEventHandler([this](const engine::WebViewEvent& e) { events.push_back(e); });
    }

    // Frames until `done` holds, at most 10 s of wall time.
    bool RunUntil(const std::function<bool()>& done) {
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done() && std::chrono::steady_clock::now() < until) {
            client.Wait(5);
            runner.Step();
            view.Tick();
        }
        // Asked again so that a condition met in the very last frame counts even if the time ran
        // out.
        return done();
    }
    bool RunUntilEvent(engine::WebViewEvent::Kind kind) {
        return RunUntil([&] { return Count(kind) > 0; });
    }
    size_t Count(engine::WebViewEvent::Kind kind) const {
        size_t n = 0;
        for (const auto& e : events) n += e.kind == kind;
        return n;
    }
    std::vector<std::string> Urls(engine::WebViewEvent::Kind kind) const {
        std::vector<std::string> urls;
        for (const auto& e : events)
            if (e.kind == kind) urls.push_back(e.url);
        return urls;
    }
    // Points into events, so the next recorded event may invalidate it; nullptr if there was none
    // of that kind.
    const engine::WebViewEvent* Last(engine::WebViewEvent::Kind kind) const {
        for (auto it = events.rbegin(); it != events.rend(); ++it)
            if (it->kind == kind) return &*it;
        return nullptr;
    }

    engine::HttpClient client;
    engine::HeadlessRunner runner;
    engine::WebView view;
    std::vector<engine::WebViewEvent> events;
};

} // namespace web_testing
