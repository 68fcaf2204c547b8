/*
 * Looks up the RectTransform on the element's own object at each call.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/GameObject.h"

namespace engine::ui {

RectTransform* Graphic::rectTransform() const {
    return gameObject()->GetComponent<RectTransform>();
}

} // namespace engine::ui
