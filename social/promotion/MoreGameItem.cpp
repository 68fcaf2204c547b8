#include "social/promotion/MoreGameItem.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "shell/boxes/Box_ParentalGate.h"
#include "shell/input/AppMessages.h"
#include "social/SocialMessages.h"

MoreGameItem::MoreGameItem() {
    Handle(SocialMessages::onDownload, [this] { onDownload(); });
}

void MoreGameItem::Started() {
    PoolObject::Started();
    // Once: a pooled item starts again each time it is reused.
    if (wired_ || !btnDownload) return;
    wired_ = true;
    btnDownload->AddEventListener(gameObject(), SocialMessages::onDownload,
                                  AppMessages::onSelectionChanged);
}

void MoreGameItem::Initialise(const VD_Advertisement& advert) {
    advertisement = advert;
    // The item may show another advert's icon from its last use.
    if (imgIcon && imgIcon->imgIcon)
        imgIcon->imgIcon->texture = defaultAvater ? defaultAvater->texture : nullptr;
    // Server texts, shown as they are: never looked up as text identifiers.
    if (txtTitle) txtTitle->SetText(advert.localised_title, false, false);
    if (txtDescription) txtDescription->SetText(advert.localised_description, false, false);
    const std::string icon = advert.IconURL();
    if (!icon.empty() && imgIcon) imgIcon->LoadImage(icon, false);
    // The advert is on screen now: one view for this advert.
    advert.IncreaseViewCount(1);
}

void MoreGameItem::Initialise(const VD_Application& app) {
    application = app;
}

void MoreGameItem::onDownload() {
    if (!advertisement) return;
    const std::string link = advertisement->GetDownloadLink();
    if (link.empty()) return;
    // The store is outside the child's part of the app: a grown-up answers the gate first, and
    // only a store page actually opened counts as a click.
    engine::Ref<MoreGameItem> self(this);
    Box_ParentalGate::Ask([self, link] {
        if (!self || !self->advertisement) return;
        self->advertisement->IncreaseClickCount(1);
        if (!engine::Application::OpenURL(link))
            engine::Log::Warning("Could not open the store page " + link);
    });
}
