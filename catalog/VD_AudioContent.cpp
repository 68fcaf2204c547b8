/*
 * Reads a song from its JSON object and sends the song requests through CatalogRequest. Reading
 * and display conversion are separate steps: SetData stores the texts as parsed, and ProcessTexts
 * then rewrites them in place.
 */
#include "catalog/VD_AudioContent.h"

#include "catalog/CatalogRequest.h"
#include "catalog/CatalogText.h"
#include "client/VD_Utility.h"

void VD_AudioContent::SetData(const VD_JObject& data) {
    VD_Resource::SetData(data);
    // Assigns this class's own string, which hides the base's JSON `title`; the base part was
    // already read by the call above.
    title = VD_Utility::ParseString(data, "title");
    lyrics = VD_Utility::ParseString(data, "lyrics");
    audio_group_id = VD_Utility::ParseString(data, "audio_group_id");
    audios = VD_Utility::ParseHashtable(data, "audios");
}

// Needs SetData first, and a later SetData brings back the unconverted texts.
void VD_AudioContent::ProcessTexts() {
    CatalogText::ToDisplayForm(title);
    CatalogText::ToDisplayForm(lyrics);
}

void VD_AudioContent::GetAudioContents(std::string_view order_by, int32_t order, int32_t page_index,
                                       int32_t count_per_page, Callback callbackFunction) {
    CatalogRequest::List("/audio_contents", order_by, order, page_index, count_per_page,
                         std::move(callbackFunction));
}

void VD_AudioContent::GetQuestionDetails(std::string_view audio_content_id,
                                         Callback callbackFunction) {
    CatalogRequest::Detail("/audio_content", "audio_content_id", audio_content_id,
                           std::move(callbackFunction));
}
