#pragma once
// The more-games box: the campaign's adverts for the maker's other apps that are not installed
// on this device, each with its icon, texts and download button.

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Singleton.h"
#include "shell/boxes/HUDBox.h"
#include "social/promotion/MoreGameItem.h"

#include <vector>

class Box_MoreGames : public HUDBox {
    ENGINE_COMPONENT(Box_MoreGames)
public:
    static Box_MoreGames* instance() { return engine::SceneSingleton<Box_MoreGames>::instance(); }

    engine::Ref<engine::GameObject> parentItem;
    std::vector<engine::Ref<MoreGameItem>> itemList;

    using HUDBox::Show;
    // Shows the box and loads the adverts.
    void Show() override;
    void onBack() override;
    int callbackAdvertisements(const engine::HttpResult& result);
};
