/*
 * Hides an open box shortly after a tab change; the event is heard only between OnScriptEnable and
 * OnScriptDisable.
 */
#include "shell/boxes/BottomTabBox.h"

#include "shell/input/AppEvents.h"
#include "shell/input/AppMessages.h"

BottomTabBox::BottomTabBox() {
    Handle(AppMessages::CheckTabBox, [this] {
        // Tested when the 0.05 s delay ends, so a box closed in the meantime is not hidden again.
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
    engine::Messenger::RemoveListener<bool>(AppEvents::TabButtonChanged, tabChanged_);
}

void BottomTabBox::TabButtonChanged(bool) {
    Invoke(AppMessages::CheckTabBox, 0.05f);
}
