#pragma once
// A camera for the 3D view: it looks along +z from its object's world position (x right, y up),
// orthographic or perspective, and turns screen points (pixels, y down, like touches) into
// world points and rays for the touch reader.

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

#include <cstdint>

namespace engine::ui {

struct Ray {
    Vector3 origin;
    Vector3 direction; // unit length
    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

class Camera : public Behaviour {
    ENGINE_COMPONENT(Camera)
public:
    bool orthographic = true;
    float orthographicSize = 5; // half the view's height in world units
    float fieldOfView = 60;     // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    std::uint32_t cullingMask = 0xFFFFFFFFu;

    // The first enabled camera on an object tagged "MainCamera", else the first enabled one.
    static Camera* main();

    Ray ScreenPointToRay(Vector2 screen) const;
    // `screen.z` is the distance in front of the camera.
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    Vector3 WorldToScreenPoint(Vector3 world) const;

private:
    float aspect() const;
};

} // namespace engine::ui
