#pragma once
// Designs of the social features: the more-games box and its pooled advert item.

#include "app/look/ShellArt.h"
#include "engine/core/GameObject.h"
#include "engine/pool/Prefab.h"
#include "social/promotion/Box_MoreGames.h"

namespace app {

class SocialPrefabs {
public:
    // The advert item of the more-games list, the template of the spawner's MoreGameItem.
    static engine::Prefab MoreGameItem(const ShellArt& art);
    static Box_MoreGames* MoreGamesBox(engine::GameObject* parent, const ShellArt& art);
};

} // namespace app
