#include "engine/core/SceneManager.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"

#include <deque>
#include <map>

namespace engine {
namespace {

struct Pending {
    std::shared_ptr<AsyncOperation> op;
    SceneBuilder builder;
    bool begun = false;
    SceneLoad load;
    size_t nextStep = 0;
};

struct State {
    std::map<std::string, SceneBuilder, std::less<>> scenes;
    std::deque<Pending> queue;
    std::string active;
};

State& state() {
    static State s;
    return s;
}

} // namespace

void SceneLoad::Then(std::function<void()> step) {
    steps_.push_back(std::move(step));
}

void SceneManager::RegisterScene(std::string name, SceneBuilder builder) {
    state().scenes[std::move(name)] = std::move(builder);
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
    p.builder = it->second;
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
        world->DestroySceneObjects();
        state().active = p.op->scene_;
        p.builder(p.load);
    } else if (p.nextStep < p.load.steps_.size()) {
        // Moved out first: a step may add more steps.
        auto step = std::move(p.load.steps_[p.nextStep]);
        ++p.nextStep;
        step();
    }
    const size_t total = p.load.steps_.size() + 1;
    const size_t done = p.nextStep + 1;
    p.op->progress_ = static_cast<float>(done) / static_cast<float>(total);
    if (done >= total) {
        p.op->progress_ = 1;
        p.op->done_ = true;
        q.pop_front();
    }
}

void SceneManager::Reset() {
    state().queue.clear();
    state().active.clear();
}

} // namespace engine
