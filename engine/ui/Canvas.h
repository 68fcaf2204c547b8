#pragma once
// The root of a UI tree. Its rectangle is the screen, measured in canvas units: the reference
// resolution (720 x 1280 portrait) scaled to the window, matching width and height half each
// (on a log scale), so a 450 x 800 or 1080 x 1920 window shows the same layout. Canvases draw in
// sort order, lower first; equal orders in the order of the roots.

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

class Canvas : public Behaviour {
    ENGINE_COMPONENT(Canvas)
public:
    Vector2 referenceResolution{720, 1280};
    // 0 matches the width, 1 the height.
    float matchWidthOrHeight = 0.5f;
    int sortOrder = 0;

    // Screen pixels per canvas unit.
    float scaleFactor() const;
    // The canvas size in units.
    Vector2 size() const;
    // Whether it is the root of its tree (a nested canvas only groups).
    bool isRoot() const;
    RectFrame RootFrame() const;

    // Canvas units (y up) to screen pixels (y down), and back.
    Rect ToScreen(const Rect& world) const;
    Vector2 ScreenToCanvas(Vector2 screen) const;
    Vector2 CanvasToScreen(Vector2 canvas) const;

    // Makes a root object with a canvas and its rectangle.
    static Canvas* Create(std::string name, int sortOrder = 0);
};

} // namespace engine::ui
