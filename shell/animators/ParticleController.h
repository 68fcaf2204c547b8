#pragma once
// A pooled effect object that goes back to "ObjectPool" after its play time. The engine draws
// no particles, so the emitter list stays empty and emitting shows nothing.

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

#include <cstdint>
#include <vector>

class ParticleController : public engine::Behaviour {
    ENGINE_COMPONENT(ParticleController)
public:
    ParticleController();

    std::vector<engine::Ref<engine::GameObject>> emitters;
    engine::Ref<engine::GameObject> parentObject;
    int32_t emitterCount = 0;

    void Awake() override;
    // Collects the emitters among the children; none are known.
    virtual void Initialise() {}

    // Returns the object to the pool `stopTime` seconds from now (never when 0).
    virtual void StartEmitter(float stopTime);
    void StopEmitter();
    void SetDuration(float time) {}
};
