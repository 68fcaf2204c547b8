/*
 * Builds display strings from amounts, localised texts and account records. The picture lookup
 * reads the JSON records through small helpers that turn a missing or wrongly typed field into an
 * empty string, so each source is tested with empty() before the next is tried.
 */
#include "shell/state/MyUtility.h"

#include "text/Localisation.h"

#include <cstdio>

namespace {

// At most two decimals and no trailing zeros ("1.5", "2000", "1.23").
std::string TwoDecimals(float v) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.2f", static_cast<double>(v));
    // The two decimals are always present here, so the stripping stops at the point at the latest:
    // "2000.00" becomes "2000." and then "2000", with its own zeros kept.
    std::string s = buffer;
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
}

std::string Text(const GlobalVariables::Record& record, std::string_view key) {
    if (!record.is_object()) return {};
    auto it = record.find(std::string(key));
    return it != record.end() && it->is_string() ? it->get<std::string>() : std::string();
}

std::string Icon100(const GlobalVariables::Record& record) {
    if (!record.is_object()) return {};
    auto images = record.find("images");
    // "images" may be of another type; Text checks for an object itself.
    return images != record.end() ? Text(*images, "profile_icon_url_100") : std::string();
}

std::string PlayerIcon(const GlobalVariables::Record& player, const std::string& userIcon) {
    const std::string own = Icon100(player);
    if (!own.empty()) return own;
    const std::string fbId = Text(player, "fb_id");
    if (!fbId.empty()) return MyUtility::FacebookPictureURL(fbId);
    return userIcon.empty() ? own : userIcon;
}

} // namespace

std::string MyUtility::TextWith(std::string_view id, std::string_view value) {
    const Localisation* loc = Localisation::instance();
    std::string text = loc ? loc->GetText(id) : std::string(id);
    // Only the first {0} is replaced; 3 is its length.
    if (auto at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, value);
    return text;
}

std::string MyUtility::ProfileIconURL() {
    return PlayerIcon(GlobalVariables::Player(), Icon100(GlobalVariables::User()));
}

std::string MyUtility::ProfileIconURL(const GlobalVariables::Record* player) {
    if (!player || player->is_null()) return {};
    return PlayerIcon(*player, {});
}

std::string MyUtility::FacebookPictureURL(const std::string& fbId) {
    // Over TLS: the picture service answers the same path on its secure port.
    return "https://graph.facebook.com/" + fbId + "/picture?type=large";
}

std::string MyUtility::GetShortCurrency(int64_t value, bool bCheckThousand) {
    if (value == 0) return "0000";
    if (value > 999999) return TwoDecimals(static_cast<float>(value) / 1000000.0f) + "M";
    // With the flag set, 2500 gives "2.5K" and -1500 gives "-1.5K". Negative millions also land
    // here, so -2000000 gives "-2000K".
    if (bCheckThousand && (value < -999 || value >= 1000))
        return TwoDecimals(static_cast<float>(value) / 1000.0f) + "K";
    return TwoDecimals(static_cast<float>(value));
}
