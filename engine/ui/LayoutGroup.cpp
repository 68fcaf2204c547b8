/*
 * Positions child rectangles in slots measured from the top left of the group's own rectangle.
 * Apply gathers the active children in object order, works out a slot for each and hands it to
 * Place, which overwrites the child's anchors, size and position. With fitContent the group
 * resizes itself last, and the slots keep their offsets because they hang from the top left
 * corner.
 */
#include "engine/ui/LayoutGroup.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

std::vector<RectTransform*> LayoutGroup::Children() const {
    std::vector<RectTransform*> out;
    for (const auto& child : gameObject()->children())
        if (child->activeSelf() && !child->IsBeingDestroyed())
            if (auto* rt = child->GetComponent<RectTransform>()) out.push_back(rt);
    return out;
}

void LayoutGroup::Place(RectTransform* child, float left, float top, float width, float height) {
    // With both anchors on one corner the child's size is exactly sizeDelta. y points up, so
    // distances down are negated: top 10, height 40 and pivot.y 0.5 put the pivot at -(10 + 20) =
    // -30.
    child->anchorMin = {0, 1};
    child->anchorMax = {0, 1};
    child->sizeDelta = {width, height};
    child->SetAnchoredPosition(
        {left + child->pivot.x * width, -(top + (1 - child->pivot.y) * height)});
}

void VerticalLayoutGroup::Apply() {
    auto* self = gameObject()->GetComponent<RectTransform>();
    if (!self) return;
    const Rect r = self->rect();
    const float inner = r.width - padding.left - padding.right;
    float y = padding.top;
    const auto children = Children();
    for (size_t i = 0; i < children.size(); ++i) {
        RectTransform* c = children[i];
        // Read before Place overwrites the anchors, so a child that was stretched keeps its
        // resolved height.
        const Rect cr = c->rect();
        const float w = controlChildAcross ? inner : cr.width;
        Place(c, padding.left, y, w, cr.height);
        y += cr.height + (i + 1 < children.size() ? spacing : 0);
    }
    if (fitContent) self->SetSizeWithCurrentAnchors(1, y + padding.bottom);
}

void HorizontalLayoutGroup::Apply() {
    auto* self = gameObject()->GetComponent<RectTransform>();
    if (!self) return;
    const Rect r = self->rect();
    const float inner = r.height - padding.top - padding.bottom;
    float x = padding.left;
    const auto children = Children();
    for (size_t i = 0; i < children.size(); ++i) {
        RectTransform* c = children[i];
        const Rect cr = c->rect();
        const float h = controlChildAcross ? inner : cr.height;
        Place(c, x, padding.top, cr.width, h);
        x += cr.width + (i + 1 < children.size() ? spacing : 0);
    }
    if (fitContent) self->SetSizeWithCurrentAnchors(0, x + padding.right);
}

void GridLayoutGroup::Apply() {
    auto* self = gameObject()->GetComponent<RectTransform>();
    if (!self) return;
    const Rect r = self->rect();
    int cols = columns;
    if (cols <= 0) {
        const float inner = r.width - padding.left - padding.right;
        // n cells need only n - 1 gaps, hence the extra gap in the sum: inner 320, cells 100 and
        // gaps 10 give 330 / 110 = 3. A group too narrow for one cell still gets one column.
        cols = std::max(1, static_cast<int>(
                               std::floor((inner + cellSpacing.x) / (cellSize.x + cellSpacing.x))));
    }
    const auto children = Children();
    for (size_t i = 0; i < children.size(); ++i) {
        const int col = static_cast<int>(i) % cols, row = static_cast<int>(i) / cols;
        Place(children[i], padding.left + col * (cellSize.x + cellSpacing.x),
              padding.top + row * (cellSize.y + cellSpacing.y), cellSize.x, cellSize.y);
    }
    if (fitContent) {
        // Rounds up: 7 children in 3 columns give 9 / 3 = 3 rows. No children give 0 rows, and the
        // clamp below then keeps the gap count from going negative.
        const int rows = static_cast<int>((children.size() + cols - 1) / cols);
        const float h = padding.top + padding.bottom + rows * cellSize.y +
                        std::max(0, rows - 1) * cellSpacing.y;
        self->SetSizeWithCurrentAnchors(1, h);
    }
}

} // namespace engine::ui
