/*
 * Converts between screen pixels and world space by way of normalised coordinates, which run from
 * -1 to 1 with y up. The object's position is the eye and its rotation is not read, so depth is
 * simply the difference in z. The orthographic and perspective branches have to stay inverse to
 * each other across the conversion methods.
 */
#include "engine/ui/Camera.h"

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"

#include <cmath>
#include <numbers>

namespace engine::ui {
namespace {
// A zero vector comes back unchanged, which avoids a division by zero.
Vector3 Normalized(Vector3 v) {
    const float l = v.Length();
    return l > 0 ? v * (1 / l) : v;
}
// On a 720 pixel wide screen, x 540 gives 0.5. The y axis is flipped, and a screen without size
// gives the centre.
Vector2 Ndc(Vector2 screen) {
    const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    return {w > 0 ? screen.x / w * 2 - 1 : 0, h > 0 ? 1 - screen.y / h * 2 : 0};
}
} // namespace

Camera* Camera::main() {
    World* w = World::Current();
    if (!w) return nullptr;
    Camera* first = nullptr;
    for (Camera* c : w->FindObjectsOfType<Camera>()) {
        if (!c->enabled()) continue;
        if (c->gameObject()->CompareTag("MainCamera")) return c;
        if (!first) first = c;
    }
    return first;
}

float Camera::aspect() const {
    const float h = static_cast<float>(Screen::height());
    return h > 0 ? static_cast<float>(Screen::width()) / h : 1;
}

Ray Camera::ScreenPointToRay(Vector2 screen) const {
    const Vector3 eye = gameObject()->WorldPosition();
    const Vector2 n = Ndc(screen);
    if (orthographic) {
        const float hh = orthographicSize, hw = orthographicSize * aspect();
        return {eye + Vector3{n.x * hw, n.y * hh, nearClipPlane}, {0, 0, 1}};
    }
    // Half the view's height at distance 1: a field of view of 60 degrees gives tan(30), about
    // 0.577.
    const float t = std::tan(fieldOfView * 0.5f * std::numbers::pi_v<float> / 180);
    const Vector3 dir = Normalized({n.x * t * aspect(), n.y * t, 1});
    // Dividing by dir.z starts the ray on the flat near plane, also towards the corners. The z
    // part is positive because it was built from 1.
    return {eye + dir * (nearClipPlane / dir.z), dir};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
    const Vector3 eye = gameObject()->WorldPosition();
    const Vector2 n = Ndc({screen.x, screen.y});
    if (orthographic)
        return eye + Vector3{n.x * orthographicSize * aspect(), n.y * orthographicSize, screen.z};
    const float t = std::tan(fieldOfView * 0.5f * std::numbers::pi_v<float> / 180);
    return eye + Vector3{n.x * t * aspect() * screen.z, n.y * t * screen.z, screen.z};
}

// The returned z is the depth, negative behind the camera, where x and y are still computed in
// perspective. At depth 0 a perspective camera reports the screen centre.
Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    const Vector3 d = world - gameObject()->WorldPosition();
    float nx = 0, ny = 0;
    if (orthographic) {
        nx = d.x / (orthographicSize * aspect());
        ny = d.y / orthographicSize;
    } else if (d.z != 0) {
        const float t = std::tan(fieldOfView * 0.5f * std::numbers::pi_v<float> / 180);
        nx = d.x / (d.z * t * aspect());
        ny = d.y / (d.z * t);
    }
    const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    return {(nx + 1) * 0.5f * w, (1 - ny) * 0.5f * h, d.z};
}

} // namespace engine::ui
