/*
 * Walks the active objects under each enabled root canvas, depth first, and hands each one to a
 * callback with its frame, alpha, input flags and clip already worked out. Visit derives a node
 * from its parent's node, so state flows downward only. Returning false from the callback skips
 * everything below that node. ApplyLayout is itself such a walk.
 */
#include "engine/ui/UiTree.h"

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Mask.h"

#include <algorithm>

namespace engine::ui {
namespace {

void Visit(const UiNode& parent, GameObject* o, const std::function<bool(const UiNode&)>& visit) {
    if (!o->activeSelf() || o->IsBeingDestroyed()) return;
    // Starting from a copy lets the parent's canvas, alpha and flags carry over; an object without
    // a RectTransform also keeps the parent's frame.
    UiNode node = parent;
    node.object = o;
    // A mask limits what lies below it, not its own object, so the object takes the clip meant for
    // the parent's children.
    node.clip = parent.childrenClip;
    node.hideOwnGraphic = false;
    if (auto* rt = o->GetComponent<RectTransform>()) node.frame = rt->FrameIn(parent.frame);
    for (const auto& c : o->components()) {
        if (auto* g = dynamic_cast<CanvasGroup*>(c.get()); g && g->enabled()) {
            // A group of alpha 0.5 inside another of 0.5 gives 0.25; with ignoreParentGroups it
            // gives 0.5. The flags are replaced in the same way instead of being combined.
            if (g->ignoreParentGroups) {
                node.alpha = g->alpha;
                node.blocksRaycasts = g->blocksRaycasts;
                node.interactable = g->interactable;
            } else {
                node.alpha *= g->alpha;
                node.blocksRaycasts = node.blocksRaycasts && g->blocksRaycasts;
                node.interactable = node.interactable && g->interactable;
            }
        } else if (auto* m = dynamic_cast<Mask*>(c.get()); m && m->enabled()) {
            // Intersecting with the inherited clip means a nested mask can narrow the visible area
            // but never widen it.
            node.childrenClip =
                UiTree::Intersect(node.clip, node.canvas->ToScreen(node.frame.World()));
            node.hideOwnGraphic = !m->showMaskGraphic;
        }
    }
    if (!visit(node)) return;
    // By index: a visit may add children (it must not remove any).
    for (size_t i = 0; i < o->childCount(); ++i) Visit(node, o->child(i), visit);
}

} // namespace

std::optional<Rect> UiTree::Intersect(const std::optional<Rect>& a, const Rect& b) {
    if (!a) return b;
    const float x0 = std::max(a->x, b.x), y0 = std::max(a->y, b.y);
    const float x1 = std::min(a->x + a->width, b.x + b.width);
    const float y1 = std::min(a->y + a->height, b.y + b.height);
    // Rectangles that do not meet give zero size, not an empty optional, which would mean no
    // clipping at all. For x ranges 0 to 10 and 20 to 25, x0 is 20, x1 is 10 and the width becomes
    // 0.
    return Rect{x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// Only root objects are examined. The stable sort keeps canvases of equal sortOrder in root order;
// lower orders come first and so are drawn underneath.
std::vector<Canvas*> UiTree::Canvases(const World& world) {
    std::vector<Canvas*> out;
    for (const auto& root : world.roots()) {
        if (!root->activeSelf() || root->IsBeingDestroyed()) continue;
        if (auto* c = root->GetComponent<Canvas>(); c && c->enabled()) out.push_back(c);
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });
    return out;
}

void UiTree::Walk(const World& world, const std::function<bool(const UiNode&)>& visit) {
    for (Canvas* canvas : Canvases(world)) {
        UiNode root;
        root.canvas = canvas;
        GameObject* o = canvas->gameObject();
        // The root's frame is the canvas itself; Visit would place it inside a parent.
        UiNode parent = root;
        parent.frame = canvas->RootFrame();
        // Visit computes the root's frame from its parent's; give the root its own directly.
        UiNode self = parent;
        self.object = o;
        for (const auto& c : o->components()) {
            if (auto* g = dynamic_cast<CanvasGroup*>(c.get()); g && g->enabled()) {
                // The walk has no groups above the root, so ignoreParentGroups needs no check
                // here.
                self.alpha *= g->alpha;
                self.blocksRaycasts = self.blocksRaycasts && g->blocksRaycasts;
                self.interactable = self.interactable && g->interactable;
            }
        }
        if (!visit(self)) continue;
        for (size_t i = 0; i < o->childCount(); ++i) Visit(self, o->child(i), visit);
    }
}

void UiTree::ApplyLayout(const World& world) {
    // A child's frame is computed after its parent was visited, so nested groups see the parent's
    // new placement within the same pass.
    Walk(world, [](const UiNode& node) {
        for (const auto& c : node.object->components())
            if (auto* g = dynamic_cast<LayoutGroup*>(c.get()); g && g->enabled()) g->Apply();
        return true;
    });
}

} // namespace engine::ui
