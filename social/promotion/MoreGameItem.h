#pragma once
// One advert of the more-games list: its icon (the default picture until the icon arrives), its
// title and short description, and the download button that opens its store page.

#include "catalog/VD_Application.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"
#include "shell/pools/PoolObject.h"
#include "shell/widgets/FontSelector.h"
#include "shell/widgets/UI_Button.h"
#include "shell/widgets/UI_Image.h"
#include "social/promotion/VD_Advertisement.h"

#include <optional>

class MoreGameItem : public PoolObject {
    ENGINE_COMPONENT(MoreGameItem)
public:
    engine::Ref<UI_Image> imgIcon;
    std::optional<engine::ui::Sprite> defaultAvater;
    engine::Ref<FontSelector> txtTitle;
    engine::Ref<FontSelector> txtDescription;
    engine::Ref<UI_Button> btnDownload;
    std::optional<VD_Advertisement> advertisement;
    std::optional<VD_Application> application;

    MoreGameItem();

    void Started() override;
    using PoolObject::Initialise;
    void Initialise(const VD_Advertisement& advert);
    void Initialise(const VD_Application& app);
    void onDownload();

private:
    bool wired_ = false;
};
