/*
 * Binds a pooled tab to one video group and, when tapped, sends that group's my_id to the listener
 * given in Initialise.
 */
#include "songs/video/VideoGroupItem.h"

#include "songs/SongsMessages.h"

VideoGroupItem::VideoGroupItem() {
    Handle(SongsMessages::onItemClicked, [this] { onItemClicked(); });
}

void VideoGroupItem::Started() {
    // Selection only: a tab turned off by its group's next selection says nothing.
    if (btnItem) btnItem->AddEventListener(gameObject(), SongsMessages::onItemClicked, {});
}

void VideoGroupItem::Initialise(engine::GameObject* newListener,
                                engine::ui::ToggleGroup* toggleGroup, VD_VideoGroup group) {
    // The group came by value, so processing its texts leaves the caller's record alone; it must
    // precede the move and the drawing of the title.
    group.ProcessTexts();
    videoGroup = std::move(group);
    listener = newListener;
    if (txtTitle) txtTitle->SetText(videoGroup.title, true, false);
    if (btnItem) btnItem->SetToggleGroup(toggleGroup);
}

void VideoGroupItem::ToggleOn(bool bToggle) {
    if (btnItem) btnItem->ToggleOnOff(bToggle);
}

void VideoGroupItem::onItemClicked() {
    // A tab without a listener ignores the tap.
    if (!listener) return;
    const engine::Arg id = videoGroup.my_id;
    listener->SendMessage(SongsMessages::OnVideoGroupChanged, &id);
}
