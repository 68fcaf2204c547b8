/*
 * Turns anchors, pivot, size delta and local transform into a rectangle in canvas space. Frame
 * climbs through the parent rectangles to the root canvas, and FrameIn places one rectangle inside
 * its parent's frame on the way back. Frames are worked out anew on each call, so a changed anchor
 * or position shows in the next query. The anchored position has no storage of its own: it is x
 * and y of the transform's localPosition.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"

namespace engine::ui {

Vector2 RectTransform::anchoredPosition() const {
    const Vector3& p = gameObject()->transform().localPosition;
    return {p.x, p.y};
}

void RectTransform::SetAnchoredPosition(Vector2 position) {
    Vector3& p = gameObject()->transform().localPosition;
    p.x = position.x;
    p.y = position.y;
}

Vector3 RectTransform::anchoredPosition3D() const {
    return gameObject()->transform().localPosition;
}

void RectTransform::SetAnchoredPosition3D(Vector3 position) {
    gameObject()->transform().localPosition = position;
}

Vector3 RectTransform::localScale() const {
    return gameObject()->transform().localScale;
}

void RectTransform::SetLocalScale(Vector3 scale) {
    gameObject()->transform().localScale = scale;
}

// Fills the parent for any pivot, because FrameIn puts the anchor reference point at the pivot's
// fraction of the parent.
void RectTransform::Stretch() {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    sizeDelta = {0, 0};
    SetAnchoredPosition({0, 0});
}

// The inverse of the size sum in FrameIn: in a parent 400 wide with anchors 0 and 1, size 300
// stores a sizeDelta.x of -100.
void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
    const RectTransform* p = parentRect();
    const Rect parent = p ? p->rect() : Rect{};
    if (axis == 0)
        sizeDelta.x = size - parent.width * (anchorMax.x - anchorMin.x);
    else
        sizeDelta.y = size - parent.height * (anchorMax.y - anchorMin.y);
}

RectTransform* RectTransform::parentRect() const {
    GameObject* parent = gameObject()->parent();
    return parent ? parent->GetComponent<RectTransform>() : nullptr;
}

RectFrame RectTransform::FrameIn(const RectFrame& parent) const {
    const Rect& pr = parent.local;
    const Vector3 scale = localScale();
    const float w = pr.width * (anchorMax.x - anchorMin.x) + sizeDelta.x;
    const float h = pr.height * (anchorMax.y - anchorMin.y) + sizeDelta.y;
    // The anchor reference point: between the anchors, at the pivot's fraction.
    const float ax = pr.x + pr.width * Lerp(anchorMin.x, anchorMax.x, pivot.x);
    const float ay = pr.y + pr.height * Lerp(anchorMin.y, anchorMax.y, pivot.y);
    const Vector2 pos = anchoredPosition();
    RectFrame f;
    // The offset is scaled by the parent only; this object's own scale affects its contents and
    // extent, not where its pivot lies.
    f.origin = {parent.origin.x + (ax + pos.x) * parent.scale.x,
                parent.origin.y + (ay + pos.y) * parent.scale.y};
    f.scale = {parent.scale.x * scale.x, parent.scale.y * scale.y};
    f.local = {-pivot.x * w, -pivot.y * h, w, h};
    return f;
}

RectFrame RectTransform::Frame() const {
    // A root canvas defines the frame, so its own anchors and size delta are not consulted.
    if (const Canvas* canvas = gameObject()->GetComponent<Canvas>(); canvas && canvas->isRoot())
        return canvas->RootFrame();
    if (const RectTransform* p = parentRect()) return FrameIn(p->Frame());
    // A rectangle with no parent rectangle and no canvas: placed by its own position.
    RectFrame f;
    const Vector3 scale = localScale();
    f.origin = anchoredPosition();
    f.scale = {scale.x, scale.y};
    f.local = {-pivot.x * sizeDelta.x, -pivot.y * sizeDelta.y, sizeDelta.x, sizeDelta.y};
    return f;
}

Vector2 RectTransform::WorldToLocal(Vector2 world) const {
    const RectFrame f = Frame();
    // Undoes origin + local * scale; an axis scaled to zero has no inverse and yields 0.
    return {f.scale.x != 0 ? (world.x - f.origin.x) / f.scale.x : 0,
            f.scale.y != 0 ? (world.y - f.origin.y) / f.scale.y : 0};
}

} // namespace engine::ui
