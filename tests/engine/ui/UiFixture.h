/*
 * Gives the UI tests a world to build in and a mouse to use. UiTest owns a runner, a UiSystem on
 * the runner's loop and a canvas; tests hang rectangles below root() with MakeRect and MakeImage,
 * then act through Press, MoveTo, Release and Tap. Each of these sets the input first and then
 * steps the runner, so the UI has handled it when the call returns.
 */
#pragma once
// A headless runner with the UI joined, a 720 x 1280 screen by default, and helpers to build
// rectangles and to press the mouse between frames.

#include "engine/backend/HeadlessRunner.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/render/Font.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace uitest {

using namespace engine;
using namespace engine::ui;

inline const char* kLatinFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

inline std::shared_ptr<render::Font> LatinFont() {
    // Loaded once per process and shared. A failed load is kept as well: later calls return the
    // same null pointer, and the error text is dropped.
    static std::shared_ptr<render::Font> font = [] {
        std::string error;
        return render::Font::Load(kLatinFont, error);
    }();
    return font;
}

// A child rectangle: anchors both at `anchor`, pivot, position and size.
inline RectTransform* MakeRect(GameObject* parent, std::string name, Vector2 anchor, Vector2 pivot,
                               Vector2 position, Vector2 size) {
    GameObject* o = GameObject::Create(std::move(name), parent);
    auto* rt = o->AddComponent<RectTransform>();
    // With both anchors on one point there is no stretch, so sizeDelta is the size itself. Tests
    // that want stretching move anchorMax afterwards.
    rt->anchorMin = rt->anchorMax = anchor;
    rt->pivot = pivot;
    rt->SetAnchoredPosition(position);
    rt->sizeDelta = size;
    return rt;
}

inline Image* MakeImage(GameObject* parent, std::string name, Vector2 position, Vector2 size,
                        Color color = {1, 1, 1, 1}) {
    RectTransform* rt =
        MakeRect(parent, std::move(name), {0.5f, 0.5f}, {0.5f, 0.5f}, position, size);
    auto* img = rt->gameObject()->AddComponent<Image>();
    img->color = color;
    return img;
}

class UiTest : public ::testing::Test {
protected:
    explicit UiTest(int width = 720, int height = 1280)
        : runner_(Options(width, height)), ui_(runner_.loop()) {
        canvas_ = Canvas::Create("Canvas");
    }
    static HeadlessRunner::Options Options(int w, int h) {
        HeadlessRunner::Options o;
        o.screenWidth = w;
        o.screenHeight = h;
        o.workerThreads = 0;
        return o;
    }
    GameObject* root() { return canvas_->gameObject(); }

    void Press(Vector2 p) {
        Input::SetMousePosition(p);
        Input::SetMouseButton(0, true);
        runner_.Step();
    }
    void MoveTo(Vector2 p) {
        Input::SetMousePosition(p);
        runner_.Step();
    }
    void Release() {
        Input::SetMouseButton(0, false);
        runner_.Step();
    }
    void Tap(Vector2 p) {
        // Press and release fall in separate frames, so the UI sees the button down for one frame
        // before it goes up.
        Press(p);
        Release();
    }

    // The runner is declared before the UI system because that is built on the runner's loop and
    // has to be destroyed first.
    HeadlessRunner runner_;
    UiSystem ui_;
    Canvas* canvas_ = nullptr;
};

} // namespace uitest
