/*
 * Applies layout, clears the target, then walks the tree and draws the enabled graphics of each
 * element, passing on inherited alpha and clipping.
 */
#include "engine/ui/UiRenderer.h"

#include "engine/core/GameObject.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiTree.h"

namespace engine::ui {

void UiRenderer::Draw(const World& world, render::Renderer& renderer, Color background) {
    UiTree::ApplyLayout(world);
    renderer.Clear(background);
    std::optional<Rect> currentClip;
    // Tells "no clip sent yet" from "sent an empty clip", so the first graphic always sets the
    // renderer's state.
    bool clipSet = false;
    UiTree::Walk(world, [&](const UiNode& node) {
        if (node.alpha <= 0) return false;
        // Clips only shrink further down the tree, so nothing below an empty one could show.
        if (node.clip && (node.clip->width <= 0 || node.clip->height <= 0)) return false;
        // Hides the mask's own picture only; returning true still draws its children.
        if (node.hideOwnGraphic) return true;
        for (const auto& c : node.object->components()) {
            auto* g = dynamic_cast<Graphic*>(c.get());
            if (!g || !g->enabled()) continue;
            if (!clipSet || currentClip != node.clip) {
                renderer.SetClip(node.clip);
                currentClip = node.clip;
                clipSet = true;
            }
            DrawContext ctx{&renderer, node.canvas, node.alpha, node.clip};
            g->Draw(ctx, node.frame);
        }
        return true;
    });
    renderer.SetClip(std::nullopt);
    renderer.EndFrame();
}

} // namespace engine::ui
