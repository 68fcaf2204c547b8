#pragma once
// Scenes registered by name as builder functions, loaded asynchronously at a frame's end.
//
// A load runs at the safe points of the frames after it was asked for. First come the scene's
// preparation steps, if it has any (reading and decoding what it needs), one a frame, while the
// current scene stays on screen. Then every object not kept across loads is destroyed and the
// builder runs. A builder may add further steps with SceneLoad::Then; each runs in a frame of
// its own. The progress counts the steps: with preparation steps, they fill it up to 0.9 and
// the build the rest (the build's own steps are known only once it has begun). Loads asked for
// while one runs wait their turn.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class SceneLoad {
public:
    void Then(std::function<void()> step);

private:
    friend class SceneManager;
    std::vector<std::function<void()>> steps_;
};

using SceneBuilder = std::function<void(SceneLoad&)>;
// Called when a load of the scene begins; gives the steps to run before the scene is built.
using ScenePreparation = std::function<std::vector<std::function<void()>>()>;

class AsyncOperation {
public:
    explicit AsyncOperation(std::string scene) : scene_(std::move(scene)) {}
    const std::string& scene() const { return scene_; }
    float progress() const { return progress_; }
    bool isDone() const { return done_; }
    bool failed() const { return failed_; }
    // False holds the load once its preparation is done, before the old scene goes (a loading
    // screen that wants to show the preparation through); true lets it go on.
    bool allowSceneActivation = true;
    // Prepared and held by `allowSceneActivation`.
    bool readyToActivate() const { return ready_; }

private:
    friend class SceneManager;
    std::string scene_;
    float progress_ = 0;
    bool done_ = false;
    bool failed_ = false;
    bool ready_ = false;
};

class SceneManager {
public:
    static void RegisterScene(std::string name, SceneBuilder builder,
                              ScenePreparation prepare = {});
    static bool HasScene(std::string_view name);
    // Unknown names give an operation that is done and failed, with an error logged.
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name);
    static const std::string& activeSceneName();
    static bool loading();

    // Called by the frame loop after the safe point.
    static void Process();
    // Drops pending loads and the active scene name (a new runner starts clean).
    static void Reset();
};

} // namespace engine
