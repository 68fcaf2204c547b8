#pragma once
// The effect variant that emits once from each emitter, then is returned or destroyed.

#include "shell/animators/ParticleController.h"

class ShurikenParticleController : public ParticleController {
    ENGINE_COMPONENT(ShurikenParticleController)
public:
    void Initialise() override {}

    using ParticleController::StartEmitter;
    // With `ManualDestroy` the object is destroyed after `stopTime`, else returned to the pool.
    void StartEmitter(float stopTime, bool ManualDestroy);
    void StartEmitterWithoutDestroy() { Emit(); }

private:
    // One particle from each emitter; there are none to draw.
    void Emit() {}
};
