#include "profile/VD_Profile.h"

std::string VD_Profile::Locale() {
    std::string value = GetStringValue("Locale");
    return value.empty() ? "mm" : value;
}

void VD_Profile::Locale(std::string_view value) {
    SetStringValue("Locale", value);
}

bool VD_Profile::SignedIn() {
    return !User().empty() && !Player().empty() && !AccessToken().empty();
}
