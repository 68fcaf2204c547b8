/*
 * Fills the box from the server each time Show() opens it. Show puts up the busy indicator and
 * sends the request; callbackAdvertisements takes the indicator down before it looks at the reply.
 * Adverts that are not installed then become pooled items under parentItem, and itemList remembers
 * them so that the next reply can hand them back.
 */
#include "social/promotion/Box_MoreGames.h"

#include "shell/boxes/Box_BusyIndicator.h"
#include "shell/boxes/Box_Message.h"
#include "shell/menus/MainMenuManager.h"
#include "shell/pools/VD_SpawnManager.h"
#include "social/promotion/VD_Advertisement.h"

void Box_MoreGames::Show() {
    HUDBox::Show();
    Box_BusyIndicator::ShowInScene();
    // The reply may come after the box is gone; the reference then gives null and the reply is
    // dropped.
    engine::Ref<Box_MoreGames> self(this);
    VD_Advertisement::LoadAdvertisements([self](const engine::HttpResult& result) {
        Box_MoreGames* box = self.get();
        return box ? box->callbackAdvertisements(result) : 0;
    });
}

void Box_MoreGames::onBack() {
    HUDBox::onBack();
    if (MainMenuManager* manager = MainMenuManager::instance())
        manager->CreateMenu(MenuType::MainMenu);
}

int Box_MoreGames::callbackAdvertisements(const engine::HttpResult& result) {
    Box_BusyIndicator::HideInScene();
    if (result.hasError()) {
        // The list shown before stays.
        if (Box_Message* box = Box_Message::instance())
            box->Show(gameObject(), "ID_Error", "ID_ConnectionError", MessageBoxType::OK, 0, true);
        return 0;
    }
    // From here the old items go whatever the reply's code: anything but 200 leaves the box empty,
    // without a message.
    for (const auto& item : itemList)
        if (MoreGameItem* i = item.get()) i->DeSpawn();
    itemList.clear();

    int code = -1;
    const VD_JObject adverts = VD_Resource::LoadJDataArray(result.text(), code);
    if (code != 200 || !adverts.is_array()) return 0;
    VD_SpawnManager* spawner = VD_SpawnManager::instance();
    if (!spawner) return 0;
    for (const VD_JObject& element : adverts) {
        const VD_Advertisement advert(element);
        if (advert.IsInstalled()) continue;
        MoreGameItem* item = spawner->SpawnMoreGameItem<MoreGameItem>(parentItem.get());
        if (!item) continue;
        item->Initialise(advert);
        itemList.emplace_back(item);
    }
    return 0;
}
