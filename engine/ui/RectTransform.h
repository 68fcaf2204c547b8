#pragma once
// The rectangle of a UI object inside its parent's rectangle: anchors (fractions of the parent),
// pivot (fraction of its own rectangle), anchored position (the pivot's offset from the anchor
// point) and size delta (its size beyond the anchors' span). The anchored position is the
// object's local position, so position tweens move UI objects too; the local scale is the
// object's. Units are canvas units, x to the right and y up.

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine::ui {

// Where a rectangle lies in canvas space: its pivot's position, the accumulated scale, and the
// rectangle relative to the pivot before scaling.
struct RectFrame {
    Vector2 origin;
    Vector2 scale{1, 1};
    Rect local;
    Rect World() const {
        return {origin.x + local.x * scale.x, origin.y + local.y * scale.y, local.width * scale.x,
                local.height * scale.y};
    }
};

class RectTransform : public Component {
    ENGINE_COMPONENT(RectTransform)
public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 sizeDelta{100, 100};

    Vector2 anchoredPosition() const;
    void SetAnchoredPosition(Vector2 position);
    Vector3 anchoredPosition3D() const;
    void SetAnchoredPosition3D(Vector3 position);
    Vector3 localScale() const;
    void SetLocalScale(Vector3 scale);

    // Anchors at both corners of the parent with no margins: fills the parent.
    void Stretch();
    void SetAnchors(Vector2 min, Vector2 max) {
        anchorMin = min;
        anchorMax = max;
    }
    // Sets the size along one axis (0: x, 1: y) whatever the anchors span.
    void SetSizeWithCurrentAnchors(int axis, float size);

    // The rectangle relative to the pivot, in its own units.
    Rect rect() const { return Frame().local; }
    // The rectangle in canvas units, scales applied.
    Rect worldRect() const { return Frame().World(); }
    RectFrame Frame() const;
    // This rectangle placed inside a parent's frame.
    RectFrame FrameIn(const RectFrame& parent) const;
    // A canvas-space point in this rectangle's own units, relative to its pivot.
    Vector2 WorldToLocal(Vector2 world) const;

    RectTransform* parentRect() const;
};

} // namespace engine::ui
