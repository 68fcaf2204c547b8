#pragma once
// A pooled tab for one video group: selecting it tells its listener the group's identifier
// ("OnVideoGroupChanged").

#include "catalog/VD_VideoGroup.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/ToggleGroup.h"
#include "shell/pools/PoolObject.h"
#include "shell/widgets/FontSelector.h"
#include "shell/widgets/UI_ToggleButton.h"

class VideoGroupItem : public PoolObject {
    ENGINE_COMPONENT(VideoGroupItem)
public:
    engine::Ref<UI_ToggleButton> btnItem;
    engine::Ref<FontSelector> txtTitle;
    VD_VideoGroup videoGroup;
    engine::Ref<engine::GameObject> listener;

    VideoGroupItem();

    void Started() override;
    // The pool's own Initialise stays callable beside this one.
    using PoolObject::Initialise;
    void Initialise(engine::GameObject* listener, engine::ui::ToggleGroup* toggleGroup,
                    VD_VideoGroup videoGroup);
    void ToggleOn(bool bToggle);
    void onItemClicked();
};
