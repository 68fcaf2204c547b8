#pragma once
// Walks the UI trees of a world in drawing order: canvases by sort order, then each tree depth
// first, parents before children, siblings in order. Inactive objects and their subtrees are
// skipped. Each visit carries what the object's ancestors decided: its frame, the canvas, the
// canvas-group alpha and input state, and the clip rectangle of the masks above.

#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

#include <functional>
#include <optional>
#include <vector>

namespace engine::ui {

struct UiNode {
    GameObject* object = nullptr;
    const Canvas* canvas = nullptr;
    RectFrame frame;
    float alpha = 1;
    bool blocksRaycasts = true;
    bool interactable = true;
    std::optional<Rect> clip;         // screen pixels, the masks above (not its own)
    std::optional<Rect> childrenClip; // with its own mask added
    bool hideOwnGraphic = false;      // a mask that does not show its graphic
};

class UiTree {
public:
    // The root canvases of the world, in drawing order.
    static std::vector<Canvas*> Canvases(const World& world);
    // Calls `visit` for every active UI object; returning false skips the object's children.
    static void Walk(const World& world, const std::function<bool(const UiNode&)>& visit);
    // Lays out every layout group, parents first.
    static void ApplyLayout(const World& world);
    static std::optional<Rect> Intersect(const std::optional<Rect>& a, const Rect& b);
};

} // namespace engine::ui
