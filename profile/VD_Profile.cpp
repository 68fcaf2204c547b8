/*
 * Holds the accessors that need more than one plain key access: a locale with a fallback, a check
 * over three records and a sign-in written as one batch.
 */
#include "profile/VD_Profile.h"

#include "engine/storage/PreferenceStore.h"

#include <vector>

std::string VD_Profile::Locale() {
    std::string value = GetStringValue("Locale");
    // The fallback is only returned, not stored, so the record itself stays empty.
    return value.empty() ? "mm" : value;
}

void VD_Profile::Locale(std::string_view value) {
    SetStringValue("Locale", value);
}

bool VD_Profile::SignedIn() {
    return !User().empty() && !Player().empty() && !AccessToken().empty();
}

bool VD_Profile::StoreSignIn(std::string_view player, std::string_view token,
                             std::string_view user) {
    using Entry = engine::PreferenceStore::Entry;
    std::vector<Entry> records = {Entry::Text("Player", player)};
    if (!token.empty()) records.push_back(Entry::Text("AccessToken", token));
    records.push_back(Entry::Text("User", user));
    return engine::PreferenceStore::Default().SetMany(records);
}
