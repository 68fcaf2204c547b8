/*
 * Derives one scale from the window and reference sizes, and uses it for the canvas size and for
 * each conversion. Nothing is cached, so a resized window takes effect at the next call.
 */
#include "engine/ui/Canvas.h"

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

float Canvas::scaleFactor() const {
    const float sw = static_cast<float>(Screen::width()) / referenceResolution.x;
    const float sh = static_cast<float>(Screen::height()) / referenceResolution.y;
    // A window without size has no logarithm to take, so the scale falls back to 1.
    if (sw <= 0 || sh <= 0) return 1;
    const float logScale =
        std::lerp(std::log2(sw), std::log2(sh), std::clamp(matchWidthOrHeight, 0.0f, 1.0f));
    // Ratios of 2 and 0.5 have logs 1 and -1; halfway is 0, a scale of 1, where a plain average
    // would give 1.25.
    return std::exp2(logScale);
}

Vector2 Canvas::size() const {
    const float s = scaleFactor();
    return {static_cast<float>(Screen::width()) / s, static_cast<float>(Screen::height()) / s};
}

bool Canvas::isRoot() const {
    for (GameObject* p = gameObject()->parent(); p; p = p->parent())
        if (p->GetComponent<Canvas>()) return false;
    return true;
}

// The origin is the canvas centre and the local rectangle is measured from it: 720 x 1280 gives
// origin (360, 640) and a corner at (-360, -640).
RectFrame Canvas::RootFrame() const {
    const Vector2 sz = size();
    RectFrame f;
    f.origin = {sz.x * 0.5f, sz.y * 0.5f};
    f.local = {-sz.x * 0.5f, -sz.y * 0.5f, sz.x, sz.y};
    return f;
}

// The flip turns the top edge into the screen y: at scale 1 on a 1280 high screen, y 100 with
// height 50 becomes 1130.
Rect Canvas::ToScreen(const Rect& r) const {
    const float s = scaleFactor();
    return {r.x * s, static_cast<float>(Screen::height()) - (r.y + r.height) * s, r.width * s,
            r.height * s};
}

Vector2 Canvas::ScreenToCanvas(Vector2 p) const {
    const float s = scaleFactor();
    return {p.x / s, (static_cast<float>(Screen::height()) - p.y) / s};
}

Vector2 Canvas::CanvasToScreen(Vector2 p) const {
    const float s = scaleFactor();
    return {p.x * s, static_cast<float>(Screen::height()) - p.y * s};
}

Canvas* Canvas::Create(std::string name, int sortOrder) {
    GameObject* o = GameObject::Create(std::move(name));
    o->AddComponent<RectTransform>();
    auto* c = o->AddComponent<Canvas>();
    c->sortOrder = sortOrder;
    return c;
}

} // namespace engine::ui
