/*
 * Pulses the object's scale between enable and disable.
 */
#include "app/shell/BusySpinner.h"

#include "engine/core/GameObject.h"
#include "engine/tween/Tween.h"

namespace app {

void BusySpinner::OnEnable() {
    // Resets the scale, so each showing pulses between 0.7 and 1.1 wherever the last one stopped.
    gameObject()->transform().localScale = {0.7f, 0.7f, 1};
    engine::Tween::Scale(gameObject(), {1.1f, 1.1f, 1}, 0.45f)
        .SetEase(engine::EaseType::InOutSine)
        .SetIgnoreTimeScale()
        .SetLoops(-1, engine::LoopType::PingPong);
}

void BusySpinner::OnDisable() {
    engine::Tween::Cancel(gameObject());
}

} // namespace app
