#pragma once
// The profile box: the player's picture and name, and a refresh of the user's data from the
// server. Its back action brings the main screen back.

#include "engine/core/Singleton.h"
#include "engine/net/HttpResult.h"
#include "engine/ui/Image.h"
#include "shell/boxes/HUDBox.h"
#include "shell/widgets/FontSelector.h"
#include "shell/widgets/UI_Button.h"
#include "shell/widgets/UI_Image.h"

#include <optional>
#include <string>

class Box_MyProfile : public HUDBox {
    ENGINE_COMPONENT(Box_MyProfile)
public:
    static Box_MyProfile* instance() { return engine::SceneSingleton<Box_MyProfile>::instance(); }

    engine::Ref<FontSelector> txtName;
    engine::Ref<UI_Image> imgIcon;
    std::optional<engine::ui::Sprite> iconAvater;
    std::optional<engine::ui::Sprite> defaultSprite; // reserved
    engine::Ref<UI_Button> btnRefresh;

    Box_MyProfile();

    void Started() override;
    using HUDBox::Show;
    void Show() override;
    virtual void InitialiseData();
    virtual void onRefresh();
    void onMore();
    void onBack() override;

    int callbackRefresh(const engine::HttpResult& result);

    // A Myanmar name, stored in Unicode or in Zawgyi, shows in display form in the Myanmar font
    // whatever the language; a Latin name shows as it is.
    static void ShowName(FontSelector* label, const std::string& name);
};
