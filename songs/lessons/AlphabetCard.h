#pragma once
// A card of the alphabet songs strip: its picture, letter and text, and its song, which a tap on
// the card plays again.

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "shell/widgets/FontSelector.h"

#include <cstdint>
#include <memory>
#include <string>

class Menu_AlphabetSongs;

class AlphabetCard : public engine::Behaviour {
    ENGINE_COMPONENT(AlphabetCard)
public:
    engine::Ref<engine::ui::Image> imgIcon;
    engine::Ref<FontSelector> txtTitle;
    engine::Ref<FontSelector> txtDescription;
    engine::Ref<engine::ui::RectTransform> rectTransform;
    std::shared_ptr<engine::AudioClip> audioClip;

    AlphabetCard();

    void Awake() override;
    void Initialise(Menu_AlphabetSongs* listener, int32_t index,
                    std::shared_ptr<engine::AudioClip> clip, const engine::ui::Sprite& sprite,
                    const std::string& strTitle, const std::string& strText);
    // The card's song through the sound manager, in place of the last sound it played.
    void PlayAudio();
    // The song a tap started is still playing.
    bool IsPlaying();
    void StopAudio();

private:
    engine::Ref<Menu_AlphabetSongs> listener_;
    engine::Ref<engine::AudioSource> voice_;
};
