#pragma once
// The UI joined to a frame loop: pointer events and automation steps before Update, drawing on
// request, and screenshots of drawn frames.
//
//   UiSystem ui(runner.loop());
//   render::OffscreenTarget target(720, 1280);
//   runner.Step();
//   ui.Draw(target.renderer());   // or ui.SetTarget(&target.renderer()) to draw every frame

#include "engine/core/Math.h"
#include "engine/ui/EventSystem.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class FrameLoop;
}
namespace engine::render {
class Renderer;
}

namespace engine::ui {

class Automation;

class UiSystem {
public:
    explicit UiSystem(FrameLoop& loop);
    ~UiSystem();
    UiSystem(const UiSystem&) = delete;
    UiSystem& operator=(const UiSystem&) = delete;

    EventSystem& events() { return events_; }
    FrameLoop& loop() { return loop_; }
    Color background{0, 0, 0, 1};

    // Lays out and draws every canvas, then saves the screenshots asked for.
    void Draw(render::Renderer& renderer);
    // Draws into `renderer` at the end of every frame (null: only when Draw is called).
    void SetTarget(render::Renderer* renderer) { target_ = renderer; }
    // Saves the next drawn frame as a PNG file; `done` hears whether it was written.
    void RequestScreenshot(std::string path, std::function<void(bool)> done = {});
    bool screenshotPending() const { return !shots_.empty(); }

    // Runs a script's steps at the start of every frame, before the pointer events.
    void SetAutomation(Automation* automation) { automation_ = automation; }

    std::uint64_t framesDrawn() const { return framesDrawn_; }

    // A digest of everything drawing depends on (rectangles, colours, alphas, clips, texts,
    // pictures, fills): equal digests draw equal pictures.
    std::uint64_t Signature() const;
    // Whether the picture differs from the one drawn last (or a screenshot waits for a frame).
    bool NeedsRedraw();
    // Whether nothing moves: no pointer down, no tweens, no sequences, no script running, the
    // picture unchanged since the last frame and every busy check quiet.
    bool Idle();
    // Another system's say in Idle and NextFrameIn (audio playing, a download shown).
    void AddBusyCheck(std::function<bool()> busy) { busy_.push_back(std::move(busy)); }
    // The UI's say in the frame loop's NextFrameIn: a screenshot waiting, a pointer down, a busy
    // check, a script step (at once, or when its wait ends), a picture that changed in the frame
    // just run (so what moves without saying so keeps moving). A field's caret does not blink.
    std::optional<double> NextFrameIn();

private:
    // Whether the frame just run changed the picture; the signature is taken once a frame
    // unless `fresh` asks for it again.
    bool PictureChanged(bool fresh = false);

    FrameLoop& loop_;
    EventSystem events_;
    render::Renderer* target_ = nullptr;
    Automation* automation_ = nullptr;
    struct Shot {
        std::string path;
        std::function<void(bool)> done;
    };
    std::vector<Shot> shots_;
    std::vector<size_t> hooks_;
    std::uint64_t framesDrawn_ = 0;
    std::uint64_t drawnSignature_ = 0, lastSignature_ = 0;
    bool changedThisFrame_ = true;
    std::uint64_t comparedFrame_ = ~std::uint64_t{0};
    std::vector<std::function<bool()>> busy_;
};

} // namespace engine::ui
