/*
 * Fills a RawImage with a picture read from the local cache or fetched over HTTP. LoadImage
 * chooses the path: a cached picture is read by the LoadCached sequence, and an uncached one is
 * requested and handed to Downloaded, which decodes, shows and caches it. Both paths display
 * through Show and report through TellListener to the object that LoadImage stored. AssignDefault
 * supplies the picture shown when a download gives nothing usable.
 */
#include "shell/widgets/UI_Image.h"

#include "client/VD_CacheManager.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/net/HttpClient.h"
#include "engine/render/ImageCodec.h"
#include "shell/input/AppMessages.h"
#include "shell/state/MyUtility.h"

#include <algorithm>
#include <cstdint>
#include <span>

namespace {
// Addresses arrive with an HTML-escaped ampersand that servers do not understand.
std::string Cleaned(std::string address) {
    static constexpr std::string_view junk = "#x0026;";
    // The ampersand before the junk stays: "a=1&#x0026;b=2" becomes "a=1&b=2". Each search starts
    // again from the front until no occurrence is left.
    for (size_t at; (at = address.find(junk)) != std::string::npos;) address.erase(at, junk.size());
    return address;
}

std::shared_ptr<engine::render::Texture> Decode(std::string_view bytes) {
    std::string error;
    auto bitmap = engine::render::ImageCodec::Decode(
        std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), error);
    // Undecodable bytes give null, which Downloaded handles the same way as a failed request.
    if (!bitmap) return nullptr;
    return std::make_shared<engine::render::Texture>(std::move(*bitmap));
}
} // namespace

void UI_Image::Awake() {
    if (!imgIcon) imgIcon = gameObject()->GetComponent<engine::ui::RawImage>();
}

std::string UI_Image::ProfilePictureURL(const std::string& fbId) {
    return MyUtility::FacebookPictureURL(fbId);
}

void UI_Image::Show(const std::shared_ptr<engine::render::Texture>& texture) {
    if (!imgIcon) imgIcon = gameObject()->GetComponent<engine::ui::RawImage>();
    // A null texture leaves the current picture in place.
    if (imgIcon && texture) imgIcon->texture = texture;
}

void UI_Image::TellListener() {
    if (listener) listener->SendMessage(AppMessages::OnImageDownloaded);
}

void UI_Image::LoadImage(const std::string& fb_id, bool bFacebookProfile,
                         engine::GameObject* target) {
    // Returning before the assignment below means that a refused call keeps the earlier listener.
    if (fb_id.empty() || !isActiveAndEnabled()) return;
    listener = target;
    const std::string address = bFacebookProfile ? ProfilePictureURL(fb_id) : fb_id;
    if (!VD_CacheManager::HasCachedImage(address)) {
        engine::HttpClient* http = engine::HttpClient::Current();
        if (!http) return;
        const std::string cleaned = Cleaned(address);
        // The reply can arrive after this component is gone, so the callback holds a Ref and
        // checks it instead of capturing this.
        engine::Ref<UI_Image> self(this);
        http->Send({.url = cleaned}, [self, cleaned](const engine::HttpResult& r) {
            if (UI_Image* me = self.get()) me->Downloaded(cleaned, r.text(), r.hasError());
        });
        return;
    }
    if (!gameObject()->activeInHierarchy()) return;
    if (imgIcon && imgIcon->isActiveAndEnabled())
        StartSequence(LoadCached(VD_CacheManager::GetLocalURL(address)));
}

void UI_Image::Downloaded(const std::string& address, const std::string& bytes, bool failed) {
    auto texture = failed ? nullptr : Decode(bytes);
    if (texture) {
        Show(texture);
        VD_CacheManager::AddImageToCache(address, texture);
        TellListener();
    } else if (defaultSprite && defaultSprite->texture) {
        Show(defaultSprite->texture);
    }
}

// The cached file is read as the next frame's step, like any other load.
engine::Sequence UI_Image::LoadCached(std::string path) {
    // The sequence goes on after LoadImage has returned, so path has to be a by-value parameter; a
    // reference could dangle by now.
    co_await engine::NextFrame();
    std::string error;
    if (auto bitmap = engine::render::ImageCodec::Load(path, error))
        Show(std::make_shared<engine::render::Texture>(std::move(*bitmap)));
    TellListener();
}

void UI_Image::AssignDefault(const std::optional<engine::ui::Sprite>& sprite) {
    if (!sprite || !sprite->texture) return;
    if (!imgIcon) imgIcon = gameObject()->GetComponent<engine::ui::RawImage>();
    defaultSprite = sprite;
    Show(sprite->texture);
}

// Raises the alpha from 0 to 1 in about half a second at 60 frames a second, on unscaled time. A
// step is at least (1/60) / 0.5 = 1/30, so the loop ends after about 30 frames even if the clock
// reports no progress.
engine::Sequence UI_Image::FadeInImage() {
    // Our images have no material: the blend is the picture's alpha.
    for (float blend = 0; blend < 1;
         blend += std::max(engine::Time::unscaledDeltaTime(), 1.0f / 60) / 0.5f) {
        engine::Log::Debug("Blending texture : " + std::to_string(blend));
        if (imgIcon) imgIcon->color.a = blend;
        co_await engine::NextFrame();
    }
    // The loop exits when blend reaches 1 without applying it, so full opacity is set here.
    if (imgIcon) imgIcon->color.a = 1;
}
