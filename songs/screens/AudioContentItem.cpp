#include "songs/screens/AudioContentItem.h"

#include "catalog/AudioContentStruct.h"
#include "catalog/CatalogText.h"
#include "songs/SongsMessages.h"
#include "songs/downloads/AssetBundlesManager.h"

#include <string>

AudioContentItem::AudioContentItem() {
    Handle(SongsMessages::onItemClicked, [this] { onItemClicked(); });
}

void AudioContentItem::Started() {
    // A pooled row starts once, however often it is handed out again.
    if (bound_ || !btnItem) return;
    bound_ = true;
    btnItem->AddEventListener(gameObject(), SongsMessages::onItemClicked, {});
}

void AudioContentItem::Initialise(int32_t newIndex, engine::GameObject* newListener,
                                  const VD_AudioContent& content) {
    // The record stays as the server sent it (its title names the song's file); the row draws
    // the display form.
    audioContent = content;
    index = newIndex;
    listener = newListener;
    if (txtNumber) txtNumber->SetText(std::to_string(index + 1), true, false);
    std::string shown = audioContent.title;
    CatalogText::ToDisplayForm(shown);
    if (txtTitle) txtTitle->SetText(shown, true, false);
    CheckDownloaded();
}

void AudioContentItem::CheckDownloaded() {
    if (objNotDownloaded)
        objNotDownloaded->SetActive(!AssetBundlesManager::HasAudioDownloaded(audioContent.title));
}

void AudioContentItem::onItemClicked() {
    if (engine::GameObject* to = listener.get())
        to->SendMessage(SongsMessages::OnAudioSelected,
                        engine::Arg(AudioContentStruct{audioContent, index}));
}
