#pragma once
// Hands out the app's pooled items: lyrics lines, song rows, alphabet buttons and cards, one-shot
// sound objects and particle effects. The screens that define the items fill the templates.

#include "shell/pools/VD_SpawnManager.h"

class SpawnManager : public VD_SpawnManager {
    ENGINE_COMPONENT(SpawnManager)
public:
    static SpawnManager* instance() { return engine::SceneSingleton<SpawnManager>::instance(); }

    engine::Prefab KaraokeTextLine;
    engine::Prefab AudioContentItem;
    engine::Prefab btnChooseAlphabet;
    engine::Prefab AlphabetCard;
    engine::Prefab AudioClipObj;
    engine::Prefab ParticlesCorrect;
    engine::Prefab ParticlesWrong;

    // List items under `parent`; each gives the item's component of type Item.
    template <class Item>
    Item* SpawnKaraokeTextLine(engine::GameObject* parent) {
        return ComponentOf<Item>(SpawnUnder(KaraokeTextLine, parent));
    }
    template <class Item>
    Item* SpawnAudioContentItem(engine::GameObject* parent) {
        return ComponentOf<Item>(SpawnUnder(AudioContentItem, parent));
    }
    template <class Item>
    Item* SpawnBtnChooseAlphabet(engine::GameObject* parent) {
        return ComponentOf<Item>(SpawnUnder(btnChooseAlphabet, parent));
    }
    template <class Item>
    Item* SpawnAlphabetCard(engine::GameObject* parent) {
        return ComponentOf<Item>(SpawnUnder(AlphabetCard, parent));
    }

    engine::GameObject* SpawnAudioClipObj(engine::Vector3 position);
    // Effects that go back to the pool `despawnTime` seconds later.
    engine::GameObject* SpawnParticlesCorrect(engine::Vector3 position, float despawnTime);
    engine::GameObject* SpawnParticlesWrong(engine::Vector3 position, float despawnTime);

private:
    engine::GameObject* SpawnEffect(const engine::Prefab& prefab, engine::Vector3 position,
                                    float despawnTime);
};
