/*
 * Recomputes the picture's size every frame from its texture and its parent's rectangle, so a new
 * texture or a resized parent is followed. Until both have usable sizes, the picture is left as it
 * was.
 */
#include "app/video/VideoFit.h"

#include "engine/core/GameObject.h"

#include <algorithm>

namespace app {

void VideoFit::LateUpdate() {
    engine::ui::RawImage* image = picture.get();
    if (!image || !image->texture) return;
    const int w = image->texture->width(), h = image->texture->height();
    auto* rect = image->gameObject()->GetComponent<engine::ui::RectTransform>();
    engine::GameObject* parent = image->gameObject()->parent();
    auto* area = parent ? parent->GetComponent<engine::ui::RectTransform>() : nullptr;
    if (!rect || !area || w <= 0 || h <= 0) return;
    const engine::Rect room = area->rect();
    // The tighter side decides: 1920 by 1080 in a 720 by 1280 parent gives min(0.375, 1.185), so
    // 720 by 405. Smaller videos are enlarged the same way.
    const float scale = std::min(room.width / float(w), room.height / float(h));
    rect->sizeDelta = {w * scale, h * scale};
}

} // namespace app
