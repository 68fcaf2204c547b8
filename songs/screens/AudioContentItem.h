#pragma once
// A pooled row of the song list: its number, the song's title, a marker while the song's audio
// is not on the device; a tap tells the list which song was chosen.

#include "catalog/VD_AudioContent.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "shell/pools/PoolObject.h"
#include "shell/widgets/FontSelector.h"
#include "shell/widgets/UI_Button.h"

#include <cstdint>

class AudioContentItem : public PoolObject {
    ENGINE_COMPONENT(AudioContentItem)
public:
    engine::Ref<UI_Button> btnItem;
    engine::Ref<FontSelector> txtTitle;
    engine::Ref<FontSelector> txtNumber;
    engine::Ref<engine::GameObject> objNotDownloaded;
    VD_AudioContent audioContent;
    engine::Ref<engine::GameObject> listener;
    int32_t index = 0;

    AudioContentItem();

    void Started() override;
    // The pool's own Initialise stays callable beside this one.
    using PoolObject::Initialise;
    void Initialise(int32_t newIndex, engine::GameObject* newListener,
                    const VD_AudioContent& content);
    void CheckDownloaded();
    void onItemClicked();

private:
    bool bound_ = false;
};
