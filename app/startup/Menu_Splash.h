#pragma once
// The splash screen: connects the Android side, asks for the phone-state permission, resets the
// profile on the first run, and loads the main scene behind its progress bar.
//
// Of the two splash screens this is the one the splash scene holds, rather than SplashMenu: it
// initialises the bridge itself and fits very large screens, and it asks only for the
// phone-state permission, where SplashMenu would go on to ask for making phone calls as well.

#include "engine/core/Sequence.h"
#include "shell/menus/Menu.h"
#include "shell/widgets/UI_ProgressBar.h"

class Menu_Splash : public Menu {
    ENGINE_COMPONENT(Menu_Splash)
public:
    engine::Ref<UI_ProgressBar> progressBar;
    // The time the bar takes to fill from empty to full when the load is quicker than that.
    static constexpr float BarFillSeconds = 0.4f;

    Menu_Splash();

    // These take the place of the screen base's creation and start: the splash neither looks up
    // its panel nor hides itself.
    void Awake() override;
    void Start() override;

    void CheckPermissions();
    engine::Sequence LoadMainScene();
};
