/*
 * Finds the box colliders a ray meets, by testing each collider of the current world in turn.
 * RaycastAll filters by enabled state, layer and distance, then sorts what is left; Raycast takes
 * the front of that list, so it costs as much as the full query. Without a current world there are
 * no hits.
 */
#include "engine/ui/Physics.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

#include <algorithm>

namespace engine::ui {
namespace {

// The slab test: the distance at which the ray enters the box, if it does.
std::optional<float> Enter(const Ray& ray, const Bounds& b) {
    // Starting at 0 makes a ray that begins inside a box enter at 0, and rejects a box behind the
    // origin, whose tmax is negative.
    float tmin = 0, tmax = std::numeric_limits<float>::infinity();
    const float o[3] = {ray.origin.x, ray.origin.y, ray.origin.z};
    const float d[3] = {ray.direction.x, ray.direction.y, ray.direction.z};
    const float lo[3] = {b.min.x, b.min.y, b.min.z};
    const float hi[3] = {b.max.x, b.max.y, b.max.z};
    for (int i = 0; i < 3; ++i) {
        // A ray parallel to this slab never crosses its planes, so it only has to start between
        // them; dividing could give 0 / 0.
        if (d[i] == 0) {
            if (o[i] < lo[i] || o[i] > hi[i]) return std::nullopt;
            continue;
        }
        float t1 = (lo[i] - o[i]) / d[i], t2 = (hi[i] - o[i]) / d[i];
        if (t1 > t2) std::swap(t1, t2);
        tmin = std::max(tmin, t1);
        tmax = std::min(tmax, t2);
        if (tmin > tmax) return std::nullopt;
    }
    return tmin;
}

} // namespace

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance,
                                            std::uint32_t layerMask) {
    std::vector<RaycastHit> hits;
    World* w = World::Current();
    if (!w) return hits;
    for (BoxCollider* c : w->FindObjectsOfType<BoxCollider>()) {
        // The shift below is defined only for layers 0 to 31.
        if (!c->enabled() || c->layer < 0 || c->layer > 31) continue;
        if (!(layerMask & (1u << c->layer))) continue;
        auto t = Enter(ray, c->bounds());
        if (!t || *t > maxDistance) continue;
        hits.push_back({c, c->gameObject(), ray.GetPoint(*t), *t});
    }
    std::stable_sort(hits.begin(), hits.end(), [](const RaycastHit& a, const RaycastHit& b) {
        return a.distance < b.distance;
    });
    return hits;
}

std::optional<RaycastHit> Physics::Raycast(const Ray& ray, float maxDistance,
                                           std::uint32_t layerMask) {
    auto hits = RaycastAll(ray, maxDistance, layerMask);
    if (hits.empty()) return std::nullopt;
    return hits.front();
}

} // namespace engine::ui
