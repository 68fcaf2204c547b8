#pragma once
// Holds a web view on a scene object: it is ticked each frame while the object is active and
// closed when the object is destroyed. An open view's page answers at any time, so while it is
// open the loop runs every frame.

#include "engine/core/Behaviour.h"
#include "engine/web/WebView.h"

namespace engine {

class WebViewComponent : public Behaviour {
    ENGINE_COMPONENT(WebViewComponent)

public:
    WebView& view() { return view_; }
    void Update() override {
        view_.Tick();
        WantFrames(view_.isOpen());
    }
    void OnEnable() override { WantFrames(true); }
    void OnDestroy() override { view_.Close(); }

private:
    WebView view_;
};

} // namespace engine
