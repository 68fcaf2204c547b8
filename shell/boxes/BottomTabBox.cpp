/*
 * A tab-change message starts a 0.05 s timer, and the box hides when it fires if it is active by
 * then. The listener exists only while the component is enabled.
 */
#include "shell/boxes/BottomTabBox.h"

#include "shell/input/AppEvents.h"

BottomTabBox::BottomTabBox() {
    Handle("CheckTabBox", [this] {
        if (bActive) Hide();
    });
}

void BottomTabBox::OnScriptEnable() {
    HUDBox::OnScriptEnable();
    tabChanged_ = engine::Messenger::AddListener<bool>(AppEvents::TabButtonChanged,
                                                       [this](bool v) { TabButtonChanged(v); });
}

void BottomTabBox::OnScriptDisable() {
    HUDBox::OnScriptDisable();
    // The id kept from AddListener picks out this box's own listener.
    engine::Messenger::RemoveListener<bool>(AppEvents::TabButtonChanged, tabChanged_);
}

void BottomTabBox::TabButtonChanged(bool) {
    Invoke("CheckTabBox", 0.05f);
}
