#pragma once
// The prompt that invites the user to rate the app in the store: it comes up on every sixth
// request until the user rates or refuses.

#include "engine/core/Singleton.h"
#include "shell/boxes/HUDBox.h"
#include "shell/widgets/FontSelector.h"
#include "shell/widgets/UI_Button.h"

class Box_Ratings : public HUDBox {
    ENGINE_COMPONENT(Box_Ratings)
public:
    static Box_Ratings* instance() { return engine::SceneSingleton<Box_Ratings>::instance(); }

    engine::Ref<FontSelector> txtTitle;
    engine::Ref<UI_Button> btnRate;
    engine::Ref<UI_Button> btnNever;

    Box_Ratings();

    void Started() override;
    void onBack() override;
    using HUDBox::Show;
    // Counts the request; shows the box when its turn has come.
    void Show() override;
    void onRate();
    void onNever();
};
