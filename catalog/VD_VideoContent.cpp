/*
 * Reads a video record, prepares its texts for display and sends the requests for videos. SetData
 * stores the texts as received, so ProcessTexts belongs after it, and again after any later
 * SetData.
 */
#include "catalog/VD_VideoContent.h"

#include "catalog/CatalogRequest.h"
#include "catalog/CatalogText.h"
#include "client/VD_Utility.h"

void VD_VideoContent::SetData(const VD_JObject& data) {
    VD_Resource::SetData(data);
    images = VD_Utility::ParseHashtable(data, "images");
    // Looks inside the images object rather than the record, so `images` must be filled first. For
    // {"images": {"banner_url_300": "p"}} the result is "p".
    image_url = VD_Utility::ParseString(images, "banner_url_300");
    title = VD_Utility::ParseString(data, "title");
    description = VD_Utility::ParseString(data, "description");
    video_group_id = VD_Utility::ParseString(data, "video_group_id");
    url = VD_Utility::ParseString(data, "url");
    youtube_link = VD_Utility::ParseString(data, "youtube_link");
}

void VD_VideoContent::ProcessTexts() {
    // Both texts are changed in place, so the received form is no longer held in these two fields
    // afterwards.
    CatalogText::ToDisplayForm(title);
    CatalogText::ToDisplayForm(description);
}

void VD_VideoContent::GetVideoContents(std::string_view order_by, int32_t order, int32_t page_index,
                                       int32_t count_per_page, Callback callbackFunction) {
    CatalogRequest::List("/video_contents", order_by, order, page_index, count_per_page,
                         std::move(callbackFunction));
}

// Despite its name, this fetches one video, not a question.
void VD_VideoContent::GetQuestionDetails(std::string_view video_content_id,
                                         Callback callbackFunction) {
    CatalogRequest::Detail("/video_content", "video_content_id", video_content_id,
                           std::move(callbackFunction));
}
