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

    // The clips are read from "MusicAndSFXs/SFXs" in `resourceFolder`, the folder of the app's
    // built-in resources (the working folder when empty).
    explicit GameResources(std::string resourceFolder = {});

    // The clip of `type`, or null (an empty slot or a type out of range).
    static std::shared_ptr<engine::AudioClip> Clip(SFXType type);

    void Awake() override;

private:
    std::string resourceFolder_;
};
