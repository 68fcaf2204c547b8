/*
 * Fetches settings by slug; the default callback is the inherited one, so the content goes to the
 * same profile entry as a configuration's.
 */
#include "catalog/VD_Setting.h"

void VD_Setting::GetSettings(std::string_view slug, Callback callbackFunction) {
    Fetch<VD_Setting>("/settings", slug, std::move(callbackFunction));
}
