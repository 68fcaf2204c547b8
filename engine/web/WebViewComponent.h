#pragma once
// Holds a web view on a scene object: it is ticked each frame while the object is active and
// closed when the object is destroyed.

#include "engine/core/Behaviour.h"
#include "engine/web/WebView.h"

namespace engine {

class WebViewComponent : public Behaviour {
    ENGINE_COMPONENT(WebViewComponent)

public:
    WebView& view() { return view_; }
    void Update() override { view_.Tick(); }
    void OnDestroy() override { view_.Close(); }

private:
    WebView view_;
};

} // namespace engine
