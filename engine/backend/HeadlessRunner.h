#pragma once
// The runner every test uses: no window, a stepped clock, deterministic. Each step is one frame.
// Input fed (engine/core/Input.h) between steps is what the next step's frame sees.

#include "engine/loop/FrameLoop.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class HeadlessRunner {
public:
    struct Options {
        double frameSeconds = 1.0 / 60.0;
        int screenWidth = 720;
        int screenHeight = 1280;
        size_t workerThreads = 2;
        // The persistent data folder; empty keeps the process's setting.
        std::string dataDir;
    };

    HeadlessRunner();
    explicit HeadlessRunner(Options options);
    ~HeadlessRunner();

    // One frame of `seconds` (the default frame length when not given).
    void Step(std::optional<double> seconds = std::nullopt);
    void StepFrames(int frames);
    // Frames of the default length until `seconds` have passed.
    void RunFor(double seconds);
    // Frames until `done` holds or `timeoutSeconds` of stepped time pass; true when it held.
    bool RunUntil(const std::function<bool()>& done, double timeoutSeconds = 10);
    // Frames until Application::Quit, at most `maxSeconds` of stepped time; true when it quit.
    bool RunUntilQuit(double maxSeconds = 60);

    // One turn of a runner that rests (as the desktop one does), on the stepped clock. When the
    // loop needs the next frame: a frame of the default length. Otherwise it rests, at most
    // `maxSeconds` of stepped time: to the due time at once (the clock jumps), or, when nothing
    // is due, until a Wake (waiting for real, at most `wakeDeadline` seconds: a worker's result);
    // then one frame that lasts the rest. What happened:
    struct Turn {
        double rested = 0;  // stepped seconds the loop rested before the frame (0: none)
        bool woken = false; // a Wake ended the rest
    };
    Turn StepResting(double maxSeconds = 60, double wakeDeadline = 10);

    FrameLoop& loop() { return loop_; }
    World& world() { return loop_.world(); }
    double frameSeconds() const { return options_.frameSeconds; }
    // Addresses the app asked the system to open.
    const std::vector<std::string>& openedUrls() const { return openedUrls_; }
    // Texts the app put on the clipboard, in order.
    const std::vector<std::string>& clipboardTexts() const { return clipboardTexts_; }

private:
    Options options_;
    std::vector<std::string> openedUrls_;
    std::vector<std::string> clipboardTexts_;
    FrameLoop loop_;
};

} // namespace engine
