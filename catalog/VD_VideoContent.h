#pragma once
// A video of the server catalog: its texts, group, address, banner picture and link, and its
// requests. Its own `title` and `description` are texts beside the base's JSON objects.

#include "catalog/VD_Chapter.h"
#include "catalog/VD_Subject.h"
#include "client/VD_Resource.h"

#include <cstdint>
#include <string>
#include <string_view>

class VD_VideoContent : public VD_Resource {
public:
    std::string title;
    std::string description;
    std::string video_group_id;
    std::string slug; // not read
    // "banner_url_300" of `images`.
    std::string image_url;
    std::string url;
    std::string youtube_link;
    VD_JObject images = VD_JObject::object();
    VD_Subject subject; // not read
    VD_Chapter chapter; // not read

    VD_VideoContent() = default;
    explicit VD_VideoContent(const VD_JObject& data) { SetData(data); }

    using VD_Resource::SetData;
    void SetData(const VD_JObject& data) override;

    // `title` and `description` in display form.
    void ProcessTexts();

    // GET "/video_contents": a page of the videos.
    static void GetVideoContents(std::string_view order_by, int32_t order, int32_t page_index,
                                 int32_t count_per_page, Callback callbackFunction);
    // GET "/video_content": one video.
    static void GetQuestionDetails(std::string_view video_content_id, Callback callbackFunction);
};
