#pragma once
// A song of the server catalog: its title, timed lyrics, group and audio addresses, and its
// requests. Its own `title` is a text beside the base's JSON object of the same name.

#include "catalog/VD_Chapter.h"
#include "catalog/VD_Subject.h"
#include "client/VD_Resource.h"

#include <cstdint>
#include <string>
#include <string_view>

class VD_AudioContent : public VD_Resource {
public:
    std::string title;
    std::string lyrics;
    std::string audio_group_id;
    std::string slug;      // not read
    std::string image_url; // not read
    // Addresses by quality name; the application plays the complete address under "128kbps".
    VD_JObject audios = VD_JObject::object();
    VD_Subject subject; // not read
    VD_Chapter chapter; // not read

    VD_AudioContent() = default;
    explicit VD_AudioContent(const VD_JObject& data) { SetData(data); }

    using VD_Resource::SetData;
    void SetData(const VD_JObject& data) override;

    // `title` and `lyrics` in display form.
    void ProcessTexts();

    // GET "/audio_contents": a page of the songs; "message" is an array of song objects.
    static void GetAudioContents(std::string_view order_by, int32_t order, int32_t page_index,
                                 int32_t count_per_page, Callback callbackFunction);
    // GET "/audio_content": one song; "message" is the song object.
    static void GetQuestionDetails(std::string_view audio_content_id, Callback callbackFunction);
};
