/*
 * Keeps one shared interface object in a function-local static, so Current() works before Install,
 * and installing null restores the silent object.
 */
#include "client/VD_ClientUi.h"

namespace {
std::shared_ptr<VD_ClientUi>& installed() {
    static std::shared_ptr<VD_ClientUi> ui = std::make_shared<VD_ClientUi>();
    return ui;
}
} // namespace

VD_ClientUi& VD_ClientUi::Current() {
    return *installed();
}

void VD_ClientUi::Install(std::shared_ptr<VD_ClientUi> ui) {
    installed() = ui ? std::move(ui) : std::make_shared<VD_ClientUi>();
}
