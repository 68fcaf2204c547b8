/*
 * Steps the world, its tweens and the scene manager through one frame, and ends the application
 * once.
 */
#include "engine/backend/FrameLoop.h"

#include "engine/core/SceneManager.h"
#include "engine/core/Singleton.h"

namespace engine {

FrameLoop::FrameLoop(size_t workerThreads) : tasks_(workerThreads) {}

FrameLoop::~FrameLoop() {
    Quit();
    world_.DestroyAll();
}

void FrameLoop::Frame(double realSeconds) {
    Clock& clock = world_.clock();
    clock.Advance(realSeconds);
    mainQueue_.Drain();
    world_.RunStart();
    world_.RunUpdate();
    world_.RunInvokes();
    world_.RunSequences();
    tweens_.Update(clock.deltaTime(), clock.unscaledDeltaTime());
    world_.RunLateUpdate();
    world_.SafePoint();
    SceneManager::Process();
}

void FrameLoop::Quit() {
    // HeadlessRunner calls this before the destructor does; the flag keeps the quit hooks from
    // running twice.
    if (quit_) return;
    quit_ = true;
    world_.NotifyQuit();
    ForgetSceneSingletons();
}

} // namespace engine
