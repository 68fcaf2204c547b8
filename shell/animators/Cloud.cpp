/*
 * Drifts an object left every frame and, once its anchored x reaches minX, puts it back at maxX
 * with a new random speed.
 */
#include "shell/animators/Cloud.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

#include <random>

void Cloud::NewSpeed() {
    static std::mt19937 random{std::random_device{}()};
    // The range is negative, so a drawn speed moves the object left and Update tests just the left
    // edge.
    speed = std::uniform_real_distribution<float>(-1.0f, -0.3f)(random);
}

void Cloud::Start() {
    WantFrames(true); // it drifts every frame
    NewSpeed();
    rectTransform = gameObject()->GetComponent<engine::ui::RectTransform>();
}

void Cloud::Update() {
    engine::Transform& t = gameObject()->transform();
    t.localPosition.x += speed * engine::Time::deltaTime();
    if (!rectTransform) return;
    const engine::Vector3 at = rectTransform->anchoredPosition3D();
    if (at.x <= minX) {
        rectTransform->SetAnchoredPosition3D({maxX, at.y, at.z});
        NewSpeed();
    }
}
