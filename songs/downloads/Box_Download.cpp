/*
 * Opens the store page or the direct link for an update, asking for the network's country at each
 * opening and each press instead of keeping the answer.
 */
#include "songs/downloads/Box_Download.h"

#include "catalog/Config_Links.h"
#include "client/VD_NativeWrapper.h"
#include "engine/core/Application.h"
#include "shell/input/AppMessages.h"
#include "songs/SongsMessages.h"

namespace {
// Only the exact lower-case code matches; an empty or any other code counts as elsewhere.
bool InMyanmar() {
    return VD_NativeWrapper::NetworkCountryISO() == "mm";
}
} // namespace

Box_Download::Box_Download() {
    Handle(SongsMessages::onDirectDownload, [this] { onDirectDownload(); });
}

void Box_Download::Started() {
    // The button's selection message comes back to this object as the one the constructor handles.
    if (btnDirectDownload)
        btnDirectDownload->AddEventListener(gameObject(), SongsMessages::onDirectDownload,
                                            AppMessages::onSelectionChanged);
}

void Box_Download::Show() {
    HUDBox::Show();
    if (btnDirectDownload) btnDirectDownload->gameObject()->SetActive(InMyanmar());
}

void Box_Download::Show(bool bInstant) {
    HUDBox::Show(bInstant);
    if (btnDirectDownload) btnDirectDownload->gameObject()->SetActive(InMyanmar());
}

void Box_Download::onEnter() {
    engine::Application::OpenURL(InMyanmar() ? Config_Links::AppStoreLink_PlaystoreM()
                                             : Config_Links::AppStoreLink_Playstore());
}

void Box_Download::onDirectDownload() {
    engine::Application::OpenURL(Config_Links::DirectLink());
}
