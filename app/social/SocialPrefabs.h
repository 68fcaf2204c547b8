#pragma once
// Designs of the social features: the more-games box and its pooled advert item, and the
// free-credits box.

#include "accounts/Box_MyProfileExtended.h"
#include "app/look/ShellArt.h"
#include "engine/core/GameObject.h"
#include "engine/pool/Prefab.h"
#include "social/Box_EarnFreeCoins.h"
#include "social/promotion/Box_MoreGames.h"

namespace app {

class SocialPrefabs {
public:
    // The advert item of the more-games list, the template of the spawner's MoreGameItem.
    static engine::Prefab MoreGameItem(const ShellArt& art);
    static Box_MoreGames* MoreGamesBox(engine::GameObject* parent, const ShellArt& art);
    // The free-credits offers, opened from the profile box's coin button.
    static Box_EarnFreeCoins* EarnFreeCoinsBox(engine::GameObject* parent,
                                               Box_MyProfileExtended* profile, const ShellArt& art);
};

} // namespace app
