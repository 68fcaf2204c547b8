#pragma once
// Ray queries against the box colliders of the current world.

#include "engine/core/Ref.h"
#include "engine/ui/BoxCollider.h"
#include "engine/ui/Camera.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

namespace engine::ui {

struct RaycastHit {
    Ref<BoxCollider> collider;
    GameObject* object = nullptr;
    Vector3 point;
    float distance = 0;
};

class Physics {
public:
    static constexpr std::uint32_t AllLayers = 0xFFFFFFFFu;
    // The nearest enabled, active collider the ray enters within `maxDistance` whose layer is in
    // `layerMask`. A ray that starts inside a box hits it at distance 0.
    static std::optional<RaycastHit>
    Raycast(const Ray& ray, float maxDistance = std::numeric_limits<float>::infinity(),
            std::uint32_t layerMask = AllLayers);
    // Every such hit, nearest first.
    static std::vector<RaycastHit>
    RaycastAll(const Ray& ray, float maxDistance = std::numeric_limits<float>::infinity(),
               std::uint32_t layerMask = AllLayers);
};

} // namespace engine::ui
