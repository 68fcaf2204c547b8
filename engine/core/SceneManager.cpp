/*
 * Keeps a table of scenes by name and a queue of loads, both in one function-local static.
 * LoadSceneAsync copies the scene into the queue, and each Process call moves only the front load
 * on by one stage: preparation, a possible hold, the build, then the added steps. The caller
 * watches through the shared AsyncOperation, which Process updates.
 */
#include "engine/core/SceneManager.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"

#include <deque>
#include <map>

namespace engine {
namespace {

// The share of the progress the preparation fills, when a scene has one.
constexpr float kPreparedShare = 0.9f;

struct Scene {
    SceneBuilder builder;
    ScenePreparation prepare;
};

struct Pending {
    std::shared_ptr<AsyncOperation> op;
    Scene scene;
    bool begun = false;
    std::vector<std::function<void()>> preparation;
    size_t prepared = 0;
    bool built = false;
    SceneLoad load;
    size_t nextStep = 0;
};

struct State {
    std::map<std::string, Scene, std::less<>> scenes;
    // A deque keeps references to its elements valid on push_back, so a step may ask for another
    // load while Process holds the front one.
    std::deque<Pending> queue;
    std::string active;
};

State& state() {
    static State s;
    return s;
}

// The builder itself counts as one step, hence the + 1. With preparation done, the builder just
// run and three steps added, build is 1/4 and the result 0.9 + 0.1 * 0.25 = 0.925.
float Progress(const Pending& p, size_t buildSteps) {
    const float build =
        p.built ? static_cast<float>(p.nextStep + 1) / static_cast<float>(buildSteps + 1) : 0.0f;
    if (p.preparation.empty()) return build;
    const float prepared =
        static_cast<float>(p.prepared) / static_cast<float>(p.preparation.size());
    return kPreparedShare * prepared + (1 - kPreparedShare) * build;
}

} // namespace

void SceneLoad::Then(std::function<void()> step) {
    steps_.push_back(std::move(step));
}

void SceneManager::RegisterScene(std::string name, SceneBuilder builder, ScenePreparation prepare) {
    state().scenes[std::move(name)] = {std::move(builder), std::move(prepare)};
}

bool SceneManager::HasScene(std::string_view name) {
    return state().scenes.find(name) != state().scenes.end();
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name) {
    auto op = std::make_shared<AsyncOperation>(std::string(name));
    auto it = state().scenes.find(name);
    if (it == state().scenes.end()) {
        Log::Error("Scene '" + std::string(name) + "' couldn't be loaded: no scene has that name");
        op->done_ = true;
        op->failed_ = true;
        return op;
    }
    Pending p;
    p.op = op;
    // A copy, so registering the name again doesn't alter a load already queued.
    p.scene = it->second;
    state().queue.push_back(std::move(p));
    return op;
}

const std::string& SceneManager::activeSceneName() {
    return state().active;
}

bool SceneManager::loading() {
    return !state().queue.empty();
}

void SceneManager::Process() {
    auto& q = state().queue;
    if (q.empty()) return;
    Pending& p = q.front();
    World* world = World::Current();
    if (!world) return;
    if (!p.begun) {
        p.begun = true;
        if (p.scene.prepare) p.preparation = p.scene.prepare();
    }
    if (p.prepared < p.preparation.size()) {
        // Moved out first: the step may be the last owner of what it captured.
        auto step = std::move(p.preparation[p.prepared]);
        step();
        ++p.prepared;
    } else if (!p.built && !p.op->allowSceneActivation) {
        p.op->ready_ = true;
    } else if (!p.built) {
        p.op->ready_ = false;
        p.built = true;
        // Must come before the builder, or the new scene's objects would go too.
        world->DestroySceneObjects();
        state().active = p.op->scene_;
        p.scene.builder(p.load);
    } else if (p.nextStep < p.load.steps_.size()) {
        // Moved out first: a step may add more steps.
        auto step = std::move(p.load.steps_[p.nextStep]);
        ++p.nextStep;
        step();
    }
    p.op->progress_ = Progress(p, p.load.steps_.size());
    // A builder that adds no steps finishes in the same call; the next load starts on the next
    // one.
    if (p.built && p.nextStep >= p.load.steps_.size()) {
        p.op->progress_ = 1;
        p.op->done_ = true;
        q.pop_front();
    }
}

// Registered scenes stay. A dropped load's operation never becomes done.
void SceneManager::Reset() {
    state().queue.clear();
    state().active.clear();
}

} // namespace engine
