#pragma once
// A picture from an address (or a Facebook user's profile picture) shown through the local
// picture cache: from the cache file when it has one, else downloaded and cached.

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/render/Texture.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"

#include <memory>
#include <optional>
#include <string>

class UI_Image : public engine::Behaviour {
    ENGINE_COMPONENT(UI_Image)
public:
    engine::Ref<engine::ui::RawImage> imgIcon;
    std::optional<engine::ui::Sprite> defaultSprite;
    engine::Ref<engine::GameObject> listener;

    void Awake() override;

    void LoadImage(const std::string& fb_id, bool bFacebookProfile,
                   engine::GameObject* target = nullptr);
    void AssignDefault(const std::optional<engine::ui::Sprite>& sprite);
    engine::Sequence FadeInImage();

    // The profile picture's address for a Facebook user id.
    static std::string ProfilePictureURL(const std::string& fbId);

private:
    void Show(const std::shared_ptr<engine::render::Texture>& texture);
    void Downloaded(const std::string& address, const std::string& bytes, bool failed);
    engine::Sequence LoadCached(std::string path);
    void TellListener();
};
