/*
 * Fills a pooled song row and reports taps on it. Started binds the button once, while Initialise
 * runs for each song the row shows and replaces the content, index and listener that onItemClicked
 * later sends.
 */
#include "songs/screens/AudioContentItem.h"

#include "catalog/AudioContentStruct.h"
#include "songs/downloads/AssetBundlesManager.h"

#include <string>

AudioContentItem::AudioContentItem() {
    Handle("onItemClicked", [this] { onItemClicked(); });
}

void AudioContentItem::Started() {
    // A pooled row starts once, however often it is handed out again.
    if (bound_ || !btnItem) return;
    bound_ = true;
    btnItem->AddEventListener(gameObject(), "onItemClicked", "");
}

void AudioContentItem::Initialise(int32_t newIndex, engine::GameObject* newListener,
                                  const VD_AudioContent& content) {
    audioContent = content;
    // Works on the row's own copy; the title shown and the one looked up are both read after this.
    audioContent.ProcessTexts();
    index = newIndex;
    listener = newListener;
    // Index 0 is shown as "1".
    if (txtNumber) txtNumber->SetText(std::to_string(index + 1), true, false);
    if (txtTitle) txtTitle->SetText(audioContent.title, true, false);
    CheckDownloaded();
}

void AudioContentItem::CheckDownloaded() {
    if (objNotDownloaded)
        objNotDownloaded->SetActive(!AssetBundlesManager::HasAudioDownloaded(audioContent.title));
}

void AudioContentItem::onItemClicked() {
    // The index sent is the zero-based one.
    if (engine::GameObject* to = listener.get())
        to->SendMessage("OnAudioSelected", engine::Arg(AudioContentStruct{audioContent, index}));
}
