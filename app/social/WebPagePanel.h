#pragma once
// The simulated web view's page drawn inside the app: its title and one button per form, which
// submits that form. It lets the desktop program and its scripts go through web dialogs (the
// Facebook log-in, share and invite pages) without a browser window. Buttons are named "Form0",
// "Form1", … in page order.

#include "app/look/ShellArt.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

#include <string>
#include <vector>

namespace app {

class WebPagePanel : public engine::Behaviour {
    ENGINE_COMPONENT(WebPagePanel)
public:
    static WebPagePanel* Build(engine::GameObject* parent, const ShellArt& art);

    const ShellArt* art = nullptr;
    engine::Ref<engine::GameObject> objPage;

    void Update() override;

private:
    void Rebuild();
    std::string shown_; // the page on show, as its address and text
    std::vector<std::string> labels_;
};

} // namespace app
