/*
 * Times the end of a pooled effect: StartEmitter schedules the StopEmitter message, whose handler
 * hands the object back to the pool.
 */
#include "shell/animators/ParticleController.h"

#include "shell/animators/ShurikenParticleController.h"
#include "shell/input/AppMessages.h"
#include "shell/pools/VD_SpawnManager.h"

ParticleController::ParticleController() {
    Handle(AppMessages::StopEmitter, [this] { StopEmitter(); });
}

void ParticleController::Awake() {
    emitters.clear();
    Initialise();
}

void ParticleController::StartEmitter(float stopTime) {
    if (stopTime != 0) Invoke(AppMessages::StopEmitter, stopTime);
}

void ParticleController::StopEmitter() {
    VD_SpawnManager::ReturnToPool(gameObject());
}

// Unlike the one-argument overload, a stop time of 0 is not skipped here: it still goes to Destroy
// or Invoke.
void ShurikenParticleController::StartEmitter(float stopTime, bool ManualDestroy) {
    Emit();
    if (ManualDestroy)
        engine::GameObject::Destroy(gameObject(), stopTime);
    else
        Invoke(AppMessages::StopEmitter, stopTime);
}
