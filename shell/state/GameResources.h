#pragma once
// The sound-effect clips, loaded once when the object is created, indexed by SFXType.

#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"
#include "shell/state/SFXType.h"

#include <array>
#include <memory>
#include <string>

class GameResources : public engine::Behaviour {
    ENGINE_COMPONENT(GameResources)
public:
    static constexpr size_t kCount = static_cast<size_t>(SFXType::Max);
    static std::array<std::shared_ptr<engine::AudioClip>, kCount> SFXs;
    // The folder of the app's built-in resources; the app sets it before building its scenes.
    static std::string resourceDir;

    // The clip of `type`, or null (an empty slot or a type out of range).
    static std::shared_ptr<engine::AudioClip> Clip(SFXType type);

    void Awake() override;
};
