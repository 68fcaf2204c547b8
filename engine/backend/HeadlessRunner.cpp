#include "engine/backend/HeadlessRunner.h"

#include "engine/core/Application.h"
#include "engine/core/Input.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Screen.h"
#include "engine/core/Singleton.h"

namespace engine {
namespace {
// Process-wide state is reset before the loop exists, so each runner starts clean.
HeadlessRunner::Options Prepare(HeadlessRunner::Options o) {
    Application::Reset();
    Screen::Reset(o.screenWidth, o.screenHeight);
    Input::Reset();
    SceneManager::Reset();
    ForgetSceneSingletons();
    if (!o.dataDir.empty()) Application::SetPersistentDataPath(o.dataDir);
    return o;
}
} // namespace

HeadlessRunner::HeadlessRunner() : HeadlessRunner(Options{}) {}

HeadlessRunner::HeadlessRunner(Options options)
    : options_(Prepare(std::move(options))), loop_(options_.workerThreads) {
    // What a test steps is what the game sees: no cap on long frames.
    loop_.world().clock().SetMaximumDeltaTime(1e9);
    Application::SetUrlOpener([this](std::string_view url) {
        openedUrls_.emplace_back(url);
        return true;
    });
    Application::SetClipboardWriter([this](std::string_view text) {
        clipboardTexts_.emplace_back(text);
        return true;
    });
}

HeadlessRunner::~HeadlessRunner() {
    loop_.Quit();
    // Teardown hooks must not reach the real system either.
    Application::SetUrlOpener([](std::string_view) { return false; });
    Application::SetClipboardWriter(nullptr);
}

void HeadlessRunner::Step(std::optional<double> seconds) {
    loop_.Frame(seconds.value_or(options_.frameSeconds));
    // Input fed between steps belongs to the next frame, so the edges are aged after this one.
    Input::BeginFrame();
}

void HeadlessRunner::StepFrames(int frames) {
    for (int i = 0; i < frames; ++i) Step();
}

void HeadlessRunner::RunFor(double seconds) {
    // Whole frames; the small tolerance keeps 1.0 s at 60 frames from needing a 61st.
    const auto frames = static_cast<long>(seconds / options_.frameSeconds + 1e-6);
    for (long i = 0; i < frames; ++i) Step();
}

bool HeadlessRunner::RunUntil(const std::function<bool()>& done, double timeoutSeconds) {
    double elapsed = 0;
    while (!done()) {
        if (elapsed >= timeoutSeconds) return false;
        Step();
        elapsed += options_.frameSeconds;
    }
    return true;
}

HeadlessRunner::Turn HeadlessRunner::StepResting(double maxSeconds, double wakeDeadline) {
    const std::optional<double> next = loop_.NextFrameIn();
    if (next && *next <= 0) {
        Step();
        return {};
    }
    Turn turn;
    if (next && *next <= maxSeconds) {
        // A wake that came already ends the rest before the due time.
        turn.woken = loop_.WaitForWake(0);
        turn.rested = turn.woken ? 0 : *next;
    } else {
        turn.woken = loop_.WaitForWake(wakeDeadline);
        turn.rested = turn.woken ? 0 : maxSeconds;
    }
    if (turn.rested > 0)
        loop_.Frame(turn.rested, turn.rested);
    else
        loop_.Frame(options_.frameSeconds);
    Input::BeginFrame();
    return turn;
}

bool HeadlessRunner::RunUntilQuit(double maxSeconds) {
    return RunUntil([] { return Application::quitRequested(); }, maxSeconds);
}

} // namespace engine
